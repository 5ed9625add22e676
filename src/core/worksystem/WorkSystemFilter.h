#pragma once

#include <QString>

namespace velor {

// Classification bounds of the browser's filter (both inclusive, 0..10 in the dialog).
struct TFilterBounds {
    int lower = 0;
    int upper = 10;
    bool contains(int value) const { return value >= 0 && value >= lower && value <= upper; }
};

// Whether one assessment passes: its tree file lists at least one node in its index and some
// listed node's rating in the assessment file (zeile, spalte, severity, likelihood) has a class
// within the bounds under the method of that assessment file's own header. Unrated, marked
// and ignored nodes never pass. Stops at the first passing node; the tree is read first and
// the assessment file only when the tree lists nodes. The program settings are not touched.
bool AssessmentPassesFilter(const QString& treePath, const QString& assessmentPath,
                            const TFilterBounds& bounds);

// Whether a work system passes: any of its files with the extension ".dat" (any case) whose
// ".tre" of the same name exists passes. One listing of the directory; no further file is
// read once an assessment passed.
bool WorkSystemPassesFilter(const QString& workSystemDir, const TFilterBounds& bounds);

} // namespace velor

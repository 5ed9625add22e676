#pragma once

#include <QString>

namespace velor {

// Templates: a template is a directory below the template directory holding "apinfo.dat"
// ([Arbeitssystem] APlatz is its description), the hazard tree "default.tre" and optionally
// an assessment file "default.dat" with prepared ratings and measures. New assessments are
// copies of a template; the assessment editor can turn the tree it shows into a new one.

// The assessment key for the moment `dayNumber` (days since 30 December 1899 with the time
// as fraction): the day number times 10000, rounded, as 8 upper-case hex digits, counted up
// by one while any file of that name exists in the work-system directory, whatever its
// extension and case (a leftover ".dat" or ".bew" must never be taken over by a new tree).
QString NewAssessmentKey(const QString& workSystemDir, double dayNumber);

// Creates the files of a new assessment in the work-system directory from a template
// directory: "default.tre" becomes key.tre, "default.dat" (or, without one, a file holding
// only "[Kopfdaten]") key.dat. The key comes from the service clock. Every failure is shown;
// files created before it stay. Returns the key (upper case, as the files are named), empty
// on failure.
QString CreateAssessmentFromTemplate(const QString& templateDir, const QString& workSystemDir);

// A template description must hold more than blanks.
bool IsUsableTemplateDescription(const QString& description);

// Stores a saved tree file as a new template below `templateRoot`: claims the first free
// five-digit directory, writes apinfo.dat with APlatz = description and copies the tree to
// "default.tre". Ratings are never part of a template. The messages of each outcome are
// shown (the success message included). Returns the new directory, empty on failure.
QString StoreTreeAsTemplate(const QString& templateRoot, const QString& treeFile,
                            const QString& description);

} // namespace velor

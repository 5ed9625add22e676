#pragma once

#include "assessment/AssessmentFile.h"
#include "assessment/HazardTree.h"
#include "assessment/Progress.h"

#include <vector>

namespace velor {

// Reads the rating of every leaf with a record from the assessment file into its record
// (zeile, spalte, severity, likelihood), then computes every class and state under the
// method. With `ratings`, the complete rating of every node is returned as well, by
// absolute index (defaults for inner nodes and nodes without a usable id).
void LoadTreeRatings(HazardTree& tree, const QString& assessmentPath, int method,
                     std::vector<NodeRating>* ratings = nullptr, const ProgressFn& progress = {});

// An assessment as the editor, the lists and the command-line tool read it: header, tree,
// every rating (by absolute index), classes and states under the header's method. Both files
// are read in one sequential pass each. With `innerRatings`, the ratings of inner nodes with
// an id are read as well (into `ratings` only; their classes still come from the leaves).
struct LoadedAssessment {
    AssessmentHeader header;
    HazardTree tree;
    std::vector<NodeRating> ratings;
};
LoadedAssessment LoadAssessment(const QString& treePath, const QString& assessmentPath,
                                const ProgressFn& progress = {}, bool innerRatings = false);

} // namespace velor

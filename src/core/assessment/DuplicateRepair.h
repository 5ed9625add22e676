#pragma once

#include "assessment/HazardTree.h"
#include "assessment/Progress.h"

#include <QStringList>

namespace velor {

// Ids that more than one node of the tree carries, as decimal texts, each once, in the
// order of their first occurrence.
QStringList FindDuplicateNodeIds(const HazardTree& tree);
// The same from a tree file, reading only its index.
QStringList FindDuplicateNodeIds(const QString& treePath);

// Gives every node whose id is listed (the first occurrence included) a fresh id and
// renumbers the files of the assessment beside the tree file:
//  - the tree is written to "<key>.trx", which then replaces "<key>.tre" in one rename;
//  - only when that succeeded, the assessment file "<key>.dat" copies the section of each
//    old id to the new id of every node that had it (a second node sharing a picture gets
//    its own copies of the picture files) and erases the old sections;
//  - the profile marks "<key>.lmr", when present, follow the new ids in the same way.
// New ids avoid 0, the scratch id, every id of the tree and every section of the assessment
// file. Returns false after an error message; the files are then unchanged: when the
// assessment file or the marks cannot be written after the tree was replaced, the old tree
// (and whatever else was written) is put back, picture copies made are deleted, and no
// ".trx" file is left behind.
bool RepairDuplicateNodeIds(HazardTree& tree, const QStringList& duplicates,
                            const QString& treePath, const ProgressFn& progress = {});

} // namespace velor

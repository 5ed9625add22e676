#pragma once

#include "assessment/HazardTree.h"
#include "assessment/Progress.h"

#include <QByteArray>
#include <optional>
#include <vector>

namespace velor {

extern const QString kTreeIndexSection; // "~Baumknoten"
extern const QString kTreeCannotCreateMessage;

// Reads a tree file. A missing file or a count that is not positive gives an empty tree.
// Levels decide the shape: a node of level L becomes the last child of the latest node of
// depth L - 1, or of the first node when there is none; a negative level reads as 0. The
// count is clamped to the entries the file holds. Ratings are left unrated (-1).
HazardTree LoadHazardTree(const QString& path, const ProgressFn& progress = {});

// The node ids of a tree file's index in order (missing or unreadable entries read as 0),
// without building the tree.
std::vector<int> ReadTreeIndexIds(const QString& path);
// The same from the bytes of a tree file (one pass over its entries: the first section of the
// name and the first of each key win; the count "anzahl" is clamped to the highest entry present).
std::vector<int> TreeIndexIdsOf(const QByteArray& treeFileBytes);

// The complete file content of a tree, with the ids given per node in depth-first order
// (fileIds[i] names node i; a node without record is written under its entry as well).
QByteArray SerializeHazardTree(const HazardTree& tree, const std::vector<int>& fileIds,
                               const ProgressFn& progress = {}, const QString& progressText = {},
                               int progressSpan = 100);

// Rewrites the tree file completely (atomically: the old file stays when the write fails).
// A node without record or with an id below 1 is written under a fresh id for this file
// only; ids with a section in the assessment file (when given) are avoided. A file that
// exists but cannot be read is left as it is. Returns false after the failure message.
bool SaveHazardTree(const HazardTree& tree, const QString& path,
                    const QString& assessmentPath = QString(), const ProgressFn& progress = {});

// The ids a save writes: the record ids, with a fresh id drawn for every node whose id
// cannot stand in the file. Empty (after the message) when no id is left.
std::optional<std::vector<int>> FileIdsForSave(const HazardTree& tree,
                                               const QString& assessmentPath);

} // namespace velor

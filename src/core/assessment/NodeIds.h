#pragma once

#include "assessment/HazardTree.h"

#include <QString>
#include <bitset>

namespace velor {

// Shown when every id 1..9999 is taken.
extern const QString kNoFreeNodeIdMessage;

// Draws node ids uniformly from 1..9999 that are not taken: never 0 (a node with id 0
// cannot keep a rating), never the scratch id, never an id of the tree, never an id that
// has a section in the assessment file (a new node must not inherit the rating, measure
// and picture of a deleted one), never an id drawn from this pool before.
class NodeIdPool {
public:
    explicit NodeIdPool(const HazardTree& tree, const QString& assessmentPath = QString());
    void exclude(int id);
    bool isFree(int id) const;
    // A fresh id; -1 after the message kNoFreeNodeIdMessage when none is left.
    int draw();

private:
    std::bitset<10000> m_taken;
};

// One fresh id for a new node of the tree (see NodeIdPool); -1 when none is left.
int NewNodeId(const HazardTree& tree, const QString& assessmentPath = QString());

} // namespace velor

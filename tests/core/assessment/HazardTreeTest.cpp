// Shape changes of a hazard tree whose nodes live in blocks of the tree: removed nodes give
// their room to new ones, which must start out as fresh nodes.
#include "assessment/HazardTree.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>

using namespace velor;

namespace {

// The tree in pre-order as "caption/level/parent caption/children" lines.
QStringList shapeOf(const HazardTree& tree)
{
    QStringList out;
    int index = 0;
    for (const HazardNode* n : tree.nodes()) {
        // Besides building the lines, checks that each node's absolute index is its pre-order
        // position and that the node points back to this tree.
        EXPECT_EQ(n->absoluteIndex(), index++);
        EXPECT_EQ(n->tree(), &tree);
        out << QStringLiteral("%1/%2/%3/%4")
                   .arg(n->caption)
                   .arg(n->level())
                   .arg(n->parent() ? n->parent()->caption : QStringLiteral("-"))
                   .arg(n->children().size());
    }
    return out;
}

// A plain model of the same forest: children lists by caption.
struct ModelNode {
    QString caption;
    std::vector<std::unique_ptr<ModelNode>> children;
};

// Walks the model in pre-order with the same line format, using "-" for a top-level parent, so its
// output compares directly with shapeOf.
void modelShape(const std::vector<std::unique_ptr<ModelNode>>& list, int level,
                const QString& parent, QStringList& out)
{
    for (const auto& n : list) {
        out << QStringLiteral("%1/%2/%3/%4")
                   .arg(n->caption)
                   .arg(level)
                   .arg(parent)
                   .arg(n->children.size());
        modelShape(n->children, level + 1, n->caption, out);
    }
}

} // namespace

TEST(HazardTreeTest, NewNodesInTheRoomOfRemovedOnesStartFresh)
{
    HazardTree tree;
    HazardNode* root = tree.appendTopLevel(QStringLiteral("Wurzel"));
    root->data = std::make_unique<TKnoten>();
    root->data->schluessel = 1;
    std::vector<HazardNode*> kids;
    // Each of the 40 children gets a record, a hint piece, a folder picture, the marked state, the
    // expanded flag and one child E, giving 1 + 40 * 2 = 81 nodes.
    for (int i = 0; i < 40; ++i) {
        HazardNode* k = tree.appendChild(root, QStringLiteral("K%1").arg(i));
        k->data = std::make_unique<TKnoten>();
        k->data->schluessel = 100 + i;
        k->data->erlaeuterung[2] = QStringLiteral("Hinweis");
        k->picture = NodePicture::OpenFolder;
        k->state = StateMarked;
        k->expanded = true;
        tree.appendChild(k, QStringLiteral("E%1").arg(i));
        kids.push_back(k);
    }
    ASSERT_EQ(tree.size(), 81);
    // Removing the 20 even children with their subtrees frees 40 nodes. removeLeaf then takes E1,
    // leaving 40.
    for (int i = 0; i < 40; i += 2)
        tree.removeSubtree(kids[static_cast<size_t>(i)]);
    EXPECT_TRUE(tree.removeLeaf(kids[1]->children().front()));
    EXPECT_EQ(tree.size(), 40);
    // As many new nodes as were removed, and more: each is a fresh leaf.
    for (int i = 0; i < 60; ++i) {
        // Every third new node is top-level and the rest go under K1. Since 60 exceeds the 41
        // freed nodes, both freed room and new room are used.
        HazardNode* n = i % 3 == 0 ? tree.appendTopLevel(QStringLiteral("N%1").arg(i))
                                   : tree.appendChild(kids[1], QStringLiteral("N%1").arg(i));
        EXPECT_EQ(n->caption, QStringLiteral("N%1").arg(i));
        EXPECT_FALSE(n->data);
        EXPECT_EQ(n->picture, NodePicture::Leaf);
        EXPECT_EQ(n->state, StateUnrated);
        EXPECT_FALSE(n->expanded);
        EXPECT_FALSE(n->hasChildren());
        EXPECT_EQ(n->level(), i % 3 == 0 ? 0 : 2);
        // A node without a record reports id -1.
        EXPECT_EQ(n->id(), -1);
    }
    // 40 survivors plus 60 new nodes.
    EXPECT_EQ(tree.size(), 100);
    // The surviving nodes kept what they held.
    for (int i = 1; i < 40; i += 2) {
        const HazardNode* k = kids[static_cast<size_t>(i)];
        EXPECT_EQ(k->caption, QStringLiteral("K%1").arg(i));
        EXPECT_EQ(k->id(), 100 + i);
        EXPECT_EQ(k->data->erlaeuterung[2], QStringLiteral("Hinweis"));
        EXPECT_EQ(k->state, StateMarked);
    }
    // A moved tree keeps its nodes; the emptied one takes new nodes as a new tree does.
    const QStringList before = shapeOf(tree);
    HazardTree moved(std::move(tree));
    EXPECT_EQ(shapeOf(moved), before);
    EXPECT_EQ(moved.size(), 100);
    // The moved-from tree is left empty but still accepts nodes.
    EXPECT_EQ(tree.size(), 0);
    HazardNode* again = tree.appendTopLevel(QStringLiteral("Neu"));
    EXPECT_EQ(tree.size(), 1);
    // The new node refers to the moved-from object, not to moved.
    EXPECT_EQ(again->tree(), &tree);
    // clear empties a tree that still accepts appends afterwards.
    moved.clear();
    EXPECT_EQ(moved.size(), 0);
    EXPECT_EQ(moved.appendTopLevel(QStringLiteral("X"))->caption, QStringLiteral("X"));
}

// Random appends, inserts, moves and removals give the shape a plain model of the forest gives.
TEST(HazardTreeTest, RandomEditsMatchAPlainModel)
{
    std::mt19937 rng(1213);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        HazardTree tree;
        std::vector<std::unique_ptr<ModelNode>> model;
        int counter = 0;
        // Finds the model list holding a caption and its position there.
        std::function<bool(std::vector<std::unique_ptr<ModelNode>>&, const QString&,
                           std::vector<std::unique_ptr<ModelNode>>**, size_t*)>
            locate = [&](std::vector<std::unique_ptr<ModelNode>>& list, const QString& caption,
                         std::vector<std::unique_ptr<ModelNode>>** where, size_t* at) {
                for (size_t i = 0; i < list.size(); ++i) {
                    if (list[i]->caption == caption) {
                        *where = &list;
                        *at = i;
                        return true;
                    }
                    if (locate(list[i]->children, caption, where, at))
                        return true;
                }
                return false;
            };
        for (int step = 0; step < 300; ++step) {
            const int what = static_cast<int>(rng() % 10);
            const QString caption = QStringLiteral("n%1").arg(counter++);
            HazardNode* pick =
                tree.empty() ? nullptr : tree.at(static_cast<int>(rng() % tree.size()));
            std::vector<std::unique_ptr<ModelNode>>* list = nullptr;
            size_t at = 0;
            if (pick) {
                ASSERT_TRUE(locate(model, pick->caption, &list, &at));
            }
            if (what < 4 || !pick) {
                // appendChild with a null parent appends at the top level, which the model mirrors
                // by pushing into its root list.
                tree.appendChild(pick, caption);
                auto node = std::make_unique<ModelNode>();
                node->caption = caption;
                (pick ? (*list)[at]->children : model).push_back(std::move(node));
            } else if (what < 6) {
                // insertBefore puts the new node into pick's own sibling list, at pick's position.
                tree.insertBefore(pick, caption);
                auto node = std::make_unique<ModelNode>();
                node->caption = caption;
                list->insert(list->begin() + static_cast<std::ptrdiff_t>(at), std::move(node));
            } else if (what < 8) {
                tree.removeSubtree(pick);
                list->erase(list->begin() + static_cast<std::ptrdiff_t>(at));
            } else if (what < 9) {
                const bool leaf = !pick->hasChildren();
                // removeLeaf refuses nodes that have children, and then both tree and model stay
                // unchanged.
                EXPECT_EQ(tree.removeLeaf(pick), leaf);
                if (leaf)
                    list->erase(list->begin() + static_cast<std::ptrdiff_t>(at));
            } else {
                // Move to the top level, last.
                ASSERT_TRUE(tree.moveNode(pick, nullptr));
                // The whole subtree moves with the node to the end of the model's top level.
                std::unique_ptr<ModelNode> node = std::move((*list)[at]);
                list->erase(list->begin() + static_cast<std::ptrdiff_t>(at));
                model.push_back(std::move(node));
            }
            QStringList expected;
            modelShape(model, 0, QStringLiteral("-"), expected);
            // The full shape is compared after every step, so the first diverging edit stops the
            // round.
            ASSERT_EQ(shapeOf(tree), expected) << step;
            ASSERT_EQ(tree.size(), expected.size());
        }
    }
}

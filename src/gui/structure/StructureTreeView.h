#pragma once

#include "structure/StructureEditing.h"

#include <QTreeWidget>
#include <unordered_map>

namespace velor {

// Shows a company-structure tree (a HazardTree) and maps its items to the tree's nodes. The
// items are rebuilt from the tree after every change of shape, without recursion; each node's
// `expanded` flag follows the user's clicks. With dropping enabled a unit can be dragged onto
// a unit's caption or icon, onto its indentation or onto the empty space below; the view
// reports where and leaves the move to its owner.
class StructureTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit StructureTreeView(QWidget* parent = nullptr);

    // Rebuilds the items from the tree and selects `select` (nullptr: nothing).
    void showTree(HazardTree* tree, HazardNode* select = nullptr);
    HazardTree* tree() const { return m_tree; }
    HazardNode* nodeOf(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* itemOf(const HazardNode* node) const;
    HazardNode* selectedNode() const;
    void selectNode(HazardNode* node);
    // Expands every node (flags and items).
    void expandEverything();
    // Opens the caption of a node for editing in place.
    void editNode(HazardNode* node);
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }
    // Ends an open in-place edit, keeping the text typed.
    void finishEditing();

    void setDropsEnabled(bool enabled);
    // The drop zone and target under a point of the viewport.
    DropZone zoneAt(const QPoint& viewportPos, HazardNode** target) const;

Q_SIGNALS:
    // A unit was dropped; the owner decides whether it moves.
    void unitDropped(HazardNode* dragged, HazardNode* target, DropZone zone);
    // The caption of a unit was edited in place (the node already holds the new caption).
    void captionEdited(HazardNode* node);

protected:
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    HazardTree* m_tree = nullptr;
    std::unordered_map<const HazardNode*, QTreeWidgetItem*> m_items;
    bool m_building = false;
};

} // namespace velor

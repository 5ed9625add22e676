/*
 * Displays a HazardTree in a QTreeWidget and links nodes and items both ways: m_items maps each
 * node to its item, and each item carries its node's address in kNodeRole. showTree rebuilds all
 * items while m_building keeps the handlers that copy expansion and caption edits back into nodes
 * from running. While dragging, CanDropUnit decides whether a drop is allowed, and a drop is only
 * reported through unitDropped; the owner changes the tree and calls showTree again, which first
 * commits any open caption edit.
 */
#include "gui/structure/StructureTreeView.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QLineEdit>

namespace velor {

namespace {

// Column-0 data role holding the node's address as quintptr, read back by nodeOf.
constexpr int kNodeRole = Qt::UserRole + 1;

} // namespace

StructureTreeView::StructureTreeView(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Captions are edited in place with the edit key or a click on the already selected item.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setUniformRowHeights(true);
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (HazardNode* n = nodeOf(item); n && !m_building)
            n->expanded = true;
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        if (HazardNode* n = nodeOf(item); n && !m_building)
            n->expanded = false;
    });
    // Texts set during a rebuild, and any data change that leaves the caption equal, are not
    // reported.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        HazardNode* n = nodeOf(item);
        if (!n || m_building || n->caption == item->text(0))
            return;
        n->caption = item->text(0);
        Q_EMIT captionEdited(n);
    });
}

void StructureTreeView::showTree(HazardTree* tree, HazardNode* select)
{
    // An open editor is committed before clear deletes its item, so a typed caption still reaches
    // the old node.
    finishEditing();
    m_building = true;
    setUpdatesEnabled(false);
    clear();
    m_items.clear();
    m_tree = tree;
    if (tree) {
        const auto& nodes = tree->nodes();
        m_items.reserve(nodes.size());
        QList<QTreeWidgetItem*> topLevel;
        // Pre-order: a node's parent item always exists before the node.
        for (const HazardNode* n : nodes) {
            QTreeWidgetItem* parent = n->parent() ? m_items.at(n->parent()) : nullptr;
            auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem;
            item->setText(0, n->caption);
            item->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(n)));
            item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
                           Qt::ItemIsDropEnabled);
            m_items.emplace(n, item);
            // Top-level items are collected and added in one call; child items are attached when
            // created.
            if (!parent)
                topLevel.append(item);
        }
        addTopLevelItems(topLevel);
        // Expansion is applied after addTopLevelItems, once every item is inside the view;
        // m_building keeps the resulting signals from touching the flags.
        for (const HazardNode* n : nodes)
            if (n->expanded && n->hasChildren())
                m_items.at(n)->setExpanded(true);
    }
    m_building = false;
    setUpdatesEnabled(true);
    selectNode(select);
}

// A null item, or one without role data, yields nullptr because the stored value then reads as 0.
HazardNode* StructureTreeView::nodeOf(const QTreeWidgetItem* item) const
{
    if (!item)
        return nullptr;
    return reinterpret_cast<HazardNode*>(item->data(0, kNodeRole).value<quintptr>());
}

QTreeWidgetItem* StructureTreeView::itemOf(const HazardNode* node) const
{
    const auto it = m_items.find(node);
    return it == m_items.end() ? nullptr : it->second;
}

HazardNode* StructureTreeView::selectedNode() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? nullptr : nodeOf(selected.front());
}

// Ancestors are expanded with m_building false, so their expanded flags are set as well and
// survive the next rebuild.
void StructureTreeView::selectNode(HazardNode* node)
{
    QTreeWidgetItem* item = itemOf(node);
    // nullptr, or a node that has no item, clears both the selection and the current item.
    if (!item) {
        clearSelection();
        setCurrentItem(nullptr);
        return;
    }
    // Every unit on the way down is opened, so the selection is visible.
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
        if (!p->isExpanded())
            p->setExpanded(true);
    setCurrentItem(item);
    // A handler of the selection change may have chosen another unit meanwhile.
    if (currentItem() != item)
        return;
    if (!item->isSelected())
        item->setSelected(true);
    scrollToItem(item);
}

// Sets every node's flag directly, then expands the items with m_building set so that the
// expansion handler does not run for each item.
void StructureTreeView::expandEverything()
{
    if (m_tree)
        for (HazardNode* n : m_tree->nodes())
            n->expanded = true;
    m_building = true;
    expandAll();
    m_building = false;
}

void StructureTreeView::editNode(HazardNode* node)
{
    if (QTreeWidgetItem* item = itemOf(node))
        editItem(item, 0);
}

// The in-place editor for a text caption is a QLineEdit directly inside the viewport; commitData
// writes its text to the item, which fires itemChanged and so captionEdited.
void StructureTreeView::finishEditing()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    for (QLineEdit* editor : viewport()->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly)) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void StructureTreeView::setDropsEnabled(bool enabled)
{
    setDragEnabled(enabled);
    setAcceptDrops(enabled);
    viewport()->setAcceptDrops(enabled);
    setDropIndicatorShown(enabled);
    // InternalMove limits drags to this view; the move itself is still left to the owner by
    // dropEvent.
    setDragDropMode(enabled ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
}

// Example: for an item whose cell starts at x = 40, a point at x = 25 gives BeforeUnit and one at
// x = 60 gives OnUnit; a point below all items gives Empty with a null target.
DropZone StructureTreeView::zoneAt(const QPoint& viewportPos, HazardNode** target) const
{
    QTreeWidgetItem* item = itemAt(viewportPos);
    *target = nodeOf(item);
    if (!item)
        return DropZone::Empty;
    // The cell starts after the indentation (and the branch sign) of its level.
    const QRect cell = visualItemRect(item);
    return viewportPos.x() < cell.left() ? DropZone::BeforeUnit : DropZone::OnUnit;
}

void StructureTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->source() != this) {
        event->ignore();
        return;
    }
    HazardNode* target = nullptr;
    const DropZone zone = zoneAt(event->position().toPoint(), &target);
    // The base handler runs first for its drop indicator and auto-scroll; its accept or ignore is
    // then replaced by CanDropUnit's answer, with the selected node taken as the dragged unit.
    QTreeWidget::dragMoveEvent(event);
    if (CanDropUnit(selectedNode(), target, zone))
        event->acceptProposedAction();
    else
        event->ignore();
}

void StructureTreeView::dropEvent(QDropEvent* event)
{
    // The view never moves items itself: the owner moves the unit in the tree and rebuilds.
    event->setDropAction(Qt::IgnoreAction);
    // IgnoreAction keeps the drag source from removing the dragged item when the drag ends, while
    // accepting ends the drag; drags from elsewhere are accepted but report nothing.
    event->accept();
    if (event->source() != this)
        return;
    HazardNode* target = nullptr;
    const DropZone zone = zoneAt(event->position().toPoint(), &target);
    Q_EMIT unitDropped(selectedNode(), target, zone);
}

} // namespace velor

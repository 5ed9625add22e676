/*
 * Editing commands of the structure editor on a HazardTree: creating units with fresh ids,
 * deleting subtrees, swapping siblings and drag-and-drop moves. Each creating command draws its id
 * before touching the tree, so a refused id leaves the tree unchanged. Siblings are looked up in
 * the parent's children, or in the tree's top-level list for top-level units. The swap and delete
 * commands build on these lookups.
 */
#include "structure/StructureEditing.h"

#include <algorithm>

namespace velor {

const QString kNewUnitCaption = QStringLiteral("Neuer Betriebsteil");

std::unique_ptr<TKnoten> NewUnitRecord(int id)
{
    auto record = std::make_unique<TKnoten>();
    record->schluessel = id;
    return record;
}

namespace {

const std::vector<HazardNode*>& siblingsOf(const HazardTree& tree, const HazardNode* node)
{
    return node->parent() ? node->parent()->children() : tree.topLevel();
}

HazardNode* withNewRecord(HazardTree& tree, HazardNode* node, int id)
{
    node->data = NewUnitRecord(id);
    return node;
}

} // namespace

HazardNode* AddChildUnit(HazardTree& tree, HazardNode* selected, const UnitIdSource& newId)
{
    // The selection check comes before drawing an id, so no id is used up when nothing happens.
    if (!tree.empty() && !selected)
        return nullptr;
    const int id = newId();
    if (id < 0)
        return nullptr;
    if (tree.empty())
        return withNewRecord(tree, tree.appendTopLevel(kNewUnitCaption), id);
    // The selected unit is expanded so that its new child is visible.
    selected->expanded = true;
    HazardNode* child = withNewRecord(tree, tree.appendChild(selected, kNewUnitCaption), id);
    child->expanded = true;
    return child;
}

HazardNode* InsertUnitAbove(HazardTree& tree, HazardNode* selected, const UnitIdSource& newId)
{
    const int id = newId();
    if (id < 0)
        return nullptr;
    HazardNode* node = selected ? tree.insertBefore(selected, kNewUnitCaption)
                                : tree.appendTopLevel(kNewUnitCaption);
    return withNewRecord(tree, node, id);
}

HazardNode* InsertUnitBelow(HazardTree& tree, HazardNode* selected, const UnitIdSource& newId)
{
    if (!selected)
        return InsertUnitAbove(tree, selected, newId);
    const int id = newId();
    if (id < 0)
        return nullptr;
    // The node inserted before the selection takes over its caption and record, so the old unit
    // shows above. The selected node becomes the new unit and keeps the sub-units that were below
    // it.
    HazardNode* front = tree.insertBefore(selected, selected->caption);
    front->data = std::move(selected->data);
    selected->caption = kNewUnitCaption;
    return withNewRecord(tree, selected, id);
}

bool CanDeleteUnit(const HazardTree& tree, const HazardNode* node)
{
    // tree.first() is the first unit, and a null node cannot be deleted either.
    return node && node != tree.first();
}

HazardNode* DeleteUnit(HazardTree& tree, HazardNode* node)
{
    if (!CanDeleteUnit(tree, node))
        return nullptr;
    // The unit to select is found before removal, because the sibling lookups need the node to
    // still be in the tree.
    HazardNode* next = NextSibling(tree, node);
    if (!next)
        next = PreviousSibling(tree, node);
    if (!next)
        next = node->parent();
    tree.removeSubtree(node);
    return next ? next : tree.first();
}

HazardNode* PreviousSibling(const HazardTree& tree, const HazardNode* node)
{
    if (!node)
        return nullptr;
    const auto& list = siblingsOf(tree, node);
    const auto it = std::find(list.begin(), list.end(), node);
    // A node missing from its sibling list yields nullptr, the same as a first sibling.
    return it == list.begin() || it == list.end() ? nullptr : *(it - 1);
}

HazardNode* NextSibling(const HazardTree& tree, const HazardNode* node)
{
    if (!node)
        return nullptr;
    const auto& list = siblingsOf(tree, node);
    const auto it = std::find(list.begin(), list.end(), node);
    return it == list.end() || it + 1 == list.end() ? nullptr : *(it + 1);
}

HazardNode* MoveUnitUp(HazardTree& tree, HazardNode* node)
{
    HazardNode* previous = PreviousSibling(tree, node);
    // Moving up puts the node before its previous sibling under the same parent.
    if (!previous || !tree.moveNode(node, node->parent(), previous))
        return nullptr;
    return node;
}

HazardNode* MoveUnitDown(HazardTree& tree, HazardNode* node)
{
    HazardNode* next = NextSibling(tree, node);
    // Moving down puts the next sibling before this node, which swaps the two the same way, and
    // returns the node itself.
    if (!next || !tree.moveNode(next, next->parent(), node))
        return nullptr;
    return node;
}

bool CanDropUnit(const HazardNode* dragged, const HazardNode* target, DropZone zone)
{
    if (!dragged)
        return false;
    if (zone == DropZone::Empty)
        return true;
    // isWithin rejects the dragged unit itself and any unit below it, since the move would place a
    // unit inside its own subtree.
    return target && !HazardTree::isWithin(target, dragged);
}

bool DropUnit(HazardTree& tree, HazardNode* dragged, HazardNode* target, DropZone zone)
{
    if (!CanDropUnit(dragged, target, zone))
        return false;
    switch (zone) {
    case DropZone::OnUnit:
        // The target is expanded so that the dropped unit, now its last child, is visible.
        target->expanded = true;
        return tree.moveNode(dragged, target, nullptr);
    case DropZone::BeforeUnit:
        return tree.moveNode(dragged, target->parent(), target);
    case DropZone::Empty:
        // A null parent with no successor makes the dragged unit the last top-level unit.
        return tree.moveNode(dragged, nullptr, nullptr);
    }
    return false;
}

} // namespace velor

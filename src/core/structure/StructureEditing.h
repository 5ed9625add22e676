#pragma once

#include "assessment/HazardTree.h"

#include <QString>
#include <functional>

namespace velor {

// Editing commands of the company-structure editor on the structure tree (a HazardTree whose
// records carry the unit ids in `schluessel`). Each command returns the node the editor
// selects afterwards, or nullptr when nothing changed.

extern const QString kNewUnitCaption; // "Neuer Betriebsteil"

// A fresh unit id; -1 when none can be drawn (the source has told the user why).
using UnitIdSource = std::function<int()>;

// A record holding only the id (every rating field -1).
std::unique_ptr<TKnoten> NewUnitRecord(int id);

// "Neuer Untereintrag": on an empty tree a first top-level unit; otherwise a new last child of
// the selected unit, which is expanded. Without selection in a non-empty tree nothing happens.
HazardNode* AddChildUnit(HazardTree& tree, HazardNode* selected, const UnitIdSource& newId);
// "Neuer Eintrag oberhalb": a new sibling directly before the selected unit; without
// selection a new last top-level unit.
HazardNode* InsertUnitAbove(HazardTree& tree, HazardNode* selected, const UnitIdSource& newId);
// "Neuer Eintrag unterhalb": a position is inserted before the selected unit and takes over its
// caption and record; the selected position (with the sub-units below it) becomes the new unit.
// Without selection as InsertUnitAbove.
HazardNode* InsertUnitBelow(HazardTree& tree, HazardNode* selected, const UnitIdSource& newId);

// The first unit of the tree can never be deleted.
bool CanDeleteUnit(const HazardTree& tree, const HazardNode* node);
// Removes the unit with every unit below it; returns the unit to select afterwards (the next
// sibling, else the previous one, else the parent, else the first unit).
HazardNode* DeleteUnit(HazardTree& tree, HazardNode* node);

HazardNode* PreviousSibling(const HazardTree& tree, const HazardNode* node);
HazardNode* NextSibling(const HazardTree& tree, const HazardNode* node);
// Exchange places with the previous / next sibling; nullptr when there is none.
HazardNode* MoveUnitUp(HazardTree& tree, HazardNode* node);
HazardNode* MoveUnitDown(HazardTree& tree, HazardNode* node);

// Where a dragged unit is dropped: on a unit's caption or icon (it becomes that unit's last
// child), on a unit's indentation (it is inserted before that unit) or on the empty space
// below the tree (it becomes the last top-level unit).
enum class DropZone { OnUnit, BeforeUnit, Empty };
// Whether the drop is allowed: never onto the dragged unit itself or a unit below it.
bool CanDropUnit(const HazardNode* dragged, const HazardNode* target, DropZone zone);
// Performs the drop; false (nothing changed) when it is refused.
bool DropUnit(HazardTree& tree, HazardNode* dragged, HazardNode* target, DropZone zone);

} // namespace velor

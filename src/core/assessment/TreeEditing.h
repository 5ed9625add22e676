#pragma once

#include "assessment/HazardTree.h"

namespace velor {

// Editing operations of the hazard tree. Each returns the node the editor selects
// afterwards (nullptr when nothing changed). New nodes get a fresh record from NewNodeId
// (avoiding the sections of the assessment file, when given) with every rating field -1,
// the caption "Neuer Eintrag", the leaf picture and the unrated state. When no id is left
// the message is shown and nothing changes.

extern const QString kNewEntryCaption;    // "Neuer Eintrag"
extern const QString kNewFolderCaption;   // "Neuer Ordner"
extern const QString kThreeLevelsMessage; // "Es können nur drei Ebenen erstellt werden."

// New sibling directly before the selected node; without selection a new last top-level node.
HazardNode* InsertNodeBefore(HazardTree& tree, HazardNode* selected,
                             const QString& assessmentPath = QString());
// Inserts a position before the selected node and moves its caption, record, picture and
// state there; the selected position (which keeps the children) becomes the new entry.
HazardNode* InsertNodeAfter(HazardTree& tree, HazardNode* selected,
                            const QString& assessmentPath = QString());
// New last child of the selected node (refused below level 2 with the message).
HazardNode* AddChildNode(HazardTree& tree, HazardNode* selected,
                         const QString& assessmentPath = QString());
// The selected entry moves one level down as the new last child of its position, which
// becomes the folder "Neuer Ordner" with a new record (refused below level 2).
HazardNode* MoveNodeDown(HazardTree& tree, HazardNode* selected,
                         const QString& assessmentPath = QString());
void RenameNode(HazardNode* node, const QString& caption);
// Asks for the new caption in the input box; false when there is no node or the user cancelled.
bool AskRenameNode(HazardNode* node);
// Deletes a leaf after the confirmation: its record, its section in the tree file and the
// node. The parent is re-aggregated under the method, or becomes an unrated leaf when it
// has no children left. The rating section of the assessment file stays. True when deleted.
bool DeleteNode(HazardTree& tree, HazardNode* node, const QString& treePath, int method);
// Splits the three hint texts into the node's record.
void StoreHintTexts(HazardNode* node, const QString& erlaeuterung, const QString& einstufung,
                    const QString& erschwernis);

} // namespace velor

/*
 * Applies the editor's structural changes to the hazard tree and returns the node to select next.
 * Each insertion first obtains an id, from NewNodeId or a NodeIdPool, and returns nullptr with the
 * tree unchanged when the id is negative. makeNewEntry then gives the new position a record with
 * that id and makes it an unrated leaf. Deleting also erases the node's section in the tree file
 * and re-evaluates the parent.
 */
#include "assessment/TreeEditing.h"

#include "assessment/Classification.h"
#include "assessment/HintText.h"
#include "assessment/NodeIds.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"
#include "platform/Services.h"

namespace velor {

const QString kNewEntryCaption = QStringLiteral("Neuer Eintrag");
const QString kNewFolderCaption = QStringLiteral("Neuer Ordner");
const QString kThreeLevelsMessage = QStringLiteral("Es können nur drei Ebenen erstellt werden.");

namespace {

std::unique_ptr<TKnoten> newRecord(int id)
{
    auto k = std::make_unique<TKnoten>();
    k->schluessel = id;
    return k;
}

// Assigning replaces, and so frees, any record the node held.
void makeNewEntry(HazardNode* n, int id)
{
    n->data = newRecord(id);
    n->picture = NodePicture::Leaf;
    n->state = StateUnrated;
}

} // namespace

HazardNode* InsertNodeBefore(HazardTree& tree, HazardNode* selected, const QString& assessmentPath)
{
    const int id = NewNodeId(tree, assessmentPath);
    if (id < 0)
        return nullptr;
    HazardNode* n = tree.insertBefore(selected, kNewEntryCaption);
    makeNewEntry(n, id);
    return n;
}

HazardNode* InsertNodeAfter(HazardTree& tree, HazardNode* selected, const QString& assessmentPath)
{
    if (!selected)
        return InsertNodeBefore(tree, nullptr, assessmentPath);
    const int id = NewNodeId(tree, assessmentPath);
    if (id < 0)
        return nullptr;
    // The old entry moves into a new position in front; its children stay where they are
    // and so end up below the new entry.
    HazardNode* front = tree.insertBefore(selected, selected->caption);
    front->data = std::move(selected->data);
    front->picture = selected->picture;
    front->state = selected->state;
    selected->caption = kNewEntryCaption;
    makeNewEntry(selected, id);
    return selected;
}

HazardNode* AddChildNode(HazardTree& tree, HazardNode* selected, const QString& assessmentPath)
{
    // Levels count from 0 at the top, so a node on level 2 may take no child; without a selection
    // the check is skipped.
    if (selected && selected->level() >= 2) {
        services().messageBox(kThreeLevelsMessage, MsgIcon::Information, MsgButtons::Ok);
        return nullptr;
    }
    // Every id is drawn before the tree changes, so a failed draw leaves the tree untouched. A
    // parent holding kScratchNodeId takes a second id from the same pool.
    NodeIdPool pool(tree, assessmentPath);
    const int id = pool.draw();
    if (id < 0)
        return nullptr;
    if (!selected) {
        HazardNode* n = tree.appendTopLevel(kNewEntryCaption);
        makeNewEntry(n, id);
        return n;
    }
    if (selected->data && selected->data->schluessel == kScratchNodeId) {
        const int own = pool.draw();
        if (own < 0)
            return nullptr;
        selected->data->schluessel = own;
    }
    selected->picture = NodePicture::OpenFolder;
    selected->expanded = true;
    HazardNode* child = tree.appendChild(selected, kNewEntryCaption);
    makeNewEntry(child, id);
    return child;
}

HazardNode* MoveNodeDown(HazardTree& tree, HazardNode* selected, const QString& assessmentPath)
{
    if (!selected)
        return AddChildNode(tree, nullptr, assessmentPath);
    if (selected->level() >= 2) {
        services().messageBox(kThreeLevelsMessage, MsgIcon::Information, MsgButtons::Ok);
        return nullptr;
    }
    const int id = NewNodeId(tree, assessmentPath);
    if (id < 0)
        return nullptr;
    // The new child is appended after the children the selected node already has. The moved entry
    // keeps its record but is reset to an unrated leaf.
    HazardNode* child = tree.appendChild(selected, selected->caption);
    child->data = std::move(selected->data);
    child->picture = NodePicture::Leaf;
    child->state = StateUnrated;
    selected->caption = kNewFolderCaption;
    // The folder gets the freshly drawn id, so it and the moved entry never share a record. The
    // moved entry is returned so the selection follows it.
    selected->data = newRecord(id);
    selected->picture = NodePicture::OpenFolder;
    selected->expanded = true;
    return child;
}

void RenameNode(HazardNode* node, const QString& caption)
{
    if (node)
        node->caption = caption;
}

bool AskRenameNode(HazardNode* node)
{
    if (!node) {
        services().messageBox(QStringLiteral("Bitte wählen Sie erst einen Eintrag zum Bearbeiten."),
                              MsgIcon::Information, MsgButtons::OkCancel);
        return false;
    }
    // Only a missing answer counts as cancel; any text that comes back, empty included, becomes
    // the caption.
    const auto answer =
        services().inputBox(QStringLiteral("Eintragbeschreibung bearbeiten"),
                            QStringLiteral("Bitte geben Sie den neuen Text ein:"), node->caption);
    if (!answer)
        return false;
    RenameNode(node, *answer);
    return true;
}

bool DeleteNode(HazardTree& tree, HazardNode* node, const QString& treePath, int method)
{
    if (!node) {
        services().messageBox(QStringLiteral("Bitte wählen Sie erst einen Eintrag zum Löschen."),
                              MsgIcon::Information, MsgButtons::OkCancel);
        return false;
    }
    if (node->hasChildren()) {
        services().messageBox(QStringLiteral("Bitte entfernen Sie erst die Untereinträge."),
                              MsgIcon::Information, MsgButtons::OkCancel);
        return false;
    }
    const int answer = services().messageBox(
        QStringLiteral("Der markierte Eintrag wird endgültig gelöscht.\r\n\r\nSind Sie sicher, das "
                       "Sie das tun wollen?"),
        MsgIcon::Warning, MsgButtons::YesNoCancel);
    if (answer != mrYes)
        return false;
    // The section is named by the decimal id, so id 17 erases "17". This step is skipped for a
    // node without a record or when the tree file does not exist.
    if (node->data && Fs::isFile(treePath))
        IniFile(treePath).eraseSection(QString::number(node->data->schluessel));
    HazardNode* parent = node->parent();
    node->data.reset();
    tree.removeLeaf(node);
    if (parent) {
        // With siblings left, the parent takes their aggregated state under the method. Left
        // empty, it reverts to an unrated leaf, and a top-level node has no parent to update.
        if (parent->hasChildren()) {
            AggregateParentState(method, parent);
        } else {
            parent->picture = NodePicture::Leaf;
            parent->state = StateUnrated;
        }
    }
    return true;
}

void StoreHintTexts(HazardNode* node, const QString& erlaeuterung, const QString& einstufung,
                    const QString& erschwernis)
{
    // Each text replaces what the record held; without a node or record nothing is stored.
    if (!node || !node->data)
        return;
    node->data->erlaeuterung = SplitHintText(erlaeuterung);
    node->data->einstufung = SplitHintText(einstufung);
    node->data->erschwernis = SplitHintText(erschwernis);
}

} // namespace velor

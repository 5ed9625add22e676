/*
 * Tests the tree-editing operations on a HazardTree: inserting, moving down, adding children,
 * deleting, renaming and drawing node ids, plus splitting and joining hint texts. Each test builds
 * a small tree with add, scripts random numbers and dialog answers on ScriptedServices, then
 * checks the shape string and node fields. Message and input expectations are set before the call
 * that shows the dialog.
 */
#include "assessment/TreeEditing.h"

#include "ScriptedServices.h"
#include "TempDir.h"
#include "assessment/Classification.h"
#include "assessment/HazardTreeFile.h"
#include "assessment/HintText.h"
#include "assessment/NodeIds.h"
#include "ini/IniFile.h"

#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

// Joins the nodes, in the order tree.nodes() yields them, into one string: one dot per level, then
// caption, colon and id. For example, child "a" with id 2 under top node "F" with id 1 gives "F:1
// .a:2".
QString shape(const HazardTree& tree)
{
    QStringList parts;
    for (const HazardNode* n : tree.nodes())
        parts << QString(n->level(), u'.') + n->caption + u':' + QString::number(n->id());
    return parts.join(u' ');
}

// A null parent makes a top-level node. The shape strings show that id() reads back the schluessel
// set here.
HazardNode* add(HazardTree& tree, HazardNode* parent, const QString& caption, int id)
{
    HazardNode* n = tree.appendChild(parent, caption);
    n->data = std::make_unique<TKnoten>();
    n->data->schluessel = id;
    return n;
}

class TreeEditingTest : public ::testing::Test {
protected:
    // Drops cached file contents so this test reads the files in its own TempDir afresh.
    void SetUp() override { IniFile::dropCache(); }
    TempDir dir;
    ScriptedServices script;
};

TEST_F(TreeEditingTest, InsertNodeAfterMovesTheOldEntryInFrontAndKeepsTheChildren)
{
    HazardTree tree;
    HazardNode* folder = add(tree, nullptr, "Ordner", 1);
    add(tree, folder, "a", 2);
    add(tree, folder, "b", 3);
    folder->data->spalte = 4;
    folder->state = StateBand2;
    script.setRandom({77});
    HazardNode* selected = InsertNodeAfter(tree, folder);
    EXPECT_EQ(selected, folder);
    // The returned pointer is still folder, but it now holds the new entry with id 77 and keeps
    // the children a and b. The old caption, id, column and state move to a childless node at
    // index 0.
    EXPECT_EQ(shape(tree), "Ordner:1 Neuer Eintrag:77 .a:2 .b:3");
    EXPECT_EQ(tree.at(0)->data->spalte, 4);
    EXPECT_EQ(tree.at(0)->state, StateBand2);
    EXPECT_FALSE(tree.at(0)->hasChildren());
    EXPECT_EQ(selected->state, StateUnrated);
    EXPECT_EQ(selected->data->spalte, -1);

    // Without a selection it appends a top-level node, as InsertNodeBefore does.
    script.setRandom({78});
    InsertNodeAfter(tree, nullptr);
    // Four nodes exist already, so index 4 is the end of the list.
    EXPECT_EQ(tree.at(4)->caption, "Neuer Eintrag");
    EXPECT_EQ(tree.at(4)->level(), 0);
}

TEST_F(TreeEditingTest, InsertNodeBeforeAddsASibling)
{
    HazardTree tree;
    HazardNode* f = add(tree, nullptr, "F", 1);
    HazardNode* a = add(tree, f, "a", 2);
    script.setRandom({5});
    // The new node gets the scripted id 5 and the same level as a, and it goes in front of a.
    HazardNode* n = InsertNodeBefore(tree, a);
    EXPECT_EQ(shape(tree), "F:1 .Neuer Eintrag:5 .a:2");
    EXPECT_EQ(n->picture, NodePicture::Leaf);
    EXPECT_EQ(n->data->gm, -1);
}

TEST_F(TreeEditingTest, MoveNodeDownTurnsThePositionIntoAFolder)
{
    HazardTree tree;
    HazardNode* top = add(tree, nullptr, "Top", 1);
    HazardNode* leaf = add(tree, top, "Lärm", 42);
    leaf->data->zeile = 3;
    script.setRandom({9});
    HazardNode* moved = MoveNodeDown(tree, leaf);
    // The node that was selected becomes a folder with the new id 9. Its old record, id 42 with
    // zeile 3, moves into a child one level deeper.
    EXPECT_EQ(shape(tree), "Top:1 .Neuer Ordner:9 ..Lärm:42");
    EXPECT_EQ(moved->data->zeile, 3);
    EXPECT_EQ(moved->level(), 2);
    EXPECT_EQ(leaf->picture, NodePicture::OpenFolder);

    // Level 2 refuses with the message, nothing changes.
    script.expectMessage("Es können nur drei Ebenen erstellt werden.");
    // Levels count from 0, so level 2 is the deepest allowed. Moving down and adding a child are
    // both refused there, and the tree keeps 3 nodes.
    EXPECT_EQ(MoveNodeDown(tree, moved), nullptr);
    script.expectMessage("Es können nur drei Ebenen erstellt werden.");
    EXPECT_EQ(AddChildNode(tree, moved), nullptr);
    EXPECT_EQ(tree.size(), 3);
}

TEST_F(TreeEditingTest, AddChildNode)
{
    HazardTree tree;
    script.setRandom({3});
    HazardNode* first = AddChildNode(tree, nullptr);
    EXPECT_EQ(shape(tree), "Neuer Eintrag:3");
    // With the parent's id set to kScratchNodeId, two ids are drawn: 4 goes to the child and 6
    // replaces the parent's id.
    first->data->schluessel = kScratchNodeId;
    script.setRandom({4, 6});
    HazardNode* child = AddChildNode(tree, first);
    EXPECT_EQ(child->id(), 4);
    EXPECT_EQ(first->id(), 6);
    EXPECT_EQ(first->picture, NodePicture::OpenFolder);
    EXPECT_TRUE(first->expanded);
}

TEST_F(TreeEditingTest, DeleteNodeAsksAndErasesTheTreeSection)
{
    HazardTree tree;
    HazardNode* f = add(tree, nullptr, "F", 1);
    HazardNode* a = add(tree, f, "a", 2);
    HazardNode* b = add(tree, f, "b", 3);
    b->data->gm = 9;
    const QString tre = dir.file("t.tre");
    // The saved file gets a section per node id, so the deletion below can erase section "2".
    ASSERT_TRUE(SaveHazardTree(tree, tre));

    // The refusals come in order: no selection, a node with children, then the answer No. Only Yes
    // deletes.
    script.expectMessage("Bitte wählen Sie erst einen Eintrag zum Löschen.", mrOk);
    EXPECT_FALSE(DeleteNode(tree, nullptr, tre, MethodNohl));
    script.expectMessage("Bitte entfernen Sie erst die Untereinträge.", mrOk);
    EXPECT_FALSE(DeleteNode(tree, f, tre, MethodNohl));
    script.expectMessage("Der markierte Eintrag wird endgültig gelöscht.", mrNo);
    EXPECT_FALSE(DeleteNode(tree, a, tre, MethodNohl));
    script.expectMessage("Der markierte Eintrag wird endgültig gelöscht.", mrYes);
    EXPECT_TRUE(DeleteNode(tree, a, tre, MethodNohl));
    EXPECT_EQ(shape(tree), "F:1 .b:3");
    // After the deletion, the parent's state comes from b, which has gm 9. With no child left, the
    // parent turns back into an unrated leaf.
    EXPECT_EQ(f->state, StateBand4);
    EXPECT_FALSE(IniFile(tre).sectionExists("2"));

    script.expectMessage("Der markierte Eintrag wird endgültig gelöscht.", mrYes);
    EXPECT_TRUE(DeleteNode(tree, b, tre, MethodNohl));
    EXPECT_EQ(f->picture, NodePicture::Leaf);
    EXPECT_EQ(f->state, StateUnrated);
}

TEST_F(TreeEditingTest, RenameAsksWithTheInputBox)
{
    HazardTree tree;
    HazardNode* a = add(tree, nullptr, "alt", 1);
    script.expectInput(QString("neu"));
    EXPECT_TRUE(AskRenameNode(a));
    EXPECT_EQ(a->caption, "neu");
    // nullopt stands for a cancelled input box, so the caption stays as it is.
    script.expectInput(std::nullopt);
    EXPECT_FALSE(AskRenameNode(a));
    EXPECT_EQ(a->caption, "neu");
    script.expectMessage("Bitte wählen Sie erst einen Eintrag zum Bearbeiten.");
    EXPECT_FALSE(AskRenameNode(nullptr));
}

TEST_F(TreeEditingTest, NewNodeIdAvoidsTakenIds)
{
    HazardTree tree;
    add(tree, nullptr, "a", 42);
    const QString dat = dir.write("t.dat", "[Kopfdaten]\r\n[17]\r\nzeile=1\r\n[0018]\r\n");
    // 0, an id of the tree and an id with a rating section are drawn again.
    script.setRandom({0, 42, 17, 18});
    // 18 is taken even though [0018] exists, so only a section named exactly like the id blocks
    // it.
    EXPECT_EQ(NewNodeId(tree, dat), 18);
    script.setRandom({42, 5});
    EXPECT_EQ(NewNodeId(tree), 5);
}

TEST_F(TreeEditingTest, NewNodeIdReportsWhenNoIdIsLeft)
{
    HazardTree tree;
    // Takes every id from 1 to 9998, which leaves 9999 as the only free id.
    for (int id = 1; id < 10000; ++id)
        if (id != 9999)
            add(tree, nullptr, "n", id);
    // Redraws are bounded; the last free id is still found.
    EXPECT_EQ(NewNodeId(tree), 9999);
    add(tree, nullptr, "n", 9999);
    script.expectMessage("Es ist keine freie Knoten-ID mehr vorhanden.");
    // With ids 1 to 9999 all taken, NewNodeId reports the message and returns -1. InsertNodeBefore
    // then adds nothing and returns null.
    EXPECT_EQ(NewNodeId(tree), -1);
    script.expectMessage("Es ist keine freie Knoten-ID mehr vorhanden.");
    EXPECT_EQ(InsertNodeBefore(tree, nullptr), nullptr);
    EXPECT_EQ(tree.size(), 9999);
}

TEST(HintTextTest, SplitsAndJoins)
{
    const HintPieces two = SplitHintText("erste Zeile\r\nzweite\tZeile");
    // CR LF becomes "|" and the tab becomes a blank. JoinHintText turns "|" back into CR LF.
    EXPECT_EQ(two[0], "erste Zeile|zweite Zeile");
    EXPECT_TRUE(two[1].isEmpty());
    EXPECT_EQ(JoinHintText(two), "erste Zeile\r\nzweite Zeile");

    const QString longText = QString(2100, u'x');
    const HintPieces pieces = SplitHintText(longText);
    QString joined;
    for (const QString& p : pieces) {
        EXPECT_EQ(p.size(), 250);
        joined += p;
    }
    // 2100 characters fill 8 pieces of 250 each. The last 100 characters are dropped.
    EXPECT_EQ(joined, QString(2000, u'x'));

    // Measured in Windows-1252 characters; characters outside it become "?", control
    // characters disappear.
    const HintPieces umlauts =
        SplitHintText(QString(251, u'ä') + QChar(0x4E2D) + QChar(0x01) + "!");
    EXPECT_EQ(umlauts[0], QString(250, u'ä'));
    // The 251st "ä" starts the second piece. The non-Windows-1252 character is stored as "?", and
    // 0x01 is removed.
    EXPECT_EQ(umlauts[1], "ä?!");
}

TEST(HintTextTest, StoreHintTextsIntoTheRecord)
{
    HazardTree tree;
    HazardNode* n = tree.appendTopLevel("n");
    StoreHintTexts(n, "a", "b", "c"); // without record: nothing
    n->data = std::make_unique<TKnoten>();
    StoreHintTexts(n, "a\r\nb", "", "c");
    EXPECT_EQ(n->data->erlaeuterung[0], "a|b");
    EXPECT_TRUE(n->data->einstufung[0].isEmpty());
    EXPECT_EQ(n->data->erschwernis[0], "c");
}

} // namespace

/*
 * Tests the tree-editing functions: adding and inserting units with ids from a UnitIdSource,
 * deleting subtrees and swapping siblings. It also covers drag-and-drop placement, the clipboard
 * text format and pasting a copied subtree. Each fixture test starts from Werk:1 holding Halle:2
 * (with Band:3) and Lager:4, plus the top-level Büro:5, and checks results through shape. A last
 * test without the fixture covers how assignment rows get their status, row number, and shown and
 * stored values.
 */
#include "structure/StructureEditing.h"

#include "TempDir.h"
#include "structure/AssignmentRows.h"
#include "structure/NodeListFormat.h"

#include <gtest/gtest.h>

using namespace velor;
using velor::test::TempDir;

namespace {

// "caption:id" per unit in depth-first order, dots for the depth.
QString shape(const HazardTree& tree)
{
    QStringList parts;
    for (const HazardNode* n : tree.nodes())
        parts << QString(n->level(), u'.') + n->caption + u':' + QString::number(n->id());
    return parts.join(u' ');
}

HazardNode* add(HazardTree& tree, HazardNode* parent, const QString& caption, int id)
{
    HazardNode* n = tree.appendChild(parent, caption);
    // NewUnitRecord gives the unit a record holding id, which id() then reports.
    n->data = NewUnitRecord(id);
    return n;
}

// Ids 100, 101, ... in turn.
struct Counter {
    int next = 100;
    int operator()() { return next++; }
};

class StructureEditingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        werk = add(tree, nullptr, "Werk", 1);
        halle = add(tree, werk, "Halle", 2);
        add(tree, halle, "Band", 3);
        lager = add(tree, werk, "Lager", 4);
        buero = add(tree, nullptr, "Büro", 5);
    }
    HazardTree tree;
    HazardNode* werk;
    HazardNode* halle;
    HazardNode* lager;
    HazardNode* buero;
    Counter ids;
    // Declared after ids because members are built in declaration order. Every id drawn in a test
    // comes from this one counter, so new units get 100, 101, ... in creation order.
    UnitIdSource newId = [this] { return ids(); };
};

TEST_F(StructureEditingTest, NewUnitsTakeTheirPlaceAndANewId)
{
    // The new child goes under lager and takes the first id, 100.
    HazardNode* child = AddChildUnit(tree, lager, newId);
    EXPECT_EQ(child->caption, "Neuer Betriebsteil");
    EXPECT_EQ(lager->id(), 4); // the parent keeps its id
    EXPECT_TRUE(lager->expanded);
    HazardNode* above = InsertUnitAbove(tree, halle, newId);
    EXPECT_EQ(above->parent(), werk);
    EXPECT_EQ(shape(tree), "Werk:1 .Neuer Betriebsteil:101 .Halle:2 ..Band:3 .Lager:4 "
                           "..Neuer Betriebsteil:100 Büro:5");
    // Below: the old caption and id move in front; the position with the sub-units becomes new.
    HazardNode* below = InsertUnitBelow(tree, halle, newId);
    // The returned pointer is the selected node itself, now Neuer Betriebsteil:102 with Band:3
    // still below it.
    EXPECT_EQ(below, halle);
    EXPECT_EQ(shape(tree),
              "Werk:1 .Neuer Betriebsteil:101 .Halle:2 .Neuer Betriebsteil:102 ..Band:3 "
              ".Lager:4 ..Neuer Betriebsteil:100 Büro:5");
    // Without selection: a top-level unit at the end.
    EXPECT_EQ(InsertUnitAbove(tree, nullptr, newId)->parent(), nullptr);
    EXPECT_EQ(tree.topLevel().back()->id(), 103);
    // In a non-empty tree, adding a child needs a selected parent; without one, nothing is added.
    EXPECT_EQ(AddChildUnit(tree, nullptr, newId), nullptr);
}

TEST_F(StructureEditingTest, AnEmptyTreeGetsAFirstUnitAndNoIdMeansNoChange)
{
    HazardTree empty;
    // An empty tree is the exception: with no selection, the first unit is created at top level.
    HazardNode* first = AddChildUnit(empty, nullptr, newId);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(shape(empty), "Neuer Betriebsteil:100");
    // An id source returning -1 makes add and insert return nullptr, and the tree keeps its five
    // units.
    UnitIdSource none = [] { return -1; };
    EXPECT_EQ(AddChildUnit(tree, werk, none), nullptr);
    EXPECT_EQ(InsertUnitBelow(tree, werk, none), nullptr);
    EXPECT_EQ(tree.size(), 5);
}

TEST_F(StructureEditingTest, DeleteTakesTheSubtreeButNeverTheFirstUnit)
{
    // Werk is the first unit of the tree, so it cannot be deleted; a null selection cannot either.
    EXPECT_FALSE(CanDeleteUnit(tree, werk));
    EXPECT_EQ(DeleteUnit(tree, werk), nullptr);
    EXPECT_FALSE(CanDeleteUnit(tree, nullptr));
    EXPECT_EQ(DeleteUnit(tree, halle), lager); // the next sibling is selected
    // Band went together with Halle.
    EXPECT_EQ(shape(tree), "Werk:1 .Lager:4 Büro:5");
    EXPECT_EQ(DeleteUnit(tree, lager), werk); // no sibling left: the parent
    EXPECT_EQ(DeleteUnit(tree, buero), werk); // the previous sibling
    EXPECT_EQ(shape(tree), "Werk:1");
}

TEST_F(StructureEditingTest, MovesExchangeSiblingsWithTheirSubtrees)
{
    // Siblings are looked up among the children of the same parent, or among the top-level units.
    EXPECT_EQ(PreviousSibling(tree, halle), nullptr);
    EXPECT_EQ(NextSibling(tree, halle), lager);
    EXPECT_EQ(NextSibling(tree, werk), buero);
    // An impossible move returns nullptr and changes nothing. A successful one returns the moved
    // unit and carries its subtree along, as Band follows Halle.
    EXPECT_EQ(MoveUnitUp(tree, halle), nullptr);
    EXPECT_EQ(MoveUnitDown(tree, halle), halle);
    EXPECT_EQ(shape(tree), "Werk:1 .Lager:4 .Halle:2 ..Band:3 Büro:5");
    EXPECT_EQ(MoveUnitUp(tree, buero), buero);
    // Moving up can put another unit in first place. Werk is then last, so it cannot move down.
    EXPECT_EQ(shape(tree), "Büro:5 Werk:1 .Lager:4 .Halle:2 ..Band:3");
    EXPECT_EQ(MoveUnitDown(tree, werk), nullptr);
}

TEST_F(StructureEditingTest, DropsFollowTheZoneAndNeverGoBelowTheDraggedUnit)
{
    HazardNode* band = halle->children().front();
    // Dropping a unit onto itself, or anywhere inside its own subtree, is refused in either zone
    // and leaves the tree unchanged.
    EXPECT_FALSE(DropUnit(tree, halle, halle, DropZone::OnUnit));
    EXPECT_FALSE(DropUnit(tree, halle, band, DropZone::OnUnit));
    EXPECT_FALSE(DropUnit(tree, halle, band, DropZone::BeforeUnit));
    EXPECT_FALSE(DropUnit(tree, werk, band, DropZone::BeforeUnit));
    EXPECT_EQ(shape(tree), "Werk:1 .Halle:2 ..Band:3 .Lager:4 Büro:5");

    // OnUnit makes the dragged unit a child of the target, and BeforeUnit puts it just in front of
    // the target under the same parent. Empty makes it a top-level unit at the end.
    EXPECT_TRUE(DropUnit(tree, halle, buero, DropZone::OnUnit));
    EXPECT_EQ(shape(tree), "Werk:1 .Lager:4 Büro:5 .Halle:2 ..Band:3");
    EXPECT_TRUE(DropUnit(tree, band, lager, DropZone::BeforeUnit));
    EXPECT_EQ(shape(tree), "Werk:1 .Band:3 .Lager:4 Büro:5 .Halle:2");
    EXPECT_TRUE(DropUnit(tree, halle, nullptr, DropZone::Empty));
    EXPECT_EQ(shape(tree), "Werk:1 .Band:3 .Lager:4 Büro:5 Halle:2");
}

TEST_F(StructureEditingTest, ADeepChainMovesWithoutRecursion)
{
    // Twenty thousand nested units go under Halle, which is at depth 1. Once Halle is dropped to
    // top level, the deepest unit sits at depth 20000.
    HazardNode* deep = halle;
    for (int i = 0; i < 20000; ++i)
        deep = add(tree, deep, "x", 1000 + i);
    EXPECT_TRUE(DropUnit(tree, halle, nullptr, DropZone::Empty));
    EXPECT_EQ(deep->level(), 20000);
    // Halle is now the last top-level unit, so deleting it selects the previous sibling Büro.
    EXPECT_EQ(DeleteUnit(tree, halle), buero);
    EXPECT_EQ(shape(tree), "Werk:1 .Lager:4 Büro:5");
}

TEST_F(StructureEditingTest, TheClipboardFormatHoldsDepthIdAndCaption)
{
    // Each entry is a two-digit depth relative to the copied unit, a ten-digit id and the caption,
    // in depth-first order. For example, Werk is 00, 0000000001, Werk.
    const QStringList list = CopyNodeList(tree, werk);
    EXPECT_EQ(list, QStringList({"000000000001Werk", "010000000002Halle", "020000000003Band",
                                 "010000000004Lager"}));
    // The caption is everything after the first twelve characters, leading blank included.
    const auto entry = ParseNodeListEntry("030000004711 Lager 3");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->depth, 3);
    EXPECT_EQ(entry->id, 4711);
    EXPECT_EQ(entry->caption, " Lager 3");
    // An entry shorter than twelve characters, or with a non-digit in its prefix, is rejected.
    EXPECT_FALSE(ParseNodeListEntry("01000000"));
    EXPECT_FALSE(ParseNodeListEntry("0x0000000001abc"));
    // A depth above 99 is written as 99.
    EXPECT_EQ(FormatNodeListEntry({120, 7, "a"}), "990000000007a");
}

TEST_F(StructureEditingTest, PasteInThreePlacesGivesNewIdsBelowTheCopiedUnit)
{
    const QStringList list = CopyNodeList(tree, halle);
    // The copied id is taken in the same tree: the root gets a new id too.
    HazardNode* above = PasteNodeList(tree, lager, PastePlacement::Above, list, newId);
    EXPECT_EQ(above->parent(), werk);
    // Both copied ids, 2 and 3, are in use, so the pasted Halle and Band get 100 and 101.
    EXPECT_EQ(shape(tree), "Werk:1 .Halle:2 ..Band:3 .Halle:100 ..Band:101 .Lager:4 Büro:5");
    // Below on a top-level unit inserts a top-level unit right after it.
    PasteNodeList(tree, werk, PastePlacement::Below, list, newId);
    EXPECT_EQ(tree.topLevel().at(1)->caption, "Halle"); // before the next sibling "Büro"
    PasteNodeList(tree, buero, PastePlacement::Below, list, newId);
    EXPECT_EQ(tree.topLevel().back()->caption, "Halle"); // the last one of its level
    // Child places the pasted root under the target, and the copied Band stays below the pasted
    // Halle.
    HazardNode* child = PasteNodeList(tree, buero, PastePlacement::Child, list, newId);
    EXPECT_EQ(child->parent(), buero);
    EXPECT_EQ(child->children().front()->caption, "Band");
    // An empty list pastes nothing.
    EXPECT_EQ(PasteNodeList(tree, buero, PastePlacement::Child, {}, newId), nullptr);
}

TEST_F(StructureEditingTest, PasteKeepsAFreeCopiedIdAndEveryDepth)
{
    QStringList list;
    for (int d = 0; d < 8; ++d)
        list << FormatNodeListEntry({d, 50 + d, QStringLiteral("E%1").arg(d)});
    // After depth 7, an entry of depth 2 climbs back up the chain and becomes a child of E1.
    list << FormatNodeListEntry({2, 77, "zurück"});
    HazardNode* root = PasteNodeList(tree, buero, PastePlacement::Child, list, newId);
    EXPECT_EQ(root->id(), 50); // free in this tree: kept
    // Only the root keeps its copied id. E1 to E7 and zurück get 100 to 107 even though 51 to 57
    // are free.
    EXPECT_EQ(shape(tree).section(" Büro:5 ", 1),
              ".E0:50 ..E1:100 ...E2:101 ....E3:102 .....E4:103 ......E5:104 .......E6:105 "
              "........E7:106 ...zurück:107");
    // The reserved id and ids of no unit are never kept.
    for (int reserved : {kScratchNodeId, 0, -3}) {
        // A null target with Above pastes a top-level unit.
        HazardNode* n = PasteNodeList(tree, nullptr, PastePlacement::Above,
                                      {FormatNodeListEntry({0, reserved, "r"})}, newId);
        EXPECT_NE(n->id(), reserved);
        EXPECT_EQ(n->parent(), nullptr);
    }
}

// Runs without the fixture, using its own temporary directory as the data root.
TEST(AssignmentRowsTest, StatusNumberAndValuesOfEachRow)
{
    TempDir dir;
    const QString root = dir.path() + "/";
    dir.write("00001/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=Presse\r\nKostenstelle=4711\r\n");
    dir.write("00002/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=S\xe4ge\r\n");
    dir.write("00002/gesperrt.flg", "");
    dir.write("00003/gesperrt.flg", "");
    struct {
        QString datei;
        std::array<std::optional<QString>, 5> stored;
        QString number;
        QString status;
        // number is the row position with a status prefix: none for Ok, + for InUse and # for
        // Missing.
        WorkSystemValues shown;
    } cases[] = {
        {"D:\\VELOR\\daten\\00001\\",
         {"alt", "", "", "", "1"},
         "1",
         "Alles in Ordnung",
         {"Presse", "", "", "", "4711"}},
        {root + "00002/", {}, "+2", "Arbeitssystem ist in Benutzung", {"Säge", "", "", "", ""}},
        // A lock without apinfo.dat: missing wins; the stored values are shown.
        {root + "00003/",
         {std::nullopt, "Werk 1"},
         "#3",
         "Fehler: Datei APINFO.DAT nicht gefunden",
         {"(Kein Zugriff möglich)", "Werk 1", "", "", ""}},
        {"\\\\server\\x\\",
         {"Lager"},
         "#4",
         "Fehler: Datei APINFO.DAT nicht gefunden",
         {"Lager", "", "", "", ""}},
    };
    std::vector<TZuordnungsZeile> rows;
    int position = 0;
    for (const auto& c : cases) {
        // The row reads apinfo.dat of the mapped directory, and its values replace the stored
        // ones. Here 4711 replaces the stored 1, and keys the file lacks show as empty.
        const TZuordnungsZeile row = AssignmentRowOf({c.datei, c.stored}, root);
        EXPECT_EQ(AssignmentRowNumber(++position, row.status), c.number) << c.datei.toStdString();
        EXPECT_EQ(StatusMessageOf(row.status), c.status) << c.datei.toStdString();
        EXPECT_EQ(row.werte, c.shown) << c.datei.toStdString();
        EXPECT_EQ(RowNumberWithoutPrefix(c.number), QString::number(position));
        // The status can be recovered from the prefix of the number alone.
        EXPECT_EQ(StatusOfRowNumber(c.number), row.status);
        rows.push_back(row);
    }
    // Stored: the values shown, except for missing work systems, whose values stay as read;
    // every "datei" is written back as read.
    const std::vector<Assignment> stored = AssignmentsToStore(rows);
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[0].datei, "D:\\VELOR\\daten\\00001\\");
    EXPECT_EQ(stored[0].werte[0], "Presse");
    EXPECT_EQ(stored[0].werte[1], "");
    EXPECT_EQ(stored[2].werte[0], std::nullopt);
    EXPECT_EQ(stored[2].werte[1], "Werk 1");
    EXPECT_EQ(stored[3].werte[0], "Lager");
}

} // namespace

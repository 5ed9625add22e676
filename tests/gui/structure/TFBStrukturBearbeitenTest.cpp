/*
 * Tests the structure editor TFBStrukturBearbeiten on a five-unit tree stored in a temporary
 * ".~sk" file, with a ".~am" link file beside it. shape() flattens the tree in display order into
 * level dots, caption and id so whole trees compare as one string, and unit() finds a node by
 * caption. ScriptedServices supplies input, message answers and a fixed run of random numbers,
 * which makes the ids of new units predictable. The tests cover labels and command states, insert,
 * rename, move, delete, copy and paste, drop zones and saving.
 */
#include "gui/structure/TFBStrukturBearbeiten.h"

#include "ScriptedServices.h"
#include "TempDir.h"
#include "gui/common/DirtyMarker.h"
#include "gui/structure/StructureTreeView.h"
#include "gui/structure/TFKnotenEinfuegen.h"
#include "gui/text/RunDialog.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"
#include "structure/StructureFile.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

// Five units in display order with levels 0, 1, 2, 1, 0: Werk holds Halle (with Band) and Lager,
// and Büro is a second root.
const QByteArray kStructure =
    "[~Baumknoten]\r\nanzahl=5\r\n0=10\r\n1=20\r\n2=30\r\n3=40\r\n4=50\r\n"
    "[10]\r\ncaption=Werk\r\nlevel=0\r\n[20]\r\ncaption=Halle\r\nlevel=1\r\n"
    "[30]\r\ncaption=Band\r\nlevel=2\r\n[40]\r\ncaption=Lager\r\nlevel=1\r\n"
    "[50]\r\ncaption=B\xfcro\r\nlevel=0\r\n";

// For example, Halle at level 1 with id 20 becomes ".Halle:20".
QString shape(const HazardTree& tree)
{
    QStringList parts;
    for (const HazardNode* n : tree.nodes())
        parts << QString(n->level(), u'.') + n->caption + u':' + QString::number(n->id());
    return parts.join(QStringLiteral(", "));
}

// Returns the first node with that caption, or nullptr when none matches, so tests can also check
// that a unit is gone.
HazardNode* unit(const HazardTree& tree, const QString& caption)
{
    for (HazardNode* n : tree.nodes())
        if (n->caption == caption)
            return n;
    return nullptr;
}

class TFBStrukturBearbeitenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IniFile::dropCache();
        file = dir.write("betrieb-1.~sk", kStructure);
        // The link file has a section for id 77, so the tests can show that such an id is not
        // given to a new unit.
        links = dir.write("betrieb-1.~am", "[~VELOR]\r\n[77]\r\nanzahl=1\r\ndatei1=/x/00001/\r\n");
    }
    void open(TFBStrukturBearbeiten& dlg)
    {
        dlg.strukturdatei = file;
        dlg.linkdatei = links;
        dlg.show();
    }
    void select(TFBStrukturBearbeiten& dlg, const QString& caption)
    {
        // Tests select through the view, and the id label and command states follow, as the checks
        // after each call show.
        dlg.TreeView1->selectNode(unit(dlg.tree(), caption));
    }
    TempDir dir;
    QString file;
    QString links;
};

TEST_F(TFBStrukturBearbeitenTest, ShowsTheStructureWithCountIdAndCommandStates)
{
    ScriptedServices ui;
    TFBStrukturBearbeiten dlg;
    open(dlg);
    EXPECT_EQ(dlg.windowTitle(), "Betriebsstruktur bearbeiten");
    EXPECT_EQ(shape(dlg.tree()), "Werk:10, .Halle:20, ..Band:30, .Lager:40, Büro:50");
    // Werk and Büro are the two top-level items.
    EXPECT_EQ(dlg.TreeView1->topLevelItemCount(), 2);
    EXPECT_TRUE(dlg.TreeView1->itemOf(unit(dlg.tree(), "Halle"))->isExpanded());
    EXPECT_EQ(dlg.LabelAnzahlTitel->text(), "Anzahl Betriebsteile:");
    EXPECT_EQ(dlg.LabelAnzahl->text(), "5");
    EXPECT_EQ(dlg.LabelIDTitel->text(), "ID des markierten Betriebsteils:");
    // The first unit is selected on open, so its id 10 is shown.
    EXPECT_EQ(dlg.LabelID->text(), "10");
    EXPECT_EQ(dlg.marker()->text(), "");
    EXPECT_EQ(dlg.LabelDatei->text(), " " + file);
    // The first unit is never deleted; nothing to paste yet; no previous sibling.
    for (QObject* o :
         {static_cast<QObject*>(dlg.BtnLoeschen), static_cast<QObject*>(dlg.MenuLoeschen),
          static_cast<QObject*>(dlg.BtnEinfuegen), static_cast<QObject*>(dlg.MenuEinfuegen),
          static_cast<QObject*>(dlg.BtnNachOben), static_cast<QObject*>(dlg.MenuNachOben)})
        EXPECT_FALSE(o->property("enabled").toBool()) << o->objectName().toStdString();
    EXPECT_TRUE(dlg.BtnNachUnten->isEnabled());
    EXPECT_EQ(dlg.PopupMenu1->actions().size(), 12); // nine commands, three separators

    select(dlg, "Lager");
    EXPECT_EQ(dlg.LabelID->text(), "40");
    EXPECT_TRUE(dlg.BtnLoeschen->isEnabled());
    EXPECT_TRUE(dlg.MenuNachOben->isEnabled());
    EXPECT_FALSE(dlg.MenuNachUnten->isEnabled());
    // Once the node's data is cleared and the change handler runs again, the id label shows
    // "(nil)".
    unit(dlg.tree(), "Lager")->data.reset();
    dlg.TreeView1Change();
    EXPECT_EQ(dlg.LabelID->text(), "(nil)");
    // Copying still works on such a node, and it enables paste for both the button and the menu
    // entry.
    dlg.BtnKopieren->click();
    EXPECT_TRUE(dlg.BtnEinfuegen->isEnabled());
    EXPECT_TRUE(dlg.MenuEinfuegen->isEnabled());
    EXPECT_EQ(dlg.marker()->text(), ""); // copying changes nothing
    dlg.BtnAbbrechen->click();
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(TFBStrukturBearbeitenTest, CommandsChangeTheTreeAndMarkIt)
{
    ScriptedServices ui;
    // New ids are taken from these values in order.
    ui.setRandom({77, 10, 4711, 4712, 4713});
    TFBStrukturBearbeiten dlg;
    open(dlg);
    select(dlg, "Lager");
    dlg.BtnUnterEintrag->click();
    // 77 has a section in the assignment file, 10 is taken: the new unit gets 4711.
    EXPECT_EQ(shape(dlg.tree()),
              "Werk:10, .Halle:20, ..Band:30, .Lager:40, ..Neuer Betriebsteil:4711, Büro:50");
    // The new unit is selected, the count rises to 6 and the marker is set.
    EXPECT_EQ(dlg.LabelID->text(), "4711");
    EXPECT_EQ(dlg.LabelAnzahl->text(), "6");
    EXPECT_EQ(dlg.marker()->text(), "Geändert");
    EXPECT_TRUE(dlg.TreeView1->isEditing()); // opened for editing
    // Ends the inline edit that the insert opened.
    dlg.TreeView1->finishEditing();

    select(dlg, "Halle");
    dlg.BtnEintragOberhalb->click();
    dlg.BtnEintragUnterhalb->click(); // on the new unit 4712: it moves up, 4713 takes its place
    EXPECT_EQ(shape(dlg.tree()),
              "Werk:10, .Neuer Betriebsteil:4712, .Neuer Betriebsteil:4713, .Halle:20, ..Band:30, "
              ".Lager:40, ..Neuer Betriebsteil:4711, Büro:50");

    select(dlg, "Halle");
    ui.expectInput(QString("Halle 1"));
    // The rename keeps id 20.
    dlg.BtnBearbeiten->click();
    EXPECT_EQ(unit(dlg.tree(), "Halle 1")->id(), 20);
    // Moving up swaps Halle 1 with its previous sibling 4713, and Band moves along with it.
    dlg.BtnNachOben->click();
    EXPECT_EQ(shape(dlg.tree()).section(", ", 0, 3),
              "Werk:10, .Neuer Betriebsteil:4712, .Halle 1:20, ..Band:30");

    ui.expectMessage("mit allen Untereinträgen wird endgültig gelöscht", mrNo);
    // No keeps all 8 units. Yes deletes Halle 1 together with its child Band: 8 - 2 = 6.
    dlg.BtnLoeschen->click();
    EXPECT_EQ(dlg.LabelAnzahl->text(), "8");
    ui.expectMessage("Sind Sie sicher", mrYes);
    dlg.MenuLoeschen->trigger();
    EXPECT_EQ(dlg.LabelAnzahl->text(), "6");
    EXPECT_EQ(unit(dlg.tree(), "Band"), nullptr);
    EXPECT_EQ(dlg.TreeView1->selectedNode()->id(), 4713); // the next sibling

    // With no selection, edit and delete only show a message.
    dlg.TreeView1->selectNode(nullptr);
    ui.expectMessage("Bitte wählen Sie erst einen Eintrag zum Bearbeiten.");
    dlg.BtnBearbeiten->click();
    ui.expectMessage("Bitte wählen Sie erst einen Eintrag zum Löschen.");
    // The handler is called directly; it gives the same message as the button would.
    dlg.BtnLoeschenClick();
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(TFBStrukturBearbeitenTest, PasteAsksWhereAndRebuildsTheCopiedUnits)
{
    ScriptedServices ui;
    ui.setRandom({100, 101, 102, 103, 104, 105});
    TFBStrukturBearbeiten dlg;
    open(dlg);
    select(dlg, "Halle");
    dlg.MenuKopieren->trigger();
    // Each entry packs a two-digit level relative to the copied unit, the id padded to ten digits
    // and the caption: Halle gives 00 and 20, Band gives 01 and 30.
    EXPECT_EQ(dlg.KnotenListe, QStringList({"000000000020Halle", "010000000030Band"}));

    std::optional<PastePlacement> answer;
    // askPlacement replaces the placement dialog, and returning nullopt cancels the paste.
    dlg.askPlacement = [&] { return answer; };
    select(dlg, "Büro");
    dlg.BtnEinfuegen->click(); // cancelled
    EXPECT_EQ(dlg.LabelAnzahl->text(), "5");
    answer = PastePlacement::Child;
    // Pasted as children of Büro, the copies get the new ids 100 and 101, and the pasted root
    // becomes selected.
    dlg.BtnEinfuegen->click();
    EXPECT_EQ(shape(dlg.tree()).section(", ", 4), "Büro:50, .Halle:100, ..Band:101");
    EXPECT_EQ(dlg.TreeView1->selectedNode()->id(), 100);
    EXPECT_EQ(dlg.marker()->text(), "Geändert");
    select(dlg, "Werk");
    answer = PastePlacement::Above;
    // Pasting above Werk takes ids 102 and 103 and puts the copy first: 7 + 2 = 9 units.
    dlg.BtnEinfuegen->click();
    EXPECT_EQ(dlg.tree().first()->id(), 102);
    EXPECT_EQ(dlg.LabelAnzahl->text(), "9");
}

TEST_F(TFBStrukturBearbeitenTest, PasteAsksThroughThePlacementDialog)
{
    ScriptedServices ui;
    ui.setRandom({100, 101});
    // The runner checks that Below is preselected and picks Child instead.
    setDialogRunner([](QDialog& d) {
        auto& ask = dynamic_cast<TFKnotenEinfuegen&>(d);
        EXPECT_TRUE(ask.RadioUnterhalb->isChecked());
        ask.RadioUntereintrag->setChecked(true);
        return int(QDialog::Accepted);
    });
    TFBStrukturBearbeiten dlg;
    open(dlg);
    select(dlg, "Lager");
    dlg.BtnKopieren->click();
    dlg.BtnEinfuegen->click();
    setDialogRunner({});
    // The copied id is taken: the pasted unit gets a new one, as its last child.
    EXPECT_EQ(shape(dlg.tree()).section(", ", 3, 4), ".Lager:40, ..Lager:100");
}

TEST(TFKnotenEinfuegenTest, OffersThreePlacementsBelowPreselected)
{
    TFKnotenEinfuegen dlg;
    EXPECT_EQ(dlg.windowTitle(), "Einträge einfügen");
    EXPECT_EQ(dlg.LabelHinweis->text(),
              "Bitte entscheiden Sie, wo die neuen Einträge eingefügt werden sollen.");
    // Below is the preselected placement.
    EXPECT_EQ(dlg.placement(), PastePlacement::Below);
    EXPECT_EQ(dlg.RadioUnterhalb->text(),
              "Unterhalb des markierten Zieleintrages, auf gleicher Ebene");
    dlg.RadioOberhalb->setChecked(true);
    EXPECT_EQ(dlg.placement(), PastePlacement::Above);
    dlg.RadioUntereintrag->setChecked(true);
    EXPECT_EQ(dlg.RadioUntereintrag->text(),
              "Als Untereintrag eine Ebene unter dem markierten Eintrag");
    EXPECT_EQ(dlg.placement(), PastePlacement::Child);
}

TEST_F(TFBStrukturBearbeitenTest, DropZonesFollowThePointAndRefuseTheUnitsOwnBranch)
{
    ScriptedServices ui;
    TFBStrukturBearbeiten dlg;
    open(dlg);
    StructureTreeView* view = dlg.TreeView1;
    HazardNode* halle = unit(dlg.tree(), "Halle");
    HazardNode* band = unit(dlg.tree(), "Band");
    HazardNode* buero = unit(dlg.tree(), "Büro");
    // Zones come from view coordinates: the centre of a row is on the unit, a point left of the
    // row is before it, and the empty area below the last row has no target.
    const QRect bandRect = view->visualItemRect(view->itemOf(band));
    HazardNode* target = nullptr;
    EXPECT_EQ(view->zoneAt(bandRect.center(), &target), DropZone::OnUnit);
    EXPECT_EQ(target, band);
    EXPECT_EQ(view->zoneAt(QPoint(bandRect.left() - 5, bandRect.center().y()), &target),
              DropZone::BeforeUnit);
    EXPECT_EQ(view->zoneAt(QPoint(5, view->viewport()->height() - 2), &target), DropZone::Empty);
    EXPECT_EQ(target, nullptr);

    // Onto itself or below itself: refused, nothing marked.
    dlg.TreeView1DragDrop(halle, halle, DropZone::OnUnit);
    // Band lies inside Halle's branch, so this drop is refused just like the drop onto Halle
    // itself.
    dlg.TreeView1DragDrop(halle, band, DropZone::BeforeUnit);
    EXPECT_EQ(dlg.marker()->text(), "");
    // Dropping onto Büro moves Halle, with Band, under Büro.
    dlg.TreeView1DragDrop(halle, buero, DropZone::OnUnit);
    EXPECT_EQ(shape(dlg.tree()), "Werk:10, .Lager:40, Büro:50, .Halle:20, ..Band:30");
    EXPECT_EQ(dlg.marker()->text(), "Geändert");
    // The empty zone turns Band into a top-level unit at the end and selects it.
    dlg.TreeView1DragDrop(band, nullptr, DropZone::Empty);
    EXPECT_EQ(shape(dlg.tree()), "Werk:10, .Lager:40, Büro:50, .Halle:20, Band:30");
    EXPECT_EQ(dlg.TreeView1->selectedNode(), band);
}

TEST_F(TFBStrukturBearbeitenTest, TakingOverSavesAndAFailedSaveKeepsTheEditorOpen)
{
    ScriptedServices ui;
    {
        TFBStrukturBearbeiten dlg;
        open(dlg);
        select(dlg, "Lager");
        ui.expectInput(QString("Lager Süd"));
        dlg.BtnBearbeiten->click();
        // Every write fails with a nonzero code, so taking over cannot create its backup file. The
        // editor stays open with its tree, and okpressed stays false.
        Fs::setWriteFaultHook([](const QString&) { return 28; });
        ui.expectMessage(
            "Die Datei zur Sicherung der Betriebsstruktur kann nicht angelegt werden.");
        dlg.BtnUebernehmen->click();
        Fs::setWriteFaultHook(nullptr);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_FALSE(dlg.okpressed);
        EXPECT_EQ(dlg.tree().size(), 5);
        // Once writes work again, taking over saves and closes.
        dlg.BtnUebernehmen->click();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_TRUE(dlg.okpressed);
    }
    HazardTree saved = LoadStructure(file);
    EXPECT_EQ(shape(saved), "Werk:10, .Halle:20, ..Band:30, .Lager Süd:40, Büro:50");

    // Closed otherwise after a change: the save question; Yes saves as well.
    TFBStrukturBearbeiten dlg;
    open(dlg);
    select(dlg, "Büro");
    dlg.BtnNachOben->click();
    // Cancel in the save question keeps the editor open. Yes when closing saves and sets
    // okpressed.
    ui.expectMessage("Wollen Sie die Änderungen speichern ?", mrCancel);
    dlg.BtnAbbrechen->click();
    EXPECT_TRUE(dlg.isVisible());
    ui.expectMessage("Wollen Sie die Änderungen speichern ?", mrYes);
    dlg.close();
    EXPECT_TRUE(dlg.okpressed);
    EXPECT_EQ(LoadStructure(file).first()->caption, "Büro");
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(TFBStrukturBearbeitenTest, AnEmptyStructureFileGivesAnEmptyTreeThatGrows)
{
    ScriptedServices ui;
    ui.setRandom({5});
    // Replaces the fixture's file with an empty tree.
    dir.write("betrieb-1.~sk", "[~Baumknoten]\r\nanzahl=0\r\n");
    TFBStrukturBearbeiten dlg;
    open(dlg);
    EXPECT_EQ(dlg.LabelAnzahl->text(), "0");
    // With no unit there is no id to show, and delete is disabled.
    EXPECT_EQ(dlg.LabelID->text(), "");
    EXPECT_FALSE(dlg.BtnLoeschen->isEnabled());
    // A sub-entry on an empty tree becomes a level-0 root with the scripted id 5.
    dlg.BtnUnterEintrag->click();
    EXPECT_EQ(shape(dlg.tree()), "Neuer Betriebsteil:5");
}

} // namespace

/*
 * Tests drive the window that assigns work systems to the units of a plant structure, through its
 * widgets and its replaceable hooks. The fixture writes a three-unit structure file, two work
 * system folders (one of them locked), and an assignment file whose unit 10 lists an available, a
 * locked and a missing work system. On opening, the window makes working copies (.~sk and .~am) of
 * both files and keeps the grid for the selected unit. It stores that grid to the .~am copy when
 * the unit changes, and on OK or a confirmed close it commits the copies back and removes them.
 * The hooks chooseWorkSystem, runEditor and showDocumentation stand in for the dialogs, and
 * Fs::setWriteFaultHook injects write failures.
 */
#include "gui/structure/TFZuordnung.h"

#include "ScriptedServices.h"
#include "TempDir.h"
#include "app/PrgSettings.h"
#include "gui/common/DirtyMarker.h"
#include "gui/structure/StructureTreeView.h"
#include "gui/structure/TFBStrukturBearbeiten.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"
#include "structure/StructureFile.h"

#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

// The ids are listed under anzahl, and level gives the depth, so unit 10 is the parent of units 20
// and 30.
const QByteArray kStructure =
    "[~Baumknoten]\r\nanzahl=3\r\n0=10\r\n1=20\r\n2=30\r\n"
    "[10]\r\ncaption=Werk\r\nlevel=0\r\n[20]\r\ncaption=Halle\r\nlevel=1\r\n"
    "[30]\r\ncaption=Lager\r\nlevel=1\r\n";

class TFZuordnungTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IniFile::dropCache();
        saved = prg();
        root = dir.path() + "/daten/";
        prg().projektpfad = root;
        // Structure files and work system folders share one root, so the link paths below point
        // into it.
        prg().bzopfad = root;
        dir.write("daten/00001/apinfo.dat",
                  "[Arbeitssystem]\r\nAPlatz=Presse\r\nBetrieb=Werk 1\r\nKostenstelle=4711\r\n");
        dir.write("daten/00002/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=S\xe4ge\r\n");
        // The flag file marks work system 00002 as in use, which shows as a "+" mark and the "in
        // Benutzung" status.
        dir.write("daten/00002/gesperrt.flg", "");
        dir.write("daten/betrieb.skt", kStructure);
        // Entry 1 carries a stale workplace "alt" that the grid replaces from apinfo.dat; entry 2
        // is a Windows path; entry 3's folder does not exist, so its stored workplace and cost
        // centre are shown. The bytes are kept to prove that Cancel leaves the file unchanged.
        amo = "[~VELOR]\r\n[10]\r\nanzahl=3\r\ndatei1=" + root.toUtf8() +
              "00001/\r\narbplatz1=alt\r\n"
              "datei2=D:\\VELOR\\daten\\00002\\\r\ndatei3=" +
              root.toUtf8() +
              "00003/\r\narbplatz3=Fr\xe4se\r\n"
              "kstelle3=99\r\n";
        dir.write("daten/betrieb.amo", amo);
    }
    void TearDown() override { prg() = saved; }
    QStringList workingCopies() const
    {
        // Each open window adds two files matching this pattern, one .~sk and one .~am copy.
        QStringList names = Fs::glob(root, QStringLiteral("betrieb-*"));
        return names;
    }
    static QString cell(const TFZuordnung& dlg, int row, int column)
    {
        const QTableWidgetItem* item = dlg.StringGrid1->item(row, column);
        // A cell that was never filled has no item and reads as an empty string.
        return item ? item->text() : QString();
    }
    static void selectUnit(TFZuordnung& dlg, int id)
    {
        for (HazardNode* n : dlg.tree().nodes())
            if (n->id() == id)
                dlg.TreeView1->selectNode(n);
    }
    TempDir dir;
    TPrgSettings saved;
    QString root;
    QByteArray amo;
};

TEST_F(TFZuordnungTest, ShowsTheFirstUnitsListWithStatusAndStoresItOnUnitChange)
{
    ScriptedServices ui;
    TFZuordnung dlg;
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Betriebsstruktur");
    EXPECT_EQ(dlg.aktknotenid, 10);
    EXPECT_EQ(dlg.TreeView1->selectedNode(), dlg.tree().first());
    EXPECT_EQ(workingCopies().size(), 2);
    EXPECT_TRUE(dlg.baumdatei.endsWith(".~sk"));
    EXPECT_TRUE(dlg.linkdatei.endsWith(".~am"));
    const QStringList headings = {
        "", "Arbeitsplatz", "Betrieb/Werk", "Betriebsbereich", "Arbeitsbereich", "Kostenstelle"};
    for (int c = 1; c < 6; ++c)
        EXPECT_EQ(dlg.StringGrid1->horizontalHeaderItem(c)->text(), headings[c]);

    ASSERT_EQ(dlg.StringGrid1->rowCount(), 3);
    // Available, in use (found below the data root by its number), missing (stored values).
    EXPECT_EQ(cell(dlg, 0, 0), "1");
    EXPECT_EQ(cell(dlg, 0, 1), "Presse");
    EXPECT_EQ(cell(dlg, 0, 2), "Werk 1");
    EXPECT_EQ(cell(dlg, 0, 5), "4711");
    EXPECT_EQ(cell(dlg, 1, 0), "+2");
    EXPECT_EQ(cell(dlg, 1, 1), "Säge");
    EXPECT_EQ(cell(dlg, 2, 0), "#3");
    EXPECT_EQ(cell(dlg, 2, 1), "Fräse");
    EXPECT_EQ(cell(dlg, 2, 5), "99");
    // Each status entry starts with its code digit; the status label shows the text without it.
    EXPECT_EQ(dlg.StatusListe, QStringList({"0Alles in Ordnung", "1Arbeitssystem ist in Benutzung",
                                            "2Fehler: Datei APINFO.DAT nicht gefunden"}));
    // The stored path is kept verbatim even though the folder was found by its number.
    EXPECT_EQ(dlg.BewDateinameListe.at(1), "D:\\VELOR\\daten\\00002\\");
    EXPECT_EQ(dlg.LabelOrdnerTitel->text(), "Ordner und Dateiname:");
    EXPECT_EQ(dlg.LabelStatusTitel->text(), "Status des ArbSystems:");
    EXPECT_EQ(dlg.LabelOrdner->text(), root + "00001/");
    EXPECT_EQ(dlg.LabelStatus->text(), "Alles in Ordnung");
    dlg.StringGrid1->setCurrentCell(2, 1);
    EXPECT_EQ(dlg.LabelStatus->text(), "Fehler: Datei APINFO.DAT nicht gefunden");
    EXPECT_TRUE(dlg.BtnEntfernen->isEnabled());

    // Removing the middle entry renumbers the last one; the missing one keeps its own values.
    dlg.StringGrid1->setCurrentCell(1, 1);
    ui.expectMessage(
        "Sind Sie sicher, dass Sie dieses Arbeitssystem aus der Betriebsstruktur entfernen wollen?",
        mrYes);
    dlg.BtnEntfernen->click();
    ASSERT_EQ(dlg.StringGrid1->rowCount(), 2);
    EXPECT_EQ(cell(dlg, 1, 0), "#2");
    EXPECT_EQ(cell(dlg, 1, 1), "Fräse");
    // aenderungenda records unsaved changes overall, and linkdirty records that the grid is not
    // yet in the working copy.
    EXPECT_TRUE(dlg.aenderungenda);
    EXPECT_TRUE(dlg.linkdirty);
    EXPECT_EQ(dlg.marker()->text(), "Geändert");

    // Another unit: the list is stored, the new one (without section) is empty.
    selectUnit(dlg, 30);
    EXPECT_EQ(dlg.aktknotenid, 30);
    // Changing unit stores the grid into the .~am copy and clears linkdirty; unit 30 has no
    // section, so it shows one empty row.
    EXPECT_FALSE(dlg.linkdirty);
    EXPECT_EQ(dlg.StringGrid1->rowCount(), 1);
    EXPECT_EQ(cell(dlg, 0, 0), "");
    EXPECT_EQ(dlg.LabelOrdner->text(), "- - -");
    EXPECT_FALSE(dlg.BtnEntfernen->isEnabled());
    IniFile copy(dlg.linkdatei);
    // Stored entries are renumbered 1..n: the former datei3 becomes datei2 with its own workplace
    // and cost centre, while entry 1 now holds Presse from apinfo.dat instead of "alt".
    EXPECT_EQ(copy.readString("10", "anzahl"), "2");
    EXPECT_EQ(copy.readString("10", "datei2"), root + "00003/");
    EXPECT_EQ(copy.readString("10", "arbplatz2"), "Fräse");
    EXPECT_EQ(copy.readString("10", "kstelle2"), "99");
    EXPECT_EQ(copy.readString("10", "arbplatz1"), "Presse");

    // Abbrechen asks; No leaves betrieb.amo as it was and removes the working copies.
    ui.expectMessage("Wollen Sie die Änderungen speichern ?", mrNo);
    dlg.BtnAbbrechen->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dir.read("daten/betrieb.amo"), amo);
    EXPECT_TRUE(workingCopies().isEmpty());
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(TFZuordnungTest, AddedWorkSystemsAreWrittenBackOnOkAndCanBeOpened)
{
    ScriptedServices ui;
    {
        TFZuordnung dlg;
        // The hook returns a folder without a trailing slash; it is stored with one.
        dlg.chooseWorkSystem = [this] { return root + "00001"; };
        dlg.show();
        selectUnit(dlg, 20);
        dlg.BtnHinzufuegen->click();
        // Adding the same work system twice is accepted and gives two rows.
        dlg.BtnHinzufuegen->click(); // the same work system twice
        EXPECT_EQ(dlg.StringGrid1->rowCount(), 2);
        EXPECT_EQ(cell(dlg, 1, 0), "2");
        EXPECT_EQ(dlg.LabelOrdner->text(), root + "00001/");
        dlg.BtnOK->click();
        EXPECT_FALSE(dlg.isVisible());
    }
    IniFile amoFile(root + "betrieb.amo");
    EXPECT_EQ(amoFile.readString("20", "anzahl"), "2");
    EXPECT_EQ(amoFile.readString("20", "datei2"), root + "00001/");
    EXPECT_EQ(amoFile.readString("20", "betrieb2"), "Werk 1");
    // The structure was not edited, so the commit leaves its file identical.
    EXPECT_EQ(dir.read("daten/betrieb.skt"), kStructure); // untouched
    EXPECT_TRUE(workingCopies().isEmpty());

    TFZuordnung dlg;
    dlg.show();
    dlg.StringGrid1->setCurrentCell(1, 1);
    dlg.BtnOeffnen->click();
    EXPECT_FALSE(dlg.isVisible());
    // Opening closes the window with the selected row's folder, resolved below the data root from
    // the Windows path; okpressed stays false because OK was not used.
    EXPECT_EQ(dlg.auswahl, root + "00002/");
    EXPECT_FALSE(dlg.okpressed);
}

TEST_F(TFZuordnungTest, ASecondWindowsCommitIsRefusedAndAFailedOneKeepsTheWindow)
{
    ScriptedServices ui;
    TFZuordnung first;
    first.chooseWorkSystem = [this] { return root + "00001"; };
    first.show();
    TFZuordnung second;
    second.chooseWorkSystem = [this] { return root + "00002"; };
    second.show();
    EXPECT_NE(first.linkdatei, second.linkdatei);
    // Each window owns its own pair of working copies.
    EXPECT_EQ(workingCopies().size(), 4);

    second.BtnHinzufuegen->click();
    second.BtnOK->click();
    EXPECT_FALSE(second.isVisible());
    // A commit removes only the committing window's copies.
    EXPECT_EQ(workingCopies().size(), 2); // the first window's copies stay
    const QByteArray committed = dir.read("daten/betrieb.amo");

    first.BtnHinzufuegen->click();
    // The first window opened before the second committed, so its commit is refused: it stays open
    // with its copy and the file keeps the second window's content.
    ui.expectMessage("wurde inzwischen von einem anderen Benutzer geändert");
    first.BtnOK->click();
    EXPECT_TRUE(first.isVisible());
    EXPECT_EQ(dir.read("daten/betrieb.amo"), committed);
    EXPECT_TRUE(Fs::isFile(first.linkdatei));
    EXPECT_FALSE(first.okpressed);

    // A write that fails is reported; the window and its copies stay.
    TFZuordnung third;
    third.chooseWorkSystem = [this] { return root + "00001"; };
    third.show();
    third.BtnHinzufuegen->click();
    // A nonzero hook result makes the write to betrieb.amo fail; the message names the file, and
    // the window and its copies stay.
    Fs::setWriteFaultHook(
        [](const QString& target) { return target.endsWith("betrieb.amo") ? 28 : 0; });
    ui.expectMessage("betrieb.amo");
    third.BtnOK->click();
    Fs::setWriteFaultHook(nullptr);
    EXPECT_TRUE(third.isVisible());
    EXPECT_TRUE(Fs::isFile(third.linkdatei));
    EXPECT_EQ(dir.read("daten/betrieb.amo"), committed);
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(TFZuordnungTest, EditedStructureIsReloadedKeepsTheUnitAndCountsForTheQuestion)
{
    ScriptedServices ui;
    // The scripted random value becomes the id of the node the editor inserts.
    ui.setRandom({555});
    TFZuordnung dlg;
    dlg.chooseWorkSystem = [this] { return root + "00002"; };
    dlg.runEditor = [](TFBStrukturBearbeiten& editor) {
        editor.show();
        // The editor inserts an entry above the node at index 1 (Halle), ends the inline edit and
        // accepts.
        editor.TreeView1->selectNode(editor.tree().at(1));
        editor.BtnEintragOberhalb->click();
        editor.TreeView1->finishEditing();
        editor.BtnUebernehmen->click();
        return editor.result();
    };
    dlg.show();
    selectUnit(dlg, 20);
    // This row is not yet in the working copy; the edit button stores it first, so it survives the
    // reload.
    dlg.BtnHinzufuegen->click(); // not stored yet: the editor stores it first
    dlg.BtnStrukturBearbeiten->click();
    EXPECT_TRUE(dlg.strukturgeaendert);
    ASSERT_EQ(dlg.tree().size(), 4);
    EXPECT_EQ(dlg.tree().at(1)->id(), 555);
    // After the reload the selection is found again by id, not by position, since Halle moved
    // down.
    EXPECT_EQ(dlg.TreeView1->selectedNode()->id(), 20); // reselected by id
    EXPECT_EQ(dlg.aktknotenid, 20);
    // The added folder 00002 is locked, hence the "+" mark.
    EXPECT_EQ(cell(dlg, 0, 0), "+1");

    // A confirmed close commits both the edited structure, now with four nodes, and the
    // assignments.
    ui.expectMessage("Wollen Sie die Änderungen speichern ?", mrYes);
    dlg.close();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(LoadStructure(root + "betrieb.skt").size(), 4);
    EXPECT_EQ(IniFile(root + "betrieb.amo").readString("20", "arbplatz1"), "Säge");
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(TFZuordnungTest, TheDocumentationReadsTheListJustEdited)
{
    ScriptedServices ui;
    TFZuordnung dlg;
    dlg.chooseWorkSystem = [this] { return root + "00001"; };
    QByteArray seen;
    // The hook reads the working copy, so it proves the grid for unit 30 was stored before the
    // documentation ran.
    dlg.showDocumentation = [&] { seen = Fs::readAll(dlg.linkdatei).value_or(QByteArray()); };
    dlg.show();
    selectUnit(dlg, 30);
    dlg.BtnHinzufuegen->click();
    dlg.BtnDokumentieren->click();
    EXPECT_TRUE(seen.contains("[30]\r\nanzahl=1\r\ndatei1="));
}

TEST_F(TFZuordnungTest, AnEmptyOrMissingStructureDoesNotBreakTheWindow)
{
    ScriptedServices ui;
    dir.write("daten/betrieb.skt", "[~Baumknoten]\r\nanzahl=0\r\n");
    {
        TFZuordnung dlg;
        dlg.show();
        EXPECT_EQ(dlg.tree().size(), 0);
        // With no unit, aktknotenid is -1 and the add and remove buttons are disabled.
        EXPECT_EQ(dlg.aktknotenid, -1);
        EXPECT_FALSE(dlg.BtnHinzufuegen->isEnabled());
        EXPECT_FALSE(dlg.BtnEntfernen->isEnabled());
        ui.expectMessage(
            "Bitte wählen Sie das Arbeitssystem, das Sie aus dieser Verknüpfung entfernen wollen.");
        // Called directly despite the disabled button, the handler shows a hint instead of acting
        // on a missing row.
        dlg.BtnEntfernenClick();
        dlg.BtnOK->click();
        EXPECT_FALSE(dlg.isVisible());
    }
    // Without a structure file, a default tree with one top unit is shown.
    Fs::remove(root + "betrieb.skt");
    TFZuordnung dlg;
    dlg.show();
    EXPECT_EQ(dlg.tree().first()->caption, "Betrieb");
    EXPECT_EQ(dlg.aktknotenid, 861202);
    dlg.BtnOK->click();
    // Since nothing changed, OK writes no structure file.
    EXPECT_FALSE(Fs::exists(root + "betrieb.skt")); // nothing changed, nothing written
}

TEST_F(TFZuordnungTest, ComponentsCarryTheirNames)
{
    TFZuordnung dlg;
    // findChild looks the widgets up by object name, so each must carry its name.
    for (const char* name :
         {"TreeView1", "StringGrid1", "BtnStrukturBearbeiten", "BtnHinzufuegen", "BtnEntfernen",
          "BtnOeffnen", "BtnDokumentieren", "BtnOK", "BtnAbbrechen", "LabelOrdner", "LabelStatus"})
        EXPECT_NE(dlg.findChild<QWidget*>(name), nullptr) << name;
    EXPECT_EQ(dlg.BtnHinzufuegen->text(), "Arb.-System hinzufügen");
    EXPECT_EQ(dlg.BtnEntfernen->text(), "Arb.-System entfernen");
    EXPECT_EQ(dlg.BtnOeffnen->text(), "Arb.-System öffnen");
    EXPECT_EQ(dlg.BtnStrukturBearbeiten->text(), "Struktur bearbeiten");
    EXPECT_EQ(dlg.BtnDokumentieren->text(), "Struktur dokumentieren");
    TFBStrukturBearbeiten editor;
    for (const char* name :
         {"TreeView1", "BtnUnterEintrag", "BtnEintragOberhalb", "BtnEintragUnterhalb",
          "BtnBearbeiten", "BtnLoeschen", "BtnNachOben", "BtnNachUnten", "BtnKopieren",
          "BtnEinfuegen", "BtnUebernehmen", "BtnAbbrechen", "LabelAnzahl", "LabelID"})
        EXPECT_NE(editor.findChild<QWidget*>(name), nullptr) << name;
}

} // namespace

namespace {

TEST_F(TFZuordnungTest, WithoutWorkingCopiesNothingCanBeWrittenBack)
{
    ScriptedServices ui;
    // The .~am copy cannot be created, so the window shows the list from betrieb.amo itself and
    // disables every action that would write.
    Fs::setWriteFaultHook([](const QString& target) { return target.endsWith(".~am") ? 28 : 0; });
    ui.expectMessage("Die Datei zur Sicherung der Arbeitssysteme kann nicht angelegt werden.");
    TFZuordnung dlg;
    dlg.show();
    Fs::setWriteFaultHook(nullptr);
    EXPECT_EQ(dlg.StringGrid1->rowCount(), 3); // shown from the file itself
    EXPECT_FALSE(dlg.BtnOK->isEnabled());
    EXPECT_FALSE(dlg.BtnHinzufuegen->isEnabled());
    EXPECT_FALSE(dlg.BtnStrukturBearbeiten->isEnabled());
    EXPECT_TRUE(dlg.BtnOeffnen->isEnabled());
    dlg.BtnAbbrechen->click();
    EXPECT_EQ(dir.read("daten/betrieb.amo"), amo);
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(TFZuordnungTest, AListThatCannotBeStoredStaysWithItsUnit)
{
    ScriptedServices ui;
    TFZuordnung dlg;
    dlg.chooseWorkSystem = [this] { return root + "00001"; };
    dlg.show();
    dlg.BtnHinzufuegen->click();
    // From here, storing into the .~am copy fails.
    Fs::setWriteFaultHook([](const QString& target) { return target.endsWith(".~am") ? 28 : 0; });
    ui.expectMessage("");
    selectUnit(dlg, 30);
    Fs::setWriteFaultHook(nullptr);
    // Because the grid cannot be stored, the unit change is undone: unit 10 stays selected, keeps
    // its four rows and stays dirty.
    EXPECT_EQ(dlg.aktknotenid, 10);
    EXPECT_EQ(dlg.TreeView1->selectedNode()->id(), 10);
    EXPECT_EQ(dlg.StringGrid1->rowCount(), 4);
    EXPECT_TRUE(dlg.linkdirty);
    selectUnit(dlg, 30); // now it can be stored
    // Once the hook is removed, the same change stores all four entries.
    EXPECT_EQ(IniFile(dlg.linkdatei).readString("10", "anzahl"), "4");
    EXPECT_TRUE(ui.allUsed());
}

} // namespace

namespace {

// Pixels of a grid row in the given colour test.
int countPixels(const QImage& image, const QRect& rect, const std::function<bool(QColor)>& test)
{
    // Both rectangle edges are inclusive, matching QRect's bottom and right.
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            n += test(image.pixelColor(x, y)) ? 1 : 0;
    return n;
}

TEST_F(TFZuordnungTest, MissingWorkSystemsAreDrawnInRed)
{
    ScriptedServices ui;
    TFZuordnung dlg;
    dlg.show();
    // The resize makes all five data columns visible before the viewport is grabbed.
    dlg.resize(1000, 500);
    // The current cell is moved to row 0, which must show no red, so a selection highlight on row
    // 2 cannot hide its colour.
    dlg.StringGrid1->setCurrentCell(0, 1);
    const QImage image = dlg.StringGrid1->viewport()->grab().toImage();
    auto rowRect = [&](int row) {
        QRect r = dlg.StringGrid1->visualItemRect(dlg.StringGrid1->item(row, 1));
        // A row's area spans from column 1 to column 5; column 0 with its mark is left out.
        return r.united(dlg.StringGrid1->visualItemRect(dlg.StringGrid1->item(row, 5)));
    };
    auto red = [](QColor c) { return c.red() > 180 && c.green() < 90 && c.blue() < 90; };
    // Only the missing work system in row 2 is drawn red; the available and locked rows have none.
    EXPECT_GT(countPixels(image, rowRect(2), red), 10);
    EXPECT_EQ(countPixels(image, rowRect(1), red), 0);
    EXPECT_EQ(countPixels(image, rowRect(0), red), 0);
}

} // namespace

/*
 * Tests the substance table dialog against a temporary project whose assessment file holds three
 * stored rows, one of which has only a remark. The fixture points the global program paths into a
 * temporary directory, sets a German locale and writes the project files. After each test it
 * restores the saved settings and clears the dialog runner. Tests drive the grid, tabs and
 * buttons, then read the assessment back with ReadSubstanceTable to check what was saved and
 * whether the ~da working copy was removed or kept.
 */
#include "gui/special/TFGefStoffTabelle.h"

#include "ScriptedServices.h"
#include "TempDir.h"
#include "app/AppLocale.h"
#include "app/PrgSettings.h"
#include "gui/common/DirtyMarker.h"
#include "gui/text/RunDialog.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

class TFGefStoffTabelleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IniFile::dropCache();
        // Saves the whole settings object before the paths change, so TearDown can put it back.
        saved = prg();
        prg().aktprojekt = dir.path() + "/00001/";
        prg().isarchiv = false;
        prg().tbfpfad = dir.path() + "/TBF/";
        prg().dfvpfad = dir.path() + "/DruckFV/";
        setAppLocale(QLocale(QLocale::German, QLocale::Germany));
        // apinfo.dat supplies the workplace name that appears in the window title.
        dir.write("00001/apinfo.dat", "[Arbeitssystem]\r\naplatz=Lackiererei\r\n");
        // Row 3 has only ZelleE set, so the tests can check that a row holding just a remark is
        // not dropped.
        dir.write("00001/AAAA0001.dat",
                  "[Kopfdaten]\r\nbeschreibung=B\r\n[GStoffTabelle]\r\nLines=3\r\n"
                  "ZelleB1=benzol\r\nZelleD1=2\r\nZelleB2=Aceton\r\nZelleD2=1\r\n"
                  "ZelleE3=nur Bemerkung\r\n");
    }
    void TearDown() override
    {
        // Resets the global dialog runner to an empty one, so a runner set in one test does not
        // reach the next.
        setDialogRunner({});
        prg() = saved;
    }
    QString dat() const { return prg().aktprojekt + "AAAA0001.dat"; }
    // Returns an empty string for cells without an item, so unset cells compare equal to "".
    static QString cell(const TFGefStoffTabelle& d, int r, int c)
    {
        const QTableWidgetItem* it = d.StringGridGefStoffe->item(r, c);
        return it ? it->text() : QString();
    }
    TempDir dir;
    TPrgSettings saved;
};

} // namespace

TEST_F(TFGefStoffTabelleTest, OpensWithTheStoredRowsAndKeepsEveryRowThroughOk)
{
    ScriptedServices ui;
    TFGefStoffTabelle d;
    d.bewertungsid = "AAAA0001";
    d.show();
    EXPECT_EQ(d.windowTitle(), "Gefahrstoffe - Lackiererei");
    EXPECT_EQ(d.StringGridGefStoffe->rowCount(), 49);
    EXPECT_EQ(d.StringGridGefStoffe->columnCount(), 30);
    // Grid column 0 holds the row number, so grid columns sit one above the row's zellen indices:
    // grid column 25 holds zellen[24].
    EXPECT_EQ(d.StringGridGefStoffe->horizontalHeaderItem(2)->text(), "Stoffname  ");
    EXPECT_EQ(cell(d, 0, 2), "benzol");
    // Opening creates the ~da working copy, and a successful OK removes it.
    EXPECT_TRUE(Fs::isFile(prg().aktprojekt + "AAAA0001.~da"));

    // Typing into a cell and leaving the tab: the row with only a remark stays.
    d.StringGridGefStoffe->setItem(4, 2, new QTableWidgetItem("Toluol"));
    EXPECT_EQ(d.marker()->text(), "Geändert");
    // Leaving the tab and coming back compacts the rows: Toluol, typed at index 4, moves up to 3
    // because index 3 was empty.
    d.PageControl1->setCurrentIndex(2);
    d.PageControl1->setCurrentIndex(0);
    EXPECT_EQ(cell(d, 3, 2), "Toluol"); // renumbered without gaps
    EXPECT_EQ(cell(d, 2, 25), "nur Bemerkung");
    d.BtnOK->click();
    const TGefStoffTabelle t = ReadSubstanceTable(IniFile(dat()));
    // The three stored rows plus Toluol make four, and the remark-only row is kept.
    ASSERT_EQ(t.rows.size(), 4u);
    EXPECT_EQ(t.rows[2].zellen[24], "nur Bemerkung");
    EXPECT_FALSE(Fs::exists(prg().aktprojekt + "AAAA0001.~da"));
}

TEST_F(TFGefStoffTabelleTest, FailedOkKeepsTheAssessmentAndTheWindow)
{
    ScriptedServices ui;
    ui.expectMessage("AAAA0001.~da kann nicht geschrieben werden");
    const QByteArray before = Fs::readAll(dat()).value_or(QByteArray());
    TFGefStoffTabelle d;
    d.bewertungsid = "AAAA0001";
    d.show();
    const QString copy = prg().aktprojekt + "AAAA0001.~da";
    const QByteArray copyBefore = Fs::readAll(copy).value_or(QByteArray());
    d.StringGridGefStoffe->setItem(4, 2, new QTableWidgetItem("Toluol"));
    // The one write of documents, table and description into the working copy fails.
    Fs::setWriteFaultHook([](const QString& target) { return target.endsWith(".~da") ? 28 : 0; });
    d.BtnOK->click();
    // The hook is global and is removed right after the click, so later file writes succeed.
    Fs::setWriteFaultHook(nullptr);
    EXPECT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(d.isVisible());
    // The assessment file, the working copy and the grid keep their earlier contents, and the
    // window stays open.
    EXPECT_EQ(Fs::readAll(dat()).value_or(QByteArray()), before);
    EXPECT_EQ(Fs::readAll(copy).value_or(QByteArray()), copyBefore);
    EXPECT_EQ(cell(d, 4, 2), "Toluol");
}

TEST_F(TFGefStoffTabelleTest, HiddenColumnValuesStayWithTheirRowsThroughSortInsertAndDelete)
{
    ScriptedServices ui;
    TFGefStoffTabelle d;
    d.bewertungsid = "AAAA0001";
    d.show();
    d.PageControl1->setCurrentIndex(3);
    EXPECT_EQ(d.CheckListBoxSpalten->item(4)->text(), "Schutzstufe  (2 Einträge)");
    // Item 4 lists the column title with its count of non-empty entries, here 2.
    d.CheckListBoxSpalten->item(4)->setCheckState(Qt::Unchecked); // hide "Schutzstufe"
    EXPECT_TRUE(d.visiblechanged);
    d.PageControl1->setCurrentIndex(0);
    // The hidden column is removed from the grid, going from 30 columns to 29, but its values stay
    // in rows().
    EXPECT_EQ(d.StringGridGefStoffe->columnCount(), 29);

    d.sortiere({2, 0, 0}, true); // by "Stoffname"
    EXPECT_EQ(cell(d, 0, 2), "");  // the row with only a remark sorts first (blank key)
    EXPECT_EQ(cell(d, 1, 2), "Aceton");
    // The hidden Schutzstufe values 1 and 2 travel with Aceton and benzol through the sort.
    EXPECT_EQ(d.rows()[1].zellen[4], "1");
    EXPECT_EQ(d.rows()[2].zellen[4], "2");

    d.StringGridGefStoffe->setCurrentCell(1, 2);
    // Insert puts a placeholder row at the current row, pushing Aceton and its hidden value down
    // to index 2.
    d.BtnGefStoffeInsert->click();
    EXPECT_EQ(cell(d, 1, 2), "(keine Angabe)");
    EXPECT_EQ(d.rows()[2].zellen[4], "1");

    // Delete asks for confirmation; answering yes removes the remark-only row at index 0, leaving
    // Aceton at index 1.
    ui.expectMessage("wirklich löschen", mrYes);
    d.StringGridGefStoffe->setCurrentCell(0, 2);
    d.BtnGefStoffeDelete->click();
    EXPECT_EQ(d.rows().size(), 3u);
    EXPECT_EQ(d.rows()[1].zellen[1], "Aceton");
    EXPECT_EQ(d.rows()[1].zellen[4], "1");

    ui.expectMessage("Bitte markieren Sie eine Zelle");
    // A current cell below the three data rows gets the mark-a-cell message, and nothing is
    // removed.
    d.StringGridGefStoffe->setCurrentCell(30, 2);
    d.BtnGefStoffeDelete->click();
    d.BtnOK->click();
    const TGefStoffTabelle t = ReadSubstanceTable(IniFile(dat()));
    // The hidden state of the column is saved with the table.
    EXPECT_FALSE(t.visible[4]);
    ASSERT_EQ(t.rows.size(), 3u);
    EXPECT_EQ(t.rows[2].zellen[4], "2");
}

TEST_F(TFGefStoffTabelleTest, TabAtTheLastCellAppendsANumberedRowAndLongTablesGrow)
{
    TGefStoffTabelle t;
    // Sixty rows, more than the 49 the grid shows by default, each holding its index in zellen[1].
    for (int i = 0; i < 60; ++i)
        t.rows.push_back({});
    for (int i = 0; i < 60; ++i)
        t.rows[static_cast<size_t>(i)].zellen[1] = QString::number(i);
    IniFile f(dat());
    WriteSubstanceTable(f, t);
    ScriptedServices ui;
    TFGefStoffTabelle d;
    d.bewertungsid = "AAAA0001";
    d.show();
    QTableWidget* g = d.StringGridGefStoffe;
    // The grid holds the 60 rows plus one blank row.
    EXPECT_EQ(g->rowCount(), 61);
    g->setCurrentCell(60, g->columnCount() - 1);
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    // Tab on the last cell of the last row appends a row, moves to column 1 and writes the number
    // 62 into column 0.
    QApplication::sendEvent(g, &tab);
    EXPECT_EQ(g->rowCount(), 62);
    EXPECT_EQ(g->currentRow(), 61);
    EXPECT_EQ(g->currentColumn(), 1);
    EXPECT_EQ(cell(d, 61, 0), "62");
}

TEST_F(TFGefStoffTabelleTest, ColumnProfilesAreLoadedByKeyAndBadFilesRejected)
{
    // Spalte5 with key zelled matches column ZelleD despite the case, and the saved profile writes
    // the key back as ZelleD; bad.gsp lacks anzahl and must be rejected.
    dir.write("TBF/p.gsp", "[Spalten]\r\nanzahl=29\r\n[Spalte5]\r\nkey=zelled\r\nvisible=0\r\n");
    dir.write("TBF/bad.gsp", "[Spalten]\r\n");
    ScriptedServices ui;
    TFGefStoffTabelle d;
    d.bewertungsid = "AAAA0001";
    d.show();
    d.PageControl1->setCurrentIndex(3);
    ui.expectOpenFile(dir.file("TBF/bad.gsp")).expectMessage("kein gültiges Spaltenprofil");
    d.BtnProfilLaden->click();
    // The rejected profile leaves column 5 visible.
    EXPECT_TRUE(d.SpaltenInfo[5].visible);
    ui.expectOpenFile(dir.file("TBF/p.gsp"));
    d.BtnProfilLaden->click();
    EXPECT_FALSE(d.SpaltenInfo[5].visible);
    EXPECT_EQ(d.CheckListBoxSpalten->item(4)->checkState(), Qt::Unchecked);
    ui.expectSaveFile(dir.file("TBF/neu.gsp"));
    d.BtnProfilSpeichern->click();
    EXPECT_TRUE(dir.read("TBF/neu.gsp").contains("[Spalte5]\r\ntitel=Schutzstufe\r\nvisible=0\r\nkey=ZelleD\r\n"));
    // Answering no to the save prompt on close discards the loaded profile, so the assessment
    // keeps the column visible.
    ui.expectMessage("Wollen Sie die Änderungen speichern", mrNo);
    d.close();
    EXPECT_TRUE(ReadSubstanceTable(IniFile(dat())).visible[4]);
}

TEST_F(TFGefStoffTabelleTest, OldDataIsMovedIntoTheAssessmentOnOpening)
{
    dir.write("00001/AAAA0002.dat", "[Kopfdaten]\r\nbeschreibung=Neu\r\n");
    // apinfo.dat carries an old GStoffTabelle section, while the new assessment has none.
    dir.write("00001/apinfo.dat", "[Arbeitssystem]\r\naplatz=L\r\n[GStoffTabelle]\r\nLines=1\r\nZelleB1=Alt\r\n");
    ScriptedServices ui;
    TFGefStoffTabelle d;
    d.bewertungsid = "AAAA0002";
    d.show();
    EXPECT_EQ(cell(d, 0, 2), "Alt");
    // Opening moves that section's rows into the dialog and deletes the section from apinfo.dat.
    EXPECT_FALSE(IniFile(prg().aktprojekt + "apinfo.dat").sectionExists("GStoffTabelle"));
    d.close();
}

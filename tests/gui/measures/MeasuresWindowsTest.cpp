/*
 * Tests the measure windows of a single assessment: the detail dialog TFMassnKnoteninfo, the list
 * TFMassnAuflistung, the follow-up question TFWVorlage and the main-window menu wiring. The
 * fixture writes work system 00001 with tree AAAA0001.tre and rating file AAAA0001.dat into a
 * temporary directory and points prg() at it. The detail dialog edits a working copy (.~da)
 * created on show. OK commits the measure fields and removes both .~da and .~tr, while Cancel
 * leaves the .dat untouched. In archive mode no copy is made and editing is off. The list reads
 * the same files, filters by done state, and hands its node ids to the protocol dialog.
 */
#include "ScriptedServices.h"
#include "TempDir.h"
#include "app/PrgSettings.h"
#include "gui/app/TFInfo.h"
#include "gui/app/TFMain.h"
#include "gui/assessment/MeasureArea.h"
#include "gui/common/PictureAttachment.h"
#include "gui/measures/TFMassnAuflistung.h"
#include "gui/measures/TFMassnKnoteninfo.h"
#include "gui/measures/TFWVorlage.h"
#include "gui/protocol/TFProtokollDlg.h"
#include "gui/text/RunDialog.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

// Node 1 is the level-0 parent of the level-1 hazards 2 and 3; the detail dialog's title takes the
// hazard caption.
const QByteArray kTree =
    "[~Baumknoten]\r\nanzahl=3\r\n0=1\r\n1=2\r\n2=3\r\n"
    "[1]\r\ncaption=Mechanik\r\nlevel=0\r\n[2]\r\ncaption=Quetschen\r\nlevel=1\r\n"
    "[3]\r\ncaption=Sto\xDF\r\nlevel=1\r\n";
// Node 2 holds a measure marked done, and node 3 is open with a follow-up value. MZusatz1 names
// the first additional area, which is used as a checkbox caption and as a list column header.
const QByteArray kAssessment =
    "[Kopfdaten]\r\nbewertung=0\r\nbeschreibung=Lager\r\nMZusatz1=Umwelt\r\n"
    "[2]\r\nspalte=3\r\nzeile=2\r\nUntThema=1\r\nMVerantwortlich=Meier\r\n"
    "MErledigt=1\r\n"
    "[3]\r\nMPruefer=Peters\r\nMWiedervorlage=40000\r\n";

class MeasuresWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Dropping the IniFile cache makes each test read the files it has just written, not ones
        // cached under the same paths by an earlier test.
        IniFile::dropCache();
        saved = prg();
        prg().aktprojekt = dir.path() + "/00001/";
        prg().prgpfad = dir.path() + "/";
        prg().dfvpfad = dir.path() + "/DruckFV/";
        prg().isarchiv = false;
        dir.write("00001/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=Dreherei\r\n");
        dir.write("00001/AAAA0001.tre", kTree);
        dir.write("00001/AAAA0001.dat", kAssessment);
    }
    void TearDown() override
    {
        // An empty runner restores normal dialog execution after a test has replaced it.
        setDialogRunner({});
        prg() = saved;
    }
    // Builds the path of a file inside the current work system; for example, ws("AAAA0001.~da") is
    // the working copy.
    QString ws(const QString& name) const { return prg().aktprojekt + name; }

    TempDir dir;
    TPrgSettings saved;
};

} // namespace

TEST_F(MeasuresWindowsTest, DetailsOkCommitsOnlyTheMeasureFieldsAndRemovesTheCopies)
{
    ScriptedServices ui;
    TFMassnKnoteninfo d;
    d.bewertungsid = "AAAA0001";
    d.knotenid = 2;
    d.show();
    EXPECT_EQ(d.windowTitle(), "Details zur Maßnahme - Quetschen");
    EXPECT_EQ(d.PageControl1->currentWidget(), d.Massnahme->TabBeschreibung);
    EXPECT_EQ(d.PageControl1->tabText(0), "Beschreibung der Gefährdung");
    EXPECT_EQ(d.PageControl1->tabText(2), "Beschreibung der Maßnahme");
    EXPECT_EQ(d.Massnahme->CheckBoxZusatz[0]->text(), "Umwelt");
    EXPECT_EQ(d.Massnahme->EditVerantwortlich->text(), "Meier");
    // Showing the dialog is enough to create the working copy.
    EXPECT_TRUE(Fs::isFile(ws("AAAA0001.~da")));

    d.Massnahme->EditVerantwortlich->setText("Schmidt");
    d.MemoGefBeschr->setPlainText("Zwei\nZeilen");
    d.BtnOK->click();
    EXPECT_TRUE(d.committed());
    EXPECT_FALSE(Fs::isFile(ws("AAAA0001.~da")));
    EXPECT_FALSE(Fs::isFile(ws("AAAA0001.~tr")));
    const NodeRating r = ReadNodeRating(ws("AAAA0001.dat"), 2);
    EXPECT_EQ(r.mverantwortlich, "Schmidt");
    // Memo text is stored with CRLF breaks, so the single "\n" comes back as "\r\n".
    EXPECT_EQ(r.gefBeschreibung, "Zwei\r\nZeilen");
    // Fields the dialog did not touch (untThema, spalte, zeile, merledigt) survive the commit
    // unchanged.
    EXPECT_TRUE(r.untThema);
    EXPECT_EQ(r.spalte, 3);
    EXPECT_EQ(r.zeile, 2);
    EXPECT_TRUE(r.merledigt);
}

TEST_F(MeasuresWindowsTest, DetailsCancelLeavesTheFileByteForByte)
{
    ScriptedServices ui;
    // Cancelling after a change asks whether to save; answering mrNo must leave the .dat byte for
    // byte and still remove the working copy.
    ui.expectMessage("Wollen Sie die Änderungen speichern ?", mrNo);
    {
        TFMassnKnoteninfo d;
        d.bewertungsid = "AAAA0001";
        d.knotenid = 3;
        d.show();
        EXPECT_EQ(d.windowTitle(), "Details zur Maßnahme - Stoß");
        d.Massnahme->CheckBoxErledigt->setChecked(true);
        d.BtnAbbrechen->click();
        EXPECT_FALSE(d.committed());
    }
    // The dialog is destroyed at the end of the block before the comparison, so anything written
    // during destruction would also show up here.
    EXPECT_EQ(dir.read("00001/AAAA0001.dat"), kAssessment);
    EXPECT_FALSE(Fs::isFile(ws("AAAA0001.~da")));
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(MeasuresWindowsTest, DetailsWithoutCaptionAndInAnArchive)
{
    ScriptedServices ui;
    // A node without a caption gives a title with no " - caption" suffix.
    dir.write("00001/AAAA0001.tre", "[~Baumknoten]\r\nanzahl=1\r\n0=2\r\n[2]\r\nlevel=0\r\n");
    // In archive mode OK and every editing control are disabled, and no working copy is made.
    prg().isarchiv = true;
    TFMassnKnoteninfo d;
    d.bewertungsid = "AAAA0001";
    d.knotenid = 2;
    d.show();
    EXPECT_EQ(d.windowTitle(), "Details zur Maßnahme [Archiv]");
    EXPECT_FALSE(d.BtnOK->isEnabled());
    EXPECT_FALSE(d.Massnahme->EditVerantwortlich->isEnabled());
    EXPECT_FALSE(d.Massnahme->CheckBoxErledigt->isEnabled());
    EXPECT_TRUE(d.MemoGefBeschr->isReadOnly());
    EXPECT_FALSE(d.Bild->BtnBildLaden->isEnabled());
    EXPECT_FALSE(Fs::isFile(ws("AAAA0001.~da"))) << "an archive is read where it lies";
    d.BtnAbbrechen->click();
    EXPECT_EQ(dir.read("00001/AAAA0001.dat"), kAssessment);
}

TEST_F(MeasuresWindowsTest, ListShowsFiltersAndOpensDetails)
{
    ScriptedServices ui;
    TFMassnAuflistung list;
    list.setWindowTitle("Alle Maßnahmen");
    list.bewertungsid = "AAAA0001";
    list.show();
    EXPECT_EQ(list.windowTitle(), "Alle Maßnahmen - Lager");
    ASSERT_EQ(list.StringGrid1->rowCount(), 2);
    // KnotenListe holds node ids in row order; under "Alle", both nodes with measures, 2 and 3,
    // are listed.
    EXPECT_EQ(list.KnotenListe, (std::vector<int>{2, 3}));
    EXPECT_EQ(list.StringGrid1->horizontalHeaderItem(0)->text(), "Pos.");
    // Column 6 is the first additional area, captioned from MZusatz1.
    EXPECT_EQ(list.StringGrid1->horizontalHeaderItem(6)->text(), "Umwelt");
    EXPECT_EQ(list.StringGrid1->item(0, 1)->text(), "Quetschen");
    // The button of the active filter is disabled, and the other filter buttons stay enabled.
    EXPECT_FALSE(list.BtnAlle->isEnabled());
    EXPECT_TRUE(list.BtnOffene->isEnabled());

    // "Gefährdungstabelle ..." hands the listed nodes to the protocol dialog.
    QStringList handed;
    bool pdf = false;
    // The runner intercepts the protocol dialog instead of executing it, records its node list and
    // PDF flag, and cancels.
    setDialogRunner([&](QDialog& d) {
        if (auto* p = qobject_cast<TFProtokollDlg*>(&d)) {
            handed = p->MassnKnotenListe;
            pdf = p->ispdf;
        }
        return int(mrCancel);
    });
    // Passing true asks for PDF output; the work system's PDF folder is created even though the
    // dialog is cancelled.
    list.printHazardTable(true);
    setDialogRunner({});
    EXPECT_EQ(handed, (QStringList{"2", "3"}));
    EXPECT_TRUE(pdf);
    EXPECT_TRUE(Fs::isDir(ws("PDF")));

    // The open filter drops the done node 2, leaving node 3, and the title prefix switches to
    // "Offene Maßnahmen".
    list.BtnOffene->click();
    EXPECT_EQ(list.windowTitle(), "Offene Maßnahmen - Lager");
    EXPECT_EQ(list.KnotenListe, (std::vector<int>{3}));
    EXPECT_FALSE(list.BtnOffene->isEnabled());

    // Details: without a selection a hint; with one the dialog, whose OK is committed.
    list.StringGrid1->clearSelection();
    // With neither a selection nor a current cell, BtnDetailsClick only shows the hint.
    list.StringGrid1->setCurrentCell(-1, -1);
    ui.expectMessage("Bitte wählen Sie erst eine Maßnahme");
    list.BtnDetailsClick();
    list.StringGrid1->selectRow(0);
    // runDetails stands in for the modal run of the detail dialog; here it marks node 3 done and
    // commits with OK.
    list.runDetails = [](TFMassnKnoteninfo& d) {
        d.show();
        EXPECT_EQ(d.knotenid, 3);
        d.Massnahme->CheckBoxErledigt->setChecked(true);
        d.BtnOK->click();
        return d.result();
    };
    // After the commit the list is refilled under the open filter, which is now empty, so the
    // empty message appears and the grid is greyed out.
    ui.expectMessage("Es liegen keine Maßnahmen vor.");
    list.BtnDetailsClick();
    EXPECT_TRUE(list.KnotenListe.empty()) << "the measure is done now";
    EXPECT_FALSE(list.StringGrid1->isEnabled());
    EXPECT_TRUE(ReadNodeRating(ws("AAAA0001.dat"), 3).merledigt);
    EXPECT_FALSE(Fs::isFile(ws("AAAA0001.~da")));

    // With nothing listed, printing stops at a message.
    ui.expectMessage("Es liegen keine Maßnahmen vor, die gedruckt werden können.");
    list.printHazardTable(false);
    list.close();
    // Closing the list writes AAAA0001.mcd into the work system.
    EXPECT_TRUE(Fs::isFile(ws("AAAA0001.mcd")));
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(MeasuresWindowsTest, FollowUpModeKeepsAllFilterButtonsAndExports)
{
    ScriptedServices ui;
    TFMassnAuflistung list;
    list.setWindowTitle("Wiedervorlage");
    list.bewertungsid = "AAAA0001";
    // wv_datum matches node 3's MWiedervorlage value, so only node 3 is listed; in follow-up mode
    // all three filter buttons stay enabled.
    list.wiedervorlage = true;
    list.wv_datum = 40000;
    list.wv_typ = 1;
    list.show();
    EXPECT_EQ(list.KnotenListe, (std::vector<int>{3}));
    for (QPushButton* b : {list.BtnAlle, list.BtnOffene, list.BtnErledigte})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();

    // The export writes tab-separated columns headed like the grid and stores the chosen path in
    // lastxlsdatei.
    ui.expectSaveFile(dir.file("m.xls"));
    ui.expectMessage("Die Datei wurde erfolgreich erstellt.");
    list.BtnExportierenClick();
    EXPECT_TRUE(dir.read("m.xls").startsWith("Pos.\tGef\xE4hrdungsfaktor\tBeschreibung\t"));
    EXPECT_TRUE(dir.read("m.xls").contains("\t06.07.2009\t"));
    EXPECT_EQ(prg().lastxlsdatei, dir.file("m.xls"));
    ASSERT_FALSE(ui.fileRequests().empty());
    EXPECT_EQ(ui.fileRequests().back().caption, "Massnahmen exportieren");

    ui.expectMessage("Eine Kopie der Übersicht befindet sich in der Zwischenablage.");
    list.BtnKopierenClick();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith("Pos.\tGefährdungsfaktor"));

    // Leaving the settings page after hiding a column rebuilds the table.
    list.PageControl1->setCurrentWidget(list.TabEinstellungen);
    // Unchecking the first column (Pos.) only takes effect when the settings tab is left;
    // "Beschreibung" then moves into header position 1.
    list.CheckListBoxSpalten->item(0)->setCheckState(Qt::Unchecked);
    list.PageControl1->setCurrentWidget(list.TabUebersicht);
    EXPECT_EQ(list.StringGrid1->horizontalHeaderItem(1)->text(), "Beschreibung");
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(MeasuresWindowsTest, FollowUpQuestionStartsTodayWithEarlierDates)
{
    ScriptedServices ui;
    ui.setNow(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    TFWVorlage ask;
    // The question starts at the scripted today with type 0; the "Später" radio button gives type
    // 2.
    EXPECT_EQ(ask.wvorldat, QDate(2024, 3, 5));
    EXPECT_EQ(ask.EditDatum->text(), "05.03.2024");
    EXPECT_EQ(ask.wvTyp(), 0);
    ask.RBSpaeter->setChecked(true);
    EXPECT_EQ(ask.wvTyp(), 2);
}

TEST_F(MeasuresWindowsTest, MainWindowWiresTheFourCommands)
{
    // Unsetting VELOR_HOME and clearing prg() lets TFMain start from the path given here; the
    // fixture's settings are put back afterwards.
    qunsetenv("VELOR_HOME");
    TPrgSettings keep = prg();
    prg() = TPrgSettings{};
    {
        ScriptedServices ui;
        TFInfo info;
        TFMain main(dir.file("velor"), {}, &info);
        // isWired confirms that each of the four measure menu actions is connected.
        for (QAction* a : {main.BewertungAlleMItem, main.BewertungOffeneMItem,
                           main.BewertungErledigteMItem, main.BewertungWiedervorlageItem})
            EXPECT_TRUE(main.isWired(a)) << a->objectName().toStdString();
    }
    prg() = keep;
}

TEST_F(MeasuresWindowsTest, AnAssessmentWithoutMeasuresShowsTheGreyEmptyTable)
{
    ScriptedServices ui;
    // A rating with no measure fields yields no rows: the message appears, the grid is disabled,
    // and the title gets no suffix because the header has no beschreibung.
    dir.write("00001/AAAA0001.dat", "[Kopfdaten]\r\n[2]\r\nspalte=1\r\nzeile=1\r\n");
    ui.expectMessage("Es liegen keine Maßnahmen vor.");
    TFMassnAuflistung list;
    list.setWindowTitle("Alle Maßnahmen");
    list.bewertungsid = "AAAA0001";
    list.show();
    EXPECT_EQ(list.StringGrid1->rowCount(), 0);
    EXPECT_FALSE(list.StringGrid1->isEnabled());
    EXPECT_EQ(list.windowTitle(), "Alle Maßnahmen");
    EXPECT_TRUE(ui.allUsed());
}

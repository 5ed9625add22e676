/*
 * Tests the routing-slip dialog TFLaufzettel and the overview of all slips, TFLaufzettelListe,
 * against slip files in a temporary work-system tree. SlipTest points the program, print-settings
 * and work-system paths into a temporary folder, opens work system 00001, fixes today's date and
 * writes its apinfo.dat. Each test writes a slip as an ini file, sets bewertungsid and calls
 * FormShow, then inspects the header and row grids. Edits reach the file only through OK and are
 * read back with ReadRoutingSlip. The calendar and print dialogs run through setDialogRunner,
 * where the test answers them. SlipListTest adds helpers that write slips whose follow-up day lies
 * relative to today.
 */
#include "gui/worksystem/TFLaufzettel.h"

#include "PdfTools.h"
#include "ScriptedServices.h"
#include "TempDir.h"
#include "app/PrgSettings.h"
#include "gui/common/DirtyMarker.h"
#include "gui/common/TFKalender.h"
#include "gui/report/TFRavePrintDlg.h"
#include "gui/text/RunDialog.h"
#include "gui/worksystem/TFLaufzettelListe.h"
#include "ini/IniFile.h"
#include "platform/Services.h"
#include "worksystem/RoutingSlip.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

// Fixed "today" for the new-entry date, the calendar's default date and the list's due status.
const QDate kToday(2026, 12, 13);

class SlipTest : public ::testing::Test {
protected:
    TempDir home;
    ScriptedServices ui;
    TPrgSettings saved;

    void SetUp() override
    {
        IniFile::dropCache();
        saved = prg();
        prg().prgpfad = home.path() + "/";
        // Print settings such as laufzettel.cfg and laufztab.cfg are written below this folder.
        prg().dfvpfad = home.path() + "/DruckFV/";
        prg().projektpfad = home.path() + "/daten/";
        // Work system 00001 is the open one and not an archive; the archive test overrides this.
        prg().aktprojekt = home.path() + "/daten/00001/";
        prg().isarchiv = false;
        prg().archivpfad.clear();
        QDir().mkpath(prg().dfvpfad); // made at start-up
        ui.setNow(QDateTime(kToday, QTime(9, 30)));
        home.write("daten/00001/apinfo.dat",
                   "[Arbeitssystem]\r\nAPlatz=Presse\r\nBetrieb=Werk 1\r\nKostenstelle=4711\r\n");
    }
    void TearDown() override
    {
        // Tests install capturing lambdas as the dialog runner, and these must not outlive the
        // test. The ini cache is dropped so the next folder's files are read fresh.
        setDialogRunner({});
        prg() = saved;
        IniFile::dropCache();
    }
    // Returns an empty string for a cell without an item, so missing cells compare equal to "".
    static QString cell(const QTableWidget* grid, int r, int c)
    {
        const QTableWidgetItem* item = grid->item(r, c);
        return item ? item->text() : QString();
    }
    // Sends a Return key press to the widget; it reaches the default button only when the dialog
    // is shown.
    static void pressReturn(QWidget* w)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    }
};

} // namespace

TEST_F(SlipTest, ShowsHeaderRowsAndFollowUp)
{
    // Columns are lettered and rows numbered in the keys: ZelleB1 is column 1 of row 0. The slip
    // is found although the id is given in lower case and the file name ends in ".DAT".
    home.write("daten/00001/4A2F0C11.DAT",
               "[Kopfdaten]\r\nbeschreibung=B\r\n[Laufzettel]\r\nLines=2\r\nZelleA1=02.01."
               "2026\r\nZelleB1=Neu\r\n"
               "ZelleA2=01.01.2026\r\nZelleC2=Erstellt\r\nwiedervorlage=46100\r\n");
    // A flag file in the _00001 subfolder makes it an archive entry, listed in the archive grid.
    home.write("daten/00001/_00001/archiv.flg", "05.05.2025 10:00\r\n");
    TFLaufzettel dlg;
    dlg.bewertungsid = "4a2f0c11";
    dlg.FormShow();
    EXPECT_EQ(dlg.windowTitle(), "Laufzettel - Presse");
    EXPECT_EQ(cell(dlg.StringGridKopf, 0, 0), "Arbeitsplatz:");
    // Header values carry trailing padding, and the value cells are bold.
    EXPECT_EQ(cell(dlg.StringGridKopf, 0, 1), "Presse   ");
    EXPECT_EQ(cell(dlg.StringGridKopf, 1, 1), "Werk 1   ");
    EXPECT_EQ(cell(dlg.StringGridKopf, 1, 3), "4711");
    EXPECT_EQ(cell(dlg.StringGridKopf, 2, 2), "Besch.-Anforderg.:");
    EXPECT_TRUE(dlg.StringGridKopf->item(0, 1)->font().bold());
    EXPECT_EQ(dlg.StringGrid1->horizontalHeaderItem(1)->text(), " Grund der Bearbeitung  ");
    ASSERT_EQ(dlg.StringGrid1->rowCount(), 2);
    EXPECT_EQ(cell(dlg.StringGrid1, 0, 1), "Neu");
    EXPECT_EQ(cell(dlg.StringGrid1, 1, 2), "Erstellt");
    // The stored follow-up day number is shown as a date.
    EXPECT_EQ(dlg.EditWiedervorlage->text(), dateOfDayNumber(46100).toString("dd.MM.yyyy"));
    EXPECT_TRUE(dlg.StringGrid1->isEnabled());
    EXPECT_TRUE(dlg.BtnEintragLoeschen->isEnabled());
    EXPECT_TRUE(dlg.Geaendert->text().isEmpty());
    // The shown folder is the open work system's path in lower case.
    EXPECT_EQ(dlg.PanelVerzeichnis->text(), " Verzeichnis: " + prg().aktprojekt.toLower());
    ASSERT_EQ(dlg.StringGridArchive->rowCount(), 1);
    // This archive has no slip with this id, and the placeholder text appears cut to the column's
    // width.
    EXPECT_EQ(cell(dlg.StringGridArchive, 0, 1), "(Keine Bewert");
    EXPECT_TRUE(dlg.StringGridArchive->isEnabled());
}

TEST_F(SlipTest, FollowUpWithoutRowsAndDatesBeyondTheCalendar)
{
    // No rows: grid and print buttons off, but the follow-up date is shown and kept on OK.
    home.write("daten/00001/AAAA0001.dat", "[Laufzettel]\r\nLines=0\r\nwiedervorlage=46100\r\n");
    {
        TFLaufzettel dlg;
        dlg.bewertungsid = "AAAA0001";
        dlg.FormShow();
        EXPECT_FALSE(dlg.StringGrid1->isEnabled());
        for (QPushButton* b : {dlg.BtnDrucken, dlg.BtnPDF, dlg.BtnKopieren, dlg.BtnEintragLoeschen})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_TRUE(dlg.BtnNeuerEintrag->isEnabled());
        EXPECT_FALSE(dlg.StringGridArchive->isEnabled());
        EXPECT_EQ(dlg.EditWiedervorlage->text(), dateOfDayNumber(46100).toString("dd.MM.yyyy"));
        dlg.BtnOK->click();
        EXPECT_TRUE(dlg.okpressed);
    }
    // The follow-up date survives OK even though the slip has no rows.
    EXPECT_EQ(ReadRoutingSlip(prg().aktprojekt + "AAAA0001.dat").wiedervorlage, 46100);

    // Beyond 31.12.9999 and below 30000: no date.
    for (const char* value : {"2958466", "29999"}) {
        // The same file is rewritten in each pass, so the cached copy must be dropped.
        IniFile::dropCache();
        home.write("daten/00001/AAAA0001.dat",
                   QByteArray("[Laufzettel]\r\nLines=1\r\nZelleA1=x\r\nwiedervorlage=") + value +
                       "\r\n");
        TFLaufzettel dlg;
        dlg.bewertungsid = "AAAA0001";
        dlg.FormShow();
        EXPECT_TRUE(dlg.EditWiedervorlage->text().isEmpty()) << value;
    }
}

TEST_F(SlipTest, NewAndDeletedRowsAreSavedOnOkOnly)
{
    home.write("daten/00001/AAAA0001.dat", "[Kopfdaten]\r\nbeschreibung=B\r\n");
    const QString file = prg().aktprojekt + "AAAA0001.dat";
    // Snapshot to prove that Cancel writes nothing.
    const QByteArray before = home.read("daten/00001/AAAA0001.dat");
    {
        // Cancel after edits loses them without a question.
        TFLaufzettel dlg;
        dlg.bewertungsid = "AAAA0001";
        dlg.FormShow();
        dlg.BtnNeuerEintrag->click();
        // Geaendert shows a marker as soon as an edit is made.
        EXPECT_FALSE(dlg.Geaendert->text().isEmpty());
        dlg.BtnAbbrechen->click();
        EXPECT_FALSE(dlg.okpressed);
    }
    EXPECT_EQ(home.read("daten/00001/AAAA0001.dat"), before);

    TFLaufzettel dlg;
    dlg.bewertungsid = "AAAA0001";
    dlg.show(); // shown: Return reaches the default button
    // The first entry fills the one empty row; later ones go on top.
    dlg.BtnNeuerEintrag->click();
    ASSERT_EQ(dlg.StringGrid1->rowCount(), 1);
    EXPECT_TRUE(dlg.StringGrid1->isEnabled());
    EXPECT_TRUE(dlg.BtnKopieren->isEnabled());
    // A new entry gets today's date in column 0, and the cursor moves to the reason column.
    EXPECT_EQ(cell(dlg.StringGrid1, 0, 0), "13.12.2026");
    EXPECT_EQ(dlg.StringGrid1->currentColumn(), 1);
    dlg.StringGrid1->item(0, 1)->setText("Erste");
    dlg.BtnNeuerEintrag->click();
    dlg.StringGrid1->item(0, 1)->setText("Zweite");
    dlg.BtnNeuerEintrag->click();
    // This row ends up with no date and no reason, only an editor; it is dropped when saving.
    dlg.StringGrid1->item(0, 0)->setText("");
    dlg.StringGrid1->item(0, 3)->setText("nur Bearbeiter");
    ASSERT_EQ(dlg.StringGrid1->rowCount(), 3);
    EXPECT_EQ(cell(dlg.StringGrid1, 1, 1), "Zweite");
    EXPECT_EQ(cell(dlg.StringGrid1, 2, 1), "Erste");

    // Deleting: the question, then the row goes.
    dlg.StringGrid1->setCurrentCell(1, 2);
    // Answering No leaves all three rows in place.
    ui.expectMessage("Wollen Sie den aktuellen Eintrag wirklich löschen ?", mrNo);
    dlg.BtnEintragLoeschen->click();
    EXPECT_EQ(dlg.StringGrid1->rowCount(), 3);
    ui.expectMessage("Wollen Sie den aktuellen Eintrag wirklich löschen ?", mrYes);
    dlg.BtnEintragLoeschen->click();
    ASSERT_EQ(dlg.StringGrid1->rowCount(), 2);
    EXPECT_EQ(cell(dlg.StringGrid1, 1, 1), "Erste");
    EXPECT_EQ(ui.icons().back(), MsgIcon::Warning);
    // With no current cell the delete button only shows a hint and removes nothing.
    dlg.StringGrid1->setCurrentCell(-1, -1);
    ui.expectMessage("Bitte markieren Sie eine Zelle in der Zeile, die Sie löschen möchten.");
    dlg.BtnEintragLoeschen->click();

    // Return confirms through OK: the row without date, reason and changes is dropped.
    pressReturn(&dlg);
    EXPECT_TRUE(dlg.okpressed);
    EXPECT_EQ(dlg.result(), mrOk);
    // Dropped so ReadRoutingSlip sees the file just written and not a cached copy.
    IniFile::dropCache();
    const TLaufzettel slip = ReadRoutingSlip(file);
    ASSERT_EQ(slip.zeilen.size(), 1u);
    EXPECT_EQ(slip.zeilen[0].at(1), "Erste");
    // No follow-up date was ever set, so 0 is stored.
    EXPECT_EQ(slip.wiedervorlage, 0);
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(SlipTest, DeletingTheLastRowDisablesTheGrid)
{
    home.write("daten/00001/AAAA0001.dat", "[Laufzettel]\r\nLines=1\r\nZelleA1=01.01.2026\r\n");
    TFLaufzettel dlg;
    dlg.bewertungsid = "AAAA0001";
    dlg.FormShow();
    dlg.StringGrid1->setCurrentCell(0, 0);
    ui.expectMessage("Wollen Sie den aktuellen Eintrag wirklich löschen ?", mrYes);
    dlg.BtnEintragLoeschen->click();
    // Deleting the only row leaves one empty, disabled row, and the row-dependent buttons turn
    // off.
    EXPECT_EQ(dlg.StringGrid1->rowCount(), 1);
    EXPECT_FALSE(dlg.StringGrid1->isEnabled());
    EXPECT_FALSE(dlg.BtnEintragLoeschen->isEnabled());
    EXPECT_FALSE(dlg.BtnPDF->isEnabled());
    dlg.BtnOK->click();
    IniFile::dropCache();
    EXPECT_TRUE(ReadRoutingSlip(prg().aktprojekt + "AAAA0001.dat").zeilen.empty());
    // The empty row is not saved; the file records zero lines.
    EXPECT_TRUE(home.read("daten/00001/AAAA0001.dat").contains("Lines=0\r\n"));
}

TEST_F(SlipTest, CalendarSetsAndClearsTheFollowUpDate)
{
    home.write("daten/00001/AAAA0001.dat", "[Laufzettel]\r\nLines=1\r\nZelleA1=x\r\n");
    TFLaufzettel dlg;
    dlg.bewertungsid = "AAAA0001";
    dlg.FormShow();
    QString title;
    QDate opened;
    std::function<void(TFKalender&)> answer;
    // Runs the calendar dialog non-modally: records its title and the date it opened on, lets the
    // current answer act on it and returns its result. The answer is swapped before each click.
    setDialogRunner([&](QDialog& d) {
        auto& k = dynamic_cast<TFKalender&>(d);
        k.show();
        title = k.windowTitle();
        opened = k.shownDate();
        answer(k);
        return k.result();
    });
    answer = [](TFKalender& k) {
        k.MonthCalendar1->setSelectedDate(QDate(2027, 1, 2));
        k.BtnOK->click();
    };
    dlg.SBtnKalender->click();
    EXPECT_EQ(title, "Wiedervorlage");
    EXPECT_EQ(opened, kToday); // no date yet: today
    EXPECT_EQ(dlg.EditWiedervorlage->text(), "02.01.2027");
    EXPECT_EQ(dlg.wiedervorlage(), dayNumberOf(QDate(2027, 1, 2)));
    EXPECT_FALSE(dlg.Geaendert->text().isEmpty());

    // Cancel keeps the date (and still marks the change).
    dlg.Geaendert->clear();
    answer = [](TFKalender& k) { k.BtnAbbrechen->click(); };
    dlg.SBtnKalender->click();
    EXPECT_EQ(opened, QDate(2027, 1, 2));
    EXPECT_EQ(dlg.EditWiedervorlage->text(), "02.01.2027");
    EXPECT_FALSE(dlg.Geaendert->text().isEmpty());

    // "Kein Datum" clears the date: the field shows " - keine -" and the stored day number is 0.
    answer = [](TFKalender& k) { k.BtnKeinDatum->click(); };
    dlg.SBtnKalender->click();
    EXPECT_EQ(dlg.EditWiedervorlage->text(), " - keine -");
    EXPECT_EQ(dlg.wiedervorlage(), 0);
}

TEST_F(SlipTest, ArchiveIsReadOnlyAndOkOnlyCloses)
{
    home.write("daten/00001/_00001/AAAA0001.dat",
               "[Laufzettel]\r\nLines=1\r\nZelleA1=01.01.2026\r\n");
    home.write("daten/00001/_00001/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=Presse\r\n");
    // The archive is the _00001 subfolder of the work system; archivpfad names that work system,
    // whose archives are listed.
    prg().archivpfad = prg().aktprojekt;
    prg().aktprojekt = prg().archivpfad + "_00001/";
    prg().isarchiv = true;
    const QByteArray before = home.read("daten/00001/_00001/AAAA0001.dat");
    TFLaufzettel dlg;
    dlg.bewertungsid = "AAAA0001";
    dlg.FormShow();
    EXPECT_EQ(cell(dlg.StringGrid1, 0, 0), "01.01.2026");
    for (QPushButton* b : {dlg.BtnNeuerEintrag, dlg.BtnEintragLoeschen, dlg.SBtnKalender})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // Cells cannot be edited, but copying stays available.
    EXPECT_EQ(dlg.StringGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(dlg.BtnKopieren->isEnabled());
    // The archives listed are those of the work system the archive belongs to.
    EXPECT_EQ(dlg.StringGridArchive->rowCount(), 1);
    // Calling the handler directly, past the disabled button, must still leave the file unchanged
    // after OK.
    dlg.BtnNeuerEintragClick();
    dlg.BtnOK->click();
    EXPECT_EQ(dlg.result(), mrOk);
    EXPECT_EQ(home.read("daten/00001/_00001/AAAA0001.dat"), before);
}

TEST_F(SlipTest, CopyAndPdf)
{
    // The slip text is stored as a single byte for "ä", and the dialog is expected to show it as
    // "Lärm".
    home.write("daten/00001/AAAA0001.dat",
               "[Laufzettel]\r\nLines=1\r\nZelleA1=01.01.2026\r\nZelleB1=L\xe4rm\r\n");
    IniFile::dropCache();
    TFLaufzettel dlg;
    dlg.bewertungsid = "AAAA0001";
    dlg.FormShow();
    dlg.BtnKopieren->click();
    // The clipboard gets the padded column titles, then one line per row, with tab-separated cells
    // and CRLF line ends.
    EXPECT_EQ(
        QApplication::clipboard()->text(),
        QString::fromUtf8(
            " Datum  \t Grund der Bearbeitung  \t Änderung(en)  \t Bearbeiter  \t Kommentar  \r\n"
            "01.01.2026\tLärm\t\t\t\r\n"));

    const QString pdf = home.file("laufzettel.pdf");
    QString entry;
    // Answers the print dialog by loading its settings, entering a PDF file name and pressing OK;
    // entry records which report was asked for.
    setDialogRunner([&](QDialog& d) {
        auto& p = dynamic_cast<TFRavePrintDlg&>(d);
        entry = p.entry;
        p.loadSettings();
        p.EditPDFDateiname->setText(pdf);
        p.BtnOK->click();
        return p.result();
    });
    dlg.BtnPDF->click();
    EXPECT_EQ(entry, "Laufzettel");
    const QString text = test::pdfText(pdf);
    EXPECT_TRUE(text.contains("Historie der Änderungen"));
    EXPECT_TRUE(text.contains("Lärm"));
    // Closing the print dialog with OK stores its settings in the print-settings folder.
    EXPECT_TRUE(QFileInfo::exists(home.file("DruckFV/laufzettel.cfg")));
}

// --- the list of all slips ----------------------------------------------------------------

namespace {

class SlipListTest : public SlipTest {
protected:
    // Writes a one-row slip whose follow-up day is today plus dayOffset (negative for past days),
    // optionally preceded by a header section.
    void writeSlip(const QString& ws, const QString& key, int dayOffset,
                   const QByteArray& kopf = {})
    {
        home.write("daten/" + ws + "/" + key + ".dat",
                   kopf + "[Laufzettel]\r\nLines=1\r\nZelleA1=x\r\nwiedervorlage=" +
                       QByteArray::number(dayNumberOf(kToday) + dayOffset) + "\r\n");
    }
    // Returns the index of the slip with this id in slips(), or -1.
    int rowOf(const TFLaufzettelListe& list, const QString& key)
    {
        for (size_t i = 0; i < list.slips().size(); ++i)
            if (list.slips()[i].bewertung == key)
                return int(i);
        return -1;
    }
};

} // namespace

TEST_F(SlipListTest, ColouredStatusAndLocks)
{
    // Offsets 30, 0 and -1 give the three due states. The grid is expected to order them by
    // follow-up day: -1, then 0, then 30.
    writeSlip("00001", "AAAA0001", 30, "[Kopfdaten]\r\nbeschreibung=Eins\r\ndatum=01.01.2026\r\n");
    writeSlip("00002", "BBBB0002", 0);
    home.write("daten/00002/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=Halle\r\n");
    // This flag file marks work system 00002 as in use.
    home.write("daten/00002/gesperrt.flg", "Arbeitsplatz ist in Benutzung.\r\n");
    writeSlip("00003", "CCCC0003", -1);
    TFLaufzettelListe list;
    list.stammpfad = prg().projektpfad;
    list.FormShow();
    ASSERT_EQ(list.StringGrid1->rowCount(), 3);
    EXPECT_EQ(list.StringGrid1->horizontalHeaderItem(1)->text(), " Wiedervorlage");
    EXPECT_EQ(cell(list.StringGrid1, 0, 0), " vorbei");
    EXPECT_EQ(list.StringGrid1->item(0, 0)->background().color(), QColor(255, 200, 200));
    EXPECT_EQ(cell(list.StringGrid1, 1, 0), " aktuell");
    EXPECT_EQ(list.StringGrid1->item(1, 0)->background().color(), QColor(255, 255, 200));
    EXPECT_EQ(cell(list.StringGrid1, 1, 2), " Halle");
    EXPECT_EQ(cell(list.StringGrid1, 1, 4), " in Benutzung");
    EXPECT_EQ(cell(list.StringGrid1, 2, 0), " hat noch Zeit");
    EXPECT_EQ(list.StringGrid1->item(2, 0)->background().color(), QColor(200, 255, 200));
    EXPECT_EQ(list.Panel1->text(), "3 Laufzettel");
    EXPECT_EQ(list.Panel2->text(), " " + prg().projektpfad);

    // Another user's work system is refused.
    list.StringGrid1->setCurrentCell(1, 0);
    // A slip in a locked work system is refused: the dialog stays open with result 0 and nothing
    // is selected.
    ui.expectMessage(
        "Das Arbeitssystem dieses Laufzettels wird im Moment von einem Benutzer verwendet.");
    list.BtnOK->click();
    EXPECT_EQ(list.result(), 0);
    EXPECT_TRUE(list.projekt.isEmpty());

    // The work system this program has open holds its own lock: not refused.
    prg().aktprojekt = prg().projektpfad + "00002/";
    list.BtnOK->click();
    EXPECT_EQ(list.result(), mrOk);
    EXPECT_EQ(list.projekt, "00002");
    EXPECT_EQ(list.bewertung, "BBBB0002");
    // A slip without a header section reports " - - -" as its description.
    EXPECT_EQ(list.beschr, " - - -");

    // Return confirms the selected free slip.
    TFLaufzettelListe again;
    again.stammpfad = prg().projektpfad;
    // Shown so the Return key reaches OK.
    again.show();
    again.StringGrid1->setCurrentCell(2, 0);
    pressReturn(&again);
    EXPECT_EQ(again.result(), mrOk);
    EXPECT_EQ(again.bewertung, "AAAA0001");
    EXPECT_EQ(again.beschr, "Eins");
    EXPECT_EQ(again.datum, "01.01.2026");
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(SlipListTest, NothingFound)
{
    // A slip with zero rows is not listed. Both messages are expected, in this order.
    home.write("daten/00001/AAAA0001.dat", "[Laufzettel]\r\nLines=0\r\nwiedervorlage=46000\r\n");
    ui.expectMessage("Es sind keine Laufzettel vorhanden.")
        .expectMessage("Es können keine Laufzettel gefunden werden.");
    TFLaufzettelListe list;
    list.stammpfad = prg().projektpfad;
    list.FormShow();
    EXPECT_EQ(list.StringGrid1->rowCount(), 0);
    for (QPushButton* b : {list.BtnOK, list.BtnDrucken, list.BtnPDF, list.BtnKopieren})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_EQ(list.Panel0->text(), " Keine Laufzettel gefunden.");
    EXPECT_EQ(list.Panel1->text(), "0 Laufzettel");
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(SlipListTest, PrintGoesThroughTheTablePrint)
{
    writeSlip("00001", "AAAA0001", 5);
    TFLaufzettelListe list;
    list.stammpfad = prg().projektpfad;
    list.FormShow();
    const QString pdf = home.file("liste.pdf");
    QString entry, caption, file;
    setDialogRunner([&](QDialog& d) {
        auto& p = dynamic_cast<TFRavePrintDlg&>(d);
        entry = p.entry;
        caption = p.windowTitle();
        file = p.userinidatei;
        p.loadSettings();
        p.EditPDFDateiname->setText(pdf);
        p.BtnOK->click();
        return p.result();
    });
    list.BtnPDF->click();
    // The list prints through the table report, under its own caption and settings file.
    EXPECT_EQ(entry, "Laufzetteltabelle");
    EXPECT_EQ(caption, "Übersicht: Laufzettel");
    EXPECT_EQ(file, prg().dfvpfad + "laufztab.cfg");
    EXPECT_TRUE(test::pdfText(pdf).contains("Übersicht aller Laufzettel"));
    list.BtnKopieren->click();
    // The copied text starts with the list's column titles, separated by tabs.
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(" Status \t Wiedervorlage\t"));
}

/*
 * Exercises the table print dialogs and the print paths behind them, using scripted user services,
 * temporary directories and a swapped-in dialog runner. Each test builds a dialog or a print
 * request and drives its widgets as a user would. It then checks the widgets, the settings written
 * to the cfg file and the shared grid setup, and, where output is produced, the text and info
 * fields of the resulting PDF. The global state these tests touch is reset at the start or
 * restored before each test ends: program paths, the current printer, the ini cache and the dialog
 * runner.
 */
#include "app/PrgSettings.h"
#include "gui/app/TFOpenBewertung.h"
#include "gui/report/PageLayoutPanel.h"
#include "gui/report/ReportOutput.h"
#include "gui/report/TFPrintDlg.h"
#include "gui/report/TFRavePrintDlg.h"
#include "gui/report/TFSortNew.h"
#include "gui/report/TablePrint.h"
#include "gui/text/RunDialog.h"
#include "gui/text/TFRTFEdit.h"
#include "ini/IniFile.h"
#include "report/DirectTablePrint.h"
#include "report/GridSetup.h"

#include "PdfTools.h"
#include "ScriptedServices.h"
#include "TempDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

// Builds a table with the given number of rows and 3 columns, whose cells read ZeileNSpalteC with
// a 1-based row and a 0-based column; row index 29, column 1 gives Zeile30Spalte1. The PDF tests
// search for these strings to tell which rows and columns were printed.
std::unique_ptr<QTableWidget> sampleTable(int rows = 5)
{
    auto t = std::make_unique<QTableWidget>(rows, 3);
    t->setHorizontalHeaderLabels({QStringLiteral("Pos."), QStringLiteral("Bezeichnung"), QStringLiteral("Status")});
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 3; ++c)
            t->setItem(r, c, new QTableWidgetItem(QStringLiteral("Zeile%1Spalte%2").arg(r + 1).arg(c)));
    for (int c = 0; c < 3; ++c)
        t->setColumnWidth(c, 140);
    return t;
}

// isTabVisible takes an index, so the page widget is mapped to its index first.
bool tabShown(const QTabWidget* tabs, QWidget* page) { return tabs->isTabVisible(tabs->indexOf(page)); }

// Runs every dialog through `fn` instead of exec() while it lives.
struct RunnerScope {
    // Installs the new runner and keeps the one it replaced, so the destructor can put it back.
    explicit RunnerScope(DialogRunner r) : previous(setDialogRunner(std::move(r))) {}
    ~RunnerScope() { setDialogRunner(previous); }
    DialogRunner previous;
};

// Clears the shared current printer on construction and again on destruction, so a printer name or
// output file set by one test cannot leak into the next.
struct PrinterReset {
    PrinterReset() { currentPrinter() = PrinterSetup(); }
    ~PrinterReset() { currentPrinter() = PrinterSetup(); }
};

} // namespace

TEST(TFRavePrintDlgTest, DefaultsTabsMarginsAndConfirm)
{
    // Drops cached ini contents so that values read from another test's cfg files are not reused.
    IniFile::dropCache();
    TempDir dir;
    PrinterReset reset;
    ScriptedServices ui; // no printers installed
    auto table = sampleTable();
    TFRavePrintDlg dlg;
    // zielformat 0 is the printer destination: the Ausdruck and Spalten tabs are expected, while
    // the Vorschau and PDF tabs stay hidden.
    dlg.zielformat = 0;
    dlg.entry = QStringLiteral("GefStoffTab");
    dlg.userinidatei = dir.file(QStringLiteral("geftabelle.cfg"));
    dlg.kopfleistentext = QStringLiteral("Gefahrstoffe");
    // With ohneerstespalte set, the first column starts unchecked in the column list, as checked
    // below.
    dlg.ohneerstespalte = true;
    dlg.Gitter = table.get();
    // loadSettings runs after every field is set and fills the widgets from them; the cfg file
    // does not exist yet, so defaults apply.
    dlg.loadSettings();

    // ScriptedServices reports no printers, so the printer combo is empty and disabled.
    EXPECT_EQ(dlg.ComboBoxDrucker->count(), 0);
    EXPECT_FALSE(dlg.ComboBoxDrucker->isEnabled());
    EXPECT_TRUE(tabShown(dlg.PageControl1, dlg.TabAusdruck));
    EXPECT_FALSE(tabShown(dlg.PageControl1, dlg.TabVorschau));
    EXPECT_FALSE(tabShown(dlg.PageControl1, dlg.TabPDF));
    EXPECT_TRUE(tabShown(dlg.PageControl1, dlg.TabSpalten));
    EXPECT_EQ(dlg.PageControl1->currentWidget(), dlg.TabAusdruck);
    ASSERT_EQ(dlg.CheckListBoxSpalten->count(), 3);
    EXPECT_EQ(dlg.CheckListBoxSpalten->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(dlg.CheckListBoxSpalten->item(1)->text(), QStringLiteral("Bezeichnung"));
    EXPECT_EQ(dlg.Seite->EditKopfleiste->text(), QStringLiteral("Gefahrstoffe"));
    EXPECT_EQ(dlg.Seite->margins(), (report::Margins{25, 20, 20, 20}));
    EXPECT_EQ(dlg.Seite->PanelTabFont->text(), QStringLiteral("Arial (10 Pt.)"));
    EXPECT_EQ(dlg.SpinEditPreviewZoom->value(), 80);
    EXPECT_TRUE(dlg.StatusBar1->text().isEmpty());

    // Ticking preview reveals the Vorschau tab and marks the dialog as changed in the status bar.
    dlg.CheckBoxDruckPreview->setChecked(true);
    EXPECT_TRUE(tabShown(dlg.PageControl1, dlg.TabVorschau));
    EXPECT_EQ(dlg.StatusBar1->text(), QStringLiteral("Geändert"));

    // Landscape and back gives the margins they had.
    dlg.Seite->SpinEditOben->setValue(15);
    // The expected values show that an orientation change moves the margins between sides rather
    // than leaving each in place, and that the page size swaps to 297 x 210 mm.
    dlg.Seite->RadioQuerformat->click();
    EXPECT_EQ(dlg.Seite->margins(), (report::Margins{15, 20, 20, 25}));
    EXPECT_EQ(dlg.Seite->pageMm(), QSize(297, 210));
    dlg.Seite->RadioHochformat->click();
    EXPECT_EQ(dlg.Seite->margins(), (report::Margins{25, 20, 15, 20}));

    // A5 portrait: left margin 49 with right 99 does not fit.
    dlg.ComboBoxPapierDrucker->setCurrentIndex(2);
    dlg.Seite->SpinEditRechts->setValue(99);
    ui.expectMessage(QStringLiteral("Die Ränder können nicht breiter als die Seite sein."));
    // With the right margin at 99, a left margin of 49 would use the full 148 mm width, so the
    // message is shown and left is cut to 148 - 99 - 1 = 48.
    dlg.Seite->SpinEditLinks->setValue(49);
    EXPECT_EQ(dlg.Seite->SpinEditLinks->value(), 48);
    // A change of the paper checks the margins again.
    dlg.ComboBoxPapierDrucker->setCurrentIndex(1);
    dlg.Seite->SpinEditLinks->setValue(80);
    dlg.Seite->SpinEditRechts->setValue(80);
    ui.expectMessage(QStringLiteral("breiter"));
    dlg.ComboBoxPapierDrucker->setCurrentIndex(2);
    EXPECT_EQ(dlg.Seite->margins().left, 148 - 80 - 1);
    // Landscape A5 must still keep the rotated margins inside the 210 x 148 mm page.
    dlg.Seite->RadioQuerformat->click();
    const report::Margins m = dlg.Seite->margins();
    EXPECT_LT(m.left + m.right, 210);
    EXPECT_LT(m.top + m.bottom, 148);

    // The row range and the other widget values reach the shared grid setup returned by
    // report::GridSetup() once OK is pressed, and they are checked there below.
    dlg.SpinEditErsteZeile->setValue(2);
    dlg.SpinEditLetzteZeile->setValue(3);
    dlg.BtnOK->click();
    EXPECT_EQ(dlg.result(), mrOk);
    const IniFile ini(dlg.userinidatei);
    // Settings are stored under the section named by entry plus _printer, and pagesize holds the
    // paper combo index.
    EXPECT_EQ(ini.readInteger(QStringLiteral("GefStoffTab_printer"), QStringLiteral("pagesize"), -1), 2);
    EXPECT_TRUE(ini.readBool(QStringLiteral("GefStoffTab_printer"), QStringLiteral("preview"), false));
    const report::TRaveGitter& g = report::GridSetup();
    EXPECT_FALSE(g.orientation);
    EXPECT_EQ(g.mm_seitenbreite, 210);
    EXPECT_EQ(g.mm_seitenhoehe, 148);
    EXPECT_EQ(g.firstzeile, 2);
    EXPECT_EQ(g.lastzeile, 3);
    EXPECT_TRUE(g.prn_preview);
    // Column 0 stays unchecked because of ohneerstespalte, while columns 1 and 2 are checked.
    EXPECT_EQ(dlg.checkedColumns(), (std::vector<bool>{false, true, true}));
}

TEST(TFRavePrintDlgTest, PdfFileNameDefaultsAndSearch)
{
    IniFile::dropCache();
    TempDir dir;
    ScriptedServices ui;
    const QString oldProject = prg().aktprojekt;
    // aktprojekt is global; the default PDF path joins it with pdfdatei, and the old value is put
    // back before the test ends.
    prg().aktprojekt = dir.path() + u'/';
    TFRavePrintDlg dlg;
    // zielformat 1 is the PDF destination: only the PDF tab is shown.
    dlg.zielformat = 1;
    dlg.entry = QStringLiteral("ProfilP");
    // The stored lastpdffile does not end up in the name field; the caller's pdfdatei joined to
    // the project path does, while the stored author is used.
    dlg.userinidatei = dir.write(QStringLiteral("profil.cfg"), "[ProfilP_pdf]\r\nlastpdffile=ab\r\nauthor=Max\r\n");
    dlg.pdfdatei = QStringLiteral("Profil.pdf");
    dlg.loadSettings();
    EXPECT_EQ(dlg.EditPDFDateiname->text(), dir.path() + QStringLiteral("/Profil.pdf"));
    EXPECT_EQ(dlg.EditPDFVerfasser->text(), QStringLiteral("Max"));
    EXPECT_TRUE(dlg.EditPDFErzeuger->text().startsWith(QStringLiteral("VELOR (")));
    EXPECT_TRUE(tabShown(dlg.PageControl1, dlg.TabPDF));
    EXPECT_FALSE(tabShown(dlg.PageControl1, dlg.TabAusdruck));
    EXPECT_FALSE(tabShown(dlg.PageControl1, dlg.TabSpalten));
    // Resolution index 1 is the default and shows up as 300 in the grid setup after OK.
    EXPECT_EQ(dlg.ComboBoxPDFAufloesung->currentIndex(), 1);

    ui.expectSaveFile(dir.file(QStringLiteral("neu.pdf")));
    // The save dialog is offered only the bare file name, and its answer replaces pdfdatei once OK
    // is pressed.
    dlg.BtnSuchenClick();
    ASSERT_EQ(ui.fileRequests().size(), 1u);
    EXPECT_EQ(ui.fileRequests()[0].caption, QStringLiteral("PDF-Dokument speichern"));
    EXPECT_EQ(ui.fileRequests()[0].fileName, QStringLiteral("Profil.pdf"));
    dlg.BtnOK->click();
    EXPECT_EQ(dlg.pdfdatei, dir.file(QStringLiteral("neu.pdf")));
    EXPECT_EQ(report::GridSetup().pdf_autor, QStringLiteral("Max"));
    EXPECT_EQ(report::GridSetup().pdf_resolution, 300);
    prg().aktprojekt = oldProject;

    // A caller default shorter than 5 characters gives "unbenannt.pdf".
    TFRavePrintDlg other;
    other.zielformat = 1;
    other.entry = QStringLiteral("X");
    other.userinidatei = dir.file(QStringLiteral("x.cfg"));
    // a.pd has only 4 characters.
    other.pdfdatei = QStringLiteral("a.pd");
    other.loadSettings();
    EXPECT_TRUE(other.EditPDFDateiname->text().endsWith(QStringLiteral("unbenannt.pdf")));
}

TEST(TFRavePrintDlgTest, EinrichtenChoosesTheProgramPrinter)
{
    PrinterReset reset;
    ScriptedServices ui;
    // Labor is the system default printer, and the combo preselects it.
    ui.setPrinters({QStringLiteral("Buero"), QStringLiteral("Labor")}, QStringLiteral("Labor"));
    TempDir dir;
    TFRavePrintDlg dlg;
    dlg.userinidatei = dir.file(QStringLiteral("a.cfg"));
    dlg.entry = QStringLiteral("A");
    dlg.loadSettings();
    EXPECT_EQ(dlg.ComboBoxDrucker->currentText(), QStringLiteral("Labor"));
    PrinterSetup chosen;
    chosen.printerName = QStringLiteral("Buero");
    // The scripted setup dialog returns Buero, which becomes the program-wide current printer; the
    // combo follows it.
    ui.expectPrinterSetup(chosen);
    dlg.BtnEinrichtenClick();
    EXPECT_EQ(currentPrinter().printerName, QStringLiteral("Buero"));
    EXPECT_EQ(dlg.ComboBoxDrucker->currentText(), QStringLiteral("Buero"));
    ui.expectPrinterSetup(std::nullopt); // cancelled: nothing changes
    dlg.BtnEinrichtenClick();
    EXPECT_EQ(currentPrinter().printerName, QStringLiteral("Buero"));
}

TEST(TablePrintTest, ATableToPdfThroughTheDialog)
{
    IniFile::dropCache();
    TempDir dir;
    ScriptedServices ui;
    // 30 rows, so the last row's text Zeile30Spalte1 in the PDF shows that rows beyond the first
    // few were printed.
    auto table = sampleTable(30);
    const QString pdf = dir.file(QStringLiteral("liste.pdf"));
    // PrintTable runs its dialog through this runner instead of exec(). The runner calls
    // loadSettings itself, fills the PDF fields, unchecks column 2 and confirms.
    RunnerScope runner([&](QDialog& d) {
        auto& dlg = dynamic_cast<TFRavePrintDlg&>(d);
        dlg.loadSettings();
        dlg.EditPDFDateiname->setText(pdf);
        dlg.EditPDFVerfasser->setText(QStringLiteral("Sicherheitsfachkraft"));
        dlg.EditPDFThema->setText(QStringLiteral("Arbeitssysteme"));
        dlg.EditPDFSchluesselwoerter->setText(QStringLiteral("Liste"));
        dlg.CheckListBoxSpalten->item(2)->setCheckState(Qt::Unchecked);
        dlg.BtnOK->click();
        return dlg.result();
    });
    TablePrintRequest req;
    req.zielformat = 1;
    req.settingsFile = dir.file(QStringLiteral("openap.cfg"));
    req.entry = QStringLiteral("OpenAP1");
    req.header = QStringLiteral("Erste Liste");
    // The selected row must survive printing; the current row is checked afterwards.
    table->selectRow(4);
    ASSERT_TRUE(PrintTable(table.get(), req, nullptr));
    EXPECT_EQ(table->currentRow(), 4);
    const QString text = test::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Erste Liste")));
    EXPECT_TRUE(text.contains(QStringLiteral("Bezeichnung")));
    EXPECT_TRUE(text.contains(QStringLiteral("Zeile30Spalte1")));
    EXPECT_FALSE(text.contains(QStringLiteral("Zeile1Spalte2"))); // unchecked column
    EXPECT_EQ(test::pdfInfoField(pdf, QStringLiteral("Author")), QStringLiteral("Sicherheitsfachkraft"));
    EXPECT_EQ(test::pdfInfoField(pdf, QStringLiteral("Subject")), QStringLiteral("Arbeitssysteme"));
    EXPECT_EQ(test::pdfInfoField(pdf, QStringLiteral("Keywords")), QStringLiteral("Liste"));
    EXPECT_TRUE(test::pdfInfoField(pdf, QStringLiteral("Creator")).startsWith(QStringLiteral("VELOR")));
    // The PDF settings are saved under entry plus _pdf in the request's settings file.
    EXPECT_TRUE(IniFile(req.settingsFile).sectionExists(QStringLiteral("OpenAP1_pdf")));
}

TEST(TablePrintTest, PrinterAndPreviewDestinations)
{
    IniFile::dropCache();
    TempDir dir;
    PrinterReset reset;
    ScriptedServices ui;
    auto table = sampleTable();
    // Captured by reference, so each PrintTable call below can switch preview on or off before the
    // runner confirms.
    bool preview = false;
    RunnerScope runner([&](QDialog& d) {
        auto& dlg = dynamic_cast<TFRavePrintDlg&>(d);
        dlg.loadSettings();
        dlg.CheckBoxDruckPreview->setChecked(preview);
        dlg.BtnOK->click();
        return dlg.result();
    });
    TablePrintRequest req;
    req.settingsFile = dir.file(QStringLiteral("laufzettel.cfg"));
    req.entry = QStringLiteral("Laufzettel");
    req.header = QStringLiteral("Historie der Änderungen");

    // Without any printer the user is told; nothing is printed.
    ui.expectMessage(QStringLiteral("Es ist kein Drucker eingerichtet."));
    EXPECT_FALSE(PrintTable(table.get(), req, nullptr));

    // A printer that writes a file.
    currentPrinter().outputFile = dir.file(QStringLiteral("gedruckt.pdf"));
    EXPECT_TRUE(PrintTable(table.get(), req, nullptr));
    EXPECT_TRUE(test::pdfText(currentPrinter().outputFile).contains(QStringLiteral("Historie der Änderungen")));

    // The preview opens without blocking.
    preview = true;
    EXPECT_TRUE(PrintTable(table.get(), req, nullptr));
    // PrintTable has already returned, so the preview is found among the top-level widgets by its
    // object name. It must be visible and maximized, and it is closed so it does not outlive the
    // test.
    QPrintPreviewDialog* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("ReportPreview") && w->isVisible())
            shown = qobject_cast<QPrintPreviewDialog*>(w);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isMaximized());
    shown->close();
}

TEST(DirectPrintTest, AssessmentChooserPrintsItsList)
{
    IniFile::dropCache();
    TempDir dir;
    TempDir ws;
    PrinterReset reset;
    // An empty .tre file beside a .dat with header data gives the chooser one assessment to list;
    // its description Lager and its lower-case id are expected in the print.
    ws.write("A0000001.tre", "");
    ws.write("A0000001.dat", "[Kopfdaten]\r\nbeschreibung=Lager\r\nBewertung=2\r\ndatum=05.06.2026\r\n");
    const QString oldDfv = prg().dfvpfad;
    // dfvpfad is where the print settings file bewertg.cfg is written, as checked at the end.
    prg().dfvpfad = dir.path() + u'/';
    ScriptedServices ui;
    ui.setPrinters({QStringLiteral("Testdrucker")});
    currentPrinter().outputFile = dir.file(QStringLiteral("uebersicht.pdf"));
    TFOpenBewertung chooser;
    chooser.projektpfad = ws.path() + u'/';
    chooser.loadList();
    ASSERT_TRUE(chooser.BtnDrucken->isEnabled());
    QString caption;
    RunnerScope runner([&](QDialog& d) {
        auto& dlg = dynamic_cast<TFPrintDlg&>(d);
        caption = dlg.windowTitle();
        dlg.loadSettings();
        EXPECT_EQ(dlg.Seite->EditKopfleiste->text(), QStringLiteral("Übersicht der Bewertungen"));
        dlg.Seite->RadioQuerformat->click();
        dlg.BtnOK->click();
        return dlg.result();
    });
    // The printer stands in portrait, the table in landscape.
    ui.expectMessage(QStringLiteral("Die Papierausrichtung auf dem Drucker spricht nicht der Ausrichtung der Tabelle."), mrYes);
    chooser.BtnDrucken->click();
    EXPECT_FALSE(currentPrinter().portrait);
    const QString text = test::pdfText(currentPrinter().outputFile);
    EXPECT_TRUE(text.contains(QStringLiteral("Übersicht der Bewertungen")));
    EXPECT_TRUE(text.contains(QStringLiteral("Lager")));
    EXPECT_TRUE(text.contains(QStringLiteral("a0000001"))); // the first column is printed
    // 842 x 595 points is A4 landscape, matching the orientation chosen in the dialog.
    EXPECT_TRUE(test::pdfInfoField(currentPrinter().outputFile, QStringLiteral("Page size")).contains(QStringLiteral("842 x 595")));
    const IniFile ini(dir.file(QStringLiteral("bewertg.cfg")));
    EXPECT_TRUE(ini.sectionExists(QStringLiteral("AS-Uebersicht")));
    // The default passed here is true, so a missing key would fail the check; pagealign must be
    // stored as false.
    EXPECT_FALSE(ini.readBool(QStringLiteral("AS-Uebersicht"), QStringLiteral("pagealign"), true));
    prg().dfvpfad = oldDfv;
}

TEST(EditorPrintTest, TheEditorPrintsThroughTheServices)
{
    TempDir dir;
    PrinterReset reset;
    ScriptedServices ui;
    ui.setPrinters({QStringLiteral("Testdrucker")});
    TFRTFEdit editor;
    editor.Editor->setPlainText(QStringLiteral("Arbeitsablauf: Material holen, prüfen, einlagern."));
    ui.expectPrintDialog(std::nullopt); // cancelled: nothing printed
    editor.DateiDruckenClick();
    PrinterSetup chosen;
    chosen.printerName = QStringLiteral("Testdrucker");
    chosen.outputFile = dir.file(QStringLiteral("editor.pdf"));
    // The scripted print dialog returns a printer with an output file, so the editor's text lands
    // in a PDF that can be read back.
    ui.expectPrintDialog(chosen);
    editor.DateiDruckenClick();
    EXPECT_TRUE(test::pdfText(chosen.outputFile).contains(QStringLiteral("Material holen")));
}

TEST(TFSortNewTest, KeepsTheLastChoice)
{
    IniFile::dropCache();
    TempDir dir;
    ScriptedServices ui;
    const QString oldPrg = prg().prgpfad;
    // prgpfad decides where TFSortNew keeps its ini file, whose existence is checked at the end.
    prg().prgpfad = dir.path() + u'/';
    {
        TFSortNew dlg;
        dlg.SpaltenListe = {QStringLiteral("Stoff"), QStringLiteral("Menge"), QStringLiteral("Ort")};
        dlg.inikey = QStringLiteral("GefStoffSort");
        dlg.prepare();
        // Three column names plus the no-choice entry at index 0 give four items, and nothing is
        // preselected without a stored choice.
        EXPECT_EQ(dlg.ComboBoxSort1->count(), 4);
        EXPECT_EQ(dlg.ComboBoxSort1->itemText(0), QStringLiteral("( -- keine Auswahl -- )"));
        EXPECT_EQ(dlg.ComboBoxSort1->currentIndex(), -1);
        // Index 3 is Ort and index 1 is Stoff, because index 0 is the no-choice entry.
        dlg.ComboBoxSort1->setCurrentIndex(3);
        dlg.ComboBoxSort2->setCurrentIndex(1);
        dlg.RadioAbsteigend->setChecked(true);
        dlg.BtnOK->click();
        EXPECT_EQ(dlg.result(), mrOk);
    }
    // The first dialog was destroyed before this one is built, so the restored choice can only
    // come from the stored settings.
    TFSortNew again;
    again.SpaltenListe = {QStringLiteral("Stoff"), QStringLiteral("Menge"), QStringLiteral("Ort")};
    again.inikey = QStringLiteral("GefStoffSort");
    again.prepare();
    EXPECT_EQ(again.sort1(), QStringLiteral("Ort"));
    EXPECT_EQ(again.sort2(), QStringLiteral("Stoff"));
    // The third sort key was never chosen, so it stays unselected.
    EXPECT_EQ(again.ComboBoxSort3->currentIndex(), -1);
    EXPECT_FALSE(again.ascending());
    EXPECT_TRUE(QFile::exists(TFSortNew::iniFile()));
    prg().prgpfad = oldPrg;
}

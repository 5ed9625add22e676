/*
 * Tests drive the structure documentation dialog through its public widgets, while scripted user
 * services answer printer, message and file-picker requests. Each test builds the dialog over a
 * two-level hazard tree and a link file that assigns one work system to the child unit. It then
 * picks an output target through RadioZiel, clicks OK or Cancel, and inspects the written file,
 * the clipboard or the settings file. The fixture points the program settings into a temporary
 * directory and restores them afterwards, along with a fresh printer setup, so no test sees
 * another's state.
 */
#include "gui/structure/TFBStrukturDrucken.h"

#include "PdfTools.h"
#include "ScriptedServices.h"
#include "TempDir.h"
#include "app/PrgSettings.h"
#include "assessment/HazardTree.h"
#include "gui/text/RunDialog.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>

using namespace velor;
using namespace velor::report;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

// A program directory, a data root with one work system and a structure whose second unit
// has it assigned; prg() points there while the fixture lives.
class TFBStrukturDruckenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The INI cache is dropped so that a file written at the same path by an earlier test is
        // not read back stale.
        IniFile::dropCache();
        // A printer chosen in one test would otherwise carry into the next; TearDown resets it
        // again for the same reason.
        currentPrinter() = PrinterSetup();
        saved = prg();
        prg().prgpfad = dir.path() + "/prg/";
        prg().projektpfad = dir.path() + "/daten/";
        // The bzo directory is where file targets land by default, as the expected paths such as
        // bzo/BETRIEB.txt show.
        prg().bzopfad = dir.path() + "/bzo/";
        Fs::makePath(prg().prgpfad);
        Fs::makePath(prg().bzopfad);
        // This work system supplies every column value that the outputs below expect: workplace,
        // plant, both areas and cost centre.
        dir.write("daten/00001/apinfo.dat",
                  "[Arbeitssystem]\r\nAPlatz=Dreherei\r\nBetrieb=Werk 1\r\n"
                  "BBereich=Fertigung\r\nABereich=Halle\r\nKostenstelle=4711\r\n");
        HazardNode* top = tree.appendTopLevel("Betrieb");
        top->data = std::make_unique<TKnoten>();
        top->data->schluessel = 861202;
        HazardNode* child = tree.appendChild(top, "Werk");
        child->data = std::make_unique<TKnoten>();
        // Key 17 matches the [17] section of the link file, so only this child unit has a work
        // system.
        child->data->schluessel = 17;
        // The stored path is a Windows path that does not exist here, yet the outputs still show
        // Dreherei, so the work system is found below projektpfad by its folder number.
        linkdatei =
            dir.write("daten/betrieb.~am",
                      "[~VELOR]\r\n[17]\r\nanzahl=1\r\ndatei1=D:\\VELOR\\daten\\00001\\\r\n");
    }
    void TearDown() override
    {
        prg() = saved;
        currentPrinter() = PrinterSetup();
    }
    // The settings file is written only when the dialog finishes successfully, so its absence
    // shows that nothing was saved.
    QString cfg() const { return prg().prgpfad + "documentation.cfg"; }

    TempDir dir;
    TPrgSettings saved;
    HazardTree tree;
    QString linkdatei;
};

TEST_F(TFBStrukturDruckenTest, NewInstallationDefaultsAndEnabledControls)
{
    ScriptedServices ui;
    // With no saved settings, the system's default printer is preselected rather than the first
    // one in the list.
    ui.setPrinters({"Buero", "Labor"}, "Labor");
    TFBStrukturDrucken dlg(tree, linkdatei, "BETRIEB.SKT");
    EXPECT_TRUE(dlg.RadioZiel[0]->isChecked());
    EXPECT_EQ(dlg.ComboBoxDrucker->currentText(), "Labor");
    EXPECT_TRUE(dlg.CheckBoxVorschau->isChecked());
    for (QCheckBox* c : dlg.CheckBoxSpalte)
        EXPECT_TRUE(c->isChecked());
    EXPECT_EQ(dlg.PanelBTFont->text(), "Arial (10 Pt.)");
    EXPECT_EQ(dlg.PanelZOFont->text(), "Arial (10 Pt.)");
    EXPECT_TRUE(dlg.settings().zoFont.bold());
    EXPECT_TRUE(dlg.RadioHochformat->isChecked());
    EXPECT_EQ(dlg.SpinEditLinks->value(), 30);
    EXPECT_EQ(dlg.SpinEditRechts->value(), 20);
    EXPECT_EQ(dlg.SpinEditOben->value(), 25);
    EXPECT_EQ(dlg.SpinEditUnten->value(), 20);
    EXPECT_TRUE(dlg.ComboBoxDrucker->isEnabled());
    EXPECT_FALSE(dlg.BtnSuchen->isEnabled());

    // Text file: file name and columns only.
    dlg.RadioZiel[1]->click();
    EXPECT_FALSE(dlg.ComboBoxDrucker->isEnabled());
    EXPECT_FALSE(dlg.CheckBoxVorschau->isEnabled());
    EXPECT_TRUE(dlg.BtnSuchen->isEnabled());
    EXPECT_FALSE(dlg.BtnBTFont->isEnabled());
    EXPECT_FALSE(dlg.SpinEditLinks->isEnabled());
    // The file name is taken from the structure file name with its extension replaced by .txt; the
    // leading space is part of the panel text.
    EXPECT_EQ(dlg.PanelDateiname->text(), " BETRIEB.txt");
    // Clipboard: fonts and columns.
    dlg.RadioZiel[4]->click();
    EXPECT_TRUE(dlg.BtnBTFont->isEnabled());
    EXPECT_FALSE(dlg.SpinEditLinks->isEnabled());
    EXPECT_FALSE(dlg.BtnSuchen->isEnabled());
    // PDF: file, page and fonts.
    dlg.RadioZiel[2]->click();
    EXPECT_TRUE(dlg.SpinEditLinks->isEnabled());
    EXPECT_TRUE(dlg.BtnSuchen->isEnabled());
    EXPECT_FALSE(dlg.ComboBoxDrucker->isEnabled());

    // Choosing a printer makes it the program's printer.
    dlg.RadioZiel[0]->click();
    dlg.ComboBoxDrucker->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which only fires on a user choice, so the test
    // emits it by hand.
    Q_EMIT dlg.ComboBoxDrucker->activated(0);
    EXPECT_EQ(currentPrinter().printerName, "Buero");

    // Cancel writes no settings.
    dlg.BtnCancel->click();
    EXPECT_FALSE(Fs::exists(cfg()));
}

TEST_F(TFBStrukturDruckenTest, TextFileGoesToTheStructureDirectoryAndOverwriteIsAsked)
{
    ScriptedServices ui;
    TFBStrukturDrucken dlg(tree, linkdatei, "BETRIEB.SKT");
    dlg.RadioZiel[1]->click();
    // Unchecking columns 1 to 3 leaves workplace and cost centre, which are indented under the
    // unit's path "Betrieb - Werk".
    dlg.CheckBoxSpalte[1]->setChecked(false);
    dlg.CheckBoxSpalte[2]->setChecked(false);
    dlg.CheckBoxSpalte[3]->setChecked(false);
    dlg.BtnOK->click();
    EXPECT_EQ(dlg.result(), mrOk);
    EXPECT_EQ(dir.read("bzo/BETRIEB.txt"), "Betrieb - Werk\r\n     Dreherei - 4711\r\n");
    // The text target is stored as device=2, so the stored number is not the RadioZiel index.
    EXPECT_TRUE(dir.read("prg/documentation.cfg").startsWith("[Target]\r\ndevice=2\r\n"));

    // A second run: the question; No writes nothing, closes and keeps the settings.
    dir.write("bzo/BETRIEB.txt", "alt");
    ui.expectMessage("Die Datei existiert schon. \u00dcberschreiben ?", mrNo);
    TFBStrukturDrucken again(tree, linkdatei, "BETRIEB.SKT");
    // The second dialog reads back the saved target and the unchecked column.
    EXPECT_TRUE(again.RadioZiel[1]->isChecked());
    EXPECT_FALSE(again.CheckBoxSpalte[1]->isChecked());
    again.BtnOK->click();
    // Declining the overwrite still closes the dialog with mrOk but leaves the old file.
    EXPECT_EQ(again.result(), mrOk);
    EXPECT_EQ(dir.read("bzo/BETRIEB.txt"), "alt");
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(TFBStrukturDruckenTest, WriteFailureIsReportedAndTheDialogStaysOpen)
{
    ScriptedServices ui;
    // The chosen place is a directory: the file cannot be written.
    Fs::makePath(prg().bzopfad + "BETRIEB.xls");
    ui.expectMessage("Die Datei existiert schon.", mrYes);
    ui.expectMessage("kann nicht geschrieben werden");
    TFBStrukturDrucken dlg(tree, linkdatei, "BETRIEB.SKT");
    dlg.RadioZiel[3]->click();
    dlg.BtnOK->click();
    // A result of 0 means the dialog did not close, and no settings are stored.
    EXPECT_EQ(dlg.result(), 0);
    EXPECT_FALSE(Fs::exists(cfg()));
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(TFBStrukturDruckenTest, SearchAndCsv)
{
    ScriptedServices ui;
    ui.expectSaveFile(dir.file("export/struktur.csv"));
    Fs::makePath(dir.file("export"));
    TFBStrukturDrucken dlg(tree, linkdatei, "");
    dlg.RadioZiel[5]->click();
    dlg.BtnSuchen->click();
    ASSERT_EQ(ui.fileRequests().size(), 1u);
    // With an empty structure name, the suggested name comes from the lower-case link file name,
    // and the directory is given without a trailing slash.
    EXPECT_EQ(ui.fileRequests()[0].fileName, "betrieb.csv");
    EXPECT_EQ(ui.fileRequests()[0].directory, dir.path() + "/bzo");
    EXPECT_EQ(ui.fileRequests()[0].caption, "CSV-Datei speichern");
    EXPECT_TRUE(dlg.PanelDateiname->text().endsWith("struktur.csv"));
    dlg.BtnOK->click();
    // Unlike the text target, the CSV target writes a heading row and puts each column, starting
    // with the unit path, in its own semicolon-separated field.
    EXPECT_EQ(
        dir.read("export/struktur.csv"),
        "\xEF\xBB\xBF"
        "Betriebsteil;Arbeitsplatz;Betrieb / Werk;Betriebsbereich;Arbeitsbereich;Kostenstelle\r\n"
        "Betrieb - Werk;Dreherei;Werk 1;Fertigung;Halle;4711\r\n");
}

TEST_F(TFBStrukturDruckenTest, ClipboardHoldsRichAndPlainText)
{
    ScriptedServices ui;
    TFBStrukturDrucken dlg(tree, linkdatei, "BETRIEB.SKT");
    dlg.RadioZiel[4]->click();
    dlg.BtnOK->click();
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    // The plain text uses bare newlines and has no trailing line break, while the same content is
    // offered as RTF.
    EXPECT_EQ(mime->text(), "Betrieb - Werk\n     Dreherei - Werk 1 - Fertigung - Halle - 4711");
    EXPECT_TRUE(mime->data("text/rtf").startsWith("{\\rtf"));
}

TEST_F(TFBStrukturDruckenTest, PrinterAndPdf)
{
    ScriptedServices ui;
    ui.setPrinters({"Testdrucker"});
    currentPrinter().printerName = "Testdrucker";
    // outputFile sends the printed pages to a PDF that pdfText can read; with preview off, OK
    // prints directly.
    currentPrinter().outputFile = dir.file("gedruckt.pdf");
    TFBStrukturDrucken dlg(tree, linkdatei, "BETRIEB.SKT");
    dlg.CheckBoxVorschau->setChecked(false);
    dlg.BtnOK->click();
    EXPECT_EQ(dlg.result(), mrOk);
    EXPECT_TRUE(test::pdfText(dir.file("gedruckt.pdf")).contains("Dreherei - Werk 1"));

    // Given a full structure path, the PDF lands beside the structure file.
    TFBStrukturDrucken pdf(tree, linkdatei, dir.path() + "/bzo/BETRIEB.SKT");
    pdf.RadioZiel[2]->click();
    pdf.RadioQuerformat->click();
    pdf.BtnOK->click();
    const QString file = dir.file("bzo/BETRIEB.pdf");
    EXPECT_EQ(test::pdfInfoField(file, "Title"), "Betriebsstruktur");
    EXPECT_EQ(test::pdfInfoField(file, "Creator"), "VELOR");
    // The landscape page is A4 turned on its side, in points.
    EXPECT_TRUE(test::pdfInfoField(file, "Page size").startsWith("842 x 595"));
    EXPECT_TRUE(test::pdfText(file).contains("Betrieb - Werk"));
}

TEST_F(TFBStrukturDruckenTest, EntryPointRunsTheDialog)
{
    ScriptedServices ui;
    // The runner replaces the modal run: it clicks Cancel and returns the result, and the previous
    // runner is restored afterwards.
    const DialogRunner previous = setDialogRunner([](QDialog& d) {
        auto& dlg = dynamic_cast<TFBStrukturDrucken&>(d);
        dlg.BtnCancel->click();
        return dlg.result();
    });
    EXPECT_EQ(ShowStructureDocumentation(tree, linkdatei, "BETRIEB.SKT", nullptr), mrCancel);
    setDialogRunner(previous);
}

} // namespace

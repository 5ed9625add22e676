/*
 * Tests the protocol dialog `TFProtokollDlg`: its defaults, how its controls depend on each other,
 * loading and saving print formats (.dfv) and column profiles (.gsp), picture copies, RTF
 * attachments, and how "Erstellen" fills `report::PageSetup()`. The fixture points the global
 * settings at a temporary directory with a format folder, a picture folder and two assessments,
 * one with substances and one without. `open()` replaces the dialog's `runProtocol` with a
 * recorder, so most tests check the recorded runs and the page setup instead of drawing. Scripted
 * services answer each message and file dialog in order, and `allUsed()` checks that each expected
 * one was asked. Two tests run the real job and one drives the main window's commands.
 */
#include "gui/protocol/TFProtokollDlg.h"

#include "ScriptedServices.h"
#include "TempDir.h"
#include "app/PrgSettings.h"
#include "gui/app/TFMain.h"
#include "gui/common/DirtyMarker.h"
#include "gui/common/PicturePanel.h"
#include "gui/protocol/FontField.h"
#include "gui/protocol/PictureCell.h"
#include "gui/text/RunDialog.h"
#include "gui/text/TFRTFEdit.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"
#include "report/ProtocolFormat.h"
#include "report/protocol/ProtocolPdfPaths.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

// Column A has one entry, B has two, C none and D one. This is what the column list shows as "1
// Einträge", "2 Einträge" and "leer".
const QByteArray kSubstances =
    "[Kopfdaten]\r\nbewertung=0\r\n[GStoffTabelle]\r\nLines=2\r\nZelleA1=1\r\n"
    "ZelleB1=Aceton\r\nZelleB2=Benzol\r\nZelleD2=S2\r\n";

class TFProtokollDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cached INI contents are dropped, and the globals are saved for TearDown and reset, so
        // files and settings from earlier tests can't show through.
        IniFile::dropCache();
        saved = prg();
        savedPage = report::PageSetup();
        report::PageSetup() = report::TPage{};
        prg().prgpfad = dir.path() + "/";
        prg().dfvpfad = dir.path() + "/DruckFV/";
        prg().tbfpfad = dir.path() + "/TBF/";
        prg().aktprojekt = dir.path() + "/00001/";
        prg().isarchiv = false;
        prg().letztedfv.clear();
        Fs::makePath(prg().dfvpfad + "Bilder");
        Fs::makePath(prg().tbfpfad);
        // AAAA0001 has a substance table and BBBB0002 has none. This drives whether the substance
        // element starts checked.
        dir.write("00001/AAAA0001.dat", kSubstances);
        dir.write("00001/BBBB0002.dat", "[Kopfdaten]\r\nbewertung=0\r\n");
    }
    void TearDown() override
    {
        // A test may have installed its own dialog runner, and it must not stay active for the
        // next test.
        setDialogRunner({});
        prg() = saved;
        report::PageSetup() = savedPage;
    }
    // Shows the dialog for an assessment; the caller's script answers what showing asks.
    void open(TFProtokollDlg& d, const QString& key = QStringLiteral("AAAA0001"), bool pdf = false)
    {
        // The recorder appends "key|pdf|nodes" or "key|printer|nodes" for each run. For example, a
        // printer run of AAAA0001 without measure nodes gives "AAAA0001|printer|".
        d.druckdatei = key;
        d.ispdf = pdf;
        d.runProtocol = [this](const QString& k, bool p, const QStringList& nodes) {
            runs.append(k + (p ? "|pdf|" : "|printer|") + nodes.join(','));
        };
        d.show();
    }
    static bool tabShown(const TFProtokollDlg& d, QWidget* tab)
    {
        // A hidden tab keeps its index, so visibility is read by index rather than by whether the
        // tab is present.
        return d.PageControl->isTabVisible(d.PageControl->indexOf(tab));
    }
    QString dfv(const QString& name) const { return prg().dfvpfad + name; }
    // Closes without a question (nothing changed) or answers it with `answer`.
    void closeWith(ScriptedServices& ui, TFProtokollDlg& d, int answer = -1)
    {
        // A negative answer means no question is scripted, so the dialog must close without
        // asking.
        if (answer >= 0)
            ui.expectMessage("Wollen Sie die Änderungen im aktuellen Druckformat speichern ?",
                             answer);
        d.close();
    }

    TempDir dir;
    TPrgSettings saved;
    report::TPage savedPage;
    QStringList runs;
};

} // namespace

TEST_F(TFProtokollDlgTest, FirstStartShowsDefaultsAndSavingCreatesTheDefaultFormat)
{
    ScriptedServices ui;
    TFProtokollDlg d;
    open(d);
    EXPECT_EQ(d.windowTitle(), " Protokoll drucken");
    EXPECT_EQ(d.aktuelledfv, dfv("Default.dfv"));
    // Defaults with no last format: Default.dfv in the format folder, the printer tab shown and
    // the PDF tab hidden, 25 mm left and 20 mm top margins, and a bold title font. The dialog also
    // starts unchanged.
    EXPECT_EQ(d.BtnSpeichernUnter->text(), "Druckformat\nspeichern unter ...");
    EXPECT_TRUE(tabShown(d, d.TabDrucker));
    EXPECT_FALSE(tabShown(d, d.TabPDF));
    EXPECT_EQ(d.SpinEditLinks->value(), 25);
    EXPECT_EQ(d.SpinEditOben->value(), 20);
    EXPECT_EQ(d.EditSeitentitel->text(), "Gefährdungsbeurteilung für das Arbeitssystem:");
    EXPECT_TRUE(d.FontTitel->fontDesc().bold());
    EXPECT_EQ(d.Bild[TFProtokollDlg::KL]->LabelStatus->text(), "Status: - - -");
    EXPECT_EQ(d.LabelRTFStatus->text(), "Keine Datei ausgewählt");
    EXPECT_FALSE(d.marker()->isDirty());

    // Substance columns: counts, alignment, columns with entries chosen.
    ASSERT_EQ(d.CheckListBoxGefStoffe->count(), 29);
    // Each item reads "name  (alignment, count Einträge)", or "leer" when the assessment has no
    // entry in that column.
    EXPECT_EQ(d.CheckListBoxGefStoffe->item(0)->text(), "Stoffnummer  (linksbündig, 1 Einträge)");
    EXPECT_EQ(d.CheckListBoxGefStoffe->item(1)->text(), "Stoffname  (linksbündig, 2 Einträge)");
    EXPECT_EQ(d.CheckListBoxGefStoffe->item(2)->text(), "GefStoffkataster  (linksbündig, leer)");
    EXPECT_EQ(d.CheckListBoxGefStoffe->item(4)->text(), "Schutzstufe  (zentriert, 1 Einträge)");
    // Columns with entries start checked and empty ones unchecked. The substance element is on
    // because AAAA0001 has substances.
    EXPECT_EQ(d.CheckListBoxGefStoffe->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(d.CheckListBoxGefStoffe->item(2)->checkState(), Qt::Unchecked);
    EXPECT_TRUE(d.CheckBoxElement[report::ElemSubstances]->isChecked());

    // A changed alignment shows in the item.
    d.CheckListBoxGefStoffe->setCurrentRow(1);
    // The alignment combo applies to the current row. `setCurrentIndex` does not emit `activated`,
    // so the signal is emitted by hand. Index 2 shows as "rechtsbündig".
    d.ComboBoxAusrichtung->setCurrentIndex(2);
    Q_EMIT d.ComboBoxAusrichtung->activated(2);
    EXPECT_EQ(d.CheckListBoxGefStoffe->item(1)->text(), "Stoffname  (rechtsbündig, 2 Einträge)");
    EXPECT_EQ(d.marker()->text(), "Geändert");

    d.SpinEditLinks->setValue(30);
    // `mrYes` saves to the current format, and closing records it as the last used format.
    closeWith(ui, d, mrYes);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(prg().letztedfv, dfv("Default.dfv"));
    const QByteArray bytes = dir.read("DruckFV/Default.dfv");
    EXPECT_TRUE(bytes.startsWith("[Margin]\r\ntop=20\r\nbottom=20\r\nright=20\r\nleft=30\r\n"));

    // Apart from that margin the dialog wrote the default format byte for byte.
    report::ProtocolFormat defaults = report::LoadProtocolFormat(dfv("missing.dfv"));
    defaults.page.mm_links = 30;
    ASSERT_EQ(report::SaveProtocolFormat(dfv("expected.dfv"), defaults), 0);
    EXPECT_EQ(bytes, dir.read("DruckFV/expected.dfv"));
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(TFProtokollDlgTest, CloseQuestionCancelKeepsTheWindowAndNoWritesNothing)
{
    ScriptedServices ui;
    TFProtokollDlg d;
    open(d);
    d.EditSeitentitel->setText("Titel");
    // `setText` does not emit `textEdited`, and the dialog only marks itself changed on that
    // signal.
    Q_EMIT d.EditSeitentitel->textEdited("Titel");
    // Cancel keeps the window open. No then closes it without writing Default.dfv.
    closeWith(ui, d, mrCancel);
    EXPECT_TRUE(d.isVisible());
    closeWith(ui, d, mrNo);
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(QFileInfo::exists(dfv("Default.dfv")));
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(TFProtokollDlgTest, MissingLastFormatAndAssessmentWithoutSubstances)
{
    ScriptedServices ui;
    // The last format points to a missing file. The dialog reports it but keeps that path as its
    // current format.
    prg().letztedfv = dfv("weg.dfv");
    ui.expectMessage("Das zuletzt verwendete Druckformat kann nicht gefunden werden.");
    TFProtokollDlg d;
    // BBBB0002 has no substances, so the element is off and its tab hidden. PDF mode shows and
    // selects the PDF tab, hides the printer tab and proposes Protokoll_HF/QF.pdf under the work
    // system's PDF folder.
    open(d, "BBBB0002", true);
    EXPECT_EQ(d.aktuelledfv, dfv("weg.dfv"));
    EXPECT_FALSE(d.CheckBoxElement[report::ElemSubstances]->isChecked());
    EXPECT_FALSE(tabShown(d, d.TabGefahrstoffe));
    EXPECT_FALSE(tabShown(d, d.TabDrucker));
    EXPECT_TRUE(tabShown(d, d.TabPDF));
    EXPECT_EQ(d.PageControl->currentWidget(), d.TabPDF);
    EXPECT_EQ(d.EditPDFHochformat->text(), prg().aktprojekt + "PDF/Protokoll_HF.pdf");
    EXPECT_EQ(d.EditPDFQuerformat->text(), prg().aktprojekt + "PDF/Protokoll_QF.pdf");
    EXPECT_EQ(d.CheckListBoxGefStoffe->item(0)->text(), "Stoffnummer  (linksbündig, leer)");
    closeWith(ui, d);
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(TFProtokollDlgTest, PdfPathsOfAnotherWorkSystemAreNotTakenOver)
{
    ScriptedServices ui;
    // The portrait path lies under another work system (00002) and is replaced by the default. The
    // landscape path lies under the current work system and is kept.
    report::PageSetup().pdfhochformatdatei = dir.path() + "/00002/PDF/eigener.pdf";
    report::PageSetup().pdfquerformatdatei = prg().aktprojekt + "PDF/quer.pdf";
    {
        TFProtokollDlg d;
        open(d, "AAAA0001", true);
        EXPECT_EQ(d.EditPDFHochformat->text(), prg().aktprojekt + "PDF/Protokoll_HF.pdf");
        EXPECT_EQ(d.EditPDFQuerformat->text(), prg().aktprojekt + "PDF/quer.pdf");
        closeWith(ui, d);
    }
    // An open archive: the PDFs go to its work system, named after the archive.
    prg().archivpfad = prg().aktprojekt;
    // The archive is the `_00001` subfolder of `archivpfad`. Both fields get the defaults computed
    // from that place, so even the portrait path inside the archive folder is replaced. The
    // landscape file lies in `archivpfad`'s PDF folder rather than in the archive's.
    prg().aktprojekt = prg().archivpfad + "_00001/";
    prg().isarchiv = true;
    dir.write("00001/_00001/AAAA0001.dat", kSubstances);
    report::PageSetup().pdfhochformatdatei = prg().aktprojekt + "PDF/hoch.pdf";
    report::PageSetup().pdfquerformatdatei = dir.path() + "/00002/PDF/quer.pdf";
    TFProtokollDlg d;
    open(d, "AAAA0001", true);
    const report::ProtocolPdfPlace place{prg().aktprojekt, true, prg().archivpfad};
    EXPECT_EQ(d.EditPDFHochformat->text(), report::DefaultProtocolPdf(place, false));
    EXPECT_EQ(d.EditPDFQuerformat->text(), report::DefaultProtocolPdf(place, true));
    EXPECT_TRUE(d.EditPDFQuerformat->text().startsWith(prg().archivpfad + "PDF/Protokoll_QF"));
    closeWith(ui, d);
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(TFProtokollDlgTest, ControlDependencies)
{
    ScriptedServices ui;
    TFProtokollDlg d;
    open(d, "AAAA0001", true);
    // Header and footer switches.
    EXPECT_TRUE(d.CheckBoxKopfTitel->isEnabled());
    // Turning the header off disables its title switch, font and the type combo of cell 0. The
    // footer's switch and the cell 3 combo stay enabled.
    d.CheckBoxKopfzeile->setChecked(false);
    EXPECT_FALSE(d.CheckBoxKopfTitel->isEnabled());
    EXPECT_FALSE(d.FontKopf->isEnabled());
    EXPECT_FALSE(d.ComboBoxTyp[0]->isEnabled());
    EXPECT_TRUE(d.CheckBoxFussTitel->isEnabled());
    EXPECT_TRUE(d.ComboBoxTyp[3]->isEnabled());
    d.CheckBoxKopfzeile->setChecked(true);
    // Switching the header back on does not undo the changed mark.
    EXPECT_EQ(d.marker()->text(), "Geändert");

    // Cell types: text only for "Freier Text", picture only for "Bild".
    EXPECT_EQ(d.ComboBoxTyp[1]->count(), 8);
    // There are eight cell types. A cell's text field is enabled only for the text type and its
    // picture button only for the picture type.
    EXPECT_EQ(d.ComboBoxTyp[1]->itemText(7), "Beschr. d. Bewertung");
    EXPECT_FALSE(d.EditText[1]->isEnabled());
    EXPECT_FALSE(d.Bild[1]->BtnBildLaden->isEnabled());
    d.ComboBoxTyp[1]->setCurrentIndex(report::CellText);
    Q_EMIT d.ComboBoxTyp[1]->activated(report::CellText);
    EXPECT_TRUE(d.EditText[1]->isEnabled());
    d.ComboBoxTyp[1]->setCurrentIndex(report::CellPicture);
    Q_EMIT d.ComboBoxTyp[1]->activated(report::CellPicture);
    EXPECT_FALSE(d.EditText[1]->isEnabled());
    EXPECT_TRUE(d.Bild[1]->BtnBildLaden->isEnabled());

    // Print elements: tabs and description controls.
    struct Case {
        // Each case lists the tabs that are shown and the controls that are enabled only while
        // that element is checked. An empty list means the element drives nothing of that kind.
        int element;
        std::vector<QWidget*> tabs;
        std::vector<QWidget*> controls;
    };
    const Case cases[] = {
        {report::ElemTitle, {d.TabTitelseite}, {}},
        {report::ElemGeneral, {}, {static_cast<QWidget*>(d.GroupBoxAA), d.CheckBoxNeuA}},
        {report::ElemFlows, {}, {d.CheckBoxNeuB}},
        {report::ElemReport, {}, {static_cast<QWidget*>(d.GroupBoxBB), d.CheckBoxNeuC}},
        {report::ElemHazards, {d.TabTabelle, d.TabAuswahl}, {}},
        {report::ElemSubstances, {d.TabGefahrstoffe}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        // Each case switches its element off and then on again, so the last state leaves all six
        // elements checked.
        QCheckBox* box = d.CheckBoxElement[static_cast<size_t>(c.element)];
        box->setChecked(false);
        for (QWidget* t : c.tabs)
            EXPECT_FALSE(tabShown(d, t));
        for (QWidget* w : c.controls)
            EXPECT_FALSE(w->isEnabled());
        box->setChecked(true);
        for (QWidget* t : c.tabs)
            EXPECT_TRUE(tabShown(d, t));
        for (QWidget* w : c.controls)
            EXPECT_TRUE(w->isEnabled());
    }
    d.CheckBoxLMM->setChecked(false);
    // `CheckBoxNeuD` follows the LMM part.
    EXPECT_FALSE(d.CheckBoxNeuD->isEnabled());

    // The range fields follow "Ausdruck des Wertebereiches (einschl.)".
    EXPECT_TRUE(d.SpinEditGmMin->isEnabled());
    // Unchecking the range switch disables both the minimum and the maximum field.
    d.CheckBoxBereich->setChecked(false);
    EXPECT_FALSE(d.SpinEditGmMin->isEnabled());
    EXPECT_FALSE(d.SpinEditGmMax->isEnabled());

    // PDF file fields follow the portrait and landscape elements.
    for (int e : {0, 1, 2, 3})
        d.CheckBoxElement[static_cast<size_t>(e)]->setChecked(false);
    // With elements 0 to 3 off and LMM off (it was unchecked above), there is no portrait content
    // and the portrait file field is disabled. LMM alone enables it again. The landscape field
    // stays enabled while the hazard or substance table is checked.
    EXPECT_FALSE(d.EditPDFHochformat->isEnabled());
    EXPECT_TRUE(d.EditPDFQuerformat->isEnabled());
    d.CheckBoxLMM->setChecked(true);
    EXPECT_TRUE(d.EditPDFHochformat->isEnabled());
    d.CheckBoxElement[report::ElemHazards]->setChecked(false);
    d.CheckBoxElement[report::ElemSubstances]->setChecked(false);
    EXPECT_FALSE(d.EditPDFQuerformat->isEnabled());
    closeWith(ui, d, mrNo);
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(TFProtokollDlgTest, FormatsAreLoadedAndSavedOnlyInTheFormatDirectory)
{
    ScriptedServices ui;
    // Breit.dfv sets a 40 mm left margin, a header font style of 1, and a left header cell typed
    // so that its text field "Firma" is enabled. Fremd.dfv lies outside the format folder.
    dir.write("DruckFV/Breit.dfv",
              "[Margin]\r\nleft=40\r\n[Header]\r\nfontstyle=1\r\nkltyp=4\r\nkltext=Firma\r\n");
    dir.write("anderswo/Fremd.dfv", "[Margin]\r\nleft=11\r\n");
    TFProtokollDlg d;
    open(d);

    // The message holds the format directory in lower case, so the expected text is built the same
    // way.
    const QString refused = "Die Datei mit dem Druckformat muß im Verzeichnis " +
                            prg().dfvpfad.toLower() +
                            " liegen.\r\n\r\nBitte wählen Sie ein Druckformat in diesem Pfad.";
    // The file dialog returns the outside file and the refusal follows. The current format and its
    // 40-versus-25 margin stay as they were.
    ui.expectOpenFile(dir.path() + "/anderswo/Fremd.dfv").expectMessage(refused);
    d.BtnLadenClick();
    // The open dialog starts in the format folder with this caption.
    EXPECT_EQ(ui.fileRequests().back().caption, "Druckformat laden");
    EXPECT_EQ(ui.fileRequests().back().directory, prg().dfvpfad);
    EXPECT_EQ(d.aktuelledfv, dfv("Default.dfv"));
    EXPECT_EQ(d.SpinEditLinks->value(), 25);

    ui.expectOpenFile(dfv("Breit.dfv"));
    d.BtnLadenClick();
    EXPECT_EQ(d.aktuelledfv, dfv("Breit.dfv"));
    EXPECT_EQ(d.SpinEditLinks->value(), 40);
    EXPECT_TRUE(d.FontKopf->fontDesc().bold());
    EXPECT_TRUE(d.EditText[0]->isEnabled());
    EXPECT_EQ(d.EditText[0]->text(), "Firma");
    // The status bar shows the loaded path lower-cased after a leading space. Loading leaves the
    // dialog unchanged.
    EXPECT_EQ(d.StatusPfad->text(), " " + dfv("Breit.dfv").toLower());
    EXPECT_FALSE(d.marker()->isDirty());

    // Unsaved changes: the question comes first; Cancel stops the load.
    d.SpinEditLinks->setValue(41);
    // With unsaved changes the question comes before any file dialog. Only the question is
    // scripted, so Cancel ends the load and the 41 mm margin stays.
    ui.expectMessage("Wollen Sie vorher die Änderungen speichern?", mrCancel);
    d.BtnLadenClick();
    EXPECT_EQ(d.SpinEditLinks->value(), 41);

    // Saving under a name outside the directory is refused the same way.
    ui.expectSaveFile(dir.path() + "/anderswo/Neu.dfv").expectMessage(refused);
    // The save dialog proposes the current format's file name. A path outside the folder is
    // refused, nothing is written and the dialog stays changed.
    d.BtnSpeichernUnterClick();
    EXPECT_EQ(ui.fileRequests().back().fileName, "Breit.dfv");
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/anderswo/Neu.dfv"));
    EXPECT_TRUE(d.marker()->isDirty());

    // Saving inside the folder makes Neu.dfv the current format and clears the changed mark. The
    // file holds the 41 mm margin and the font style loaded from Breit.dfv.
    ui.expectSaveFile(dfv("Neu.dfv"));
    d.BtnSpeichernUnterClick();
    EXPECT_EQ(d.aktuelledfv, dfv("Neu.dfv"));
    EXPECT_FALSE(d.marker()->isDirty());
    IniFile::dropCache();
    EXPECT_EQ(IniFile(dfv("Neu.dfv")).readInteger("Margin", "left", 0), 41);
    EXPECT_EQ(IniFile(dfv("Neu.dfv")).readInteger("Header", "fontstyle", 0), 1);
    closeWith(ui, d);
    // Closing without changes records the current format as the last used one.
    EXPECT_EQ(prg().letztedfv, dfv("Neu.dfv"));
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(TFProtokollDlgTest, PictureCopiesAreDeletedOnlyWhenNoFormatNamesThem)
{
    ScriptedServices ui;
    // A fixed clock makes the copy names depend only on the scripted time and random values.
    ui.setNow(QDateTime(QDate(2026, 12, 13), QTime(3, 30)));
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString source = dir.path() + "/Logo.bmp";
    ASSERT_TRUE(img.save(source));
    const QString pictures = prg().dfvpfad + "Bilder/";
    // A.dfv names aaaa0001 for cell KL, dddd0004 for KM and bbbb0002 for the title page. B.dfv
    // names AAAA0001.BMP in upper case, and that copy survives later, so names are matched without
    // regard to case. Fehlt.dfv names a copy that doesn't exist.
    for (const char* name : {"aaaa0001.bmp", "bbbb0002.bmp", "dddd0004.bmp"})
        dir.write(QString("DruckFV/Bilder/") + name, "x");
    dir.write("DruckFV/A.dfv",
              "[Margin]\r\n[Header]\r\nkltyp=5\r\nklimage=aaaa0001.bmp\r\norgbild1=C:\\alt.bmp\r\n"
              "kmtyp=5\r\nkmimage=dddd0004.bmp\r\n[TitlePage]\r\nimage=bbbb0002.bmp\r\n");
    dir.write("DruckFV/B.dfv", "[Margin]\r\n[Footer]\r\nfrimage=AAAA0001.BMP\r\n");
    dir.write("DruckFV/Fehlt.dfv", "[Margin]\r\n[Header]\r\nkrtyp=5\r\nkrimage=cccc0003.jpg\r\n");
    // Setting A.dfv as the last format makes the dialog load it on open, so the cells start with
    // its copies.
    prg().letztedfv = dfv("A.dfv");
    TFProtokollDlg d;
    open(d);
    PictureCell* kl = d.Bild[TFProtokollDlg::KL];
    PictureCell* km = d.Bild[TFProtokollDlg::KM];
    PictureCell* qs = d.Bild[TFProtokollDlg::QS];
    EXPECT_EQ(kl->LabelStatus->text(), "Status: OK");
    EXPECT_TRUE(kl->BtnBildLaden->isEnabled());
    EXPECT_EQ(qs->copyName(), "bbbb0002.bmp");

    // Replacing pictures: the new copy is named from the clock; the old copies stay while
    // a format file still names them (A.dfv on disk, B.dfv).
    ui.expectOpenFile(source);
    // The copy name has 12 characters, lower case and ending in ".bmp", so 8 characters come
    // before the extension. The original path is kept in `orgbild`.
    kl->BtnBildLadenClick();
    const QString copy = kl->copyName();
    EXPECT_EQ(copy.size(), 12);
    EXPECT_EQ(copy, copy.toLower());
    EXPECT_TRUE(copy.endsWith(".bmp"));
    EXPECT_TRUE(QFileInfo::exists(pictures + copy));
    EXPECT_EQ(kl->orgbild, source);
    EXPECT_EQ(kl->LabelStatus->text(), "Status: OK");
    EXPECT_FALSE(kl->ImageBild->image().isNull());
    // The clock has not moved, so the scripted random value is what gives the second copy a
    // different name.
    ui.setRandom({7});
    ui.expectOpenFile(source);
    km->BtnBildLadenClick();
    EXPECT_NE(km->copyName(), copy);
    // Both replaced copies remain because A.dfv on disk still names them.
    EXPECT_TRUE(QFileInfo::exists(pictures + "aaaa0001.bmp"));
    EXPECT_TRUE(QFileInfo::exists(pictures + "dddd0004.bmp"));

    // Deleting the quality-assurance picture: its key leaves the current format at once and
    // no other format names the copy, so it goes.
    ui.expectMessage("Wollen Sie das Bild wirklich löschen ?", mrYes);
    // On Yes the title-page key is removed from A.dfv at once. No format names bbbb0002 any more,
    // so the copy is deleted and the cell shows no picture.
    qs->BtnBildLoeschenClick();
    EXPECT_FALSE(QFileInfo::exists(pictures + "bbbb0002.bmp"));
    EXPECT_EQ(qs->copyName(), "(Kein Bild verknüpft)");
    EXPECT_EQ(qs->LabelStatus->text(), "Status: - - -");
    IniFile::dropCache();
    EXPECT_FALSE(IniFile(dfv("A.dfv")).valueExists("TitlePage", "image"));

    // Saving: A.dfv names the new copies; the copy only A named goes, B's stays.
    d.BtnSpeichernClick();
    // After saving, A.dfv names the new KL copy. dddd0004 was named only by A and is deleted,
    // while aaaa0001 stays because B.dfv still names it.
    IniFile::dropCache();
    EXPECT_EQ(IniFile(dfv("A.dfv")).readString("Header", "klimage"), copy);
    EXPECT_FALSE(QFileInfo::exists(pictures + "dddd0004.bmp"));
    EXPECT_TRUE(QFileInfo::exists(pictures + "aaaa0001.bmp"));

    // A missing source file fails the copy. The cell shows the error status and keeps its previous
    // copy.
    ui.expectOpenFile(dir.path() + "/gibtsnicht.jpg")
        .expectMessage("Fehler beim Kopieren der Bilddatei.");
    kl->BtnBildLadenClick();
    EXPECT_EQ(kl->LabelStatus->text(), "Status: Fehler beim Kopieren");
    EXPECT_EQ(kl->copyName(), copy);

    // A format naming a missing copy shows it in red.
    ui.expectOpenFile(dfv("Fehlt.dfv"));
    // The dialog is unchanged after saving, so Fehlt.dfv loads without a question. Its right
    // header cell's copy is missing.
    d.BtnLadenClick();
    EXPECT_EQ(d.Bild[TFProtokollDlg::KR]->LabelStatus->text(), "Datei nicht gefunden");

    // A copy made for a format that is then not saved goes when the dialog closes.
    ui.setNow(QDateTime(QDate(2026, 12, 13), QTime(4, 0)));
    // A later clock time gives this copy a new name. Closing with No discards the format change,
    // so this unsaved copy is deleted while the copy saved in A.dfv stays.
    ui.expectOpenFile(source);
    d.Bild[TFProtokollDlg::KR]->BtnBildLadenClick();
    const QString unsaved = d.Bild[TFProtokollDlg::KR]->copyName();
    EXPECT_TRUE(QFileInfo::exists(pictures + unsaved));
    closeWith(ui, d, mrNo);
    EXPECT_FALSE(QFileInfo::exists(pictures + unsaved));
    EXPECT_TRUE(QFileInfo::exists(pictures + copy));
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(TFProtokollDlgTest, ColumnProfilesKeepAllColumnsAndTheirCheckState)
{
    ScriptedServices ui;
    TFProtokollDlg d;
    open(d);
    // The last of the 29 columns is checked and set to alignment 1 before saving, so the profile
    // must carry both values.
    d.CheckListBoxGefStoffe->item(28)->setCheckState(Qt::Checked);
    d.CheckListBoxGefStoffe->setCurrentRow(28);
    d.ComboBoxAusrichtung->setCurrentIndex(1);
    Q_EMIT d.ComboBoxAusrichtung->activated(1);

    const QString gsp = prg().tbfpfad + "Profil.gsp";
    ui.expectSaveFile(gsp);
    // The save dialog proposes "Neues Spaltenprofil.gsp" in the TBF folder.
    d.BtnProfilSpeichernClick();
    EXPECT_EQ(ui.fileRequests().back().fileName, "Neues Spaltenprofil.gsp");
    EXPECT_EQ(ui.fileRequests().back().directory, prg().tbfpfad);
    IniFile::dropCache();
    const IniFile file(gsp);
    // The profile stores all 29 columns, each in a 1-based "SpalteN" section: Spalte29 is list
    // item 28 with key "ZelleBC". Spalte3 is the empty column C and is saved invisible, while
    // Spalte2 (Stoffname) is visible.
    EXPECT_EQ(file.readInteger("Spalten", "anzahl", 0), 29);
    EXPECT_EQ(file.readString("Spalte29", "key"), "ZelleBC");
    EXPECT_EQ(file.readInteger("Spalte29", "visible", -1), 1);
    EXPECT_EQ(file.readInteger("Spalte29", "ausrichtg", -1), 1);
    EXPECT_EQ(file.readInteger("Spalte3", "visible", -1), 0);
    EXPECT_EQ(file.readInteger("Spalte2", "visible", -1), 1);
    EXPECT_TRUE(dir.read("TBF/Profil.gsp").startsWith("[Spalten]\r\n"));

    // Loading it back in another dialog takes the check states and alignments.
    dir.write("TBF/Leer.gsp", "[Spalten]\r\n");
    // A profile with no column sections is refused and leaves the list untouched. Item 1 stays
    // unchecked because BBBB0002 has no entries.
    TFProtokollDlg e;
    open(e, "BBBB0002");
    ui.expectOpenFile(dir.path() + "/TBF/Leer.gsp")
        .expectMessage("Die gewählte Datei ist kein gültiges Spaltenprofil.");
    e.BtnProfilLadenClick();
    EXPECT_EQ(e.CheckListBoxGefStoffe->item(1)->checkState(), Qt::Unchecked);
    ui.expectOpenFile(gsp);
    // Loading the real profile sets the check states and alignments and marks the dialog changed.
    e.BtnProfilLadenClick();
    EXPECT_EQ(e.CheckListBoxGefStoffe->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(e.CheckListBoxGefStoffe->item(28)->text(), "BGR 143 Feucht-AP  (zentriert, leer)");
    EXPECT_EQ(e.marker()->text(), "Geändert");
    closeWith(ui, e, mrNo);
    closeWith(ui, d, mrNo);
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(TFProtokollDlgTest, CreatingTheProtocolFillsPageSetup)
{
    ScriptedServices ui;
    TFProtokollDlg d;
    open(d);
    // Unchecking the range should show up as 999 in both `gmmin` and `gmmax`. Turning the header
    // off should clear both header flags.
    d.CheckBoxBereich->setChecked(false);
    d.CheckBoxKopfzeile->setChecked(false);
    d.CheckListBoxGefStoffe->setCurrentRow(1);
    d.ComboBoxAusrichtung->setCurrentIndex(1);
    Q_EMIT d.ComboBoxAusrichtung->activated(1);
    d.CheckBoxElement[report::ElemFlows]->setChecked(false);
    d.BtnErstellen->click();
    // A printer run with no measure nodes is recorded once, and the button is enabled again
    // afterwards.
    EXPECT_EQ(runs, QStringList{"AAAA0001|printer|"});
    EXPECT_TRUE(d.BtnErstellen->isEnabled());
    const report::TPage& p = report::PageSetup();
    EXPECT_FALSE(p.fuerpdf);
    EXPECT_EQ(p.gmmin, 999);
    EXPECT_EQ(p.gmmax, 999);
    EXPECT_FALSE(p.headerenabled);
    EXPECT_FALSE(p.header1enabled);
    EXPECT_FALSE(p.PrintElement[report::ElemFlows]);
    EXPECT_TRUE(p.PrintElement[report::ElemTitle]);
    EXPECT_EQ(p.mm_links, 25);
    // Slot 0 is always the position column: key " ", title "Pos.", alignment 2. The checked
    // columns follow in list order as "Zelle" plus the letter: A, B (alignment changed to 1) and
    // D. The empty column C is skipped, and an empty key ends the list at slot 4.
    EXPECT_EQ(p.GefStoffKey[0], " ");
    EXPECT_EQ(p.GefStoffTitel[0], "Pos.");
    EXPECT_EQ(p.GefStoffAusr[0], 2);
    EXPECT_EQ(p.GefStoffKey[1], "ZelleA");
    EXPECT_EQ(p.GefStoffKey[2], "ZelleB");
    EXPECT_EQ(p.GefStoffAusr[2], 1);
    EXPECT_EQ(p.GefStoffKey[3], "ZelleD");
    EXPECT_EQ(p.GefStoffAusr[3], 1);
    EXPECT_EQ(p.GefStoffTitel[3], "Schutzstufe");
    EXPECT_EQ(p.GefStoffKey[4], "");
    closeWith(ui, d, mrNo);
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(TFProtokollDlgTest, PdfRunsNeedSomethingToPrintAndTwoFiles)
{
    ScriptedServices ui;
    TFProtokollDlg d;
    open(d, "AAAA0001", true);
    // With no element and no LMM part there is nothing to print. The dialog shows an information
    // message and does not run.
    for (QCheckBox* b : d.CheckBoxElement)
        b->setChecked(false);
    d.CheckBoxLMM->setChecked(false);
    ui.expectMessage("Es gibt nichts zu drucken. Bitte wählen Sie mindestens eine Hoch- oder "
                     "Querformatseite aus.");
    d.BtnErstellenClick();
    EXPECT_EQ(ui.icons().back(), MsgIcon::Information);
    EXPECT_TRUE(runs.isEmpty());

    // A portrait element, a landscape element and two different files are enough for a PDF run.
    // The paths reach the page setup unchanged.
    d.CheckBoxElement[report::ElemTitle]->setChecked(true);
    d.CheckBoxElement[report::ElemHazards]->setChecked(true);
    d.EditPDFHochformat->setText(dir.path() + "/aus/HF.pdf");
    d.EditPDFQuerformat->setText(dir.path() + "/aus/QF.pdf");
    d.BtnErstellenClick();
    EXPECT_EQ(runs, QStringList{"AAAA0001|pdf|"});
    EXPECT_TRUE(report::PageSetup().fuerpdf);
    EXPECT_EQ(report::PageSetup().pdfhochformatdatei, dir.path() + "/aus/HF.pdf");
    EXPECT_EQ(report::PageSetup().pdfquerformatdatei, dir.path() + "/aus/QF.pdf");

    // The real run refuses one file for both parts before it draws anything.
    d.runProtocol = nullptr;
    // Without `runProtocol` the real job runs. The two paths differ only in case and count as one
    // file, so the run is refused before either file is written and the button is enabled again.
    d.EditPDFQuerformat->setText(dir.path() + "/AUS/hf.PDF");
    ui.expectMessage(report::kSamePdfFiles);
    d.BtnErstellenClick();
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/aus/HF.pdf"));
    EXPECT_TRUE(d.BtnErstellen->isEnabled());
    closeWith(ui, d, mrNo);
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(TFProtokollDlgTest, RtfDocumentIsCreatedLinkedEditedAndUnlinked)
{
    ScriptedServices ui;
    QStringList editors;
    // Records the file, title and mode each editor was opened with, then closes it as rejected.
    setDialogRunner([&](QDialog& dlg) {
        auto& e = dynamic_cast<TFRTFEdit&>(dlg);
        editors.append(e.FFileName + "|" + e.nodbtitel + "|" + (e.allowrtf ? "rtf" : "text"));
        return int(QDialog::Rejected);
    });
    TFProtokollDlg d;
    open(d);
    // Editing is disabled while no RTF file is linked.
    EXPECT_FALSE(d.BtnRTFBearbeiten->isEnabled());
    const QString rtf = dfv("Anhang.rtf");
    // A new RTF file is written with "VELOR\r\n", linked and checked. The editor is then opened on
    // it in RTF mode.
    ui.expectSaveFile(rtf);
    d.BtnRTFNeuClick();
    EXPECT_EQ(ui.fileRequests().back().caption, "RTF-Datei erzeugen");
    EXPECT_EQ(ui.fileRequests().back().fileName, "Neue_Datei.rtf");
    EXPECT_EQ(dir.read("DruckFV/Anhang.rtf"), "VELOR\r\n");
    EXPECT_TRUE(d.CheckBoxRTF->isChecked());
    EXPECT_EQ(d.LabelRTFStatus->text(), "Status: OK");
    EXPECT_EQ(editors, QStringList{rtf + "|VELOR|rtf"});

    // A linked file that has disappeared is reported when editing and marked as not found.
    QFile::remove(rtf);
    ui.expectMessage("Die RTF-Datei konnte nicht gefunden werden.");
    d.BtnRTFBearbeitenClick();
    EXPECT_EQ(d.LabelRTFStatus->text(), "Status: Datei nicht gefunden");

    // A linked file that is gone is not printed.
    d.BtnErstellenClick();
    EXPECT_FALSE(report::PageSetup().rtfdatei1enabled);

    // Unlinking clears and disables the RTF switch and resets the status.
    d.BtnRTFEntfernenClick();
    EXPECT_FALSE(d.CheckBoxRTF->isChecked());
    EXPECT_FALSE(d.CheckBoxRTF->isEnabled());
    EXPECT_EQ(d.LabelRTFStatus->text(), "Keine Datei ausgewählt");
    closeWith(ui, d, mrNo);
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(TFProtokollDlgTest, MeasuresCallerGetsTheHazardTableOnly)
{
    ScriptedServices ui;
    TFProtokollDlg d;
    // The measure nodes and `hideForMeasures()` are set before `show()`. The print group and all
    // tabs but the hazard table are hidden, and only the landscape file field is enabled.
    d.MassnKnotenListe = QStringList{"000001", "000002"};
    d.hideForMeasures();
    open(d, "AAAA0001", true);
    EXPECT_FALSE(d.GroupBoxDrucken->isVisibleTo(&d));
    EXPECT_FALSE(tabShown(d, d.TabTitelseite));
    EXPECT_FALSE(tabShown(d, d.TabBeschreibung));
    EXPECT_FALSE(tabShown(d, d.TabGefahrstoffe));
    EXPECT_TRUE(tabShown(d, d.TabTabelle));
    EXPECT_FALSE(d.EditPDFHochformat->isEnabled());
    EXPECT_TRUE(d.EditPDFQuerformat->isEnabled());
    // A substance table still checked from the last run changes nothing.
    d.CheckBoxElement[report::ElemSubstances]->setChecked(true);
    // Even with the hazard element unchecked and substances checked, the landscape field stays
    // enabled and the substance tab stays hidden.
    d.CheckBoxElement[report::ElemHazards]->setChecked(false);
    d.updateDependencies();
    EXPECT_TRUE(d.EditPDFQuerformat->isEnabled());
    EXPECT_FALSE(tabShown(d, d.TabGefahrstoffe));
    d.BtnErstellenClick();
    // The run carries the measure nodes joined by commas.
    EXPECT_EQ(runs, QStringList{"AAAA0001|pdf|000001,000002"});
    closeWith(ui, d, mrNo);
    EXPECT_TRUE(ui.allUsed());
}

// The main window's two protocol commands open the dialog for the chosen assessment.
TEST(TFProtokollDlgMainTest, MainWindowCommands)
{
    // `VELOR_HOME` points the main window at a temporary home, and the settings start empty. The
    // runner shows and closes each protocol dialog and records its key, mode and format.
    TempDir home;
    ScriptedServices ui;
    QStringList opened;
    setDialogRunner([&](QDialog& dlg) {
        if (auto* d = qobject_cast<TFProtokollDlg*>(&dlg)) {
            d->show();
            opened.append(d->druckdatei + (d->ispdf ? "|pdf" : "|printer") + "|" + d->aktuelledfv);
            d->close();
        }
        return int(QDialog::Rejected);
    });
    IniFile::dropCache();
    const TPrgSettings saved = prg();
    prg() = TPrgSettings{};
    qputenv("VELOR_HOME", QFile::encodeName(home.path()));
    {
        TFMain main(home.file("velor"), QStringList{}, nullptr);
        // Both menu commands are connected. The print command is disabled until `DateiNeuItem`
        // creates a work system, which also enables both tool buttons.
        EXPECT_TRUE(main.isWired(main.BewertungProtokollDruckItem));
        EXPECT_TRUE(main.isWired(main.BewertungProtokollPDFItem));
        EXPECT_FALSE(main.BewertungProtokollDruckItem->isEnabled());
        main.DateiNeuItem->trigger();
        EXPECT_TRUE(main.toolButton("SBtnProtokollDrucker")->isEnabled());
        EXPECT_TRUE(main.toolButton("SBtnProtokollPDF")->isEnabled());

        // No assessment yet: one is first made from a template; a cancelled choice stops.
        ui.expectMessage("Bitte wählen Sie zunächst die Vorlage");
        // Without an assessment the user is asked for a template first. Only that message is
        // scripted, so no dialog opens.
        main.BewertungProtokollPDFItem->trigger();
        EXPECT_TRUE(opened.isEmpty());

        const QString ws = prg().aktprojekt;
        // The assessment files are written into the work system path relative to the home folder.
        // The dialog receives the key in lower case.
        home.write(ws.mid(home.path().size() + 1) + "CAFE0001.dat",
                   "[Kopfdaten]\r\nbewertung=0\r\n");
        home.write(ws.mid(home.path().size() + 1) + "CAFE0001.tre",
                   "[~Baumknoten]\r\nanzahl=0\r\n");
        // The printer command creates no PDF folder; the PDF command creates it in the work
        // system.
        main.toolButton("SBtnProtokollDrucker")->click();
        EXPECT_FALSE(QFileInfo(ws + "PDF").exists());
        main.toolButton("SBtnProtokollPDF")->click();
        EXPECT_TRUE(QFileInfo(ws + "PDF").isDir());
        const QString format = prg().dfvpfad + "Default.dfv";
        EXPECT_EQ(opened, (QStringList{"cafe0001|printer|" + format, "cafe0001|pdf|" + format}));
        // The dialog was closed without saving, so no last format is recorded.
        EXPECT_EQ(prg().letztedfv, "");

        // An open archive is never written to: its PDFs go to the work system's folder.
        QDir(ws + "PDF").removeRecursively();
        // With an archive open, the PDF folder is created in `archivpfad` and not inside the
        // `_00001` archive folder.
        home.write(ws.mid(home.path().size() + 1) + "_00001/CAFE0001.dat", "[Kopfdaten]\r\nbewertung=0\r\n");
        home.write(ws.mid(home.path().size() + 1) + "_00001/CAFE0001.tre", "[~Baumknoten]\r\nanzahl=0\r\n");
        prg().archivpfad = ws;
        prg().aktprojekt = ws + "_00001/";
        prg().isarchiv = true;
        opened.clear();
        main.BewertungProtokollPDFItem->trigger();
        EXPECT_EQ(opened.size(), 1);
        EXPECT_TRUE(QFileInfo(ws + "PDF").isDir());
        EXPECT_FALSE(QFileInfo(ws + "_00001/PDF").exists());
        prg().aktprojekt = ws;
        prg().isarchiv = false;

        // Closing the main window shows the backup reminder. After that the runner, the
        // environment variable and the settings are restored.
        ui.expectMessage("Bitte denken Sie an Ihre Datensicherung.");
        main.FormClose();
    }
    setDialogRunner({});
    qunsetenv("VELOR_HOME");
    prg() = saved;
    EXPECT_TRUE(ui.allUsed());
}

// The whole road: the dialog fills PageSetup and the job writes both PDF files.
TEST_F(TFProtokollDlgTest, CreatesThePdfFilesOfTheProtocol)
{
    // The real job needs the work-system file and the assessment's tree file as well as its data
    // file.
    ScriptedServices ui;
    dir.write("00001/apinfo.dat", "[Arbeitssystem]\r\naplatz=Dreherei\r\n");
    dir.write("00001/AAAA0001.tre", "[~Baumknoten]\r\nanzahl=0\r\n");
    TFProtokollDlg d;
    d.druckdatei = "AAAA0001";
    d.ispdf = true;
    d.show();
    // Both PDF files must exist and be non-empty after one click on "Erstellen".
    d.EditPDFTitel->setText("Dreherei");
    d.BtnErstellenClick();
    EXPECT_TRUE(QFileInfo(prg().aktprojekt + "PDF/Protokoll_HF.pdf").size() > 0);
    EXPECT_TRUE(QFileInfo(prg().aktprojekt + "PDF/Protokoll_QF.pdf").size() > 0);
    closeWith(ui, d);
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(TFProtokollDlgTest, NarrowMeasuresColumnRefusesTheProtocol)
{
    ScriptedServices ui;
    TFProtokollDlg d;
    open(d);
    d.CheckBoxElement[report::ElemHazards]->setChecked(true);
    // With the picture column on, the 199 mm description and 60 mm picture widths leave the
    // measures column too narrow. The run is refused with a message naming the picture column
    // width.
    d.CheckBoxBildspalte->setChecked(true);
    d.SpinEditBeschrBreite->setValue(199);
    d.SpinEditBildBreite->setValue(60);
    ui.expectMessage("Breite der Bildspalte (60 mm)");
    d.BtnErstellenClick();
    EXPECT_TRUE(runs.isEmpty());
    // Without the picture column the measures column keeps its 20 mm.
    d.CheckBoxBildspalte->setChecked(false);
    // The same widths pass once the picture column is off, and exactly one run is recorded.
    d.BtnErstellenClick();
    EXPECT_EQ(runs.size(), 1);
    closeWith(ui, d, mrNo);
    EXPECT_TRUE(ui.allUsed());
}

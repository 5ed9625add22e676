/*
 * Tests the print side of the hazard-profile dialog TFProfil. It covers the two print tabs and
 * their controls, which edits set the "Geändert" mark, and how settings are kept in the
 * assessment's .lmd and .dat files. It also covers print formats confined to their directory, logo
 * copies, the PDF run through TFRavePrintDlg, and the refusal and write-error paths. Each test
 * works on a fresh temporary workspace, scripts message boxes and file dialogs through
 * ScriptedServices and ends by checking that every scripted answer was used. Modal dialogs are
 * intercepted with setDialogRunner, which TearDown resets along with the global settings.
 */
#include "PdfTools.h"
#include "ScriptedServices.h"
#include "TempDir.h"
#include "app/PrgSettings.h"
#include "gui/common/LogoGroup.h"
#include "gui/profile/ProfilePrintPages.h"
#include "gui/profile/TFProfil.h"
#include "gui/report/PageLayoutPanel.h"
#include "gui/report/TFRavePrintDlg.h"
#include "gui/text/RunDialog.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

// Root "Arbeitsplatz", folder "Mechanik" with two rated leaves (Gm 4 and 6), leaf "Laerm" (8).
const QByteArray kTree =
    "[~Baumknoten]\r\nanzahl=5\r\n0=1\r\n1=10\r\n2=11\r\n3=12\r\n4=20\r\n"
    "[1]\r\ncaption=Arbeitsplatz\r\nlevel=0\r\n[10]\r\ncaption=Mechanik\r\nlevel=1\r\n"
    "[11]\r\ncaption=Quetschen\r\nlevel=2\r\n[12]\r\ncaption=Scheren\r\nlevel=2\r\n"
    "[20]\r\ncaption=Laerm\r\nlevel=1\r\n";
// Header record plus three entries keyed by the tree's node numbers; the PDF test expects "GK = 60
// %" to come out of this data together with kTree.
const QByteArray kDat =
    "[Kopfdaten]\r\ndatum=01.02.2025\r\nbeschreibung=Halle 3\r\nbewertung=0\r\n"
    "[11]\r\nzeile=2\r\nspalte=4\r\n[12]\r\nzeile=3\r\nspalte=4\r\n[20]\r\nzeile=3\r\nspalte=5\r\n";

// Points the global settings from prg() at a temporary directory, so each test gets its own copy
// of assessment AB000001. The previous settings are restored afterwards.
class TFProfilDruckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Drops cached INI contents, so data cached by an earlier test in the same process is not
        // read in place of the files written below.
        IniFile::dropCache();
        // Copy of the whole settings object, taken before any field is changed, which TearDown
        // assigns back.
        saved = prg();
        prg().prgpfad = dir.path() + "/";
        prg().aktprojekt = dir.path() + "/00001/";
        // The print-formats directory; the format test expects the save dialog to open here and
        // refuses files outside it.
        prg().dfvpfad = dir.path() + "/DruckFV/";
        prg().isarchiv = false;
        prg().tbflokal = true;
        dir.write("00001/apinfo.dat",
                  "[Arbeitssystem]\r\nAPlatz=Dreherei\r\nBetrieb=Werk 1\r\n"
                  "[APDMemoBemerkungen]\r\nLines=1\r\nLine1=Nur mit Gehoerschutz\r\n");
        dir.write("00001/AB000001.tre", kTree);
        dir.write("00001/AB000001.dat", kDat);
        // A placeholder file makes the DruckFV directory exist before the dialog opens.
        dir.write("DruckFV/x.txt", "");
    }
    void TearDown() override
    {
        // Removes any dialog interceptor, so one test's runner cannot answer dialogs in the next.
        setDialogRunner({});
        prg() = saved;
    }
    QString ws(const QString& name) const { return prg().aktprojekt + name; }
    // The id is set before show(), because the tests expect tree, ratings and print settings to be
    // loaded when the dialog is shown.
    void open(TFProfil& d)
    {
        d.bewertungsid = "AB000001";
        d.show();
    }

    TempDir dir;
    TPrgSettings saved;
};

} // namespace

// Checks the tab layout, the presence of the named controls, group titles and labels, the defaults
// used when no .lmd exists, and which edits set the change mark.
TEST_F(TFProfilDruckTest, PrintTabsCarryEveryControlAndOnlyTheNamedChangesMarkThem)
{
    ScriptedServices ui;
    TFProfil d;
    open(d);
    QStringList tabs;
    for (int i = 0; i < d.PageControl1->count(); ++i)
        tabs << d.PageControl1->tabText(i);
    EXPECT_EQ(tabs, QStringList({"Sichtbare Items", "Gefährdungsprofil", "Verteilung",
                                 "Druckeinstellungen: Seitenformat",
                                 "Druckeinstellungen: Druckumfang"}));
    for (const char* name :
         {"SpinEditRandL", "SpinEditRandR", "SpinEditRandO", "SpinEditRandU", "BtnStandardRaender",
          "RBtnFCol", "RBtnFSW", "CheckBoxPreview", "CheckBoxAnlagenLMM", "CheckBoxAnlagenMW",
          "EditTitel", "CheckBoxWerk", "CheckBoxBBereich", "CheckBoxABereich", "CheckBoxPrintBem",
          "CheckBoxGefKennzahl", "CheckBoxVerteilung", "LabelLogoLNameB", "CheckBoxLogoL",
          "SpinEditLogoBreiteL", "LabelLogoRNameB", "CheckBoxLogoR", "SpinEditLogoBreiteR",
          "BtnDFVLaden", "BtnDFVSpeichern", "BtnDFVSpeichernUnter", "BtnDruck", "BtnPDF"})
        EXPECT_NE(d.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    QStringList groups;
    for (const QGroupBox* g : d.findChildren<QGroupBox*>())
        groups << g->title();
    for (const char* title : {"Ränder (in mm)", "Ausdruck des Gefährdungsprofils",
                              "Sonstige Einstellungen", "Anlagen", "Seitenfuß", "Seitenkopf",
                              "Logo oben links", "Logo oben rechts"})
        EXPECT_TRUE(groups.contains(QString::fromUtf8(title))) << title;
    QStringList labels;
    for (const QLabel* l : d.findChildren<QLabel*>())
        labels << l->text();
    for (const char* text :
         {"Hinweis: Leere Felder werden nicht gedruckt", "Kopie in VELOR:",
          "Die Druckvorschau wird nur beim Ausdruck aktiviert",
          "Bei 0 mm Breite: automatische Berechnung", "(kein Bild verknüpft)"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;
    EXPECT_EQ(d.BtnDFVSpeichernUnter->text(), "DF speichern unter ...");
    EXPECT_EQ(d.BtnDFVSpeichernUnter->toolTip(), "Aktuelle Einstellungen als Druckformat speichern");
    EXPECT_EQ(d.BtnDFVLaden->text(), "Druckformat laden ...");
    EXPECT_EQ(d.BtnDruck->toolTip(), "Tabelle auf Drucker ausgeben");
    // The defaults of a missing ".lmd".
    ProfilePrintPages& p = *d.Druck;
    EXPECT_EQ(p.SpinEditRandL->value(), 25);
    EXPECT_EQ(p.SpinEditRandR->value(), 20);
    EXPECT_TRUE(p.RBtnFCol->isChecked());
    EXPECT_EQ(p.EditTitel->text(), "Analysebericht");
    EXPECT_EQ(d.PanelDruckStatus->text(), "");
    // The status field holding "Geändert" is the first one, the format the fifth.
    const QList<QLabel*> fields = d.StatusBar1->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    ASSERT_GE(fields.size(), 5);
    EXPECT_EQ(fields[0], d.PanelDruckStatus);
    EXPECT_EQ(fields[4], d.PanelDruckformat);

    // Switches to the page-format tab before making the edits whose marking is checked below.
    d.PageControl1->setCurrentIndex(3);
    const std::pair<const char*, std::function<void()>> marking[] = {
        {"margin", [&] { p.SpinEditRandO->setValue(30); }},
        {"black and white", [&] { p.RBtnFSW->setChecked(true); }},
        {"preview", [&] { p.CheckBoxPreview->setChecked(true); }},
        {"annex LMM", [&] { p.CheckBoxAnlagenLMM->setChecked(true); }},
        {"annex MW", [&] { p.CheckBoxAnlagenMW->setChecked(true); }},
        {"remarks", [&] { p.CheckBoxPrintBem->setChecked(false); }},
        {"GK", [&] { p.CheckBoxGefKennzahl->setChecked(false); }},
        {"distribution", [&] { p.CheckBoxVerteilung->setChecked(false); }},
        {"standard margins", [&] { p.BtnStandardRaender->click(); }},
    };
    // The status is cleared before each change, so a mark left by the previous change cannot
    // satisfy the check.
    for (const auto& [what, change] : marking) {
        d.PanelDruckStatus->clear();
        change();
        EXPECT_EQ(d.PanelDruckStatus->text(), "Geändert") << what;
    }
    // The last marking step, the standard-margins button, reset the top margin from 30 back to 20.
    EXPECT_EQ(p.SpinEditRandO->value(), 20);
    const std::pair<const char*, std::function<void()>> quiet[] = {
        {"title", [&] { p.EditTitel->setText("Profil Halle 3"); }},
        {"Werk", [&] { p.CheckBoxWerk->setChecked(false); }},
        {"BBereich", [&] { p.CheckBoxBBereich->setChecked(false); }},
        {"ABereich", [&] { p.CheckBoxABereich->setChecked(false); }},
    };
    // Cleared only once: because a mark would stay, an empty status after each of these edits
    // shows that none of them marks.
    d.PanelDruckStatus->clear();
    for (const auto& [what, change] : quiet) {
        change();
        EXPECT_EQ(d.PanelDruckStatus->text(), "") << what;
    }
    // Leaving "Sichtbare Items" clears it; printing is offered everywhere but there.
    p.CheckBoxPreview->setChecked(false);
    d.PageControl1->setCurrentIndex(0);
    EXPECT_FALSE(d.BtnDruck->isEnabled());
    EXPECT_FALSE(d.BtnPDF->isEnabled());
    d.PageControl1->setCurrentIndex(4);
    EXPECT_EQ(d.PanelDruckStatus->text(), "");
    EXPECT_TRUE(d.BtnDruck->isEnabled());
    EXPECT_TRUE(d.BtnPDF->isEnabled());
    d.BtnSchliessen->click();
    // Every scripted message and file answer must have been consumed.
    EXPECT_TRUE(ui.allUsed());
}

// An existing .lmd with a foreign [PSA] section shows that closing adds the [Profil] section
// without touching other sections, and also writes the margins into the .dat.
TEST_F(TFProfilDruckTest, SettingsAreWrittenAtCloseAndFoundAgainOnReopening)
{
    ScriptedServices ui;
    dir.write("00001/AB000001.lmd", "[PSA]\r\nRandL=11\r\n");
    {
        TFProfil d;
        open(d);
        ProfilePrintPages& p = *d.Druck;
        p.SpinEditRandL->setValue(30);
        p.SpinEditRandU->setValue(15);
        p.RBtnFSW->setChecked(true);
        p.CheckBoxPreview->setChecked(true);
        p.EditTitel->setText("Profil Dreherei");
        p.CheckBoxABereich->setChecked(false);
        p.CheckBoxVerteilung->setChecked(false);
        p.CheckBoxAnlagenMW->setChecked(true);
        d.BtnSchliessen->click();
    }
    const QByteArray lmd = dir.read("00001/AB000001.lmd");
    // The written order is RandR before RandL, and the test pins that order right after the kept
    // [PSA] lines.
    EXPECT_TRUE(lmd.startsWith("[PSA]\r\nRandL=11\r\n[Profil]\r\nRandR=20\r\nRandL=30\r\n"))
        << lmd.toStdString();
    // Black and white is stored as Farbe=0, the preview box as Preview=1.
    EXPECT_TRUE(lmd.contains("Farbe=0\r\nPreview=1\r\n"));
    const QByteArray dat = dir.read("00001/AB000001.dat");
    // The untouched top margin is written too, with its default of 20.
    EXPECT_TRUE(dat.contains("[Profil]\r\nRandR=20\r\nRandL=30\r\nRandO=20\r\nRandU=15\r\n"))
        << dat.toStdString();
    {
        TFProfil d;
        open(d);
        ProfilePrintPages& p = *d.Druck;
        EXPECT_EQ(p.SpinEditRandL->value(), 30);
        EXPECT_EQ(p.SpinEditRandU->value(), 15);
        EXPECT_TRUE(p.RBtnFSW->isChecked());
        EXPECT_FALSE(p.RBtnFCol->isChecked());
        EXPECT_TRUE(p.CheckBoxPreview->isChecked());
        EXPECT_EQ(p.EditTitel->text(), "Profil Dreherei");
        EXPECT_FALSE(p.CheckBoxABereich->isChecked());
        // "Werk" was never unchecked, so it must come back checked while "ABereich" stays off.
        EXPECT_TRUE(p.CheckBoxWerk->isChecked());
        EXPECT_FALSE(p.CheckBoxVerteilung->isChecked());
        EXPECT_TRUE(p.CheckBoxAnlagenMW->isChecked());
        EXPECT_FALSE(p.CheckBoxAnlagenLMM->isChecked());
        // Loading is no change.
        EXPECT_EQ(d.PanelDruckStatus->text(), "");
        d.BtnSchliessen->click();
    }
    // Unchanged settings give the same bytes again.
    EXPECT_EQ(dir.read("00001/AB000001.lmd"), lmd);
    EXPECT_TRUE(ui.allUsed());
}

// In archive mode closing writes neither an .lmd nor margins into the .dat, even after a margin
// edit.
TEST_F(TFProfilDruckTest, ArchiveWritesNoSettings)
{
    ScriptedServices ui;
    prg().isarchiv = true;
    {
        TFProfil d;
        open(d);
        d.Druck->SpinEditRandL->setValue(40);
        d.BtnSchliessen->click();
    }
    EXPECT_FALSE(Fs::exists(ws("AB000001.lmd")));
    EXPECT_EQ(dir.read("00001/AB000001.dat"), kDat);
}

TEST_F(TFProfilDruckTest, PrintFormatsAreSavedLoadedAndKeptInTheirDirectory)
{
    ScriptedServices ui;
    TFProfil d;
    open(d);
    ProfilePrintPages& p = *d.Druck;
    const QString format = dir.file("DruckFV/Halle.dfd");

    // "Druckformat speichern" without a current format asks for a name first.
    p.SpinEditRandR->setValue(33);
    // The scripted save dialog answers with a path inside DruckFV, which the dialog accepts.
    ui.expectSaveFile(format);
    d.BtnDFVSpeichern->click();
    ASSERT_FALSE(ui.fileRequests().empty());
    const FileDialogRequest saveReq = ui.fileRequests().back();
    EXPECT_EQ(saveReq.caption, "Druckformat speichern");
    EXPECT_EQ(saveReq.fileName, "Neues_Druckformat.dfd");
    EXPECT_EQ(saveReq.directory, prg().dfvpfad);
    EXPECT_TRUE(saveReq.filter.contains("*.dfd"));
    EXPECT_TRUE(Fs::isFile(format));
    EXPECT_EQ(d.aktuelledfd, format);
    // The format field shows the path in lower case while aktuelledfd keeps it as given.
    EXPECT_EQ(d.PanelDruckformat->text(), format.toLower());
    // A successful save clears the change mark.
    EXPECT_EQ(d.PanelDruckStatus->text(), "");
    EXPECT_TRUE(dir.read("DruckFV/Halle.dfd").startsWith("[Profil]\r\nRandR=33\r\n"));

    // With a current format it is saved in place.
    p.SpinEditRandR->setValue(34);
    // No file answer is scripted here, since with a current format the button writes in place
    // without asking.
    d.BtnDFVSpeichern->click();
    EXPECT_TRUE(dir.read("DruckFV/Halle.dfd").startsWith("[Profil]\r\nRandR=34\r\n"));

    // Saving under a name outside the print formats directory is refused.
    const QString outside = dir.file("00001/Fremd.dfd");
    ui.expectSaveFile(outside);
    ui.expectMessage("Die Datei mit dem Druckformat muß im Verzeichnis");
    // The refused name must not become the current format and must not be created.
    d.BtnDFVSpeichernUnter->click();
    EXPECT_FALSE(Fs::exists(outside));
    EXPECT_EQ(d.aktuelledfd, format);

    // Loading: a change is offered for saving first; Cancel stops before the dialog.
    p.SpinEditRandR->setValue(40);
    // Cancel ends the load before the open dialog, so no file answer is scripted and the edited 40
    // stays.
    ui.expectMessage("Wollen Sie vorher die Änderungen speichern?", mrCancel);
    d.BtnDFVLaden->click();
    EXPECT_EQ(p.SpinEditRandR->value(), 40);
    // No: the format is loaded without saving.
    ui.expectMessage("Wollen Sie vorher die Änderungen speichern?", mrNo);
    ui.expectOpenFile(format);
    // "No" discards the edit: Halle.dfd still holds 34 from the in-place save, which is what gets
    // loaded.
    d.BtnDFVLaden->click();
    EXPECT_EQ(ui.fileRequests().back().caption, "Druckformat laden");
    // The open dialog proposes the current format's file name.
    EXPECT_EQ(ui.fileRequests().back().fileName, "Halle.dfd");
    EXPECT_EQ(p.SpinEditRandR->value(), 34);
    EXPECT_EQ(d.PanelDruckStatus->text(), "");
    // Yes saves into the current format first.
    p.SpinEditRandR->setValue(41);
    ui.expectMessage("Wollen Sie vorher die Änderungen speichern?", mrYes);
    ui.expectOpenFile(format);
    // "Yes" first writes 41 into Halle.dfd and then loads that file, so the value read back is 41
    // again.
    d.BtnDFVLaden->click();
    EXPECT_EQ(p.SpinEditRandR->value(), 41);

    // A format elsewhere is refused and changes nothing.
    dir.write("00001/Fremd.dfd", "[Profil]\r\nRandR=5\r\n");
    ui.expectOpenFile(outside);
    ui.expectMessage("Die Datei mit dem Druckformat muß im Verzeichnis");
    d.BtnDFVLaden->click();
    EXPECT_EQ(p.SpinEditRandR->value(), 41);
    EXPECT_EQ(d.aktuelledfd, format);
    d.BtnSchliessen->click();
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(TFProfilDruckTest, ReplacedOrDeletedLogoKeepsEveryCopy)
{
    // The same small image saved under two names, one with an upper-case extension, as sources for
    // the logo copies.
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(dir.file("Logo.JPG"), "JPG"));
    ASSERT_TRUE(img.save(dir.file("zweites.jpg"), "JPG"));
    ScriptedServices ui;
    // Fixes the clock and random values handed out by the scripted services, so the run does not
    // depend on them.
    ui.setNow(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    ui.setRandom({7, 9});
    TFProfil d;
    open(d);
    LogoGroup& logo = *d.Druck->LogoL;
    ui.expectOpenFile(dir.file("Logo.JPG"));
    logo.BtnLogoLaden->click();
    const QString first = logo.name();
    // The copy gets a 12-character lower-case name instead of the source file's name.
    ASSERT_EQ(first.size(), 12) << first.toStdString();
    EXPECT_EQ(first, first.toLower());
    EXPECT_EQ(logo.LabelName->text(), first);
    EXPECT_EQ(logo.status(), "Status: OK");
    EXPECT_EQ(d.PanelDruckStatus->text(), "Geändert");

    // Replacing makes a second copy; the first may be named by another format.
    d.PanelDruckStatus->clear();
    ui.expectOpenFile(dir.file("zweites.jpg"));
    logo.BtnLogoLaden->click();
    const QString second = logo.name();
    EXPECT_NE(second, first);
    // Both copies stay in DruckFV/Bilder after replacing, since the first one may still be named
    // by another format.
    EXPECT_EQ(Fs::entries(dir.file("DruckFV/Bilder")).size(), 2);
    EXPECT_EQ(d.PanelDruckStatus->text(), "Geändert");

    // "Logo drucken" and the width mark the settings as changed.
    d.PanelDruckStatus->clear();
    logo.SpinEditLogoBreite->setValue(30);
    EXPECT_EQ(d.PanelDruckStatus->text(), "Geändert");
    d.PanelDruckStatus->clear();
    logo.CheckBoxLogo->setChecked(false);
    EXPECT_EQ(d.PanelDruckStatus->text(), "Geändert");
    // Turned back on so the left logo is printed again before it is deleted.
    logo.CheckBoxLogo->setChecked(true);

    // Deleting unlinks only.
    d.PanelDruckStatus->clear();
    ui.expectMessage("Wollen Sie das Logo wirklich löschen ?", mrYes);
    logo.BtnLogoLoeschen->click();
    EXPECT_TRUE(logo.name().isEmpty());
    EXPECT_EQ(logo.status(), "Status: - - -");
    // Deleting empties the link but leaves both copied files in place.
    EXPECT_EQ(Fs::entries(dir.file("DruckFV/Bilder")).size(), 2);
    EXPECT_EQ(d.PanelDruckStatus->text(), "Geändert");

    // The right logo keeps its copy across closing and reopening.
    ui.expectOpenFile(dir.file("zweites.jpg"));
    d.Druck->LogoR->BtnLogoLaden->click();
    const QString right = d.Druck->LogoR->name();
    d.BtnSchliessen->click();
    // The deleted left logo is written as an empty LogoLDatei entry.
    EXPECT_TRUE(dir.read("00001/AB000001.lmd").contains("LogoLDatei=\r\n"));
    TFProfil again;
    open(again);
    EXPECT_EQ(again.Druck->LogoR->name(), right);
    EXPECT_EQ(again.Druck->LogoR->status(), "Status: OK");
    // The label falls back to the "(kein Bild verknüpft)" text when no file is linked.
    EXPECT_EQ(again.Druck->LogoL->LabelName->text(), "(kein Bild verknüpft)");
    again.BtnSchliessen->click();
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(TFProfilDruckTest, PdfButtonWritesTheProfilePage)
{
    ScriptedServices ui;
    const QString pdf = dir.file("00001/PDF/Profil.pdf");
    TFRavePrintDlg* seen = nullptr;
    QStringList offered;
    bool portraitFixed = false;
    std::vector<bool> enabledDuring;
    TFProfil d;
    // Stands in for the modal print dialog: records what the dialog was given and checks that the
    // page is fixed to portrait. It also checks that the row-range fields of the PDF tab are
    // hidden, then sets the target file and confirms.
    setDialogRunner([&](QDialog& dialog) {
        auto& dlg = dynamic_cast<TFRavePrintDlg&>(dialog);
        seen = &dlg;
        offered << dlg.userinidatei << dlg.entry << dlg.kopfleistentext << dlg.windowTitle()
                << dlg.EditPDFDateiname->text();
        portraitFixed = dlg.Seite->RadioHochformat->isChecked() &&
                        !dlg.Seite->RadioHochformat->isEnabled() &&
                        !dlg.Seite->RadioQuerformat->isEnabled();
        EXPECT_TRUE(dlg.SpinEditPDFErsteZeile->isHidden());
        EXPECT_TRUE(dlg.SpinEditPDFLetzteZeile->isHidden());
        for (const QLabel* label : dlg.TabPDF->findChildren<QLabel*>())
            EXPECT_FALSE(label->text().endsWith("Zeile:") && !label->isHidden())
                << label->text().toStdString();
        dlg.EditPDFDateiname->setText(pdf);
        dlg.BtnOK->click();
        // Returns the result set by the OK click, so TFProfil sees an accepted dialog and writes
        // the PDF.
        return dlg.result();
    });
    open(d);
    // The profile tab is chosen, because printing is disabled on the "Sichtbare Items" tab.
    d.PageControl1->setCurrentIndex(1);
    d.Druck->EditTitel->setText("Profil Dreherei");
    d.BtnPDF->click();
    ASSERT_NE(seen, nullptr);
    // The offered values are the settings file in the print-formats directory, the entry
    // "ProfilP", and the same text as header and window title.
    EXPECT_EQ(offered.mid(0, 4),
              QStringList({prg().dfvpfad + "profil.cfg", "ProfilP", "Profil der Gefährdungen",
                           "Profil der Gefährdungen"}));
    EXPECT_TRUE(offered.value(4).endsWith("/Profil.pdf")) << offered.value(4).toStdString();
    EXPECT_TRUE(portraitFixed);
    ASSERT_TRUE(Fs::isFile(pdf));
    const QString text = test::pdfText(pdf);
    // The PDF must hold the edited title, tree captions, the workplace, the remark line from
    // apinfo.dat and the GK value.
    for (const char* part : {"Profil Dreherei", "Arbeitsplatz", "Dreherei", "Mechanik",
                             "Quetschen", "Laerm", "Gefährdungsfaktoren", "GK = 60 %",
                             "Nur mit Gehoerschutz"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << "\n" << text.toStdString();
    EXPECT_EQ(test::pdfInfoField(pdf, "Pages"), "1");
    // After the PDF run every button is enabled again.
    for (QPushButton* b : {d.BtnSchliessen, d.BtnDruck, d.BtnPDF, d.BtnDFVLaden,
                           d.BtnDFVSpeichern, d.BtnDFVSpeichernUnter})
        EXPECT_TRUE(b->isEnabled());
    d.BtnSchliessen->click();
    EXPECT_TRUE(ui.allUsed());
}

// With 99 mm left and right margins less than 10 mm remain, so both print buttons refuse with a
// message before any dialog is run.
TEST_F(TFProfilDruckTest, MarginsWithoutRoomRefuseThePrint)
{
    ScriptedServices ui;
    int dialogs = 0;
    setDialogRunner([&](QDialog&) {
        ++dialogs;
        return 0;
    });
    TFProfil d;
    open(d);
    d.PageControl1->setCurrentIndex(3);
    d.Druck->SpinEditRandL->setValue(99);
    d.Druck->SpinEditRandR->setValue(99);
    ui.expectMessage("weniger als 10 mm Platz");
    d.BtnPDF->click();
    ui.expectMessage("weniger als 10 mm Platz");
    d.BtnDruck->click();
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(d.BtnPDF->isEnabled());
    d.BtnSchliessen->click();
    EXPECT_TRUE(ui.allUsed());
}

// A write hook makes every .lmd write fail with EACCES; closing reports this with the error number
// and still goes on.
TEST_F(TFProfilDruckTest, SettingsFileThatCannotBeCreatedIsReportedAndClosingGoesOn)
{
    ScriptedServices ui;
    {
        TFProfil d;
        open(d);
        Fs::setWriteFaultHook(
            [](const QString& target) { return target.endsWith(".lmd") ? EACCES : 0; });
        ui.expectMessage("Beim Anlegen der Druckformat-Datei meldete Windows den Fehler Nr. ");
        d.BtnSchliessen->click();
        // The hook is removed before the checks below read the workspace files.
        Fs::setWriteFaultHook(nullptr);
        EXPECT_FALSE(d.isVisible());
    }
    EXPECT_FALSE(Fs::exists(ws("AB000001.lmd")));
    // The failed .lmd write stops neither the marks file .lmr nor the margins in the .dat.
    EXPECT_TRUE(Fs::isFile(ws("AB000001.lmr")));
    EXPECT_TRUE(dir.read("00001/AB000001.dat").contains("[Profil]\r\nRandR=20\r\n"));
    EXPECT_TRUE(ui.allUsed());
}

/*
 * Exercises the PSA window TFPSAMaennchen and the catalogue dialog TFPSAVerw on a temporary
 * project. The fixture sets the program, project and print-format folders in the global settings
 * and writes an assessment whose first region lists two items. Tests drive each region's add,
 * toggle and remove buttons, template and print-format loading, and logo handling, with
 * ScriptedServices supplying input text, file choices and message answers. An item whose text
 * starts with "~" keeps the tilde in the stored data but is shown without it, in red.
 */
#include "gui/special/TFPSAMaennchen.h"
#include "gui/special/TFPSAVerw.h"

#include "ScriptedServices.h"
#include "TempDir.h"
#include "app/PrgSettings.h"
#include "gui/common/DirtyMarker.h"
#include "gui/common/LogoGroup.h"
#include "gui/text/RunDialog.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"

#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

class TFPSAMaennchenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IniFile::dropCache();
        saved = prg();
        prg().prgpfad = dir.path() + "/";
        prg().aktprojekt = dir.path() + "/00001/";
        prg().dfvpfad = dir.path() + "/DruckFV/";
        prg().isarchiv = false;
        dir.write("00001/apinfo.dat", "[Arbeitssystem]\r\naplatz=Schweisserei\r\n");
        dir.write("00001/AAAA0001.dat",
                  "[Kopfdaten]\r\nbeschreibung=B\r\n[PSA]\r\npsa00items=2\r\npsa00item1=~Brille\r\n"
                  "psa00item2=Visier\r\n");
        // An empty file, written so that the print-format folder exists.
        dir.write("DruckFV/x.txt", "");
    }
    void TearDown() override
    {
        setDialogRunner({});
        prg() = saved;
    }
    QString dat() const { return prg().aktprojekt + "AAAA0001.dat"; }
    TempDir dir;
    TPrgSettings saved;
};

} // namespace

TEST_F(TFPSAMaennchenTest, RegionsShowTheItemsAndAddToggleRemoveChangeThem)
{
    ScriptedServices ui;
    TFPSAMaennchen d;
    d.bewertungsid = "AAAA0001";
    d.show();
    EXPECT_EQ(d.windowTitle(), "PSA - Schweisserei");
    // Region 0 shows the psa00 items. "~Brille" appears as "Brille" in red.
    QListWidget* l = d.Regionen[0].ListBox;
    ASSERT_EQ(l->count(), 2);
    EXPECT_EQ(l->item(0)->text(), "Brille");
    EXPECT_EQ(l->item(0)->foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(d.Regionen[0].SBtnEdit->toolTip(), "PSA bearbeiten");

    // Blank answers, the default and Cancel add nothing.
    ui.expectInput(QString("   ")).expectInput(QString("Neue PSA")).expectInput(std::nullopt);
    // The three answers are blank, the unchanged default and Cancel (nullopt); none of them adds
    // an item or sets the marker.
    for (int i = 0; i < 3; ++i)
        d.Regionen[0].SBtnAdd->click();
    EXPECT_EQ(l->count(), 2);
    EXPECT_TRUE(d.marker()->text().isEmpty());
    // The tilde is kept in the data but stripped for display, and the marker now shows the change.
    ui.expectInput(QString("~Gesichtsschutz"));
    d.Regionen[0].SBtnAdd->click();
    EXPECT_EQ(l->item(2)->text(), "Gesichtsschutz");
    EXPECT_EQ(d.marker()->text(), "PSA geändert");

    // Toggle with no current row only shows the message. Toggling row 1 then prefixes the stored
    // item with "~".
    ui.expectMessage("Bitte markieren Sie den Eintrag, der geändert werden soll.");
    l->clearSelection();
    l->setCurrentRow(-1);
    d.Regionen[0].SBtnToggle->click();
    l->setCurrentRow(1);
    d.Regionen[0].SBtnToggle->click();
    EXPECT_EQ(d.blatt().regionen[0][1], "~Visier");
    // Region 4 is empty, so remove can only report that there is nothing to delete.
    ui.expectMessage("Es ist kein Eintrag vorhanden, der gelöscht werden könnte.");
    d.Regionen[4].SBtnRemove->click();
    // Removing row 0 asks first; Yes drops "~Brille", leaving "~Visier" and the added item.
    ui.expectMessage("wirklich gelöscht werden?", mrYes);
    l->setCurrentRow(0);
    d.Regionen[0].SBtnRemove->click();
    d.MemoBemerkungen->setPlainText("Bemerkung");
    // OK writes the regions and the remark into the assessment, and ReadPsaBlatt reads them back
    // with their tildes.
    d.BtnOK->click();
    const TPsaBlatt b = ReadPsaBlatt(dat());
    EXPECT_EQ(b.regionen[0], (QStringList{"~Visier", "~Gesichtsschutz"}));
    EXPECT_EQ(b.bemerkungen, "Bemerkung");
    // The print settings went to the assessment's ".lmd" with their defaults.
    EXPECT_TRUE(dir.read("00001/AAAA0001.lmd").startsWith("[PSA]\r\nLogoLDatei=\r\nLogoLDruck=1\r\n"));
}

TEST_F(TFPSAMaennchenTest, TemplatesChangeThePsaButNotThePrintFormatMarker)
{
    // A template with one item for region 2 and a remark in APDMemoBem.
    dir.write("DruckFV/vorlage.psa", "[PSA]\r\npsa02items=1\r\npsa02item1=FFP3\r\n[APDMemoBem]\r\nLines=1\r\nLine1=V\r\n");
    ScriptedServices ui;
    TFPSAMaennchen d;
    d.bewertungsid = "AAAA0001";
    d.show();
    // A margin change sets the separate print-format marker.
    d.SpinEditRandO->setValue(15);
    EXPECT_EQ(d.LabelDruckGeaendert->text(), "Druckformat geändert");
    ui.expectOpenFile(dir.file("DruckFV/vorlage.psa"));
    // Loading a template replaces every region, so region 0 is emptied, and replaces the remark.
    // It sets the PSA marker and leaves the print-format marker as it was.
    d.BtnVorlageLaden->click();
    EXPECT_EQ(d.Regionen[0].ListBox->count(), 0);
    EXPECT_EQ(d.Regionen[2].ListBox->item(0)->text(), "FFP3");
    EXPECT_EQ(d.MemoBemerkungen->toPlainText(), "V");
    EXPECT_EQ(d.marker()->text(), "PSA geändert");
    EXPECT_EQ(d.LabelDruckGeaendert->text(), "Druckformat geändert");

    ui.expectSaveFile(dir.file("DruckFV/kopie.psa"));
    // Saving as a template writes the current sheet to the chosen file; the assessment stays
    // marked as changed.
    d.BtnVorlageSpeichern->click();
    EXPECT_EQ(d.marker()->text(), "PSA geändert");
    EXPECT_EQ(ReadPsaBlatt(dir.file("DruckFV/kopie.psa")).regionen[2], QStringList{"FFP3"});

    // Cancel now asks, and No leaves the assessment alone.
    ui.expectMessage("Wollen Sie die Änderungen speichern", mrNo);
    // Closing with No leaves region 0 of the assessment with its two items.
    d.close();
    EXPECT_EQ(ReadPsaBlatt(dat()).regionen[0].size(), 2);
}

TEST_F(TFPSAMaennchenTest, PrintFormatsMustLieInThePrintFormatsFolder)
{
    // Two formats with different RandL values show which one was applied.
    dir.write("anderswo/f.dfd", "[PSA]\r\nRandL=5\r\n");
    dir.write("DruckFV/f.dfd", "[PSA]\r\nRandL=7\r\n");
    ScriptedServices ui;
    TFPSAMaennchen d;
    d.bewertungsid = "AAAA0001";
    d.show();
    // A file outside dfvpfad is refused with a message and RandL keeps 25. The copy inside DruckFV
    // loads 7, clears the print-format marker and is shown in the label.
    ui.expectOpenFile(dir.file("anderswo/f.dfd")).expectMessage("muß im Verzeichnis");
    d.BtnDFVLaden->click();
    EXPECT_EQ(d.SpinEditRandL->value(), 25);
    ui.expectOpenFile(dir.file("DruckFV/f.dfd"));
    d.BtnDFVLaden->click();
    EXPECT_EQ(d.SpinEditRandL->value(), 7);
    EXPECT_TRUE(d.LabelDruckGeaendert->text().isEmpty());
    EXPECT_EQ(d.LabelDruckformat->text(), " Druckformat: " + dir.file("DruckFV/f.dfd"));
    d.close();
}

TEST_F(TFPSAMaennchenTest, LogoLoadMakesACopyAndDeleteKeepsEveryCopy)
{
    // A small JPEG to use as the logo source.
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(dir.file("logo.jpg"), "JPG"));
    ScriptedServices ui;
    // Fixes the time that ScriptedServices reports during the logo copy.
    ui.setNow(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    TFPSAMaennchen d;
    d.bewertungsid = "AAAA0001";
    d.show();
    ui.expectOpenFile(dir.file("logo.jpg"));
    // Loading copies the image into DruckFV/Bilder under a 12-character name and sets the status
    // to OK.
    d.LogoL->BtnLogoLaden->click();
    const QString name = d.LogoL->name();
    ASSERT_EQ(name.size(), 12) << name.toStdString();
    EXPECT_EQ(d.LogoL->status(), "Status: OK");
    const QStringList copies = Fs::entries(dir.file("DruckFV/Bilder"));
    ASSERT_EQ(copies.size(), 1);
    ui.expectMessage("Wollen Sie das Logo wirklich löschen ?", mrYes);
    // Deleting clears the logo's name and status but leaves the copied file in place, and counts
    // as a print-format change.
    d.LogoL->BtnLogoLoeschen->click();
    EXPECT_TRUE(d.LogoL->name().isEmpty());
    EXPECT_EQ(d.LogoL->status(), "Status: - - -");
    EXPECT_EQ(Fs::entries(dir.file("DruckFV/Bilder")).size(), 1);
    EXPECT_EQ(d.LabelDruckGeaendert->text(), "Druckformat geändert");
    ui.expectMessage("Wollen Sie die Änderungen speichern", mrNo);
    d.close();
}

TEST(TFPSAVerwTest, CopyRulesCatalogueSaveAndCancel)
{
    TempDir dir;
    IniFile::dropCache();
    const TPrgSettings saved = prg();
    prg().prgpfad = dir.path() + "/";
    // The catalogue lives in prgpfad: section "00" with a lines count and zeile1..N entries.
    dir.write("PSAliste.ini", "[00]\r\nlines=2\r\nzeile1=Brille\r\nzeile2=Visier\r\n");
    ScriptedServices ui;
    {
        TFPSAVerw d;
        // inikey picks the catalogue section, and setGetragen fills the worn list before show().
        d.inikey = "00";
        d.setGetragen({"Brille"});
        d.show();
        EXPECT_EQ(d.EditPSAFilename->text(), dir.file("PSAliste.ini"));
        ASSERT_EQ(d.CheckListBoxPSA->count(), 2);
        d.CheckListBoxPSA->setCurrentRow(0); // nothing ticked: the current entry is copied
        // Copying as permanent stores the entry with a leading "~".
        d.BtnKopStaendig->click();
        EXPECT_EQ(d.getragen(), QStringList{"~Brille"});
        // With boxes ticked, the ticked entries are copied as occasional, without a tilde, and the
        // worn list then holds Brille and Visier.
        d.CheckListBoxPSA->item(0)->setCheckState(Qt::Checked);
        d.CheckListBoxPSA->item(1)->setCheckState(Qt::Checked);
        d.BtnKopGelegentlich->click();
        EXPECT_EQ(d.getragen(), (QStringList{"Brille", "Visier"}));
        // The untouched default "(Neue PSA)" adds nothing, while "Helm" is appended to the
        // catalogue.
        ui.expectInput(QString("(Neue PSA)")).expectInput(QString("Helm"));
        d.BtnPSA1Neu->click();
        EXPECT_EQ(d.CheckListBoxPSA->count(), 2);
        d.BtnPSA1Neu->click();
        EXPECT_EQ(d.CheckListBoxPSA->count(), 3);
        // OK rewrites the section: the entries come first, and lines is moved to the end and
        // updated to 3.
        d.BtnOK->click();
    }
    EXPECT_EQ(dir.read("PSAliste.ini"), QByteArray("[00]\r\nzeile1=Brille\r\nzeile2=Visier\r\nzeile3=Helm\r\nlines=3\r\n"));
    {
        // Only the worn list changed: no question, nothing written.
        TFPSAVerw d;
        d.inikey = "00";
        d.show();
        ui.expectInput(QString("Schild"));
        EXPECT_FALSE(d.BtnPSA2Neu->isEnabled()); // the selection list is entered first
        QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
        // Focus on the worn list turns off the catalogue-side copy button and makes BtnPSA2Neu
        // usable.
        QApplication::sendEvent(d.ListBoxGetragen, &focus);
        EXPECT_FALSE(d.BtnKopStaendig->isEnabled());
        d.BtnPSA2Neu->click();
        EXPECT_EQ(d.getragen(), QStringList{"~Schild"});
        d.BtnAbbrechen->click();
        EXPECT_FALSE(d.isVisible());
    }
    // Restored by hand, as this test has no fixture.
    prg() = saved;
}

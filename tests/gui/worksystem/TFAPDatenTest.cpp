/*
 * Tests the TFAPDaten dialog for a work system's data. The dialog reads apinfo.dat and dateien.dat
 * from the current project directory into tab pages with text memos, measured values, a picture
 * and linked-file lists, and writes them back on OK. Test files are prepared in Cp1252 through
 * writeWs and read back with IniFile, whose cache SetUp drops so that each test reads from disk.
 * open() replaces each list's application finder before show(). ScriptedServices answers messages,
 * file dialogs and input boxes and records program launches; Fs::setWriteFaultHook makes chosen
 * writes fail.
 */
#include "gui/worksystem/TFAPDaten.h"

#include "ScriptedServices.h"
#include "TempDir.h"
#include "app/PrgSettings.h"
#include "gui/common/DirtyMarker.h"
#include "gui/common/PictureAttachment.h"
#include "gui/text/RunDialog.h"
#include "gui/text/TFTBSOpenDlg.h"
#include "gui/text/TextModuleButtons.h"
#include "gui/worksystem/LinkedFileList.h"
#include "ini/IniFile.h"
#include "picture/Jpeg.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "worksystem/LinkedFiles.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

class TFAPDatenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // IniFile caches file contents, and dropping the cache keeps data read by an earlier test
        // out of this one.
        IniFile::dropCache();
        saved = prg();
        prg().aktprojekt = dir.path() + "/00001/";
        prg().isarchiv = false;
        prg().tbspfad = dir.path() + "/TBS/";
        Fs::makePath(prg().aktprojekt);
    }
    void TearDown() override
    {
        setDialogRunner({});
        prg() = saved;
    }
    QString ws(const QString& name) const { return prg().aktprojekt + name; }
    void writeWs(const QString& name, QStringView text)
    {
        // Test files are stored in the single-byte Cp1252 encoding.
        dir.write("00001/" + name, Cp1252::encode(text));
    }
    // Opens the dialog with the application finder replaced (no desktop look-up in tests).
    void open(TFAPDaten& d)
    {
        for (LinkedFileList* l : d.lists())
            l->findApplication = [](const QString&) { return QString(); };
        d.show();
    }
    // A picked file for "Hinzufügen" with its description.
    void expectAdd(ScriptedServices& ui, const QString& source, const QString& description)
    {
        // The open dialog returns the source file, and the input box then supplies the
        // description.
        ui.expectOpenFile(source).expectInput(description);
    }

    TempDir dir;
    TPrgSettings saved;
};

TEST_F(TFAPDatenTest, ShowsOlderSectionsAndStoresThemInTheNewLayout)
{
    // Holds the older sections AAufgabe, Anweisungen, Bemerkungen, PSA and GStoffe, one section in
    // the current layout, and a Bezeichnungen section the dialog does not own.
    writeWs("apinfo.dat", u"[Arbeitssystem]\r\nAPlatz=Dreherei\r\nKostenstelle=4711\r\n"
                          u"[AAufgabe]\r\nzeilen=1\r\nzeile1=Drehen\r\n"
                          u"[APDMemoAufgabe]\r\nLines=1\r\nLine1=Entgraten\r\n"
                          u"[Anweisungen]\r\nzeilen=1\r\nzeile1=BA 12\r\n"
                          u"[Bemerkungen]\r\nzeilen=2\r\nzeile1=alt\r\nzeile2=er\r\n"
                          u"[PSA]\r\nx=1\r\n[GStoffe]\r\ny=1\r\n"
                          u"[Messwerte]\r\nLaermK=85\r\n"
                          u"[Bezeichnungen]\r\nerlaeuterung=Hinweis\r\n");
    ScriptedServices ui;
    TFAPDaten d;
    open(d);
    EXPECT_EQ(d.windowTitle(), " Daten des Arbeitssystems");
    // The dialog opens on the picture page.
    EXPECT_EQ(d.PageControl1->currentWidget(), d.pageBild());
    EXPECT_EQ(d.EditAPlatz->text(), "Dreherei");
    EXPECT_EQ(d.EditKostenstelle->text(), "4711");
    // AAufgabe and APDMemoAufgabe end up in the same memo, with the older lines first.
    EXPECT_EQ(d.memos[0]->toPlainText(), "Drehen\nEntgraten");
    EXPECT_EQ(d.memos[2]->toPlainText(), "BA 12"); // older instructions into the instructions memo
    EXPECT_EQ(d.memos[4]->toPlainText(), "alt\ner"); // older remarks into the remarks memo
    EXPECT_EQ(d.messwerte[0]->text(), "85");
    EXPECT_EQ(d.marker()->text(), "");
    // The directory label shows the project path in lower case.
    EXPECT_EQ(d.LabelVerzeichnis->text(), " Verzeichnis: " + prg().aktprojekt.toLower());
    // The measured-values page carries the content mark because it holds a value, while the
    // picture page without a picture has none.
    EXPECT_EQ(d.pageMark(d.pageMesswerte()), TFAPDaten::PageMark::Content);
    EXPECT_EQ(d.pageMark(d.pageBild()), TFAPDaten::PageMark::None);
    EXPECT_EQ(d.PageControl1->count(), 10);
    EXPECT_FALSE(d.PageControl1->isTabVisible(8));
    EXPECT_FALSE(d.PageControl1->isTabVisible(9));

    // Three lines with an empty middle line.
    d.memos[1]->setPlainText("Öl\n\nSpäne");
    // Setting a memo's text marks the dialog as changed.
    EXPECT_EQ(d.marker()->text(), "Geändert");
    d.BtnOK->click();
    EXPECT_FALSE(d.isVisible());

    IniFile ini(ws("apinfo.dat"));
    // Saving writes only the current layout and deletes every older section listed here.
    for (const char* old : {"AAufgabe", "Anweisungen", "Bemerkungen", "PSA", "GStoffe"})
        EXPECT_FALSE(ini.sectionExists(old)) << old;
    // Two lines, the merged older text of the task memo.
    EXPECT_EQ(ini.readString("APDMemoAufgabe", "Lines"), "2");
    EXPECT_EQ(ini.readString("APDMemoArbAnweisungen", "Line1"), "BA 12");
    EXPECT_EQ(ini.readString("APDMemoArbStoffe", "Lines"), "3");
    // The empty middle line is written as an existing empty key, so Lines=3 reads back with its
    // gap.
    EXPECT_TRUE(ini.valueExists("APDMemoArbStoffe", "Line2"));
    EXPECT_EQ(ini.readString("APDMemoArbStoffe", "Line2"), "");
    EXPECT_EQ(ini.readString("APDMemoArbStoffe", "Line3"), "Späne");
    EXPECT_EQ(ini.readString("Messwerte", "LaermK"), "85");
    EXPECT_EQ(ini.readString("Bezeichnungen", "erlaeuterung"),
              "Hinweis"); // other owners' keys stay
    // The default "x" is passed, so the empty result shows that the picture key is written even
    // when there is no picture.
    EXPECT_EQ(ini.readString("Bild", "Datei", "x"), "");
    // No linked files: dateien.dat holds no rows.
    EXPECT_TRUE(ReadLinkedFiles(ws("dateien.dat"), "SGDStringGridAufgabeD").empty());
}

TEST_F(TFAPDatenTest, MissingNameShowsNamenlos)
{
    // The Arbeitssystem section has no name key.
    writeWs("apinfo.dat", u"[Arbeitssystem]\r\nBetrieb=Werk\r\n");
    ScriptedServices ui;
    TFAPDaten d;
    open(d);
    EXPECT_EQ(d.EditAPlatz->text(), "(namenlos)");
    d.BtnAbbrechen->click(); // nothing changed: no question
    EXPECT_FALSE(d.isVisible());
}

TEST_F(TFAPDatenTest, LinkedFilesAreCopiedNumberedRemovedAndStored)
{
    const QString source = dir.write("quelle/Bericht.PDF", "%PDF-1");
    ScriptedServices ui;
    TFAPDaten d;
    open(d);
    // Page 0 is made current, so its memo list is the one in use.
    d.PageControl1->setCurrentIndex(0);
    LinkedFileList* list = d.memoLists[0];
    // The object names of the grid and the buttons are checked against the names the test expects.
    EXPECT_EQ(list->grid->objectName(), "StringGridAufgabeD");
    EXPECT_EQ(list->BtnAdd->objectName(), "BtnAufgabeDAdd");
    EXPECT_EQ(list->BtnOeffnen->objectName(), "BtnAufgabeDOeffnen");
    // Remove is disabled while the list has no rows.
    EXPECT_FALSE(list->BtnRemove->isEnabled());

    expectAdd(ui, source, "Prüfbericht");
    list->BtnAdd->click();
    expectAdd(ui, source, "Zweitschrift");
    list->BtnAdd->click();
    expectAdd(ui, dir.write("quelle/plan.txt", "Plan"), "Plan");
    list->BtnAdd->click();
    // Names are lower-cased, and a second copy of the same source gets a number before the
    // extension: Bericht.PDF becomes bericht.pdf and then bericht1.pdf.
    ASSERT_EQ(list->rows().size(), 3u);
    EXPECT_EQ(list->rows()[0].dateiname, "bericht.pdf");
    EXPECT_EQ(list->rows()[1].dateiname, "bericht1.pdf");
    EXPECT_EQ(dir.read("00001/Dateien/bericht1.pdf"), "%PDF-1");
    // Column 0 holds the 1-based row number.
    EXPECT_EQ(list->grid->item(1, 0)->text(), "2");
    // Column 4 holds the row's status; the stubbed finder gives no application.
    EXPECT_EQ(list->grid->item(1, 4)->text(), "Keine Applikation");
    EXPECT_EQ(d.marker()->text(), "Geändert");
    EXPECT_TRUE(list->BtnRemove->isEnabled());

    // Removing the middle row deletes its copy at once and renumbers the rest.
    list->grid->setCurrentCell(1, 1);
    ui.expectMessage("Wollen Sie die Verknüpfung wirklich löschen ?", mrNo);
    list->BtnRemove->click();
    // No leaves all three rows.
    EXPECT_EQ(list->rows().size(), 3u);
    ui.expectMessage("Wollen Sie die Verknüpfung wirklich löschen ?", mrYes);
    list->BtnRemove->click();
    ASSERT_EQ(list->rows().size(), 2u);
    // Yes deletes the copy at once, before OK, and renumbers the rows: the former third row
    // becomes number 2.
    EXPECT_FALSE(Fs::exists(ws("Dateien/bericht1.pdf")));
    EXPECT_EQ(list->grid->item(1, 0)->text(), "2");
    EXPECT_EQ(list->grid->item(1, 1)->text(), "Plan");

    // An application chosen for a row is stored with it.
    const QString app = dir.write("bin/anzeige", "#!/bin/sh\n");
    // Owner execute permission lets the file pass as a program.
    QFile::setPermissions(app, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    list->grid->setCurrentCell(0, 1);
    ui.expectOpenFile(app);
    list->BtnAppl->click();
    // The program request asks for executables only.
    EXPECT_TRUE(ui.fileRequests().back().executablesOnly);
    EXPECT_EQ(list->grid->item(0, 4)->text(), "ok");
    d.BtnOK->click();
    EXPECT_TRUE(ui.allUsed());

    IniFile dat(ws("dateien.dat"));
    // Rows are stored 1-based: cell A holds the description, B the name of the copied file and C
    // the program path.
    EXPECT_EQ(dat.readString("SGDStringGridAufgabeD", "Lines"), "2");
    EXPECT_EQ(dat.readString("SGDStringGridAufgabeD", "ZelleA1"), "Prüfbericht");
    EXPECT_EQ(dat.readString("SGDStringGridAufgabeD", "ZelleB1"), "bericht.pdf");
    EXPECT_EQ(dat.readString("SGDStringGridAufgabeD", "ZelleC1"), app);
    EXPECT_EQ(dat.readString("SGDStringGridAufgabeD", "ZelleB2"), "plan.txt");
    // A list without rows writes no section.
    EXPECT_FALSE(dat.sectionExists("SGDStringGridMWerteD"));
}

TEST_F(TFAPDatenTest, CancellingAfterRemovingKeepsTheRowButNotTheCopy)
{
    writeWs("dateien.dat",
            u"[SGDStringGridMWerteD]\r\nLines=1\r\nZelleA1=Messprotokoll\r\nZelleB1=mess.pdf\r\n"
            u"ZelleC1=\r\n");
    dir.write("00001/Dateien/mess.pdf", "%PDF");
    // The bytes are kept to prove that Cancel leaves dateien.dat untouched.
    const QByteArray before = dir.read("00001/dateien.dat");
    {
        ScriptedServices ui;
        TFAPDaten d;
        open(d);
        d.MWerteList->grid->setCurrentCell(0, 1);
        ui.expectMessage("Wollen Sie die Verknüpfung wirklich löschen ?", mrYes);
        d.MWerteList->BtnRemove->click();
        // The copy is deleted on confirmation, before the dialog closes.
        EXPECT_FALSE(Fs::exists(ws("Dateien/mess.pdf")));
        ui.expectMessage("Wollen Sie die Änderungen speichern ?", mrNo);
        d.BtnAbbrechen->click();
        EXPECT_FALSE(d.isVisible());
        EXPECT_TRUE(ui.allUsed());
    }
    // Cancel with No writes nothing, so the row stays stored although its copy is gone.
    EXPECT_EQ(dir.read("00001/dateien.dat"), before);
    ScriptedServices ui;
    TFAPDaten again;
    open(again);
    ASSERT_EQ(again.MWerteList->rows().size(), 1u);
    // The reopened row reports the missing file.
    EXPECT_EQ(again.MWerteList->grid->item(0, 4)->text(), "Datei nicht gefunden");
}

TEST_F(TFAPDatenTest, OpeningUsesTheStoredProgramOnlyWhenItIsUsable)
{
    const QString app = dir.write("bin/anzeige", "#!/bin/sh\n");
    QFile::setPermissions(app, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Four rows: a usable program, a program path that does not exist, a missing file, and a name
    // that reaches outside the files directory.
    writeWs("dateien.dat",
            QString("[SGDStringGridAnlagenD]\r\nLines=4\r\n"
                    "ZelleA1=Plan\r\nZelleB1=plan.pdf\r\nZelleC1=%1\r\n"
                    "ZelleA2=Alt\r\nZelleB2=plan.pdf\r\nZelleC2=C:\\Programme\\Acro\\acro.exe\r\n"
                    "ZelleA3=Weg\r\nZelleB3=weg.pdf\r\nZelleC3=%1\r\n"
                    "ZelleA4=Fremd\r\nZelleB4=..\\..\\geheim.txt\r\nZelleC4=%1\r\n")
                .arg(app));
    // The copy on disk differs in case from the stored name plain.pdf, and rows 0 and 1 still find
    // it.
    dir.write("00001/Dateien/PLAN.pdf", "%PDF");
    // This file exists where the stored name of row 3 points, two levels up.
    dir.write("geheim.txt", "x");
    ScriptedServices ui;
    TFAPDaten d;
    open(d);
    LinkedFileList* list = d.memoLists[5];
    EXPECT_EQ(list->grid->item(0, 4)->text(), "ok");
    EXPECT_EQ(list->grid->item(1, 4)->text(), "Applikation nicht gefunden");
    EXPECT_EQ(list->grid->item(2, 4)->text(), "Datei nicht gefunden");
    // A name with parent steps is not looked up outside the files directory, so it counts as
    // missing.
    EXPECT_EQ(list->grid->item(3, 4)->text(), "Datei nicht gefunden");
    const QString copy = ws("Dateien/PLAN.pdf");
    for (int row : {0, 1}) {
        list->grid->setCurrentCell(row, 1);
        list->BtnOeffnen->click();
    }
    // Each launch is recorded as program and file joined by "|". Row 1's unusable program gives an
    // empty program, and the file is opened without it.
    EXPECT_EQ(ui.launchTexts(), (QStringList{app + "|" + copy, "|" + copy}));
    // The launch uses the program's own directory as its working directory.
    EXPECT_EQ(ui.launches().front().workingDirectory, dir.path() + "/bin/");

    for (int row : {2, 3}) {
        list->grid->setCurrentCell(row, 1);
        // A row with a missing file shows this message and launches nothing.
        ui.expectMessage("Die verknüpfte Datei konnte nicht gefunden werden.");
        list->BtnOeffnen->click();
    }
    // Removing the row with the foreign name deletes nothing outside the files directory.
    ui.expectMessage("Wollen Sie die Verknüpfung wirklich löschen ?", mrYes);
    // Row 3 is still the current row.
    list->BtnRemove->click();
    EXPECT_TRUE(Fs::exists(dir.file("geheim.txt")));
    // The failed opens added no launch.
    EXPECT_EQ(ui.launches().size(), 2u);
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(TFAPDatenTest, ArchiveModeChangesNothingButOpensDocuments)
{
    // Archive mode is set before the dialog reads the files.
    prg().isarchiv = true;
    writeWs("apinfo.dat", u"[Arbeitssystem]\r\nAPlatz=Archiviert\r\n");
    writeWs("dateien.dat",
            u"[SGDStringGridAufgabeD]\r\nLines=1\r\nZelleA1=Plan\r\nZelleB1=plan.pdf\r\n");
    dir.write("00001/Dateien/plan.pdf", "%PDF");
    const QByteArray before = dir.read("00001/apinfo.dat");
    ScriptedServices ui;
    TFAPDaten d;
    open(d);
    // OK is disabled, fields and memos are read-only, and every list button that changes files is
    // disabled.
    EXPECT_FALSE(d.BtnOK->isEnabled());
    EXPECT_TRUE(d.EditAPlatz->isReadOnly());
    EXPECT_TRUE(d.memos[0]->isReadOnly());
    EXPECT_TRUE(d.messwerte[6]->isReadOnly());
    EXPECT_FALSE(d.Bild->BtnBildLaden->isEnabled());
    EXPECT_FALSE(d.memoLists[0]->BtnAdd->isEnabled());
    EXPECT_FALSE(d.memoLists[0]->BtnRemove->isEnabled());
    EXPECT_FALSE(d.memoLists[0]->BtnAppl->isEnabled());
    // Opening a linked document still works in archive mode.
    EXPECT_TRUE(d.memoLists[0]->BtnOeffnen->isEnabled());
    d.memoLists[0]->BtnOeffnen->click();
    EXPECT_EQ(ui.launches().size(), 1u);
    d.PageControl1->setCurrentIndex(0);
    // The insert button stays disabled even on a page with a memo.
    EXPECT_FALSE(d.TextModules->BtnTBSEinfuegen->isEnabled());
    d.BtnAbbrechen->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(dir.read("00001/apinfo.dat"), before);
    // Cancel left apinfo.dat unchanged, and no temporary file remains.
    EXPECT_FALSE(Fs::exists(ws("dateien.dat.tmp")));
}

TEST_F(TFAPDatenTest, SaveQuestionOnClose)
{
    writeWs("apinfo.dat", u"[Arbeitssystem]\r\nAPlatz=Alt\r\n");
    ScriptedServices ui;
    {
        TFAPDaten d;
        open(d);
        d.EditAPlatz->setText("Neu");
        // Cancel to the question keeps the dialog open with the edit.
        ui.expectMessage("Wollen Sie die Änderungen speichern ?", mrCancel);
        d.BtnAbbrechen->click();
        EXPECT_TRUE(d.isVisible());
        ui.expectMessage("Wollen Sie die Änderungen speichern ?", mrYes);
        // Closing the window asks the same question, and Yes saves.
        d.close();
        EXPECT_FALSE(d.isVisible());
    }
    // The dialog is destroyed by now, so the value is read from disk.
    EXPECT_EQ(IniFile(ws("apinfo.dat")).readString("Arbeitssystem", "APlatz"), "Neu");
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(TFAPDatenTest, PictureChangesOfACancelledDialogLeaveTheStoredPicture)
{
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    // The same image is written twice as JPEG: once outside the project, to be loaded later, and
    // once in the project's Bilder directory as the stored picture named by the Datei key.
    ASSERT_TRUE(SaveBitmapAsJpeg(img, dir.file("fotos"), "Halle.jpg", 80));
    ASSERT_TRUE(SaveBitmapAsJpeg(img, ws("Bilder"), "0A0B0C0D.jpg", 80));
    writeWs("apinfo.dat", u"[Arbeitssystem]\r\nAPlatz=X\r\n[Bild]\r\nOrgDatei=/alt/"
                          u"halle.jpg\r\nDatei=0A0B0C0D.jpg\r\n");
    const QByteArray before = dir.read("00001/apinfo.dat");
    ScriptedServices ui;
    // Fixes the clock that the services report, so the run does not depend on the real time.
    ui.setNow(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    {
        TFAPDaten d;
        open(d);
        EXPECT_EQ(d.pageMark(d.pageBild()), TFAPDaten::PageMark::Content);
        ui.expectMessage("Wollen Sie das Bild wirklich löschen ?", mrYes);
        // Removing the picture and loading another one stay inside the dialog until OK.
        d.Bild->BtnBildEntfernenClick();
        ui.expectOpenFile(dir.file("fotos/Halle.jpg"));
        d.Bild->BtnBildLadenClick();
        EXPECT_EQ(d.Bild->status(), PictureAttachment::Status::Ok);
        ui.expectMessage("Wollen Sie die Änderungen speichern ?", mrNo);
        d.BtnAbbrechen->click();
        EXPECT_FALSE(d.isVisible());
    }
    // After Cancel with No, apinfo.dat is byte for byte the same, and Bilder holds only the stored
    // picture, so the loaded one was not kept.
    EXPECT_EQ(dir.read("00001/apinfo.dat"), before);
    EXPECT_EQ(Fs::entries(ws("Bilder")), QStringList{"0A0B0C0D.jpg"});

    {
        TFAPDaten d;
        open(d);
        ui.expectMessage("Wollen Sie das Bild wirklich löschen ?", mrYes);
        d.Bild->BtnBildEntfernenClick();
        // Without a picture, the page's mark goes back to None.
        EXPECT_EQ(d.pageMark(d.pageBild()), TFAPDaten::PageMark::None);
        d.BtnOK->click();
    }
    EXPECT_EQ(IniFile(ws("apinfo.dat")).readString("Bild", "Datei", "x"), "");
    // OK with the picture removed empties the Datei key and deletes the picture file.
    EXPECT_TRUE(Fs::entries(ws("Bilder")).isEmpty());
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(TFAPDatenTest, TextModuleButtonsFollowTheMemoOfTheCurrentPage)
{
    dir.write("TBS/Standard/Gruss.tbs", Cp1252::encode(u"Glück auf"));
    ScriptedServices ui;
    TFAPDaten d;
    open(d);
    EXPECT_FALSE(d.TextModules->BtnTBSEinfuegen->isEnabled()); // "Bild" page
    d.PageControl1->setCurrentIndex(2);
    // On page 2, the current memo is memos[2].
    EXPECT_EQ(d.currentMemo(), d.memos[2]);
    EXPECT_TRUE(d.TextModules->BtnTBSEinfuegen->isEnabled());
    // The open dialog closes with OK on its preselected module, and Gruss is the only module in
    // Standard here.
    setDialogRunner([](QDialog& dlg) {
        dlg.show();
        dlg.findChild<QPushButton*>("BtnOK")->click();
        return dlg.result();
    });
    d.TextModules->BtnTBSEinfuegen->click();
    EXPECT_EQ(d.memos[2]->toPlainText(), "Glück auf");
    EXPECT_EQ(d.marker()->text(), "Geändert");
    // The memo's grandparent widget is its page, which now carries the content mark.
    EXPECT_EQ(d.pageMark(d.memos[2]->parentWidget()->parentWidget()), TFAPDaten::PageMark::Content);
    d.PageControl1->setCurrentWidget(d.pageMesswerte());
    // The measured-values page has no memo, so saving a module is disabled.
    EXPECT_FALSE(d.TextModules->BtnTBSSpeichern->isEnabled());
    ui.expectMessage("Wollen Sie die Änderungen speichern ?", mrNo);
    d.BtnAbbrechen->click();
}

TEST_F(TFAPDatenTest, UnwritableApInfoStopsTheSaveAndKeepsTheDialogOpen)
{
    // apinfo.dat cannot be created (and, second round, an existing one cannot be rewritten):
    // dateien.dat stays untouched and the dialog stays open with what was typed.
    for (const bool exists : {false, true}) {
        SCOPED_TRACE(exists);
        // Each round reads from disk anew.
        IniFile::dropCache();
        if (exists)
            writeWs("apinfo.dat", u"[Arbeitssystem]\r\nAPlatz=Alt\r\n");
        const QByteArray apinfoBefore = exists ? dir.read("00001/apinfo.dat") : QByteArray();
        ScriptedServices ui;
        // Creating and rewriting apinfo.dat fail with different messages.
        ui.expectMessage(exists ? "kann nicht geschrieben werden"
                                : "Die Datei zur Sicherung der Daten des Arbeitssystems");
        TFAPDaten d;
        open(d);
        d.EditAPlatz->setText("Neu getippt");
        // Only writes to apinfo.dat fail, and the hook is cleared right after the click.
        Fs::setWriteFaultHook([](const QString& target) { return target.endsWith("apinfo.dat") ? 13 : 0; });
        d.BtnOK->click();
        Fs::setWriteFaultHook(nullptr);
        EXPECT_TRUE(ui.allUsed());
        EXPECT_TRUE(d.isVisible());
        // okpressed stays false after the failed save.
        EXPECT_FALSE(d.okpressed);
        EXPECT_EQ(d.EditAPlatz->text(), "Neu getippt");
        // dateien.dat did not exist before, so its absence shows that none of it was written.
        EXPECT_FALSE(QFile::exists(ws("dateien.dat")));
        EXPECT_EQ(QFile::exists(ws("apinfo.dat")), exists);
        if (exists) {
            EXPECT_EQ(dir.read("00001/apinfo.dat"), apinfoBefore);
        }
        // Once the file can be written, OK saves and closes.
        d.BtnOK->click();
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(IniFile(ws("apinfo.dat")).readString("Arbeitssystem", "APlatz"), "Neu getippt");
        // Both files are removed so that the next round starts from the state it sets up itself.
        QFile::remove(ws("dateien.dat"));
        QFile::remove(ws("apinfo.dat"));
    }
}

TEST_F(TFAPDatenTest, NonBreakingSpacesOfTheMemosAreStored)
{
    // Pasted German text holds U+00A0; an untouched page must not turn it into a blank.
    dir.write("00001/apinfo.dat", QByteArray("[Arbeitssystem]\r\nAPlatz=Halle\r\n"
                                             "[APDMemoAufgabe]\r\nLines=1\r\nLine1=z.\xA0" "B. 85\xA0" "dB(A)\r\n"));
    ScriptedServices ui;
    TFAPDaten d;
    open(d);
    // memos[1] is edited, while memos[0] keeps the file's text untouched.
    d.memos[1]->setPlainText(QString::fromUtf8("Lärm\u00A0über\u00A085 dB"));
    d.BtnOK->click();
    EXPECT_FALSE(d.isVisible());
    const QByteArray bytes = dir.read("00001/apinfo.dat");
    // The untouched line keeps its \xA0 bytes.
    EXPECT_TRUE(bytes.contains("Line1=z.\xA0" "B. 85\xA0" "dB(A)\r\n")) << bytes.toStdString();
    // The edited line is written in Cp1252, with \xA0 for each U+00A0 and one byte for each
    // umlaut.
    EXPECT_TRUE(bytes.contains("Line1=L\xE4rm\xA0\xFC" "ber\xA0" "85 dB\r\n")) << bytes.toStdString();
}

} // namespace

/*
 * Exercises the backup dialog TFBackup end to end against a throwaway home folder and a fixed
 * clock. The fixture saves the global program settings, points the program and work-system paths
 * into the temporary folder and restores the settings afterwards. Each test writes work-system
 * folders and ini files, calls FormShow, then drives the dialog through its buttons and list
 * checks. It checks labels, the coloured log, copied files and the written backup.cfg. The last
 * test reaches the dialog through the TFMain menu command, with the modal run replaced by a hook.
 */
#include "gui/worksystem/TFBackup.h"

#include "PdfTools.h"
#include "ScriptedServices.h"
#include "TempDir.h"
#include "app/PrgSettings.h"
#include "gui/app/TFMain.h"
#include "gui/text/RunDialog.h"
#include "ini/IniFile.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

const QDateTime kNow(QDate(2024, 3, 1), QTime(14, 5, 9));

class TFBackupTest : public ::testing::Test {
protected:
    // Fresh temporary folder per test; every path in prg() is pointed below it.
    TempDir home;
    ScriptedServices ui;
    // Copy of the global settings taken in SetUp and written back in TearDown, because prg() is
    // shared by all tests.
    TPrgSettings saved;

    void SetUp() override
    {
        // Cached ini contents from an earlier test's folder must not be served for files at the
        // same relative paths.
        IniFile::dropCache();
        saved = prg();
        // Both paths end in "/" because the dialog appends folder and file names directly.
        prg().prgpfad = home.path() + "/";
        prg().projektpfad = home.path() + "/daten/";
        ui.setNow(kNow);
    }
    void TearDown() override { prg() = saved; }

    // Builds two work systems: 00001 has a full apinfo.dat with a stored backup time, and 00002
    // has only APlatz and an upper-case APINFO.DAT, which the dialog is still expected to read.
    void twoWorkSystems()
    {
        home.write("daten/00001/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=Presse\r\nBetrieb=Werk "
                                             "1\r\nBBereich=Halle\r\nABereich=Nord\r\n"
                                             "Last Backup=45000,5\r\n");
        // Byte counts are picked so the list sizes show as "1,0" and "2,1".
        home.write("daten/00001/Bilder/a.jpg", QByteArray(1090519, 'x')); // 1,0 MB
        home.write("daten/00002/APINFO.DAT", "[Arbeitssystem]\r\nAPlatz=Lager\r\n");
        home.write("daten/00002/Dateien/b.pdf", QByteArray(2160066, 'y')); // 2,1 MB
    }

    // Returns the list entries' texts in row order.
    static QStringList listLines(const TFBackup& dlg)
    {
        QStringList out;
        for (int i = 0; i < dlg.CheckListBoxAS->count(); ++i)
            out.append(dlg.CheckListBoxAS->item(i)->text());
        return out;
    }
    // Splits the protocol's plain text into lines, so a leading blank line appears as " ".
    static QStringList logLines(const TFBackup& dlg)
    {
        return dlg.RichEditProt->toPlainText().split(u'\n');
    }
    // Returns the text colour of the first non-empty block whose text equals the line exactly. It
    // returns an invalid QColor when no block matches, so the colour checks then fail.
    static QColor colourOfLine(const TFBackup& dlg, const QString& line)
    {
        for (QTextBlock b = dlg.RichEditProt->document()->begin(); b.isValid(); b = b.next())
            if (b.text() == line && b.begin() != b.end())
                return b.begin().fragment().charFormat().foreground().color();
        return {};
    }
};

} // namespace

TEST_F(TFBackupTest, ShowsListTotalsAndTheTwoButtonStates)
{
    twoWorkSystems();
    TFBackup dlg;
    dlg.FormShow();
    EXPECT_EQ(dlg.windowTitle(), "VELOR");
    EXPECT_EQ(listLines(dlg), QStringList({"00001 - Presse", "00002 - Lager"}));
    // MBListe holds each entry's size as text with a decimal comma, in list order.
    EXPECT_EQ(dlg.MBListe, QStringList({"1,0", "2,1"}));
    EXPECT_EQ(dlg.CheckListBoxAS->currentRow(), 0);
    EXPECT_EQ(dlg.LabelAktAS2->text(), "00001");
    EXPECT_EQ(dlg.LabelAplatz->text(), "Presse");
    EXPECT_EQ(dlg.LabelBetrieb->text(), "Werk 1");
    EXPECT_EQ(dlg.LabelBBereich->text(), "Halle");
    EXPECT_EQ(dlg.LabelABereich->text(), "Nord");
    // The fractional day number "45000,5" from apinfo.dat is expected to display as 15.03.2023 at
    // 12:00.
    EXPECT_EQ(dlg.LabelLastBackup2->text(), "15.03.2023 - 12:00");
    EXPECT_EQ(dlg.LabelSizeAS2->text(), "1,0 MB");
    EXPECT_EQ(dlg.LabelSpeicherbedarf2->text(), "3,1 MB"); // 10 + 21 tenths
    EXPECT_EQ(dlg.LabelLastBackup->text(), "Letzte Datensicherung: noch nie");
    EXPECT_EQ(dlg.EditTarget->text(), ""); // no backup.cfg yet
    EXPECT_EQ(logLines(dlg),
              QStringList({" ", "    Backup-Modul gestartet am 01.03.2024 - 14:05"}));
    EXPECT_EQ(dlg.RichEditProt->lineWrapMode(), QTextEdit::NoWrap);
    EXPECT_EQ(dlg.RichEditProt->font().family(), "Courier New");
    EXPECT_TRUE(dlg.BtnOK->isDefault());
    EXPECT_TRUE(dlg.BtnOK->isEnabled());
    EXPECT_EQ(dlg.BtnOK->text(), "Sicherung starten");

    // Changing the current row refreshes the detail labels; a key missing from apinfo.dat shows as
    // " ".
    dlg.CheckListBoxAS->setCurrentRow(1);
    EXPECT_EQ(dlg.LabelAplatz->text(), "Lager");
    EXPECT_EQ(dlg.LabelLastBackup2->text(), "noch nie");
    EXPECT_EQ(dlg.LabelBetrieb->text(), " ");

    // With nothing checked the total is "0,0 MB" and the start button is off. Inverting from there
    // checks both entries again.
    dlg.SBtnKeinMarkieren->click();
    EXPECT_EQ(dlg.LabelSpeicherbedarf2->text(), "0,0 MB");
    EXPECT_FALSE(dlg.BtnOK->isEnabled());
    dlg.SBtnInvertieren->click();
    EXPECT_EQ(dlg.LabelSpeicherbedarf2->text(), "3,1 MB");
    // Setting the check state directly stands in for a user click and must update the total like
    // the buttons do.
    dlg.CheckListBoxAS->item(1)->setCheckState(Qt::Unchecked); // a check box clicked
    EXPECT_EQ(dlg.LabelSpeicherbedarf2->text(), "1,0 MB");
    EXPECT_TRUE(dlg.BtnOK->isEnabled());

    // A run: log, stamp, button turns into "Fenster schließen".
    const QString target = home.path() + "/sicherung";
    // The target is given with a trailing "/", and the log line expects "<target>/00001/".
    dlg.EditTarget->setText(target + "/");
    dlg.BtnOK->click();
    EXPECT_TRUE(dlg.istgesichert);
    EXPECT_EQ(dlg.BtnOK->text(), "Fenster schließen");
    EXPECT_EQ(dlg.backupdatetime, kNow);
    EXPECT_TRUE(QFileInfo::exists(target + "/00001/Bilder/a.jpg"));
    // Only checked entries are copied, so the unchecked 00002 leaves no folder.
    EXPECT_FALSE(QFileInfo::exists(target + "/00002"));
    const QString okLine =
        "    Kopiere " + home.path() + "/daten/00001/ -> " + target + "/00001/ ... OK";
    EXPECT_TRUE(logLines(dlg).contains(okLine));
    EXPECT_EQ(colourOfLine(dlg, okLine), QColor(0, 128, 0));
    EXPECT_EQ(colourOfLine(dlg, "    Erstelle Verzeichnislisten ..."), QColor(0, 0, 255));
    EXPECT_EQ(colourOfLine(dlg, "    1 Arbeitssysteme kopiert"), QColor(0, 0, 0));
    // The run writes the current time back into the copied system's apinfo.dat as a fractional day
    // number with a decimal comma.
    EXPECT_TRUE(home.read("daten/00001/apinfo.dat").contains("Last Backup=45352,5869097\r\n"));
    EXPECT_EQ(dlg.LabelLastBackup->text(),
              "Letzte Datensicherung: noch nie"); // not updated by a run

    // Any change of the checks re-arms the button; a second run copies again.
    dlg.CheckListBoxAS->item(1)->setCheckState(Qt::Checked);
    EXPECT_FALSE(dlg.istgesichert);
    EXPECT_EQ(dlg.BtnOK->text(), "Sicherung starten");
    // The clock moves one minute so the second run's stamp (14:06) can be told apart from the
    // first.
    ui.setNow(kNow.addSecs(60));
    dlg.BtnOK->click();
    EXPECT_TRUE(QFileInfo::exists(target + "/00002/Dateien/b.pdf"));
    EXPECT_EQ(dlg.BtnOK->text(), "Fenster schließen");

    // Done: the button closes with OK and the settings are written.
    dlg.BtnOK->click();
    EXPECT_EQ(dlg.result(), int(mrOk));
    // "Letzte Sicherung" is stored to the minute and "LastBackup" to the second, both from the
    // latest run.
    EXPECT_EQ(home.read("daten/backup.cfg"),
              "[Backup]\r\nLetztes Verzeichnis=" + (target + "/").toUtf8() +
                  "\r\nLetzte Sicherung=01.03.2024 - 14:06\r\n"
                  "LastBackup=01.03.2024 14:06:09\r\n");

    // The next showing reads them back.
    TFBackup again;
    again.FormShow();
    EXPECT_EQ(again.EditTarget->text(), target + "/");
    EXPECT_EQ(again.LabelLastBackup->text(), "Letzte Datensicherung: 01.03.2024 - 14:06");
    EXPECT_EQ(again.LabelLastBackup2->text(), "01.03.2024 - 14:06");
    again.BtnAbbrechen->click();
    EXPECT_EQ(again.result(), int(mrCancel));
    // Closing without a successful run keeps the stored time.
    EXPECT_TRUE(home.read("daten/backup.cfg").contains("LastBackup=01.03.2024 14:06:09"));
}

// A stored target in the other platform's drive form is dropped on show, and an unreadable
// LastBackup value is carried through unchanged.
TEST_F(TFBackupTest, AbortedRunKeepsTheButtonArmed)
{
    twoWorkSystems();
    home.write("daten/backup.cfg",
               "[Backup]\r\nLetztes Verzeichnis=D:\\Sicherung\\\r\nLastBackup=bad\r\n");
    TFBackup dlg;
    dlg.FormShow();
    EXPECT_EQ(dlg.EditTarget->text(), ""); // a folder of another system is no target here
    // The start is refused with a message while the target is empty; the button stays armed and a
    // red abort line is logged.
    ui.expectMessage("Der Zielordner ist ungültig bzw. leer.");
    dlg.BtnOK->click();
    EXPECT_FALSE(dlg.istgesichert);
    EXPECT_EQ(dlg.BtnOK->text(), "Sicherung starten");
    EXPECT_EQ(colourOfLine(dlg, "    Ungültiger Zielordner ... Abbruch"), QColor(255, 0, 0));

    dlg.EditTarget->setText(home.path() + "/daten/sicherung");
    ui.expectMessage("Der Zielordner liegt im Verzeichnis der Arbeitssysteme.");
    dlg.BtnOK->click();
    // A target inside the work-system folder is refused with an error icon and is not created.
    EXPECT_EQ(ui.icons().back(), MsgIcon::Error);
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/daten/sicherung"));
    EXPECT_EQ(dlg.BtnOK->text(), "Sicherung starten");

    // The folder chooser fills the field with a trailing "/".
    ui.expectDirectory(home.path() + "/woanders");
    dlg.BtnASVerzeichnis->click();
    EXPECT_EQ(ui.fileRequests().back().caption, "Zielverzeichnis auswählen");
    EXPECT_EQ(dlg.EditTarget->text(), home.path() + "/woanders/");
    ui.expectDirectory(QString()); // cancelled: unchanged
    dlg.BtnASVerzeichnis->click();
    EXPECT_EQ(dlg.EditTarget->text(), home.path() + "/woanders/");

    // Rejecting still saves the chosen folder. It adds no "Letzte Sicherung" because no run
    // succeeded, and it keeps the old LastBackup text.
    dlg.reject();
    EXPECT_EQ(home.read("daten/backup.cfg"),
              "[Backup]\r\nLetztes Verzeichnis=" + (home.path() + "/woanders/").toUtf8() +
                  "\r\nLastBackup=bad\r\n");
    // Every queued message and directory answer must have been consumed.
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(TFBackupTest, NoWorkSystemsDisablesTheStart)
{
    // The only subfolder is not a work system, so the list stays empty.
    QDir().mkpath(home.path() + "/daten/Vorlagen");
    ui.expectMessage("Es wurden keine Arbeitssysteme zum Sichern gefunden.");
    TFBackup dlg;
    dlg.FormShow();
    // The "nothing found" notice is informational rather than an error.
    EXPECT_EQ(ui.icons().front(), MsgIcon::Information);
    EXPECT_FALSE(dlg.BtnOK->isEnabled());
    EXPECT_EQ(dlg.CheckListBoxAS->count(), 0);
    EXPECT_EQ(dlg.LabelAktAS2->text(), "");
    EXPECT_EQ(dlg.LabelSizeAS2->text(), "");
    EXPECT_EQ(dlg.LabelSpeicherbedarf2->text(), "0,0 MB");
    // Selecting all in an empty list must not enable the start.
    dlg.SBtnAlleMarkieren->click();
    EXPECT_FALSE(dlg.BtnOK->isEnabled());
}

TEST_F(TFBackupTest, PrintsTheLogAsSicherungsprotokoll)
{
    twoWorkSystems();
    TFBackup dlg;
    dlg.FormShow();
    const QString pdf = home.path() + "/druck.pdf";
    PrinterSetup printer;
    printer.outputFile = pdf;
    // The scripted print dialog returns a setup with an output file, so printing produces a PDF
    // that can be read back.
    ui.expectPrintDialog(printer);
    dlg.SBtnDrucken->click();
    EXPECT_TRUE(velor::test::pdfText(pdf).contains("Backup-Modul gestartet am 01.03.2024 - 14:05"));
    EXPECT_EQ(velor::test::pdfInfoField(pdf, "Title"), "Sicherungsprotokoll");
    ui.expectPrintDialog(std::nullopt); // cancelled: nothing printed
    dlg.SBtnDrucken->click();
}

// Checks that the backup menu command is only available while no work system is open in TFMain.
TEST(TFMainBackup, CommandOpensTheDialogOnlyWithoutOpenWorkSystem)
{
    TempDir home;
    ScriptedServices ui;
    // Any other modal dialog TFMain shows is answered Rejected at once instead of blocking.
    setDialogRunner([](QDialog&) { return int(QDialog::Rejected); });
    IniFile::dropCache();
    prg() = TPrgSettings{};
    // TFMain locates its home through this variable; it is removed again at the end.
    qputenv("VELOR_HOME", QFile::encodeName(home.path()));
    {
        TFMain main(home.file("velor"), QStringList{}, nullptr);
        home.write("daten/00001/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=Presse\r\n");
        EXPECT_TRUE(main.DateiBackupItem->isEnabled());
        int shown = 0;
        // Replaces the modal run of the backup dialog so the test can count it and inspect its
        // list.
        main.runBackupDialog = [&](TFBackup& dlg) {
            ++shown;
            dlg.FormShow();
            EXPECT_EQ(dlg.CheckListBoxAS->count(), 1);
            return int(mrCancel);
        };
        main.DateiBackupItem->trigger();
        EXPECT_EQ(shown, 1);
        // Hook standing in for the folder chooser of "open"; once a work system is open, the
        // backup command is disabled.
        main.chooseWorkSystem = [&] { return home.file("daten/00001"); };
        main.DateiOeffnenItem->trigger();
        EXPECT_FALSE(main.DateiBackupItem->isEnabled());
        // Closing the main window is expected to show this reminder.
        ui.expectMessage("Bitte denken Sie an Ihre Datensicherung.");
        main.FormClose();
    }
    // Global hooks and settings are reset so later tests start clean.
    setDialogRunner({});
    qunsetenv("VELOR_HOME");
    prg() = TPrgSettings{};
}

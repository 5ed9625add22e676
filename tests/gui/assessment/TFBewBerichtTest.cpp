/*
 * Checks TFBewBericht, the report dialog with seven text tabs that is saved to
 * "<bewertungsid>.bew" in the work-system folder. With no .bew file, the first tab is filled from
 * the "Ergebnisse" lines of apinfo.dat. A saved report is read back from its own file, and the
 * older source is not read again. The tests cover tab titles, the change marker, the close
 * question, a failed save, the read-only archive and opening the report from the main window.
 */
#include "gui/assessment/TFBewBericht.h"

#include "ScriptedServices.h"
#include "TempDir.h"
#include "app/PrgSettings.h"
#include "gui/app/TFMain.h"
#include "gui/common/DirtyMarker.h"
#include "gui/text/RunDialog.h"
#include "gui/text/TextModuleButtons.h"
#include "ini/IniFile.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

class TFBewBerichtTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IniFile::dropCache();
        saved = prg();
        // Each test gets work-system folder 00001 in a fresh temporary folder. makePath creates
        // it, because the dialog writes its .bew there.
        prg().aktprojekt = dir.path() + "/00001/";
        prg().isarchiv = false;
        Fs::makePath(prg().aktprojekt);
    }
    void TearDown() override { prg() = saved; }
    TempDir dir;
    TPrgSettings saved;
};

TEST_F(TFBewBerichtTest, WritesTheReportAndFindsItAgain)
{
    ScriptedServices ui;
    // A one-line "Ergebnisse" block is all the first dialog has to read, since no .bew exists yet.
    dir.write("00001/apinfo.dat", "[Ergebnisse]\r\nzeilen=1\r\nzeile1=alt\r\n");
    {
        TFBewBericht dlg;
        dlg.bewertungsid = "0a1b2c3d";
        dlg.show();
        EXPECT_EQ(dlg.windowTitle(), " Sicherheitstechnische Bewertung und Folgemaßnahmen");
        EXPECT_EQ(dlg.PageControl1->count(), 7);
        EXPECT_EQ(dlg.PageControl1->tabText(4), "Ausbildung / Qualifizierung");
        EXPECT_EQ(dlg.findChild<QLabel*>("LabelSheet4")->text(),
                  "Welche Vorsorge-Untersuchungen müssen bzw. sollen durchgeführt werden ?");
        EXPECT_EQ(dlg.memos[0]->objectName(), "MemoErgebnisse");
        EXPECT_EQ(dlg.memos[0]->toPlainText(), "alt");
        // A tab's image is 1 when its memo has text and 0 when it is empty. A memo of blanks only
        // still counts as empty.
        EXPECT_EQ(dlg.tabImage(0), 1);
        EXPECT_EQ(dlg.tabImage(1), 0);
        EXPECT_EQ(dlg.marker()->text(), "");
        EXPECT_EQ(dlg.LabelVerzeichnis->text(), " Verzeichnis: " + prg().aktprojekt.toLower());
        EXPECT_FALSE(dlg.TextModules->BtnTBSSpeichern->isEnabled());

        dlg.memos[0]->setPlainText("a\n\nb");
        EXPECT_EQ(dlg.marker()->text(), "Geändert");
        dlg.memos[1]->setPlainText("   ");
        EXPECT_EQ(dlg.tabImage(1), 0); // blanks only
        dlg.PageControl1->setCurrentIndex(3);
        // The text-module buttons follow the memo of the current tab, here tab 3.
        EXPECT_EQ(dlg.TextModules->field(), dlg.memos[3]);
        // An empty answer to the title prompt sets this wording, which lacks the hyphen of the
        // initial label. The reopened dialog shows it again, so it is saved.
        ui.expectInput(QString());
        dlg.BtnTitel->click();
        EXPECT_EQ(dlg.labels[3]->text(),
                  "Welche Vorsorgeuntersuchungen müssen bzw. sollen durchgeführt werden ?");
        dlg.PageControl1->setCurrentIndex(6);
        ui.expectInput(QString("Schutzausrüstung"));
        dlg.BtnTitel->click();
        dlg.BtnOK->click();
        EXPECT_FALSE(dlg.isVisible());
    }
    IniFile bew(prg().aktprojekt + "0a1b2c3d.bew");
    // "a\n\nb" is stored as three lines. Line2 exists but is empty, which the "x" default proves.
    // The blanks of tab 1 are kept verbatim in Line1.
    EXPECT_EQ(bew.readString("BewMemoErgebnisse", "Lines"), "3");
    EXPECT_EQ(bew.readString("BewMemoErgebnisse", "Line2", "x"), "");
    EXPECT_EQ(bew.readString("BewMemoPSA", "Titel"), "Schutzausrüstung");
    EXPECT_EQ(bew.readString("BewMemoPrueflisten", "Line1"), "   ");
    {
        TFBewBericht dlg;
        // An upper-case id finds the report saved under a lower-case name.
        dlg.bewertungsid = "0A1B2C3D";
        dlg.show();
        EXPECT_EQ(dlg.memos[0]->toPlainText(), "a\n\nb"); // the older line not again
        EXPECT_EQ(dlg.labels[6]->text(), "Schutzausrüstung");
        EXPECT_EQ(dlg.labels[3]->text(),
                  "Welche Vorsorgeuntersuchungen müssen bzw. sollen durchgeführt werden ?");
        // With no edits, cancel closes at once; any unscripted question would make allUsed fail.
        dlg.BtnAbbrechen->click(); // unchanged: closes without a question
        EXPECT_FALSE(dlg.isVisible());
    }
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(TFBewBerichtTest, CloseQuestionAndFailedSaveKeepTheEdits)
{
    ScriptedServices ui;
    // A directory with the report's file name makes creating the file fail.
    Fs::makePath(prg().aktprojekt + "k.bew"); // cannot become a file
    TFBewBericht dlg;
    dlg.bewertungsid = "k";
    dlg.show();
    dlg.memos[2]->setPlainText("Staplerfahrer");
    // Answering Cancel to the save question keeps the dialog open with the edits.
    ui.expectMessage("Wollen Sie die Änderungen speichern ?", mrCancel);
    dlg.BtnAbbrechen->click();
    EXPECT_TRUE(dlg.isVisible());

    // The failed save reports an error and leaves the dialog open. The edited text and an enabled
    // OK button allow another try.
    ui.expectMessage(
        "Die Datei zur Sicherung der Daten des Arbeitssystems kann nicht angelegt werden.");
    dlg.BtnOK->click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.memos[2]->toPlainText(), "Staplerfahrer");
    EXPECT_TRUE(dlg.BtnOK->isEnabled());
    EXPECT_EQ(ui.icons().back(), MsgIcon::Error);

    // Answering No discards the edits and closes the dialog.
    ui.expectMessage("Wollen Sie die Änderungen speichern ?", mrNo);
    dlg.BtnAbbrechen->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(TFBewBerichtTest, ArchiveIsReadOnly)
{
    ScriptedServices ui;
    prg().isarchiv = true;
    // In an archive the memos are read-only and the title and insert buttons are disabled. OK
    // closes without rewriting the file, which the byte comparison confirms.
    dir.write("00001/k.bew", "[BewMemoPSA]\r\nTitel=Eigene PSA\r\nLine1=Helm\r\nLines=1\r\n");
    TFBewBericht dlg;
    dlg.bewertungsid = "k";
    dlg.show();
    EXPECT_EQ(dlg.memos[6]->toPlainText(), "Helm");
    EXPECT_TRUE(dlg.memos[6]->isReadOnly());
    EXPECT_FALSE(dlg.BtnTitel->isEnabled());
    EXPECT_FALSE(dlg.TextModules->BtnTBSEinfuegen->isEnabled());
    dlg.BtnOK->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dir.read("00001/k.bew"),
              "[BewMemoPSA]\r\nTitel=Eigene PSA\r\nLine1=Helm\r\nLines=1\r\n");
}

// Modal dialogs are intercepted: their class names are recorded, the report's key is kept, and
// every dialog is rejected. DateiNeu creates a work system and enables the report menu item and
// tool button.
TEST(TFBewBerichtMain, MainWindowOpensTheReportOfTheAssessment)
{
    TempDir home;
    ScriptedServices ui;
    QStringList dialogs;
    QString key;
    setDialogRunner([&](QDialog& d) {
        dialogs.append(QString::fromLatin1(d.metaObject()->className()));
        if (auto* b = qobject_cast<TFBewBericht*>(&d))
            key = b->bewertungsid;
        return int(QDialog::Rejected);
    });
    IniFile::dropCache();
    prg() = TPrgSettings{};
    qputenv("VELOR_HOME", QFile::encodeName(home.path()));
    {
        TFMain main(home.file("velor"), QStringList{}, nullptr);
        EXPECT_FALSE(main.BewertungBerichtItem->isEnabled());
        main.DateiNeuItem->trigger();
        dialogs.clear(); // the work-system data of the new work system
        ASSERT_TRUE(main.BewertungBerichtItem->isEnabled());
        EXPECT_TRUE(main.toolButton("SBtnBericht")->isEnabled());

        // No assessment yet: one is first made from a template; a cancelled choice stops.
        ui.expectMessage("Bitte wählen Sie zunächst die Vorlage");
        main.BewertungBerichtItem->trigger();
        EXPECT_EQ(dialogs, QStringList{"velor::TFOpenAp"});
        dialogs.clear();

        // A .tre file in the work system's data folder is enough for the tool button to open the
        // report with the key in lower case.
        home.write("daten/" + QDir(prg().aktprojekt).dirName() + "/AAAA0001.tre",
                   "[~Baumknoten]\r\nanzahl=2\r\n0=1\r\n1=2\r\n");
        main.toolButton("SBtnBericht")->click();
        EXPECT_EQ(dialogs, QStringList{"velor::TFBewBericht"});
        EXPECT_EQ(key, "aaaa0001");
        ui.expectMessage("Bitte denken Sie an Ihre Datensicherung.");
        main.FormClose();
    }
    setDialogRunner({});
    qunsetenv("VELOR_HOME");
    prg() = TPrgSettings{};
    EXPECT_TRUE(ui.allUsed());
}

} // namespace

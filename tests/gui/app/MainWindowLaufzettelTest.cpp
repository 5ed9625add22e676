/*
 * Tests that the slip (Laufzettel) commands of the main window open the slip of the right
 * assessment and can switch to another work system. SetUp writes two work systems under a
 * temporary home, the first with an archive subfolder, and sends every modal dialog through a
 * runner. That runner drives the slip list to confirm the row of chosenKey and cancels a slip
 * dialog after recording its key in shownKey. Each test first opens a work system through the file
 * menu. The settings in prg() are global, so SetUp and TearDown reset them.
 */
#include "ScriptedServices.h"
#include "TempDir.h"
#include "app/PrgSettings.h"
#include "gui/app/TFMain.h"
#include "gui/app/TFOpenBewertung.h"
#include "gui/text/RunDialog.h"
#include "gui/worksystem/TFLaufzettel.h"
#include "gui/worksystem/TFLaufzettelListe.h"
#include "ini/IniFile.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

class MainWindowLaufzettelTest : public ::testing::Test {
protected:
    TempDir home;
    ScriptedServices ui;
    std::unique_ptr<TFMain> main;
    // What the slip list does when shown: the row of this assessment key is confirmed.
    QString chosenKey;
    QString shownKey; // the key the slip dialog was opened with

    void SetUp() override
    {
        // Called before any file is read, so a test never sees ini data left over from an earlier
        // test's directory.
        IniFile::dropCache();
        prg() = TPrgSettings{};
        // Set before the window is built, so the window works inside the temporary home.
        qputenv("VELOR_HOME", QFile::encodeName(home.path()));
        main = std::make_unique<TFMain>(home.file("velor"), QStringList{}, nullptr);
        // A fixed clock keeps any time-dependent output the same on every run.
        ui.setNow(QDateTime(QDate(2026, 12, 13), QTime(4, 5, 6)));
        // A slip list is shown, the row whose assessment equals chosenKey is made current, and OK
        // is pressed. If no row matches, the row FormShow left current stays. If several rows
        // match, the last one wins.
        setDialogRunner([this](QDialog& d) {
            if (auto* list = qobject_cast<TFLaufzettelListe*>(&d)) {
                list->FormShow();
                for (int r = 0; r < int(list->slips().size()); ++r)
                    if (list->slips()[size_t(r)].bewertung == chosenKey)
                        list->StringGrid1->setCurrentCell(r, 0);
                list->BtnOKClick();
                return list->result();
            }
            if (auto* slip = qobject_cast<TFLaufzettel*>(&d)) {
                shownKey = slip->bewertungsid;
                // Only the key matters here; cancelling keeps the test from editing the slip.
                return int(mrCancel);
            }
            // Any other dialog is rejected, so an unexpected one cannot block the test.
            return int(QDialog::Rejected);
        });
        // Work system 00001 holds one assessment with a slip line, and _00001 holds an archived
        // copy marked by archiv.flg.
        home.write("daten/00001/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=Presse\r\n");
        home.write("daten/00001/AAAA0001.tre", "[~Baumknoten]\r\nanzahl=0\r\n");
        home.write("daten/00001/AAAA0001.dat",
                   "[Kopfdaten]\r\nbeschreibung=Erste\r\n[Laufzettel]\r\nLines=1\r\n"
                   "ZelleA1=x\r\n");
        home.write("daten/00001/_00001/AAAA0001.tre", "[~Baumknoten]\r\nanzahl=0\r\n");
        home.write("daten/00001/_00001/AAAA0001.dat", "[Kopfdaten]\r\nbeschreibung=Erste\r\n");
        home.write("daten/00001/_00001/archiv.flg", "01.12.2026 10:00\r\n");
        // Work system 00002 holds two assessments: BBBB0002, which has a slip and a date, and
        // CCCC0003, which has only a tree. Because there are two, choosing a slip here fills the
        // Merkzettel.
        home.write("daten/00002/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=Halle\r\n");
        home.write("daten/00002/BBBB0002.tre", "[~Baumknoten]\r\nanzahl=0\r\n");
        home.write("daten/00002/BBBB0002.dat",
                   "[Kopfdaten]\r\nbeschreibung=Zweite\r\ndatum=02.02.2026\r\n"
                   "[Laufzettel]\r\nLines=1\r\nZelleA1=x\r\nwiedervorlage=46400\r\n");
        home.write("daten/00002/CCCC0003.tre", "[~Baumknoten]\r\nanzahl=0\r\n");
    }
    void TearDown() override
    {
        // Closing the window shows the backup reminder, so it must be scripted before FormClose.
        ui.expectMessage("Bitte denken Sie an Ihre Datensicherung.");
        main->FormClose();
        main.reset();
        // The runner captures this fixture, so it is cleared before later tests can run it.
        setDialogRunner({});
        qunsetenv("VELOR_HOME");
        prg() = TPrgSettings{};
    }
    QString data(const QString& rel = {}) const { return home.file("daten/" + rel); }
    void open(const QString& ws)
    {
        // The chooser returns the directory without a trailing slash, and aktprojekt then holds it
        // with one.
        main->chooseWorkSystem = [this, ws] { return data(ws); };
        main->DateiOeffnenItem->trigger();
        // An ASSERT in a helper only leaves the helper, so the calling test keeps running after a
        // failure here.
        ASSERT_EQ(prg().aktprojekt, data(ws + "/"));
    }
};

} // namespace

TEST_F(MainWindowLaufzettelTest, SlipCommandOpensTheSlipOfTheAssessment)
{
    // With no work system open, the file menu's slip command is already available but the
    // assessment's is not.
    EXPECT_TRUE(main->DateiLaufzettelItem->isEnabled());
    EXPECT_FALSE(main->BewertungLaufzettelItem->isEnabled());
    open("00001");
    EXPECT_TRUE(main->BewertungLaufzettelItem->isEnabled());
    main->BewertungLaufzettelItem->trigger();
    // The key is reported in lower case, although the files are named in upper case.
    EXPECT_EQ(shownKey, "aaaa0001");
}

TEST_F(MainWindowLaufzettelTest, SwitchFromAnArchiveLeavesItAndMovesTheLock)
{
    open("00001");
    // The archive chooser takes its first row and is confirmed with OK.
    main->runChooser = [](TFOpenBewertung& dlg) {
        dlg.loadList();
        dlg.StringGrid1->setCurrentCell(0, 0);
        dlg.done(mrOk);
        return dlg.result();
    };
    main->ArchivOeffnenItem->trigger();
    ASSERT_TRUE(prg().isarchiv);
    // Opening the archive puts the lock on the parent work system.
    ASSERT_TRUE(QFileInfo::exists(data("00001/gesperrt.flg")));

    chosenKey = "BBBB0002";
    // The slip of BBBB0002 lies in another work system. Choosing it leaves the archive and moves
    // the lock from 00001 to 00002.
    main->DateiLaufzettelItem->trigger();
    EXPECT_FALSE(prg().isarchiv);
    EXPECT_TRUE(prg().archivpfad.isEmpty());
    EXPECT_EQ(prg().aktprojekt, data("00002/"));
    EXPECT_FALSE(QFileInfo::exists(data("00001/gesperrt.flg")));
    EXPECT_FALSE(QFileInfo::exists(data("00001/_00001/gesperrt.flg")));
    EXPECT_TRUE(QFileInfo::exists(data("00002/gesperrt.flg")));
    // Several assessments: the slip's assessment goes into the Merkzettel.
    EXPECT_EQ(main->PanelMZKodierung->text(), " BBBB0002");
    EXPECT_EQ(main->PanelMZBeschreibung->text(), " Zweite");
    EXPECT_EQ(main->PanelMZStand->text(), " 02.02.2026");
    EXPECT_TRUE(main->BtnMerkzettelLeeren->isEnabled());
    EXPECT_TRUE(main->BtnMerkzettelAdd->isEnabled());
    // Panel 5 now shows the new work system, with a leading blank like the Merkzettel panels.
    EXPECT_EQ(main->statusPanel(5)->text(), " Arbeitssystem: " + data("00002/"));
    EXPECT_TRUE(main->ArchivOeffnenItem->isEnabled());
}

TEST_F(MainWindowLaufzettelTest, OwnWorkSystemIsNotRefusedAndOneAssessmentLeavesTheMerkzettelEmpty)
{
    open("00001");
    // The slip chosen lies in the work system that is already open, so no switch is needed and the
    // lock stays where it is.
    chosenKey = "AAAA0001";
    main->DateiLaufzettelItem->trigger();
    EXPECT_EQ(prg().aktprojekt, data("00001/"));
    EXPECT_TRUE(QFileInfo::exists(data("00001/gesperrt.flg")));
    EXPECT_TRUE(main->PanelMZKodierung->text().isEmpty());
    EXPECT_FALSE(main->BtnMerkzettelAdd->isEnabled());

    // Another user's lock: refused, nothing changes.
    home.write("daten/00002/gesperrt.flg", "Arbeitsplatz ist in Benutzung.\r\n");
    chosenKey = "BBBB0002";
    ui.expectMessage(
        "Das Arbeitssystem dieses Laufzettels wird im Moment von einem Benutzer verwendet.");
    main->DateiLaufzettelItem->trigger();
    EXPECT_EQ(prg().aktprojekt, data("00001/"));
    EXPECT_TRUE(QFileInfo::exists(data("00001/gesperrt.flg")));
    // Fails if any scripted message went unused.
    EXPECT_TRUE(ui.allUsed());
}

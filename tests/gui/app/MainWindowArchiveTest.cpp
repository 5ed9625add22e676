/*
 * Checks the main window's Save As copy, archive filing and archive opening against a temporary
 * home that VELOR_HOME points to. The fixture rejects every dialog passed to the dialog runner
 * unless a test replaces one of the window's hooks (chooseWorkSystem, runChooser,
 * runSaveAsDialog), and it fixes the clock so archive time stamps are predictable. openWorkSystem
 * creates 00001 with two assessments plus 00002 and opens 00001. chooseRow scripts the assessment
 * chooser, and archive/openArchive build on it. TearDown expects the backup reminder unless a test
 * already closed the window itself.
 */
#include "app/PrgSettings.h"
#include "gui/app/TFMain.h"
#include "gui/app/TFOpenBewertung.h"
#include "gui/text/RunDialog.h"
#include "gui/worksystem/TFSpeichernUnter.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"

#include "ScriptedServices.h"
#include "TempDir.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <cerrno>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

class MainWindowArchiveTest : public ::testing::Test {
protected:
    TempDir home;
    ScriptedServices ui;
    std::unique_ptr<TFMain> main;

    void SetUp() override
    {
        // Any dialog that reaches the runner is rejected.
        setDialogRunner([](QDialog&) { return int(QDialog::Rejected); });
        IniFile::dropCache();
        prg() = TPrgSettings{};
        qputenv("VELOR_HOME", QFile::encodeName(home.path()));
        main = std::make_unique<TFMain>(home.file("velor"), QStringList{}, nullptr);
        ui.setNow(QDateTime(QDate(2026, 12, 13), QTime(4, 5, 6)));
    }
    // Set by tests that call FormClose themselves, so TearDown does not expect the reminder a
    // second time.
    bool closed = false;
    void TearDown() override
    {
        if (!closed)
            ui.expectMessage("Bitte denken Sie an Ihre Datensicherung.");
        main->FormClose();
        main.reset();
        setDialogRunner({});
        qunsetenv("VELOR_HOME");
        prg() = TPrgSettings{};
    }
    // Paths under the data root daten/ of the temporary home.
    QString data(const QString& rel = {}) const { return home.file("daten/" + rel); }

    // Opens work system 00001 with two assessments.
    void openWorkSystem()
    {
        home.write("daten/00001/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=Presse\r\nBetrieb=Werk\r\nMemo=bleibt\r\n");
        home.write("daten/00001/AAAA0001.tre", "[~Baumknoten]\r\nanzahl=0\r\n");
        home.write("daten/00001/AAAA0001.dat", "[Kopfdaten]\r\nbeschreibung=Erste\r\ndatum=01.01.2026\r\n");
        home.write("daten/00001/BBBB0002.tre", "[~Baumknoten]\r\nanzahl=0\r\n");
        home.write("daten/00001/BBBB0002.dat", "[Kopfdaten]\r\nbeschreibung=Zweite\r\n");
        QDir().mkpath(data("00002"));
        home.write("daten/00002/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=Andere\r\n");
        // The hook answers the open command without the browser. It stays installed, so later
        // DateiOeffnenItem triggers reopen 00001.
        main->chooseWorkSystem = [&] { return data("00001"); };
        main->DateiOeffnenItem->trigger();
        // aktprojekt carries a trailing slash.
        ASSERT_EQ(prg().aktprojekt, data("00001/"));
    }
    // The chooser picks the row whose first cell is `first`.
    void chooseRow(const QString& first, int result = mrOk)
    {
        main->runChooser = [first, result](TFOpenBewertung& dlg) {
            dlg.loadList();
            // Loads the chooser's list, then selects the row whose first cell matches. With no
            // match, the current cell stays as loaded.
            for (int r = 0; r < dlg.StringGrid1->rowCount(); ++r)
                if (dlg.StringGrid1->item(r, 0)->text() == first)
                    dlg.StringGrid1->setCurrentCell(r, 0);
            dlg.done(result);
            return dlg.result();
        };
    }
    // Archiving asks for confirmation, answered yes, and then confirms the copy.
    void archive(const QString& key)
    {
        chooseRow(key);
        ui.expectMessage("Wollen Sie den aktuellen Stand dieser Bewertung in ein Archiv kopieren?", mrYes)
            .expectMessage("Eine Kopie dieser Bewertung wurde archiviert.");
        main->ArchivEinstellenItem->trigger();
    }
    void openArchive(const QString& name)
    {
        chooseRow(name);
        main->ArchivOeffnenItem->trigger();
    }
};

} // namespace

TEST_F(MainWindowArchiveTest, SaveAsDialogProposesAndRefuses)
{
    openWorkSystem();
    // A file inside 00005 makes that number count as used.
    home.write("daten/00005/x", "");
    TFSpeichernUnter dlg;
    dlg.FormShow();
    // 00001 and 00002 exist, so the lowest free number is proposed.
    EXPECT_EQ(dlg.EditVerz->text(), "00003");
    EXPECT_EQ(dlg.EditAPlatz->text(), "Presse");
    EXPECT_EQ(dlg.EditBetrieb->text(), "Werk");
    EXPECT_EQ(dlg.StatusProjekt->text(), " " + data("00001/"));
    EXPECT_TRUE(dlg.StatusGeaendert->text().isEmpty());
    dlg.SpinButtonVerzUpClick();
    EXPECT_EQ(dlg.EditVerz->text(), "00004");
    dlg.SpinButtonVerzUpClick();
    // Stepping up from 00004 skips the used 00005.
    EXPECT_EQ(dlg.EditVerz->text(), "00006");
    dlg.BtnNachLetztemVerzClick();
    EXPECT_EQ(dlg.EditVerz->text(), "00006");
    dlg.EditVerz->setText("2");
    EXPECT_TRUE(dlg.EditVerzExit());
    // "2" is padded to five digits, and because 00002 is in use it moves on to the next free
    // number, 00003.
    EXPECT_EQ(dlg.EditVerz->text(), "00003");
    // A number in use: red hint, the dialog stays open on OK.
    dlg.EditVerz->setText("5");
    // OK with a used number pads the entry and shows the error hint, and leaves the result at 0
    // instead of closing.
    dlg.done(mrOk);
    EXPECT_EQ(dlg.EditVerz->text(), "00005");
    EXPECT_EQ(dlg.LabelHinweis->text(), dlg.hinweisfehler);
    EXPECT_EQ(dlg.result(), 0);
    dlg.SpinButtonVerzDownClick();
    EXPECT_EQ(dlg.LabelHinweis->text(), dlg.hinweisnorm);
    dlg.EditKostenstelle->setText("1");
    // Changing a field marks the dialog as changed.
    EXPECT_EQ(dlg.StatusGeaendert->text(), "geändert");
}

TEST_F(MainWindowArchiveTest, SaveAsCopyOpensTheCopy)
{
    openWorkSystem();
    // Cancel leaves everything.
    main->runSaveAsDialog = [](TFSpeichernUnter& d) {
        d.FormShow();
        return int(mrCancel);
    };
    // Cancelling creates no 00003 directory and keeps 00001 open.
    main->DateiSpeichernunterItem->trigger();
    EXPECT_EQ(prg().aktprojekt, data("00001/"));
    EXPECT_FALSE(QFileInfo::exists(data("00003")));

    main->runSaveAsDialog = [](TFSpeichernUnter& d) {
        d.FormShow();
        d.EditAPlatz->setText("Kopie");
        return int(mrOk);
    };
    ui.expectMessage("Diese KOPIE ist jetzt als aktuelles Arbeitssystem geöffnet.");
    main->DateiSpeichernunterItem->trigger();
    EXPECT_EQ(prg().aktprojekt, data("00003/"));
    EXPECT_EQ(main->windowTitle(), "VELOR - Kopie");
    // The lock moves to the copy, and fields outside the dialog, such as Memo, are copied along.
    EXPECT_TRUE(QFileInfo::exists(data("00003/gesperrt.flg")));
    EXPECT_FALSE(QFileInfo::exists(data("00001/gesperrt.flg")));
    EXPECT_EQ(IniFile(data("00003/apinfo.dat")).readString("Arbeitssystem", "Memo"), "bleibt");
    EXPECT_TRUE(main->BtnMerkzettelAdd->isEnabled()); // two assessments
}

TEST_F(MainWindowArchiveTest, FailedCopyKeepsTheSourceOpen)
{
    openWorkSystem();
    main->runSaveAsDialog = [](TFSpeichernUnter& d) {
        d.FormShow();
        return int(mrOk);
    };
    // Writing BBBB0002.dat fails with ENOSPC, the last file of the copy, so the copy has already
    // been partly written.
    Fs::setWriteFaultHook([](const QString& p) { return p.endsWith(QStringLiteral("BBBB0002.dat")) ? ENOSPC : 0; });
    ui.expectMessage("Die Kopie des Arbeitssystems wurde nicht angelegt.");
    main->DateiSpeichernunterItem->trigger();
    Fs::setWriteFaultHook(nullptr);
    EXPECT_EQ(prg().aktprojekt, data("00001/"));
    EXPECT_TRUE(QFileInfo::exists(data("00001/gesperrt.flg")));
    // The partial 00003 is removed, hidden entries included; 00001 stays open and locked.
    EXPECT_EQ(QDir(data()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({"00001", "00002"}));
}

TEST_F(MainWindowArchiveTest, ArchiveOpenReadOnlyAndClose)
{
    openWorkSystem();
    // With no archive yet, opening one only shows a message.
    ui.expectMessage("Dieses Arbeitssystem hat kein Archiv, das geöffnet werden kann.");
    main->ArchivOeffnenItem->trigger();

    archive("aaaa0001");
    archive("bbbb0002");
    // Each archive gets the next _NNNNN directory and holds only the assessment it was made from.
    EXPECT_TRUE(QFileInfo::exists(data("00001/_00001/AAAA0001.tre")));
    EXPECT_TRUE(QFileInfo::exists(data("00001/_00002/BBBB0002.tre")));
    EXPECT_FALSE(QFileInfo::exists(data("00001/_00002/AAAA0001.tre")));
    // archiv.flg holds the fixed clock's day and time to the minute, without seconds.
    EXPECT_EQ(home.read("daten/00001/_00001/archiv.flg"), "13.12.2026 04:05\r\n");

    // The chooser in archive mode.
    {
        TFOpenBewertung dlg;
        dlg.archivsuche = true;
        dlg.projektpfad = prg().aktprojekt;
        dlg.loadList();
        EXPECT_EQ(dlg.windowTitle(), " Archiv öffnen");
        EXPECT_EQ(dlg.StringGrid1->columnCount(), 6);
        EXPECT_EQ(dlg.StringGrid1->rowCount(), 2);
        // In archive mode the grid has 6 columns, the last holding the archive time, and the
        // Merkzettel button is disabled.
        EXPECT_FALSE(dlg.BtnMerkzettel->isEnabled());
        EXPECT_EQ(dlg.StringGrid1->item(1, 1)->text(), "bbbb0002");
        EXPECT_EQ(dlg.StringGrid1->item(1, 5)->text(), "13.12.2026 04:05");
    }

    openArchive("_00001");
    EXPECT_TRUE(prg().isarchiv);
    // aktprojekt points into the archive while archivpfad keeps the work system it belongs to.
    EXPECT_EQ(prg().aktprojekt, data("00001/_00001/"));
    EXPECT_EQ(prg().archivpfad, data("00001/"));
    EXPECT_EQ(main->windowTitle(), "VELOR - Presse [Archiv - nur lesen]");
    EXPECT_EQ(main->PanelAVerzeichnis->text(), " _00001");
    EXPECT_EQ(main->PanelAKodierung->text(), " aaaa0001");
    EXPECT_EQ(main->PanelABeschreibung->text(), " Erste");
    EXPECT_EQ(main->PanelAStand->text(), " 01.01.2026");
    EXPECT_EQ(main->PanelADatum->text(), " 13.12.2026 04:05");
    // While an archive is open, commands that would write are disabled and only closing the
    // archive is offered.
    EXPECT_TRUE(main->BtnCloseArchiv->isEnabled());
    EXPECT_FALSE(main->ArchivEinstellenItem->isEnabled());
    EXPECT_FALSE(main->ArchivOeffnenItem->isEnabled());
    EXPECT_FALSE(main->BewertungNeuItem->isEnabled());
    EXPECT_EQ(main->DefaultAssessmentOf(prg().aktprojekt), "aaaa0001"); // the archive's only assessment

    // Closing the archive returns to the work system and clears the archive panels.
    main->BtnCloseArchiv->click();
    EXPECT_FALSE(prg().isarchiv);
    EXPECT_EQ(prg().aktprojekt, data("00001/"));
    EXPECT_EQ(main->windowTitle(), "VELOR - Presse");
    EXPECT_TRUE(main->PanelAVerzeichnis->text().isEmpty());
    EXPECT_FALSE(main->BtnCloseArchiv->isEnabled());
    EXPECT_TRUE(main->ArchivOeffnenItem->isEnabled());
}

TEST_F(MainWindowArchiveTest, EveryCommandLeavesTheArchiveFirst)
{
    openWorkSystem();
    archive("aaaa0001");

    // Close.
    openArchive("_00001");
    ui.expectMessage("wirklich schließen?", mrYes);
    // Closing while an archive is open closes the whole work system and removes its lock.
    main->DateiSchliessenItem->trigger();
    EXPECT_FALSE(prg().isarchiv);
    EXPECT_TRUE(prg().aktprojekt.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(data("00001/gesperrt.flg")));
    EXPECT_TRUE(main->PanelAVerzeichnis->text().isEmpty());

    // Save as copy copies the work system, not the archive.
    main->DateiOeffnenItem->trigger();
    openArchive("_00001");
    main->runSaveAsDialog = [](TFSpeichernUnter& d) {
        d.FormShow();
        return int(mrOk);
    };
    ui.expectMessage("Diese KOPIE ist jetzt");
    // The copy is of the work system, including its _00001 archive, and the copy is then opened.
    main->DateiSpeichernunterItem->trigger();
    EXPECT_FALSE(prg().isarchiv);
    EXPECT_EQ(prg().aktprojekt, data("00003/"));
    EXPECT_TRUE(QFileInfo::exists(data("00003/_00001/archiv.flg")));
    EXPECT_FALSE(QFileInfo::exists(data("00001/gesperrt.flg")));

    // Delete removes the work system, not only the archive.
    openArchive("_00001");
    ui.expectMessage("endgültig gelöscht", mrYes)
        .expectMessage("SIND SIE SICHER ?", mrYes)
        .expectInput(QStringLiteral("081279"))
        .expectMessage("Das Arbeitssystem konnte gelöscht werden.");
    // The open work system is now the copy 00003. After two confirmations and the typed input, the
    // whole directory goes, not only the archive.
    main->DateiLoeschenItem->trigger();
    EXPECT_FALSE(QFileInfo::exists(data("00003")));
    EXPECT_FALSE(prg().isarchiv);

    // Exit leaves no lock behind.
    main->DateiOeffnenItem->trigger();
    openArchive("_00001");
    EXPECT_TRUE(QFileInfo::exists(data("00001/gesperrt.flg")));
    ui.expectMessage("Bitte denken Sie an Ihre Datensicherung.");
    // Exiting from an archive removes the lock in 00001 and leaves none inside the archive.
    main->FormClose();
    closed = true;
    EXPECT_FALSE(QFileInfo::exists(data("00001/gesperrt.flg")));
    EXPECT_FALSE(QFileInfo::exists(data("00001/_00001/gesperrt.flg")));
}

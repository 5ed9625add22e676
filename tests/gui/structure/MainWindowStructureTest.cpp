/*
 * Checks the main window's structure command on an empty temporary home. DateiBetriebItem takes a
 * structure file from the data folder, runs TFZuordnung through the dialog runner, and switches to
 * the work system chosen there. The fixture builds the main window in SetUp and closes it in
 * TearDown, queuing the backup reminder that closing shows. onDialog lets a test act inside the
 * modal dialog; without it, every dialog is rejected.
 */
#include "ScriptedServices.h"
#include "TempDir.h"
#include "app/PrgSettings.h"
#include "gui/app/TFMain.h"
#include "gui/structure/TFZuordnung.h"
#include "gui/text/RunDialog.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"

#include <QAction>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

class MainWindowStructureTest : public ::testing::Test {
protected:
    TempDir home;
    ScriptedServices ui;
    std::unique_ptr<TFMain> main;
    std::function<int(QDialog&)> onDialog;

    void SetUp() override
    {
        setDialogRunner(
            [this](QDialog& d) { return onDialog ? onDialog(d) : int(QDialog::Rejected); });
        IniFile::dropCache();
        prg() = TPrgSettings{};
        qputenv("VELOR_HOME", QFile::encodeName(home.path()));
        main = std::make_unique<TFMain>(home.file("velor"), QStringList{}, nullptr);
    }
    void TearDown() override
    {
        ui.expectMessage("Bitte denken Sie an Ihre Datensicherung.");
        main->FormClose();
        main.reset();
        setDialogRunner({});
        qunsetenv("VELOR_HOME");
        prg() = TPrgSettings{};
    }
    QString data(const QString& rel = {}) const { return home.file("daten/" + rel); }
};

} // namespace

TEST_F(MainWindowStructureTest, OpensTheAssignmentWindowAndTheWorkSystemChosenThere)
{
    home.write("daten/00001/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=Presse\r\n");
    home.write("daten/00002/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=Walze\r\n");
    // The link file lists one work system for a structure node by a path under another root. The
    // chosen row still ends up at data("00002/").
    home.write("daten/betrieb.amo",
               "[~VELOR]\r\n[861202]\r\nanzahl=1\r\ndatei1=D:\\daten\\00002\\\r\n");
    // chooseWorkSystem replaces the folder choice, so DateiOeffnenItem opens 00001 without a
    // dialog.
    main->chooseWorkSystem = [&] { return data("00001"); };
    main->DateiOeffnenItem->trigger();
    ASSERT_EQ(prg().aktprojekt, data("00001/"));

    QString name;
    // The test captures the structure file name the dialog was given. Row 0, column 1 plus open
    // chooses the work system.
    onDialog = [&](QDialog& d) {
        auto& dlg = dynamic_cast<TFZuordnung&>(d);
        name = dlg.strukturdateiname;
        dlg.show();
        dlg.StringGrid1->setCurrentCell(0, 1);
        dlg.BtnOeffnen->click();
        return dlg.result();
    };
    EXPECT_TRUE(main->DateiBetriebItem->isEnabled());
    main->DateiBetriebItem->trigger();
    EXPECT_EQ(name, data("betrieb.skt")); // no ".SKT" in the structure directory
    // The chosen work system replaces the open one.
    EXPECT_EQ(prg().aktprojekt, data("00002/"));
    // The lock flag moves with the work system: it is created in 00002 and removed from 00001.
    EXPECT_TRUE(Fs::exists(data("00002/gesperrt.flg")));
    EXPECT_FALSE(Fs::exists(data("00001/gesperrt.flg")));
    EXPECT_EQ(main->windowTitle(), "VELOR - Walze");

    // Closed without choosing: nothing else happens.
    home.write("daten/Werk.skt", "");
    onDialog = [&](QDialog& d) {
        name = dynamic_cast<TFZuordnung&>(d).strukturdateiname;
        return int(QDialog::Rejected);
    };
    main->DateiBetriebItem->trigger();
    // With exactly one ".skt" file present, its name is passed in uppercase; once a second one
    // exists, the name is empty.
    EXPECT_EQ(name, "WERK.SKT");
    EXPECT_EQ(prg().aktprojekt, data("00002/"));
    home.write("daten/zwei.SKT", "");
    main->DateiBetriebItem->trigger();
    EXPECT_EQ(name, "");
}

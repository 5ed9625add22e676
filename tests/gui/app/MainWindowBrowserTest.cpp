// Opening a work system from the main window goes through the browser.
#include "app/PrgSettings.h"
#include "gui/app/TFMain.h"
#include "gui/text/RunDialog.h"
#include "gui/worksystem/TFOpenAp.h"
#include "ini/IniFile.h"

#include "ScriptedServices.h"
#include "TempDir.h"

#include <QAction>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

// The browser lists a locked work system and still opens it when chosen.
TEST(MainWindowBrowserTest, OpensALockedWorkSystemChosenInTheBrowser)
{
    TempDir home;
    ScriptedServices ui;
    IniFile::dropCache();
    prg() = TPrgSettings{};
    qputenv("VELOR_HOME", QFile::encodeName(home.path()));
    home.write("daten/00001/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=Dreherei\r\n");
    home.write("daten/00002/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=Lager\r\n");
    home.write("daten/00002/gesperrt.flg", "Arbeitsplatz ist in Benutzung.\r\n");
    auto main = std::make_unique<TFMain>(home.file("velor"), QStringList{}, nullptr);

    QString root;
    setDialogRunner([&](QDialog& d) {
        // The runner receives the browser itself. Row 1 is 00002, whose column 6 reports its lock
        // flag.
        auto& b = dynamic_cast<TFOpenAp&>(d);
        b.show();
        root = b.stammpfad;
        EXPECT_EQ(b.StringGridAktiv->item(1, 6)->text(), "gesperrt");
        b.StringGridAktiv->setCurrentCell(1, 0);
        b.BtnOK->click();
        return b.result();
    });
    main->DateiOeffnenItem->trigger();
    // The browser's root is the data directory, with a trailing slash.
    EXPECT_EQ(root, home.file("daten/"));
    EXPECT_EQ(prg().aktprojekt, home.file("daten/00002/"));
    EXPECT_EQ(main->windowTitle(), "VELOR - Lager");

    // Cancelling the browser leaves everything as it was.
    setDialogRunner([](QDialog& d) {
        d.show();
        dynamic_cast<TFOpenAp&>(d).BtnCancel->click();
        return d.result();
    });
    // The open work system must be closed first, with the confirmation answered yes.
    ui.expectMessage("Wollen Sie das aktuelle Arbeitssystem wirklich schließen?", mrYes);
    main->DateiSchliessenItem->trigger();
    // Cancelling the browser opens nothing, so aktprojekt stays empty.
    main->DateiOeffnenItem->trigger();
    EXPECT_TRUE(prg().aktprojekt.isEmpty());

    // The runner is restored before closing, so later dialogs run normally.
    setDialogRunner({});
    ui.expectMessage("Bitte denken Sie an Ihre Datensicherung.");
    main->FormClose();
    main.reset();
    qunsetenv("VELOR_HOME");
    prg() = TPrgSettings{};
}

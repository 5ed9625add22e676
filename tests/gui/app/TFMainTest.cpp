/*
 * Tests starting, showing and closing TFMain on a home with no configuration, and its help
 * commands. The fixture unsets VELOR_HOME, so the window works in the directory of the program
 * path given to its constructor. It also resets the global settings and sets MethodChoiceLocked
 * before and after each test.
 */
#include "gui/app/Help.h"
#include "gui/app/TFInfo.h"
#include "gui/app/TFMain.h"

#include "ScriptedServices.h"
#include "TempDir.h"
#include "app/PrgSettings.h"
#include "ini/IniFile.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

struct MainFixture : ::testing::Test {
    void SetUp() override
    {
        qunsetenv("VELOR_HOME");
        prg() = TPrgSettings{};
        // Set to true, so the test can see FormShow clear it.
        MethodChoiceLocked = true;
    }
    void TearDown() override
    {
        prg() = TPrgSettings{};
        MethodChoiceLocked = true;
    }
    TempDir home;
};

} // namespace

TEST_F(MainFixture, StartsShowsAndClosesOnAFreshMachine)
{
    ScriptedServices script;
    TFInfo info;
    const QString bew = home.write(QStringLiteral("alt.bew"), "x");
    // The message repeats the passed file name in upper case.
    script.expectMessage(QStringLiteral("Übergebener Dateiname: ") + bew.toUpper());
    TFMain main(home.file(QStringLiteral("velor")), {bew, QStringLiteral("mrl")}, &info);
    EXPECT_EQ(main.windowTitle(), QStringLiteral(" VELOR - Gefährdungsbeurteilungen für Windows"));
    // Building the window on a fresh home already creates the TBS/Standard folder.
    EXPECT_TRUE(QFileInfo(home.file(QStringLiteral("TBS/Standard"))).isDir());
    main.FormShow();
    EXPECT_FALSE(MethodChoiceLocked);
    EXPECT_EQ(main.statusPanel(5)->text(), QStringLiteral(" Heimatverzeichnis: ") + home.path() + u'/');
    // Panels 0 to 4 stay empty while no work system is open.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(main.statusPanel(i)->text().isEmpty());
    EXPECT_EQ(main.helpfile, home.file(QStringLiteral("velor.html")));

    main.HilfeInfoItemClick();
    EXPECT_TRUE(info.isVisible());
    info.BtnSchliessen->click();
    EXPECT_FALSE(info.isVisible());

    // Changed just before closing, so the file check below shows that closing writes the settings
    // to velor.cfg.
    prg().tabellenschriftgroesse = 14;
    script.expectMessage(QStringLiteral("Bitte denken Sie an Ihre Datensicherung."));
    main.close();
    EXPECT_EQ(IniFile(home.file(QStringLiteral("velor.cfg"))).readInteger(QStringLiteral("Ansicht"),
                                                                         QStringLiteral("tabellenschriftgroesse"), 0),
              14);
}

TEST_F(MainFixture, HelpOpensTheManualOrSaysItIsMissing)
{
    ScriptedServices script;
    TFMain main(home.file(QStringLiteral("velor")), {}, nullptr);
    main.FormShow();
    // The manual does not exist yet, so an information message is shown and nothing is launched.
    script.expectMessage(QStringLiteral("Die Hilfedatei ") + home.file(QStringLiteral("velor.html")));
    main.HilfeThemenItemClick();
    EXPECT_EQ(script.icons().back(), MsgIcon::Information);
    EXPECT_TRUE(script.launches().empty());

    // Written under an upper-case name, while helpfile uses lower case; the launch opens the file
    // as it is named on disk.
    home.write(QStringLiteral("VELOR.HTML"), "<html></html>");
    main.HilfeThemenItemClick();
    ASSERT_EQ(script.launches().size(), 1u);
    EXPECT_EQ(script.launches().back().url, QUrl::fromLocalFile(home.file(QStringLiteral("VELOR.HTML"))));
    main.HilfeVerwendenItemClick();
    // The usage command opens the same manual at the anchor hilfe.
    EXPECT_EQ(script.launches().back().url.fragment(), QStringLiteral("hilfe"));
    script.expectMessage(QStringLiteral("Bitte denken Sie an Ihre Datensicherung."));
    main.FormClose();
}

// Started by the desktop's file manager with a file of a work system.
#include "gui/app/TFMain.h"

#include "ScriptedServices.h"
#include "TempDir.h"
#include "app/PrgSettings.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

// Each test starts from default settings with no home directory taken from the environment, and
// resets them again afterwards.
struct FileArgumentTest : ::testing::Test {
    void SetUp() override
    {
        qunsetenv("VELOR_HOME");
        prg() = TPrgSettings{};
    }
    void TearDown() override { prg() = TPrgSettings{}; }
    TempDir home;
};

} // namespace

TEST_F(FileArgumentTest, AFileOfAWorkSystemInTheDataRootOpensIt)
{
    ScriptedServices script;
    home.write(QStringLiteral("daten/00002/apinfo.dat"), "[Arbeitssystem]\r\nAPlatz=Lager\r\n");
    // Any file inside a work system under the data root opens that system; the message repeats the
    // passed name in upper case.
    const QString bew = home.write(QStringLiteral("daten/00002/1B6B2C40.bew"), "Bericht");
    script.expectMessage(QStringLiteral("Übergebener Dateiname: ") + bew.toUpper());
    TFMain main(home.file(QStringLiteral("velor")), {bew}, nullptr);
    // The argument takes effect in FormShow, which opens the work system and writes its lock flag.
    main.FormShow();
    EXPECT_EQ(prg().aktprojekt, home.file(QStringLiteral("daten/00002/")));
    EXPECT_TRUE(QFileInfo::exists(home.file(QStringLiteral("daten/00002/gesperrt.flg"))));
    script.expectMessage(QStringLiteral("Bitte denken Sie an Ihre Datensicherung."));
    main.close();
    // Closing the window removes the lock again.
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("daten/00002/gesperrt.flg"))));
}

TEST_F(FileArgumentTest, AWorkSystemOutsideTheDataRootOrAnyOtherFileOpensNothing)
{
    ScriptedServices script;
    TempDir elsewhere;
    // A work system outside the data root is refused: the user is asked to choose one instead.
    const QString apinfo = elsewhere.write(QStringLiteral("00007/apinfo.dat"), "[Arbeitssystem]\r\n");
    script.expectMessage(QStringLiteral("Bitte wählen Sie ein Arbeitssystem aus"));
    {
        TFMain main(home.file(QStringLiteral("velor")), {apinfo}, nullptr);
        main.FormShow();
        EXPECT_TRUE(prg().aktprojekt.isEmpty());
        // Nothing is opened and no lock is written into the foreign directory.
        EXPECT_FALSE(QFileInfo::exists(elsewhere.file(QStringLiteral("00007/gesperrt.flg"))));
        script.expectMessage(QStringLiteral("Bitte denken Sie an Ihre Datensicherung."));
        main.close();
    }
    // Settings are reset between the two windows so the second starts clean.
    prg() = TPrgSettings{};
    const QString other = elsewhere.write(QStringLiteral("notiz.txt"), "x");
    TFMain main(home.file(QStringLiteral("velor")), {other}, nullptr);
    main.FormShow();
    EXPECT_TRUE(prg().aktprojekt.isEmpty());
    script.expectMessage(QStringLiteral("Bitte denken Sie an Ihre Datensicherung."));
    main.close();
    // Every scripted message was consumed; the unrelated file produced no message beyond the
    // backup reminder.
    EXPECT_TRUE(script.allUsed());
}

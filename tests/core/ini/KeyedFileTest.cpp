/*
 * Checks ensureKeyedFile, which creates a file holding only its section header when none exists
 * and otherwise leaves it alone, and reports a file that cannot be created through the message
 * services with an error icon.
 */
#include "ini/IniFile.h"
#include "ini/KeyedFile.h"

#include "ScriptedServices.h"
#include "TempDir.h"

#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

TEST(KeyedFileTest, CreatesTheHeaderLineOnce)
{
    IniFile::dropCache();
    TempDir dir;
    ScriptedServices ui;
    ASSERT_TRUE(ensureKeyedFile(dir.file("apinfo.dat"), "Arbeitssystem", FileMessages::kWorkSystem));
    EXPECT_EQ(dir.read("apinfo.dat"), "[Arbeitssystem]\r\n");
    IniFile(dir.file("apinfo.dat")).writeString("Arbeitssystem", "APlatz", "X");
    // An uppercase path and a bracketed name find the same file; its content stays as it was.
    ASSERT_TRUE(ensureKeyedFile(dir.file("APINFO.DAT"), "[Arbeitssystem]", FileMessages::kWorkSystem));
    EXPECT_EQ(dir.read("apinfo.dat"), "[Arbeitssystem]\r\nAPlatz=X\r\n");
}

TEST(KeyedFileTest, ReportsAFileThatCannotBeCreated)
{
    TempDir dir;
    ScriptedServices ui;
    ui.expectMessage("Die Datei zur Sicherung der Daten des Arbeitssystems kann nicht angelegt "
                     "werden.\r\n\r\nBitte sprechen Sie mit ihrem Administrator.");
    // The directory is missing, so creation fails and the scripted message is shown.
    EXPECT_FALSE(ensureKeyedFile(dir.file("missing/apinfo.dat"), "Arbeitssystem", FileMessages::kWorkSystem));
    EXPECT_EQ(ui.icons().front(), MsgIcon::Error);
}

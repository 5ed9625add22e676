/*
 * Tests how an installed program finds its shipped defaults under <prefix>/share/velor and its
 * user program directory, and how those defaults are copied into that directory. The fixture
 * builds a prefix holding bin/velor and a shipped tree, and points XDG_DATA_HOME at a second
 * temporary directory. It also resets the global settings, so each test starts from an empty user
 * directory. InitProgramPaths does the copying on a first start and UpdateFromShipped on later
 * starts. The tests check the entries reported as copied, that user files are never replaced, that
 * names match whatever their case, and that a failed copy is offered again.
 */
#include "app/PrgSettings.h"
#include "app/ShippedDefaults.h"
#include "app/Startup.h"

#include "ScriptedServices.h"
#include "TempDir.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

// An installed layout: <prefix>/bin/velor and <prefix>/share/velor with the defaults.
class ShippedDefaultsTest : public ::testing::Test {
protected:
    // VELOR_HOME is cleared and XDG_DATA_HOME is redirected, so the user program directory
    // resolves to user/velor/. The shipped tree holds a language file, one template with two
    // files, and the Beispiel sample with a picture in a subdirectory.
    void SetUp() override
    {
        qunsetenv("VELOR_HOME");
        // The previous value is kept so TearDown can restore the environment for later tests.
        m_oldXdg = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", user.path().toUtf8());
        // prg() is global, so it is reset to stop paths from an earlier test from leaking into
        // this one.
        prg() = TPrgSettings{};
        exe = prefix.write(QStringLiteral("bin/velor"), "elf");
        ship(QStringLiteral("deutsch.lif"), "[Main]\r\nlongtitle=VELOR\r\n");
        ship(QStringLiteral("Vorlagen/Buero/apinfo.dat"), "[Arbeitssystem]\r\nAPlatz=Buero\r\n");
        ship(QStringLiteral("Vorlagen/Buero/default.tre"), "[~Baumknoten]\r\nanzahl=0\r\n");
        ship(QStringLiteral("Beispiel/apinfo.dat"), "[Arbeitssystem]\r\nAPlatz=Beispiel\r\n");
        ship(QStringLiteral("Beispiel/Bilder/Org/a.jpg"), "jpg");
    }
    void TearDown() override
    {
        qputenv("XDG_DATA_HOME", m_oldXdg);
        qunsetenv("VELOR_HOME");
        // Removing the fault hook keeps a test that stopped early from leaving faulty writes to
        // the tests after it.
        Fs::setWriteFaultHook(nullptr);
        prg() = TPrgSettings{};
    }
    // Writes below share/velor/ in the prefix; calling it after start-up simulates an update that
    // ships new or changed files.
    void ship(const QString& rel, const QByteArray& bytes) { prefix.write(QStringLiteral("share/velor/") + rel, bytes); }
    QString shipped() const { return prefix.file(QStringLiteral("share/velor/")); }
    QString home() const { return user.file(QStringLiteral("velor/")); }
    // userFile and userHas look below user/velor/, the directory chosen through XDG_DATA_HOME,
    // using the exact spelling given.
    QByteArray userFile(const QString& rel) const { return user.read(QStringLiteral("velor/") + rel); }
    bool userHas(const QString& rel) const { return QFileInfo::exists(home() + rel); }

    TempDir prefix;
    TempDir user;
    QString exe;

private:
    QByteArray m_oldXdg;
};

} // namespace

// Both directories come back with a trailing slash, even when VELOR_HOME is given without one;
// VELOR_HOME wins over the user data directory.
TEST_F(ShippedDefaultsTest, ProgramDirectoryOfEachLayout)
{
    EXPECT_EQ(ShippedDataDirectoryFor(exe), shipped());
    EXPECT_EQ(ProgramDirectoryFor(exe), home());
    qputenv("VELOR_HOME", prefix.file(QStringLiteral("eigen")).toUtf8());
    EXPECT_EQ(ProgramDirectoryFor(exe), prefix.file(QStringLiteral("eigen/")));
    qunsetenv("VELOR_HOME");

    // A build directory: the defaults lie beside the executable, nothing in ../share/velor.
    TempDir build;
    const QString buildExe = build.write(QStringLiteral("bin/velor"), "elf");
    // Without share/velor above bin there is no shipped directory, and the program directory is
    // the executable's own directory.
    EXPECT_TRUE(ShippedDataDirectoryFor(buildExe).isEmpty());
    EXPECT_EQ(ProgramDirectoryFor(buildExe), build.file(QStringLiteral("bin/")));

    // A relative XDG_DATA_HOME is not used.
    qputenv("XDG_DATA_HOME", "relativ");
    // A relative XDG_DATA_HOME is ignored and the directory falls back to .local/share/velor below
    // the home path.
    EXPECT_EQ(UserProgramDirectory(), QDir::homePath() + QStringLiteral("/.local/share/velor/"));
}

TEST_F(ShippedDefaultsTest, FirstStartOfAnInstalledProgramFillsTheUsersDirectory)
{
    ScriptedServices script;
    // On a first start the empty user directory is filled from the shipped tree, and the program
    // and data paths are set below it.
    InitProgramPaths(exe);
    EXPECT_EQ(prg().prgpfad, home());
    EXPECT_EQ(prg().projektpfad, home() + QStringLiteral("daten/"));
    EXPECT_EQ(userFile(QStringLiteral("deutsch.lif")), QByteArray("[Main]\r\nlongtitle=VELOR\r\n"));
    EXPECT_EQ(userFile(QStringLiteral("Vorlagen/Buero/default.tre")), QByteArray("[~Baumknoten]\r\nanzahl=0\r\n"));
    // A settings file is written on the first start as well.
    EXPECT_TRUE(userHas(QStringLiteral("velor.cfg")));
    // The sample reaches the data root through the user's copy of it.
    EXPECT_EQ(userFile(QStringLiteral("daten/00001/apinfo.dat")), QByteArray("[Arbeitssystem]\r\nAPlatz=Beispiel\r\n"));
    EXPECT_EQ(userFile(QStringLiteral("daten/00001/Bilder/Org/a.jpg")), QByteArray("jpg"));
    // Copies, never links: the shipped tree stays as it is.
    EXPECT_FALSE(QFileInfo(home() + QStringLiteral("deutsch.lif")).isSymLink());
    // A successful first start shows no message.
    EXPECT_TRUE(script.messages().isEmpty());
}

TEST_F(ShippedDefaultsTest, AnUpdateNeverOverwritesWhatTheUserHas)
{
    ScriptedServices script;
    // This first start fills the user directory; the edits and deletions below then play the
    // user's part.
    InitProgramPaths(exe);

    // The user changes the language file and a template, deletes another file and a template.
    user.write(QStringLiteral("velor/deutsch.lif"), "[Main]\r\nlongtitle=Meins\r\n");
    user.write(QStringLiteral("velor/Vorlagen/Buero/default.tre"), "[~Baumknoten]\r\nanzahl=7\r\n");
    QFile::remove(home() + QStringLiteral("Vorlagen/Buero/apinfo.dat"));
    QDir(home() + QStringLiteral("Beispiel")).removeRecursively();

    // The update ships changed files, a new language file, a new template and a new file
    // inside an existing template.
    ship(QStringLiteral("deutsch.lif"), "[Main]\r\nlongtitle=Neu\r\n");
    ship(QStringLiteral("Vorlagen/Buero/default.tre"), "[~Baumknoten]\r\nanzahl=9\r\n");
    ship(QStringLiteral("Vorlagen/Buero/default.dat"), "neu");
    ship(QStringLiteral("english.lif"), "[Main]\r\n");
    ship(QStringLiteral("Vorlagen/Lager/apinfo.dat"), "[Arbeitssystem]\r\nAPlatz=Lager\r\n");
    ship(QStringLiteral("DruckFV/Default.dfv"), "[Seite]\r\n");

    // Only entries new to this shipment are copied: the new template Vorlagen/Lager/ as one entry
    // ending in a slash, and the new DruckFV/Default.dfv and english.lif by their own paths.
    // Changed files, the new file inside the existing template, and entries the user removed are
    // all left alone.
    const ShippedUpdate update = UpdateFromShipped(shipped(), home());
    EXPECT_EQ(update.copied, (QStringList{QStringLiteral("DruckFV/Default.dfv"), QStringLiteral("Vorlagen/Lager/"),
                                         QStringLiteral("english.lif")}));
    EXPECT_TRUE(update.failed.isEmpty());
    EXPECT_EQ(userFile(QStringLiteral("deutsch.lif")), QByteArray("[Main]\r\nlongtitle=Meins\r\n"));
    EXPECT_EQ(userFile(QStringLiteral("Vorlagen/Buero/default.tre")), QByteArray("[~Baumknoten]\r\nanzahl=7\r\n"));
    EXPECT_FALSE(userHas(QStringLiteral("Vorlagen/Buero/default.dat")));
    EXPECT_FALSE(userHas(QStringLiteral("Vorlagen/Buero/apinfo.dat")));
    EXPECT_FALSE(userHas(QStringLiteral("Beispiel")));
    EXPECT_EQ(userFile(QStringLiteral("Vorlagen/Lager/apinfo.dat")), QByteArray("[Arbeitssystem]\r\nAPlatz=Lager\r\n"));

    // Another start copies nothing more.
    EXPECT_TRUE(UpdateFromShipped(shipped(), home()).copied.isEmpty());
}

TEST_F(ShippedDefaultsTest, NamesAreMatchedWhateverTheirCase)
{
    // Existing user copies differ only in case, and no first start has run, so Beispiel is the
    // only entry missing.
    user.write(QStringLiteral("velor/vorlagen/buero/APINFO.DAT"), "eigen");
    user.write(QStringLiteral("velor/DEUTSCH.LIF"), "eigen");
    const ShippedUpdate update = UpdateFromShipped(shipped(), home());
    EXPECT_EQ(update.copied, QStringList{QStringLiteral("Beispiel/")});
    EXPECT_EQ(userFile(QStringLiteral("DEUTSCH.LIF")), QByteArray("eigen"));
    EXPECT_FALSE(userHas(QStringLiteral("deutsch.lif")));
    // The shipped spellings were not created beside the user's differently cased names.
    EXPECT_FALSE(userHas(QStringLiteral("Vorlagen")));
}

namespace {
// Write fault hook: every target below /Vorlagen/Buero gets ENOSPC, and all other writes pass with
// 0.
int failBuero(const QString& target)
{
    return target.contains(QStringLiteral("/Vorlagen/Buero")) ? ENOSPC : 0;
}
} // namespace

TEST_F(ShippedDefaultsTest, AFailedCopyIsReportedAndOfferedAgain)
{
    ScriptedServices script;
    // The failure message names the entry that could not be copied.
    script.expectMessage(QStringLiteral("Vorlagen/Buero/"));
    Fs::setWriteFaultHook(&failBuero);
    InitProgramPaths(exe);
    // The hook is removed before the checks so the retry below can write.
    Fs::setWriteFaultHook(nullptr);
    EXPECT_TRUE(script.allUsed());
    // The failed template leaves no partial directory behind, while the other shipped entries were
    // still copied.
    EXPECT_FALSE(userHas(QStringLiteral("Vorlagen/Buero")));
    EXPECT_TRUE(userHas(QStringLiteral("deutsch.lif")));

    // Because Vorlagen/Buero/ is still missing, the next update copies it whole.
    const ShippedUpdate update = UpdateFromShipped(shipped(), home());
    EXPECT_EQ(update.copied, QStringList{QStringLiteral("Vorlagen/Buero/")});
    EXPECT_TRUE(userHas(QStringLiteral("Vorlagen/Buero/default.tre")));
}

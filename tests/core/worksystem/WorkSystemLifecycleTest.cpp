/*
 * Tests the life cycle of a work system: creating it under the first free five-digit number,
 * choosing its default assessment, listing its assessments, locking it and deleting it. Fs's write
 * fault hook simulates failing steps and a second user. ScriptedServices checks the messages
 * shown. Each failure must leave the data directory as it was.
 */
#include "ini/IniFile.h"
#include "platform/FileSystem.h"
#include "worksystem/WorkSystemLifecycle.h"

#include "ScriptedServices.h"
#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>
#include <cerrno>
#include <unistd.h>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

TEST(WorkSystemLifecycleTest, NewWorkSystemTakesTheFirstFreeNumber)
{
    TempDir root;
    ScriptedServices ui;
    // The returned path ends in a slash; the new work system gets apinfo.dat with APlatz=namenlos,
    // the lock file and Bilder/Org.
    const QString first = CreateWorkSystem(root.path());
    ASSERT_EQ(first, root.file("00001/"));
    EXPECT_EQ(root.read("00001/apinfo.dat"), "[Arbeitssystem]\r\nAPlatz=namenlos\r\n");
    EXPECT_EQ(root.read("00001/gesperrt.flg"), "Arbeitsplatz ist in Benutzung.\r\n");
    EXPECT_TRUE(Fs::isDir(root.file("00001/Bilder/Org")));
    EXPECT_EQ(CreateWorkSystem(root.path()), root.file("00002/"));
    ASSERT_TRUE(DeleteWorkSystemDirectory(root.path(), root.file("00001/")));
    // After 00001 is deleted, the scan finds the gap again.
    EXPECT_EQ(CreateWorkSystem(root.path()), root.file("00001/")); // the gap is reused
}

TEST(WorkSystemLifecycleTest, FailuresLeaveNothingBehind)
{
    struct Case {
        int (*hook)(const QString&);
        const char* message;
    };
    // Each hook makes one step of the creation fail; the matching message is shown and the root
    // stays empty.
    const Case cases[] = {
        {[](const QString& p) { return p.endsWith("/Bilder") ? EACCES : 0; },
         "Das Verzeichnis für die Bilddateien konnte nicht angelegt werden."},
        {[](const QString& p) { return p.endsWith("/Org") ? EACCES : 0; },
         "Das Archiv-Verzeichnis für die Bilddateien konnte nicht angelegt werden."},
        {[](const QString& p) { return p.endsWith("apinfo.dat") ? ENOSPC : 0; }, "apinfo.dat kann nicht geschrieben werden"},
        {[](const QString& p) { return p.endsWith("00001") ? EROFS : 0; }, "Das Verzeichnis "},
    };
    for (const Case& c : cases) {
        TempDir root;
        ScriptedServices ui;
        ui.expectMessage(c.message);
        Fs::setWriteFaultHook(c.hook);
        EXPECT_EQ(CreateWorkSystem(root.path()), "") << c.message;
        Fs::setWriteFaultHook(nullptr);
        EXPECT_TRUE(Fs::entries(root.path()).isEmpty()) << c.message;
    }
}

TEST(WorkSystemLifecycleTest, DefaultAssessment)
{
    TempDir root;
    const QString ws = root.file("00001");
    QDir().mkpath(ws);
    // With no .tre file and no Merkzettel there is no default.
    EXPECT_EQ(DefaultAssessmentOf(ws, ""), "");
    root.write("00001/AB12CD34.TRE", "");
    // The default is the .tre name in lower case.
    EXPECT_EQ(DefaultAssessmentOf(ws, ""), "ab12cd34");
    EXPECT_EQ(DefaultAssessmentOf(ws, " 11112222"), "11112222"); // the Merkzettel wins
    EXPECT_EQ(DefaultAssessmentOf(ws, " ab"), "ab12cd34");       // fewer than 4 characters: empty
    root.write("00001/0000FFFF.tre", "");
    EXPECT_EQ(DefaultAssessmentOf(ws, ""), "123");
    // An empty work-system path gives no default.
    EXPECT_EQ(DefaultAssessmentOf("", ""), "");
}

TEST(WorkSystemLifecycleTest, ChooserRows)
{
    // Cached files from other tests are dropped so the .dat files are read from disk.
    IniFile::dropCache();
    TempDir root;
    root.write("ws/B0000002.tre", "");
    root.write("ws/b0000002.dat", "[Kopfdaten]\r\nbeschreibung=Zweite\r\nBewertung=2\r\ndatum=1.1\r\n");
    root.write("ws/a0000001.TRE", "");
    root.write("ws/A0000001.dat", "[Kopfdaten]\r\nBewertung=1\r\ndatum=03.04.2025\r\n");
    root.write("ws/C0000003.tre", "");
    root.write("ws/C0000003.dat", "[Kopfdaten]\r\nBewertung=7\r\n");
    const auto rows = AssessmentRows(root.file("ws"));
    ASSERT_EQ(rows.size(), 3u);
    // Rows are ordered by lower-case code. A missing beschreibung gets a placeholder, and a datum
    // such as "1.1" reads "(ohne Datum)".
    EXPECT_EQ(rows[0].kodierung, "a0000001");
    EXPECT_EQ(rows[0].beschreibung, "(Keine Beschreibung vorhanden)");
    EXPECT_EQ(rows[0].bewertung, "MRL");
    EXPECT_EQ(rows[0].stand, "03.04.2025");
    EXPECT_EQ(rows[1].bewertung, "Talvik");
    EXPECT_EQ(rows[1].stand, "(ohne Datum)");
    EXPECT_EQ(rows[2].bewertung, "Nohl");
}

TEST(WorkSystemLifecycleTest, DeleteTouchesOnlyAFiveDigitChildAndNoLinkTargets)
{
    TempDir root;
    root.write("daten/00001/Bilder/a.jpg", "a");
    root.write("daten/00001/.hidden", "h");
    root.write("outside/keep.txt", "keep");
    // The link inside 00001 points outside the data directory; deleting 00001 must remove the link
    // but keep outside/keep.txt.
    ASSERT_EQ(::symlink(QFile::encodeName(root.file("outside")).constData(),
                        QFile::encodeName(root.file("daten/00001/link")).constData()), 0);
    root.write("daten/sub/00002/x", "x");
    root.write("daten/abcde/x", "x");
    const QString data = root.file("daten");
    // Refused: a five-digit directory one level down, a name that is not a number, and a path
    // outside the data directory.
    EXPECT_FALSE(DeleteWorkSystemDirectory(data, root.file("daten/sub/00002")));
    EXPECT_FALSE(DeleteWorkSystemDirectory(data, root.file("daten/abcde")));
    EXPECT_FALSE(DeleteWorkSystemDirectory(data, root.file("outside")));
    // Hidden files and the link go with the directory.
    EXPECT_TRUE(DeleteWorkSystemDirectory(data, root.file("daten/00001/")));
    EXPECT_FALSE(QFileInfo::exists(root.file("daten/00001")));
    EXPECT_EQ(root.read("outside/keep.txt"), "keep");
    EXPECT_TRUE(QFileInfo::exists(root.file("daten/sub/00002/x")));
}

TEST(WorkSystemLifecycleTest, LockFile)
{
    TempDir root;
    EXPECT_FALSE(IsLocked(root.path()));
    ASSERT_TRUE(WriteLockFile(root.path()));
    EXPECT_TRUE(IsLocked(root.path()));
    RemoveLockFile(root.path());
    EXPECT_FALSE(IsLocked(root.path()));
    // A missing directory cannot take a lock file.
    EXPECT_FALSE(WriteLockFile(root.file("missing")));
}

// Another user creates the same number between the scan and our mkdir: the next free number
// is taken, never the directory of the other user.
TEST(WorkSystemLifecycleTest, TwoUsersCreatingAtOnceGetTwoNumbers)
{
    TempDir root;
    ScriptedServices ui;
    // The hook creates 00001 itself just as CreateWorkSystem is about to make it, as another user
    // would, and then returns 0.
    Fs::setWriteFaultHook([](const QString& p) {
        if (p.endsWith("/00001"))
            ::mkdir(QFile::encodeName(p).constData(), 0777);
        return 0;
    });
    const QString mine = CreateWorkSystem(root.path());
    Fs::setWriteFaultHook(nullptr);
    EXPECT_EQ(mine, root.file("00002/"));
    EXPECT_TRUE(Fs::entries(root.file("00001")).isEmpty()) << "the other user's directory is untouched";
}

TEST(WorkSystemLifecycleTest, NoNumberLeftIsSaid)
{
    TempDir root;
    ScriptedServices ui;
    ui.expectMessage("keine freie Nummer");
    // Every directory creation reports EEXIST while apinfo.dat could still be written, so no
    // number can be claimed.
    Fs::setWriteFaultHook([](const QString& p) { return p.endsWith("/apinfo.dat") ? 0 : EEXIST; });
    EXPECT_EQ(CreateWorkSystem(root.path()), "");
    Fs::setWriteFaultHook(nullptr);
    // Giving up leaves nothing created.
    EXPECT_TRUE(Fs::entries(root.path()).isEmpty());
}

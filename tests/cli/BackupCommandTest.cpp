// velor-cli backup: the backup run of the desktop program on the command line.
#include "TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

using velor::test::TempDir;

namespace {

// code stays -1 when the run was killed for not ending, and out and err are decoded as UTF-8.
struct Result {
    int code = -1;
    QString out;
    QString err;
};

Result runCli(const TempDir& home, const QStringList& args)
{
    QProcess p;
    p.setProgram(QStringLiteral(VELOR_CLI));
    // The working directory is home, so a relative --to such as "sicherung" resolves to
    // home/sicherung, as the first run expects.
    p.setWorkingDirectory(home.path());
    p.setArguments(QStringList{"--home", home.path(), "--data", home.file("daten")} + args);
    p.start();
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

TEST(BackupCommandTest, CopiesLogsAndStampsLikeTheDialog)
{
    TempDir home;
    home.write("daten/00001/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=Presse\r\n");
    home.write("daten/00001/A1B2C3D4.tre", "baum");
    home.write("daten/00002/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=Lager\r\n");

    // All work systems; a relative folder is taken below the current directory.
    Result r = runCli(home, {"backup", "--to", "sicherung"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString root = home.path() + "/daten/";
    const QString target = home.path() + "/sicherung/";
    // Each copied work system gives a line indented by four spaces, with source and target both
    // ending in a slash and "... OK" on success.
    EXPECT_TRUE(r.out.contains("    Kopiere " + root + "00001/ -> " + target + "00001/ ... OK\n"));
    EXPECT_TRUE(r.out.contains(
        "    2 Arbeitssysteme kopiert\n    Die Datensicherung verlief fehlerfrei\n"));
    EXPECT_EQ(home.read("sicherung/00001/A1B2C3D4.tre"), "baum");
    // 00002 is checked here, so every copied work system gets the backup line in its apinfo.dat,
    // not only the first one.
    const QByteArray apinfo = home.read("daten/00002/apinfo.dat");
    EXPECT_TRUE(apinfo.contains("\r\nLetzte Datensicherung=")) << apinfo.toStdString();
    EXPECT_TRUE(apinfo.contains(",")); // "Last Backup" with a comma
    const QByteArray cfg = home.read("daten/backup.cfg");
    // backup.cfg keeps the target as an absolute path without a trailing slash, although it was
    // given as a relative name.
    const QByteArray head = "[Backup]\r\nLetztes Verzeichnis=" + home.path().toUtf8() +
                            "/sicherung\r\nLetzte Sicherung=";
    EXPECT_TRUE(cfg.startsWith(head)) << cfg.toStdString();
    EXPECT_TRUE(cfg.contains("\r\nLastBackup="));

    // Named work systems only; an unknown one is a usage error.
    r = runCli(home, {"backup", "--to", home.file("zweite"), "00002"});
    EXPECT_EQ(r.code, 0);
    // Only the named work system lands in the second target.
    EXPECT_EQ(QDir(home.file("zweite")).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList({"00002"}));
    EXPECT_EQ(runCli(home, {"backup", "--to", home.file("x"), "00009"}).code, 2);
    // Without --to there is no target, and that is a usage error.
    EXPECT_EQ(runCli(home, {"backup", "00001"}).code, 2);

    // A target inside the data root is refused before anything is copied.
    r = runCli(home, {"backup", "--to", home.file("daten/sicherung")});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.out.contains("    Zielordner im Verzeichnis der Arbeitssysteme ... Abbruch"));
    EXPECT_TRUE(r.err.contains("Der Zielordner liegt im Verzeichnis der Arbeitssysteme."));
    // The refused target folder is not created either.
    EXPECT_FALSE(QFileInfo::exists(home.file("daten/sicherung")));
}

TEST(BackupCommandTest, FailedCopyGivesExitStatusOne)
{
    TempDir home;
    home.write("daten/00001/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=Presse\r\n");
    // The data root lists this plain file named 7 as work system 00007, so its copy fails: its
    // line starts with " ## " instead of four spaces, and the error count gives exit status 1.
    home.write("daten/7", "a file named 7: listed as 00007, no directory to copy");
    const Result r = runCli(home, {"backup", "--to", home.file("sicherung")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.contains(" ## Kopiere " + home.path() + "/daten/00007/ -> "));
    EXPECT_TRUE(r.out.contains("    1 Fehler beim Kopieren!\n"));
    // The failed entry does not stop 00001 from being stamped, and the file 7 gets no stamp.
    EXPECT_TRUE(home.read("daten/00001/apinfo.dat").contains("Last Backup="));
    EXPECT_FALSE(home.read("daten/7").contains("Last Backup"));
}

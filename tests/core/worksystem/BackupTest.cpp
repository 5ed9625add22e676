/*
 * Tests the backup of numbered work-system folders. Covered are: which entries are candidates,
 * each entry's apinfo values and their defaults, number and date texts with a decimal comma,
 * target checks, the run and its coloured log, the stamps written back into each source's
 * apinfo.dat, and the settings file. Failed writes and cancelling are tested too. runBackup
 * records each log line with its colour, and snapshot captures file contents so runs can be
 * compared before and after. The fixture fixes the clock through ScriptedServices, and TearDown
 * clears the write-step hook, whose fault functions read globals that are set just before each
 * run.
 */
#include "worksystem/Backup.h"

#include "ScriptedServices.h"
#include "TempDir.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <cerrno>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

// A fixed clock. 14:05:09 is 50709 of 86400 seconds in a day, which is where the fraction
// ",5869097" in the expected day numbers comes from.
const QDateTime kNow(QDate(2024, 3, 1), QTime(14, 5, 9));

// One log line together with the colour passed to the log callback.
struct LogEntry {
    QString line;
    BackupFarbe farbe;
};

// The run's result plus its log in call order. lines() drops the colours when only the text
// matters.
struct BackupRun {
    TBackupErgebnis result;
    std::vector<LogEntry> log;
    QStringList lines() const
    {
        QStringList out;
        for (const LogEntry& e : log)
            out.append(e.line);
        return out;
    }
};

// Runs a backup of the selected entries below root into target and appends every log callback to
// the returned log. The default progress callback is empty.
BackupRun runBackup(const QString& root, const QStringList& verz, const QString& target,
                    const BackupProgress& progress = {})
{
    BackupRun r;
    r.result = RunBackup(
        {root, verz, target},
        [&](const QString& line, BackupFarbe f) {
            r.log.push_back({line, f});
        },
        progress);
    return r;
}

// Every file below a directory (relative path -> bytes), hidden ones included.
QMap<QString, QByteArray> snapshot(const QString& dir)
{
    // An unreadable file is recorded as "?" instead of being skipped, so it still shows up in
    // comparisons.
    QMap<QString, QByteArray> files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        files.insert(QDir(dir).relativeFilePath(path),
                     f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?"));
    }
    return files;
}

// root ends with a slash while target does not. 00001 has a lower-case apinfo.dat, a lock file and
// a 5000-byte picture; 00002 has an upper-case APINFO.DAT and a linked PDF.
class BackupTest : public ::testing::Test {
protected:
    TempDir tmp;
    ScriptedServices ui;
    QString root;
    QString target;

    void SetUp() override
    {
        IniFile::dropCache();
        ui.setNow(kNow);
        root = tmp.path() + "/daten/";
        target = tmp.path() + "/sicherung";
        tmp.write("daten/00001/apinfo.dat",
                  "[Arbeitssystem]\r\nAPlatz=Presse\r\nBetrieb=Werk 1\r\n");
        tmp.write("daten/00001/A1B2C3D4.tre", "[~Baumknoten]\r\nanzahl=0\r\n");
        tmp.write("daten/00001/gesperrt.flg", "in Benutzung\r\n");
        tmp.write("daten/00001/Bilder/0000ABCD.JPG", QByteArray(5000, 'p'));
        tmp.write("daten/00002/APINFO.DAT", "[Arbeitssystem]\r\nAPlatz=Lager\r\n");
        tmp.write("daten/00002/Dateien/plan.pdf", "plan");
    }
    // An ASSERT that fails ends the test before its own reset of the hook, so the hook is also
    // cleared here to keep write failures out of later tests.
    void TearDown() override { Fs::setWriteStepHook(nullptr); }
};

} // namespace

TEST_F(BackupTest, ListsNumberedEntriesOnceEach)
{
    // Names are padded to five digits: the file "7" lists as 00007, and "_00001" shares its number
    // with 00001, which therefore appears only once. 100000 and "0" are left out while 99999 is
    // kept, and non-numeric names are ignored.
    tmp.write("daten/_00001/archiv.flg", "x"); // archive beside the root: the same number as 00001
    tmp.write("daten/7", "a file named 7");    // 00007, whose copy later fails
    tmp.write("daten/00010/leer.txt", "");
    tmp.write("daten/100000/apinfo.dat", ""); // beyond five digits: ignored
    tmp.write("daten/99999/x", "");
    tmp.write("daten/0/x", "");
    tmp.write("daten/backup.cfg", "");
    tmp.write("daten/betrieb.skt", "");
    EXPECT_EQ(BackupCandidates(root), QStringList({"00001", "00002", "00007", "00010", "99999"}));
    // A root that does not exist gives an empty list.
    EXPECT_TRUE(BackupCandidates(tmp.path() + "/leer/").isEmpty());
}

TEST_F(BackupTest, ReadsEntryValuesWithTheirDefaults)
{
    tmp.write("daten/00003/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=Halle\r\nABereich="
                                        "Nord\r\nBBereich=\r\nLast Backup=45352,5869097\r\n");
    // 1090519 bytes divided by 1048576 is about 1.04 MB, which is shown with one decimal as "1,0".
    tmp.write("daten/00003/Bilder/a.jpg", QByteArray(1090519, 'x')); // 1.04 MB
    const TBackupEintrag full = ReadBackupEntry(root, "00003");
    EXPECT_EQ(full.aplatz, "Halle");
    EXPECT_EQ(full.groesse, "1,0");
    EXPECT_EQ(full.last, "45352,5869097");
    // A missing key defaults to a single space, while a key that is present but empty stays "".
    EXPECT_EQ(full.betrieb, " "); // key missing
    EXPECT_EQ(full.abereich, "Nord");
    EXPECT_EQ(full.bbereich, ""); // key present but empty

    const TBackupEintrag upper = ReadBackupEntry(root, "00002"); // APINFO.DAT under another case
    EXPECT_EQ(upper.aplatz, "Lager");
    // 00002 has apinfo but no "Last Backup" key, giving "0.0". A folder without apinfo gives "0"
    // instead, so the default depends on whether the file was found.
    EXPECT_EQ(upper.last, "0.0");

    tmp.write("daten/00004/x.txt", "");
    const TBackupEintrag bare = ReadBackupEntry(root, "00004");
    EXPECT_EQ(bare.aplatz, "");
    EXPECT_EQ(bare.last, "0");
    EXPECT_EQ(bare.betrieb, " ");
    EXPECT_EQ(bare.groesse, "0,0");
    // Both a folder with no files of size and a folder that does not exist show "0,0".
    EXPECT_EQ(ReadBackupEntry(root, "00009").groesse, "0,0"); // no directory at all
}

TEST(BackupTexts, NumbersAlwaysWithComma)
{
    EXPECT_EQ(BackupSizeText(1090519), "1,0"); // 1.04 MB
    EXPECT_EQ(BackupSizeText(2160066), "2,1"); // 2.06 MB
    // Sizes are added as tenths: "1,0" plus "2,1" is 10 plus 21, which is 31. A point is accepted
    // as well, so "0.5" counts 5 and "1234,5" counts 12345, for a total of 12350.
    EXPECT_EQ(BackupTenthsSum({"1,0", "2,1"}), 31);
    EXPECT_EQ(BackupTenthText(BackupTenthsSum({"1,0", "2,1"}) / 10.0), "3,1");
    EXPECT_EQ(BackupTenthsSum({"0,0", "0.5", "1234,5"}), 12350);
    EXPECT_EQ(BackupTenthsSum({}), 0);
    EXPECT_EQ(BackupTenthText(0), "0,0");
    // All integer digits are kept, and the .04 rounds to ",0".
    EXPECT_EQ(BackupTenthText(123456789.04), "123456789,0");

    // The whole-day part stays 45352, and the time 50709/86400 gives ",5869097" at seven decimals.
    EXPECT_EQ(BackupStampDayNumber(kNow), "45352,5869097");
    EXPECT_EQ(BackupStampText(kNow), "01.03.2024 - 14:05:09");
    // Whole days get one decimal, "45352,0", while 0.25 keeps both of its decimals.
    EXPECT_EQ(BackupDayNumberText(45352), "45352,0");
    EXPECT_EQ(BackupDayNumberText(45352.25), "45352,25");

    // A comma or a point is accepted as the separator, and the text shows minutes only.
    EXPECT_EQ(BackupLastText("45352,5869097"), "01.03.2024 - 14:05");
    EXPECT_EQ(BackupLastText("45352.5869097"), "01.03.2024 - 14:05");
    // "0.0" and "10000" are both shown as never backed up, and so is a day number beyond
    // 31.12.9999.
    EXPECT_EQ(BackupLastText("0.0"), "noch nie");
    EXPECT_EQ(BackupLastText("10000"), "noch nie");
    EXPECT_EQ(BackupLastText("9999999"), "noch nie"); // beyond 31.12.9999
}

TEST(BackupTexts, OnlyAbsoluteFoldersOfThisSystemAreTargets)
{
    // Only absolute POSIX paths pass. Drive letters, UNC shares, relative paths and "~" are
    // rejected.
    EXPECT_TRUE(IsLocalAbsoluteFolder("/media/sicherung"));
    for (const char* bad : {"", "C:", "D:\\Sicherung", "D:/Sicherung", "\\\\server\\freigabe",
                            "sicherung", "./sicherung", "~/sicherung"})
        EXPECT_FALSE(IsLocalAbsoluteFolder(QString::fromUtf8(bad))) << bad;

    TBackupEinstellungen s;
    s.letztesVerzeichnis = "/media/sicherung";
    // Without a settings file no target is proposed, and a stored folder that fails the path check
    // is not proposed either.
    EXPECT_EQ(InitialBackupTarget(s), ""); // no settings file
    s.exists = true;
    EXPECT_EQ(InitialBackupTarget(s), "/media/sicherung");
    s.letztesVerzeichnis = "D:\\Sicherung\\";
    EXPECT_EQ(InitialBackupTarget(s), "");
}

TEST_F(BackupTest, RunCopiesLogsAndStampsTheSources)
{
    // The target is given with a trailing slash, and each path in the log still has exactly one
    // slash before the entry name.
    const BackupRun r = runBackup(root, {"00001", "00002"}, target + "/");
    ASSERT_TRUE(r.result.finished());
    EXPECT_TRUE(r.result.failed.isEmpty());
    EXPECT_EQ(r.result.backupdatetime, kNow);
    const QString src = tmp.path() + "/daten/";
    const QString dst = target + "/";
    EXPECT_EQ(r.lines(), QStringList({
                             "",
                             "    Beginne Datensicherung um 01.03.2024 - 14:05:09",
                             "    Erstelle Verzeichnislisten ...",
                             "    Kopiere " + src + "00001/ -> " + dst + "00001/ ... OK",
                             "    Kopiere " + src + "00002/ -> " + dst + "00002/ ... OK",
                             "    Vermerke Zeitpunkt in Arbeitssystemen ...",
                             "    Zeitpunkt eintragen beendet.",
                             "    Beende Datensicherung um 01.03.2024 - 14:05:09",
                             " ",
                             "    2 Arbeitssysteme kopiert",
                             "    Die Datensicherung verlief fehlerfrei",
                             "    Verzeichnislisten entfernt ... OK",
                         }));
    // The expected colour of each log line, by index. Successful copies and the final verdict are
    // green, and the step lines are blue.
    const std::vector<BackupFarbe> colours = {
        BackupFarbe::Schwarz, BackupFarbe::Schwarz, BackupFarbe::Blau,  BackupFarbe::Gruen,
        BackupFarbe::Gruen,   BackupFarbe::Blau,    BackupFarbe::Blau,  BackupFarbe::Schwarz,
        BackupFarbe::Schwarz, BackupFarbe::Schwarz, BackupFarbe::Gruen, BackupFarbe::Blau};
    for (size_t i = 0; i < colours.size(); ++i)
        EXPECT_EQ(r.log.at(i).farbe, colours[i]) << i;

    // The copies are taken before the stamps: lock file included, no stamp inside.
    EXPECT_EQ(tmp.read("sicherung/00001/gesperrt.flg"), "in Benutzung\r\n");
    EXPECT_EQ(tmp.read("sicherung/00001/Bilder/0000ABCD.JPG"), QByteArray(5000, 'p'));
    // The copy keeps apinfo without a stamp. The source gets two appended keys: the readable time
    // and the day number.
    EXPECT_EQ(tmp.read("sicherung/00001/apinfo.dat"),
              "[Arbeitssystem]\r\nAPlatz=Presse\r\nBetrieb=Werk 1\r\n");
    EXPECT_EQ(
        tmp.read("daten/00001/apinfo.dat"),
        "[Arbeitssystem]\r\nAPlatz=Presse\r\nBetrieb=Werk 1\r\nLetzte Datensicherung=01.03.2024 - "
        "14:05:09\r\nLast Backup=45352,5869097\r\n");
    // Stamped in place under its own case; no second file beside it.
    EXPECT_EQ(QDir(tmp.path() + "/daten/00002").entryList(QDir::Files),
              QStringList({"APINFO.DAT"}));
    // The upper-case file is rewritten in place with the same keys appended.
    EXPECT_EQ(tmp.read("daten/00002/APINFO.DAT"),
              "[Arbeitssystem]\r\nAPlatz=Lager\r\nLetzte Datensicherung=01.03.2024 - 14:05:09\r\n"
              "Last Backup=45352,5869097\r\n");
    // A run without errors shows no message box.
    EXPECT_TRUE(ui.messages().isEmpty());

    // backup.cfg is written in root. It holds the target exactly as given, the time to the minute,
    // and LastBackup with seconds, which reads back as the day number to within 1e-6.
    WriteBackupSettings(root, target + "/", r.result.backupdatetime);
    EXPECT_EQ(tmp.read("daten/backup.cfg"),
              "[Backup]\r\nLetztes Verzeichnis=" + (target + "/").toUtf8() +
                  "\r\nLetzte Sicherung=01.03.2024 - 14:05\r\n"
                  "LastBackup=01.03.2024 14:05:09\r\n");
    const TBackupEinstellungen read = ReadBackupSettings(root);
    EXPECT_TRUE(read.exists);
    EXPECT_EQ(InitialBackupTarget(read), target + "/");
    EXPECT_NEAR(read.lastBackup, 45352.5869097, 1e-6);
}

TEST_F(BackupTest, InvalidTargetsStopBeforeAnythingIsCopied)
{
    // A link to the data folder, so a target reached through a symbolic link must still count as
    // inside it.
    QDir().mkpath(tmp.path() + "/links");
    QFile::link(tmp.path() + "/daten", tmp.path() + "/links/daten");
    tmp.write("eine-datei", "x");
    struct Case {
        QString target;
        TBackupErgebnis::Status status;
        QString logLine;
        QString message;
        MsgIcon icon;
    };
    const QString invalidLine = "    Ungültiger Zielordner ... Abbruch";
    const QString invalidText = "Der Zielordner ist ungültig bzw. leer.\r\n\r\nBitte geben Sie ein "
                                "gültiges Verzeichnis an.";
    const QString insideLine = "    Zielordner im Verzeichnis der Arbeitssysteme ... Abbruch";
    const QString insideText =
        "Der Zielordner liegt im Verzeichnis der Arbeitssysteme.\r\n\r\nBitte wählen Sie einen "
        "Ordner außerhalb davon.";
    // Blank, drive-style and relative targets are invalid and shown with an information icon. The
    // root itself, with or without its slash, a path below it, and a path through the link are
    // inside the data folder and shown with an error icon. A path below a regular file cannot be
    // created.
    const std::vector<Case> cases = {
        {"", TBackupErgebnis::ZielUngueltig, invalidLine, invalidText, MsgIcon::Information},
        {"  ", TBackupErgebnis::ZielUngueltig, invalidLine, invalidText, MsgIcon::Information},
        {"C:", TBackupErgebnis::ZielUngueltig, invalidLine, invalidText, MsgIcon::Information},
        {"D:\\Sicherung", TBackupErgebnis::ZielUngueltig, invalidLine, invalidText,
         MsgIcon::Information},
        {"D:\\Sicherung\\", TBackupErgebnis::ZielUngueltig, invalidLine, invalidText,
         MsgIcon::Information},
        {"sicherung", TBackupErgebnis::ZielUngueltig, invalidLine, invalidText,
         MsgIcon::Information},
        {root, TBackupErgebnis::ZielImDatenordner, insideLine, insideText, MsgIcon::Error},
        {tmp.path() + "/daten", TBackupErgebnis::ZielImDatenordner, insideLine, insideText,
         MsgIcon::Error},
        {root + "sicherung/neu", TBackupErgebnis::ZielImDatenordner, insideLine, insideText,
         MsgIcon::Error},
        {tmp.path() + "/links/daten/x", TBackupErgebnis::ZielImDatenordner, insideLine, insideText,
         MsgIcon::Error},
        {tmp.path() + "/eine-datei/sub", TBackupErgebnis::ZielNichtErstellt,
         "    Zielordner kann nicht erstellt werden ... Abbruch",
         "Der Zielordner kann nicht erstellt werden.\r\n\r\nMöglicherweise reichen Ihre "
         "Benutzerrechte nicht aus.",
         MsgIcon::Error},
    };
    const QMap<QString, QByteArray> before = snapshot(tmp.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        // Each case gets its own scripted services, which expect exactly the one message that case
        // should show.
        ScriptedServices local;
        local.setNow(kNow);
        local.expectMessage(c.message);
        const BackupRun r = runBackup(root, {"00001"}, c.target);
        EXPECT_EQ(r.result.status, c.status);
        // Five lines: the three opening lines of every run, the red reason, and the removal of the
        // directory lists.
        ASSERT_EQ(r.log.size(), 5u);
        EXPECT_EQ(r.log[3].line, c.logLine);
        EXPECT_EQ(r.log[3].farbe, BackupFarbe::Rot);
        EXPECT_EQ(r.log[4].line, "    Verzeichnislisten entfernt ... OK");
        ASSERT_EQ(local.messages().size(), 1);
        EXPECT_EQ(local.messages().front(), c.message);
        EXPECT_EQ(local.icons().front(), c.icon);
        EXPECT_FALSE(r.result.backupdatetime.isValid());
        EXPECT_TRUE(local.allUsed());
    }
    // No file anywhere was changed, and no target folder was created.
    EXPECT_EQ(snapshot(tmp.path()), before);
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/sicherung"));

    ScriptedServices none;
    none.expectMessage("Bitte wählen Sie erst mindestens ein Arbeitssystem aus.");
    // An empty selection stops with KeineAuswahl and a message with an information icon.
    const BackupRun empty = runBackup(root, {}, target);
    EXPECT_EQ(empty.result.status, TBackupErgebnis::KeineAuswahl);
    EXPECT_EQ(empty.log.at(3).line, "    Keine Arbeitssysteme ausgewählt ... Abbruch");
    EXPECT_EQ(none.icons().front(), MsgIcon::Information);
}

TEST_F(BackupTest, TargetWithOrWithoutSlashAndMissingParentsGivesTheSameCopy)
{
    const QString deep = tmp.path() + "/a/b/c";
    // Two runs into the same folder, once without and once with a trailing slash. The missing
    // parents a/b/c are created, and only one 00002 folder results.
    ASSERT_TRUE(runBackup(root, {"00002"}, deep).result.failed.isEmpty());
    ASSERT_TRUE(runBackup(root, {"00002"}, deep + "/").result.failed.isEmpty());
    EXPECT_EQ(QDir(deep).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList({"00002"}));
    EXPECT_EQ(tmp.read("a/b/c/00002/Dateien/plan.pdf"), "plan");
}

TEST_F(BackupTest, AllFailingRunStampsNothing)
{
    // 00007 is a plain file and 00008 does not exist, so both copies fail. With no successful copy
    // the time stays invalid and nothing is stamped. Failed lines start with " ## ".
    tmp.write("daten/7", "a file");
    const QByteArray apinfoBefore = tmp.read("daten/00001/apinfo.dat");
    const BackupRun r = runBackup(root, {"00007", "00008"}, target);
    ASSERT_TRUE(r.result.finished());
    EXPECT_EQ(r.result.failed.size(), 2);
    EXPECT_FALSE(r.result.backupdatetime.isValid());
    const QStringList lines = r.lines();
    EXPECT_TRUE(
        lines.contains(" ## Kopiere " + root + "00007/ -> " + target + "/00007/ ... Fehler!"));
    EXPECT_TRUE(lines.contains("    2 Fehler beim Kopieren!"));
    EXPECT_FALSE(lines.contains("    Die Datensicherung verlief fehlerfrei"));
    EXPECT_EQ(r.log.at(lines.indexOf("    2 Fehler beim Kopieren!")).farbe, BackupFarbe::Rot);

    // With an invalid time, the settings file stores only the target.
    WriteBackupSettings(root, target, r.result.backupdatetime);
    EXPECT_EQ(tmp.read("daten/backup.cfg"),
              "[Backup]\r\nLetztes Verzeichnis=" + target.toUtf8() + "\r\n");
    EXPECT_EQ(tmp.read("daten/00001/apinfo.dat"), apinfoBefore);
}

namespace {

// Fail one step of the n-th write of a file "datei*" of the backup folder.
int g_count = 0;
// The 1-based index of the matching call that should fail.
int g_failAt = 0;
// The path prefix that limits which calls are counted.
QString g_below;
// Counts only Rename steps below g_below and returns ENOSPC on the g_failAt-th one. Every other
// call returns 0, which means no failure.
int failNthRename(Fs::WriteStep step, const QString& path)
{
    if (step != Fs::WriteStep::Rename || !path.startsWith(g_below))
        return 0;
    return ++g_count == g_failAt ? ENOSPC : 0;
}
// A torn write: a chunk of the temporary file fails (each file asks twice: its data and the end).
int failNthWrite(Fs::WriteStep step, const QString& path)
{
    if (step != Fs::WriteStep::Write || !path.startsWith(g_below))
        return 0;
    return ++g_count == g_failAt ? EIO : 0;
}

} // namespace

// The failingFile column is derived from the call count. A single rename per file means rename 4
// fails datei3. With two write calls per file, write calls 5 and 6 both belong to datei2, so write
// 6 fails datei2.
TEST_F(BackupTest, FailureInASecondRunKeepsThePreviousBackup)
{
    struct Case {
        Fs::WriteStepHook hook;
        int failAt;
        int failingFile;
    };
    for (const Case& c : {Case{failNthRename, 1, 0}, Case{failNthRename, 4, 3},
                          Case{failNthWrite, 1, 0}, Case{failNthWrite, 6, 2}}) {
        SCOPED_TRACE(c.failAt);
        // The previous backup, then changed sources: new contents, one file deleted.
        QDir(target).removeRecursively();
        for (int i = 0; i < 6; ++i)
            tmp.write(QStringLiteral("daten/00001/datei%1.txt").arg(i),
                      "alt " + QByteArray::number(i));
        ASSERT_TRUE(runBackup(root, {"00001", "00002"}, target).result.failed.isEmpty());
        const QMap<QString, QByteArray> previous = snapshot(target);
        for (int i = 0; i < 6; ++i)
            tmp.write(QStringLiteral("daten/00001/datei%1.txt").arg(i),
                      "neu und länger " + QByteArray::number(i));
        // datei5 is deleted from the source to check that the backup keeps its old copy.
        QFile::remove(tmp.file("daten/00001/datei5.txt"));
        IniFile::dropCache();
        // apinfo is reset without a stamp, so the check below shows whether this run stamped it.
        tmp.write("daten/00001/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=Presse\r\n");
        // One day later, so 00002's new stamp, 45353, can be told apart from the previous run's
        // stamp.
        ui.setNow(kNow.addDays(1));

        g_below = target + "/00001/datei";
        g_count = 0;
        g_failAt = c.failAt;
        Fs::setWriteStepHook(c.hook);
        const BackupRun r = runBackup(root, {"00001", "00002"}, target);
        Fs::setWriteStepHook(nullptr);

        // The whole of 00001 counts as failed, yet the run time is set because 00002 was copied.
        EXPECT_EQ(r.result.failed, QStringList({root + "00001"}));
        EXPECT_EQ(r.result.backupdatetime, kNow.addDays(1)); // 00002 was copied
        EXPECT_TRUE(r.lines().contains("    1 Fehler beim Kopieren!"));
        // Only the copied source is stamped.
        EXPECT_EQ(tmp.read("daten/00001/apinfo.dat"), "[Arbeitssystem]\r\nAPlatz=Presse\r\n");
        EXPECT_TRUE(tmp.read("daten/00002/APINFO.DAT").contains("Last Backup=45353,5869097"));

        const QMap<QString, QByteArray> after = snapshot(target);
        for (int i = 0; i < 5; ++i) {
            const QString name = QStringLiteral("00001/datei%1.txt").arg(i);
            // The file whose write failed keeps its previous bytes exactly, while the other files
            // hold the new data, so each file is replaced on its own.
            if (i == c.failingFile)
                EXPECT_EQ(after.value(name), previous.value(name)) << "torn " << i; // byte for byte
            else
                EXPECT_EQ(after.value(name), "neu und länger " + QByteArray::number(i)) << i;
        }
        // Files deleted from the source stay in the backup; no temporary file is left.
        EXPECT_EQ(after.value("00001/datei5.txt"), "alt 5");
        for (auto it = previous.begin(); it != previous.end(); ++it)
            EXPECT_TRUE(after.contains(it.key())) << it.key().toStdString();
        for (const QString& name : after.keys())
            EXPECT_FALSE(name.contains(".~velor")) << name.toStdString();
    }
}

namespace {

// Fails one step of the stamp written into the first source's apinfo.dat.
Fs::WriteStep g_failStep = Fs::WriteStep::Write;
// Fails every call of the chosen step whose path lies in the first source folder. Calls are not
// counted, and copies into the target are not affected.
int failStampStep(Fs::WriteStep step, const QString& path)
{
    return step == g_failStep && path.startsWith(g_below) ? ENOSPC : 0;
}

} // namespace

// The stamp replaces apinfo.dat through a temporary file whose data is written before the
// rename: whichever step fails, the source keeps its old file byte for byte, the copy stands
// and the other work systems are stamped.
TEST_F(BackupTest, StampThatCannotBeWrittenLeavesTheOldApinfo)
{
    const QByteArray before = tmp.read("daten/00001/apinfo.dat");
    for (const Fs::WriteStep step :
         {Fs::WriteStep::Create, Fs::WriteStep::Write, Fs::WriteStep::Sync, Fs::WriteStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        IniFile::dropCache();
        g_below = root + "00001/";
        g_failStep = step;
        Fs::setWriteStepHook(failStampStep);
        const BackupRun r = runBackup(root, {"00001", "00002"}, target);
        Fs::setWriteStepHook(nullptr);

        EXPECT_TRUE(r.result.failed.isEmpty());
        // The copy counts as done, so failed stays empty and the missing stamp is reported
        // separately in notStamped.
        EXPECT_EQ(r.result.notStamped, QStringList({root + "00001"}));
        const QStringList lines = r.lines();
        const qsizetype red =
            lines.indexOf(" ## Vermerke Zeitpunkt in " + root + "00001/apinfo.dat ... Fehler!");
        ASSERT_GE(red, 0);
        EXPECT_EQ(r.log.at(red).farbe, BackupFarbe::Rot);
        EXPECT_EQ(tmp.read("daten/00001/apinfo.dat"), before);
        EXPECT_EQ(tmp.read("sicherung/00001/apinfo.dat"), before);
        // The clock is kNow again, so 00002 carries the stamp 45352.
        EXPECT_TRUE(tmp.read("daten/00002/APINFO.DAT").contains("Last Backup=45352,5869097"));
        for (const QString& name : QDir(root + "00001").entryList(QDir::Files | QDir::Hidden))
            EXPECT_FALSE(name.contains(".~velor")) << name.toStdString();
    }
}

// A full backup is made first, then the picture changes, so the cancelled run would have to
// replace it.
TEST_F(BackupTest, CancelFailsTheCopyUnderWayAndSkipsTheRest)
{
    ASSERT_TRUE(runBackup(root, {"00001", "00002"}, target).result.failed.isEmpty());
    const QMap<QString, QByteArray> previous = snapshot(target);
    tmp.write("daten/00001/Bilder/0000ABCD.JPG", QByteArray(5000, 'n'));
    const BackupRun r =
        runBackup(root, {"00001", "00002"}, target, [](int index, int, qint64 done, qint64 total) {
            // Returns false, and so cancels, as soon as the first selected entry reports any bytes
            // done.
            return !(index == 0 && total > 0 && done > 0);
        });
    EXPECT_TRUE(r.result.cancelled);
    // The copy under way and the skipped 00002 are both listed as failed, so no time is set and
    // nothing is stamped.
    EXPECT_EQ(r.result.failed, QStringList({root + "00001", root + "00002"}));
    EXPECT_FALSE(r.result.backupdatetime.isValid());
    EXPECT_TRUE(r.lines().contains("    2 Fehler beim Kopieren!"));
    const QMap<QString, QByteArray> after = snapshot(target);
    EXPECT_EQ(after.keys(), previous.keys());
    // The same files remain, and each holds either its old or its new content in full, never a
    // mix.
    for (auto it = after.begin(); it != after.end(); ++it)
        EXPECT_TRUE(it.value() == previous.value(it.key()) ||
                    it.value() == tmp.read("daten/" + it.key()))
            << it.key().toStdString();
}

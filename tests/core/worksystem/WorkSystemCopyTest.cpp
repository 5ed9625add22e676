/*
 * Tests the copying of a work system to a new number. ScanNumbersOfNames and ScanNumbersInUse read
 * the numbers taken in a data directory into a TVerzScan. The spin and field helpers use that scan
 * to propose or correct the target number. CopyWorkSystemAs builds the copy with new keys and
 * reports Ok, TargetExists or Failed. The write fault hook of Fs injects errors to show that a
 * failed or cancelled copy leaves nothing behind.
 */
#include "app/FileHelpers.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"
#include "worksystem/WorkSystemCopy.h"

#include "TempDir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::TempDir;

namespace {

// Turns UTF-8 literals into a QStringList, both for comparing directory listings and for feeding
// ScanNumbersOfNames.
QStringList names(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* n : list)
        out.append(QString::fromUtf8(n));
    return out;
}

// QFile::setFileTime needs an open file, so the file is opened read-write first; failures are not
// checked.
void setMtime(const QString& path, const QDateTime& when)
{
    QFile f(path);
    f.open(QIODevice::ReadWrite);
    f.setFileTime(when, QFileDevice::FileModificationTime);
}

// A work system with data, an assessment, pictures, a lock, working copies and leftovers.
void makeSource(const TempDir& t)
{
    t.write("00001/apinfo.dat",
            "[Arbeitssystem]\r\nAPlatz=Alt\r\nBetrieb=Werk 1\r\n[APDMemoTaetigkeit]\r\nzeilen=1\r\nzeile0=Text\r\n"
            "[Datensicherung]\r\nletzte=44000\r\n");
    t.write("00001/A1B2C3D4.tre", "[~Baumknoten]\r\nanzahl=0\r\n");
    t.write("00001/A1B2C3D4.DAT", "[Kopfdaten]\r\nbeschreibung=B\r\n");
    t.write("00001/A1B2C3D4.~tr", "work");
    t.write("00001/a1b2c3d4.~DA", "work");
    t.write("00001/gesperrt.flg", "Arbeitsplatz ist in Benutzung.\r\n");
    t.write("00001/.~velor1234abcd.tmp", "half");
    t.write("00001/Vorgaenge.TXT", "Ablauf");
    t.write("00001/Bilder/0000ABCD.JPG", QByteArray(70000, 'p'));
    t.write("00001/Bilder/Org/0000ABCD.JPG", QByteArray(90000, 'o'));
    t.write("00001/_00001/archiv.flg", "01.01.2020 10:00\r\n");
    setMtime(t.file("00001/Vorgaenge.TXT"), QDateTime(QDate(2019, 5, 6), QTime(7, 8, 9)));
    setMtime(t.file("00001/Bilder/Org/0000ABCD.JPG"), QDateTime(QDate(2018, 1, 2), QTime(3, 4, 5)));
}

} // namespace

TEST(WorkSystemCopyTest, ScanOfNumbersInUse)
{
    struct Case {
        QStringList entries;
        int minverz;
        int maxverz;
    } cases[] = {
        {{}, 1, 0},
        {names({"00001", "00002", "00005"}), 3, 5},
        {names({"00003"}), 4, 3},          // numbers below the lowest one are never proposed
        {names({"00001"}), 2, 1},
        {names({"00001", "_00002", "00004"}), 3, 4}, // archive names count as numbers
        {names({"00001", "00002", "readme.txt", "3"}), 4, 3}, // files too; "readme" reads 0
        {names({"00002", "123456", "99999"}), 3, 99999},      // above 99999 ignored
        {names({"00001", "00001.5", ".", ".."}), 3, 2},       // 1.5 rounds to 2
        {names({".~velorneuabcdefghij.tmp", "00001"}), 2, 1}, // a copy being built counts nothing
    };
    for (const Case& c : cases) {
        const TVerzScan scan = ScanNumbersOfNames(c.entries);
        EXPECT_EQ(scan.minverz, c.minverz) << c.entries.join(u',').toStdString();
        EXPECT_EQ(scan.maxverz, c.maxverz) << c.entries.join(u',').toStdString();
    }
    TempDir root;
    QDir().mkpath(root.file("00001"));
    QDir().mkpath(root.file("00002"));
    // 00005 is a plain file, yet its name still counts as taken.
    root.write("00005", "x");
    const TVerzScan scan = ScanNumbersInUse(root.path());
    // vorhanden lists every entry name found, files included.
    EXPECT_EQ(scan.vorhanden, names({"00001", "00002", "00005"}));
    EXPECT_EQ(scan.minverz, 3);
}

TEST(WorkSystemCopyTest, FieldRules)
{
    const TVerzScan scan = ScanNumbersOfNames(names({"00001", "00002", "00005"}));
    // Spinning up from 3 gives 4, and from 4 it skips the taken 5 to reach 6. Spinning down from 4
    // gives 3, but never goes below minverz.
    EXPECT_EQ(SpinUpNumber(scan, 3), 4);
    EXPECT_EQ(SpinUpNumber(scan, 4), 6);
    EXPECT_EQ(SpinDownNumber(scan, 4), 3);
    EXPECT_EQ(SpinDownNumber(scan, 3), 3); // nothing below minverz
    // The proposal is one above maxverz: 5 + 1 = 6.
    EXPECT_EQ(HighestNumberProposal(scan), 6);
    // A typed number below minverz is raised to it. The typed 5 is kept although it is taken;
    // IsFreeNumber then reports that.
    EXPECT_EQ(NumberFieldValue(QStringLiteral("2"), scan.minverz), 3);
    EXPECT_EQ(NumberFieldValue(QStringLiteral("5"), scan.minverz), 5);
    EXPECT_FALSE(IsFreeNumber(scan, 5));
    // An empty field gives the minverz passed in. Six digits give 0, which IsFreeNumber rejects
    // just as it rejects 100000.
    EXPECT_EQ(NumberFieldValue(QString(), 1), 1);
    EXPECT_EQ(NumberFieldValue(QStringLiteral("123456"), 3), 0);
    EXPECT_FALSE(IsFreeNumber(scan, 0));
    EXPECT_FALSE(IsFreeNumber(scan, 100000));

    // At the top of the range: never 100000.
    const TVerzScan top = ScanNumbersOfNames(names({"00001", "99999"}));
    // maxverz 99999 leaves no number above it, so the proposal falls back to minverz, which is 2.
    EXPECT_EQ(HighestNumberProposal(top), 2);
    // 99999 is taken and 100000 is out of range, so spinning up stays at 99998.
    EXPECT_EQ(SpinUpNumber(top, 99998), 99998);
    // VerzText writes the number with five digits.
    EXPECT_EQ(VerzText(HighestNumberProposal(ScanNumbersOfNames(names({"99998"})))), QStringLiteral("99999"));
}

TEST(WorkSystemCopyTest, CopyHoldsNewKeysAndEverythingElse)
{
    TempDir t;
    makeSource(t);
    TApKennung k;
    // The six werte become the new keys; the first lands in APlatz and the fifth in Kostenstelle.
    k.werte = {QStringLiteral("Neu"),  QStringLiteral("Werk 2"), QStringLiteral("BB"),
               QStringLiteral("AB"),   QStringLiteral("4711"),   QStringLiteral("hoch")};
    ASSERT_EQ(CopyWorkSystemAs(t.file("00001"), t.path(), 3, k), CopyAsResult::Ok);
    const IniFile ini(t.file("00003/apinfo.dat"));
    EXPECT_EQ(ini.readString("Arbeitssystem", "APlatz"), QStringLiteral("Neu"));
    EXPECT_EQ(ini.readString("Arbeitssystem", "Kostenstelle"), QStringLiteral("4711"));
    EXPECT_EQ(ini.readString("Datensicherung", "letzte"), QStringLiteral("44000"));
    EXPECT_EQ(ini.readString("APDMemoTaetigkeit", "zeile0"), QStringLiteral("Text"));
    // Name case and times kept.
    EXPECT_TRUE(QFileInfo::exists(t.file("00003/A1B2C3D4.DAT")));
    EXPECT_EQ(t.read("00003/Vorgaenge.TXT"), "Ablauf");
    EXPECT_EQ(QFileInfo(t.file("00003/Vorgaenge.TXT")).lastModified(), QDateTime(QDate(2019, 5, 6), QTime(7, 8, 9)));
    EXPECT_EQ(QFileInfo(t.file("00003/Bilder/Org/0000ABCD.JPG")).lastModified(),
              QDateTime(QDate(2018, 1, 2), QTime(3, 4, 5)));
    EXPECT_TRUE(QFileInfo::exists(t.file("00003/_00001/archiv.flg")));
    // No lock, working copy or leftover; nothing beside the copy.
    for (const char* gone : {"gesperrt.flg", "A1B2C3D4.~tr", "a1b2c3d4.~DA", ".~velor1234abcd.tmp"})
        EXPECT_FALSE(QFileInfo::exists(t.file(QStringLiteral("00003/") + gone))) << gone;
    EXPECT_EQ(QDir(t.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              names({"00001", "00003"}));
    // The source is untouched.
    EXPECT_TRUE(QFileInfo::exists(t.file("00001/gesperrt.flg")));
    EXPECT_EQ(IniFile(t.file("00001/apinfo.dat")).readString("Arbeitssystem", "APlatz"), QStringLiteral("Alt"));
}

TEST(WorkSystemCopyTest, TargetRules)
{
    TempDir t;
    makeSource(t);
    const TApKennung k;
    QDir().mkpath(t.file("00004"));
    // An existing empty directory counts as free and receives the copy.
    EXPECT_EQ(CopyWorkSystemAs(t.file("00001"), t.path(), 4, k), CopyAsResult::Ok); // empty dir taken over
    t.write("00005/notiz.txt", "x");                                                // not empty, no apinfo.dat
    // Neither a non-empty directory nor a file under the number is overwritten.
    EXPECT_EQ(CopyWorkSystemAs(t.file("00001"), t.path(), 5, k), CopyAsResult::TargetExists);
    EXPECT_EQ(t.read("00005/notiz.txt"), "x");
    t.write("00006", "file");
    EXPECT_EQ(CopyWorkSystemAs(t.file("00001"), t.path(), 6, k), CopyAsResult::TargetExists);
    // 100000 has more than five digits, so the copy fails outright instead of reporting a taken
    // target.
    EXPECT_EQ(CopyWorkSystemAs(t.file("00001"), t.path(), 100000, k), CopyAsResult::Failed);
}

namespace {
// Counts the paths failNthFile has been asked about, and holds the count at which it fails.
int g_filesSeen = 0;
int g_failAt = 0;
// Fault hook for Fs. It answers 0 for the temporary root starting with .~velorneu and for the
// target path ending in /00003. For every other path it returns ENOSPC on the g_failAt-th call.
int failNthFile(const QString& target)
{
    if (QFileInfo(target).fileName().startsWith(QStringLiteral(".~velorneu")))
        return 0; // the temporary root
    if (target.endsWith(QStringLiteral("/00003")))
        return 0;
    return ++g_filesSeen == g_failAt ? ENOSPC : 0;
}
} // namespace

TEST(WorkSystemCopyTest, NthWriteFailingLeavesNothing)
{
    // Each n makes a different write of the copy fail; in every case only the source remains
    // afterwards.
    for (int n : {1, 3, 6}) {
        TempDir t;
        makeSource(t);
        g_filesSeen = 0;
        g_failAt = n;
        Fs::setWriteFaultHook(failNthFile);
        const CopyAsResult r = CopyWorkSystemAs(t.file("00001"), t.path(), 3, TApKennung{});
        // The hook is global, so it is cleared right after the call and no later check or test
        // runs with it.
        Fs::setWriteFaultHook(nullptr);
        EXPECT_EQ(r, CopyAsResult::Failed) << n;
        EXPECT_EQ(QDir(t.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), names({"00001"}))
            << n;
    }
    // A cancel through the progress leaves nothing either.
    TempDir t;
    makeSource(t);
    // The progress callback returns false at once, which cancels the copy.
    EXPECT_EQ(CopyWorkSystemAs(t.file("00001"), t.path(), 3, TApKennung{}, [](qint64, qint64) { return false; }),
              CopyAsResult::Failed);
    EXPECT_FALSE(QFileInfo::exists(t.file("00003")));
}

TEST(WorkSystemCopyTest, PlainTreeCopyAsksTheFaultHookPerFile)
{
    TempDir t;
    t.write("src/a.txt", "a");
    t.write("src/b.txt", "b");
    Fs::setWriteFaultHook([](const QString& p) { return p.endsWith(QStringLiteral("/b.txt")) ? EIO : 0; });
    // CopyDirectoryTree reports the failure but keeps a.txt, which it had already written.
    EXPECT_FALSE(CopyDirectoryTree(t.file("src"), t.file("dst")));
    Fs::setWriteFaultHook(nullptr);
    EXPECT_TRUE(QFileInfo::exists(t.file("dst/a.txt")));
    EXPECT_FALSE(QFileInfo::exists(t.file("dst/b.txt")));
}

#include "platform/FileSystem.h"
#include "platform/DirListing.h"
#include "platform/Path.h"

#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <random>
#include <unistd.h>
#include <sys/stat.h>

using namespace velor;
using velor::test::TempDir;

TEST(PathTest, JoinAndNames)
{
    EXPECT_EQ(Path::join("/a/", "/b"), "/a/b");
    EXPECT_EQ(Path::join("/a", "b", "c.dat"), "/a/b/c.dat");
    EXPECT_EQ(Path::dir("/a"), "/a/");
    EXPECT_EQ(Path::withExtension("/x/00001/ABCD1234.dat", ".~da"), "/x/00001/ABCD1234.~da");
    EXPECT_EQ(Path::fromStored("00001\\KEY.dat"), "00001/KEY.dat");
    for (const char* good : {"bild.jpg", "0000ABCD.JPG", "a b.pdf"})
        EXPECT_TRUE(Path::isBareName(good)) << good;
    for (const char* bad : {"", ".", "..", "../x.jpg", "a/b", "a\\b", "C:x.jpg", "a\tb"})
        EXPECT_FALSE(Path::isBareName(bad)) << bad;
    EXPECT_TRUE(Path::isForeignAbsolute("C:\\Daten"));
    EXPECT_TRUE(Path::isForeignAbsolute("\\\\server\\share"));
    EXPECT_FALSE(Path::isForeignAbsolute("/home/x"));
}

// Names handed to the system calls: the bytes of the text encoded for the file system, with
// one "/" between a directory and a name, whatever their length and characters.
TEST(FileSystemTest, NativeNamesAreTheEncodedText)
{
    const QString longName(300, u'x');
    const std::vector<std::pair<QString, QString>> cases = {
        {"", "apinfo.dat"}, {"00001", "apinfo.dat"}, {"00001/", "apinfo.dat"}, {"a/b", "c"},
        {"", ""}, {"00001", ""}, {QString::fromUtf8("Prüfer"), "x.txt"}, {"d", QString::fromUtf8("Prüfer.txt")},
        {longName, "y"}, {"z", longName}, {QString(254, u'q'), "w"}, {QString(255, u'q'), ""},
        {QString::fromUtf8("€"), QString::fromUtf8("ä")}};
    for (const auto& [dir, name] : cases) {
        QByteArray expected = QFile::encodeName(dir);
        if (!expected.isEmpty() && !expected.endsWith('/'))
            expected += '/';
        expected += QFile::encodeName(name);
        EXPECT_EQ(QByteArray(Fs::NativeName(dir, name).c_str()), expected) << dir.toStdString() << " " << name.toStdString();
        if (dir.isEmpty()) {
            EXPECT_EQ(QByteArray(Fs::NativeName(name).c_str()), QFile::encodeName(name));
        }
    }
}

TEST(FileSystemTest, ResolvesMixedCaseNames)
{
    TempDir dir;
    dir.write("Daten/00001/ABCD1234.TRE", "t");
    dir.write("Daten/00001/abcd1234.dat", "d");
    EXPECT_EQ(Fs::resolve(dir.file("daten/00001/abcd1234.tre")), dir.file("Daten/00001/ABCD1234.TRE"));
    EXPECT_EQ(Fs::resolve(dir.file("DATEN/00001/ABCD1234.dat")), dir.file("Daten/00001/abcd1234.dat"));
    // A missing tail keeps the given spelling below the part that exists.
    EXPECT_EQ(Fs::resolve(dir.file("daten/Neu/x.dat")), dir.file("Daten/Neu/x.dat"));
    EXPECT_EQ(Fs::glob(dir.file("daten/00001"), "*.tre"), QStringList{"ABCD1234.TRE"});
    EXPECT_EQ(Fs::glob(dir.file("daten/00001"), "ABCD????.*"),
              (QStringList{"ABCD1234.TRE", "abcd1234.dat"}));
    EXPECT_TRUE(Fs::isFile(dir.file("DATEN/00001/Abcd1234.Dat")));
}

TEST(FileSystemTest, ExactMatchWinsThenSortedOrder)
{
    TempDir dir;
    dir.write("b/File.txt", "upper");
    dir.write("b/file.txt", "lower");
    dir.write("b/FILE.TXT", "caps");
    EXPECT_EQ(Fs::resolve(dir.file("b/file.txt")), dir.file("b/file.txt"));
    EXPECT_EQ(Fs::resolve(dir.file("b/fILE.txt")), dir.file("b/FILE.TXT"));
}

TEST(FileSystemTest, WildcardMatcher)
{
    EXPECT_TRUE(Fs::matchesWildcard("ABC.tre", "*.TRE"));
    EXPECT_TRUE(Fs::matchesWildcard("a.b.c", "*.*"));
    EXPECT_FALSE(Fs::matchesWildcard("abc.tre", "*.tr"));
    EXPECT_TRUE(Fs::matchesWildcard("00001", "?????"));
    EXPECT_FALSE(Fs::matchesWildcard("0001", "?????"));
}

TEST(FileSystemTest, CopyKeepsDateAndRefusesSelfCopy)
{
    TempDir dir;
    const QString src = dir.write("src.dat", "payload");
    struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 123456789}};
    ::utimensat(AT_FDCWD, QFile::encodeName(src).constData(), times, 0);
    ASSERT_TRUE(Fs::copyFileKeepDate(src, dir.file("dst.dat")));
    EXPECT_EQ(dir.read("dst.dat"), "payload");
    const Fs::FileStamp s = Fs::stamp(dir.file("dst.dat"));
    EXPECT_EQ(s.mtimeSec, 1000000000);
    EXPECT_EQ(s.mtimeNsec, 123456789);

    EXPECT_FALSE(Fs::copyFileKeepDate(src, src));
    EXPECT_FALSE(Fs::copyFileKeepDate(src, dir.file("SRC.DAT"))); // same file under another case
    EXPECT_EQ(dir.read("src.dat"), "payload");
    EXPECT_FALSE(Fs::copyFileKeepDate(dir.file("missing"), dir.file("x")));
    EXPECT_FALSE(QFile::exists(dir.file("x")));
}

TEST(FileSystemTest, AtomicWriteLeavesNoTemporaryFiles)
{
    TempDir dir;
    ASSERT_TRUE(Fs::writeAtomic(dir.file("a.dat"), "one"));
    ASSERT_TRUE(Fs::writeAtomic(dir.file("A.DAT"), "two")); // goes to the existing file
    EXPECT_EQ(dir.read("a.dat"), "two");
    EXPECT_EQ(Fs::entries(dir.path()), QStringList{"a.dat"});
    QString why;
    EXPECT_FALSE(Fs::writeAtomic(dir.file("no/such/dir.dat"), "x", &why));
    EXPECT_FALSE(why.isEmpty());
}

namespace {

int g_syncSteps = 0;
int g_syncError = 0;
int countSyncSteps(Fs::WriteStep step, const QString&)
{
    if (step != Fs::WriteStep::Sync)
        return 0;
    ++g_syncSteps;
    return g_syncError;
}

} // namespace

// Each mode either settles the data before the rename (and a failure there keeps the old
// file byte for byte) or goes straight to the rename; the scope restores the mode it found.
TEST(FileSystemTest, SyncModesSettleTheDataBeforeTheRenameOrNot)
{
    struct Case {
        Fs::SyncMode mode;
        bool settles;
    };
    TempDir dir;
    const QByteArray old = "[Arbeitssystem]\r\nAPlatz=L\xe4rm\r\n";
    for (const Case c : {Case{Fs::SyncMode::Flush, true}, Case{Fs::SyncMode::OwnData, true},
                         Case{Fs::SyncMode::None, false}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        dir.write("apinfo.dat", old);
        Fs::setWriteStepHook(countSyncSteps);
        {
            const Fs::SyncModeScope scope(c.mode);
            EXPECT_EQ(Fs::syncMode(), c.mode);
            g_syncSteps = 0;
            g_syncError = 0;
            EXPECT_TRUE(Fs::writeAtomic(dir.file("APINFO.DAT"), old + "Last Backup=1\r\n"));
            EXPECT_EQ(g_syncSteps, c.settles ? 1 : 0);
            EXPECT_EQ(dir.read("apinfo.dat"), old + "Last Backup=1\r\n");

            dir.write("apinfo.dat", old);
            g_syncError = EIO;
            EXPECT_EQ(Fs::writeAtomic(dir.file("apinfo.dat"), "neu"), !c.settles);
            EXPECT_EQ(dir.read("apinfo.dat"), c.settles ? old : QByteArray("neu"));
        }
        Fs::setWriteStepHook(nullptr);
        EXPECT_EQ(Fs::syncMode(), Fs::SyncMode::Flush);
        EXPECT_EQ(Fs::entries(dir.path()), QStringList{"apinfo.dat"});
    }
}

// A file moved into place keeps the bits of the file it replaces; a new one gets those of
// any newly created file, not the private bits of a temporary file.
TEST(FileSystemTest, ReplaceFileGivesANewTargetOrdinaryPermissions)
{
    TempDir dir;
    const mode_t mask = ::umask(022);
    ::umask(mask);
    auto modeOf = [](const QString& path) {
        struct stat st {};
        ::stat(QFile::encodeName(path).constData(), &st);
        return st.st_mode & 07777;
    };
    dir.write("tmp1", "neu");
    ::chmod(QFile::encodeName(dir.file("tmp1")).constData(), 0600);
    ASSERT_TRUE(Fs::replaceFile(dir.file("tmp1"), dir.file("liste.pdf")));
    EXPECT_EQ(modeOf(dir.file("liste.pdf")), 0666 & ~mask);

    ::chmod(QFile::encodeName(dir.file("liste.pdf")).constData(), 0640);
    dir.write("tmp2", "neuer");
    ::chmod(QFile::encodeName(dir.file("tmp2")).constData(), 0600);
    ASSERT_TRUE(Fs::replaceFile(dir.file("tmp2"), dir.file("liste.pdf")));
    EXPECT_EQ(modeOf(dir.file("liste.pdf")), 0640u);
    EXPECT_EQ(dir.read("liste.pdf"), "neuer");
}

namespace {

int failReadsWithEio(const QString& path) { return path.endsWith(u"/bad.dat") ? EIO : 0; }

// Runs readFile on another thread and unblocks it when it hangs on a FIFO, so a fault
// shows as a failure instead of a stuck test run.
Fs::ReadResult readWithTimeout(const QString& path)
{
    auto future = std::async(std::launch::async, [path] { return Fs::readFile(path); });
    if (future.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
        ADD_FAILURE() << "reading " << path.toStdString() << " blocked";
    }
    return future.get();
}

} // namespace

TEST(FileSystemTest, ReadTellsMissingFromUnreadable)
{
    TempDir dir;
    dir.write("good.dat", "[S]\r\n");
    dir.write("bad.dat", "[S]\r\n");
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.file("fifo.dat")).constData(), 0600), 0);
    QDir(dir.path()).mkdir("sub.dat");

    const Fs::ReadResult good = Fs::readFile(dir.file("GOOD.DAT"));
    EXPECT_EQ(good.status, Fs::ReadStatus::Ok);
    EXPECT_EQ(good.data, "[S]\r\n");
    EXPECT_EQ(Fs::readFile(dir.file("none.dat")).status, Fs::ReadStatus::Missing);
    EXPECT_EQ(Fs::readFile(dir.file("good.dat/below.dat")).status, Fs::ReadStatus::Missing);

    Fs::setReadFaultHook(failReadsWithEio);
    const Fs::ReadResult bad = Fs::readFile(dir.file("bad.dat"));
    Fs::setReadFaultHook(nullptr);
    EXPECT_EQ(bad.status, Fs::ReadStatus::Unreadable);
    EXPECT_EQ(bad.error, EIO);

    // A FIFO or a directory is no data file: refused at once, never waited on.
    EXPECT_EQ(readWithTimeout(dir.file("fifo.dat")).status, Fs::ReadStatus::Unreadable);
    EXPECT_FALSE(Fs::readAll(dir.file("fifo.dat")).has_value());
    EXPECT_EQ(Fs::readFile(dir.file("sub.dat")).status, Fs::ReadStatus::Unreadable);
}

// A delete takes the exact name, else the one case variant there is; with several variants
// and none exact it cannot know which one is meant and deletes nothing.
TEST(FileSystemTest, DeleteUnderCaseFoldingNeverGuesses)
{
    TempDir dir;
    dir.write("Bilder/0A1B2C3D.JPG", "upper");
    dir.write("Bilder/0a1b2c3d.jpg", "lower");
    EXPECT_FALSE(Fs::remove(dir.file("bilder/0A1B2C3D.jpg")));
    EXPECT_EQ(Fs::entries(dir.file("Bilder")), (QStringList{"0A1B2C3D.JPG", "0a1b2c3d.jpg"}));
    EXPECT_TRUE(Fs::remove(dir.file("bilder/0a1b2c3d.jpg")));
    EXPECT_EQ(Fs::entries(dir.file("Bilder")), QStringList{"0A1B2C3D.JPG"});
    EXPECT_TRUE(Fs::remove(dir.file("BILDER/0a1b2c3d.Jpg")));
    EXPECT_TRUE(Fs::entries(dir.file("Bilder")).isEmpty());
    EXPECT_FALSE(Fs::remove(dir.file("Bilder/none.jpg")));
}

namespace {
QString g_treeRoot;
QStringList testRoots() { return {g_treeRoot}; }
void link(const QString& target, const QString& at)
{
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()), 0);
}
} // namespace

// A symbolic link inside a data tree may point within that tree; a write never follows one
// out of it (a link planted in a shared data root must not let the program overwrite files
// elsewhere).
TEST(FileSystemTest, WritesFollowLinksOnlyWithinTheirTree)
{
    TempDir dir;
    g_treeRoot = dir.file("root/");
    dir.write("root/00001/apinfo.dat", "[A]\r\n");
    dir.write("root/00002/shared.dat", "inside");
    dir.write("outside/secret.dat", "secret");
    link(dir.file("root/00002/shared.dat"), dir.file("root/00001/shared.dat"));
    link(dir.file("outside/secret.dat"), dir.file("root/00001/secret.dat"));
    link(dir.file("outside"), dir.file("root/00001/Bilder"));
    const Fs::WriteRootsProvider programRoots = Fs::setWriteRootsProvider(testRoots);

    EXPECT_TRUE(Fs::writeAtomic(dir.file("root/00001/shared.dat"), "new"));
    EXPECT_EQ(dir.read("root/00002/shared.dat"), "new");
    EXPECT_TRUE(QFileInfo(dir.file("root/00001/shared.dat")).isSymLink());

    QString why;
    EXPECT_FALSE(Fs::writeAtomic(dir.file("root/00001/secret.dat"), "x", &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(Fs::writeAtomic(dir.file("root/00001/Bilder/secret.dat"), "x"));
    EXPECT_FALSE(Fs::writeAtomic(dir.file("root/00001/Bilder/new.dat"), "x"));
    EXPECT_EQ(dir.read("outside/secret.dat"), "secret");
    EXPECT_EQ(Fs::entries(dir.file("outside")), QStringList{"secret.dat"});

    // Paths outside every tree of the program (an export the user chose) are not judged.
    EXPECT_TRUE(Fs::writeAtomic(dir.file("outside/export.txt"), "x"));
    Fs::setWriteRootsProvider(programRoots);
}

// The resolver's listing (names compared as bytes where both are ASCII, one listing for
// several names) finds what a sorted listing compared as text finds.
TEST(FileSystemTest, ResolverMatchesASortedTextListing)
{
    TempDir dir;
    std::mt19937 rng(1209);
    const QStringList pool = {"apinfo.dat", "APINFO.DAT", "ApInfo.dat", "gesperrt.flg",
                              "GESPERRT.FLG", QString::fromUtf8("geſperrt.flg"),
                              QString::fromUtf8("Prüfer.txt"), QString::fromUtf8("PRÜFER.TXT"), "x"};
    const QStringList wanted = {"apinfo.dat", "gesperrt.flg", QString::fromUtf8("prüfer.txt"), "y",
                                "APINFO.dat"};
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        const QString sub = Path::join(dir.path(), QString::number(round));
        QDir().mkpath(sub);
        for (const QString& name : pool)
            if (rng() % 2 == 0)
                QFile(Path::join(sub, name)).open(QIODevice::WriteOnly);
        QStringList listing = QDir(sub).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        std::sort(listing.begin(), listing.end());
        bool listed = false;
        const std::vector<Fs::NameInDir> found = Fs::resolveInDir(sub, wanted, &listed);
        EXPECT_TRUE(listed);
        for (qsizetype i = 0; i < wanted.size(); ++i) {
            QString expected = wanted[i];
            bool seen = listing.contains(wanted[i]);
            if (!seen)
                for (const QString& name : listing)
                    if (name.compare(wanted[i], Qt::CaseInsensitive) == 0) {
                        expected = name;
                        seen = true;
                        break;
                    }
            EXPECT_EQ(found[static_cast<size_t>(i)].path, Path::join(sub, expected)) << wanted[i].toStdString();
            EXPECT_EQ(found[static_cast<size_t>(i)].seen, seen) << wanted[i].toStdString();
            EXPECT_EQ(Fs::resolve(Path::join(sub, wanted[i])), Path::join(sub, expected)) << wanted[i].toStdString();
        }
    }
}

namespace {

int g_writeSteps = 0;
int g_failAtWrite = 0;

int failNthWrite(Fs::WriteStep step, const QString&)
{
    if (step != Fs::WriteStep::Write)
        return 0;
    return ++g_writeSteps == g_failAtWrite ? ENOSPC : 0;
}

} // namespace

// A file written from pieces holds them one after the other (empty pieces included); a
// write that fails on any piece leaves the old file and no temporary file.
TEST(FileSystemTest, WritesAFileFromPieces)
{
    TempDir dir;
    const QByteArray old = "[~VELOR]\r\n[5]\r\nanzahl=0\r\n";
    const QByteArray big(70000, 'x');
    const std::vector<QByteArrayView> pieces = {"[~VELOR]\r\n", "", big, "[5]\r\nanzahl=1\r\n"};
    dir.write("betrieb.amo", old);
    EXPECT_TRUE(Fs::writeAtomic(dir.file("BETRIEB.AMO"), pieces));
    EXPECT_EQ(dir.read("betrieb.amo"), "[~VELOR]\r\n" + big + "[5]\r\nanzahl=1\r\n");
    EXPECT_TRUE(Fs::writeAtomic(dir.file("leer.amo"), std::span<const QByteArrayView>()));
    EXPECT_EQ(dir.read("leer.amo"), QByteArray());
    Fs::setWriteStepHook(failNthWrite);
    for (const int failAt : {1, 2, 3}) {
        SCOPED_TRACE(failAt);
        dir.write("betrieb.amo", old);
        g_writeSteps = 0;
        g_failAtWrite = failAt;
        QString why;
        EXPECT_FALSE(Fs::writeAtomic(dir.file("betrieb.amo"), pieces, &why));
        EXPECT_FALSE(why.isEmpty());
        EXPECT_EQ(dir.read("betrieb.amo"), old);
        EXPECT_EQ(Fs::entries(dir.path()), (QStringList{"betrieb.amo", "leer.amo"}));
    }
    Fs::setWriteStepHook(nullptr);
}

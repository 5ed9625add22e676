/*
 * Tests the directory helpers: finding the next free numbered or archive directory, summing
 * directory sizes, clearing read-only bits, copying a tree with progress and cancellation, and
 * looking up the desktop application for a file extension. Each test builds real trees in TempDir
 * instances, often with symbolic links, to check how the helpers treat links, hidden files, case
 * and nesting. The application lookup puts a scripted xdg-mime first on PATH and points the XDG
 * data directories at the temp tree, then restores the environment and clears the lookup cache so
 * later tests see neither.
 */
#include "app/FileHelpers.h"

#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace velor;
using velor::test::TempDir;

namespace {

// Creates each named directory, including missing parents, under t.
void mkdirs(const TempDir& t, const QStringList& names)
{
    for (const QString& n : names)
        QDir().mkpath(t.file(n));
}

QDateTime mtime(const QString& path) { return QFileInfo(path).lastModified(); }

// The file is opened read-write so setFileTime has an open handle; failures are not checked, and a
// wrong time only shows up in the comparison later.
void setMtime(const QString& path, const QDateTime& when)
{
    QFile f(path);
    f.open(QIODevice::ReadWrite);
    f.setFileTime(when, QFileDevice::FileModificationTime);
}

} // namespace

TEST(NextFreeDir, FirstGapFromOneListing)
{
    // Per case: the directories and plain files to create, then the expected numbered and archive
    // names. The first gap wins (only 00002 gives 00001), archive names are counted separately
    // with the leading underscore, and names of another width or with non-digits do not block a
    // number.
    struct Case {
        QStringList dirs;
        QStringList files;
        QString numbered;
        QString archive;
    } cases[] = {
        {{}, {}, QStringLiteral("00001"), QStringLiteral("_00001")},
        {{QStringLiteral("00001"), QStringLiteral("00002")}, {}, QStringLiteral("00003"), QStringLiteral("_00001")},
        {{QStringLiteral("00002")}, {}, QStringLiteral("00001"), QStringLiteral("_00001")},
        {{QStringLiteral("_00001"), QStringLiteral("00001")}, {}, QStringLiteral("00002"), QStringLiteral("_00002")},
        // A file of that name is no directory, as when probing.
        {{}, {QStringLiteral("00001"), QStringLiteral("_00001")}, QStringLiteral("00001"), QStringLiteral("_00001")},
        {{QStringLiteral("0001"), QStringLiteral("000001"), QStringLiteral("0000a")}, {}, QStringLiteral("00001"),
         QStringLiteral("_00001")},
    };
    for (const Case& c : cases) {
        TempDir t;
        mkdirs(t, c.dirs);
        for (const QString& f : c.files)
            t.write(f, "x");
        EXPECT_EQ(NextFreeNumberedDir(t.path()), t.path() + u'/' + c.numbered) << c.dirs.join(u',').toStdString();
        // A trailing slash on the base yields the same path with no doubled slash.
        EXPECT_EQ(NextFreeNumberedDir(t.path() + u'/'), t.path() + u'/' + c.numbered);
        EXPECT_EQ(NextFreeArchiveDir(t.path()), t.path() + u'/' + c.archive);
    }
}

TEST(DirectorySize, SixtyFourBitsAndNoLinksFollowed)
{
    TempDir t;
    // 100 + 50 + 7 = 157 bytes: hidden files and the contents of .git count, and the two links add
    // nothing.
    t.write(QStringLiteral("a.dat"), QByteArray(100, 'a'));
    t.write(QStringLiteral("sub/b.dat"), QByteArray(50, 'b'));
    t.write(QStringLiteral("sub/.versteckt"), QByteArray(7, 'c'));
    t.write(QStringLiteral(".git/objekt"), QByteArray(1000, 'd'));
    TempDir outside;
    const QString big = outside.write(QStringLiteral("big"), {});
    // truncate makes a sparse file of 3 << 30 = 3221225472 bytes, beyond 32 bits, so only a 64-bit
    // sum returns it exactly.
    ASSERT_EQ(::truncate(QFile::encodeName(big).constData(), 3LL << 30), 0);
    // Links to the big file and to the outside directory; following either would add 3 GiB to the
    // total of 157.
    ASSERT_TRUE(QFile::link(big, t.file(QStringLiteral("link-auf-gross"))));
    ASSERT_TRUE(QFile::link(outside.path(), t.file(QStringLiteral("link-auf-verzeichnis"))));
    EXPECT_EQ(DirectorySize(t.path()), 157);
    EXPECT_EQ(DirectorySize(outside.path()), 3LL << 30);
    // A missing directory counts as 0 rather than failing.
    EXPECT_EQ(DirectorySize(t.file(QStringLiteral("fehlt"))), 0);
}

TEST(ClearReadOnlyFlags, OwnerWriteOnOwnRegularFilesOnly)
{
    TempDir t;
    const QString ro = t.write(QStringLiteral("bild.jpg"), "x");
    const QString shortName = t.write(QStringLiteral("ab"), "x");
    const QString hidden = t.write(QStringLiteral(".versteckt"), "x");
    const QString nested = t.write(QStringLiteral("sub/tief.jpg"), "x");
    const QString umlaut = t.write(QString::fromUtf8("Prüfung.jpg"), "x");
    const QString shortUmlaut = t.write(QString::fromUtf8("äb"), "x"); // 3 bytes, 2 characters
    const QString target = t.write(QStringLiteral("sub/ziel.jpg"), "x");
    const QString link = t.file(QStringLiteral("verweis.jpg"));
    ASSERT_TRUE(QFile::link(target, link));
    // Every file gets 0444, and sub gets 0555; sub is set back to 0755 at the end so the TempDir
    // can remove its contents.
    for (const QString& f : {ro, shortName, hidden, nested, umlaut, shortUmlaut, target})
        ::chmod(QFile::encodeName(f).constData(), 0444);
    ::chmod(QFile::encodeName(t.file(QStringLiteral("sub"))).constData(), 0555);
    ClearReadOnlyFlags(t.path());
    auto mode = [](const QString& f) {
        struct stat st;
        ::stat(QFile::encodeName(f).constData(), &st);
        return st.st_mode & 07777;
    };
    // Only bild.jpg and Prüfung.jpg get owner write (0444 becomes 0644); the two-character names
    // keep 0444 even though "äb" is three bytes, so the length counts characters, and the hidden
    // file and the file inside sub are untouched too.
    EXPECT_EQ(mode(ro), 0644u);
    EXPECT_EQ(mode(shortName), 0444u);
    EXPECT_EQ(mode(hidden), 0444u);
    EXPECT_EQ(mode(nested), 0444u);
    EXPECT_EQ(mode(umlaut), 0644u);
    EXPECT_EQ(mode(shortUmlaut), 0444u);
    EXPECT_EQ(mode(target), 0444u); // reached only through a link: left alone
    EXPECT_EQ(mode(t.file(QStringLiteral("sub"))), 0555u); // directories are left alone
    ::chmod(QFile::encodeName(t.file(QStringLiteral("sub"))).constData(), 0755);
}

TEST(CopyDirectoryTree, CopiesEverythingKeepingTimes)
{
    TempDir src, dst;
    // A fixed past time, so the comparison below shows the copy kept the modification time rather
    // than stamping the current one.
    const QDateTime old(QDate(2019, 5, 4), QTime(3, 2, 1));
    setMtime(src.write(QStringLiteral("apinfo.dat"), "[Arbeitssystem]\r\n"), old);
    src.write(QStringLiteral(".versteckt"), "h");
    src.write(QStringLiteral("Bilder/Org/1.jpg"), QByteArray(300000, 'j'));
    QDir().mkpath(src.file(QStringLiteral("leer")));
    // Relative link; the copy must be a link that resolves to apinfo.dat inside the target, not a
    // second copy of its content.
    ASSERT_TRUE(QFile::link(QStringLiteral("apinfo.dat"), src.file(QStringLiteral("verweis"))));
    const QString target = dst.file(QStringLiteral("neu/00001"));
    qint64 lastDone = -1, lastTotal = -1;
    // The callback receives bytes done and the total; returning true continues.
    EXPECT_TRUE(CopyDirectoryTree(src.path(), target, [&](qint64 d, qint64 t) {
        lastDone = d;
        lastTotal = t;
        return true;
    }));
    EXPECT_EQ(lastDone, lastTotal);
    // 300000 for the picture, 1 for the hidden file and 17 for "[Arbeitssystem]\r\n"; the link
    // adds no bytes.
    EXPECT_EQ(lastTotal, 300000 + 1 + 17);
    EXPECT_EQ(dst.read(QStringLiteral("neu/00001/apinfo.dat")), QByteArray("[Arbeitssystem]\r\n"));
    EXPECT_EQ(mtime(target + QStringLiteral("/apinfo.dat")), old);
    EXPECT_EQ(dst.read(QStringLiteral("neu/00001/.versteckt")), QByteArray("h"));
    EXPECT_EQ(dst.read(QStringLiteral("neu/00001/Bilder/Org/1.jpg")).size(), 300000);
    EXPECT_TRUE(QFileInfo(target + QStringLiteral("/leer")).isDir());
    EXPECT_EQ(QFileInfo(target + QStringLiteral("/verweis")).symLinkTarget(), target + QStringLiteral("/apinfo.dat"));
    // The target itself is filled; no subfolder named after the source is created inside it.
    EXPECT_FALSE(QFileInfo::exists(target + u'/' + QFileInfo(src.path()).fileName()));
}

// Source "Bilder" merges into the existing "bilder": a.jpg is replaced, b.jpg stays, and no second
// folder differing only in case appears.
TEST(CopyDirectoryTree, MergesIntoExistingDestinationUnderAnyCase)
{
    TempDir src, dst;
    src.write(QStringLiteral("Bilder/a.jpg"), "neu");
    src.write(QStringLiteral("apinfo.dat"), "neu");
    dst.write(QStringLiteral("bilder/a.jpg"), "alt");
    dst.write(QStringLiteral("bilder/b.jpg"), "bleibt");
    dst.write(QStringLiteral("apinfo.dat"), "alt");
    EXPECT_TRUE(CopyDirectoryTree(src.path(), dst.path()));
    EXPECT_EQ(dst.read(QStringLiteral("bilder/a.jpg")), QByteArray("neu"));
    EXPECT_EQ(dst.read(QStringLiteral("bilder/b.jpg")), QByteArray("bleibt"));
    EXPECT_EQ(dst.read(QStringLiteral("apinfo.dat")), QByteArray("neu"));
    EXPECT_FALSE(QFileInfo::exists(dst.file(QStringLiteral("Bilder"))));
}

TEST(CopyDirectoryTree, RefusesNestedOrEqualTrees)
{
    TempDir t;
    t.write(QStringLiteral("ws/apinfo.dat"), "x");
    ASSERT_TRUE(QFile::link(t.file(QStringLiteral("ws")), t.file(QStringLiteral("alias"))));
    const QString ws = t.file(QStringLiteral("ws"));
    // Refused destinations: the source itself with or without a slash, folders inside it at any
    // depth, the parent that contains it, a path reaching inside through the alias link, and one
    // going through "..".
    for (const QString& dest : QStringList{ws, ws + u'/', ws + QStringLiteral("/backup"), ws + QStringLiteral("/a/b"),
                                t.path(), t.file(QStringLiteral("alias/neu")), ws + QStringLiteral("/../ws/x")}) {
        EXPECT_FALSE(CopyDirectoryTree(ws, dest)) << dest.toStdString();
    }
    // A refused copy leaves nothing behind, not even the destination folder.
    EXPECT_FALSE(QFileInfo::exists(ws + QStringLiteral("/backup")));
    EXPECT_FALSE(QFileInfo::exists(ws + QStringLiteral("/a")));
    EXPECT_FALSE(CopyDirectoryTree(t.file(QStringLiteral("fehlt")), t.file(QStringLiteral("ziel"))));
}

TEST(CopyDirectoryTree, CancelAndUnwritableFilesAreNoSuccess)
{
    TempDir src, dst;
    for (int i = 0; i < 5; ++i)
        src.write(QStringLiteral("f%1").arg(i), QByteArray(1000, 'x'));
    int calls = 0;
    // The callback returns true once and false on its second call; the copy then returns false and
    // makes no further calls.
    EXPECT_FALSE(CopyDirectoryTree(src.path(), dst.file(QStringLiteral("a")), [&](qint64, qint64) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2);

    // A directory in the way of a file: the rest is copied, the result says failure.
    QDir().mkpath(dst.file(QStringLiteral("b/f2")));
    EXPECT_FALSE(CopyDirectoryTree(src.path(), dst.file(QStringLiteral("b"))));
    EXPECT_EQ(dst.read(QStringLiteral("b/f4")).size(), 1000);
}

TEST(FindApplicationFor, UsesTheDesktopMimeDatabase)
{
    TempDir t;
    // The cache is cleared first so earlier lookups cannot answer these queries, and again at the
    // end so the scripted desktop is not remembered.
    ForgetApplicationLookups();
    // Every query is logged; a query for PDF files hangs as a broken desktop setup would.
    const QString log = t.file(QStringLiteral("abfragen.log"));
    // Scripted xdg-mime: appends its third argument (the MIME type) to the log, sleeps 30 s for
    // application/pdf, and answers the default query for text/plain with velortest-editor.desktop.
    const QString script = t.write(
        QStringLiteral("bin/xdg-mime"),
        "#!/bin/sh\necho \"$3\" >> '" + log.toUtf8() +
            "'\n[ \"$3\" = application/pdf ] && exec sleep 30\n"
            "[ \"$1 $2 $3\" = \"query default text/plain\" ] && echo velortest-editor.desktop\n");
    ::chmod(QFile::encodeName(script).constData(), 0755);
    // Found as velortest-editor.desktop because a subdirectory under applications becomes a
    // dash-separated prefix in a desktop file ID; the Exec of [Desktop Entry] counts, not that of
    // the action group written first, so the result is the full path of sh.
    t.write(QStringLiteral("share/applications/velortest/editor.desktop"),
            "[Desktop Action neu]\nExec=falsch\n[Desktop Entry]\nName=Editor\nExec=sh -c %f\n");
    const QByteArray oldPath = qgetenv("PATH");
    const QByteArray oldData = qgetenv("XDG_DATA_DIRS");
    const QByteArray oldHome = qgetenv("XDG_DATA_HOME");
    qputenv("PATH", t.file(QStringLiteral("bin")).toUtf8() + ':' + oldPath);
    // Falls back to the standard default directories when XDG_DATA_DIRS is unset, so the system's
    // own entries stay visible.
    qputenv("XDG_DATA_DIRS", t.file(QStringLiteral("share")).toUtf8() + ':' +
                                 (oldData.isEmpty() ? QByteArray("/usr/local/share:/usr/share") : oldData));
    qputenv("XDG_DATA_HOME", t.file(QStringLiteral("home")).toUtf8());
    const QString sh = QStandardPaths::findExecutable(QStringLiteral("sh"));
    // The extension is accepted with or without a leading dot and in any case.
    EXPECT_EQ(FindApplicationFor(QStringLiteral("txt")), sh);
    EXPECT_EQ(FindApplicationFor(QStringLiteral(".TXT")), sh);
    // The hung query gives an empty result, and "PDF" below also gives an empty result without a
    // second query.
    EXPECT_EQ(FindApplicationFor(QStringLiteral(".pdf")), QString());
    // An empty extension and one containing a path never reach xdg-mime; the log holds only two
    // lines.
    EXPECT_EQ(FindApplicationFor(QStringLiteral("")), QString());
    EXPECT_EQ(FindApplicationFor(QStringLiteral("../x")), QString());
    EXPECT_EQ(FindApplicationFor(QStringLiteral("PDF")), QString());
    // The desktop was asked once per extension, whatever its case; the hung query too.
    QFile logFile(log);
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    // One query per MIME type: ".TXT" and "PDF" were answered from the cache.
    EXPECT_EQ(logFile.readAll(), QByteArray("text/plain\napplication/pdf\n"));
    ForgetApplicationLookups();
    qputenv("PATH", oldPath);
    // A variable that was unset before is unset again rather than left as an empty value; qgetenv
    // returns a null array for unset variables.
    auto restore = [](const char* name, const QByteArray& value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    restore("XDG_DATA_DIRS", oldData);
    restore("XDG_DATA_HOME", oldHome);
}

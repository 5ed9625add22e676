/*
 * Tests archiving one assessment of a work system into a numbered sub-folder "_NNNNN". The tests
 * cover which files are copied, the archiv.flg stamp, how the archive chooser rows are filled, and
 * that a failed copy leaves no archive behind. The helper tree flattens a directory into one
 * sorted list for whole-tree comparison, and makeWorkSystem builds a typical work system. The
 * write-fault hook is global and is reset right after each CreateArchive call it targets.
 */
#include "platform/FileSystem.h"
#include "worksystem/Archive.h"
#include "worksystem/WorkSystemLifecycle.h"

#include "TempDir.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::TempDir;

namespace {

// Returns every entry below dir as a relative path: each directory with a trailing slash, followed
// by its contents. Entries are sorted by name within each level and hidden ones are included.
QStringList tree(const QString& dir)
{
    QStringList out;
    QDir d(dir);
    for (const QString& n : d.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        if (QFileInfo(d.filePath(n)).isDir()) {
            out.append(n + u'/');
            for (const QString& c : tree(d.filePath(n)))
                out.append(n + u'/' + c);
        } else {
            out.append(n);
        }
    }
    return out;
}

// Builds a work system holding two assessments, AAAA0001 and 1BBB0002, together with a lock file,
// a ".~tr" working copy, a picture with a copy under Bilder/Org, and a linked PDF.
void makeWorkSystem(const TempDir& t)
{
    t.write("ws/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=Presse\r\n");
    t.write("ws/dateien.dat", "");
    t.write("ws/gesperrt.flg", "Arbeitsplatz ist in Benutzung.\r\n");
    t.write("ws/AAAA0001.tre", "t1");
    t.write("ws/aaaa0001.DAT", "[Kopfdaten]\r\nbeschreibung=Erste\r\nbewertung=1\r\ndatum=01.02.2021\r\n");
    t.write("ws/AAAA0001.bew", "b");
    t.write("ws/AAAA0001.~tr", "working copy");
    t.write("ws/1BBB0002.tre", "t2");
    t.write("ws/1BBB0002.dat", "[Kopfdaten]\r\nbeschreibung=Zweite\r\n");
    t.write("ws/Vorgaenge.txt", "v");
    t.write("ws/Bilder/0000AAAA.jpg", "pic");
    t.write("ws/Bilder/Org/0000AAAA.jpg", "orig");
    t.write("ws/Dateien/doc.pdf", "pdf");
}

} // namespace

TEST(ArchiveTest, TwoArchivesOfTwoAssessments)
{
    TempDir t;
    makeWorkSystem(t);
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));
    const TArchivErgebnis first = CreateArchive(t.file("ws"), QStringLiteral("aaaa0001"), when);
    ASSERT_EQ(first.status, TArchivErgebnis::Ok);
    EXPECT_EQ(first.dir, t.file("ws/_00001"));
    // The code "aaaa0001" matches AAAA0001.* and aaaa0001.DAT regardless of case. The shared files
    // are copied, but gesperrt.flg, the ".~tr" working copy and Bilder/Org are not, and archiv.flg
    // is added.
    EXPECT_EQ(tree(t.file("ws/_00001")),
              QStringList({"AAAA0001.bew", "AAAA0001.tre", "Bilder/", "Bilder/0000AAAA.jpg", "Dateien/",
                           "Dateien/doc.pdf", "Vorgaenge.txt", "aaaa0001.DAT", "apinfo.dat", "archiv.flg",
                           "dateien.dat"}));
    // The stamp is day.month.year hours:minutes plus CR LF. The seconds are dropped, so 05:06:07
    // becomes "05:06".
    EXPECT_EQ(t.read("ws/_00001/archiv.flg"), "04.03.2026 05:06\r\n");

    const TArchivErgebnis second =
        CreateArchive(t.file("ws"), QStringLiteral("1bbb0002"), QDateTime(QDate(2026, 3, 5), QTime(8, 0)));
    ASSERT_EQ(second.status, TArchivErgebnis::Ok);
    // The second archive takes the next number after the existing _00001.
    EXPECT_EQ(second.dir, t.file("ws/_00002"));
    const QStringList two = tree(t.file("ws/_00002"));
    EXPECT_TRUE(two.contains("1BBB0002.tre"));
    EXPECT_FALSE(two.contains("AAAA0001.tre"));
    EXPECT_FALSE(two.contains("_00001/")); // archives are never archived
    EXPECT_EQ(ArchiveResultMessage(second), QStringLiteral("Eine Kopie dieser Bewertung wurde archiviert."));

    const auto rows = ArchiveRows(t.file("ws"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].archiv, QStringLiteral("_00001"));
    EXPECT_EQ(rows[0].bewertung.kodierung, QStringLiteral("aaaa0001"));
    EXPECT_EQ(rows[0].bewertung.beschreibung, QStringLiteral("Erste"));
    // The header key bewertung=1 is shown as "MRL". The next test shows that 2 gives "Talvik" and
    // a missing value gives "Nohl".
    EXPECT_EQ(rows[0].bewertung.bewertung, QStringLiteral("MRL"));
    EXPECT_EQ(rows[0].bewertung.stand, QStringLiteral("01.02.2021"));
    EXPECT_EQ(rows[0].archiviert, QStringLiteral("04.03.2026 05:06"));
    // 1BBB0002.dat has no datum key, so the date placeholder is shown.
    EXPECT_EQ(rows[1].bewertung.stand, QStringLiteral("(ohne Datum)"));
    EXPECT_EQ(rows[1].archiviert, QStringLiteral("05.03.2026 08:00"));
}

TEST(ArchiveTest, ChooserRowsPlaceholders)
{
    TempDir t;
    // The empty _00001 gets placeholders. The code placeholder is cut to 12 characters, which
    // gives "(Keine Bewer".
    QDir().mkpath(t.file("ws/_00001"));       // no .tre, no archiv.flg
    t.write("ws/_00002/archiv.flg", "1234\r\n"); // too short
    t.write("ws/_00002/B.tre", "");
    t.write("ws/_00002/a.TRE", ""); // the first in sorted order wins
    t.write("ws/_00002/a.dat", "[Kopfdaten]\r\nbewertung=2\r\n");
    // A plain file named like an archive is skipped, which leaves two rows.
    t.write("ws/_00003", "a file is no archive");
    const auto rows = ArchiveRows(t.file("ws"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].bewertung.kodierung, QStringLiteral("(Keine Bewer"));
    EXPECT_EQ(rows[0].bewertung.beschreibung, QStringLiteral("(Keine Beschreibung vorhanden)"));
    EXPECT_EQ(rows[0].bewertung.bewertung, QStringLiteral("Nohl"));
    EXPECT_EQ(rows[0].bewertung.stand, QStringLiteral("(ohne Datum)"));
    EXPECT_EQ(rows[0].archiviert, QStringLiteral("(ohne Datum)"));
    EXPECT_EQ(rows[1].bewertung.kodierung, QStringLiteral("a"));
    EXPECT_EQ(rows[1].bewertung.bewertung, QStringLiteral("Talvik"));
    EXPECT_EQ(rows[1].archiviert, QStringLiteral("(ohne Datum)"));
}

TEST(ArchiveTest, NextFreeNameAndNothingToArchive)
{
    TempDir t;
    t.write("ws/AAAA0001.tre", "t");
    QDir().mkpath(t.file("ws/_00001"));
    // The name is the first free number: _00001 already exists, although it is empty, so _00002 is
    // used.
    const TArchivErgebnis r = CreateArchive(t.file("ws"), QStringLiteral("AAAA0001"), QDateTime::currentDateTime());
    ASSERT_EQ(r.status, TArchivErgebnis::Ok);
    EXPECT_EQ(r.dir, t.file("ws/_00002"));

    TempDir empty;
    empty.write("ws/1234.txt", "digits only");
    // With a null code and only "1234.txt" present there is nothing to copy. The result is NoFiles
    // and the tree is left exactly as it was.
    const TArchivErgebnis none = CreateArchive(empty.file("ws"), QString(), QDateTime::currentDateTime());
    EXPECT_EQ(none.status, TArchivErgebnis::NoFiles);
    EXPECT_EQ(tree(empty.file("ws")), QStringList({"1234.txt"}));
}

TEST(ArchiveTest, FailureLeavesNoArchive)
{
    TempDir t;
    makeWorkSystem(t);
    // Only the copy of doc.pdf fails. The result lists its path relative to the work system, and
    // the loop below checks that no "_" archive and no ".~velor" temporary entry remain.
    Fs::setWriteFaultHook([](const QString& p) { return p.endsWith(QStringLiteral("/doc.pdf")) ? EIO : 0; });
    const TArchivErgebnis r = CreateArchive(t.file("ws"), QStringLiteral("AAAA0001"), QDateTime::currentDateTime());
    Fs::setWriteFaultHook(nullptr);
    EXPECT_EQ(r.status, TArchivErgebnis::FilesFailed);
    EXPECT_EQ(r.failed, QStringList({"Dateien/doc.pdf"}));
    EXPECT_EQ(ArchiveResultMessage(r), QStringLiteral("Folgende Dateien konnten nicht archiviert werden:\r\n"
                                                      "Dateien/doc.pdf\r\n\r\nDas Archiv wurde nicht angelegt."));
    for (const QString& n : tree(t.file("ws")))
        EXPECT_FALSE(n.startsWith(u'_') || n.startsWith(QStringLiteral(".~velor"))) << n.toStdString();

    // Failing the Bilder sub-directory gives SubDirFailed, and again no _00001 is left behind.
    Fs::setWriteFaultHook([](const QString& p) { return p.endsWith(QStringLiteral("/Bilder")) ? EACCES : 0; });
    const TArchivErgebnis sub = CreateArchive(t.file("ws"), QStringLiteral("AAAA0001"), QDateTime::currentDateTime());
    Fs::setWriteFaultHook(nullptr);
    EXPECT_EQ(sub.status, TArchivErgebnis::SubDirFailed);
    EXPECT_TRUE(ArchiveResultMessage(sub).startsWith(QStringLiteral("Das Archiv-Unterverzeichnis ")));
    EXPECT_FALSE(QFileInfo::exists(t.file("ws/_00001")));
}

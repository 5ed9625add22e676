/*
 * Checks that a WorkSystemReader built with a data root gives the same results as one built with
 * an empty root, and that both match models of the directory and apinfo.dat rules built here. The
 * first test builds a fixed tree of work-system directories. For many spellings of root and
 * directory, it compares read, probe and AssignmentRowOf between the two readers, including the
 * exact paths the Fs read fault hook receives. The second test fills 200 random directories and
 * checks both readers against StatusOfDirectory, a status worked out from a directory listing, and
 * referenceValues. The hook and its globals are process-wide, so the first test installs the hook
 * before its reads and removes it with nullptr afterwards.
 */
#include "structure/AssignmentFile.h"
#include "structure/AssignmentRows.h"

#include "TempDir.h"
#include "assessment/SectionTable.h"
#include "ini/IniDocument.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

using namespace velor;
using velor::test::TempDir;

namespace {

// Every path the read fault hook is given, in call order, so the two readers can be compared on
// which files they touch and in what sequence.
QStringList g_hookPaths;
// The one path for which recordingHook returns EACCES; any other path gets 0.
QString g_failing;
int recordingHook(const QString& path)
{
    g_hookPaths.append(path);
    // A nonzero result is returned only for the exact string in g_failing, so a path spelled
    // differently does not match.
    return path == g_failing ? EACCES : 0;
}

// The reader with the data root open gives what the path-based reads give (the reader
// without a root), for every kind of work-system directory and apinfo.dat content.
TEST(WorkSystemReaderTest, RootRelativeReadsMatchPathReads)
{
    TempDir dir;
    // The trailing slash matters: several entries in dirs and roots below differ from it only by
    // slashes or case.
    const QString root = dir.path() + "/daten/";
    // Windows-1252 bytes, quotes, edge blanks, repeated keys and sections, keys in other
    // case, empty values, a missing section, CR and LF alone.
    dir.write("daten/00001/apinfo.dat",
              "[Arbeitssystem]\r\nAPlatz= \"Dreh\x80\x9F\xE4\" \r\nBetrieb=\r\nbetrieb=zweiter\r\n"
              "BBEREICH=\"\"\r\nABereich=a=b\r\n[Arbeitssystem]\r\nKostenstelle=zweite Sektion\r\n");
    // Upper-case file name, lower-case section and keys, and a lone CR between two entries; the
    // lock flag beside it is also upper case, so probe must still report InUse.
    dir.write("daten/00002/APINFO.DAT", "[arbeitssystem]\naplatz=Lager\rKOSTENSTELLE=K\x8A\n");
    dir.write("daten/00002/GESPERRT.FLG", "");
    // No apinfo.dat at all, which probe reports as Missing.
    dir.write("daten/00003/leer.txt", "");
    // An apinfo.dat with no [Arbeitssystem] section, plus a lock flag.
    dir.write("daten/00004/apinfo.dat", "[Sonstiges]\r\nAPlatz=nicht hier\r\n");
    dir.write("daten/00004/gesperrt.flg", "");
    // Two case variants of apinfo.dat in one directory, so the case-insensitive match has more
    // than one candidate.
    dir.write("daten/00005/Apinfo.dat", "[Arbeitssystem]\r\nAPlatz=gross\r\n");
    dir.write("daten/00005/apinfo.DAT", "[Arbeitssystem]\r\nAPlatz=klein\r\n");
    // Here apinfo.dat is a directory, not a file.
    dir.write("daten/00006/apinfo.dat/x", "");
    // An upper-case hex letter; dirs asks for both 0000a and 0000A.
    dir.write("daten/0000A/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=Buchstabe\r\n");
    dir.write("daten/00008/apinfo.dat", "");
    dir.write("daten/00010/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=gesperrt\r\n");
    dir.write("daten/00010/Gesperrt.flg", "");
    // Reading this file goes through the hook's EACCES path set in g_failing.
    dir.write("daten/00011/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=verboten\r\n");
    // Outside the data root, reached only by an absolute path in dirs.
    dir.write("anderswo/00001/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=draussen\r\n");
    QDir().mkpath(root + "00009");
    ASSERT_EQ(::mkfifo(QFile::encodeName(root + "00009/apinfo.dat").constData(), 0600), 0);
    // 00012 is a symbolic link to 00001, so one directory is reachable under two names.
    ASSERT_TRUE(QFile::link(root + "00001", root + "00012"));

    // Directory spellings: plain, missing ones, a doubled slash, "./" and "../" segments, a tree
    // outside the root, the root in other case, the root itself, no trailing slash, and an empty
    // string.
    const QStringList dirs = {
        root + "00001/", root + "00002/", root + "00003/", root + "00004/", root + "00005/",
        root + "00006/", root + "0000a/", root + "0000A/", root + "00007/", root + "00008/",
        root + "00009/", root + "00010/", root + "00011/", root + "00012/", root + "00001//",
        root + "./00001/", root + "../daten/00002/", dir.path() + "/anderswo/00001/",
        dir.path() + "/DATEN/00001/", root, root + "00001", QString()};
    // Roots with and without a trailing slash, in another case, and one that does not exist; each
    // must behave like the plain reader.
    const QStringList roots = {root, dir.path() + "/daten", dir.path() + "/Daten/",
                               dir.path() + "/fehlt/"};
    g_failing = root + "00011/apinfo.dat";
    Fs::setReadFaultHook(recordingHook);
    // The reader with an empty root serves as the reference for every comparison.
    const WorkSystemReader plain{QString()};
    for (const QString& r : roots) {
        const WorkSystemReader reader(r);
        for (const QString& d : dirs) {
            SCOPED_TRACE(QString(r + " | " + d).toStdString());
            // The list is cleared before each call so expectedHook and the later hook list each
            // hold exactly one call's paths.
            g_hookPaths.clear();
            const auto expected = plain.read(d);
            const QStringList expectedHook = g_hookPaths;
            g_hookPaths.clear();
            const auto got = reader.read(d);
            EXPECT_EQ(g_hookPaths, expectedHook);
            ASSERT_EQ(got.has_value(), expected.has_value());
            if (got) {
                EXPECT_EQ(got->values, expected->values);
            }

            g_hookPaths.clear();
            const WorkSystemProbe expectedProbe = plain.probe(d);
            const QStringList expectedProbeHook = g_hookPaths;
            g_hookPaths.clear();
            const WorkSystemProbe probe = reader.probe(d);
            EXPECT_EQ(g_hookPaths, expectedProbeHook);
            EXPECT_EQ(probe.status, expectedProbe.status);
            ASSERT_EQ(probe.values.has_value(), expectedProbe.values.has_value());
            if (probe.values) {
                EXPECT_EQ(probe.values->values, expectedProbe.values->values);
            }

            // The row built from the root string and the row built from the reader must agree on
            // directory, status and values.
            const Assignment entry{d, {QStringLiteral("gespeichert")}};
            const TZuordnungsZeile a = AssignmentRowOf(entry, r);
            const TZuordnungsZeile b = AssignmentRowOf(entry, reader);
            EXPECT_EQ(a.verzeichnis, b.verzeichnis);
            EXPECT_EQ(a.status, b.status);
            EXPECT_EQ(a.werte, b.werte);
        }
    }
    // Removing the hook keeps the value checks below, and any later test, from seeing recorded
    // paths or forced failures.
    Fs::setReadFaultHook(nullptr);

    // A few of the values themselves.
    const WorkSystemReader reader(root);
    // Index 0 is APlatz: the edge blanks and quotes are gone, and the Windows-1252 bytes 0x80,
    // 0x9F and 0xE4 become €, U+0178 and ä.
    EXPECT_EQ(reader.read(root + "00001/")->values[0], QString::fromUtf8("Dreh€\u0178ä"));
    // Index 1 is Betrieb: the first entry "Betrieb=" wins, so the value is empty rather than
    // "zweiter".
    EXPECT_EQ(reader.read(root + "00001/")->values[1], "");
    // Kostenstelle appears only in the second [Arbeitssystem] section, which is not read, so it
    // has no value.
    EXPECT_EQ(reader.read(root + "00001/")->values[4], std::nullopt);
    EXPECT_EQ(reader.probe(root + "00002/").status, AssignmentStatus::InUse);
    // In 00002 the CR alone still separates entries, and byte 0x8A decodes as Š.
    EXPECT_EQ(reader.probe(root + "00002/").values->values[4], QString::fromUtf8("KŠ"));
    EXPECT_EQ(reader.probe(root + "00003/").status, AssignmentStatus::Missing);
    EXPECT_EQ(reader.probe(root + "00010/").status, AssignmentStatus::InUse);
    EXPECT_EQ(reader.probe(root + "00009/").status, AssignmentStatus::Ok);
}

// The [Arbeitssystem] values as the general keyed-entry pass reads them: the first section
// of the name that has an entry wins, and in it the first entry of each key.
std::optional<ApInfoValues> referenceValues(const QString& file)
{
    const Fs::ReadResult r = Fs::readFile(file);
    // A failed read gives no values at all, which differs from a file that reads but has no
    // section.
    if (!r.ok())
        return std::nullopt;
    // Index k of folded is the slot k of ApInfoValues::values; keys are matched against these
    // lower-case names.
    static const std::array<QByteArrayView, kAssignmentValueCount> folded = {
        "aplatz", "betrieb", "bbereich", "abereich", "kostenstelle"};
    ApInfoValues result;
    const char* section = nullptr;
    // Bit k stays set while key k still has no value. The pass can stop once every bit is cleared.
    unsigned missing = (1u << kAssignmentValueCount) - 1;
    // The callback returns false to stop the walk and true to go on, as its uses here show.
    IniDocument::forEachEntryOf(r.data, [&](QByteArrayView sec, QByteArrayView key, QByteArrayView value) {
        // A section is identified by the address of its name in r.data. A later section with the
        // same name has another address, so the walk stops there and only the first one counts.
        if (section && sec.data() != section)
            return false;
        if (!section) {
            if (!keyEquals(sec, "arbeitssystem"))
                return true;
            // Only the first matching section name starts the capture; entries of sections before
            // it are passed over.
            section = sec.data();
        }
        for (int k = 0; k < kAssignmentValueCount; ++k)
            if ((missing & (1u << k)) && keyEquals(key, folded[static_cast<size_t>(k)])) {
                result.values[static_cast<size_t>(k)] = IniFile::decodeValue(value);
                missing &= ~(1u << k);
                break;
            }
        // Returning false once missing reaches 0 ends the walk early; the outcome is the same
        // either way.
        return missing != 0;
    });
    // A file without the section still returns a value set, with no slot filled.
    return result;
}

// Random apinfo.dat contents and random directory contents (case variants of both names, a
// lock flag only under another case or as a dangling link, apinfo.dat as a directory): the
// reader with the data root open and the one without give the status of StatusOfDirectory
// and the values of the general keyed-entry pass.
TEST(WorkSystemReaderTest, RandomDirectoriesMatchTheGeneralReads)
{
    TempDir dir;
    const QString root = dir.path() + "/daten/";
    // A fixed seed makes the 200 directories the same on every run.
    std::mt19937 rng(2909);
    // The lines include malformed and blank-padded section headers, an empty header, a key without
    // '=', a comment, an indented key and a blank before '='.
    const std::vector<QByteArray> lines = {
        "[Arbeitssystem]", "[arbeitssystem]", "[ ARBEITSSYSTEM ]", "[Sonstiges]", "[]", "[Arbeitssystem",
        "APlatz=Dreh\x80\x9F\xE4", "aplatz = \"  Lager \"", "APLATZ=", "Betrieb=Werk \"1\"", "betrieb=zweiter",
        "BBereich= Fertigung ", "ABereich=a=b", "abereich", "Kostenstelle=K\x8A", "KOSTENSTELLE=\"\"",
        "; Kommentar", "", " APlatz=eingerueckt", "Kostenstelle =4711", "x=y"};
    // CRLF is listed three times, so it is chosen in three of five draws.
    const std::vector<QByteArray> breaks = {"\r\n", "\r\n", "\r\n", "\n", "\r"};
    // Besides the two names the reader looks for, the list has case variants, a name spelled with
    // a long s, and unrelated files.
    const QStringList names = {"apinfo.dat", "APINFO.DAT", "Apinfo.dat", "gesperrt.flg", "GESPERRT.FLG",
                               "Gesperrt.Flg", QString::fromUtf8("geſperrt.flg"), QString::fromUtf8("Prüfer.txt"),
                               "00000001.tre"};
    constexpr int kDirs = 200;
    for (int i = 1; i <= kDirs; ++i) {
        const QString d = root + QString::number(i).rightJustified(5, u'0') + u'/';
        QDir().mkpath(d);
        for (const QString& name : names) {
            // Each name is created with a chance of one in three.
            if (rng() % 3 != 0)
                continue;
            QByteArray content;
            // Only the .dat names get content: a UTF-8 byte order mark half the time, then 0 to 11
            // random lines.
            if (name.endsWith(u".dat", Qt::CaseInsensitive)) {
                if (rng() % 2)
                    content += "\xEF\xBB\xBF";
                const int n = static_cast<int>(rng() % 12);
                for (int l = 0; l < n; ++l)
                    content += lines[rng() % lines.size()] + breaks[rng() % breaks.size()];
            }
            QFile f(d + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        // A dangling link named gesperrt.flg is added only where no file of that exact name
        // exists.
        if (rng() % 10 == 0 && !QFile::exists(d + "gesperrt.flg")) {
            ASSERT_EQ(::symlink("nirgends", QFile::encodeName(d + "gesperrt.flg").constData()), 0);
        }
        // On a case-sensitive file system this checks only the exact name, so a case variant of
        // apinfo.dat may sit beside the directory.
        if (rng() % 15 == 0 && !QFileInfo(d + "apinfo.dat").exists())
            QDir().mkpath(d + "apinfo.dat");
    }
    const WorkSystemReader reader(root);
    const WorkSystemReader plain{QString()};
    for (int i = 1; i <= kDirs; ++i) {
        const QString d = root + QString::number(i).rightJustified(5, u'0') + u'/';
        SCOPED_TRACE(d.toStdString());
        // The names as a sorted listing compared as text finds them.
        QStringList listing = QDir(d).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
        std::sort(listing.begin(), listing.end());
        // Prefers the exact name; otherwise it returns the first case-insensitive match in sorted
        // order, or an empty string if there is none.
        auto find = [&listing](const QString& wanted) {
            if (listing.contains(wanted))
                return wanted;
            for (const QString& name : listing)
                if (name.compare(wanted, Qt::CaseInsensitive) == 0)
                    return name;
            return QString();
        };
        const QString apinfo = find("apinfo.dat");
        const QString lock = find("gesperrt.flg");
        AssignmentStatus status = AssignmentStatus::Missing;
        // The model: Missing unless the found apinfo.dat exists and is not a directory; then InUse
        // if the found lock flag exists, which fails for a dangling link, otherwise Ok.
        if (!apinfo.isEmpty() && QFileInfo(d + apinfo).exists() && !QFileInfo(d + apinfo).isDir())
            status = !lock.isEmpty() && QFileInfo(d + lock).exists() ? AssignmentStatus::InUse : AssignmentStatus::Ok;
        EXPECT_EQ(StatusOfDirectory(d), status);
        const std::optional<ApInfoValues> values =
            apinfo.isEmpty() ? std::nullopt : referenceValues(d + apinfo);
        for (const WorkSystemReader* r : {&reader, &plain}) {
            const WorkSystemProbe probe = r->probe(d);
            EXPECT_EQ(probe.status, status);
            // probe's values are checked only when the status is not Missing; read's values are
            // always checked.
            if (status != AssignmentStatus::Missing) {
                ASSERT_EQ(probe.values.has_value(), values.has_value());
                if (values) {
                    EXPECT_EQ(probe.values->values, values->values);
                }
            }
            const std::optional<ApInfoValues> read = r->read(d);
            ASSERT_EQ(read.has_value(), values.has_value());
            if (values) {
                EXPECT_EQ(read->values, values->values);
            }
        }
    }
}

} // namespace

/*
 * Runs IniFile against real files in a per-test temporary directory and checks its rules: how
 * sections, keys, quotes and numbers are looked up, how writes rewrite a file while keeping
 * unrelated lines, Windows-1252 encoding, batching, and noticing changes made by another writer.
 * It also checks refusing to write any file that could not be read. IniFile objects for the same
 * path share cached state, so the fixture empties that cache before each test. Fault hooks on Fs
 * are set inside a test and reset with nullptr before it ends, so later tests run without injected
 * failures.
 */
#include "ini/IniFile.h"
#include "ini/WriteError.h"
#include "platform/ByteOrderMark.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"

#include "TempDir.h"

#include <gtest/gtest.h>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace velor;
using velor::test::TempDir;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    // A second IniFile object for the same path sees pending batch state, which shows that state
    // is shared between objects; dropping the cache here keeps one test's view of a file from
    // leaking into the next.
    void SetUp() override { IniFile::dropCache(); }
    TempDir dir;
};

} // namespace

TEST_F(IniFileTest, LookupRules)
{
    const QString path = dir.write("a.dat", "junk before sections\r\n"
                                            "[Arbeitssystem]\r\n"
                                            "APlatz = Dreherei \r\n"
                                            "aplatz=second wins never\r\n"
                                            "Quoted=\"  padded  \"\r\n"
                                            "Half=\"open\r\n"
                                            "no equals sign here\r\n"
                                            "[arbeitssystem]\r\n"
                                            "Hidden=1\r\n"
                                            "[Zahlen]\r\n"
                                            "hex=0x1F\r\n"
                                            "HEX2=0XfFfFfFfF\r\n"
                                            "neg=-12\r\n"
                                            "bad=12abc\r\n"
                                            "big=4294967296\r\n"
                                            "empty=\r\n");
    IniFile ini(path);
    // Section and key names match regardless of case, the first matching key wins over the later
    // "aplatz" line, and blanks around the value are trimmed, so "Dreherei " reads back as
    // "Dreherei".
    EXPECT_EQ(ini.readString("ARBEITSSYSTEM", "aplatz"), "Dreherei");
    // Quotes are stripped only when the value starts and ends with one; the spaces inside them are
    // kept.
    EXPECT_EQ(ini.readString("Arbeitssystem", "Quoted"), "  padded  ");
    // A value with only an opening quote keeps that quote as part of the text.
    EXPECT_EQ(ini.readString("Arbeitssystem", "Half"), "\"open");
    // A second header whose name differs only in case is a duplicate; lookups stop at the first
    // one, so its "Hidden" key is never found.
    EXPECT_EQ(ini.readString("Arbeitssystem", "Hidden", "def"), "def"); // first section wins
    EXPECT_EQ(ini.readString("Missing", "x", "def"), "def");
    // Integers accept a 0x or 0X prefix, and 0xFFFFFFFF comes back as -1, which is the 32-bit
    // signed reading of those bits.
    EXPECT_EQ(ini.readInteger("Zahlen", "hex", 0), 31);
    EXPECT_EQ(ini.readInteger("Zahlen", "hex2", 0), -1);
    EXPECT_EQ(ini.readInteger("Zahlen", "neg", 0), -12);
    // Trailing junk, a value past the 32-bit range and an empty value each yield the caller's
    // default of 7 rather than a partial number.
    EXPECT_EQ(ini.readInteger("Zahlen", "bad", 7), 7);
    EXPECT_EQ(ini.readInteger("Zahlen", "big", 7), 7);
    EXPECT_EQ(ini.readInteger("Zahlen", "empty", 7), 7);
    // A nonzero integer reads as true; "12abc" is no number, so the given default (true) comes
    // back.
    EXPECT_TRUE(ini.readBool("Zahlen", "neg", false));
    EXPECT_TRUE(ini.readBool("Zahlen", "bad", true));
    EXPECT_FALSE(ini.readBool("Zahlen", "missing", false));
    // Every header is listed in file order with its stored spelling, duplicates included; the junk
    // line before the first header is not a section.
    EXPECT_EQ(ini.readSections(), (QStringList{"Arbeitssystem", "arbeitssystem", "Zahlen"}));
    // Entries come as "key=value" with the value already trimmed and unquoted and the key in its
    // stored spelling; the line without '=' is left out, and the duplicate key is listed even
    // though lookups never reach it.
    EXPECT_EQ(ini.readSectionValues("arbeitssystem"),
              (QStringList{"APlatz=Dreherei", "aplatz=Dreherei", "Quoted=  padded  ", "Half=\"open"}));
}

TEST_F(IniFileTest, ReadsAfterWalkingAnotherSection)
{
    // A read, a walk over another section's entries, then a read of the first section again.
    const QString path = dir.write("a.dat", "[Kopfdaten]\r\nBewertung=2\r\n[5]\r\nzeile=1\r\n");
    const IniFile ini(path);
    ASSERT_EQ(ini.readInteger("Kopfdaten", "Bewertung", 0), 2);
    int entries = 0;
    // The callback runs once for each key=value line of the section named "5"; walking it must not
    // disturb the next lookup in "Kopfdaten".
    ini.forEachEntry("5", [&](QByteArrayView, QByteArrayView) { ++entries; });
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(ini.readInteger("Kopfdaten", "Bewertung", 0), 2);
    EXPECT_EQ(ini.readString("5", "zeile"), "1");
}

TEST_F(IniFileTest, UmlautKeysAndValuesAreWindows1252)
{
    IniFile ini(dir.file("u.dat"));
    // Names and value are stored in Windows-1252 bytes; a new file gets the header and the entry,
    // each ending in CRLF.
    ini.writeString("Größen", "Länge", "Maß ÄÖÜ €");
    EXPECT_EQ(dir.read("u.dat"), Cp1252::encode(u"[Größen]\r\nLänge=Maß ÄÖÜ €\r\n"));
    // Dropping the cache makes the following reads parse the bytes on disk.
    IniFile::dropCache();
    // Case folding maps single letters only: "ß" is not matched by "SS", so this section name is
    // not found.
    EXPECT_EQ(IniFile(dir.file("u.dat")).readString("GRÖSSEN", "x", "-"), "-");
    EXPECT_EQ(IniFile(dir.file("u.dat")).readString("größen", "LÄNGE"), "Maß ÄÖÜ €");
}

// Writing keeps all 3000 characters; only the read returns at most 2047 of them.
TEST_F(IniFileTest, ReadIsCutAt2047Characters)
{
    IniFile ini(dir.file("long.dat"));
    const QString value(3000, QChar(u'x'));
    ini.writeString("S", "k", value);
    EXPECT_EQ(ini.readString("S", "k").size(), 2047);
}

TEST_F(IniFileTest, WritesKeepEverythingElse)
{
    const QByteArray original = "; comment\r\n[A]\r\nx = 1\r\n\r\n[B]\nY=2\n\n[C]\r\nz=3";
    const QString path = dir.write("k.dat", original);
    IniFile ini(path);
    // The existing key keeps its stored spelling "x", and the blanks around '=' are dropped in the
    // rewritten line.
    ini.writeString("a", "X", "10");  // existing key, stored spelling kept
    // The new key goes after the section's last non-blank line, before the blank line that
    // separates it from [C]; the bare LF endings of [B] come back as CRLF.
    ini.writeString("B", "new", "n"); // new key after the last non-blank line
    // A missing section is appended at the end, and the unterminated last line of [C] gets its
    // CRLF.
    ini.writeString("D", "d", "4");   // new section at the end
    EXPECT_EQ(dir.read("k.dat"), QByteArray("; comment\r\n[A]\r\nx=10\r\n\r\n[B]\r\nY=2\r\nnew=n\r\n\r\n"
                                            "[C]\r\nz=3\r\n[D]\r\nd=4\r\n"));
    // Deleting a key removes only its line; erasing a section removes its header and all of its
    // lines.
    ini.deleteKey("b", "y");
    ini.eraseSection("c");
    EXPECT_EQ(dir.read("k.dat"),
              QByteArray("; comment\r\n[A]\r\nx=10\r\n\r\n[B]\r\nnew=n\r\n\r\n[D]\r\nd=4\r\n"));
}

TEST_F(IniFileTest, ProtectsValuesThatWouldLoseData)
{
    struct Case {
        QString value;
        QByteArray stored;
    };
    // A leading or trailing blank is protected by quotes, an already quoted value gets one more
    // pair so a read strips only the outer pair, and CR and LF each become one space, so "a\r\nb"
    // is stored with two spaces; "[Section]" after "k=" stays a value, not a header.
    const Case cases[] = {
        {" lead", "\" lead\""},       {"trail ", "\"trail \""}, {"\"quoted\"", "\"\"quoted\"\""},
        {"a\r\nb\nc", "a  b c"},      {"plain", "plain"},       {"", ""},
        {"[Section]", "[Section]"},
    };
    for (const Case& c : cases) {
        // Each case starts with no file and an empty cache, so the bytes checked come from this
        // case's write alone.
        IniFile::dropCache();
        QFile::remove(dir.file("p.dat"));
        IniFile ini(dir.file("p.dat"));
        ini.writeString("S", "k", c.value);
        EXPECT_EQ(dir.read("p.dat"), "[S]\r\nk=" + c.stored + "\r\n") << c.value.toStdString();
        IniFile::dropCache();
        QString expected = c.value;
        // The read must give the written text back, except that line breaks have turned into
        // spaces.
        expected.replace("\r", " ").replace("\n", " ");
        EXPECT_EQ(IniFile(dir.file("p.dat")).readString("S", "k"), expected);
        // No stored value may create an extra section when the file is parsed again.
        EXPECT_EQ(IniFile(dir.file("p.dat")).readSections(), QStringList{"S"});
    }
}

TEST_F(IniFileTest, SeesChangesByAnotherWriter)
{
    const QString path = dir.write("c.dat", "[S]\r\nk=1\r\n");
    // The first read caches the file; the following read must notice the new content without
    // dropCache.
    IniFile ini(path);
    EXPECT_EQ(ini.readString("S", "k"), "1");
    dir.write("c.dat", "[S]\r\nk=2\r\n"); // same size, same second: the inode or ns tell
    EXPECT_EQ(ini.readString("S", "k"), "2");
    // Once the file is gone, reads fall back to the default instead of the cached value.
    QFile::remove(path);
    EXPECT_EQ(ini.readString("S", "k", "gone"), "gone");
}

TEST_F(IniFileTest, BatchWritesOnceWithTheSameBytes)
{
    IniFile single(dir.file("single.dat"));
    IniFile batched(dir.file("batch.dat"));
    // The mix of write, overwrite, delete and rewrite of the same key checks that a batch applies
    // the steps in order.
    auto fill = [](IniFile& f) {
        f.writeString("A", "k1", "v1");
        f.writeInteger("A", "k2", 42);
        f.writeBool("B", "flag", true);
        f.deleteKey("A", "k1");
        f.writeString("A", "k1", " again");
    };
    fill(single);
    {
        // While the Batch lives, writes stay pending in memory; leaving the scope writes the file
        // once.
        IniFile::Batch batch(batched);
        fill(batched);
        // Nothing is on disk yet, though another object for the same path already reads the
        // pending value.
        EXPECT_FALSE(QFile::exists(dir.file("batch.dat")));
        // Readers through another object of the same file see the pending state.
        EXPECT_EQ(IniFile(dir.file("batch.dat")).readInteger("A", "k2", 0), 42);
    }
    // One batched write must give exactly the bytes that writing after each call gave.
    EXPECT_EQ(dir.read("batch.dat"), dir.read("single.dat"));
}

TEST_F(IniFileTest, RefusedWriteRaisesAndKeepsTheFile)
{
    const QString path = dir.write("r.dat", "[S]\r\nk=1\r\n");
    IniFile ini(path);
    ini.writeString("S", "k", "2");
    // Every write now fails as if the disk were full, whatever the path.
    Fs::setWriteFaultHook([](const QString&) { return ENOSPC; });
    try {
        ini.writeString("S", "k", "3");
        ADD_FAILURE() << "no error raised";
    } catch (const WriteError& e) {
        // The error text names the path of the file that could not be written.
        EXPECT_EQ(e.text(), "In " + path + " kann nicht geschrieben werden");
    }
    Fs::setWriteFaultHook(nullptr);
    // The failed write leaves the previous bytes on disk and the cached value at "2", not "3", and
    // no temporary file is left in the directory.
    EXPECT_EQ(dir.read("r.dat"), "[S]\r\nk=2\r\n");
    EXPECT_EQ(ini.readString("S", "k"), "2");
    EXPECT_EQ(Fs::entries(dir.path()), QStringList{"r.dat"});
}

TEST_F(IniFileTest, WriteIntoMissingDirectoryRaises)
{
    // The parent directory does not exist, so the write must throw and the read still gives the
    // default.
    IniFile ini(dir.file("nodir/x.dat"));
    EXPECT_THROW(ini.writeString("S", "k", "v"), WriteError);
    EXPECT_EQ(ini.readString("S", "k", "def"), "def");
}

TEST_F(IniFileTest, HostileInputReadsDefaults)
{
    QByteArray garbage;
    // Fills 5000 bytes with a repeating pattern that is no text, to check that parsing it finds
    // nothing.
    for (int i = 0; i < 5000; ++i)
        garbage.append(static_cast<char>((i * 7919) & 0xFF));
    IniFile g(dir.write("garbage.dat", garbage));
    EXPECT_EQ(g.readString("S", "k", "d"), "d");
    IniFile none(dir.write("none.dat", "a=1\r\nb=2\r\n"));
    // Keys before any header belong to no section, even when asked for with an empty section name.
    EXPECT_EQ(none.readString("", "a", "d"), "d");
    EXPECT_TRUE(none.readSections().isEmpty());
    // A directory with the file's name reads as defaults and refuses writes.
    QDir(dir.path()).mkdir("isdir.dat");
    IniFile d(dir.file("isdir.dat"));
    EXPECT_EQ(d.readString("S", "k", "d"), "d");
    EXPECT_THROW(d.writeString("S", "k", "v"), WriteError);
}

TEST_F(IniFileTest, DateTimeRoundTrip)
{
    IniFile ini(dir.file("d.dat"));
    const QDateTime t(QDate(2026, 2, 3), QTime(4, 5, 6));
    ini.writeDateTime("Backup", "Datum", t);
    // The stored form is day.month.year hours:minutes:seconds with two-digit fields and a
    // four-digit year.
    EXPECT_EQ(ini.readString("Backup", "Datum"), "03.02.2026 04:05:06");
    EXPECT_EQ(ini.readDateTime("Backup", "Datum", {}), t);
    ini.writeString("Backup", "Datum", "kein Datum");
    // Text that does not parse as a date gives an invalid result, here the passed default.
    EXPECT_FALSE(ini.readDateTime("Backup", "Datum", {}).isValid());
}

TEST_F(IniFileTest, FindsTheFileWhateverItsCase)
{
    dir.write("Sub/APINFO.DAT", "[Arbeitssystem]\r\nAPlatz=X\r\n");
    // The path is asked for in lower case while the file is stored in upper case; the lookup
    // matches it regardless of case.
    IniFile ini(dir.file("sub/apinfo.dat"));
    EXPECT_EQ(ini.readString("Arbeitssystem", "APlatz"), "X");
    ini.writeString("Arbeitssystem", "APlatz", "Y");
    // The write goes into the existing file with its stored spelling, so no second file with the
    // requested spelling appears.
    EXPECT_FALSE(QFile::exists(dir.file("sub/apinfo.dat")));
    EXPECT_EQ(dir.read("Sub/APINFO.DAT"), "[Arbeitssystem]\r\nAPlatz=Y\r\n");
}

TEST_F(IniFileTest, KeepsPermissionBitsOnRewrite)
{
    const QString path = dir.write("perm.dat", "[S]\r\n");
    ::chmod(QFile::encodeName(path).constData(), 0664);
    // The rewrite must keep the 0664 mode of the file it replaces instead of taking a default
    // mode.
    IniFile(path).writeString("S", "k", "v");
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0664u);
}

namespace {
// Makes reads of apinfo.dat fail with EACCES, as for a file without read permission, while every
// other path reads normally.
int failReadsWithEacces(const QString& path) { return path.endsWith(u"apinfo.dat") ? EACCES : 0; }
} // namespace

// A file that exists but cannot be read (a colleague's 0600 file, EIO on a share, a FIFO,
// a file beyond the parse limit) reads as defaults and is never replaced by a write.
TEST_F(IniFileTest, UnreadableFileIsNeverReplaced)
{
    const QByteArray original = "[Arbeitssystem]\r\nAPlatz=Dreherei\r\n";
    const QString path = dir.write("apinfo.dat", original);
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.file("fifo.dat")).constData(), 0600), 0);
    const QString huge = dir.write("huge.dat", "[S]\r\n");
    // Grows the file with zero bytes to one byte past 1 GiB, the size the comment above calls
    // beyond the parse limit.
    ASSERT_EQ(::truncate(QFile::encodeName(huge).constData(), (qint64(1) << 30) + 1), 0);

    Fs::setReadFaultHook(failReadsWithEacces);
    // Each of the three files exists but cannot be read, so it reads as defaults and every kind of
    // change throws, a batch commit included.
    for (const QString& p : {path, dir.file("fifo.dat"), huge}) {
        SCOPED_TRACE(p.toStdString());
        IniFile ini(p);
        EXPECT_TRUE(ini.exists());
        EXPECT_TRUE(ini.isUnreadable());
        EXPECT_EQ(ini.readString("Arbeitssystem", "APlatz", "def"), "def");
        EXPECT_THROW(ini.writeString("Arbeitssystem", "APlatz", "neu"), WriteError);
        EXPECT_THROW(ini.deleteKey("Arbeitssystem", "APlatz"), WriteError);
        EXPECT_THROW(ini.eraseSection("Arbeitssystem"), WriteError);
        EXPECT_THROW(
            {
                IniFile::Batch batch(ini);
                ini.writeString("Arbeitssystem", "Bereich", "x");
                batch.commit();
            },
            WriteError);
    }
    // None of the refused writes touched the file.
    EXPECT_EQ(dir.read("apinfo.dat"), original);

    // Once the file can be read again its content is seen, without dropping the cache.
    Fs::setReadFaultHook(nullptr);
    IniFile again(path);
    // A new object after the hook is removed must read the file afresh instead of keeping the
    // earlier unreadable state.
    EXPECT_FALSE(again.isUnreadable());
    EXPECT_EQ(again.readString("Arbeitssystem", "APlatz"), "Dreherei");
    // A missing file counts as absent, not unreadable.
    EXPECT_FALSE(IniFile(dir.file("missing.dat")).isUnreadable());
}

TEST_F(IniFileTest, ByteOrderMarkIsSkippedAndKeptAndUtf16IsNeverRewritten)
{
    const QString bom = dir.write("velor.cfg", "\xEF\xBB\xBF[PathSettings]\r\naspath=/daten/\r\n");
    IniFile cfg(bom);
    EXPECT_EQ(cfg.readString("PathSettings", "aspath"), "/daten/");
    cfg.writeString("PathSettings", "bzopath", "/bzo/");
    // The UTF-8 byte order mark is skipped on reading and written back in front of the rewritten
    // file.
    EXPECT_EQ(dir.read("velor.cfg"), "\xEF\xBB\xBF[PathSettings]\r\naspath=/daten/\r\nbzopath=/bzo/\r\n");
    EXPECT_EQ(fileByteOrderMark(bom), ByteOrderMark::Utf8);

    // The length is given because the UTF-16 bytes hold NUL characters that would end a plain C
    // string early.
    const QByteArray wide("\xFF\xFE[\0S\0]\0\r\0\n\0", 12);
    const QString utf16 = dir.write("wide.dat", wide);
    EXPECT_EQ(fileByteOrderMark(utf16), ByteOrderMark::Utf16);
    // A UTF-16 file is never rewritten: the write throws and the bytes stay as they were.
    EXPECT_THROW(IniFile(utf16).writeString("S", "k", "v"), WriteError);
    EXPECT_EQ(dir.read("wide.dat"), wide);

    EXPECT_EQ(fileByteOrderMark(dir.write("plain.dat", "[S]\r\n")), ByteOrderMark::None);
    EXPECT_EQ(fileByteOrderMark(dir.file("missing.dat")), ByteOrderMark::None);
}

// Rewriting a whole section in one step gives the bytes of erasing it and writing key by key.
TEST_F(IniFileTest, ReplaceSectionMatchesEraseAndKeyByKeyWrites)
{
    // The byte order mark and the sections around [T] check that the rest of the file is kept
    // exactly in both ways of writing.
    const QByteArray start = "\xEF\xBB\xBF[A]\r\nx=1\r\n[T]\r\nalt=1\r\nk2=z\r\n[B]\r\ny=2\r\n\r\n";
    const std::vector<std::pair<QString, QString>> entries = {
        {QStringLiteral("K1"), QStringLiteral(" Rand ")},
        {QStringLiteral("k2"), QStringLiteral("Zeile\r\numbruch")},
        {QStringLiteral("Größe"), QStringLiteral("ä\"")}};
    const QString a = dir.write(QStringLiteral("a.ini"), start);
    const QString b = dir.write(QStringLiteral("b.ini"), start);
    {
        IniFile f(a);
        IniFile::Batch batch(f);
        // The lowercase "t" still erases [T], since section names match regardless of case.
        f.eraseSection(QStringLiteral("t"));
        for (const auto& [k, v] : entries)
            f.writeString(QStringLiteral("T"), k, v);
        batch.commit();
    }
    IniFile g(b);
    // The same entries, with a quoted blank, a line break and a non-ASCII key, must give exactly
    // the bytes of the erase-then-write path.
    g.replaceSection(QStringLiteral("T"), entries);
    EXPECT_EQ(dir.read(QStringLiteral("b.ini")), dir.read(QStringLiteral("a.ini")));
    EXPECT_EQ(g.readString(QStringLiteral("t"), QStringLiteral("k1")), QStringLiteral(" Rand "));
    // An empty list removes the section altogether instead of leaving an empty header.
    g.replaceSection(QStringLiteral("T"), {});
    EXPECT_FALSE(IniFile(b).sectionExists(QStringLiteral("T")));
}

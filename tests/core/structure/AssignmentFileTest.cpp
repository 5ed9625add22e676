/*
 * Tests AssignmentFile against small files written into a temporary directory. Loading reads
 * numbered sections of datei entries, each with five value keys. Saving writes only what changed
 * and leaves lines it does not manage in place. A missing file is created on save, and a failed
 * write is reported. The last test covers the helpers that map a stored datei path to a
 * work-system directory, its status and its apinfo.dat values.
 */
#include "structure/AssignmentFile.h"

#include "ScriptedServices.h"
#include "TempDir.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

class AssignmentFileTest : public ::testing::Test {
protected:
    // The IniFile cache is shared across tests, so it is dropped first; otherwise a file parsed
    // earlier could be served instead of the bytes just written.
    void SetUp() override { IniFile::dropCache(); }
    TempDir dir;
};

// Section 12 says anzahl=4, so datei5 lies beyond the count. Section [7] has no keys at all, and
// [Sonstiges] has a non-numeric name.
const QByteArray kFile =
    "[~VELOR]\r\n"
    "[12]\r\nanzahl=4\r\n"
    "datei1=D:\\VELOR\\daten\\00001\\\r\narbplatz1=Drehbank\r\nbetrieb1=Werk\r\nkstelle1=K1\r\n"
    "datei2=abc\r\narbplatz2=kurz\r\n"
    "datei3=D:\\VELOR\\daten\\00003\\\r\narbplatz3=Fr\xE4se\r\nbbereich3=BB3\r\n"
    "datei4=/nicht/da/00004/\r\n"
    "datei5=alt\r\n"
    "; comment\r\n"
    "[7]\r\n"
    "[Sonstiges]\r\nanzahl=1\r\ndatei1=/x/00009/\r\n";

TEST_F(AssignmentFileTest, LoadKeepsEachEntrysOwnValues)
{
    const AssignmentFile f = AssignmentFile::load(dir.write("betrieb.amo", kFile));
    // Ids come back in ascending order, not file order, and [~VELOR] and [Sonstiges] are left out.
    EXPECT_EQ(f.sectionIds(), (std::vector<int>{7, 12}));
    EXPECT_TRUE(f.hasSection(7));
    EXPECT_TRUE(f.list(7).empty());
    EXPECT_TRUE(f.list(99).empty());
    const auto& l = f.list(12);
    ASSERT_EQ(l.size(), 3u); // "abc" is skipped, the key above anzahl ignored
    EXPECT_EQ(l[0].datei, "D:\\VELOR\\daten\\00001\\");
    EXPECT_EQ(l[0].werte[0], "Drehbank");
    EXPECT_EQ(l[0].werte[1], "Werk");
    // werte holds arbplatz, betrieb, bbereich, abereich and kstelle at indices 0 to 4, as the save
    // test shows. A key missing from the file leaves an empty optional, not an empty string.
    EXPECT_FALSE(l[0].werte[2]);
    EXPECT_EQ(l[0].werte[4], "K1");
    // The third entry moves up to position 2 and keeps its own values, not those of "datei2".
    EXPECT_EQ(l[1].datei, "D:\\VELOR\\daten\\00003\\");
    EXPECT_EQ(l[1].werte[0], QString::fromUtf8("Fräse"));
    EXPECT_EQ(l[1].werte[2], "BB3");
    // l[2] is the former datei4, which has no arbplatz key.
    EXPECT_FALSE(l[2].werte[0]);
    // Only section 12 has entries here, so the count equals its three kept entries.
    EXPECT_EQ(f.entryCount(), 3);
}

TEST_F(AssignmentFileTest, UnchangedSaveWritesNothing)
{
    const QString path = dir.write("betrieb.~am", kFile);
    AssignmentFile f = AssignmentFile::load(path);
    const auto before = Fs::stamp(Fs::resolve(path));
    // setList compares with the current list, so an equal list leaves changed() false. save then
    // returns true without touching the file, as the unchanged bytes and timestamp show.
    f.setList(12, f.list(12)); // same list: not a change
    EXPECT_FALSE(f.changed());
    ASSERT_TRUE(f.save(path));
    EXPECT_EQ(dir.read("betrieb.~am"), kFile);
    EXPECT_EQ(Fs::stamp(Fs::resolve(path)), before);
}

TEST_F(AssignmentFileTest, RenumberedEntriesTakeTheirValuesAlong)
{
    const QString path = dir.write("betrieb.~am", kFile);
    AssignmentFile f = AssignmentFile::load(path);
    std::vector<Assignment> l = f.list(12);
    // After erasing, l holds the former entries 3 and 4, which are saved as datei1 and datei2.
    l.erase(l.begin()); // remove the first: the others move up
    f.setList(12, l);
    Assignment added;
    added.datei = "/daten/00005/";
    added.werte = {QString("Neu"), QString(""), QString(" B "), QString(), QString("K5")};
    f.setList(30, {added});
    ASSERT_TRUE(f.save(path));
    // Keys of the new positions are rewritten in place: arbplatz1 takes the third entry's value,
    // and betrieb1, kstelle1 and arbplatz2 go because the moved entries have none. bbereich1 is
    // new, so it is appended at the end of the section, after the comment, while lines past
    // anzahl=2 stay untouched. Section 30 is appended after [Sonstiges]. Its empty and null
    // strings are both written as an empty value, and " B " is quoted to keep its blanks.
    EXPECT_EQ(dir.read("betrieb.~am").toStdString(),
              "[~VELOR]\r\n"
              "[12]\r\nanzahl=2\r\n"
              "datei1=D:\\VELOR\\daten\\00003\\\r\narbplatz1=Fr\xE4se\r\n"
              "datei2=/nicht/da/00004/\r\n"
              "datei3=D:\\VELOR\\daten\\00003\\\r\narbplatz3=Fr\xE4se\r\nbbereich3=BB3\r\n"
              "datei4=/nicht/da/00004/\r\n"
              "datei5=alt\r\n"
              "; comment\r\n"
              "bbereich1=BB3\r\n"
              "[7]\r\n"
              "[Sonstiges]\r\nanzahl=1\r\ndatei1=/x/00009/\r\n"
              "[30]\r\nanzahl=1\r\ndatei1=/daten/00005/\r\narbplatz1=Neu\r\nbetrieb1=\r\n"
              "bbereich1=\" B \"\r\nabereich1=\r\nkstelle1=K5\r\n");
    // Dropped so the reload parses the saved bytes; the lists then compare equal to what was set,
    // quotes removed.
    IniFile::dropCache();
    const AssignmentFile back = AssignmentFile::load(path);
    EXPECT_EQ(back.list(12), l);
    EXPECT_EQ(back.list(30).front(), added);
}

TEST_F(AssignmentFileTest, MissingFileIsCreatedAndFailuresReported)
{
    const QString path = dir.file("betrieb.~am");
    // Loading a missing file gives no sections rather than an error.
    AssignmentFile f = AssignmentFile::load(path);
    EXPECT_TRUE(f.sectionIds().empty());
    f.setList(5, {});
    ASSERT_TRUE(f.save(path));
    EXPECT_EQ(dir.read("betrieb.~am"), "[~VELOR]\r\n[5]\r\nanzahl=0\r\n");

    ScriptedServices script;
    script.expectMessage("Die Datei zur Sicherung der Arbeitssysteme kann nicht angelegt werden.");
    AssignmentFile g;
    g.setList(5, {});
    // With the write hook returning a nonzero code, creating the file fails. save returns false,
    // shows the expected message and keeps changed() true, so the edit is not lost.
    Fs::setWriteFaultHook([](const QString&) { return 13; });
    const bool saved = g.save(dir.file("neu.~am"));
    Fs::setWriteFaultHook(nullptr);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(g.changed());

    // An existing file that cannot be rewritten: the write error is shown, the file stays.
    script.expectMessage("kann nicht geschrieben werden");
    f.setList(5, {Assignment{"/daten/00001/", {}}});
    Fs::setWriteFaultHook([](const QString&) { return 28; });
    // Here the file already exists, so the other message is expected and the old bytes remain.
    const bool rewritten = f.save(path);
    Fs::setWriteFaultHook(nullptr);
    EXPECT_FALSE(rewritten);
    IniFile::dropCache();
    EXPECT_EQ(dir.read("betrieb.~am"), "[~VELOR]\r\n[5]\r\nanzahl=0\r\n");
}

TEST_F(AssignmentFileTest, DirectoriesAndStatus)
{
    const QString root = dir.path() + "/daten/";
    dir.write("daten/00001/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=Dreherei\r\nBetrieb=Werk 1\r\n"
                                        "[Arbeitssystem]\r\nKostenstelle=zweite Sektion\r\n");
    dir.write("daten/00002/APINFO.DAT", "[arbeitssystem]\r\naplatz=Lager\r\n");
    dir.write("daten/00002/gesperrt.flg", "");
    dir.write("daten/00003/leer.txt", "");
    struct Case {
        QString datei;
        QString dir;
        AssignmentStatus status;
    };
    // Each case pairs a datei value with its directory under root and that directory's status. In
    // these cases a last component of five digits is looked up under root, whatever the prefix,
    // separators or trailing separator, and a path already under root stays. The non-numeric
    // /woanders/xyz/ is kept as given. A .. component or a six-digit name gives an empty
    // directory, whose status is Missing.
    const Case cases[] = {
        {"D:\\VELOR\\daten\\00001\\", root + "00001/", AssignmentStatus::Ok},
        {"\\\\server\\share\\00002", root + "00002/", AssignmentStatus::InUse},
        {"00003\\", root + "00003/", AssignmentStatus::Missing},
        {root + "00001/", root + "00001/", AssignmentStatus::Ok},
        {"/woanders/00001/", root + "00001/", AssignmentStatus::Ok},
        {"/woanders/xyz/", "/woanders/xyz/", AssignmentStatus::Missing},
        {"D:\\VELOR\\daten\\..\\", "", AssignmentStatus::Missing},
        {"C:\\temp\\123456\\", "", AssignmentStatus::Missing},
    };
    for (const Case& c : cases) {
        const QString d = AssignedDirectory(c.datei, root);
        EXPECT_EQ(d, c.dir) << c.datei.toStdString();
        // Ok needs apinfo.dat in any letter case, as in 00002; gesperrt.flg there turns it into
        // InUse, and a directory without apinfo.dat is Missing.
        EXPECT_EQ(StatusOfDirectory(d), c.status) << c.datei.toStdString();
    }
    // Each status text starts with a digit matching its status.
    EXPECT_EQ(AssignmentStatusText(AssignmentStatus::Ok), "0Alles in Ordnung");
    EXPECT_EQ(AssignmentStatusText(AssignmentStatus::InUse), "1Arbeitssystem ist in Benutzung");
    EXPECT_EQ(AssignmentStatusText(AssignmentStatus::Missing),
              "2Fehler: Datei APINFO.DAT nicht gefunden");
    // Only the first [Arbeitssystem] section is read, so Kostenstelle from the second stays empty.
    // Section and key names match regardless of case.
    EXPECT_EQ(WorkSystemValuesOf(root + "00001/"),
              (WorkSystemValues{"Dreherei", "Werk 1", "", "", ""}));
    EXPECT_EQ(WorkSystemValuesOf(root + "00002/")[0], "Lager");
    // No apinfo.dat gives an empty optional rather than five empty values.
    EXPECT_FALSE(ReadApInfoValues(root + "00003/"));
}

} // namespace

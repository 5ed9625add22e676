/*
 * Exercises the assessment file layer: the header in [Kopfdaten] (with ErlHoehe in [Ansicht]), one
 * section per node number holding a NodeRating, and loading a hazard tree together with its
 * ratings. Ratings are written in a fixed key order with CRLF lines. Each multi-line text is split
 * into numbered keys plus a ...lines count, and reading rebuilds it line by line using the same
 * rules as a single keyed read. Malformed numbers fall back to defaults instead of failing.
 * LoadTreeRatings feeds the values it reads into the classification under the header's method.
 */
#include "assessment/AssessmentFile.h"

#include "ScriptedServices.h"
#include "TempDir.h"
#include "assessment/AssessmentLoader.h"
#include "assessment/Classification.h"
#include "assessment/HazardTreeFile.h"
#include "ini/IniFile.h"

#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

class AssessmentFileTest : public ::testing::Test {
protected:
    // The IniFile cache is dropped before every test, since the tests reuse file names such as
    // h.dat and b.dat, each in a fresh TempDir.
    void SetUp() override { IniFile::dropCache(); }
    TempDir dir;
};

TEST_F(AssessmentFileTest, HeaderDefaultsAndMethodClamp)
{
    struct Case {
        QByteArray file;
        int method;
    };
    // Bewertung is clamped to 0..2: 7 becomes 2 and -1 becomes 0. The hex form 0x1 reads as 1, a
    // word reads as 0, and a file without [Kopfdaten] also gives 0.
    const Case cases[] = {{"[Kopfdaten]\r\nBewertung=7\r\n", 2},
                          {"[Kopfdaten]\r\nBewertung=-1\r\n", 0},
                          {"[Kopfdaten]\r\nBewertung=0x1\r\n", 1},
                          {"[Kopfdaten]\r\nBewertung=zwei\r\n", 0},
                          {"[Andere]\r\nx=1\r\n", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ReadAssessmentHeader(dir.write("h.dat", c.file)).bewertung, c.method)
            << c.file.constData();

    // A missing file yields the defaults: a date mask of blanks and dots, and "(unbelegt)" for
    // each additional label.
    const AssessmentHeader missing = ReadAssessmentHeader(dir.file("fehlt.dat"));
    EXPECT_EQ(missing.datum, "  .  .    ");
    EXPECT_EQ(missing.mzusatz[2], "(unbelegt)");

    // MZusatz keys are numbered from 1 but land in mzusatz from index 0, so MZusatz2 fills
    // mzusatz[1] while mzusatz[0] keeps its default.
    const AssessmentHeader h = ReadAssessmentHeader(dir.write(
        "h.dat", "[Kopfdaten]\r\nDatum=01.02.2024\r\nBeschreibung=Halle 3\r\nMZusatz2=Umwelt\r\n"));
    EXPECT_EQ(h.datum, "01.02.2024");
    EXPECT_EQ(h.beschreibung, "Halle 3");
    EXPECT_EQ(h.mzusatz[0], "(unbelegt)");
    EXPECT_EQ(h.mzusatz[1], "Umwelt");
}

TEST_F(AssessmentFileTest, HeaderKeyOrder)
{
    AssessmentHeader h;
    h.datum = "03.04.2025";
    h.beschreibung = "Montage";
    h.mzusatz = {"A", "B", "C"};
    h.bewertung = 2;
    h.erlHoehe = 120;
    ASSERT_TRUE(WriteAssessmentHeader(dir.file("h.dat"), h));
    // The expected bytes pin the exact key spelling, including lower-case datum and beschreibung,
    // and put ErlHoehe in its own [Ansicht] section after the header keys.
    EXPECT_EQ(dir.read("h.dat"),
              "[Kopfdaten]\r\ndatum=03.04.2025\r\nbeschreibung=Montage\r\nMZusatz1=A\r\n"
              "MZusatz2=B\r\nMZusatz3=C\r\nBewertung=2\r\n[Ansicht]\r\nErlHoehe=120\r\n");
}

TEST_F(AssessmentFileTest, RatingKeyOrderOfANewSection)
{
    NodeRating r;
    r.gefBeschreibung = "Kante\r\nscharf";
    r.bilddatei = "0a1b2c3d.jpg";
    r.orgbilddatei = "/home/u/foto.jpg";
    r.mte = true;
    r.mzus[2] = true;
    r.mverantwortlich = "Meier";
    r.mwiedervorlage = 40000;
    r.mbeschreibung = "Schutz";
    r.manmerkung = "eins\r\n\r\ndrei";
    r.zeile = 2;
    r.spalte = 3;
    const QString path = dir.file("b.dat");
    ASSERT_TRUE(WriteNodeRating(path, 12, r));
    // Writing into a new file first creates an empty [Kopfdaten]. Texts are split at CRLF into
    // numbered keys followed by their ...lines count, and an empty middle line stays as an empty
    // key. Booleans are written as 0 or 1, and mzus[2] becomes MZus3. Unset fields are still
    // written: empty strings, 0, and -1 for severity and likelihood.
    EXPECT_EQ(
        dir.read("b.dat"),
        "[Kopfdaten]\r\n[12]\r\nGefBeschr1=Kante\r\nGefBeschr2=scharf\r\nGefBeschrlines=2\r\n"
        "bilddatei=0a1b2c3d.jpg\r\norgbilddatei=/home/u/foto.jpg\r\nMTe=1\r\nMOrg=0\r\nMPer=0\r\n"
        "MZus1=0\r\nMZus2=0\r\nMZus3=1\r\nUntThema=0\r\nMVerantwortlich=Meier\r\nMPruefer=\r\n"
        "MFestlegen=\r\nMDurchfuehren=\r\nMGeprueft=\r\nMErledigt=0\r\nMWiedervorlage=40000\r\n"
        "MBeschr1=Schutz\r\nMBeschrlines=1\r\nMAnmerkung1=eins\r\nMAnmerkung2=\r\n"
        "MAnmerkung3=drei\r\nMAnmerkunglines=3\r\nzeile=2\r\nspalte=3\r\nseverity=-1\r\n"
        "likelihood=-1\r\n");
    const NodeRating back = ReadNodeRating(path, 12);
    EXPECT_EQ(back.gefBeschreibung, r.gefBeschreibung);
    EXPECT_EQ(back.manmerkung, r.manmerkung);
    EXPECT_EQ(back.mzus, r.mzus);
    EXPECT_EQ(back.bilddatei, r.bilddatei);
    // MWiedervorlage is stored as a day number; 40000 is shown as 06.07.2009.
    EXPECT_EQ(FollowUpText(back.mwiedervorlage), "06.07.2009");
}

TEST_F(AssessmentFileTest, RewritingRemovesOldLinesLegacyKeysAndScratch)
{
    // Section [7] mixes legacy single keys using '|' separators with numbered lines, and it holds
    // more MAnmerkung lines than will be written. It sits next to a [081279] section and a [LASI]
    // section.
    const QString path = dir.write(
        "b.dat",
        "[Kopfdaten]\r\n[081279]\r\nzeile=5\r\n[7]\r\nGefBeschreibung=a|b\r\nGefBeschrlines=1\r\n"
        "GefBeschr1=c\r\nbilddatei=x.jpg\r\nMAnmerkung=alt\r\nMAnmerkunglines=5\r\nMAnmerkung1="
        "1\r\n"
        "MAnmerkung2=2\r\nMAnmerkung3=3\r\nMAnmerkung4=4\r\nMAnmerkung5=5\r\nLASI=bleibt\r\n"
        "[LASI]\r\nk=v\r\n");
    NodeRating r = ReadNodeRating(path, 7);
    // Reading puts the legacy value first, split at '|', and appends the numbered lines after it.
    EXPECT_EQ(r.gefBeschreibung, "a\r\nb\r\nc");
    EXPECT_EQ(r.manmerkung, "alt\r\n1\r\n2\r\n3\r\n4\r\n5");

    r.manmerkung = "x\r\ny";
    r.bilddatei.clear();
    ASSERT_TRUE(WriteNodeRating(path, 7, r));
    IniFile ini(path);
    EXPECT_FALSE(ini.sectionExists("081279"));
    EXPECT_TRUE(ini.sectionExists("LASI"));
    EXPECT_FALSE(ini.valueExists("7", "GefBeschreibung"));
    EXPECT_FALSE(ini.valueExists("7", "MAnmerkung"));
    EXPECT_FALSE(ini.valueExists("7", "bilddatei"));
    EXPECT_FALSE(ini.valueExists("7", "orgbilddatei"));
    EXPECT_EQ(ini.readString("7", "LASI"), "bleibt");
    for (int i = 3; i <= 5; ++i)
        EXPECT_FALSE(ini.valueExists("7", "MAnmerkung" + QString::number(i)));
    EXPECT_EQ(ini.readInteger("7", "MAnmerkunglines", 0), 2);
    // The legacy text was rewritten as numbered lines, so reading it back gives the same three
    // lines.
    EXPECT_EQ(ReadNodeRating(path, 7).gefBeschreibung, "a\r\nb\r\nc");

    r.manmerkung.clear();
    ASSERT_TRUE(WriteNodeRating(path, 7, r));
    // An empty text leaves neither a count nor any line key, and the IniFile opened earlier sees
    // the second write.
    EXPECT_FALSE(ini.valueExists("7", "MAnmerkunglines"));
    EXPECT_FALSE(ini.valueExists("7", "MAnmerkung1"));
    EXPECT_TRUE(ReadNodeRating(path, 7).manmerkung.isEmpty());
}

// A line list is built in one string: every line must read as the keyed read of its own
// key gives it (quotes, code page bytes, the length cap, out-of-order and repeated keys).
TEST_F(AssessmentFileTest, LineListsMatchTheKeyedReadOfEachLine)
{
    const QByteArray longLine(3000, 'L');
    const QString path = dir.write(
        "l.dat", "[Kopfdaten]\r\n[1]\r\nGefBeschrlines=5\r\nGefBeschr3=\" drei \"\r\n"
                 "GefBeschr1=\x80\x9f\xe4 eins\r\ngefbeschr1=hidden\r\nGefBeschr5=" +
                     longLine +
                     "\r\nMBeschr2=b\r\nMBeschr1=\"\"\r\nMBeschrlines=2\r\n"
                     "MAnmerkung1=\"x\r\nMAnmerkunglines=1\r\n");
    const IniFile ini(path);
    const auto lines = [&](const QString& prefix, int n) {
        QStringList out;
        for (int i = 1; i <= n; ++i)
            out.append(ini.readString(QStringLiteral("1"), prefix + QString::number(i)));
        return out.join(QStringLiteral("\r\n"));
    };
    const NodeRating r = ReadNodeRating(path, 1);
    EXPECT_EQ(r.gefBeschreibung, lines(QStringLiteral("GefBeschr"), 5));
    EXPECT_EQ(r.gefBeschreibung.left(8), QString::fromUtf8("\u20ac\u0178\u00e4 eins"));
    EXPECT_EQ(r.gefBeschreibung.size(), 8 + 2 + 0 + 2 + 6 + 2 + 0 + 2 + 2047);
    EXPECT_EQ(r.mbeschreibung, lines(QStringLiteral("MBeschr"), 2));
    EXPECT_EQ(r.mbeschreibung, "\r\nb");
    EXPECT_EQ(r.manmerkung, lines(QStringLiteral("MAnmerkung"), 1));
    EXPECT_EQ(r.manmerkung, "\"x");

    // More lines than a node usually holds, backwards, one missing and one repeated in
    // another case.
    QByteArray many = "[Kopfdaten]\r\n[2]\r\nMBeschrlines=14\r\n";
    // Lines run from 14 down to 1 with 9 left out; the lower-case mbeschr3 follows MBeschr3, and
    // index 2 shows that the first occurrence wins.
    for (int i = 14; i >= 1; --i)
        if (i != 9)
            many += "MBeschr" + QByteArray::number(i) + "=z" + QByteArray::number(i) + "\xe4\r\n";
    many += "mbeschr3=hidden\r\n";
    const QString manyPath = dir.write("m.dat", many);
    const IniFile manyIni(manyPath);
    QStringList expected;
    for (int i = 1; i <= 14; ++i)
        expected.append(
            manyIni.readString(QStringLiteral("2"), QStringLiteral("MBeschr%1").arg(i)));
    EXPECT_EQ(ReadNodeRating(manyPath, 2).mbeschreibung, expected.join(QStringLiteral("\r\n")));
    EXPECT_EQ(expected.at(2), QString::fromUtf8("z3\u00e4"));
    EXPECT_TRUE(expected.at(8).isEmpty());
}

TEST_F(AssessmentFileTest, ValuesAsRead)
{
    const QString path = dir.write(
        "b.dat",
        "[Kopfdaten]\r\n[1]\r\nspalte=-2\r\n[2]\r\nMTe=5\r\nMOrg=0x0\r\nMPer=ja\r\nMErledigt=-1\r\n"
        "zeile=drei\r\nseverity=0x4\r\nMWiedervorlage=30000\r\n[3]\r\nMWiedervorlage=50000\r\n"
        "[4]\r\nMWiedervorlage=30001\r\nGefBeschrlines=99999999\r\nGefBeschr2=b\r\n[5]\r\n"
        "MBeschrlines=-4\r\nMBeschr1=x\r\n");
    const NodeRating marked = ReadNodeRating(path, 1);
    // A negative spalte such as -2 is kept, while a missing zeile reads as -1.
    EXPECT_EQ(marked.spalte, -2);
    EXPECT_EQ(marked.zeile, -1);
    const NodeRating two = ReadNodeRating(path, 2);
    // Flags are true for any non-zero number (5, -1) and false for 0x0 or a word. A word in zeile
    // falls back to -1, while the hex 0x4 in severity reads as 4.
    EXPECT_TRUE(two.mte);
    EXPECT_FALSE(two.morg);
    EXPECT_FALSE(two.mper);
    EXPECT_TRUE(two.merledigt);
    EXPECT_EQ(two.zeile, -1);
    EXPECT_EQ(two.severity, 4);
    // Day numbers 30000 and 50000 give no follow-up date, yet the stored value is kept; 30001
    // still converts.
    EXPECT_FALSE(FollowUpDate(two.mwiedervorlage));
    EXPECT_EQ(two.mwiedervorlage, 30000); // kept as stored
    EXPECT_FALSE(FollowUpDate(ReadNodeRating(path, 3).mwiedervorlage));
    const NodeRating four = ReadNodeRating(path, 4);
    EXPECT_EQ(FollowUpText(four.mwiedervorlage), "19.02.1982");
    EXPECT_EQ(four.gefBeschreibung, "\r\nb");
    EXPECT_TRUE(ReadNodeRating(path, 5).mbeschreibung.isEmpty());
    const NodeRating none = ReadNodeRating(path, 99);
    EXPECT_EQ(none.likelihood, -1);
    EXPECT_FALSE(none.hasPicture());
}

TEST_F(AssessmentFileTest, RefusedWrites)
{
    ScriptedServices script;
    // Node number 0 is refused with a message, and no file is created.
    script.expectMessage("Ein Speichern der Bewertung ist daher nicht möglich.");
    EXPECT_FALSE(WriteNodeRating(dir.file("b.dat"), 0, NodeRating()));
    EXPECT_FALSE(QFile::exists(dir.file("b.dat")));

    // A file inside a missing folder cannot be created, which is reported with the second message.
    script.expectMessage("Die Datei zur Sicherung der Bewertungen kann nicht angelegt werden.");
    EXPECT_FALSE(WriteNodeRating(dir.file("fehlt/b.dat"), 3, NodeRating()));
}

TEST_F(AssessmentFileTest, LoadTreeRatingsClassifiesUnderTheMethod)
{
    const QString tre =
        dir.write("t.tre", "[~Baumknoten]\r\nanzahl=4\r\n0=1\r\n1=2\r\n2=3\r\n3=4\r\n"
                           "[1]\r\ncaption=A\r\n[2]\r\nlevel=1\r\n[3]\r\nlevel=1\r\n"
                           "[4]\r\nlevel=1\r\n");
    const QString dat =
        dir.write("t.dat", "[Kopfdaten]\r\nBewertung=2\r\n[1]\r\nseverity=9\r\nlikelihood=9\r\n"
                           "[2]\r\nseverity=4\r\nlikelihood=6\r\n[3]\r\nseverity=1\r\n"
                           "likelihood=2\r\nGefBeschr1=x\r\nGefBeschrlines=1\r\n");
    HazardTree tree = LoadHazardTree(tre);
    std::vector<NodeRating> ratings;
    LoadTreeRatings(tree, dat, ReadAssessmentHeader(dat).bewertung, &ratings);
    EXPECT_EQ(tree.at(0)->data->severity, -1); // inner nodes keep no rating
    // Under method 2 the class is severity x likelihood x 10: 4 x 6 x 10 = 240 for node 2, and 1 x
    // 2 x 10 = 20 for node 3.
    EXPECT_EQ(tree.at(1)->data->gm, 240);
    EXPECT_EQ(tree.at(2)->data->gm, 20);
    EXPECT_EQ(tree.at(3)->data->gm, -1); // no section: unrated, not band 1
    EXPECT_EQ(tree.at(3)->state, StateUnrated);
    EXPECT_EQ(tree.at(0)->state, StatePartlyRated);
    // ratings is indexed by tree position, so ratings[2] belongs to node 3.
    EXPECT_EQ(ratings[2].gefBeschreibung, "x");

    // LoadAssessment performs the header read, the tree load and the rating load in one call, with
    // the same results.
    const LoadedAssessment loaded = LoadAssessment(tre, dat);
    EXPECT_EQ(loaded.header.bewertung, 2);
    EXPECT_EQ(loaded.tree.at(1)->data->gm, 240);
    EXPECT_EQ(loaded.tree.at(0)->state, StatePartlyRated);
    EXPECT_EQ(loaded.ratings[2].gefBeschreibung, "x");
}

} // namespace

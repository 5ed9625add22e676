/*
 * Exercises building a risk profile from an assessment's tree and data files, and the operations
 * on it. BaueProfilAuf reads the node tree, the ratings and the header into a TProfil. It rates
 * leaves by the assessment method, aggregates folders, and counts the distribution and the GK
 * percentage. Marks (in, out, or decided by table filter), table-filter ranges and the simple
 * filter then choose which rows BuildProfileRows emits. Marks and table filters round-trip through
 * keyed files, and the tests drop the IniFile cache first so files they write are read afresh.
 */
#include "profile/Profile.h"

#include "TempDir.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"
#include "profile/DistributionChart.h"
#include "profile/ProfileMarks.h"
#include "profile/TableFilterFile.h"

#include <cerrno>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::TempDir;

namespace {

// One node of a test assessment. zeile and spalte are the grid cell used by methods 0 and 1,
// severity and likelihood are the factors used by method 2, and -1 leaves a value unrated.
struct N {
    int id, level;
    const char* caption;
    int zeile = -1, spalte = -1, severity = -1, likelihood = -1;
};

// Writes KEY.tre / KEY.dat (and apinfo.dat) into the directory.
void writeAssessment(const TempDir& dir, int method, const std::vector<N>& nodes,
                     const QString& treeExt = QStringLiteral(".tre"),
                     const QString& datExt = QStringLiteral(".dat"))
{
    // The .tre file lists the nodes in order under [~Baumknoten] as index=id. It then gives each
    // id a section with its caption and level.
    QByteArray tre =
        "[~Baumknoten]\r\nanzahl=" + QByteArray::number(static_cast<int>(nodes.size())) + "\r\n";
    QByteArray sections;
    // The .dat file holds the header with the method in bewertung, followed by each node's rating
    // keys.
    QByteArray dat = "[Kopfdaten]\r\ndatum=01.02.2025\r\nbeschreibung=Halle 3\r\nbewertung=" +
                     QByteArray::number(method) + "\r\n";
    for (size_t i = 0; i < nodes.size(); ++i) {
        const N& n = nodes[i];
        tre += QByteArray::number(static_cast<int>(i)) + '=' + QByteArray::number(n.id) + "\r\n";
        sections += '[' + QByteArray::number(n.id) + "]\r\ncaption=" + n.caption +
                    "\r\nlevel=" + QByteArray::number(n.level) + "\r\n";
        dat += '[' + QByteArray::number(n.id) + "]\r\nzeile=" + QByteArray::number(n.zeile) +
               "\r\nspalte=" + QByteArray::number(n.spalte) +
               "\r\nseverity=" + QByteArray::number(n.severity) +
               "\r\nlikelihood=" + QByteArray::number(n.likelihood) + "\r\n";
    }
    dir.write(QStringLiteral("KEY") + treeExt, tre + sections);
    dir.write(QStringLiteral("KEY") + datExt, dat);
    // apinfo.dat supplies the workplace name that appears in the profile header.
    dir.write(QStringLiteral("apinfo.dat"),
              "[Arbeitssystem]\r\nAPlatz=Presse\r\nBetrieb=Werk 1\r\n");
}

// Returns the position of the node with the given id in p.nodes, or -1. Positions follow file
// order, while the tests name nodes by id.
int indexOf(const TProfil& p, int id)
{
    for (int i = 0; i < p.size(); ++i)
        if (p.nodes[static_cast<size_t>(i)].id == id)
            return i;
    return -1;
}

// Method 0 grid cells (zeile, spalte) for a class: 4 = (2,4), 6 = (3,4), 0 = (1,1), 5 = (4,3),
// 9 = (4,5), 10 = (5,5), 3 = (1,4).
const std::vector<N> kNohlTree = {
    {1, 0, "Arbeitsplatz"},   {10, 1, "Mechanik"},     {11, 2, "Quetschen", 2, 4},
    {12, 2, "Scheren", 3, 4}, {20, 1, "Elektrik"},     {21, 2, "Strom", 1, 1},
    {22, 2, "Lichtbogen"},    {23, 2, "Statik", 1, 4}, {30, 1, "Laerm", 5, 5},
};

} // namespace

TEST(ProfileTest, BuildsRecordsFoldersDistributionAndGkUnderMethod0)
{
    IniFile::dropCache();
    TempDir dir;
    writeAssessment(dir, 0, kNohlTree);
    TProfil p = BaueProfilAuf(dir.path(), QStringLiteral("KEY"));
    ASSERT_EQ(p.size(), 9);
    EXPECT_TRUE(p.treeRead);
    // Header texts are stored with a leading space, and a field with no source (bbereich) becomes
    // a single space.
    EXPECT_EQ(p.header.aplatz, QStringLiteral(" Presse"));
    EXPECT_EQ(p.header.bbereich, QStringLiteral(" "));
    EXPECT_EQ(p.header.beschreibung, QStringLiteral(" Halle 3"));

    auto at = [&](int id) { return p.nodes[static_cast<size_t>(indexOf(p, id))]; };
    EXPECT_EQ(at(11).gm, 4);
    EXPECT_EQ(at(12).gm, 6);
    // Lichtbogen has no grid cell, so it stays -1 and counts as unrated.
    EXPECT_EQ(at(22).gm, -1);
    // Gm 4 and 6 under one folder: mean 50, max 60.
    EXPECT_EQ(at(10).gm, 50);
    EXPECT_EQ(at(10).max, 60);
    // 0, unrated, 3: mean of the rated ones (1.5 -> 15), max 30.
    EXPECT_EQ(at(20).gm, 15);
    EXPECT_EQ(at(20).max, 30);
    // Rated leaves in, the unrated one out; the folder with both shows "partly".
    EXPECT_EQ(at(22).mark, NotInProfile);
    EXPECT_EQ(at(21).mark, InProfile);
    // Elektrik holds both rated and unrated leaves, so its icon is Partly. All of Mechanik's
    // leaves are in, so it shows Cross.
    EXPECT_EQ(p.markIcons[static_cast<size_t>(indexOf(p, 20))], MarkIcon::Partly);
    EXPECT_EQ(p.markIcons[static_cast<size_t>(indexOf(p, 10))], MarkIcon::Cross);
    EXPECT_EQ(at(20).mark, InProfile);

    // Distribution 0, 3, 4, 6, 10; N 5; GK = Round(10 * 23 / 5) = 46.
    EXPECT_EQ(p.BewVerteilung[0], 1);
    EXPECT_EQ(p.BewVerteilung[4], 1);
    EXPECT_EQ(p.BewVerteilung[10], 1);
    // bewertete counts rated leaves only (Quetschen, Scheren, Strom, Statik, Laerm), not folders
    // or Lichtbogen.
    EXPECT_EQ(p.bewertete, 5);
    EXPECT_EQ(p.gkText, QStringLiteral("46 %"));

    // Rows skip nodes that are not in the profile (Lichtbogen) and indent captions by three spaces
    // per level.
    BuildProfileRows(p);
    const QStringList captions = {
        QStringLiteral("Arbeitsplatz"),    QStringLiteral("   Mechanik"),
        QStringLiteral("      Quetschen"), QStringLiteral("      Scheren"),
        QStringLiteral("   Elektrik"),     QStringLiteral("      Strom"),
        QStringLiteral("      Statik"),    QStringLiteral("   Laerm")};
    EXPECT_EQ(p.FaktorenListe, captions);
    // Folder rows show their mean and max. Leaf rows show gm times ten (Quetschen 4 -> 40, Laerm
    // 10 -> 100) and -1 as max.
    EXPECT_EQ(p.Bewertungsliste.at(1), QStringLiteral("50"));
    EXPECT_EQ(p.MaxListe.at(1), QStringLiteral("60"));
    EXPECT_EQ(p.Bewertungsliste.at(2), QStringLiteral("40"));
    EXPECT_EQ(p.MaxListe.at(2), QStringLiteral("-1"));
    EXPECT_EQ(p.Bewertungsliste.at(7), QStringLiteral("100"));

    DistributionChart chart;
    // The chart keeps only classes above 3, giving seven bars for classes 4 through 10. The first
    // bar (class 4) has height 1 and the last is maroon.
    FillDistributionChart(chart, p.method, p.BewVerteilung);
    EXPECT_EQ(chart.title(), QStringLiteral("Verteilung der Gefährdungen (mit Gm > 3)"));
    ASSERT_EQ(chart.bars().size(), 7u);
    EXPECT_EQ(chart.bars().front().x, 4);
    EXPECT_EQ(chart.bars().front().height, 1);
    EXPECT_EQ(chart.bars().back().colour, ProfileMaroon());
    EXPECT_FALSE(chart.toImage(300, 200).isNull());
}

TEST(ProfileTest, Method1AndProductMethodScalesAndRounding)
{
    struct Case {
        int method;
        std::vector<N> leaves;
        std::vector<int> gms;
        int folderGm;
        QString gk;
    };
    // Each case puts its leaves under one root folder: gms are the leaves' expected values in file
    // order and folderGm the root's. In method 1, 2, 3 and 0 average 5/3 = 1.67, which gives 17.
    // In method 2, 2520 is the mean of 500 and 4 (252) times ten, so -1 and -2 are left out of the
    // mean.
    const Case cases[] = {
        // Method 1: 1 and 2 -> mean 1.5 -> 15; GK Round(15) = 15; 2 and 3 -> 25 (halves to
        // even: 2.5 -> 2).
        {1, {{2, 1, "a", 1, 2}, {3, 1, "b", 1, 3}}, {1, 2}, 15, QStringLiteral("15 %")},
        {1,
         {{2, 1, "a", 1, 3}, {3, 1, "b", 2, 3}, {4, 1, "c", 1, 1}},
         {2, 3, 0},
         17,
         QStringLiteral("17 %")},
        // Method 0: 2 and 3 -> 25; GK = Round(10 * 5 / 2) = 25; halves: 0,0,0,1 -> 2.5 -> 2.
        {0, {{2, 1, "a", 1, 3}, {3, 1, "b", 1, 4}}, {2, 3}, 25, QStringLiteral("25 %")},
        {0,
         {{2, 1, "a", 1, 1}, {3, 1, "b", 1, 1}, {4, 1, "c", 1, 1}, {5, 1, "d", 2, 2}},
         {0, 0, 0, 1},
         2,
         QStringLiteral("2 %")},
        // Method 2: severity 5 x likelihood 10 -> 500; an unrated leaf stays -1 (never 10);
        // product 0 gives the severity; nothing counted, GK "- - - -".
        {2,
         {{2, 1, "a", -1, -1, 5, 10},
          {3, 1, "b", -1, -1, -1, -1},
          {4, 1, "c", -1, -1, 4, 0},
          {5, 1, "d", -1, -1, -2, -1}},
         {500, -1, 4, -2},
         2520,
         QStringLiteral("- - - -")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        IniFile::dropCache();
        TempDir dir;
        std::vector<N> nodes = {{1, 0, "Wurzel"}};
        nodes.insert(nodes.end(), c.leaves.begin(), c.leaves.end());
        writeAssessment(dir, c.method, nodes);
        TProfil p = BaueProfilAuf(dir.path(), QStringLiteral("KEY"));
        // The node count includes the root, which is added ahead of the case's leaves.
        ASSERT_EQ(p.size(), static_cast<int>(nodes.size()));
        for (size_t i = 0; i < c.gms.size(); ++i)
            EXPECT_EQ(p.nodes[i + 1].gm, c.gms[i]) << i;
        EXPECT_EQ(p.nodes[0].gm, c.folderGm);
        EXPECT_EQ(p.gkText, c.gk);
    }
    // Risk icon thresholds depend on the method. Under method 2, 200 is Level1, 500 is Level2 and
    // 4001 is Level4, while TableFilterRiskIcon puts 500 at Level4. A negative value under method
    // 0 is Ignored.
    EXPECT_EQ(ProfileRiskIcon(2, 500), RiskIcon::Level2);
    EXPECT_EQ(ProfileRiskIcon(2, 200), RiskIcon::Level1);
    EXPECT_EQ(ProfileRiskIcon(2, 4001), RiskIcon::Level4);
    EXPECT_EQ(ProfileRiskIcon(1, 2), RiskIcon::Level2);
    EXPECT_EQ(ProfileRiskIcon(0, 8), RiskIcon::Level3);
    EXPECT_EQ(ProfileRiskIcon(0, -3), RiskIcon::Ignored);
    EXPECT_EQ(TableFilterRiskIcon(500), RiskIcon::Level4);
}

TEST(ProfileTest, WorkingCopiesFirstAndMissingTree)
{
    IniFile::dropCache();
    TempDir dir;
    writeAssessment(dir, 0, kNohlTree);
    std::vector<N> edited = kNohlTree;
    // edited[2] is Quetschen. Moving it to cell (5,5) makes it 10 in the working copy only, so gm
    // 10 proves the .~tr/.~da pair was read instead of .tre/.dat.
    edited[2].zeile = 5;
    edited[2].spalte = 5;
    writeAssessment(dir, 0, edited, QStringLiteral(".~tr"), QStringLiteral(".~da"));
    TProfil p = BaueProfilAuf(dir.path(), QStringLiteral("KEY"));
    EXPECT_TRUE(p.baumdatei.endsWith(QStringLiteral(".~tr")));
    EXPECT_EQ(p.nodes[2].gm, 10);

    TempDir empty;
    empty.write(QStringLiteral("KEY.dat"), "[Kopfdaten]\r\nbewertung=1\r\n");
    // With only a .dat file, the profile is empty and has no GK text, but the method is still read
    // from bewertung.
    TProfil none = BaueProfilAuf(empty.path(), QStringLiteral("KEY"));
    EXPECT_FALSE(none.treeRead);
    EXPECT_EQ(none.size(), 0);
    EXPECT_TRUE(none.gkText.isEmpty());
    EXPECT_EQ(none.method, 1);
    // A missing tree never replaces the stored marks.
    const QString lmr = empty.write(QStringLiteral("KEY.lmr"), "[11]\r\nstatus=1\r\n");
    // WriteProfileMarks reports success yet leaves the file's bytes unchanged when treeRead is
    // false.
    EXPECT_TRUE(WriteProfileMarks(none, lmr));
    EXPECT_EQ(empty.read(QStringLiteral("KEY.lmr")), QByteArray("[11]\r\nstatus=1\r\n"));

    // The same for a tree file that exists but cannot be read.
    empty.write(QStringLiteral("KEY.tre"),
                "[~Baumknoten]\r\nanzahl=1\r\n0=11\r\n[11]\r\ncaption=A\r\n");
    // The hook makes every read of a .tre path fail with EACCES, and the cache is dropped so the
    // tree is really read. The hook is cleared right after, so later reads are unaffected.
    Fs::setReadFaultHook(
        [](const QString& path) { return path.endsWith(QStringLiteral(".tre")) ? EACCES : 0; });
    IniFile::dropCache();
    TProfil unreadable = BaueProfilAuf(empty.path(), QStringLiteral("KEY"));
    Fs::setReadFaultHook(nullptr);
    EXPECT_FALSE(unreadable.treeRead);
    EXPECT_TRUE(WriteProfileMarks(unreadable, lmr));
    EXPECT_EQ(empty.read(QStringLiteral("KEY.lmr")), QByteArray("[11]\r\nstatus=1\r\n"));
}

TEST(ProfileTest, MarksAndTableFilterRangesDecideTheRows)
{
    IniFile::dropCache();
    TempDir dir;
    writeAssessment(dir, 0, kNohlTree);
    TProfil p = BaueProfilAuf(dir.path(), QStringLiteral("KEY"));
    const int mech = indexOf(p, 10), quetschen = indexOf(p, 11), scheren = indexOf(p, 12);

    // A leaf with tabmin 5, tabmax 3 is never in the profile; 3..3 only for exactly 3.
    ApplyTableBounds(p, {{11, 5, 3}, {12, 6, 6}, {23, 3, 3}});
    // Putting Mechanik's subtree under the table filter leaves only Scheren in. The folder's icon
    // therefore becomes Partly and Quetschen's becomes FilterOutside.
    MarkSubtreeTableFilter(p, mech);
    EXPECT_FALSE(p.nodes[static_cast<size_t>(quetschen)].filterIn);
    EXPECT_TRUE(p.nodes[static_cast<size_t>(scheren)].filterIn);
    EXPECT_EQ(p.markIcons[static_cast<size_t>(quetschen)], MarkIcon::FilterOutside);
    EXPECT_EQ(p.markIcons[static_cast<size_t>(mech)], MarkIcon::Partly);
    MarkSubtreeTableFilter(p, indexOf(p, 23));
    BuildProfileRows(p);
    EXPECT_FALSE(p.FaktorenListe.contains(QStringLiteral("      Quetschen")));
    EXPECT_TRUE(p.FaktorenListe.contains(QStringLiteral("      Scheren")));
    EXPECT_TRUE(p.FaktorenListe.contains(QStringLiteral("      Statik")));

    // All leaves of a folder outside their ranges: empty box, no row.
    ApplyTableBounds(p, {{12, 7, 9}});
    EXPECT_EQ(p.markIcons[static_cast<size_t>(mech)], MarkIcon::Empty);
    EXPECT_EQ(p.nodes[static_cast<size_t>(mech)].mark, NotInProfile);
    BuildProfileRows(p);
    EXPECT_FALSE(p.FaktorenListe.contains(QStringLiteral("   Mechanik")));
    // Quetschen was the only class-4 leaf and no longer has a row, so the recomputed distribution
    // drops to 0 at class 4.
    EXPECT_EQ(p.BewVerteilung[4], 0);
    // The rows change the distribution, never GK.
    EXPECT_EQ(p.gkText, QStringLiteral("46 %"));

    // Unmarking a folder unmarks every descendant and re-aggregates its ancestors.
    MarkSubtree(p, indexOf(p, 20), NotInProfile);
    EXPECT_EQ(p.nodes[static_cast<size_t>(indexOf(p, 21))].mark, NotInProfile);
    EXPECT_EQ(p.markIcons[0], MarkIcon::Partly);
    // Marking the root in puts all nine nodes back, including unrated Lichtbogen, whose row shows
    // -10 (its -1 times ten).
    MarkSubtree(p, 0, InProfile);
    BuildProfileRows(p);
    EXPECT_EQ(p.FaktorenListe.size(), 9);
    EXPECT_EQ(p.Bewertungsliste.at(indexOf(p, 22)), QStringLiteral("-10"));

    // The simple filter 4..6 marks exactly 4, 5, 6; with the unrated box the unrated leaf too.
    ApplySimpleFilter(p, {4, 6, false, false, false});
    BuildProfileRows(p);
    EXPECT_EQ(p.FaktorenListe,
              QStringList({QStringLiteral("Arbeitsplatz"), QStringLiteral("   Mechanik"),
                           QStringLiteral("      Quetschen"), QStringLiteral("      Scheren")}));
    ApplySimpleFilter(p, {4, 6, true, false, false});
    EXPECT_EQ(p.nodes[static_cast<size_t>(indexOf(p, 22))].mark, InProfile);

    // MarkOnlyRated puts rated leaves in and unrated ones out, whatever earlier filters did. Laerm
    // (10), outside 4..6, comes back.
    MarkOnlyRated(p);
    EXPECT_EQ(p.nodes[static_cast<size_t>(indexOf(p, 22))].mark, NotInProfile);
    EXPECT_EQ(p.nodes[static_cast<size_t>(indexOf(p, 30))].mark, InProfile);

    // The mark cycles out, table filter decides, in, and back to out.
    EXPECT_EQ(NextMarkInCycle(NotInProfile), TableFilterDecides);
    EXPECT_EQ(NextMarkInCycle(TableFilterDecides), InProfile);
    EXPECT_EQ(NextMarkInCycle(InProfile), NotInProfile);
}

TEST(ProfileTest, MarksFileRoundTripAndBadStatus)
{
    IniFile::dropCache();
    TempDir dir;
    writeAssessment(dir, 0, kNohlTree);
    TProfil p = BaueProfilAuf(dir.path(), QStringLiteral("KEY"));
    // Before writing, one leaf gets each non-default kind of mark: Lichtbogen is forced in, and
    // Scheren is left to its table filter with tabmin 5.
    SetLeafMark(p, indexOf(p, 22), InProfile);
    p.nodes[static_cast<size_t>(indexOf(p, 12))].tabmin = 5;
    SetLeafMark(p, indexOf(p, 12), TableFilterDecides);
    AggregateAllFolders(p);
    const QString lmr = dir.file(QStringLiteral("KEY.lmr"));
    ASSERT_TRUE(WriteProfileMarks(p, lmr));
    const QByteArray bytes = dir.read(QStringLiteral("KEY.lmr"));
    // Only leaves are listed, keyed by their positions in the tree (2, 3, 5, ...), with anzahl
    // after them. Each leaf's section holds status, tabmin and tabmax, where status 2 is InProfile
    // and 1 is TableFilterDecides.
    EXPECT_TRUE(bytes.startsWith(
        "[~Baumknoten]\r\n2=11\r\n3=12\r\n5=21\r\n6=22\r\n7=23\r\n8=30\r\nanzahl=6\r\n"
        "[11]\r\nstatus=2\r\ntabmin=0\r\ntabmax=10\r\n[12]\r\nstatus=1\r\ntabmin=5\r\n"));

    // The same bytes as writing key by key through the keyed file.
    {
        // Writing the [~Baumknoten] header first, then index keys and leaf sections in tree order
        // with anzahl last, must give the same bytes as WriteProfileMarks.
        const QString byKeys = dir.write(QStringLiteral("keys.lmr"), "[~Baumknoten]\r\n");
        IniFile ini(byKeys);
        for (int i = 0; i < p.size(); ++i) {
            if (!p.isLeaf(i))
                continue;
            const ProfileNode& n = p.nodes[static_cast<size_t>(i)];
            ini.writeInteger(QStringLiteral("~Baumknoten"), QString::number(i), n.id);
            ini.writeInteger(QString::number(n.id), QStringLiteral("status"), n.mark);
            ini.writeInteger(QString::number(n.id), QStringLiteral("tabmin"), n.tabmin);
            ini.writeInteger(QString::number(n.id), QStringLiteral("tabmax"), n.tabmax);
        }
        ini.writeInteger(QStringLiteral("~Baumknoten"), QStringLiteral("anzahl"), 6);
        EXPECT_EQ(dir.read(QStringLiteral("keys.lmr")), bytes);
    }

    // A freshly built profile must regain every mark, every folder icon and the changed tabmin
    // from the file alone.
    TProfil q = BaueProfilAuf(dir.path(), QStringLiteral("KEY"));
    ASSERT_TRUE(ReadProfileMarks(q, lmr));
    for (int i = 0; i < p.size(); ++i) {
        EXPECT_EQ(q.nodes[static_cast<size_t>(i)].mark, p.nodes[static_cast<size_t>(i)].mark) << i;
        EXPECT_EQ(q.markIcons[static_cast<size_t>(i)], p.markIcons[static_cast<size_t>(i)]) << i;
    }
    EXPECT_EQ(q.nodes[static_cast<size_t>(indexOf(q, 12))].tabmin, 5);

    // Status outside 0..2 reads as 0; a leaf missing from the file becomes NotInProfile;
    // unknown ids are ignored.
    dir.write(QStringLiteral("set.asw"),
              "[11]\r\nstatus=7\r\n[12]\r\nstatus=2\r\n[999]\r\nstatus=2\r\n[30]\r\nstatus=-1\r\n");
    ASSERT_TRUE(ReadProfileMarks(q, dir.file(QStringLiteral("set.asw"))));
    EXPECT_EQ(q.nodes[static_cast<size_t>(indexOf(q, 11))].mark, NotInProfile);
    EXPECT_EQ(q.nodes[static_cast<size_t>(indexOf(q, 12))].mark, InProfile);
    EXPECT_EQ(q.nodes[static_cast<size_t>(indexOf(q, 21))].mark, NotInProfile);
    EXPECT_EQ(q.nodes[static_cast<size_t>(indexOf(q, 30))].mark, NotInProfile);
    // A missing marks file makes ReadProfileMarks return false.
    EXPECT_FALSE(ReadProfileMarks(q, dir.file(QStringLiteral("missing.asw"))));
}

TEST(ProfileTest, TableFilterFiles)
{
    IniFile::dropCache();
    TempDir dir;
    // An empty or blank bound gives emptyValue. Text without a leading number gives 0, even when
    // emptyValue is 10. A trailing word is ignored ("3 Punkte" -> 3). "7,5" gives 8 while "6.5"
    // gives 6.
    const struct {
        const char* text;
        int emptyValue, expected;
    } bounds[] = {{"", 0, 0},    {"", 10, 10},  {"  ", 10, 10},    {"7,5", 0, 8},
                  {"6.5", 0, 6}, {"ab", 10, 0}, {"3 Punkte", 0, 3}};
    for (const auto& b : bounds)
        EXPECT_EQ(TableFilterBound(QString::fromUtf8(b.text), b.emptyValue), b.expected) << b.text;

    std::vector<TableFilterLine> lines = {{11, QStringLiteral("2"), QString()},
                                          {12, QString(), QStringLiteral("4,5")}};
    const QString tbf = dir.file(QStringLiteral("f.tbf"));
    // WriteTableFilter fills empty bounds in the lines themselves, min with 0 and max with 10, and
    // it writes "4,5" as 4.
    ASSERT_TRUE(WriteTableFilter(tbf, lines));
    EXPECT_EQ(lines[0].max, QStringLiteral("10"));
    EXPECT_EQ(lines[1].min, QStringLiteral("0"));
    EXPECT_EQ(dir.read(QStringLiteral("f.tbf")),
              QByteArray("[11]\r\nmin=2\r\nmax=10\r\n[12]\r\nmin=0\r\nmax=4\r\n"));

    // Loaded for another tree: only shared ids change; the others get 0 and 10.
    const auto read = ReadTableFilter(tbf, {12, 40});
    EXPECT_EQ(read[0].min, 0);
    EXPECT_EQ(read[0].max, 4);
    EXPECT_EQ(read[1].min, 0);
    EXPECT_EQ(read[1].max, 10);

    // An empty grid writes an empty file.
    std::vector<TableFilterLine> none;
    ASSERT_TRUE(WriteTableFilter(dir.file(QStringLiteral("leer.tbf")), none));
    // The file is created even though nothing is written to it.
    EXPECT_TRUE(Fs::isFile(dir.file(QStringLiteral("leer.tbf"))));
    EXPECT_TRUE(dir.read(QStringLiteral("leer.tbf")).isEmpty());
}

TEST(ProfileTest, DeepTreesKeepTheRowIndentationBounded)
{
    // A crafted chain of 20,000 levels: indenting every row by its full depth would need
    // hundreds of millions of characters.
    IniFile::dropCache();
    TempDir dir;
    constexpr int kLevels = 20000;
    // Node i+1 has level i, so the tree is a single chain.
    QByteArray tre = "[~Baumknoten]\r\nanzahl=" + QByteArray::number(kLevels) + "\r\n";
    for (int i = 0; i < kLevels; ++i)
        tre += QByteArray::number(i) + '=' + QByteArray::number(i + 1) + "\r\n";
    for (int i = 0; i < kLevels; ++i)
        tre += '[' + QByteArray::number(i + 1) + "]\r\ncaption=n\r\nlevel=" + QByteArray::number(i) + "\r\n";
    dir.write(QStringLiteral("KEY.tre"), tre);
    dir.write(QStringLiteral("KEY.dat"), "[Kopfdaten]\r\n");
    TProfil p = BaueProfilAuf(dir.path(), QStringLiteral("KEY"));
    MarkEveryNode(p, InProfile);
    BuildProfileRows(p);
    ASSERT_EQ(p.FaktorenListe.size(), kLevels);
    // Level 1 gets three spaces.
    EXPECT_EQ(p.FaktorenListe[1], QStringLiteral("   n"));
    qsizetype longest = 0;
    for (const QString& row : p.FaktorenListe)
        longest = std::max(longest, row.size());
    // 61 is the one-character caption plus at most 60 spaces, so indentation stops growing after
    // level 20.
    EXPECT_LE(longest, 61);
}

/*
 * Checks the work-system scanner, the row sorter, the rating filter and the settings of the
 * work-system browser against files written into temporary directories. ScanWorkSystems decides
 * which directory names count under each ScanScope. It reads the row fields from apinfo.dat, the
 * lock flag and the assessment count, and lets a progress callback stop it early.
 * SortWorkSystemRows orders rows by a fixed-width column prefix and breaks ties by directory name.
 * WorkSystemPassesFilter tests rating bounds per assessment method, and
 * ReadOpenApSettings/WriteOpenApSettings are checked for defaults and an exact round trip.
 */
#include "app/AppLocale.h"
#include "app/PrgSettings.h"
#include "ini/IniFile.h"
#include "worksystem/OpenApSettings.h"
#include "worksystem/WorkSystemFilter.h"
#include "worksystem/WorkSystemScan.h"

#include "TempDir.h"

#include <gtest/gtest.h>

using namespace velor;
using velor::test::TempDir;

namespace {

// Collects each row's verz in order, so a listing or sort order can be compared with one string
// list.
QStringList dirsOf(const std::vector<TWorkSystemRow>& rows)
{
    QStringList out;
    for (const TWorkSystemRow& r : rows)
        out.append(r.verz);
    return out;
}

QByteArray apinfo(const QByteArray& aplatz, const QByteArray& kostenstelle = {})
{
    // Kostenstelle defaults to empty, which writes the line "Kostenstelle=" with no value.
    return "[Arbeitssystem]\r\nAPlatz=" + aplatz + "\r\nKostenstelle=" + kostenstelle + "\r\n";
}

} // namespace

TEST(WorkSystemScanTest, ListingRules)
{
    // Clears IniFile's cache before any read, so results depend only on the files this test
    // writes.
    IniFile::dropCache();
    TempDir root;
    // Section and key names are in lower case here, yet the fields asserted below are filled, so
    // the reader matches them regardless of case.
    root.write("00001/APINFO.DAT", "[arbeitssystem]\r\naplatz=Dreherei\r\nBetrieb=Werk 1\r\nBBereich=B\r\n"
                                   "ABereich=A\r\nKostenstelle=4711\r\n");
    // The presence of gesperrt.flg is what r.locked reports below; 00004 has none and stays
    // unlocked.
    root.write("00001/gesperrt.flg", "Arbeitsplatz ist in Benutzung.\r\n");
    // One tree with an upper-case and one with a lower-case extension, the second empty: both
    // count, giving assessments == 2.
    root.write("00001/AB12CD34.TRE", "[~Baumknoten]\r\nanzahl=0\r\n");
    root.write("00001/0000000a.tre", "");
    // A directory without apinfo.dat is not listed.
    root.write("00002/other.txt", "no apinfo.dat");
    // An empty APlatz excludes 00003 even though the file exists.
    root.write("00003/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=\r\nBetrieb=ohne Namen\r\n");
    root.write("00004/apinfo.dat", apinfo("Lager"));
    // Letters, four digits and a leading underscore are not five-digit names, so these three
    // appear only under ScanScope::AnyDirectory.
    root.write("abcde/apinfo.dat", apinfo("Vorlage"));
    root.write("0001/apinfo.dat", apinfo("vierstellig"));
    root.write("_00001/apinfo.dat", apinfo("Archiv"));
    // A plain file named like a work system is never listed, but it is still counted in the
    // progress total below.
    root.write("00005", "a file, not a directory");

    const auto rows = ScanWorkSystems(root.path(), ScanScope::WorkSystems);
    // Only 00001 and 00004 survive, in ascending name order, so front() is 00001.
    ASSERT_EQ(dirsOf(rows), (QStringList{"00001", "00004"}));
    const TWorkSystemRow& r = rows.front();
    EXPECT_EQ(r.aplatz, "Dreherei");
    EXPECT_EQ(r.betrieb, "Werk 1");
    EXPECT_EQ(r.value("bbereich"), "B");
    EXPECT_EQ(r.value("abereich"), "A");
    EXPECT_EQ(r.value("kostenstelle"), "4711");
    // The pseudo-key "#verz" yields the directory name, the same key the sorter accepts below.
    EXPECT_EQ(r.value("#verz"), "00001");
    EXPECT_TRUE(r.locked);
    EXPECT_EQ(r.assessments, 2);
    EXPECT_FALSE(rows.back().locked);

    // Below the template root every named directory counts.
    EXPECT_EQ(dirsOf(ScanWorkSystems(root.path(), ScanScope::AnyDirectory)),
              (QStringList{"00001", "00004", "0001", "_00001", "abcde"}));

    // The total n is 5 because the five-digit entries 00001..00005 are counted, file or not. The
    // callback answering false ends the scan, so `i < 2` allows exactly two calls.
    int calls = 0;
    ScanWorkSystems(root.path(), ScanScope::WorkSystems, [&](int i, int n) {
        ++calls;
        EXPECT_EQ(n, 5); // 00001..00005
        return i < 2;
    });
    EXPECT_EQ(calls, 2);
}

TEST(WorkSystemScanTest, SortByColumnPrefix)
{
    // A German locale decides where "Ärger" falls: after "alpha" and before "beta" in the expected
    // order.
    setAppLocale(QLocale(QLocale::German, QLocale::Germany));
    auto row = [](const char* verz, const QString& kst) {
        TWorkSystemRow r;
        r.verz = QString::fromLatin1(verz);
        r.aplatz = QStringLiteral("x");
        r.kostenstelle = kst;
        return r;
    };
    // SortPrefix pads "abc" out to 20 characters and cuts 25 characters down to 20, so every
    // prefix has width 20.
    EXPECT_EQ(SortPrefix("abc").size(), 20);
    EXPECT_EQ(SortPrefix(QString(25, u'k')), QString(20, u'k'));

    std::vector<TWorkSystemRow> rows = {
        row("00001", "beta"),
        row("00002", "Alpha"),
        // Equal in the first 20 characters: the directory name decides.
        row("00004", "12345678901234567890-zzz"),
        row("00003", "12345678901234567890-aaa"),
        row("00005", "alpha"),
        row("00006", QStringLiteral("Ärger")),
        row("00007", ""),
    };
    // The empty cost centre sorts first and digits precede letters. 00003 precedes 00004 because
    // their first 20 characters match and the directory name decides.
    SortWorkSystemRows(rows, "kostenstelle");
    EXPECT_EQ(dirsOf(rows), (QStringList{"00007", "00003", "00004", "00002", "00005", "00006", "00001"}));

    // An empty key, "#verz" and an unknown column all fall back to plain directory-name order.
    for (const QString key : {"", "#verz", "unknown"}) {
        SortWorkSystemRows(rows, key);
        EXPECT_EQ(dirsOf(rows), (QStringList{"00001", "00002", "00003", "00004", "00005", "00006", "00007"}))
            << key.toStdString();
    }
}

TEST(WorkSystemFilterTest, BoundsMethodsAndFiles)
{
    // A work system passes when a rated node of some assessment has a class inside [lower, upper].
    // {0,3} failing shows that the unrated node 103 and the marked node 104 add no class of their
    // own.
    IniFile::dropCache();
    TempDir ws;
    // Nohl (0): class of zeile 3, spalte 4 is 6; node 103 is unrated, 104 marked.
    ws.write("AAAA0001.tre", "[~Baumknoten]\r\nanzahl=3\r\n0=102\r\n1=103\r\n2=104\r\n");
    // The lower-case .dat pairs with the upper-case tree AAAA0001.tre.
    ws.write("aaaa0001.dat", "[Kopfdaten]\r\nBewertung=0\r\n[102]\r\nzeile=3\r\nspalte=4\r\nzeile=5\r\n"
                             "[104]\r\nspalte=-2\r\n");
    // MRL (1) in a second assessment: zeile 3, spalte 4 gives 4.
    ws.write("BBBB0002.tre", "[~Baumknoten]\r\nanzahl=1\r\n0=7\r\n");
    ws.write("BBBB0002.DAT", "[Kopfdaten]\r\nBewertung=1\r\n[7]\r\nzeile=3\r\nspalte=4\r\n");
    // A ".dat" without tree and apinfo.dat never count.
    ws.write("CCCC0003.dat", "[Kopfdaten]\r\nBewertung=0\r\n[1]\r\nzeile=5\r\nspalte=5\r\n");
    ws.write("apinfo.dat", "[Arbeitssystem]\r\nAPlatz=x\r\n");

    // The global bewertung is set to a different method. The results follow each file's own
    // Bewertung, and the global value is checked unchanged afterwards.
    prg().bewertung = 2;
    const struct {
        int lower, upper;
        bool passes;
    } cases[] = {
        {0, 10, true}, {6, 6, true}, {7, 10, false}, {4, 4, true}, {5, 5, false}, {0, 3, false}, {10, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WorkSystemPassesFilter(ws.path(), {c.lower, c.upper}), c.passes) << c.lower << ".." << c.upper;
    EXPECT_EQ(prg().bewertung, 2); // the program settings stay untouched

    // Product method: severity 1 x likelihood 1 gives class 10.
    TempDir t;
    t.write("DDDD0004.tre", "[~Baumknoten]\r\nanzahl=1\r\n0=5\r\n");
    // Bewertung=2 selects the product method; severity and likelihood 1 give class 10, so 10..10
    // passes and 0..9 fails.
    t.write("DDDD0004.dat", "[Kopfdaten]\r\nBewertung=2\r\n[5]\r\nzeile=1\r\nspalte=1\r\nseverity=1\r\nlikelihood=1\r\n");
    EXPECT_TRUE(WorkSystemPassesFilter(t.path(), {10, 10}));
    EXPECT_FALSE(WorkSystemPassesFilter(t.path(), {0, 9}));
    // A tree whose index lists no node passes nothing, whatever the assessment file holds.
    t.write("DDDD0004.tre", "[~Baumknoten]\r\nanzahl=0\r\n0=5\r\n");
    EXPECT_FALSE(WorkSystemPassesFilter(t.path(), {0, 10}));
}

TEST(OpenApSettingsTest, DefaultsRoundTripAndCounts)
{
    IniFile::dropCache();
    TempDir home;
    const QString cfg = home.file("velor.cfg");
    // The file does not exist yet, so every field shows its default; oddcolor 65535 maps to yellow
    // further down.
    const TOpenApSettings d = ReadOpenApSettings(cfg);
    EXPECT_EQ(d.oddcolor, 65535);
    EXPECT_EQ(d.tablabel1, "Erste Liste: Arbeitssysteme");
    EXPECT_EQ(d.tablabel2, "Zweite Liste: Arbeitssysteme");
    EXPECT_TRUE(d.thumbnail);
    EXPECT_TRUE(d.erl.isEmpty());

    // The huge anzerl is read safely and the empty erl1 is skipped, giving {"00002","00009"}.
    // "#verz=0" hides column 0 while column 1 keeps its default visibility.
    home.write("velor.cfg", "[PathSettings]\r\naspath=x\r\n[OpenAP]\r\nold=1\r\nanzerl=1000000\r\nerl0=00002\r\n"
                            "erl1=\r\nerl2=00009\r\n#verz=0\r\n[Other]\r\nk=v\r\n");
    TOpenApSettings s = ReadOpenApSettings(cfg);
    EXPECT_EQ(s.erl, (QStringList{"00002", "00009"}));
    EXPECT_FALSE(s.visible[0]);
    EXPECT_TRUE(s.visible[1]);

    s.sortColumn = "kostenstelle";
    s.oddcolor = WinColorFromColor(QColor(0x12, 0x34, 0x56));
    s.tablabel2 = " Erledigt ";
    // The rewrite keeps the other sections in order and moves [OpenAP] to the end. It drops the
    // unknown key old and renumbers erl with anzerl=2, and it quotes tablabel2 because of its
    // spaces.
    ASSERT_TRUE(WriteOpenApSettings(cfg, s));
    // oddcolor stores red in the low byte: 0x12 + 0x34*256 + 0x56*65536 = 5649426.
    EXPECT_EQ(home.read("velor.cfg"),
              "[PathSettings]\r\naspath=x\r\n[Other]\r\nk=v\r\n[OpenAP]\r\noddcolor=5649426\r\n#verz=0\r\n"
              "aplatz=1\r\nbetrieb=1\r\nbbereich=1\r\nabereich=1\r\nkostenstelle=1\r\nSortColumn=kostenstelle\r\n"
              "anzerl=2\r\nerl0=00002\r\nerl1=00009\r\ntablabel1=Erste Liste: Arbeitssysteme\r\n"
              "tablabel2=\" Erledigt \"\r\nthumbnail=1\r\n");
    // Reading back strips the quotes again and restores the same QColor.
    const TOpenApSettings back = ReadOpenApSettings(cfg);
    EXPECT_EQ(back.tablabel2, " Erledigt ");
    EXPECT_EQ(ColorFromWinColor(back.oddcolor), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(ColorFromWinColor(65535), QColor(Qt::yellow));
    EXPECT_EQ(ColorFromWinColor(static_cast<int>(0x8000000F)), QColor(0xF0, 0xF0, 0xF0));
}

TEST(WorkSystemScanTest, EmptyOrMissingRootListsNothing)
{
    // An empty root and a missing root both list nothing rather than failing.
    EXPECT_TRUE(ScanWorkSystems(QString(), ScanScope::AnyDirectory).empty());
    EXPECT_TRUE(ScanWorkSystems("/no/such/root", ScanScope::WorkSystems).empty());
    // A root spelled in another case is found through the resolver.
    TempDir root;
    root.write("Daten/00001/apinfo.dat", apinfo("eins"));
    // The root is passed as "daten" while the directory is "Daten"; the scan still finds 00001.
    EXPECT_EQ(dirsOf(ScanWorkSystems(root.file("daten"), ScanScope::WorkSystems)), QStringList{"00001"});
}

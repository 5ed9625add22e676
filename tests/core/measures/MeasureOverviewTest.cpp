// The measures overview across assessments: gathering, columns, filters, export and settings.
#include "measures/MeasureOverview.h"

#include "ScriptedServices.h"
#include "TempDir.h"
#include "ini/IniFile.h"

#include <QFile>
#include <gtest/gtest.h>
#include <random>

using namespace velor;
using velor::test::TempDir;

// Lets gtest print a QString that fails a comparison as its quoted UTF-8 text.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// A tree index "[~Baumknoten]" of (id, caption) rows; a null caption writes no section.
QByteArray treeFile(const std::vector<std::pair<int, const char*>>& rows)
{
    // The index section gives the row count under "anzahl", then maps each position to a node id
    // in the order given. For example, {{10,"Mechanik"},{1,"Quetschen"}} yields "0=10" and "1=1".
    // The caption sections follow the whole index.
    QByteArray index = "[~Baumknoten]\r\nanzahl=" + QByteArray::number(rows.size()) + "\r\n";
    QByteArray sections;
    int i = 0;
    for (const auto& [id, caption] : rows) {
        index += QByteArray::number(i++) + "=" + QByteArray::number(id) + "\r\n";
        // With no caption, the node still has an index entry but no section of its own. Node 2 in
        // the fixture uses this and then reads as "(keine Beschreibung)".
        if (caption)
            sections += "[" + QByteArray::number(id) + "]\r\ncaption=" + caption + "\r\n";
    }
    return index + sections;
}

// Three work systems rated by the three methods; "abc" is no five-digit name.
struct OverviewRoot {
    // Holds every file the fixture writes. stamm is this directory with a trailing slash, which is
    // the form GatherMeasures receives.
    TempDir root;
    QString stamm;
    OverviewRoot()
    {
        // The IniFile cache is dropped before any file is written, so the reads in this fixture
        // start from an empty cache.
        IniFile::dropCache();
        stamm = root.path() + u'/';
        // The tabs in the workplace and cost-centre values are expected back as blanks ("Pres se",
        // "K 1").
        root.write("00001/apinfo.dat",
                   "[Arbeitssystem]\r\nAPlatz=Pres\tse\r\nKostenstelle=K\t1\r\n");
        // The index order 10, 1, 2, 3, 4 is the order the records come back in. Node 10 is an
        // inner node, node 2 has no caption, and node 3 gives no record.
        root.write(
            "00001/AAAA0001.tre",
            treeFile(
                {{10, "Mechanik"}, {1, "Quetschen"}, {2, nullptr}, {3, "Ohne"}, {4, "Legacy"}}) +
                // A repeated section and one not named as a read of node 2 names it are not read.
                "[1]\r\ncaption=Zweiter\r\n[002]\r\ncaption=Null\r\n");
        // 300 characters is more than the 255 kept after joining. The record keeps a blank plus
        // 254 of them, and the table column keeps a blank plus 49.
        const QByteArray longLine(300, 'x');
        root.write(
            "00001/AAAA0001.dat",
            "[Kopfdaten]\r\nBeschreibung=Halle\r\nBewertung=0\r\n"
            "[10]\r\nMVerantwortlich=Chef\r\nMErledigt=1\r\n"
            "[1]\r\nspalte=5\r\nzeile=5\r\nGefBeschr1=a\r\nGefBeschr2=b\r\nGefBeschrlines=2\r\n"
            "MBeschr1=" +
                longLine +
                "\r\nMBeschrlines=1\r\nMTe=1\r\nMOrg=-1\r\nMZus3=2\r\n"
                "MFestlegen=1.2.2025\r\nMDurchfuehren=01.02.2025\r\nMGeprueft=  .  .    \r\n"
                "MWiedervorlage=30000\r\nbilddatei=b1.jpg\r\n"
                "[2]\r\nspalte=-2\r\nMPruefer=Prüfer\r\nMWiedervorlage=40000\r\n"
                "[3]\r\nMVerantwortlich=abc\r\nMBeschr1=abcd\r\nMBeschrlines=1\r\n"
                "[4]\r\nMBeschreibung=x|yy\r\nMAnmerkung1=Bem\r\nMAnmerkunglines=1\r\n"
                // Repeated sections and a section no read of node 3 finds are not read.
                "[1]\r\nMVerantwortlich=Doppelt\r\n[03]\r\nMVerantwortlich=Nullen\r\n"
                "[Kopfdaten]\r\nBewertung=2\r\n");
        // A working copy is never read.
        root.write("00001/AAAA0001.~da", "[Kopfdaten]\r\n[1]\r\nMVerantwortlich=Kopie\r\n");
        // Upper-case file names in a directory that is not five digits. The test expects these
        // files to be read like the lower-case ones in "00001".
        root.write("abc/APINFO.DAT", "[Arbeitssystem]\r\nAPlatz=Lager\r\n");
        root.write("abc/BBBB0002.TRE", treeFile({{7, "Regal"}}));
        root.write("abc/BBBB0002.DAT",
                   "[Kopfdaten]\r\nBewertung=1\r\n[7]\r\nspalte=4\r\nzeile=3\r\n"
                   "MVerantwortlich=Meier\r\nMErledigt=1\r\n");
        // No apinfo.dat.
        root.write("00002/CCCC0003.tre", treeFile({{5, "Lärm"}}));
        // Bewertung=2 rates with severity and likelihood instead of spalte and zeile. The table
        // shows these as Folgen 3 and Dauer 2, with no Einstufung.
        root.write("00002/CCCC0003.dat",
                   "[Kopfdaten]\r\nBewertung=2\r\n[5]\r\nspalte=3\r\nzeile=2\r\n"
                   "severity=3\r\nlikelihood=2\r\nMPruefer=Peters\r\n");
    }
    // Three real assessments and one missing key. The missing entry adds no record, but it still
    // counts as an entry for progress.
    std::vector<TMassnID> gather() const
    {
        return GatherMeasures(
            stamm, {"00001\\AAAA0001", "abc\\BBBB0002", "00002\\CCCC0003", "00001\\FEHLT000"});
    }
};

// indexOf gives the first column with that caption, so a repeated caption such as "(unbelegt)"
// selects its first occurrence. For a caption that is absent, row.value(-1) gives an empty string
// for every row.
QStringList column(const MeasureTable& t, const QString& caption)
{
    const qsizetype c = t.captions.indexOf(caption);
    QStringList out;
    for (const QStringList& row : t.rows)
        out.append(row.value(c));
    return out;
}

} // namespace

TEST(MeasureOverview, GathersEveryMethodInOneOverview)
{
    OverviewRoot r;
    std::vector<int> steps;
    // The callback gets a zero-based index and the total. It is packed as i*10+n, so the four
    // entries are recorded as 4, 14, 24, 34.
    std::vector<TMassnID> m = GatherMeasures(
        r.stamm, {"00001\\AAAA0001", "abc\\BBBB0002", "00002\\CCCC0003", "00001\\FEHLT000"},
        [&](int i, int n) { steps.push_back(i * 10 + n); });
    EXPECT_EQ(steps, (std::vector<int>{4, 14, 24, 34}));
    // The values match 100*i/(n-1): 1 of 4 gives 33, 1 of 3 gives 50, and 1 of 9 gives 12.5, which
    // rounds to the even 12.
    EXPECT_EQ(OverviewProgressPercent(1, 4), 33);
    EXPECT_EQ(OverviewProgressPercent(1, 3), 50);
    EXPECT_EQ(OverviewProgressPercent(1, 9), 12); // 12.5: halves to even
    EXPECT_EQ(OverviewProgressPercent(0, 1), 0);
    // Four records come from AAAA0001 (nodes 10, 1, 2, 4), one from BBBB0002 and one from
    // CCCC0003; the missing FEHLT000 adds none.
    ASSERT_EQ(m.size(), 6u);
    // Tree order, inner nodes included; node 3 holds no measure.
    std::vector<int> ids;
    for (const TMassnID& x : m)
        ids.push_back(x.knotenid);
    EXPECT_EQ(ids, (std::vector<int>{10, 1, 2, 4, 7, 5}));

    const TMassnID& n1 = m[1];
    EXPECT_EQ(n1.verzeichnis, "00001");
    // The eight-character key is padded with blanks to fourteen characters.
    EXPECT_EQ(n1.bewertung, "AAAA0001      ");
    EXPECT_EQ(n1.beschrbewertung, "Halle");
    EXPECT_EQ(n1.geffaktor, "Quetschen");
    // Each description line is preceded by a blank, so lines "a" and "b" give " a b".
    EXPECT_EQ(n1.gefbeschr, " a b");
    EXPECT_EQ(n1.mbeschreibung, QString(u' ' + QString(254, u'x')));
    // MTe=1 sets bit 1 and MZus3=2 sets bit 32. MOrg=-1 sets no bit, which matches the empty
    // Organisation column below.
    EXPECT_EQ(n1.top, 1 | 32);
    EXPECT_EQ(n1.festl_bis, 0);      // "1.2.2025": 8 characters, no date
    EXPECT_EQ(n1.durchf_bis, 45689); // 01.02.2025
    EXPECT_EQ(n1.gepr_am, 0);
    // The raw follow-up value 30000 is kept in the record even though the table shows no date for
    // it.
    EXPECT_EQ(n1.wvorl, 30000);
    EXPECT_EQ(n1.arbplatz, "Pres se");
    EXPECT_EQ(n1.kstelle, "K 1");
    EXPECT_EQ(n1.gm, 10);
    EXPECT_EQ(n1.bilddatei, "b1.jpg");
    EXPECT_EQ(n1.verantw, ""); // the working copy's value is not read
    EXPECT_EQ(m[2].geffaktor, "(keine Beschreibung)");
    EXPECT_EQ(m[2].folgen, -1);             // marked
    EXPECT_EQ(m[3].mbeschreibung, " x yy"); // legacy single value, "|" a line break
    EXPECT_EQ(m[3].manmerkung, " Bem");
    // The entry is split at its "\": any directory name gives its own values.
    EXPECT_EQ(m[4].verzeichnis, "abc");
    EXPECT_EQ(m[4].bewertung, "BBBB0002      ");
    EXPECT_EQ(m[4].arbplatz, "Lager");
    // Directory 00002 has no apinfo.dat, so the workplace falls back to "(namenlos)" and the cost
    // centre stays empty.
    EXPECT_EQ(m[5].arbplatz, "(namenlos)");
    EXPECT_EQ(m[5].kstelle, "");

    TMultiMassnSpalten s;
    // Rows are numbered before the table is built, and the table holds only numbered rows. The
    // filter test shows that a narrower filter leaves fewer rows.
    NumberOverviewRows(m, OverviewFilter::Alle);
    const MeasureTable t = BuildOverviewTable(m, s);
    // "Pos." leads, followed by one column per visibility flag; default settings show every flag.
    // Column c+1 of a row belongs to flag c, so column 17 is the third extra area.
    ASSERT_EQ(t.captions.size(), 26);
    EXPECT_EQ(column(t, "Pos."), (QStringList{"1", "2", "3", "4", "5", "6"}));
    // Unrated nodes (10 and 4) and node 2, whose spalte=-2 leaves folgen at -1, show "- -". Node 1
    // (spalte 5, zeile 5) shows 5 and 5.
    EXPECT_EQ(column(t, "Folgen"), (QStringList{"- -", "5", "- -", "- -", "4", "3"}));
    EXPECT_EQ(column(t, "Dauer"), (QStringList{"- -", "5", "- -", "- -", "3", "2"}));
    // Method 1 classifies by its own grid; method 2 has no grid class.
    EXPECT_EQ(column(t, "Einstufung"), (QStringList{"- -", "10", "- -", "- -", "4", "- -"}));
    // "1.2.2025" is stored as 0, and a zero date shows as an empty cell.
    EXPECT_EQ(column(t, "Festlegen bis"), (QStringList{"", "", "", "", "", ""}));
    EXPECT_EQ(column(t, "Durchführung bis"), (QStringList{"", "01.02.2025", "", "", "", ""}));
    // Follow-up: 30000 is no date, 40000 is.
    EXPECT_EQ(column(t, "Wiedervorlage"), (QStringList{"", "", "06.07.2009", "", "", ""}));
    EXPECT_EQ(column(t, "Technik"), (QStringList{"", "X", "", "", "", ""}));
    EXPECT_EQ(column(t, "Organisation"), (QStringList{"", "", "", "", "", ""}));
    EXPECT_EQ(column(t, "(unbelegt)"), (QStringList{"", "", "", "", "", ""})); // first of three
    EXPECT_EQ(t.rows[1][17], "X");                                             // third area
    EXPECT_EQ(column(t, "Erledigt"), (QStringList{"X", "", "", "", "X", ""}));
    // The description column cuts the 255-character text to 50 characters, the default
    // breitebeschr seen in the settings test.
    EXPECT_EQ(column(t, "Beschreibung der Maßnahme")[1], QString(u' ' + QString(49, u'x')));
    EXPECT_EQ(t.alignment()[2], 0); // "Arbeitsplatz" left
    EXPECT_EQ(t.alignment()[1], 1); // "AS-Verzeichnis" centred
}

// Node sections are found by id whether the ids are dense (looked up in a table) or far
// apart (searched): the same records, the first of repeated sections in either way.
TEST(MeasureOverview, SparseAndDenseIdsGiveTheSameRecords)
{
    // Two assessments with the same layout differ only in their node ids. Their records must match
    // field by field.
    TempDir root;
    IniFile::dropCache();
    // Both files list node b before node a. Each also holds a second section for node a whose
    // values must not be read. The sparse case also adds a negative id section.
    const auto write = [&](const char* key, int a, int b) {
        const QByteArray ia = QByteArray::number(a), ib = QByteArray::number(b);
        root.write(QString::fromLatin1(QByteArray("00001/") + key + ".tre"),
                   treeFile({{b, "Zwei"}, {a, "Eins"}}) + "[" + ia + "]\r\ncaption=Wieder\r\n");
        root.write(QString::fromLatin1(QByteArray("00001/") + key + ".dat"),
                   "[Kopfdaten]\r\n[" + ia + "]\r\nMVerantwortlich=Meier\r\n[" + ib +
                       "]\r\nMPruefer=Schulz\r\n[" + ia + "]\r\nMPruefer=Doppelt\r\n" +
                       (a > 1 ? "[-3]\r\nMPruefer=Minus\r\n" : ""));
    };
    // Ids 1 and 2 are small and next to each other.
    write("DDDD0001", 1, 2);
    // Ids 1000000 and 2000000000 are far apart; the second is close to the largest int.
    write("DDDD0002", 1000000, 2000000000);
    const std::vector<TMassnID> m =
        GatherMeasures(root.path() + u'/', {"00001\\DDDD0001", "00001\\DDDD0002"});
    // Records follow tree order, so records 0 and 2 are the "b" nodes and records 1 and 3 are the
    // "a" nodes.
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[2].knotenid, 2000000000);
    EXPECT_EQ(m[3].knotenid, 1000000);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(m[i].geffaktor, m[i + 2].geffaktor);
        EXPECT_EQ(m[i].verantw, m[i + 2].verantw);
        EXPECT_EQ(m[i].pruefer, m[i + 2].pruefer);
    }
    EXPECT_EQ(m[1].geffaktor, "Eins");
    EXPECT_EQ(m[1].verantw, "Meier");
    // The repeated section for node a holds MPruefer=Doppelt. The expected empty value shows that
    // only the first section counts.
    EXPECT_EQ(m[1].pruefer, "");
    EXPECT_EQ(m[0].pruefer, "Schulz");
}

TEST(MeasureOverview, FiltersNumberTheRows)
{
    OverviewRoot r;
    std::vector<TMassnID> m = r.gather();
    // With the open filter, node 10 (MErledigt=1) and node 7 get -1, and the four open records are
    // numbered 1 to 4 in order. The call returns the count of numbered rows.
    EXPECT_EQ(NumberOverviewRows(m, OverviewFilter::Offene), 4);
    std::vector<int> rows;
    for (const TMassnID& x : m)
        rows.push_back(x.gridzeile);
    EXPECT_EQ(rows, (std::vector<int>{-1, 1, 2, 3, -1, 4}));
    // After this filter only the two completed records stay numbered, and the table built next
    // holds just those two rows.
    EXPECT_EQ(NumberOverviewRows(m, OverviewFilter::Erledigte), 2);
    TMultiMassnSpalten s;
    const MeasureTable t = BuildOverviewTable(m, s);
    EXPECT_EQ(column(t, "Pos."), (QStringList{"1", "2"}));
    EXPECT_EQ(column(t, "AS-Verzeichnis"), (QStringList{"00001", "abc"}));
    EXPECT_EQ(NumberOverviewRows(m, OverviewFilter::Alle), 6);

    // Follow-up filter of the command-line tool (the measures list's rule).
    EXPECT_TRUE(PassesFollowUpFilter(40000, 40000, 0));
    EXPECT_TRUE(PassesFollowUpFilter(40000, 40000, 1));
    EXPECT_FALSE(PassesFollowUpFilter(40000, 39999, 0));
    EXPECT_TRUE(PassesFollowUpFilter(40000, 39999, 2));
    EXPECT_FALSE(PassesFollowUpFilter(30000, 40000, 0));
    EXPECT_FALSE(PassesFollowUpFilter(50000, 40000, 2));
}

TEST(MeasureOverview, ExportedBytes)
{
    // Two records built by hand; no files are read.
    std::vector<TMassnID> m(2);
    m[0].verzeichnis = "00001";
    m[0].bewertung = "AAAA0001      ";
    m[0].verantw = "  .  .    "; // exactly the empty date mask: written empty
    m[0].pruefer = "a.  .b\tc";  // not a mask; its tab becomes a blank
    m[0].durchf_bis = 45689;
    // Bit 8 marks the first extra area, which shows as "X" under its renamed caption "Extra".
    m[0].top = 8;
    m[1].verzeichnis = "abc";
    m[1].verantw = "Stoß";
    m[1].erl = true;
    m[1].gm = 3;
    m[1].folgen = 2;
    m[1].dauer = 6;
    // Both rows are numbered, so both appear as Pos. 1 and 2.
    NumberOverviewRows(m, OverviewFilter::Alle);
    TMultiMassnSpalten s;
    // Only nine flags are set. Their captions follow "Pos." in flag order, with flag 14 being the
    // first extra area.
    s.sichtbar.fill(false);
    for (int c : {0, 3, 7, 9, 14, 17, 19, 20, 22})
        s.sichtbar[static_cast<size_t>(c)] = true;
    // Renames the first extra area's caption from the default "(unbelegt)".
    s.mzusatz[0] = "Extra";
    const MeasureTable t = BuildOverviewTable(m, s);
    // The export separates cells with tabs and ends every line, header included, with an extra tab
    // before CR LF. Each non-ASCII character is a single byte. A row with folgen 2 and gm 3 shows
    // "- -" and "3".
    EXPECT_EQ(MeasureExportText(t).toStdString(),
              QByteArray(
                  "Pos.\tAS-Verzeichnis\tBewertungs-ID\tFolgen\tEinstufung\tExtra\tVerantwortlich\t"
                  "Durchf\xFChrung bis\tPr\xFC"
                  "fer/in\tErledigt\t\r\n"
                  "1\t00001\tAAAA0001      \t- -\t- -\tX\t\t01.02.2025\ta.  .b c\t\t\r\n"
                  "2\tabc\t\t- -\t3\t\tSto\xDF\t\t\tX\t\r\n")
                  .toStdString());
    // The first clipboard line has the same captions but no trailing tab, and it keeps the umlauts
    // as Unicode characters.
    EXPECT_EQ(MeasureClipboardText(t).section(QStringLiteral("\r\n"), 0, 0),
              QString::fromUtf8(
                  "Pos.\tAS-Verzeichnis\tBewertungs-ID\tFolgen\tEinstufung\tExtra\tVerantwortlich\t"
                  "Durchführung bis\tPrüfer/in\tErledigt"));
}

TEST(MeasureOverview, SettingsFile)
{
    TempDir dir;
    // The settings file is "default.mmd" in the directory given.
    const QString path = OverviewSettingsPath(dir.path() + u'/');
    EXPECT_TRUE(path.endsWith(QStringLiteral("/default.mmd")));
    // A file that does not exist yields the defaults: "(unbelegt)" extras, description width 50,
    // preview shown, and every column visible (index 24 checked).
    TMultiMassnSpalten d = ReadOverviewSettings(path);
    EXPECT_EQ(d.mzusatz[2], "(unbelegt)");
    EXPECT_EQ(d.breitebeschr, 50);
    EXPECT_TRUE(d.show);
    EXPECT_TRUE(d.sichtbar[24]);

    TMultiMassnSpalten s;
    s.mzusatz = {QStringLiteral("Eins"), QString(), QStringLiteral("Drei")};
    s.sichtbar.fill(true);
    s.sichtbar[3] = false;
    s.breitebeschr = 7;
    s.breiteanm = 255;
    s.show = false;
    // The bytes are written in this order: [Spalten] with a0 to a24 as 0/1 and then both widths,
    // [Kopfdaten] with the extras numbered from 1, and [Preview].
    ASSERT_TRUE(WriteOverviewSettings(path, s));
    QByteArray expected = "[Spalten]\r\n";
    for (int i = 0; i < 25; ++i)
        expected += "a" + QByteArray::number(i) + (i == 3 ? "=0\r\n" : "=1\r\n");
    expected += "breitebeschr=7\r\nbreiteanm=255\r\n[Kopfdaten]\r\nmzusatz1=Eins\r\nmzusatz2=\r\n"
                "mzusatz3=Drei\r\n[Preview]\r\nshow=0\r\n";
    EXPECT_EQ(dir.read("default.mmd"), expected);
    const TMultiMassnSpalten back = ReadOverviewSettings(path);
    EXPECT_EQ(back.mzusatz[1], "");
    EXPECT_FALSE(back.sichtbar[3]);
    EXPECT_EQ(back.breitebeschr, 7);
    EXPECT_FALSE(back.show);

    // Widths: absolute value, at most 255, 0 as 1, any stored number without overflow.
    const std::pair<const char*, int> widths[] = {{"-7", 7},
                                                  {"0", 1},
                                                  {"300", 255},
                                                  {"-2147483648", 255},
                                                  {"99999999999", 255},
                                                  {"-99999999999", 255},
                                                  {"12", 12}};
    for (const auto& [text, want] : widths) {
        // The same path is rewritten with new content each round, so the cache is dropped before
        // it is read again.
        IniFile::dropCache();
        dir.write("w.mmd", QByteArray("[Spalten]\r\nbreitebeschr=") + text +
                               "\r\nbreiteanm=" + text + "\r\n");
        const TMultiMassnSpalten w = ReadOverviewSettings(dir.file("w.mmd"));
        EXPECT_EQ(w.breitebeschr, want) << text;
        EXPECT_EQ(w.breiteanm, want) << text;
    }

    // The directory "fehlt" does not exist. The write must fail, return false and show exactly
    // this one message.
    test::ScriptedServices ui;
    ui.expectMessage("Die Datei zur Sicherung der Einstellungen kann nicht angelegt werden.");
    EXPECT_FALSE(WriteOverviewSettings(dir.file("fehlt/default.mmd"), s));
    EXPECT_TRUE(ui.allUsed());
}

TEST(MeasureOverview, SplitsEntriesAndJoinsLines)
{
    // An entry is split at its first "\" or "/". With no separator, the whole text is the key and
    // the directory is empty.
    const std::tuple<const char*, const char*, const char*> entries[] = {
        {"00001\\ABCD1234", "00001", "ABCD1234"},
        {"1\\K", "1", "K"},
        {"lager-nord\\ABCD1234", "lager-nord", "ABCD1234"},
        {"abc/K", "abc", "K"},
        {"K", "", "K"},
    };
    for (const auto& [entry, dir, key] : entries) {
        const TBewEintrag e = SplitBewEntry(QString::fromUtf8(entry));
        EXPECT_EQ(e.verzeichnis, dir) << entry;
        EXPECT_EQ(e.key, key) << entry;
    }
    EXPECT_EQ(JoinOverviewLines(""), "");
    EXPECT_EQ(JoinOverviewLines("a\r\n\r\nb"), " a  b"); // the empty line keeps its blank
    EXPECT_EQ(JoinOverviewLines("€ ok"), QString::fromUtf8(" € ok"));
    // "€" survives the join unchanged, but "漢" becomes "?".
    EXPECT_EQ(JoinOverviewLines(QString::fromUtf8("漢")), " ?");
    // The join works in place; it gives what appending line by line gave: a blank first,
    // each CR LF a blank, a lone CR or LF kept, cut to 255 characters.
    const auto appended = [](const QString& text) {
        // Reference model for JoinOverviewLines. Empty text gives an empty result, with no leading
        // blank.
        if (text.isEmpty())
            return QString();
        QString joined = QStringLiteral(" ");
        qsizetype from = 0;
        // Stops adding once 255 characters are reached. "from <= size" allows one more pass after
        // a final CR LF, which then appends nothing.
        while (joined.size() < 255 && from <= text.size()) {
            const qsizetype cr = text.indexOf(u'\r', from);
            // Handles a CR that is not the start of a CR LF. If the CR is not the last character
            // it is copied and the search goes on after it; otherwise the rest is copied
            // unchanged.
            if (cr < 0 || cr + 1 >= text.size() || text[cr + 1] != u'\n') {
                if (cr >= 0 && cr + 1 < text.size()) {
                    joined += text.mid(from, cr + 1 - from);
                    from = cr + 1;
                    continue;
                }
                joined += text.mid(from);
                break;
            }
            // A CR LF becomes one blank. For example, "a\r\n\r\nb" gives " " + "a " + " " + "b" =
            // " a  b".
            joined += text.mid(from, cr - from) + u' ';
            from = cr + 2;
        }
        return joined.left(255);
    };
    const QString pieces[] = {QStringLiteral("a"),    QStringLiteral(" "),
                              QStringLiteral("\r"),   QStringLiteral("\n"),
                              QStringLiteral("\r\n"), QString::fromUtf8("\u20ac\u0178\u00e4"),
                              QStringLiteral("\"")};
    // The fixed seed makes every run draw the same 3000 texts.
    std::mt19937 rng(25);
    for (int round = 0; round < 3000; ++round) {
        QString text;
        // Every tenth round draws up to 299 pieces, which often goes past the 255 cut; the other
        // rounds draw at most 19.
        const int n = static_cast<int>(rng() % (round % 10 == 0 ? 300 : 20));
        for (int i = 0; i < n; ++i)
            text += pieces[rng() % std::size(pieces)];
        EXPECT_EQ(JoinOverviewLines(text), appended(text)) << round;
    }
    // Texts that end right at the 255 cut, a CR at the very end, a CR before a CR LF, and an LF
    // before a CR.
    for (const QString& text :
         QStringList{QString(254, u'x') + QStringLiteral("\r\nb"), QString(255, u'x'),
                     QString(253, u'x') + QStringLiteral("\r\n"), QStringLiteral("a\r"),
                     QStringLiteral("\r\r\n"), QStringLiteral("\n\r")})
        EXPECT_EQ(JoinOverviewLines(text), appended(text));
    // Only the two-digit "dd.mm.yyyy" form counts as a date. The shorter "1.2.2025" and free text
    // both give 0.
    EXPECT_EQ(OverviewDateValue("01.02.2025"), 45689);
    EXPECT_EQ(OverviewDateValue("1.2.2025"), 0);
    EXPECT_EQ(OverviewDateValue("kein Datum"), 0);
}

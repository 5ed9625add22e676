/*
 * Tests the measure listing built from a tree file and a data file. The tree file has an index
 * section "[~Baumknoten]" whose numbered keys name node ids in order, and one section per node
 * with caption and level; the data file has a "[Kopfdaten]" section and one section per node id
 * holding the measure fields. ListMeasures walks the nodes in tree order, keeps those whose fields
 * count as a measure and pass the filter and column settings, and builds one row of cells per
 * node. Further tests cover the column settings file, export and clipboard text, and the xlsx
 * workbook.
 */
#include "measures/MeasureList.h"

#include "ScriptedServices.h"
#include "TempDir.h"
#include "measures/MeasureXlsx.h"
#include "platform/Cp1252.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::TempDir;

namespace {

// A flat tree "[~Baumknoten]" of (id, level, caption) rows.
QByteArray treeFile(const std::vector<std::tuple<int, int, const char*>>& rows)
{
    // The index lists the row count under "anzahl" and then one "position=id" key per row,
    // positions starting at 0.
    QByteArray index = "[~Baumknoten]\r\nanzahl=" + QByteArray::number(rows.size()) + "\r\n";
    QByteArray sections;
    int i = 0;
    for (const auto& [id, level, caption] : rows) {
        index += QByteArray::number(i++) + "=" + QByteArray::number(id) + "\r\n";
        sections += "[" + QByteArray::number(id) + "]\r\ncaption=" + caption +
                    "\r\nlevel=" + QByteArray::number(level) + "\r\n";
    }
    // The index section comes first, the node sections after it, in the order of the rows.
    return index + sections;
}

QByteArray section(int id, const QByteArray& body)
{
    return "[" + QByteArray::number(id) + "]\r\n" + body;
}

std::vector<int> ids(const MeasureListing& l)
{
    // Node ids of the listed rows, in listing order, so a filter's effect can be compared as a
    // list.
    return l.knotenListe();
}

struct Fixture {
    TempDir dir;
    MeasureFiles files;
    // Writes both files into the temporary directory; list() passes an empty work system.
    Fixture(const QByteArray& tree, const QByteArray& dat)
    {
        files.baumdatei = dir.write("K.tre", tree);
        files.bewdatei = dir.write("K.dat", dat);
    }
    MeasureListing list(const MeasureFilter& f = {}, const TMassnSpalten& s = {}) const
    {
        return ListMeasures(files, f, s, MeasureWorkSystem{});
    }
};

} // namespace

TEST(MeasureList, HasMeasureFollowsTheLengthRules)
{
    struct Case {
        const char* name;
        QByteArray body;
        bool listed;
    };
    // Each field has its own length threshold: a one-line description needs five characters,
    // responsible and inspector four, while a description or remark of two lines counts even when
    // the lines are short or empty; the fields of the last case alone never make a measure.
    const Case cases[] = {
        {"nothing", "", false},
        {"description of 3 characters", "MBeschrlines=1\r\nMBeschr1=abc\r\n", false},
        {"description of 4 characters", "MBeschrlines=1\r\nMBeschr1=abcd\r\n", false},
        {"description of 5 characters", "MBeschrlines=1\r\nMBeschr1=abcde\r\n", true},
        {"two one-character lines", "MBeschrlines=2\r\nMBeschr1=a\r\nMBeschr2=b\r\n", true},
        {"legacy one-line description", "MBeschreibung=abcdef\r\n", true},
        {"responsible of 3", "MVerantwortlich=Max\r\n", false},
        {"responsible of 4", "MVerantwortlich=Maxi\r\n", true},
        {"inspector of 4", "MPruefer=Anna\r\n", true},
        {"remark of 5", "MAnmerkunglines=1\r\nMAnmerkung1=Notiz\r\n", true},
        {"remark of two empty lines", "MAnmerkunglines=2\r\nMAnmerkung1=\r\nMAnmerkung2=\r\n",
         true},
        {"dates and areas only", "MTe=1\r\nMFestlegen=01.01.2020\r\nMErledigt=1\r\n", false},
    };
    for (const Case& c : cases) {
        // A one-node tree with id 5, so each case adds at most one row.
        Fixture f(treeFile({{5, 0, "A"}}), "[Kopfdaten]\r\n" + section(5, c.body));
        EXPECT_EQ(f.list().rows.size(), c.listed ? 1u : 0u) << c.name;
    }
}

TEST(MeasureList, FiltersOpenDoneIgnoredMarkedAndInnerNodes)
{
    const QByteArray m = "MVerantwortlich=Meier\r\n";
    // Node 1 is an inner node with children 2 to 6 by level; node 6 has no section in the data
    // file and is never listed.
    Fixture f(treeFile({{1, 0, "Gruppe"},
                        {2, 1, "offen"},
                        {3, 1, "erledigt"},
                        {4, 1, "ignoriert"},
                        {5, 1, "markiert"},
                        {6, 1, "ohne"}}),
              "[Kopfdaten]\r\n" + section(1, m) + section(2, m) +
                  section(3, m + "MErledigt=1\r\n") +
                  section(4, m + "spalte=-3\r\nMErledigt=0\r\n") + section(5, m + "spalte=-2\r\n"));
    EXPECT_EQ(ids(f.list()), (std::vector<int>{1, 2, 3, 4, 5})) << "inner nodes too, tree order";

    MeasureFilter open;
    open.erledigte = false;
    // With done measures hidden, node 3 goes away, while node 4 with MErledigt=0 and the nodes
    // without the key stay.
    EXPECT_EQ(ids(f.list(open)), (std::vector<int>{1, 2, 4, 5})) << "absent MErledigt is open";
    MeasureFilter done;
    done.offene = false;
    EXPECT_EQ(ids(f.list(done)), (std::vector<int>{3}));

    TMassnSpalten s;
    s.nodeign = false;
    // spalte=-3 rows are hidden by nodeign=false and spalte=-2 rows by nodemark=false.
    EXPECT_EQ(ids(f.list({}, s)), (std::vector<int>{1, 2, 3, 5}));
    s.nodemark = false;
    EXPECT_EQ(ids(f.list({}, s)), (std::vector<int>{1, 2, 3}));
}

TEST(MeasureList, FollowUpTypesAroundOneDay)
{
    const QByteArray m = "MVerantwortlich=Meier\r\nMWiedervorlage=";
    Fixture f(
        treeFile({{1, 0, "a"}, {2, 0, "b"}, {3, 0, "c"}, {4, 0, "d"}, {5, 0, "e"}, {6, 0, "f"}}),
        "[Kopfdaten]\r\n" + section(1, m + "40000\r\n") + section(2, m + "40001\r\n") +
            section(3, m + "40002\r\n") + section(4, m + "0\r\n") + section(5, m + "30000\r\n") +
            section(6, m + "50000\r\n"));
    MeasureFilter wv;
    wv.wiedervorlage = true;
    // Follow-up values are day numbers; the filter compares them with wvDatum according to wvTyp.
    wv.wvDatum = 40001;
    wv.wvTyp = 0;
    // Type 0 keeps the given day and earlier days; 0 and 30000 fall outside the accepted values
    // and are left out.
    EXPECT_EQ(ids(f.list(wv)), (std::vector<int>{1, 2}))
        << "the day and earlier; 0 and 30000 never";
    wv.wvTyp = 1;
    EXPECT_EQ(ids(f.list(wv)), (std::vector<int>{2}));
    wv.wvTyp = 2;
    // Type 2 keeps the given day and later ones, but 50000 is rejected as no date.
    EXPECT_EQ(ids(f.list(wv)), (std::vector<int>{2, 3})) << "50000 is no date";
    wv.wvDatum = 0;
    wv.wvTyp = 1;
    EXPECT_TRUE(f.list(wv).rows.empty()) << "a follow-up value of 0 is never listed";
}

TEST(MeasureList, RowTextsClassesAndWorkingCopies)
{
    TempDir dir;
    // Tab characters in these values are shown as spaces in the row cells.
    dir.write("apinfo.dat", "[Arbeitssystem]\r\nAPlatz=Halle\t3\r\nKostenstelle=K\t1\r\n");
    dir.write("K.tre", treeFile({{1, 0, ""}, {2, 0, "B"}, {3, 0, "C"}}));
    dir.write("K.dat", "[Kopfdaten]\r\nBewertung=0\r\nMZusatz2=Umwelt\r\n"
                       "[1]\r\nMBeschrlines=2\r\nMBeschr1=Gitter\r\nMBeschr2=montieren\r\n"
                       "MTe=1\r\nMZus2=1\r\nMVerantwortlich=Meier\r\nMFestlegen=  .  .    \r\n"
                       "MWiedervorlage=40000\r\nspalte=3\r\nzeile=1\r\nMErledigt=1\r\n"
                       "[2]\r\nMVerantwortlich=Schulz\r\nspalte=-2\r\n"
                       "[3]\r\nMVerantwortlich=Lange\r\nspalte=9\r\nzeile=9\r\n");
    TMassnSpalten s;
    s.breitebeschr = 10;
    const MeasureListing l =
        ListMeasures(MeasureFilesOf(dir.path(), "K"), {}, s, ReadMeasureWorkSystem(dir.path()));
    ASSERT_EQ(l.rows.size(), 3u);
    const auto& c = l.rows[0].cells;
    // An empty node caption shows a placeholder text.
    EXPECT_EQ(c[0], "(keine Beschreibung)");
    // The description lines are joined by a space and cut to the width breitebeschr of 10
    // characters: "Gitter montieren" becomes "Gitter mon".
    EXPECT_EQ(c[1], "Gitter mon");
    EXPECT_EQ(c[2], "X");
    EXPECT_EQ(c[3], "");
    EXPECT_EQ(c[6], "X");
    EXPECT_EQ(c[8], "Meier");
    EXPECT_EQ(c[9], "") << "empty date mask";
    EXPECT_EQ(c[13], "X");
    // The follow-up day number 40000 is shown as a formatted date.
    EXPECT_EQ(c[14], "06.07.2009");
    EXPECT_EQ(c[16], "Halle 3");
    EXPECT_EQ(c[17], "K 1");
    EXPECT_EQ(c[18], "2");
    EXPECT_EQ(c[19], "1");
    EXPECT_EQ(c[20], "3");
    // A marked node shows "- -" instead of a class and instead of its column value.
    EXPECT_EQ(l.rows[1].cells[18], "- -") << "marked";
    EXPECT_EQ(l.rows[1].cells[20], "- -");
    EXPECT_EQ(l.rows[2].cells[18], "- -") << "outside the grid: negative class";
    // Row 9, column 9 lies outside the grid: the class shows "- -" while the row value 9 is kept.
    EXPECT_EQ(l.rows[2].cells[19], "9");
    // A column caption set in the header section replaces the default; an unset one shows
    // "(unbelegt)".
    EXPECT_EQ(MeasureColumnCaption(6, l.header), "Umwelt");
    EXPECT_EQ(MeasureColumnCaption(5, l.header), "(unbelegt)");

    // The product method has no grid class; the working copy wins over the committed file.
    dir.write("K.~da",
              "[Kopfdaten]\r\nBewertung=2\r\n[2]\r\nMPruefer=Peters\r\nspalte=3\r\nzeile=2\r\n");
    // With K.~da present the listing reads the working copy, where only node 2 has a measure.
    const MeasureListing w = ListMeasures(MeasureFilesOf(dir.path(), "K"), {}, s, {});
    ASSERT_EQ(w.rows.size(), 1u);
    EXPECT_EQ(w.rows[0].cells[18], "- -");
    // Without a work system the location cell shows "(namenlos)".
    EXPECT_EQ(w.rows[0].cells[16], "(namenlos)");
}

TEST(MeasureList, SettingsFileWidthRules)
{
    TempDir dir;
    // Widths are clamped to 1..255, and a negative width uses its magnitude.
    EXPECT_EQ(MeasureWidthValue(0), 1);
    EXPECT_EQ(MeasureWidthValue(-40), 40);
    EXPECT_EQ(MeasureWidthValue(300), 255);
    const QString path = dir.write(
        "K.mcd", "[Spalten]\r\na3=0\r\nbreitebeschr=-7\r\nbreiteanm=1000\r\nnodeign=0\r\n");
    TMassnSpalten s = ReadMeasureSettings(path);
    // Visibility keys absent from the file default to visible; a3=0 hides column 3 only.
    EXPECT_FALSE(s.sichtbar[3]);
    EXPECT_TRUE(s.sichtbar[4]);
    EXPECT_EQ(s.breitebeschr, 7);
    EXPECT_EQ(s.breiteanm, 255);
    EXPECT_FALSE(s.nodeign);
    EXPECT_TRUE(s.nodemark);

    const TMassnSpalten defaults = ReadMeasureSettings(dir.file("fehlt.mcd"));
    // A missing settings file gives the defaults, with a description width of 50.
    EXPECT_EQ(defaults.breitebeschr, 50);
    s.breiteanm = 0;
    // The stored width 0 is written as 1, after the same clamping.
    ASSERT_TRUE(WriteMeasureSettings(dir.file("neu.mcd"), s));
    const QByteArray bytes = dir.read("neu.mcd");
    EXPECT_TRUE(bytes.startsWith("[Spalten]\r\na0=1\r\na1=1\r\na2=1\r\na3=0\r\n"))
        << bytes.constData();
    EXPECT_TRUE(bytes.contains("breitebeschr=7\r\nbreiteanm=1\r\nnodeign=0\r\nnodemark=1\r\n"));

    velor::test::ScriptedServices ui;
    ui.expectMessage("Die Datei zur Sicherung der Einstellungen kann nicht angelegt werden.");
    // The directory is missing, so the write fails and the expected message must have been shown.
    EXPECT_FALSE(WriteMeasureSettings(dir.file("fehlt/K.mcd"), s));
    EXPECT_TRUE(ui.allUsed());
}

TEST(MeasureList, ExportBytesAndClipboard)
{
    MeasureTable t;
    t.captions = {"Pos.", "Gefährdungsfaktor", "Anmerkung"};
    // -1 is the position column; the other numbers are the listing's column indexes.
    t.columns = {-1, 0, 15};
    t.rows = {{"1", "Lärm\tHalle", ".  ."}, {"2", "Stoß", "siehe S.  .  4"}};
    // Export text is Windows-1252 bytes, every line ends in a tab before CRLF, a tab inside a cell
    // becomes a space, and a cell holding only the empty date mask is written empty while a longer
    // text containing dots stays.
    EXPECT_EQ(MeasureExportText(t), QByteArray("Pos.\tGef\xE4hrdungsfaktor\tAnmerkung\t\r\n"
                                               "1\tL\xE4rm Halle\t\t\r\n"
                                               "2\tSto\xDF\tsiehe S.  .  4\t\r\n"));
    // Clipboard text keeps the Unicode characters and the cell texts unchanged, tabs and mask
    // included, and has no trailing tab.
    EXPECT_EQ(MeasureClipboardText(t), "Pos.\tGefährdungsfaktor\tAnmerkung\r\n1\tLärm\tHalle\t.  "
                                       ".\r\n2\tStoß\tsiehe S.  .  4\r\n");
    // The position column is aligned 1, the text columns 0.
    EXPECT_EQ(t.alignment(), (std::vector<int>{1, 0, 0}));
}

TEST(MeasureList, TableHasPosAndVisibleColumns)
{
    Fixture f(treeFile({{1, 0, "A"}, {2, 0, "B"}}),
              "[Kopfdaten]\r\n[1]\r\nMVerantwortlich=Meier\r\n[2]\r\nMPruefer=Peters\r\n");
    TMassnSpalten s;
    s.sichtbar.fill(false);
    s.sichtbar[8] = true;
    s.sichtbar[11] = true;
    const MeasureTable t = BuildMeasureTable(f.list({}, s), s);
    // The table always starts with "Pos." and then the visible columns in index order.
    EXPECT_EQ(t.captions, (QStringList{"Pos.", "Verantwortlich", "Prüfer/in"}));
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[1], (QStringList{"2", "", "Peters"}));
    EXPECT_EQ(t.alignment(), (std::vector<int>{1, 0, 0}));
}

TEST(MeasureList, WorkbookHoldsTheSameCells)
{
    if (!MeasureXlsxAvailable())
        GTEST_SKIP() << "built without libxlsxwriter";
    // unzip is needed to read the sheet XML, so the test is skipped where it cannot be started.
    QProcess probe;
    probe.start(QStringLiteral("unzip"), {QStringLiteral("-v")});
    if (!probe.waitForFinished() || probe.exitCode() != 0)
        GTEST_SKIP() << "unzip missing";
    TempDir dir;
    MeasureTable t;
    t.captions = {"Pos.", "Gefährdungsfaktor", "Festlegen bis", "Wiedervorlage", "Einstufung"};
    t.columns = {-1, 0, 9, 14, 18};
    t.rows = {{"1", "Lärm & <Staub>", "bald", "06.07.2009", "- -"}, {"2", "Stoß", ".  .", "", "7"}};
    QString error;
    ASSERT_TRUE(WriteMeasuresXlsx(dir.file("m.xlsx"), t, &error)) << error.toStdString();
    QProcess unzip;
    // -p prints the sheet and the shared strings to standard output, so their text can be searched
    // together.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), dir.file("m.xlsx"),
                                          QStringLiteral("xl/worksheets/sheet1.xml"),
                                          QStringLiteral("xl/sharedStrings.xml")});
    ASSERT_TRUE(unzip.waitForFinished());
    const QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
    // Texts must appear with XML escaping, as with "&amp;" and "&lt;".
    for (const char* text :
         {"Gefährdungsfaktor", "Lärm &amp; &lt;Staub&gt;", "bald", "- -", "Stoß"})
        EXPECT_TRUE(xml.contains(QString::fromUtf8(text))) << text;
    // The follow-up text is stored as its day serial, a number cell rather than a string.
    EXPECT_TRUE(xml.contains("<v>40000</v>")) << "the follow-up date as a date serial";
    EXPECT_TRUE(xml.contains("<v>7</v>"));
    // The cell holding only the empty date mask is written as no text at all.
    EXPECT_FALSE(xml.contains(".  .")) << "the empty date mask stays empty";
    // Cell B1 exists, so the captions form the first row.
    EXPECT_TRUE(xml.contains("<c r=\"B1\"")) << "header row";
}

// The hazard table of the protocol: which leaves it prints, their titles, risk figures and
// measure lines, the recorded geometry of a row, page breaks by the estimate, rows too tall
// for a page, and the landscape job around it.
#include "report/protocol/HazardTable.h"

#include "PdfTools.h"
#include "TempDir.h"
#include "ini/IniFile.h"
#include "picture/Jpeg.h"
#include "platform/Cp1252.h"
#include "profile/Profile.h"
#include "report/PageRenderer.h"
#include "report/ReportCanvas.h"
#include "report/protocol/ProtocolJob.h"
#include "report/protocol/ProtocolPages.h"

#include <QDate>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>
#include <map>

using namespace velor;
using namespace velor::report;

namespace {

// Stores test data the way the code reads it: CP1252 text with CRLF line ends.
QByteArray w(const QString& text)
{
    return Cp1252::encode(QString(text).replace(u'\n', QStringLiteral("\r\n")));
}

// When VELOR_DUMP is set, prints each page's text, line and rectangle ops with coordinates and a
// 1-based page number. Picture ops are not listed.
[[maybe_unused]] void dump(const ReportDocument& doc)
{
    if (qEnvironmentVariableIsEmpty("VELOR_DUMP"))
        return;
    for (size_t pi = 0; pi < doc.pages.size(); ++pi)
        for (const ReportOp& op : doc.pages[pi].ops) {
            if (const auto* t = std::get_if<TextOp>(&op))
                printf("%zu T %.2f %.2f %s\n", pi + 1, t->pos.x(), t->pos.y(), qPrintable(t->text));
            else if (const auto* l = std::get_if<LineOp>(&op))
                printf("%zu L %.2f %.2f - %.2f %.2f\n", pi + 1, l->from.x(), l->from.y(), l->to.x(),
                       l->to.y());
            else if (const auto* r = std::get_if<RectOp>(&op))
                printf("%zu R %.2f %.2f %.2f %.2f\n", pi + 1, r->rect.left(), r->rect.top(),
                       r->rect.right(), r->rect.bottom());
        }
}

// One tree node for writeTree. Ratings default to -1, and folders are written with them too.
// Negative values select the marked or unrated cases tested in HazardSelection.
struct Leaf {
    Leaf(int id, int level, QString caption, int severity = -1, int likelihood = -1, QString extra = {})
        : id(id), level(level), caption(std::move(caption)), severity(severity), likelihood(likelihood),
          extra(std::move(extra))
    {
    }
    int id;
    int level;
    QString caption;
    int severity;
    int likelihood;
    QString extra; // further keys of the node's section in the assessment file
};

// Leaves and folders of the fixture tree (method 2: v = 10 x severity x likelihood).
const std::vector<Leaf> kTree = {
    {1, 0, QStringLiteral("Arbeitsplatz")},
    {10, 1, QStringLiteral("Mechanik")},
    {11, 2, QStringLiteral("Quetschen"), 5, 4,
     QStringLiteral("GefBeschreibung=Alt\nGefBeschrlines=2\nGefBeschr1=Presse schließt\n"
                    "GefBeschr2=Hände im Werkzeug\nMBeschrlines=1\nMBeschr1=Zweihandschaltung\n"
                    "MVerantwortlich=Meier\nMPruefer=Schulz\nMFestlegen=01.03.2026\n"
                    "MDurchfuehren=  .  .    \nMErledigt=1\nMAnmerkunglines=1\n"
                    "MAnmerkung1=jährlich prüfen\n")},
    {12, 2, QStringLiteral("Scheren")},
    {20, 1, QStringLiteral("Elektrik")},
    {21, 2, QStringLiteral("Strom"), -2, -1},
    {22, 2, QStringLiteral("Statik"), -3, -1},
    {23, 2, QStringLiteral("Erdung"), 0, 3},
    {30, 0, QStringLiteral("Laerm"), 1, 1},
    {40, 0, QStringLiteral("Lager")},
    {41, 1, QStringLiteral("Regal"), 1, 1},
};

// Sets up a workspace under a temp dir with apinfo.dat and the tree and assessment files AB12CD34.
// The TPage is set to no header, no footer, range 0..999 and druckemassn 0.
class HazardTableTest : public ::testing::Test {
protected:
    test::TempDir dir;
    TPage page;
    QString ws;

    void SetUp() override
    {
        // The cache is dropped before the files are written and again whenever writeTree rewrites
        // them, so reads never get contents left from an earlier test at the same paths.
        IniFile::dropCache();
        ws = dir.path() + QStringLiteral("/daten/00001/");
        dir.write(QStringLiteral("daten/00001/apinfo.dat"),
                  w(QStringLiteral("[Arbeitssystem]\nAPlatz=Presse\n")));
        writeTree(kTree);
        page.headerenabled = false;
        page.footerenabled = false;
        page.gmmin = 0;
        page.gmmax = 999;
        page.druckemassn = 0;
        page.showdauerfolgen = true;
    }

    // Writes the tree file (node count, an index-to-id list, then one section per node with
    // caption and level) and the assessment file (the method in Kopfdaten, then per node severity,
    // likelihood, zeile 2, spalte 4 and the leaf's extra keys). A second call replaces both files.
    void writeTree(const std::vector<Leaf>& leaves, int method = 2)
    {
        QString tre = QStringLiteral("[~Baumknoten]\nanzahl=%1\n").arg(leaves.size());
        QString sections;
        QString dat = QStringLiteral("[Kopfdaten]\ndatum=01.02.2026\nbewertung=%1\n").arg(method);
        for (size_t i = 0; i < leaves.size(); ++i) {
            const Leaf& l = leaves[i];
            tre += QStringLiteral("%1=%2\n").arg(i).arg(l.id);
            sections += QStringLiteral("[%1]\ncaption=%2\nlevel=%3\n")
                            .arg(l.id)
                            .arg(l.caption)
                            .arg(l.level);
            dat += QStringLiteral("[%1]\nseverity=%2\nlikelihood=%3\nzeile=2\nspalte=4\n")
                       .arg(l.id)
                       .arg(l.severity)
                       .arg(l.likelihood) +
                   l.extra;
        }
        dir.write(QStringLiteral("daten/00001/AB12CD34.tre"), w(tre + sections));
        dir.write(QStringLiteral("daten/00001/AB12CD34.dat"), w(dat));
        IniFile::dropCache();
    }

    ProtocolSources sources() const
    {
        return ProtocolSources::read(
            ws, QStringLiteral("AB12CD34"), dir.path() + QStringLiteral("/DruckFV/"),
            dir.path() + QStringLiteral("/Vorlagen/"), QDate(2026, 12, 13));
    }

    TProfil profile() const { return BaueProfilAuf(ws, QStringLiteral("AB12CD34")); }

    // Maps the node indices from SelectHazardNodes back to ids so the expectations can name ids.
    std::vector<int> selectedIds(const QStringList& nodes = {}) const
    {
        const TProfil p = profile();
        std::vector<int> ids;
        for (int i : SelectHazardNodes(p, page, nodes))
            ids.push_back(p.nodes[static_cast<size_t>(i)].id);
        return ids;
    }

    // The table alone on landscape pages.
    ReportDocument drawTable(const QStringList& nodes = {}, int offset = 0)
    {
        // The canvas takes mm_seitenhoehe as its width and mm_seitenbreite as its height, which
        // turns the page to landscape.
        ReportCanvas canvas(QSizeF(page.mm_seitenhoehe, page.mm_seitenbreite));
        const ProtocolSources src = sources();
        ProtocolPages pages(canvas, page, src, false, offset);
        const double y = DrawHazardTable(pages, kNothingPrinted, nodes);
        // finish() runs only if the table drew something, since y comes back as kNothingPrinted
        // otherwise.
        if (y != kNothingPrinted)
            pages.finish();
        ReportDocument doc = canvas.takeDocument();
        dump(doc);
        return doc;
    }

    // The lowest y the table may use: page width minus mm_rechts, and minus the footer height and
    // distance when the footer is on. On the landscape canvas that width is the vertical extent.
    double yB() const
    {
        return page.mm_seitenbreite - page.mm_rechts -
               (page.footerenabled ? page.mm_footerheight + page.mm_footerdist : 0);
    }
};

std::vector<const TextOp*> texts(const ReportPage& p)
{
    std::vector<const TextOp*> out;
    for (const ReportOp& op : p.ops)
        if (const auto* t = std::get_if<TextOp>(&op))
            out.push_back(t);
    return out;
}

// Returns the first op whose text equals the given text, or nullptr.
const TextOp* findText(const ReportPage& p, const QString& text)
{
    for (const TextOp* t : texts(p))
        if (t->text == text)
            return t;
    return nullptr;
}

int countText(const ReportPage& p, const QString& text)
{
    int n = 0;
    for (const TextOp* t : texts(p))
        n += t->text == text;
    return n;
}

// Lowest point anything on the page reaches (text baselines, line ends, rectangles, pictures).
double lowest(const ReportPage& p)
{
    double y = 0;
    for (const ReportOp& op : p.ops) {
        if (const auto* t = std::get_if<TextOp>(&op))
            y = std::max(y, t->pos.y());
        else if (const auto* l = std::get_if<LineOp>(&op))
            y = std::max({y, l->from.y(), l->to.y()});
        else if (const auto* r = std::get_if<RectOp>(&op))
            y = std::max(y, r->rect.bottom());
        else if (const auto* pic = std::get_if<PictureOp>(&op))
            y = std::max(y, pic->rect.bottom());
    }
    return y;
}

} // namespace

TEST(HazardSelection, RangeAndFlagsAsATable)
{
    // v = -3 ignored, -2 marked, -1 unrated, then values; range 0..10.
    const std::vector<int> values = {-3, -2, -1, 0, 5, 10, 11};
    struct Case {
        bool blau, markiert, unbewertet;
        const char* expected; // one digit per value
    };
    // Each digit stands for one value, in the order -3 to 11. Example: blau alone adds -3 to 0, 5
    // and 10, while 11 lies outside 0..10.
    const Case cases[] = {
        {false, false, false, "0001110"}, {true, false, false, "1001110"},
        {false, true, false, "0101110"},  {false, false, true, "0011110"},
        {true, true, true, "1111110"},
    };
    for (const Case& c : cases) {
        TPage page;
        page.gmmin = 0;
        page.gmmax = 10;
        page.druckeblaukreuz = c.blau;
        page.druckemarkierte = c.markiert;
        page.druckeunbewertete = c.unbewertet;
        QString got;
        for (int v : values)
            got += HazardSelected(page, v) ? u'1' : u'0';
        EXPECT_EQ(got, QString::fromLatin1(c.expected)) << c.blau << c.markiert << c.unbewertet;
    }
    // Only the unrated ones, the range off.
    TPage page;
    // Only the third value, -1, remains.
    page.gmmin = page.gmmax = 999;
    page.druckeunbewertete = true;
    QString got;
    for (int v : values)
        got += HazardSelected(page, v) ? u'1' : u'0';
    EXPECT_EQ(got, QStringLiteral("0010000"));
}

TEST_F(HazardTableTest, LeavesInTreeOrderByFilterOrExactlyByNodeList)
{
    // Range 0..999 without flags: rated leaves only, folders never.
    EXPECT_EQ(selectedIds(), (std::vector<int>{11, 23, 30, 41}));
    page.druckemarkierte = page.druckeunbewertete = page.druckeblaukreuz = true;
    // With all three flags, the unrated 12 and the negatively rated 21 and 22 join in.
    EXPECT_EQ(selectedIds(), (std::vector<int>{11, 12, 21, 22, 23, 30, 41}));
    page.druckemarkierte = page.druckeblaukreuz = false;
    page.gmmin = page.gmmax = 999;
    // With the range off and only druckeunbewertete, just the unrated leaf 12 is left.
    EXPECT_EQ(selectedIds(), (std::vector<int>{12}));
    // A node list: exactly its leaves, whatever the filters; folders and unknown ids not.
    EXPECT_EQ(selectedIds({QStringLiteral("30"), QStringLiteral("22"), QStringLiteral("10"),
                           QStringLiteral("999")}),
              (std::vector<int>{22, 30}));
}

TEST_F(HazardTableTest, TitlesAndTheirTwoLineSplit)
{
    const TProfil p = profile();
    auto title = [&](int id) {
        for (int i = 0; i < p.size(); ++i)
            if (p.nodes[static_cast<size_t>(i)].id == id)
                return HazardTitle(p, i);
        return QString();
    };
    // A title joins the captions from the top level down with " - ".
    EXPECT_EQ(title(11), QStringLiteral("Arbeitsplatz - Mechanik - Quetschen"));
    EXPECT_EQ(title(41), QStringLiteral("Lager - Regal"));
    EXPECT_EQ(title(30), QStringLiteral("Laerm"));

    const QString t = QStringLiteral("Arbeitsplatz - Mechanik - Quetschen");
    // Split after the last " - " of the first wrapped line.
    TitleLines s = SplitHazardTitle(
        t, {QStringLiteral("Arbeitsplatz - Mechanik - "), QStringLiteral("Quetschen")});
    EXPECT_EQ(s.line1, QStringLiteral("Arbeitsplatz - Mechanik -"));
    EXPECT_EQ(s.line2, QStringLiteral("Quetschen"));
    // Line one ends in a word part, so the split falls back to the " - " before it and line two
    // gets the whole word.
    s = SplitHazardTitle(
        t, {QStringLiteral("Arbeitsplatz - Mecha-"), QStringLiteral("nik - Quetschen")});
    EXPECT_EQ(s.line1, QStringLiteral("Arbeitsplatz -"));
    EXPECT_EQ(s.line2, QStringLiteral("Mechanik - Quetschen"));
    // No " - " in the first line, or only one line: the wrapped lines as they are.
    s = SplitHazardTitle(QStringLiteral("Lärmschwerhörigkeit"),
                         {QStringLiteral("Lärmschwer-"), QStringLiteral("hörigkeit")});
    EXPECT_EQ(s.line1, QStringLiteral("Lärmschwer-"));
    EXPECT_EQ(s.line2, QStringLiteral("hörigkeit"));
    s = SplitHazardTitle(t, {t});
    EXPECT_EQ(s.line1, t);
    EXPECT_TRUE(s.line2.isEmpty());

    // Drawn: a title that needs two lines prints both halves in its band.
    page.mm_seitenhoehe = 110; // narrow page: the title band is short
    // A narrow description column forces the title to wrap.
    page.mm_spbeschrwidth = 30;
    page.bildspalteenabled = false;
    const ReportDocument doc = drawTable({QStringLiteral("11")});
    // Either split is accepted because the wrap point depends on font metrics.
    EXPECT_TRUE(findText(doc.pages[0], QStringLiteral("Arbeitsplatz - Mechanik -")) ||
                findText(doc.pages[0], QStringLiteral("Arbeitsplatz -")));
}

TEST(HazardRiskText, UnderTheThreeMethods)
{
    // Methods 0 and 1 print the value as it is. Method 2 divides it by 10 (200 gives 20) and adds
    // "Risk = ". -2 prints "- -" under every method.
    EXPECT_EQ(HazardRiskText(0, 7), QStringLiteral("7"));
    EXPECT_EQ(HazardRiskText(1, 3), QStringLiteral("3"));
    EXPECT_EQ(HazardRiskText(2, 200), QStringLiteral("Risk = 20"));
    EXPECT_EQ(HazardRiskText(2, 0), QStringLiteral("Risk = 0"));
    for (int m : {0, 1, 2})
        EXPECT_EQ(HazardRiskText(m, -2), QStringLiteral("- -"));

    ProfileNode n;
    n.gm = 200;
    n.severity = 5;
    n.likelihood = 4;
    n.zeile = 2;
    n.spalte = 4;
    EXPECT_EQ(HazardRiskDetails(2, n),
              (QStringList{QStringLiteral("Severity: 5"), QStringLiteral("Likelihood: 4")}));
    // Methods 0 and 1 show zeile and spalte as "Dauer" and "Folgen".
    EXPECT_EQ(HazardRiskDetails(0, n),
              (QStringList{QStringLiteral("Dauer: 2"), QStringLiteral("Folgen: 4")}));
    EXPECT_EQ(HazardRiskDetails(1, n),
              (QStringList{QStringLiteral("Dauer: 2"), QStringLiteral("Folgen: 4")}));
    n.gm = -2;
    EXPECT_TRUE(HazardRiskDetails(2, n).isEmpty());
}

TEST_F(HazardTableTest, TextsAndTheMeasureLineOnAndOff)
{
    const IniFile file(ws + QStringLiteral("AB12CD34.dat"));
    const HazardTexts t = ReadHazardTexts(file, 11);
    // The numbered GefBeschr lines are joined with "|".
    EXPECT_EQ(t.description, QStringLiteral("Presse schließt|Hände im Werkzeug")); // lines win
    EXPECT_EQ(t.measures, QStringLiteral("Zweihandschaltung"));
    EXPECT_EQ(t.decideBy, QStringLiteral("01.03.2026"));
    EXPECT_TRUE(t.carryOutBy.isEmpty()); // an unfilled date mask
    EXPECT_TRUE(t.done);
    EXPECT_EQ(t.remark, QStringLiteral("jährlich prüfen"));

    const HazardTexts empty = ReadHazardTexts(file, 12);
    // Mode 0 prints the measure line even for empty texts. Mode 1 prints it only when some measure
    // field is filled, and a check date alone is enough. Mode 2 prints it for no texts tested
    // here.
    EXPECT_TRUE(MeasureLinePrinted(0, empty));
    EXPECT_FALSE(MeasureLinePrinted(1, empty));
    EXPECT_TRUE(MeasureLinePrinted(1, t));
    EXPECT_FALSE(MeasureLinePrinted(2, t));
    HazardTexts dateOnly;
    dateOnly.checkedOn = QStringLiteral("02.02.2026");
    EXPECT_TRUE(MeasureLinePrinted(1, dateOnly));

    // Drawn: with druckemassn 1 the empty measures of leaf 12 leave the line out and the
    // row's bottom line runs across the whole width.
    page.druckemassn = 1;
    page.druckeunbewertete = true;
    const ReportDocument doc = drawTable({QStringLiteral("11"), QStringLiteral("12")});
    ASSERT_EQ(doc.pages.size(), 1u);
    // Only leaf 11 gets the "Verantwortlich: " line, because leaf 12's measures are empty.
    EXPECT_EQ(countText(doc.pages[0], QStringLiteral("Verantwortlich: ")), 1);
    EXPECT_TRUE(findText(doc.pages[0], QStringLiteral("erledigt")));
    EXPECT_EQ(countText(doc.pages[0], QStringLiteral("Anmerkung: jährlich prüfen")), 1);
    page.druckemassn = 2;
    const ReportDocument none = drawTable({QStringLiteral("11")});
    EXPECT_EQ(countText(none.pages[0], QStringLiteral("Verantwortlich: ")), 0);
}

TEST_F(HazardTableTest, RecordedGeometryOfOneRow)
{
    page.checkspalteenabled = true;
    page.mm_checkspalte = 20;
    const ReportDocument doc = drawTable({QStringLiteral("11")});
    ASSERT_EQ(doc.pages.size(), 1u);
    const ReportPage& p = doc.pages[0];
    ReportCanvas m;
    m.SetFontDesc(page.tabkopffont);
    // h is one 10 pt line in mm.
    const double h = PtToMm(10);
    // In landscape the table runs from mm_unten to the page width minus mm_oben.
    const double x0 = page.mm_unten;
    const double xR = page.mm_seitenhoehe - page.mm_oben;
    // The number and risk columns are as wide as "Nr.88" and "Gefahren-88", rounded to whole mm.
    const double number = std::nearbyint(m.TextWidth(QStringLiteral("Nr.88")));
    const double risk = std::nearbyint(m.TextWidth(QStringLiteral("Gefahren-88")));
    const double xN = x0 + number;
    // The risk column sits left of the 20 mm check column at the right edge.
    const double xK = xR - 20 - risk;
    // Title at yT = 25 (no header), 12 pt: y = round(25 + 4.23) + 2 = 31.
    const TextOp* title = findText(p, page.tabtitel);
    ASSERT_TRUE(title);
    EXPECT_NEAR(title->pos.x(), x0, 1e-6);
    EXPECT_NEAR(title->pos.y(), 25 + 0.75 * PtToMm(12), 1e-6);
    // Band of the first row: "Nr." and "Gefahren-" / "potential", the title line.
    const TextOp* nr = findText(p, QStringLiteral("Nr."));
    ASSERT_TRUE(nr);
    // The "Nr." baseline is 2 below the band top at 31, plus 0.75 h.
    EXPECT_NEAR(nr->pos.y(), 31 + 2 + 0.75 * h, 1e-6);
    EXPECT_NEAR(nr->pos.x(), x0 + std::max(1.0, (number - m.TextWidth(QStringLiteral("Nr."))) / 2),
                1e-6);
    const TextOp* pot = findText(p, QStringLiteral("potential"));
    ASSERT_TRUE(pot);
    // "potential" is the second heading line, 3 + h below the band top.
    EXPECT_NEAR(pot->pos.y(), 31 + 3 + h + 0.75 * h, 1e-6);
    const TextOp* band = findText(p, QStringLiteral("Arbeitsplatz - Mechanik - Quetschen"));
    ASSERT_TRUE(band);
    EXPECT_NEAR(band->pos.x(), xN + 1, 1e-6);
    // Band bottom 31 + 2h + 5, column captions 2h more: main row at round(31 + 4h + 5) = 50.
    const double y = std::nearbyint(31 + 4 * h + 5);
    const TextOp* cap = findText(p, page.spbez1);
    ASSERT_TRUE(cap);
    // The caption sits round(1.5 h) above the bottom of the caption area, which is the band bottom
    // plus 2 h.
    EXPECT_NEAR(cap->pos.y(), 31 + 2 * h + 5 + 2 * h - std::nearbyint(1.5 * h) + 0.75 * h, 1e-6);
    // Main row: number right-aligned before xN, description at xN + 1, risk centred.
    const TextOp* one = findText(p, QStringLiteral("1"));
    ASSERT_TRUE(one);
    // The number is right-aligned against the width of "18", room for two digits, not against its
    // own width.
    EXPECT_NEAR(one->pos.x(), xN - m.TextWidth(QStringLiteral("18")), 1e-6);
    EXPECT_NEAR(one->pos.y(), y + 2 + 0.75 * h, 1e-6);
    const TextOp* d1 = findText(p, QStringLiteral("Presse schließt"));
    const TextOp* d2 = findText(p, QStringLiteral("Hände im Werkzeug"));
    ASSERT_TRUE(d1 && d2);
    EXPECT_NEAR(d1->pos.x(), xN + 1, 1e-6);
    // Description lines are one h apart.
    EXPECT_NEAR(d2->pos.y() - d1->pos.y(), h, 1e-6);
    const TextOp* r = findText(p, QStringLiteral("Risk = 20"));
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->pos.x(),
                xK + std::max(1.0, (risk - m.TextWidth(QStringLiteral("Risk = 20"))) / 2), 1e-6);
    const TextOp* sev = findText(p, QStringLiteral("Severity: 5"));
    ASSERT_TRUE(sev);
    EXPECT_NEAR(sev->pos.x(), xK + 2, 1e-6);
    // The details use 8 pt with 0.8 h lines and start one such line below y + 5.
    EXPECT_NEAR(sev->pos.y(), y + 5 + 0.8 * h + 0.75 * 0.8 * h, 1e-6);
    EXPECT_EQ(sev->font.pointSizeF(), 8);
    EXPECT_TRUE(findText(p, QStringLiteral("Likelihood: 4")));
    // Main row bottom: two lines (y + 2 + 2h + 3), but the row keeps the tick square
    // (y + 3 + 0.6t + 2) inside; the measure line starts there.
    const double mb = std::nearbyint(y + std::max(2 + 2 * h + 3, 3 + 12 + 2.0));
    const TextOp* resp = findText(p, QStringLiteral("Verantwortlich: "));
    ASSERT_TRUE(resp);
    EXPECT_NEAR(resp->pos.x(), xN + 1, 1e-6);
    EXPECT_NEAR(resp->pos.y(), mb + 2 + 0.75 * h, 1e-6);
    const TextOp* meier = findText(p, QStringLiteral("Meier"));
    ASSERT_TRUE(meier);
    EXPECT_NEAR(meier->pos.x(), xN + 1 + m.TextWidth(QStringLiteral("Verantwortlich: ")), 1e-6);
    // Tick square: side 0.6t at xC + round(0.2t), top y + 3.
    bool square = false;
    for (const ReportOp& op : p.ops)
        if (const auto* rect = std::get_if<RectOp>(&op))
            square = square || (std::abs(rect->rect.left() - (xR - 20 + 4)) < 1e-6 &&
                                std::abs(rect->rect.top() - (y + 3)) < 1e-6 &&
                                std::abs(rect->rect.width() - 12) < 1e-6);
    EXPECT_TRUE(square);
    // The row's measure line ends the table: the last bottom line spans x0..xR.
    const double end = std::max(mb + 2 + h + 3, mb + 5 + 3 * h);
    bool closing = false;
    for (const ReportOp& op : p.ops)
        if (const auto* l = std::get_if<LineOp>(&op))
            closing = closing ||
                      (std::abs(l->from.y() - end) < 1e-6 && std::abs(l->to.y() - end) < 1e-6 &&
                       std::min(l->from.x(), l->to.x()) <= x0 + 1e-6 &&
                       std::max(l->from.x(), l->to.x()) >= xR - 1e-6);
    EXPECT_TRUE(closing);
}

TEST(HazardEstimate, OfTitleTextPictureAndMeasureLine)
{
    TPage page;
    const double h = PtToMm(10);
    HazardRowEstimate row;
    row.titleLines = 1;
    row.descriptionLines = 2;
    row.measuresLines = 1;
    row.remarkLines = 1;
    row.measureLine = true;
    // T = 0h + 3, X = 2h + 3, R = 3h + 3.
    EXPECT_EQ(EstimateHazardRow(page, h, h, row, false), std::nearbyint(3 + 2 * h + 3 + 3 * h + 3));
    // First on page: k raised to 2, column captions h + 2.
    EXPECT_EQ(EstimateHazardRow(page, h, h, row, true),
              std::nearbyint(2 * h + 3 + h + 2 + 2 * h + 3 + 3 * h + 3));
    // A 4:3 picture in a 60 mm column: P = 58 x 0.75 + 2; resized rows take at least 50 + 2.
    row.picture = true;
    row.picturePixels = QSize(4000, 3000);
    // The picture would need 58 × 0.75 + 2 = 45.5, which is below 52, so 52 counts: round(58 + 3h)
    // = 69.
    EXPECT_EQ(EstimateHazardRow(page, h, h, row, false), std::nearbyint(3 + 52 + 3 * h + 3));
    page.resizebild = false;
    EXPECT_EQ(EstimateHazardRow(page, h, h, row, false),
              std::nearbyint(3 + 58 * 0.75 + 2 + 3 * h + 3));
    row.measureLine = false;
    EXPECT_EQ(EstimateHazardRow(page, h, h, row, false), std::nearbyint(3 + 58 * 0.75 + 2));
}

TEST_F(HazardTableTest, PageBreaksByTheEstimateAndNothingBelowTheLimit)
{
    // 40 leaves with two-line descriptions and measure lines.
    std::vector<Leaf> tree = {{1, 0, QStringLiteral("Halle")}};
    for (int i = 0; i < 40; ++i)
        tree.push_back({100 + i, 1, QStringLiteral("Gefahr %1").arg(i + 1), 1, 1,
                        QStringLiteral("GefBeschrlines=2\nGefBeschr1=Erste Zeile\n"
                                       "GefBeschr2=Zweite Zeile\nMVerantwortlich=Meier\n")});
    writeTree(tree);
    page.footerenabled = true;
    page.headerenabled = true;
    page.headertype = {CellPage, 0, 0};
    // Offset 5 makes the landscape pages number from 6.
    const ReportDocument doc = drawTable({}, 5);
    ASSERT_GT(doc.pages.size(), 2u);
    const double limit = yB();
    int next = 1;
    for (size_t pi = 0; pi < doc.pages.size(); ++pi) {
        const ReportPage& p = doc.pages[pi];
        EXPECT_EQ(countText(p, QStringLiteral("Nr.")), 1) << pi;
        // Page pi shows "Seite pi+6" in its header cell.
        EXPECT_TRUE(findText(p, QStringLiteral("Seite %1").arg(pi + 6))) << pi;
        // Rows of this page in order.
        for (const TextOp* t : texts(p))
            if (t->text == QStringLiteral("Halle - Gefahr %1").arg(next))
                ++next;
        for (const ReportOp& op : p.ops)
            if (const auto* l = std::get_if<LineOp>(&op)) {
                // No line may cross yB. A row that would pass it goes to the next page.
                EXPECT_LE(std::max(l->from.y(), l->to.y()), limit + 1e-6) << pi;
            }
    }
    EXPECT_EQ(next, 41);
}

TEST_F(HazardTableTest, TheEstimateMovesARowThatWouldStillFit)
{
    // Row 1: 15 description lines, ends at round(50 + 2 + 15h + 3) = 108 (no measure lines).
    // Row 2: one line and a 4:3 picture in the 60 mm column: drawn 9 + 45.5 mm tall, but
    // estimated 3 + (mm_mbildhoehe + 2).
    QImage img(400, 300, QImage::Format_RGB32);
    img.fill(Qt::gray);
    // The 400 x 300 image keeps the 4:3 shape in the 60 mm picture column.
    dir.write(QStringLiteral("daten/00001/Bilder/B.jpg"), *encodeJpeg(img, 80));
    QString lines = QStringLiteral("GefBeschrlines=15\n");
    for (int i = 1; i <= 15; ++i)
        lines += QStringLiteral("GefBeschr%1=Zeile %1\n").arg(i);
    writeTree({{1, 0, QStringLiteral("Halle")},
               {2, 1, QStringLiteral("Lang"), 1, 1, lines},
               {3, 1, QStringLiteral("Bild"), 1, 1, QStringLiteral("bilddatei=B.jpg\n")}});
    page.druckemassn = 2;
    page.mm_mbildhoehe = 80; // E = 85: 108 + 85 >= 190 although 108 + 54.5 fits
    ReportDocument doc = drawTable();
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_TRUE(findText(doc.pages[1], QStringLiteral("Halle - Bild")));
    page.mm_mbildhoehe = 50; // E = 55: 108 + 55 < 190, the row stays
    doc = drawTable();
    ASSERT_EQ(doc.pages.size(), 1u);
    const TextOp* band = findText(doc.pages[0], QStringLiteral("Halle - Bild"));
    ASSERT_TRUE(band);
    // The row starts at 108, where row 1 ends, and its band text lies 2 + 0.75 h below that.
    EXPECT_NEAR(band->pos.y(), 108 + 2 + 0.75 * PtToMm(10), 1e-6);
}

TEST_F(HazardTableTest, ARowTallerThanAPageContinuesAtALineBoundary)
{
    // 120 description lines are taller than any page, which forces a split inside the row.
    QString extra = QStringLiteral("GefBeschrlines=120\n");
    for (int i = 1; i <= 120; ++i)
        extra += QStringLiteral("GefBeschr%1=Absatz %1\n").arg(i);
    extra += QStringLiteral("MVerantwortlich=Meier\nMAnmerkung=kurz\n");
    std::vector<Leaf> tree = {{1, 0, QStringLiteral("Halle")},
                              {2, 1, QStringLiteral("Kurz"), 1, 1},
                              {3, 1, QStringLiteral("Lang"), 1, 1, extra},
                              {4, 1, QStringLiteral("Danach"), 1, 1}};
    writeTree(tree);
    const ReportDocument doc = drawTable();
    ASSERT_GE(doc.pages.size(), 3u);
    int expected = 1;
    for (size_t pi = 0; pi < doc.pages.size(); ++pi) {
        const ReportPage& p = doc.pages[pi];
        // Nothing on any page, pictures included, may go below yB.
        EXPECT_LE(lowest(p), yB() + 1e-6) << pi;
        // The heading band is repeated on every page, with the row's title.
        EXPECT_EQ(countText(p, QStringLiteral("Nr.")), 1) << pi;
        // Texts are matched exactly, so "Absatz 1" never matches "Absatz 10".
        for (const TextOp* t : texts(p))
            if (t->text == QStringLiteral("Absatz %1").arg(expected))
                ++expected;
    }
    EXPECT_EQ(expected, 121); // every paragraph once, in order
    // The long row is moved by its estimate to a page of its own first, then continues with
    // its band repeated; the row after it follows on the last page.
    EXPECT_FALSE(findText(doc.pages[0], QStringLiteral("Absatz 1")));
    EXPECT_TRUE(findText(doc.pages[1], QStringLiteral("Absatz 1")));
    EXPECT_TRUE(findText(doc.pages[2], QStringLiteral("Halle - Lang")));
    EXPECT_TRUE(findText(doc.pages.back(), QStringLiteral("Halle - Danach")));
    EXPECT_TRUE(findText(doc.pages.back(), QStringLiteral("Anmerkung: kurz")));
}

TEST_F(HazardTableTest, JpegAndBmpPicturesAreDrawnOtherFormatsAndMissingFilesNot)
{
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::red);
    dir.write(QStringLiteral("daten/00001/Bilder/A.jpg"), *encodeJpeg(img, 80));
    ASSERT_TRUE(img.save(dir.file(QStringLiteral("daten/00001/Bilder/B.bmp")), "BMP"));
    ASSERT_TRUE(img.save(dir.file(QStringLiteral("daten/00001/Bilder/C.png")), "PNG"));
    // The order A.jpg, B.bmp shows that the A.jpg comes from the "a.JPG" row, resolved to the
    // file's own spelling. The "../Bilder/A.jpg" row, which follows Bmp, draws nothing, and
    // neither do the PNG and the missing file.
    writeTree(
        {{1, 0, QStringLiteral("Halle")},
         {2, 1, QStringLiteral("Jpeg"), 1, 1, QStringLiteral("bilddatei=a.JPG\n")},
         {3, 1, QStringLiteral("Bmp"), 1, 1, QStringLiteral("bilddatei=B.bmp\n")},
         {4, 1, QStringLiteral("Png"), 1, 1, QStringLiteral("bilddatei=C.png\n")},
         {5, 1, QStringLiteral("Fehlt"), 1, 1, QStringLiteral("bilddatei=D.jpg\n")},
         {6, 1, QStringLiteral("Pfad"), 1, 1, QStringLiteral("bilddatei=../Bilder/A.jpg\n")}});
    page.druckemassn = 2;
    const ReportDocument doc = drawTable();
    QStringList drawn;
    for (const ReportPage& p : doc.pages)
        for (const ReportOp& op : p.ops)
            if (const auto* pic = std::get_if<PictureOp>(&op)) {
                drawn << QFileInfo(pic->picture->path).fileName();
                // 40 x 30 in the 60 mm column: 58 mm wide, 43.5 mm high, centred.
                EXPECT_NEAR(pic->rect.width(), 58, 1e-6);
                EXPECT_NEAR(pic->rect.height(), 43.5, 1e-6);
            }
    EXPECT_EQ(drawn, (QStringList{QStringLiteral("A.jpg"), QStringLiteral("B.bmp")}));
}

TEST_F(HazardTableTest, EmptyTreePrintsOneBandWithoutColumnHeadings)
{
    // Written as raw CRLF bytes: a tree with zero nodes.
    dir.write(QStringLiteral("daten/00001/AB12CD34.tre"), "[~Baumknoten]\r\nanzahl=0\r\n");
    IniFile::dropCache();
    const ReportDocument doc = drawTable();
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_TRUE(findText(doc.pages[0], QStringLiteral("Keine Knoten im Gefährdungsbaum")));
    // Without rows the column heading band is left out.
    EXPECT_FALSE(findText(doc.pages[0], QStringLiteral("Nr.")));
}

TEST(HazardColumns, MeasuresColumnUnder20mmIsRefusedNamingTheColumns)
{
    TPage page; // A4 landscape, margins 20/20: W = 257
    EXPECT_TRUE(HazardColumnsProblem(page).isEmpty());
    // 199 + 60 and the fixed columns exceed 257, so the measures column comes out negative.
    page.mm_spbeschrwidth = 199;
    page.mm_spbildbreite = 60;
    const QString message = HazardColumnsProblem(page);
    EXPECT_TRUE(message.contains(QStringLiteral("Breite der Beschreibung (199 mm)")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Breite der Bildspalte (60 mm)")));
    EXPECT_TRUE(message.contains(QStringLiteral("-")));
    ReportCanvas c;
    const HazardColumns cols = HazardTableColumns(page, c);
    EXPECT_LT(cols.measures, 0);
    // The message gives the computed negative width followed by " mm breit".
    EXPECT_TRUE(message.contains(QString::number(cols.measures) + QStringLiteral(" mm breit")));
    page.bildspalteenabled = false; // 60 mm back
    EXPECT_TRUE(HazardColumnsProblem(page).isEmpty());
}

TEST_F(HazardTableTest, NodeListPrintsOnlyTheHazardTableAndACancelLeavesNoEmptyPage)
{
    // Only the substance section is enabled; the hazard section is off.
    page.PrintElement.fill(false);
    page.lmmdrucken = false;
    page.rtfdatei1enabled = false;
    page.PrintElement[ElemSubstances] = true;
    int substanceCalls = 0;
    LandscapeSections sections;
    // Draws one text, counts its calls and moves y on by 10.
    sections.substances = [&](ProtocolPages& pages, double y, const QStringList&) {
        ++substanceCalls;
        pages.canvas().PrintXY(30, y + 5, QStringLiteral("Gefahrstofftabelle"));
        return y + 10;
    };
    // The hazard section comes from ProtocolLandscapeSections.
    sections.hazards = ProtocolLandscapeSections().hazards;
    ASSERT_TRUE(sections.hazards);

    struct Progress : ProtocolProgress {
        QStringList steps;
        bool stopAfterSubstances = false;
        bool stop = false;
        void step(const QString& text, int) override
        {
            if (!text.isEmpty())
                steps << text;
        }
        // DrawProtocol polls this between sections.
        bool cancelled() const override { return stop; }
    } progress;
    // With the node list {"11"} only the hazard table is printed in landscape, although
    // ElemHazards is off and ElemSubstances is on. The substance section is not called and the
    // portrait part does not run.
    ProtocolDocuments docs =
        DrawProtocol(page, sources(), {QStringLiteral("11")}, progress, sections);
    EXPECT_EQ(substanceCalls, 0);
    EXPECT_FALSE(docs.portraitRan);
    ASSERT_TRUE(docs.landscapeRan);
    ASSERT_EQ(docs.landscape.pages.size(), 1u);
    EXPECT_TRUE(findText(docs.landscape.pages[0], QStringLiteral("Risk = 20")));
    EXPECT_TRUE(progress.steps.contains(QStringLiteral("Querformatseiten komplett gerdruckt.")));

    // Without a list: substance table, then the hazard table on a page of its own.
    docs = DrawProtocol(page, sources(), {}, progress, sections);
    // Without a list, the enabled substance section runs once.
    EXPECT_EQ(substanceCalls, 1);
    page.PrintElement[ElemHazards] = true;
    docs = DrawProtocol(page, sources(), {}, progress, sections);
    ASSERT_GE(docs.landscape.pages.size(), 2u);
    EXPECT_TRUE(findText(docs.landscape.pages[0], QStringLiteral("Gefahrstofftabelle")));
    // The hazard table starts on a page of its own, after the substance page.
    EXPECT_FALSE(findText(docs.landscape.pages[0], QStringLiteral("Nr.")));
    EXPECT_TRUE(findText(docs.landscape.pages[1], QStringLiteral("Nr.")));

    // "Abbruch" during the substance table: no page is started for the hazard table.
    sections.substances = [&](ProtocolPages& pages, double y, const QStringList&) {
        pages.canvas().PrintXY(30, y + 5, QStringLiteral("Gefahrstofftabelle"));
        // Setting stop inside the section makes cancelled() true right after it.
        progress.stop = true;
        return y + 10;
    };
    docs = DrawProtocol(page, sources(), {}, progress, sections);
    EXPECT_TRUE(docs.cancelled);
    // Only the substance page exists.
    EXPECT_EQ(docs.landscape.pages.size(), 1u);
}

TEST_F(HazardTableTest, PdfPagesNumbersAndPictures)
{
    // Pictures of 4000 x 3000 on rows 1 and 3 (of 12 rows spread over several pages).
    QImage img(400, 300, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    const QByteArray jpeg = *encodeJpeg(img, 80);
    dir.write(QStringLiteral("daten/00001/Bilder/AAAA0001.jpg"), jpeg);
    // The stored name differs in case from the "AAAA0003.jpg" given in bilddatei.
    dir.write(QStringLiteral("daten/00001/Bilder/AAAA0003.JPG"), jpeg);
    std::vector<Leaf> tree = {{1, 0, QStringLiteral("Halle")}};
    for (int i = 1; i <= 12; ++i) {
        QString extra = QStringLiteral("GefBeschreibung=Beschreibung %1\n").arg(i);
        if (i == 1 || i == 3)
            extra += QStringLiteral("bilddatei=AAAA000%1.jpg\n").arg(i);
        tree.push_back({100 + i, 1, QStringLiteral("Gefahr %1").arg(i), 1, 1, extra});
    }
    writeTree(tree);
    page.headerenabled = true;
    page.headertype = {0, 0, CellPage};
    // Five portrait pages before: the landscape numbers continue at 6.
    ReportCanvas canvas(QSizeF(page.mm_seitenhoehe, page.mm_seitenbreite));
    const ProtocolSources src = sources();
    // Offset 5 numbers the landscape pages from 6, so page 2 must show "Seite 7".
    ProtocolPages pages(canvas, page, src, false, 5);
    DrawHazardTable(pages, kNothingPrinted, {});
    pages.finish();
    const ReportDocument doc = canvas.takeDocument();
    ASSERT_GE(doc.pages.size(), 2u);
    PdfSettings pdf;
    pdf.fileName = dir.file(QStringLiteral("qf.pdf"));
    ASSERT_TRUE(WritePdf(doc, pdf));

    QProcess p;
    // pdftotext extracts page 2 only, with -layout.
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-layout"), QStringLiteral("-f"), QStringLiteral("2"),
             QStringLiteral("-l"), QStringLiteral("2"), pdf.fileName, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString second = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(second.contains(QStringLiteral("Seite 7"))) << second.toStdString();
    const QString all = test::pdfText(pdf.fileName);
    // "Gefahren-" appears once per page because the heading band repeats on each page.
    EXPECT_EQ(all.count(QStringLiteral("Gefahren-")), static_cast<int>(doc.pages.size()));
    for (int i = 1; i <= 12; ++i)
        EXPECT_TRUE(all.contains(QStringLiteral("Beschreibung %1").arg(i))) << i;

    // The pictures on the pages of their rows.
    std::map<int, int> rowPage;
    for (size_t pi = 0; pi < doc.pages.size(); ++pi)
        for (int i : {1, 3})
            if (findText(doc.pages[pi], QStringLiteral("Beschreibung %1").arg(i)))
                rowPage[i] = static_cast<int>(pi) + 1;
    QProcess list;
    list.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf.fileName});
    list.waitForFinished(30000);
    const QStringList lines =
        QString::fromUtf8(list.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    std::vector<int> imagePages;
    // pdfimages -list prints two heading lines, then one line per image that starts with its page
    // number.
    for (const QString& line : lines.mid(2))
        imagePages.push_back(line.simplified().section(u' ', 0, 0).toInt());
    // Exactly two pictures are drawn, one for each of rows 1 and 3.
    ASSERT_EQ(imagePages.size(), 2u);
    EXPECT_EQ(imagePages[0], rowPage[1]);
    EXPECT_EQ(imagePages[1], rowPage[3]);
}

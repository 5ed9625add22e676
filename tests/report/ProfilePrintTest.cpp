/*
 * Checks the layout of the profile analysis page that PrintProfilePage draws onto a ReportCanvas
 * from a TProfilPrintInput. Nothing is rendered: the tests read back the recorded ops (text,
 * lines, rectangles, pictures) and compare their millimetre coordinates with values recomputed
 * from the returned TProfilPrintLayout. A shared fixture supplies seven rated rows, a header, one
 * remark and a distribution chart. Each test then varies the foot blocks, colour, margins, logos
 * or row count, and checks the frame, header, bar and maximum columns, foot blocks, page breaks
 * and the refusal when margins leave no room.
 */
#include "report/profile/ProfilePrint.h"

#include "TempDir.h"
#include "report/ReportCanvas.h"

#include <QImage>
#include <cmath>
#include <gtest/gtest.h>

using namespace velor;
using namespace velor::report;
using velor::test::TempDir;

namespace {

// Tolerance for millimetre coordinates that come out of floating-point layout arithmetic.
constexpr double kEps = 1e-6;

// Converts a font size in points to millimetres, for example 16 pt × 25.4 / 72 ≈ 5.64 mm; the
// tests use it as the height of a text line.
double h(double pt)
{
    return pt * 25.4 / 72;
}

// Collects every op of type T on the page in recorded order, so tests can index bars and cells by
// row.
template <class T> std::vector<const T*> ops(const ReportPage& page)
{
    std::vector<const T*> out;
    for (const ReportOp& op : page.ops)
        if (const auto* t = std::get_if<T>(&op))
            out.push_back(t);
    return out;
}

const TextOp* findText(const ReportPage& page, const QString& text)
{
    for (const TextOp* t : ops<TextOp>(page))
        if (t->text == text)
            return t;
    return nullptr;
}

// Coordinates match within kEps and the width within 1e-4, because LineOp keeps the width as a
// float.
bool hasLine(const ReportPage& page, QPointF from, QPointF to, float width)
{
    for (const LineOp* l : ops<LineOp>(page))
        if (std::abs(l->from.x() - from.x()) < kEps && std::abs(l->from.y() - from.y()) < kEps &&
            std::abs(l->to.x() - to.x()) < kEps && std::abs(l->to.y() - to.y()) < kEps &&
            std::abs(l->width - width) < 1e-4f)
            return true;
    return false;
}

// Measures on a fresh canvas set to Arial at the given size and weight; the expected centred
// positions are computed from these widths.
double textWidth(const QString& text, double pt, bool bold)
{
    ReportCanvas c;
    c.SetFont(QStringLiteral("Arial"), pt);
    c.SetBold(bold);
    return c.TextWidth(text);
}

// Expected page colours; comparisons OR in 0xFF000000 because the ops hold opaque ARGB values.
const QRgb kGreen = qRgb(0, 128, 0);
const QRgb kYellow = qRgb(255, 255, 0);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kMaroon = qRgb(128, 0, 0);
const QRgb kGrey = qRgb(128, 128, 128);
const QRgb kWhite = qRgb(255, 255, 255);

// Seven rows: bars of every colour, a short value, an unrated row and a method 2 value far
// beyond the scale; maxima of every colour and leaves without one.
TProfilPrintInput fixture()
{
    TProfilPrintInput in;
    in.faktoren = {QStringLiteral("Gefährdungen"),     QStringLiteral("   Mechanik"),
                   QStringLiteral("      Quetschen"),  QStringLiteral("      Stoßen"),
                   QStringLiteral("      Schneiden"),  QStringLiteral("   Elektrik"),
                   QStringLiteral("      Stromschlag")};
    in.bewertungen = {QStringLiteral("58"),  QStringLiteral("30"), QStringLiteral("60"),
                      QStringLiteral("0"),   QStringLiteral("-1"), QStringLiteral("95"),
                      QStringLiteral("5000")};
    in.maxwerte = {QStringLiteral("100"), QStringLiteral("60"), QStringLiteral("-1"),
                   QStringLiteral("-1"),  QStringLiteral("-1"), QStringLiteral("20"),
                   QStringLiteral("10")};
    in.gkText = QStringLiteral("60 %");
    in.header.aplatz = QStringLiteral(" Presse 4");
    in.header.betrieb = QStringLiteral(" Werk 1");
    // A header field holding only a blank counts as empty, so its line is not printed.
    in.header.bbereich = QStringLiteral(" ");
    in.header.abereich = QStringLiteral(" Halle 3");
    in.header.datum = QStringLiteral(" 01.02.2026");
    in.bemerkungen = {QStringLiteral("Nur mit Schutzbrille.")};
    // The chart gets counts 2, 1 and 3 in buckets 4, 6 and 10 of its eleven; the rest stay zero.
    std::array<int, 11> dist{};
    dist[4] = 2;
    dist[6] = 1;
    dist[10] = 3;
    FillDistributionChart(in.chart, 0, dist);
    return in;
}

} // namespace

TEST(ProfilePrint, GeometryForEveryFootCombinationInColourAndBlackAndWhite)
{
    // The page is A4, 210 × 297 mm, with margins 25, 20, 20 and 20. The foot limit is 277 and the
    // usable width 165.
    const double L = 25, R = 20, O = 20, U = 20, foot = 297 - U;
    // The four low bits of combo switch remarks, GK block, distribution chart and colour, so the
    // 16 passes cover every combination.
    for (int combo = 0; combo < 16; ++combo) {
        TProfilPrintInput in = fixture();
        in.druck.printBem = combo & 1;
        in.druck.printGK = combo & 2;
        in.druck.printVT = combo & 4;
        in.druck.farbe = combo & 8;
        const TProfilDruck& d = in.druck;
        SCOPED_TRACE(combo);
        ReportCanvas c;
        const TProfilPrintLayout lay = PrintProfilePage(c, in);
        ASSERT_TRUE(lay.refusal.isEmpty());
        ASSERT_EQ(c.document().pages.size(), 1u);
        const ReportPage& page = c.document().pages[0];

        // Frame and header rules with the wide pen, title centred above the rule at O + 15.
        bool frame = false;
        for (const RectOp* r : ops<RectOp>(page))
            frame |= r->rect == QRectF(QPointF(L, O), QPointF(210 - R, foot)) &&
                     r->penWidth == 0.2 && r->fill == 0;
        EXPECT_TRUE(frame);
        EXPECT_TRUE(hasLine(page, {L, O + 15}, {210 - R, O + 15}, 0.2f));
        const TextOp* title = findText(page, QStringLiteral("Analysebericht"));
        ASSERT_TRUE(title);
        EXPECT_TRUE(title->font.bold());
        // The expected y puts the text position 0.75 font heights below the top of its box; the
        // title is centred across 165 mm and within the 15 mm band.
        EXPECT_NEAR(title->pos.x(), L + (165 - textWidth(title->text, 16, true)) / 2, 1e-3);
        EXPECT_NEAR(title->pos.y(), O + (15 - h(16)) / 2 + 0.75 * h(16), 1e-3);
        // A ticked field without a value prints no line; the remarks only when ticked.
        EXPECT_TRUE(findText(page, QStringLiteral("Betrieb / Werk:")));
        EXPECT_FALSE(findText(page, QStringLiteral("Betriebsbereich:")));
        EXPECT_TRUE(findText(page, QStringLiteral("Arbeitsbereich:")));
        EXPECT_EQ(findText(page, QStringLiteral("Nur mit Schutzbrille.")) != nullptr, d.printBem);

        // The rows end 5 mm above the bottom limit of the foot blocks.
        const double yb = d.printVT ? foot - 60 : d.printGK ? foot - 20 : foot;
        EXPECT_DOUBLE_EQ(lay.yb, yb);
        EXPECT_LE(lay.rowsBottom, yb - 5 + kEps);
        EXPECT_DOUBLE_EQ(lay.x3, 210 - R - 15);
        EXPECT_DOUBLE_EQ(lay.x2, lay.x1 + lay.B);
        EXPECT_DOUBLE_EQ(lay.B, 165 - lay.C - 20);
        // k is a tenth of the bar column width, cut to whole millimetres and whole tens before it
        // is scaled by 0.95 and rounded. A width of 118.7 gives 118 / 10 = 11, then 10.45, so k =
        // 10.
        EXPECT_DOUBLE_EQ(lay.k, std::nearbyint(0.95 * (static_cast<int>(lay.B) / 10)));
        const double f = h(lay.fontSize);
        // The row height spreads the room between z and 5 mm above yb over the seven rows, held
        // between 1.1 and 2 font heights.
        EXPECT_NEAR(lay.z, lay.t + 5 + 2.7 * f, kEps);
        EXPECT_NEAR(lay.r, std::clamp((yb - lay.z - 5) / 7, 1.1 * f, 2 * f), kEps);

        // Rules: the table's with the thin pen; scale mark 10 at 10 k from the bar column.
        EXPECT_TRUE(hasLine(page, {L, lay.t + 3}, {lay.x2, lay.t + 3}, 0.1f));
        EXPECT_TRUE(hasLine(page, {lay.x3, lay.z}, {210 - R, lay.z}, 0.1f));
        // A value of 100 reaches x1 + 1 + (10k − 1) = x1 + 10k, which is where this mark stands.
        EXPECT_TRUE(hasLine(page, {lay.x1 + 10 * lay.k, lay.z - 1},
                            {lay.x1 + 10 * lay.k, lay.rowsBottom}, 0.1f));
        EXPECT_TRUE(hasLine(page, {lay.x1, lay.t + 3}, {lay.x1, lay.rowsBottom}, 0.1f));

        // Bars: value 0 drawn as 3, no bar for -1, 5000 stops at the bar column's edge.
        const int values[] = {58, 30, 60, 0, -1, 95, 5000};
        const QRgb colours[] = {kYellow, kYellow, kRed, kGreen, 0, kMaroon, kMaroon};
        std::vector<const RectOp*> bars;
        // Bars are told from cells by a left edge at x1 + 1 and a drawn outline; the unrated row
        // draws no bar, so six are expected.
        for (const RectOp* r : ops<RectOp>(page))
            if (std::abs(r->rect.left() - (lay.x1 + 1)) < kEps && r->penWidth > 0)
                bars.push_back(r);
        ASSERT_EQ(bars.size(), 6u);
        size_t b = 0;
        for (int i = 0; i < 7; ++i) {
            if (values[i] < 0)
                continue;
            const RectOp* bar = bars[b++];
            const double v = std::max(values[i], 3);
            const QRgb colour = d.farbe ? colours[i] : kGrey;
            EXPECT_EQ(bar->fill, colour | 0xFF000000u) << i;
            EXPECT_EQ(bar->pen, colour | 0xFF000000u) << i;
            // After the 1 mm gap a bar is (10k − 1) × v / 100 long. With k = 10 and v = 58 that is
            // 57.42 mm, and the 5000 row is cut at x2.
            EXPECT_NEAR(bar->rect.right(),
                        std::min(lay.x2, lay.x1 + 1 + (10 * lay.k - 1) * v / 100), kEps)
                << i;
            const double top = lay.z + i * lay.r;
            // Each bar fills the middle half of its row.
            EXPECT_NEAR(bar->rect.top(), top + lay.r / 4, kEps);
            EXPECT_NEAR(bar->rect.bottom(), top + 3 * lay.r / 4, kEps);
        }
        EXPECT_DOUBLE_EQ(bars.back()->rect.right(), lay.x2);

        // Maximum cells: filled inset by 0.2 mm; white in black and white and for "- -".
        const QRgb cellColours[] = {kMaroon, kRed, kWhite, kWhite, kWhite, kYellow, kGreen};
        std::vector<const RectOp*> cells;
        // Maximum cells have no outline and start 0.2 mm inside x3, which keeps bars out of this
        // list.
        for (const RectOp* r : ops<RectOp>(page))
            if (std::abs(r->rect.left() - (lay.x3 + 0.2)) < kEps && r->penWidth == 0)
                cells.push_back(r);
        ASSERT_EQ(cells.size(), 7u);
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(cells[i]->fill, (d.farbe ? cellColours[i] : kWhite) | 0xFF000000u) << i;
            EXPECT_NEAR(cells[i]->rect.top(), lay.z + i * lay.r + 0.2, kEps);
            EXPECT_NEAR(cells[i]->rect.right(), 210 - R - 0.2, kEps);
        }
        // The scale above the bars also prints "10", so the loop keeps the last match right of x3,
        // which lies in the maximum column.
        const TextOp* ten = findText(page, QStringLiteral("10"));
        for (const TextOp* t : ops<TextOp>(page))
            if (t->text == u"10" && t->pos.x() > lay.x3)
                ten = t;
        ASSERT_TRUE(ten && ten->pos.x() > lay.x3);
        EXPECT_TRUE(ten->font.bold());
        // That cell text is white in colour and black in black and white, while the "6" found next
        // is plain black in both modes.
        EXPECT_EQ(ten->color, d.farbe ? 0xFFFFFFFFu : 0xFF000000u);
        EXPECT_NEAR(ten->pos.y(), lay.z + std::max(0.0, (lay.r - f) / 2) + 0.85 * f, kEps);
        const TextOp* six = findText(page, QStringLiteral("6"));
        for (const TextOp* t : ops<TextOp>(page))
            if (t->text == u"6" && t->pos.x() > lay.x3)
                six = t;
        ASSERT_TRUE(six && six->pos.x() > lay.x3);
        EXPECT_FALSE(six->font.bold());
        EXPECT_EQ(six->color, 0xFF000000u);

        // GK block: beside the chart, or centred in the 20 mm above the bottom margin.
        const TextOp* gk = findText(page, QStringLiteral("GK = 60 %"));
        ASSERT_EQ(gk != nullptr, d.printGK);
        if (gk && d.printVT) {
            EXPECT_NEAR(gk->pos.x(),
                        135 + std::max(0.0, (70 - R - textWidth(gk->text, 14, true)) / 2), 1e-3);
            EXPECT_NEAR(gk->pos.y(), foot - 20 + 0.75 * h(14), 1e-3);
            EXPECT_NEAR(findText(page, QStringLiteral("Gefährdungskennzahl: "))->pos.y(),
                        foot - 47 + 0.75 * h(10), 1e-3);
        } else if (gk) {
            // Without the chart, label and value are centred together across the page width. g1 is
            // the rounded width of the value text with three leading blanks, g2 the width of the
            // explanation string as measured here, and the label starts at x0 with the value at x0
            // + g2.
            const double g1 = std::nearbyint(textWidth(QStringLiteral("   GK = 60 %"), 14, true));
            const double g2 = textWidth(
                QStringLiteral("(Mittelwert aller Gefährdungen im untersuchten System)88888888"), 9,
                false);
            const double x0 = (210 - g1 - g2) / 2;
            EXPECT_NEAR(gk->pos.x(), x0 + g2, 1e-3);
            EXPECT_NEAR(gk->pos.y(), foot - 20 + std::nearbyint((20 - h(14)) / 2) + 0.75 * h(14),
                        1e-3);
            EXPECT_NEAR(findText(page, QStringLiteral("Gefährdungskennzahl:"))->pos.x(), x0, 1e-3);
        }

        // Distribution: the picture 48 mm high in its band, rules above and beside it.
        const auto pictures = ops<PictureOp>(page);
        ASSERT_EQ(pictures.size(), d.printVT ? 1u : 0u);
        EXPECT_EQ(hasLine(page, {L, foot - 50}, {210 - R, foot - 50}, 0.1f), d.printVT);
        EXPECT_EQ(hasLine(page, {130, foot - 50}, {130, foot}, 0.1f), d.printVT && d.printGK);
        if (d.printVT) {
            const QRectF pic = pictures[0]->rect;
            EXPECT_NEAR(pic.top(), foot - 49, kEps);
            EXPECT_NEAR(pic.bottom(), foot - 1, kEps);
            // The band runs from L + 20 to 170 without GK, and from L to the rule at 130 with it.
            // The picture is 48 mm high and at most 1.6 times as wide, less 1 mm, and centred.
            // With GK this gives min(76.8, 105) − 1 = 75.8 mm.
            const double a = d.printGK ? L : L + 20, bb = d.printGK ? 130 : 210 - R - 20;
            // The picture's rectangle ends 1 mm short of the band's right end.
            EXPECT_NEAR(pic.width(), std::min(48 * 1.6, bb - a) - 1, 1e-3);
            EXPECT_NEAR(pic.left() - a, bb - 1 - pic.right(), 1e-3);
        }
    }
}

TEST(ProfilePrint, TheChartIsRecolouredInBlackAndWhiteOnly)
{
    // Prints once in colour and once in black and white, sampling every second pixel of the chart
    // picture.
    for (bool farbe : {true, false}) {
        TProfilPrintInput in = fixture();
        in.druck.farbe = farbe;
        ReportCanvas c;
        PrintProfilePage(c, in);
        const auto pictures = ops<PictureOp>(c.document().pages[0]);
        ASSERT_EQ(pictures.size(), 1u);
        const QImage image = pictures[0]->picture->image;
        // The chart image has the 1.6 aspect ratio of its band.
        EXPECT_NEAR(double(image.width()) / image.height(), 1.6, 0.01);
        int red = 0, yellow = 0, maroon = 0, silver = 0, grey = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2) {
                const QRgb p = image.pixel(x, y) & 0xFFFFFF;
                red += p == (kRed & 0xFFFFFF);
                yellow += p == (kYellow & 0xFFFFFF);
                maroon += p == (kMaroon & 0xFFFFFF);
                silver += p == 0xC0C0C0;
                grey += p == 0x808080;
            }
        if (farbe) {
            EXPECT_GT(red, 0);
            EXPECT_GT(yellow, 0);
            EXPECT_GT(maroon, 0);
        } else {
            // In black and white none of the three bar colours remains; silver and grey appear
            // instead.
            EXPECT_EQ(red + yellow + maroon, 0);
            EXPECT_GT(silver, 0);
            EXPECT_GT(grey, 0);
        }
    }
    // The caller's chart keeps its colours.
    TProfilPrintInput in = fixture();
    in.druck.farbe = false;
    ReportCanvas c;
    PrintProfilePage(c, in);
    EXPECT_EQ(in.chart.bars().front().colour, ProfileYellow());
}

TEST(ProfilePrint, FontRuleStepsWhereRowsAndHeadingsNoLongerFit)
{
    struct Case {
        double room;
        int rows;
        int size;
    };
    // 100 mm: 10 points hold 23 rows of 1.1 font heights plus the headings, 9 points 26.
    // 14 mm and one row: the room per line of n + 3 decides (10 points would fit otherwise).
    const Case cases[] = {{100, 23, 10}, {100, 24, 9},  {100, 26, 9}, {100, 27, 8},
                          {14, 1, 9},    {14.2, 1, 10}, {10, 400, 2}, {300, 0, 10}};
    // Each case gives the room in millimetres and the row count. 10 mm for 400 rows drops to 2
    // points, and 300 mm without rows gives 10.
    for (const Case& k : cases)
        EXPECT_EQ(ProfileRowFontSize(k.room, k.rows), k.size) << k.room << " " << k.rows;
}

TEST(ProfilePrint, RowsNeverReachIntoTheFootOrPastTheBottomMargin)
{
    // Builds n leaf rows at the fixture's deepest indent, rated i % 100 and without a maximum.
    auto manyRows = [](int n) {
        TProfilPrintInput in = fixture();
        in.faktoren.clear();
        in.bewertungen.clear();
        in.maxwerte.clear();
        for (int i = 0; i < n; ++i) {
            in.faktoren << QStringLiteral("      Gefährdung %1").arg(i);
            in.bewertungen << QString::number(i % 100);
            in.maxwerte << QStringLiteral("-1");
        }
        return in;
    };
    // 50 rows with only GK: one page, the rows above the GK block.
    {
        TProfilPrintInput in = manyRows(50);
        in.druck.printVT = false;
        ReportCanvas c;
        const TProfilPrintLayout lay = PrintProfilePage(c, in);
        ASSERT_EQ(c.document().pages.size(), 1u);
        // Without the chart the rows stop 5 mm above the 20 mm GK block: 297 − 20 − 20 − 5 = 252.
        EXPECT_LE(lay.rowsBottom, 297 - 20 - 20 - 5 + kEps);
        for (const TextOp* t : ops<TextOp>(c.document().pages[0]))
            if (t->text.startsWith(QStringLiteral("      Gef"))) {
                EXPECT_LT(t->pos.y(), 297 - 20 - 20);
            }
    }
    // 400 rows with both foot blocks: the table continues on a second page with its
    // headings; the foot blocks stand on the last page only.
    {
        TProfilPrintInput in = manyRows(400);
        ReportCanvas c;
        const TProfilPrintLayout lay = PrintProfilePage(c, in);
        const auto& pages = c.document().pages;
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_EQ(lay.fontSize, 2);
        EXPECT_EQ(lay.lastTablePage, 2);
        int printed = 0;
        for (size_t p = 0; p < pages.size(); ++p) {
            // Pages before the last may fill down to 277; the last keeps 60 mm for the foot
            // blocks.
            const double limit = p + 1 == pages.size() ? 297 - 20 - 60 : 297 - 20;
            EXPECT_TRUE(findText(pages[p], QStringLiteral("Gefährdungsfaktoren")));
            EXPECT_EQ(findText(pages[p], QStringLiteral("GK = 60 %")) != nullptr, p == 1);
            EXPECT_EQ(ops<PictureOp>(pages[p]).size(), p == 1 ? 1u : 0u);
            for (const TextOp* t : ops<TextOp>(pages[p]))
                if (t->text.startsWith(QStringLiteral("      Gef"))) {
                    ++printed;
                    EXPECT_LT(t->pos.y(), limit - 5);
                }
            // Rectangles without an outline are the maximum cells, and they too must end above the
            // limit.
            for (const RectOp* r : ops<RectOp>(pages[p]))
                if (r->penWidth == 0) {
                    EXPECT_LT(r->rect.bottom(), limit - 5 + kEps);
                }
        }
        EXPECT_EQ(printed, 400);
        EXPECT_LE(lay.rowsBottom, 297 - 20 - 60 - 5 + kEps);
    }
}

TEST(ProfilePrint, MarginsThatLeaveNoRoomRefuseThePrint)
{
    TProfilPrintInput in = fixture();
    EXPECT_TRUE(ProfilePrintRefusal(in).isEmpty());
    in.druck.randL = 99;
    in.druck.randR = 60;
    in.druck.printVT = false;
    // Margins of 99 and 60 leave 51 mm of width, too little for the bar column, and the page then
    // holds no ops at all.
    EXPECT_EQ(ProfilePrintRefusal(in), kProfileBarsTooNarrow);
    ReportCanvas c;
    EXPECT_EQ(PrintProfilePage(c, in).refusal, kProfileBarsTooNarrow);
    EXPECT_TRUE(c.document().pages[0].ops.empty());
    // Without rows there is no bar column to refuse.
    in.faktoren.clear();
    EXPECT_TRUE(ProfilePrintRefusal(in).isEmpty());
    // The distribution band, and the GK block beside it.
    in.druck.printVT = true;
    in.druck.printGK = false;
    // Margins of 90 and 71 leave 49 mm, too narrow for the chart band without the GK block. With L
    // = 25 the GK block beside the chart is still refused until the right margin drops to 60.
    in.druck.randL = 90;
    in.druck.randR = 71;
    EXPECT_EQ(ProfilePrintRefusal(in), kProfileChartTooNarrow);
    in.druck.randL = 25;
    in.druck.printGK = true;
    EXPECT_EQ(ProfilePrintRefusal(in), kProfileChartTooNarrow);
    in.druck.randR = 60;
    EXPECT_TRUE(ProfilePrintRefusal(in).isEmpty());
}

TEST(ProfilePrint, WithoutRowsThePageHasHeaderAndFootButNoTable)
{
    TProfilPrintInput in = fixture();
    in.faktoren.clear();
    in.druck.titel.clear();
    in.druck.werk = false;
    in.druck.abereich = false; // the only ticked field is empty: no field line, no extra rule
    in.druck.printBem = false;
    ReportCanvas c;
    const TProfilPrintLayout lay = PrintProfilePage(c, in);
    ASSERT_EQ(c.document().pages.size(), 1u);
    const ReportPage& page = c.document().pages[0];
    EXPECT_FALSE(findText(page, QStringLiteral("Gefährdungsfaktoren")));
    EXPECT_FALSE(findText(page, QStringLiteral("Analysebericht")));
    // With no title, the first wide rule still stands at O + 15 = 35.
    EXPECT_TRUE(hasLine(page, {25, 35}, {190, 35}, 0.2f));
    EXPECT_TRUE(findText(page, QStringLiteral("GK = 60 %")));
    EXPECT_EQ(ops<PictureOp>(page).size(), 1u);
    // The header ends with the workplace rule plus the 2 mm of the field block.
    const double b = 20 + 17 + 1.1 * h(11) + 1;
    EXPECT_TRUE(hasLine(page, {25, b}, {190, b}, 0.2f));
    EXPECT_DOUBLE_EQ(lay.t, std::nearbyint(b + 2));
    int wideRules = 0;
    for (const LineOp* l : ops<LineOp>(page))
        wideRules += l->width > 0.15f && l->from.y() == l->to.y();
    // Only the two header rules count as wide horizontal lines; the frame is a rectangle op, not a
    // line.
    EXPECT_EQ(wideRules, 2);
}

TEST(ProfilePrint, LogosStandInTheBandBelowTheTopMargin)
{
    TempDir dir;
    // A 2:1 image is saved in three formats. The names requested below differ in case from the
    // files on disk, yet both logos are printed.
    QImage wide(260, 130, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    ASSERT_TRUE(wide.save(dir.file(QStringLiteral("0A0A0A0A.bmp")), "BMP"));
    ASSERT_TRUE(wide.save(dir.file(QStringLiteral("0B0B0B0B.jpg")), "JPG"));
    ASSERT_TRUE(wide.save(dir.file(QStringLiteral("0C0C0C0C.png")), "PNG"));
    TProfilPrintInput in = fixture();
    in.logoDir = dir.path();
    in.druck.logoLDatei = QStringLiteral("0a0a0a0a.bmp");
    in.druck.logoRDatei = QStringLiteral("0B0B0B0B.JPG");
    in.druck.logoRBreite = 10;
    in.druck.printVT = false;
    ReportCanvas c;
    PrintProfilePage(c, in);
    auto pictures = ops<PictureOp>(c.document().pages[0]);
    ASSERT_EQ(pictures.size(), 2u);
    // The left logo keeps the image's 2:1 ratio at 26 × 13 mm, 1 mm inside the left and top
    // margins.
    EXPECT_EQ(pictures[0]->rect, QRectF(26, 21, 26, 13));
    // Given a width of 10, the right logo is 5 mm high, ends 1 mm inside the right margin and sits
    // 4 mm lower, which is (13 − 5) / 2.
    EXPECT_EQ(pictures[1]->rect, QRectF(210 - 20 - 1 - 10, 21 + 4, 10, 5));
    // Only ".JPG" and ".BMP" copies are printed; an unticked logo is not.
    in.druck.logoLDatei = QStringLiteral("0C0C0C0C.png");
    in.druck.logoRDruck = false;
    ReportCanvas c2;
    PrintProfilePage(c2, in);
    EXPECT_TRUE(ops<PictureOp>(c2.document().pages[0]).empty());
}

TEST(ProfilePrint, LongRemarksContinueOnAFurtherPageAndNothingPassesTheBottomMargin)
{
    TProfilPrintInput in = fixture();
    // Eighty extra remarks overflow the first page.
    for (int i = 0; i < 80; ++i)
        in.bemerkungen << QStringLiteral("Bemerkung %1").arg(i);
    ReportCanvas c;
    const TProfilPrintLayout lay = PrintProfilePage(c, in);
    const auto& pages = c.document().pages;
    ASSERT_GE(pages.size(), 2u);
    // lay.pages reports how many pages the print produced.
    EXPECT_EQ(lay.pages, static_cast<int>(pages.size()));
    for (size_t p = 0; p < pages.size(); ++p) {
        for (const TextOp* t : ops<TextOp>(pages[p]))
            EXPECT_LT(t->pos.y(), 297 - 20) << t->text.toStdString();
        // Every page has its frame.
        bool frame = false;
        for (const RectOp* r : ops<RectOp>(pages[p]))
            frame |= r->rect == QRectF(QPointF(25, 20), QPointF(190, 277));
        EXPECT_TRUE(frame);
    }
    EXPECT_TRUE(findText(pages.back(), QStringLiteral("GK = 60 %")));
    // The last remark lands on the second page, and the rows still end above the 60 mm foot.
    EXPECT_TRUE(findText(pages[1], QStringLiteral("Bemerkung 79")));
    EXPECT_LE(lay.rowsBottom, 297 - 20 - 60 - 5 + kEps);
}

/*
 * Tests two table printers that work from a TextGrid. RaveTableDocument lays the grid out as a
 * ReportDocument, and the tests check the pages through their TextOp and LineOp ops.
 * PrintStringGrid paints onto a QPdfWriter, and its text is read back from the PDF with
 * test::pdfText. The helpers build grids whose row 0 holds captions and whose cells have
 * predictable texts, settings with known kopftxt and fusstxt, and a list of a page's texts. After
 * each RaveTableDocument call the tests read seitenzahl back from the same TRaveGitter and use it
 * as the number of column groups.
 */
#include "PdfTools.h"
#include "ScriptedServices.h"
#include "TempDir.h"
#include "report/DirectTablePrint.h"
#include "report/PageRenderer.h"
#include "report/RaveTablePrint.h"

#include <QPdfWriter>
#include <gtest/gtest.h>

using namespace velor;
using namespace velor::report;

namespace {

// A grid with `rows` data rows and the given screen widths; cell texts "r<row>c<col>".
TextGrid makeGrid(int rows, std::vector<int> widths)
{
    TextGrid g;
    g.screenFont = QFont(QStringLiteral("Liberation Sans"), 8);
    g.screenWidths = std::move(widths);
    std::vector<QString> captions;
    for (size_t c = 0; c < g.screenWidths.size(); ++c)
        captions.push_back(QStringLiteral("Spalte %1").arg(c));
    // Row 0 holds the captions, so data row r sits at index r with cells "r<r>c<c>". With rows =
    // 10 the grid has 11 rows.
    g.rows.push_back(captions);
    for (int r = 1; r <= rows; ++r) {
        std::vector<QString> cells;
        for (size_t c = 0; c < g.screenWidths.size(); ++c)
            cells.push_back(QStringLiteral("r%1c%2").arg(r).arg(c));
        g.rows.push_back(cells);
    }
    return g;
}

// Only kopftxt and fusstxt are set, so the tests can find these exact strings among the page
// texts. All other settings keep their defaults.
TRaveGitter settings()
{
    TRaveGitter g;
    g.kopftxt = QStringLiteral("Kopf der Tabelle");
    g.fusstxt = QStringLiteral("Fuss der Tabelle");
    return g;
}

// Returns the texts of a page's TextOps in drawing order and skips every other op. Duplicates are
// kept, so count() can tell how often a text was drawn.
QStringList pageTexts(const ReportPage& page)
{
    QStringList out;
    for (const ReportOp& op : page.ops)
        if (const auto* t = std::get_if<TextOp>(&op))
            out.append(t->text);
    return out;
}

int count(const QStringList& list, const QString& text) { return static_cast<int>(list.count(text)); }

} // namespace

TEST(RaveTablePrint, RowRangeNumbersAndHeaderFooterOnOnePage)
{
    TRaveGitter g = settings();
    // Only data rows 2 and 3 are selected. The number column then shows "2" and "3" once each, and
    // no text "1" is drawn at all.
    g.firstzeile = 2;
    g.lastzeile = 3;
    const auto doc = RaveTableDocument(makeGrid(10, {80, 80, 80}), {}, g);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->pages.size(), 1u);
    const QStringList t = pageTexts(doc->pages[0]);
    EXPECT_EQ(count(t, QStringLiteral("2")), 1);
    EXPECT_EQ(count(t, QStringLiteral("3")), 1);
    EXPECT_EQ(count(t, QStringLiteral("1")), 0);
    EXPECT_TRUE(t.contains(QStringLiteral("r2c0")));
    EXPECT_FALSE(t.contains(QStringLiteral("r4c0")));
    EXPECT_TRUE(t.contains(QStringLiteral("Nr.")));
    // One page here means the three 80-wide columns fit in a single column group.
    EXPECT_EQ(g.seitenzahl, 1);

    // A cell's text stands one blank after its column's left edge (the column after "Nr.").
    ReportCanvas table;
    table.SetFontDesc(g.TabFont);
    for (const ReportOp& op : doc->pages[0].ops)
        if (const auto* text = std::get_if<TextOp>(&op); text && text->text == QStringLiteral("r2c0")) {
            // Expected x = left margin 25 + width of "99999" (the number column) + one blank.
            EXPECT_NEAR(text->pos.x(), 25 + table.TextWidth(QStringLiteral("99999")) + table.TextWidth(QStringLiteral(" ")), 1e-9);
        }

    // Header centred on the first line, footer at page height - bottom margin - font height.
    const auto& ops = doc->pages[0].ops;
    const auto* header = std::get_if<TextOp>(&ops.front());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->text, g.kopftxt);
    ReportCanvas probe;
    probe.SetFontDesc(g.KopfFont);
    // The usable width is 210 - 25 - 20 = 165, so the header's midpoint lies at 25 + 82.5 = 107.5.
    // Its x is that midpoint minus half the text width.
    EXPECT_NEAR(header->pos.x(), 25 + (210 - 25 - 20) / 2.0 - probe.TextWidth(g.kopftxt) / 2, 1e-6);
    // The baseline of the first line is the top margin 20, plus 1.1 font heights, minus the
    // descent.
    EXPECT_NEAR(header->pos.y(), 20 + probe.GetFontHeight() * 1.1 - probe.FontDescent(), 1e-6);
    const auto* footer = std::get_if<TextOp>(&ops.back());
    ASSERT_TRUE(footer);
    EXPECT_EQ(footer->text, g.fusstxt);
    // The probe still carries KopfFont, so the footer position is checked against that font's
    // height.
    EXPECT_NEAR(footer->pos.y(), 297 - 20 - probe.GetFontHeight(), 1e-6);
}

TEST(RaveTablePrint, RowLimitsAreClampedToTheGrid)
{
    TRaveGitter g = settings();
    // Both limits lie outside the four data rows. All four rows must still print, so out-of-range
    // limits are clamped rather than refused.
    g.firstzeile = 0;
    g.lastzeile = 999;
    const auto doc = RaveTableDocument(makeGrid(4, {80}), {}, g);
    ASSERT_TRUE(doc);
    const QStringList t = pageTexts(doc->pages[0]);
    for (int r = 1; r <= 4; ++r)
        EXPECT_TRUE(t.contains(QStringLiteral("r%1c0").arg(r))) << r;
}

TEST(RaveTablePrint, WideGridsPrintInColumnGroupsWithHeaderAndFooterPerGroup)
{
    TRaveGitter g = settings();
    // Enough rows for three pages per group.
    const TextGrid grid = makeGrid(150, {150, 150, 150, 150});
    const auto doc = RaveTableDocument(grid, {}, g);
    ASSERT_TRUE(doc);
    ASSERT_GE(g.seitenzahl, 2);
    const size_t groups = static_cast<size_t>(g.seitenzahl);
    // Pages come group by group, and every group spans the same number of pages, so the page count
    // divides evenly by seitenzahl.
    ASSERT_EQ(doc->pages.size() % groups, 0u);
    const size_t perGroup = doc->pages.size() / groups;
    ASSERT_GE(perGroup, 2u);
    for (size_t p = 0; p < doc->pages.size(); ++p) {
        const QStringList t = pageTexts(doc->pages[p]);
        // Example: with 2 groups of 3 pages, pages 0 and 3 carry the header and the "Nr." caption,
        // and pages 2 and 5 carry the footer.
        const bool firstOfGroup = p % perGroup == 0;
        const bool lastOfGroup = p % perGroup == perGroup - 1;
        EXPECT_EQ(count(t, g.kopftxt), firstOfGroup ? 1 : 0) << p;
        EXPECT_EQ(count(t, QStringLiteral("Nr.")), firstOfGroup ? 1 : 0) << p;
        EXPECT_EQ(count(t, g.fusstxt), lastOfGroup ? 1 : 0) << p;
    }
    // Every page's rows are closed by a line below the lowest cell text.
    for (size_t p = 0; p < doc->pages.size(); ++p) {
        // Horizontal lines are those whose two ends share one y. The footer text is left out
        // because it sits below the table's closing line.
        double lowestText = 0, lowestLine = 0;
        for (const ReportOp& op : doc->pages[p].ops) {
            if (const auto* t = std::get_if<TextOp>(&op); t && t->text != g.fusstxt)
                lowestText = std::max(lowestText, t->pos.y());
            if (const auto* l = std::get_if<LineOp>(&op); l && l->from.y() == l->to.y())
                lowestLine = std::max(lowestLine, l->from.y());
        }
        EXPECT_GT(lowestLine, lowestText) << p;
    }
    // The second group holds the right-hand columns and starts again with row 1.
    const QStringList second = pageTexts(doc->pages[perGroup]);
    // With more than two groups the last column may belong to a later group, so the check is
    // waived in that case.
    EXPECT_TRUE(second.contains(QStringLiteral("r1c%1").arg(grid.colCount() - 1)) || groups > 2);
    EXPECT_FALSE(second.contains(QStringLiteral("r1c0")));
    // Row numbers start again in each group, so "1" appears once more.
    EXPECT_TRUE(second.contains(QStringLiteral("1")));
}

TEST(RaveTablePrint, UncheckedColumnsLeaveNoGapAndTooWideColumnsAreNarrowed)
{
    ReportCanvas c;
    // The margins are fixed so the widths can be computed: 210 - 25 - 20 = 165 usable.
    c.SetMarginLeft(25);
    c.SetMarginRight(20);
    c.SetFont(QStringLiteral("Arial"), 10);
    const TextGrid grid = makeGrid(1, {60, 60, 5000});
    // Column 1 is unchecked. The 5000-wide column 2 cannot share a group with column 0, so it
    // forces a second group.
    const auto groups = LayoutColumnGroups(c, grid, ColumnArrayFromChecks({true, false, true}));
    ASSERT_TRUE(groups);
    ASSERT_EQ(groups->size(), 2u);
    const auto& first = (*groups)[0].spalten;
    ASSERT_EQ(first.size(), 3u); // Nr., column 0, column 1 (no room)
    EXPECT_EQ(first[0].titel, QStringLiteral("Nr. "));
    // The third entry has zero width and therefore takes no room in the row.
    EXPECT_EQ(first[2].mm_width, 0);
    const auto& second = (*groups)[1].spalten;
    EXPECT_EQ(second[1].colnr, 2);
    // The over-wide column is narrowed to the space left after the number column, 165 minus the
    // width of "99999". It starts right after that column.
    EXPECT_NEAR(second[1].mm_width, 210 - 25 - 20 - c.TextWidth(QStringLiteral("99999")), 1e-9);
    EXPECT_NEAR(second[1].mm_left, 25 + c.TextWidth(QStringLiteral("99999")), 1e-9);
}

TEST(RaveTablePrint, LongCellsWrapAndRowsGrow)
{
    TRaveGitter g = settings();
    TextGrid grid = makeGrid(2, {60, 60});
    grid.rows[1][0] = QStringLiteral("Ein sehr langer Zellentext, der in der schmalen Spalte umbrechen muss.");
    // Two leading blanks are expected to be gone from the printed cell text.
    grid.rows[2][1] = QStringLiteral("  eingerückt");
    const auto doc = RaveTableDocument(grid, {}, g);
    ASSERT_TRUE(doc);
    const QStringList t = pageTexts(doc->pages[0]);
    EXPECT_TRUE(t.contains(QStringLiteral("eingerückt")));
    // The long cell takes several lines of its row; the next row follows below them.
    const qsizetype first = t.indexOf(QStringLiteral("Ein sehr "));
    const qsizetype last = t.indexOf(QStringLiteral("en muss."));
    ASSERT_GE(first, 0) << t.join(u'|').toStdString();
    ASSERT_GT(last, first + 4);
    // The next row's number is drawn only after the last piece of the grown row.
    EXPECT_GT(t.indexOf(QStringLiteral("2")), last);
}

TEST(RaveTablePrint, RefusesMoreThanAHundredColumnGroups)
{
    TRaveGitter g = settings();
    // 150 columns, each 3000 wide, need one group apiece, which is more than the limit. The
    // returned result tests false.
    EXPECT_FALSE(RaveTableDocument(makeGrid(1, std::vector<int>(150, 3000)), {}, g));
}

TEST(DirectTablePrint, MacrosInHeaderAndFooter)
{
    const QDateTime now(QDate(2026, 3, 14), QTime(10, 30, 5));
    // &D expands to the date as dd.MM.yyyy, &U to the time as hh:mm:ss, and &s to the page number
    // given as the third argument.
    EXPECT_EQ(ExpandHeaderMacros(QStringLiteral("Stand &D &U Seite &s"), now, 3),
              QStringLiteral("Stand 14.03.2026 10:30:05 Seite 3"));
    // "&&" yields one "&", and the unknown "&X" expands to nothing, which leaves two blanks.
    EXPECT_EQ(ExpandHeaderMacros(QStringLiteral("A && B &X C"), now, 1), QStringLiteral("A & B  C"));
    EXPECT_EQ(PrinterScale(0, 4960, 210), 0);
    // A zero third argument yields 0 instead of dividing by zero.
    EXPECT_EQ(PrinterScale(10, 4960, 0), 0);
    // The full extent maps onto the full pixel count.
    EXPECT_EQ(PrinterScale(210, 4960, 210), 4960);
}

TEST(DirectTablePrint, PrintsRowsHeaderAndPageNumbersToAPagedDevice)
{
    test::TempDir dir;
    const QString file = dir.file(QStringLiteral("direkt.pdf"));
    TextGrid grid = makeGrid(120, {60, 200, 60});
    // This cell's text must be clipped to its column and must not run into the next one.
    grid.rows[5][1] = QStringLiteral("Ein Text, der viel zu lang für seine Spalte ist und nicht hinüberragen darf");
    TPage ps;
    // &S in the header is expected to give the page number, so "Seite 1" and "Seite 2" must both
    // appear.
    ps.kopftxt = QStringLiteral("Übersicht Seite &S");
    ps.fusstxt = QStringLiteral("&& Fuss &X");
    {
        QPdfWriter writer(file);
        writer.setResolution(300);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        const int pages = PrintStringGrid(writer, grid, false, ps, DefaultDirectAlignment(), QDateTime::currentDateTime());
        EXPECT_GE(pages, 2);
    }
    const QString text = test::pdfText(file);
    EXPECT_TRUE(text.contains(QStringLiteral("Übersicht Seite 1")));
    EXPECT_TRUE(text.contains(QStringLiteral("Übersicht Seite 2")));
    EXPECT_TRUE(text.contains(QStringLiteral("& Fuss")));
    EXPECT_TRUE(text.contains(QStringLiteral("r120c2")));
    EXPECT_FALSE(text.contains(QStringLiteral("r1c0"))); // first column left out
    // PrintStringGrid leaves ps.seitenzahl at 1 although it printed two or more pages. The page
    // count comes from its return value.
    EXPECT_EQ(ps.seitenzahl, 1);
}

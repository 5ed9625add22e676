/*
 * Prints a text grid as a table on a ReportCanvas, splitting its columns into groups that each fit
 * the page width. LayoutColumnGroups turns on-screen column widths into print widths. It starts a
 * new group, headed again by a row-number column, whenever the next column would pass the right
 * margin. PrintRaveTable sets the margins, wraps every printed cell once, and then for each group
 * prints header text, a bold heading row, the chosen rows and footer text, with a new page for
 * each group. Each group repeats all chosen rows, so the row numbers tie the groups together.
 * RaveTableDocument runs this on a fresh canvas of the settings' page size.
 */
#include "report/RaveTablePrint.h"

#include "report/WrapText.h"

#include <cmath>

namespace velor::report {
namespace {

// Measured both on screen and on the canvas to give the screen-to-print width ratio.
const QString kSample = QStringLiteral("The quick brown Fox");
// Sets the width of the row-number column: five digits.
const QString kNrSample = QStringLiteral("99999");

// Value of column c from the choice array. Columns past index 199 or past the array's end count as
// 0, which keeps them shown.
int columnValue(const std::vector<int>& columns, int c)
{
    if (c > 199)
        return 0;
    return c < static_cast<int>(columns.size()) ? columns[static_cast<size_t>(c)] : 0;
}

// The row-number column; colnr -1 marks it throughout: it is right-aligned and shows row numbers
// instead of cells.
TSpalte numberColumn(double left, double width)
{
    return TSpalte{QStringLiteral("Nr. "), -1, left, width, ColorFromWin(clSilver), 2};
}

// A cell as printed: leading blanks removed, a cell of blanks only prints one blank.
QString printedText(const QString& cell)
{
    // For example, "  ab" prints "ab", "   " prints " ", and an empty cell stays empty.
    qsizetype i = 0;
    while (i < cell.size() && cell.at(i) == u' ')
        ++i;
    if (i == 0)
        return cell;
    return i == cell.size() ? QStringLiteral(" ") : cell.mid(i);
}

void setTableFont(ReportCanvas& c, const TRaveGitter& g, bool bold)
{
    c.SetFontDesc(g.TabFont);
    if (bold)
        c.SetBold(true);
    // Line height is 1.1 × font height, the same as for the header and footer fonts.
    c.SetLineHeight(c.GetFontHeight() * 1.1);
}

} // namespace

std::optional<std::vector<TSeite>> LayoutColumnGroups(ReportCanvas& canvas, const TextGrid& grid,
                                                      const std::vector<int>& columns)
{
    const double left = canvas.MarginLeft();
    const double right = canvas.PageWidth() - canvas.MarginRight();
    const double nrWidth = canvas.TextWidth(kNrSample);
    // Gives the print width per screen unit plus 5 %: a sample 40 mm wide in print and 100 units
    // on screen gives 0.42 mm per unit.
    const double scale = canvas.TextWidth(kSample) / grid.screenTextWidth(kSample) * 1.05;
    // No column may be wider than the page less the number column, so each column fits at least in
    // a group of its own.
    const double widest = canvas.PageWidth() - canvas.MarginLeft() - canvas.MarginRight() - nrWidth;

    std::vector<TSeite> groups(1);
    groups.back().spalten.push_back(numberColumn(left, nrWidth));
    for (int c = 0; c < grid.colCount(); ++c) {
        const int value = columnValue(columns, c);
        double w = std::nearbyint(grid.screenWidths[static_cast<size_t>(c)] * scale);
        if (w > widest)
            w = widest;
        // Unchosen columns keep their place in the group with zero width; they never cause a break
        // and are skipped when printing.
        if (value < 0)
            w = 0;
        const TSpalte& last = groups.back().spalten.back();
        // A column that would end past the right edge opens a new group: with the last column
        // ending at 180 mm, a 30 mm column and right = 200, the column starts the next group after
        // its number column.
        if (w > 0 && last.mm_left + last.mm_width + w > right) {
            // Needing more than kMaxColumnGroups groups fails the whole layout.
            if (static_cast<int>(groups.size()) >= kMaxColumnGroups)
                return std::nullopt;
            groups.emplace_back();
            groups.back().spalten.push_back(numberColumn(left, nrWidth));
        }
        const TSpalte& prev = groups.back().spalten.back();
        // Each column starts where the previous one ends; its caption is row 0 of the grid.
        groups.back().spalten.push_back(
            TSpalte{grid.cell(0, c), c, prev.mm_left + prev.mm_width, w, Qt::white, value});
    }
    return groups;
}

bool PrintRaveTable(ReportCanvas& c, const TextGrid& grid, const std::vector<int>& columns,
                    TRaveGitter& g)
{
    c.SetMarginLeft(g.mm_links);
    c.SetMarginTop(g.mm_oben);
    c.SetMarginRight(g.mm_rechts);
    c.SetMarginBottom(g.mm_unten);
    const int rowCount = grid.rowCount();
    // Row 0 is the heading, so a grid without rows prints nothing and fails.
    if (rowCount < 1)
        return false;
    // Data rows are clamped into 1 .. rowCount - 1, and last never lies before first: rowCount 10,
    // firstzeile 0 and lastzeile 50 give rows 1 to 9.
    const int first = std::min(std::max(g.firstzeile, 1), rowCount - 1);
    const int last = std::min(std::max(g.lastzeile, first), rowCount - 1);

    const QColor gridColor = ColorFromWin(g.rahmenfarbe);
    setTableFont(c, g, false);
    c.SetPen(gridColor, 1);
    const auto layout = LayoutColumnGroups(c, grid, columns);
    if (!layout)
        return false;
    const std::vector<TSeite>& groups = *layout;
    // The group count is handed back through the settings.
    g.seitenzahl = static_cast<int>(groups.size());

    // Every printed cell is wrapped once; the lines serve the line counts and the printing.
    const int colCount = grid.colCount();
    // Print width per grid column; unchosen and zero-width columns stay 0 and are neither wrapped
    // nor printed.
    std::vector<double> colWidth(static_cast<size_t>(colCount), 0);
    for (const TSeite& s : groups)
        for (const TSpalte& col : s.spalten)
            if (col.colnr >= 0)
                colWidth[static_cast<size_t>(col.colnr)] = col.mm_width;
    const double nrWidth = groups.front().spalten.front().mm_width;
    std::vector<std::vector<QStringList>> wrapped(static_cast<size_t>(rowCount));
    std::vector<int> lineCount(static_cast<size_t>(rowCount), 1);
    // Wraps row r's cells to their column widths in the current font and records the row's line
    // count: its tallest cell, at least 1.
    auto wrapRow = [&](int r) {
        auto& cells = wrapped[static_cast<size_t>(r)];
        cells.resize(static_cast<size_t>(colCount));
        int lines = 1;
        for (int col = 0; col < colCount; ++col) {
            const double w = colWidth[static_cast<size_t>(col)];
            if (w <= 0)
                continue;
            const QString text = r == 0 ? grid.cell(0, col) : printedText(grid.cell(r, col));
            cells[static_cast<size_t>(col)] = WrapText(w, text, c);
            lines = std::max(lines, static_cast<int>(cells[static_cast<size_t>(col)].size()));
        }
        lineCount[static_cast<size_t>(r)] = lines;
    };
    // The heading is wrapped in the bold font it prints in, and its height also covers the wrapped
    // number caption.
    setTableFont(c, g, true);
    QStringList nrCaption = WrapText(nrWidth, QStringLiteral("Nr. "), c);
    for (QString& line : nrCaption) // right-aligned: the margin stands for the trailing blank
        while (line.endsWith(u' '))
            line.chop(1);
    wrapRow(0);
    lineCount[0] = std::max(lineCount[0], static_cast<int>(nrCaption.size()));
    // Only the chosen data rows are wrapped, in the regular font.
    setTableFont(c, g, false);
    for (int r = first; r <= last; ++r)
        wrapRow(r);

    const double pageW = c.PageWidth();
    const double left = g.mm_links;
    const double right = pageW - g.mm_rechts;
    // Line i of a wrapped cell; a line the cell does not have stays empty.
    auto lineOf = [](const QStringList& lines, int i) { return i < lines.size() ? lines.at(i) : QString(); };
    // Every cell shows a blank before its text (and the row number one after it): the tab
    // stops keep one blank of the current font as margin, so the recorded texts share the
    // wrapped lines instead of copying them.
    auto setTabs = [&c, &g](const TSeite& s, int shade) {
        const int lines = g.printrahmen ? ReportCanvas::BoxLeft | ReportCanvas::BoxRight : ReportCanvas::BoxNone;
        const double blank = c.TextWidth(QStringLiteral(" "));
        c.ClearTabs();
        for (const TSpalte& col : s.spalten)
            if (col.mm_width > 0)
                c.SetTab(col.mm_left, col.colnr < 0 ? ReportCanvas::Justify::Right : ReportCanvas::Justify::Left,
                         col.mm_width, blank, lines, shade);
    };
    // Draws a rule from the group's left edge to the right edge of its last shown column.
    auto horizontal = [&c](const TSeite& s, double y) {
        const TSpalte& a = s.spalten.front();
        double x2 = a.mm_left;
        for (const TSpalte& col : s.spalten)
            if (col.mm_width > 0)
                x2 = col.mm_left + col.mm_width;
        c.MoveTo(a.mm_left, y);
        c.LineTo(x2, y);
    };
    // The next NewLine starts a new page: the rows of this page get their closing line first.
    auto breaksPage = [&c]() {
        // Compares the next line's bottom with the bottom margin; the tiny tolerance keeps
        // rounding from predicting a break where none happens.
        return c.YPos() + c.LineHeight() + c.FontDescent() > c.PageHeight() - c.MarginBottom() + 1e-9;
    };

    for (size_t gi = 0; gi < groups.size(); ++gi) {
        const TSeite& s = groups[gi];
        // Each group after the first starts a new page.
        if (gi > 0)
            c.NewPage();
        if (g.kopfda) {
            c.SetFontDesc(g.KopfFont);
            c.SetLineHeight(c.GetFontHeight() * 1.1);
            // kopfalign 0 means left, 2 right, and anything else centred between the margins.
            if (g.kopfalign == 0)
                c.PrintLeft(g.kopftxt, left);
            else if (g.kopfalign == 2)
                c.PrintRight(g.kopftxt, right);
            else
                c.PrintCenter(g.kopftxt, left + (pageW - g.mm_links - g.mm_rechts) / 2);
            c.NewLine();
        }

        // Heading row.
        setTableFont(c, g, true);
        c.SetPen(gridColor, 1);
        c.NewLine();
        c.SetTabColor(ColorFromWin(clSilver));
        // Heading cells are shaded silver; the data rows below use white.
        setTabs(s, 50);
        if (g.printrahmen)
            horizontal(s, c.LineTop());
        // The heading is printed one canvas line at a time across all cells, so a wrapped caption
        // continues on the next canvas line.
        for (int j = 0; j < lineCount[0]; ++j) {
            if (j > 0)
                c.NewLine();
            for (const TSpalte& col : s.spalten)
                if (col.mm_width > 0)
                    c.PrintTab(lineOf(col.colnr < 0 ? nrCaption : wrapped[0][static_cast<size_t>(col.colnr)], j));
        }
        setTableFont(c, g, false);
        c.SetTabColor(Qt::white);
        setTabs(s, 50);

        // Data rows.
        for (int r = first; r <= last; ++r) {
            // Before a row moves to a new page, the rows on this page get their closing rule.
            if (g.printrahmen && breaksPage())
                horizontal(s, c.LineBottom());
            c.NewLine();
            if (g.printrahmen)
                horizontal(s, c.LineTop());
            const auto& cells = wrapped[static_cast<size_t>(r)];
            // A row takes as many canvas lines as its tallest cell; shorter cells print empty
            // lines, and the row number appears only on the first line.
            for (int i = 0; i < lineCount[static_cast<size_t>(r)]; ++i) {
                if (i > 0) {
                    if (g.printrahmen && breaksPage())
                        horizontal(s, c.LineBottom());
                    c.NewLine();
                }
                for (const TSpalte& col : s.spalten) {
                    if (col.mm_width <= 0)
                        continue;
                    if (col.colnr < 0)
                        c.PrintTab(i == 0 ? QString::number(r) : QString());
                    else
                        c.PrintTab(lineOf(cells[static_cast<size_t>(col.colnr)], i));
                }
            }
        }
        // Closing rule under the group's last row.
        if (g.printrahmen)
            horizontal(s, c.LineBottom());

        if (g.fussda) {
            c.SetFontDesc(g.FussFont);
            c.SetLineHeight(c.GetFontHeight() * 1.1);
            // The footer goes one font height above the bottom margin on the page where the group
            // ends. fussalign 1 centres it, 2 right-aligns it, and anything else left-aligns it.
            const double y = c.PageHeight() - g.mm_unten - c.GetFontHeight();
            const double w = c.TextWidth(g.fusstxt);
            double x = left;
            if (g.fussalign == 1)
                x = left + (pageW - g.mm_links - g.mm_rechts) / 2 - w / 2;
            else if (g.fussalign == 2)
                x = right - w;
            c.PrintXY(x, y, g.fusstxt);
        }
    }
    return true;
}

std::optional<ReportDocument> RaveTableDocument(const TextGrid& grid, const std::vector<int>& columns,
                                                TRaveGitter& settings)
{
    // The page size comes from the settings. The result is nullopt when there are no rows or too
    // many column groups.
    ReportCanvas canvas(QSizeF(settings.mm_seitenbreite, settings.mm_seitenhoehe));
    if (!PrintRaveTable(canvas, grid, columns, settings))
        return std::nullopt;
    return canvas.takeDocument();
}

std::vector<int> ColumnArrayFromChecks(const std::vector<bool>& checked)
{
    // Builds a fixed-size array: checked columns get 0, and the rest, including every index past
    // `checked`, get -1, which leaves them out.
    std::vector<int> a(kColumnArraySize, -1);
    for (size_t i = 0; i < checked.size() && i < a.size(); ++i)
        a[i] = checked[i] ? 0 : -1;
    return a;
}

} // namespace velor::report

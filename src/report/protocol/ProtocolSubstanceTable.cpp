/*
 * Prints the hazardous-substance table of the landscape protocol. SubstancePrintColumns maps the
 * print format's entries to columns, and SubstancePrintCells reads the stored rows into texts per
 * column. SubstanceNaturalWidths measures those texts and FitSubstanceColumnWidths narrows the
 * widths to the page. SubstanceTablePrinter then draws the title, the heading band and the rows,
 * repeating the band after every page break. The printer keeps references to the column and width
 * vectors, so they must outlive it, and it sets its own font, pen and brush before each drawing
 * step because the canvas state is shared.
 */
#include "report/protocol/ProtocolSubstanceTable.h"

#include "ini/IniFile.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "report/ReportCanvas.h"
#include "report/WrapText.h"
#include "report/protocol/ProtocolPages.h"
#include "report/protocol/RowPieces.h"
#include "special/SubstanceColumns.h"
#include "special/SubstanceTable.h"

#include <algorithm>
#include <cmath>

namespace velor::report {

std::vector<SubstancePrintColumn> SubstancePrintColumns(const TPage& page)
{
    std::vector<SubstancePrintColumn> columns;
    // GefStoffTitel and GefStoffAusr are indexed with the same i, so they must be at least as long
    // as GefStoffKey.
    for (size_t i = 0; i < page.GefStoffKey.size(); ++i) {
        if (page.GefStoffKey[i].isEmpty())
            continue;
        SubstancePrintColumn c;
        c.key = page.GefStoffKey[i];
        c.caption = page.GefStoffTitel[i];
        // Out-of-range alignments are clamped: 5 prints right-aligned and -1 left-aligned.
        c.alignment = std::clamp(page.GefStoffAusr[i], 0, 2);
        // Only entry 0 can be the position column, and only when its key is not empty, because
        // empty entries are skipped first.
        c.position = i == 0;
        if (!c.position) {
            const int n = SubstanceColumnOf(c.key.trimmed());
            // SubstanceColumnOf counts from 1. A result of 0 or below marks an unknown key, whose
            // cells print empty.
            c.cell = n >= 1 ? n - 1 : -1;
        }
        columns.push_back(c);
    }
    return columns;
}

std::vector<int> FitSubstanceColumnWidths(std::vector<int> widths, double width)
{
    // The sum is taken in double so it can be compared with a fractional page width.
    auto sum = [&] {
        double s = 0;
        for (int w : widths)
            s += w;
        return s;
    };
    // Every step narrows the widest column by at least 1 mm and never below the least
    // width, so the loop ends also for a width of 0 or below (or NaN, which nothing exceeds).
    while (sum() > width) {
        const double excess = sum() - width;
        const auto widest = std::max_element(widths.begin(), widths.end());
        const int floor = kSubstanceMinColumnWidth;
        // Once the widest column is at the floor, every column is, so nothing more can be
        // narrowed. An empty vector also stops the loop here.
        if (widest == widths.end() || *widest <= floor)
            break;
        // Example: widths {40, 20} for width 45 leave excess 15. Half of 40 is 20, which is not
        // below 15, so the widest column becomes 40 − 15 = 25 and the sum is 45. For {100, 10} and
        // width 50, the 100 is first halved to 50 and then cut to 40.
        const int half = static_cast<int>(std::nearbyint(*widest / 2.0));
        int narrowed;
        if (half < excess)
            narrowed = half;
        else
            narrowed = *widest - static_cast<int>(std::ceil(excess - 1e-9));
        *widest = std::clamp(narrowed, floor, *widest - 1);
    }
    return widths;
}

SubstanceCells SubstancePrintCells(const QString& assessmentFile,
                                   const std::vector<SubstancePrintColumn>& columns)
{
    SubstanceCells cells;
    // A missing file gives no rows, so only the title and the band print.
    if (!Fs::isFile(assessmentFile))
        return cells;
    const TGefStoffTabelle table = ReadSubstanceTable(IniFile(assessmentFile));
    cells.reserve(table.rows.size());
    int n = 0;
    for (const TGefStoffZeile& row : table.rows) {
        // Row numbers for the position column count from 1 in file order.
        ++n;
        QStringList texts;
        texts.reserve(static_cast<qsizetype>(columns.size()));
        for (const SubstancePrintColumn& c : columns) {
            if (c.position)
                texts << QString::number(n);
            else if (c.cell >= 0)
                texts << row.zellen[static_cast<size_t>(c.cell)];
            else
                texts << QString();
        }
        cells.push_back(std::move(texts));
    }
    return cells;
}

std::vector<int> SubstanceNaturalWidths(ReportCanvas& canvas, const TPage& page,
                                        const std::vector<SubstancePrintColumn>& columns,
                                        const SubstanceCells& cells)
{
    const QString pad = QStringLiteral("88");
    std::vector<double> widest(columns.size(), 0.0);
    // Captions are measured in the heading font and cells in the body font, so the per-column
    // maximum covers both fonts.
    canvas.SetFontDesc(page.gefkopffont);
    for (size_t c = 0; c < columns.size(); ++c)
        widest[c] = canvas.TextWidth(columns[c].caption + pad);
    canvas.SetFontDesc(page.gefbodyfont);
    // Each row from SubstancePrintCells holds exactly one text per column, which the indexing
    // below relies on.
    for (const QStringList& row : cells)
        for (size_t c = 0; c < columns.size(); ++c)
            widest[c] = std::max(widest[c], canvas.TextWidth(row[static_cast<qsizetype>(c)] + pad));
    std::vector<int> widths;
    widths.reserve(columns.size());
    for (double w : widest)
        widths.push_back(static_cast<int>(std::nearbyint(w)));
    return widths;
}

namespace {

// Draws the table on the pages of a protocol job.
class SubstanceTablePrinter {
public:
    // Column edges add up from the page's left margin: widths {10, 30} at a left margin of 15 give
    // edges 15 and 25 and a right edge of 55.
    SubstanceTablePrinter(ProtocolPages& pages, const std::vector<SubstancePrintColumn>& columns,
                          const std::vector<int>& widths)
        : m_pages(pages), m_canvas(pages.canvas()), m_page(pages.page()), m_columns(columns),
          m_widths(widths), m_x0(pages.left())
    {
        double x = m_x0;
        for (int w : m_widths) {
            m_lefts.push_back(x);
            x += w;
        }
        m_right = x;
        // Captions wrapped once: the band is the same on every page.
        m_canvas.SetFontDesc(m_page.gefkopffont);
        m_headLine = 1.1 * m_canvas.GetFontHeight();
        qsizetype lines = 1;
        for (size_t c = 0; c < m_columns.size(); ++c) {
            // Wrapping to the width minus 2 leaves the 1 mm inner margin on each side that drawing
            // adds at left + 1.
            m_captions.push_back(m_pages.wrap(m_columns[c].caption, m_widths[c] - 2));
            lines = std::max(lines, m_captions.back().size());
        }
        // Example: a font height of 4 and a caption that wraps to two lines give a band of 4.4 × 2
        // + 4 = 12.8 mm.
        m_bandHeight = m_headLine * static_cast<double>(lines) + 4;
        m_canvas.SetFontDesc(m_page.gefbodyfont);
        m_bodyLine = 1.1 * m_canvas.GetFontHeight();
    }

    double title(double y)
    {
        if (m_page.geftitel.isEmpty())
            return y;
        m_canvas.SetFontDesc(m_page.titelfont);
        const double h = m_canvas.GetFontHeight();
        // The text is placed 0.75 of the font height below y, and 3 mm of space is left under the
        // title.
        m_canvas.PrintXY(m_x0, y + 0.75 * h, m_page.geftitel);
        return y + h + 3;
    }

    double band(double y)
    {
        setPen();
        m_canvas.SetBrush(ColorFromWin(m_page.gefkopfcolor));
        m_canvas.SetFontDesc(m_page.gefkopffont);
        const double h = m_canvas.GetFontHeight();
        const double bottom = y + m_bandHeight;
        m_canvas.Rectangle(m_x0, y, m_right, bottom);
        // The brush is cleared right after the rectangle, so only the band takes the heading
        // colour.
        m_canvas.ClearBrush();
        for (size_t c = 0; c < m_columns.size(); ++c) {
            double base = y + 2 + 0.75 * h;
            for (const QString& line : m_captions[c]) {
                // Blank lines print nothing but still advance the line position, which keeps the
                // columns' lines level.
                if (!line.trimmed().isEmpty()) {
                    const double inner = m_widths[c] - 2 - m_canvas.TextWidth(line);
                    // Captions are centred; when a caption is wider than its column, the negative
                    // offset is dropped and the caption starts at the 1 mm margin.
                    m_canvas.PrintXY(m_lefts[c] + 1 + std::max(0.0, inner / 2), base, line);
                }
                base += m_headLine;
            }
            // The first column's left edge comes from the band rectangle, so only the inner
            // separators are drawn.
            if (c > 0)
                verticalLine(m_lefts[c], y, bottom);
        }
        // A fresh band means no row stands on this page yet, which lets row() split a tall row
        // right here.
        m_rowsOnPage = false;
        return bottom;
    }

    // One row: on this page when it fits, else on the next; a row taller than an empty page
    // starts on a page of its own (unless this one holds no row yet) and continues on the
    // following pages after its last whole line, each piece a closed grid row.
    double row(double y, const QStringList& texts)
    {
        const std::vector<QStringList> lines = wrapCells(texts);
        int count = 1;
        for (const QStringList& l : lines)
            count = std::max(count, static_cast<int>(l.size()));
        // The layout is 1 mm above, one body line per text line and 1 mm below, with no minimum
        // height, so three lines take 2 + 3 × m_bodyLine; this matches the bottom that drawPiece
        // computes.
        const LinePitch pitch{1, m_bodyLine, 1, 0};
        const double height = pitch.height(count);
        const double limit = m_pages.bottomLimit();
        const double emptyPageTop = m_pages.contentTop() + m_bandHeight;
        const bool fitsEmptyPage = emptyPageTop + height <= limit + 1e-9;
        // The page counts as fresh when nothing but the band stands above y.
        bool fresh = !m_rowsOnPage && y <= emptyPageTop + 1e-9;
        // A row that does not fit what is left of the page moves on, except a row taller than any
        // page arriving on a page without rows, which starts splitting here.
        if (y + height > limit + 1e-9 && (fitsEmptyPage || m_rowsOnPage)) {
            y = nextPage();
            fresh = true;
        }
        RowAcrossPages table;
        // Every piece is drawn as the same closed grid row, whether or not it ends the row.
        table.drawPiece = [&](double top, int first, int n, bool) {
            return drawPiece(top, lines, first, n);
        };
        table.nextPage = [this] { return nextPage(); };
        table.limit = [this] { return m_pages.bottomLimit(); };
        y = DrawRowAcrossPages(y, count, pitch, fresh, table);
        // From now on, a row that does not fit this page moves to the next one instead of
        // splitting here.
        m_rowsOnPage = true;
        return y;
    }

private:
    void setPen() { m_canvas.SetPen(ColorFromWin(m_page.geftabfarbe), m_page.gefgitterdicke); }
    void setBody() { m_canvas.SetFontDesc(m_page.gefbodyfont); }

    void verticalLine(double x, double y1, double y2)
    {
        m_canvas.MoveTo(x, y1);
        m_canvas.LineTo(x, y2);
    }

    double nextPage()
    {
        const double top = m_pages.pageBreak();
        // The band is repeated at the new page's content top, and rows continue below it.
        return band(top);
    }

    std::vector<QStringList> wrapCells(const QStringList& texts)
    {
        setBody();
        std::vector<QStringList> lines;
        lines.reserve(m_columns.size());
        for (size_t c = 0; c < m_columns.size(); ++c)
            lines.push_back(m_pages.wrap(texts[static_cast<qsizetype>(c)], m_widths[c] - 2));
        return lines;
    }

    // Lines first .. first + n - 1 of the cells as a closed grid row at y; returns its bottom.
    double drawPiece(double y, const std::vector<QStringList>& lines, int first, int n)
    {
        setPen();
        m_canvas.ClearBrush();
        setBody();
        const double h = m_canvas.GetFontHeight();
        // The bottom is 1 mm above + n lines + 1 mm below, the same as LinePitch::height(n).
        const double bottom = y + m_bodyLine * n + 2;
        // Only the bottom line and the vertical lines are drawn: the top edge is the band's bottom
        // or the previous piece's bottom line.
        m_canvas.MoveTo(m_x0, bottom);
        m_canvas.LineTo(m_right, bottom);
        verticalLine(m_right, y, bottom);
        for (size_t c = 0; c < m_columns.size(); ++c) {
            const QStringList& cell = lines[c];
            for (int k = 0; k < n; ++k) {
                const int i = first + k;
                // Cells with fewer lines than the row leave the rest of their lines empty.
                if (i >= cell.size())
                    break;
                const QString& line = cell[i];
                if (line.trimmed().isEmpty())
                    continue;
                const double inner = m_widths[c] - 2 - m_canvas.TextWidth(line);
                double offset = 0;
                // Example: a column 30 mm wide holding text 10 mm wide has 18 mm free, so the text
                // shifts 9 mm when centred and 18 mm when right-aligned.
                if (m_columns[c].alignment == 1)
                    offset = inner / 2;
                else if (m_columns[c].alignment == 2)
                    offset = inner;
                m_canvas.PrintXY(m_lefts[c] + 1 + std::max(0.0, offset),
                                 y + 1 + k * m_bodyLine + 0.75 * h, line);
            }
            verticalLine(m_lefts[c], y, bottom);
        }
        return bottom;
    }

    ProtocolPages& m_pages;
    ReportCanvas& m_canvas;
    const TPage& m_page;
    const std::vector<SubstancePrintColumn>& m_columns;
    const std::vector<int>& m_widths;
    double m_x0;
    double m_right = 0;
    std::vector<double> m_lefts;
    std::vector<QStringList> m_captions;
    double m_headLine = 0;
    double m_bodyLine = 0;
    double m_bandHeight = 0;
    bool m_rowsOnPage = false;
};

} // namespace

double PrintSubstanceTable(ProtocolPages& pages, double y)
{
    const TPage& page = pages.page();
    const int start = pages.percent();
    // Half of what is left when the hazard table follows, else all of it.
    const int share = page.PrintElement[ElemHazards]
                          ? static_cast<int>(std::nearbyint((100 - start) * 0.5))
                          : 100 - start;
    auto at = [&](double f) { return start + static_cast<int>(std::nearbyint(f * share)); };
    pages.step(QStringLiteral("Initialisiere den Drucker ..."));
    pages.step(QStringLiteral("Lade Gefahrstoffe ..."), at(0.1));
    const std::vector<SubstancePrintColumn> columns = SubstancePrintColumns(page);
    // The stored table, not the working copy of an editor that is open.
    const QString file = Fs::resolve(
        Path::join(pages.sources().workSystemDir, pages.sources().key + QStringLiteral(".dat")));
    const SubstanceCells cells = SubstancePrintCells(file, columns);
    pages.step(QStringLiteral("Berechne Spaltenbreiten der Gefahrstofftabelle ..."));
    const std::vector<int> widths = FitSubstanceColumnWidths(
        SubstanceNaturalWidths(pages.canvas(), page, columns, cells), pages.printableWidth());
    pages.step(QStringLiteral("Drucke Tabelle mit Gefahrstoffen ..."), at(0.2));
    // Cancellation is checked only here, before drawing. Once drawing starts, every row is
    // printed.
    if (pages.cancelled())
        return y;

    y = pages.startSection(y);
    pages.step(QStringLiteral("Drucke Seitentitel ..."), at(0.5));
    SubstanceTablePrinter printer(pages, columns, widths);
    y = printer.title(y);
    // Without columns only the title prints: no band and no rows.
    if (!columns.empty()) {
        pages.step(QStringLiteral("Drucke Kopfzeile der Gefahrstofftabelle ..."));
        y = printer.band(y);
        const QString of = QStringLiteral(" von ") + QString::number(cells.size());
        for (size_t r = 0; r < cells.size(); ++r) {
            pages.step(QStringLiteral("Drucke Tabellenzeile: ") + QString::number(r + 1) + of);
            y = printer.row(y, cells[r]);
        }
    }
    // The page stays open: what follows starts a new page when it prints; the end of the job
    // prints the footer of the last page.
    pages.step(QStringLiteral("Gefahrstofftabelle komplett gedruckt"), start + share);
    return y;
}

LandscapeSection SubstanceTableSection()
{
    return [](ProtocolPages& pages, double y, const QStringList& nodes) {
        // With a node list only the listed hazards are printed.
        if (!nodes.isEmpty())
            return y;
        return PrintSubstanceTable(pages, y);
    };
}

} // namespace velor::report

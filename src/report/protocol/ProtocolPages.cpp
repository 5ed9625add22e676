/*
 * Keeps the page frame of one protocol job on a ReportCanvas: page geometry, header and footer
 * cells, the quality-assurance box of page 1, page breaks and the page counter. Sections ask
 * startSection or pageBreak where to print and limit how far down they may go. endPage and finish
 * draw what the current page owes before the canvas moves on, and per-page markers allow one
 * header and one footer per page. The counter starts at 1 and rises only in endPage, and printed
 * numbers add the job's offset.
 */
#include "report/protocol/ProtocolPages.h"

#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "report/ProtocolFormat.h"
#include "report/ReportCanvas.h"
#include "report/protocol/ProtocolJob.h"
#include "report/WrapText.h"

#include <algorithm>
#include <cmath>

namespace velor::report {

namespace {

// The picture of a cell from the print formats' picture folder; empty when none is linked
// or the copy is missing.
QString cellPicture(const QString& dfvpfad, const QString& name)
{
    // Callers skip the picture when this returns empty: for names IsPictureLinked rejects, or when
    // no file exists under the format folder's bilder subfolder.
    if (!IsPictureLinked(name))
        return {};
    const QString path = Fs::resolve(Path::join(dfvpfad, QStringLiteral("bilder"), name));
    return Fs::isFile(path) ? path : QString();
}

} // namespace

ProtocolPages::ProtocolPages(ReportCanvas& canvas, const TPage& page,
                             const ProtocolSources& sources, bool portrait, int pageOffset)
    : m_canvas(canvas), m_page(page), m_sources(sources), m_portrait(portrait), m_offset(pageOffset)
{
    if (portrait) {
        m_width = page.mm_seitenbreite;
        m_height = page.mm_seitenhoehe;
        m_top = page.mm_oben;
        m_bottom = page.mm_unten;
        m_left = page.mm_links;
        m_right = page.mm_rechts;
        // Portrait pages need both header switches; landscape pages only the global one.
        m_hasHeader = page.headerenabled && page.header1enabled;
        m_hasFooter = page.footerenabled && page.footer1enabled;
    } else {
        // The margins turn with the paper.
        m_width = page.mm_seitenhoehe;
        m_height = page.mm_seitenbreite;
        // Turned a quarter: the portrait left margin becomes the top, top becomes right, right
        // becomes bottom and bottom becomes left.
        m_top = page.mm_links;
        m_right = page.mm_oben;
        m_bottom = page.mm_rechts;
        m_left = page.mm_unten;
        m_hasHeader = page.headerenabled;
        m_hasFooter = page.footerenabled;
    }
}

double ProtocolPages::contentTop() const
{
    // E.g. top margin 20, header 10 and distance 5 give 35 mm; without a header, 20.
    return m_top + (m_hasHeader ? m_page.mm_headerheight + m_page.mm_headerdist : 0);
}

double ProtocolPages::bottomLimit() const
{
    // E.g. height 297, bottom margin 20, footer 10 and distance 5 give 262 mm.
    return m_height - m_bottom - (m_hasFooter ? m_page.mm_footerheight + m_page.mm_footerdist : 0);
}

double ProtocolPages::limit(double extra) const
{
    // Keeps sections clear of the 25 mm quality-assurance box plus a gap: with a bottom limit of
    // 262 and extra 0, page 1 stops at 227.
    if (m_counter == 1 && m_titlePage && m_page.printqstable)
        extra = std::max(extra, 35.0);
    return bottomLimit() - extra;
}

void ProtocolPages::setProgress(ProtocolProgress* progress, int percent)
{
    m_progress = progress;
    m_percent = percent;
}

void ProtocolPages::step(const QString& text, int percent)
{
    // A negative value keeps the last percentage; others are clamped, so 130 reports as 100.
    if (percent >= 0)
        m_percent = std::clamp(percent, 0, 100);
    if (m_progress)
        m_progress->step(text, m_percent);
}

bool ProtocolPages::cancelled() const
{
    return m_progress && m_progress->cancelled();
}

QStringList ProtocolPages::wrap(const QString& text, double width) const
{
    return WrapText(width, text, m_canvas);
}

void ProtocolPages::textLine(double x, double yTop, const QString& text)
{
    if (!text.isEmpty())
        m_canvas.PrintXY(x, yTop + 0.75 * m_canvas.GetFontHeight(), text);
}

void ProtocolPages::printCells(bool header)
{
    const TFontDesc& font = header ? m_page.headerfont : m_page.footerfont;
    const auto& types = header ? m_page.headertype : m_page.footertype;
    const auto& texts = header ? m_page.headertxt : m_page.footertxt;
    const auto& images = header ? m_page.headerimage : m_page.footerimage;
    const auto& widths = header ? m_page.headerwidth : m_page.footerwidth;
    const double cellHeight = header ? m_page.mm_headerheight : m_page.mm_footerheight;
    // Face, size, colour, bold and italic of the cell font.
    m_canvas.SetFontDesc(font);
    m_canvas.SetUnderline(false);
    m_canvas.SetStrikeout(false);
    const double size = m_canvas.GetFontHeight();
    // The text baseline depends only on the margin and font size, not on the cell height: 0.75 of
    // the font size below the top margin, or above the bottom margin.
    const double baseline = header ? m_top + 0.75 * size : m_height - m_bottom - 0.75 * size;
    const double pw = printableWidth();
    // Cells 0, 1 and 2 align left, centred and right across the printable width.
    for (size_t c = 0; c < 3; ++c) {
        if (types[c] == CellPicture) {
            const QString path = cellPicture(m_sources.dfvpfad, images[c]);
            const QSize px = path.isEmpty() ? QSize() : ReportCanvas::PictureFileSize(path);
            if (px.isEmpty())
                continue;
            // A picture first fills the cell height, with its width taken from the aspect ratio;
            // if too wide, the width is capped and the height recomputed. E.g. printable width 170
            // caps at about 54.7 mm, and a cell width of 40 lowers that to 40.
            double h = cellHeight;
            double w = ReportCanvas::CalcGraphicWidth(h, px);
            // A cell's maximum width, and never wider than a third of the line.
            double maxW = pw / 3 - 2;
            if (widths[c] >= 1)
                maxW = std::min(maxW, double(widths[c]));
            if (w > maxW && maxW > 0) {
                w = maxW;
                h = ReportCanvas::CalcGraphicHeight(w, px);
            }
            const double y = header ? m_top + (cellHeight - h) / 2
                                    : m_height - m_bottom - cellHeight + (cellHeight - h) / 2;
            double x = m_left + 1;
            // A centred cell never starts closer than 1 mm to the left margin; the right picture
            // ends 1 mm inside the right margin.
            if (c == 1)
                x = m_left + std::max(1.0, (pw - w) / 2);
            else if (c == 2)
                x = m_width - m_right - 1 - w;
            m_canvas.PrintBitmapRect(x, y, x + w, y + h, path);
            continue;
        }
        const QString text =
            HeaderCellText(types[c], !header, texts[c], printedPageNumber(), m_sources);
        if (text.isEmpty())
            continue;
        const double w = m_canvas.TextWidth(text);
        double x = m_left;
        if (c == 1)
            x = m_left + std::max(1.0, (pw - w) / 2);
        else if (c == 2)
            x = m_width - m_right - w;
        m_canvas.PrintXY(x, baseline, text);
    }
}

void ProtocolPages::printHeader()
{
    // Markers start at 0 and the counter at 1, so the first call on each page prints and repeats
    // return at once.
    if (!m_hasHeader || m_headerOnPage == m_counter)
        return;
    m_headerOnPage = m_counter;
    printCells(true);
}

void ProtocolPages::printFooter()
{
    if (!m_hasFooter || m_footerOnPage == m_counter)
        return;
    m_footerOnPage = m_counter;
    printCells(false);
}

void ProtocolPages::printQsTable()
{
    if (m_qsDone || m_counter != 1 || !m_titlePage || !m_page.printqstable)
        return;
    m_qsDone = true;
    // The 25 mm box rests on the bottom limit; limit() reserves 35 mm on page 1 for it.
    const double boxBottom = bottomLimit();
    const double boxTop = boxBottom - 25;
    const double pw = printableWidth();
    // Columns are round(pw/3) wide, so the last one takes the rest: pw 170 puts dividers at 57 and
    // 114 and leaves 56 mm.
    const double colW = std::nearbyint(pw / 3);
    ReportCanvas& c = m_canvas;
    c.SetPen(Qt::black, 1);
    c.ClearBrush();
    c.Rectangle(m_left, boxTop, m_left + pw, boxBottom);
    for (int i = 1; i <= 2; ++i) {
        c.MoveTo(m_left + i * colW, boxTop);
        c.LineTo(m_left + i * colW, boxBottom);
    }
    c.SetFontDesc(TFontDesc{clBlack, QStringLiteral("Arial"), 10, 0});
    // 3.53 mm per line, about PtToMm(10).
    const double step = 3.53;
    for (int col = 0; col < 3; ++col) {
        const double x = m_left + col * colW + 1;
        const QStringList upper = wrap(m_page.qs_tabelle[static_cast<size_t>(col)], colW - 2);
        double base = boxTop + 1 + 0.75 * step;
        for (const QString& line : upper) {
            if (!line.isEmpty())
                c.PrintXY(x, base, line);
            base += step;
        }
        const QStringList lower = wrap(m_page.qs_tabelle[static_cast<size_t>(col + 3)], colW - 2);
        // Lower texts (entries 3 to 5) are bottom-aligned: each extra line raises the start by one
        // step, so the last baseline sits 2 mm plus 0.75 step above the box bottom.
        base = boxBottom - 2 - 0.75 * step - (lower.size() - 1) * step;
        for (const QString& line : lower) {
            if (!line.isEmpty())
                c.PrintXY(x, base, line);
            base += step;
        }
    }
    const QString path = cellPicture(m_sources.dfvpfad, m_page.qspicture);
    const QSize px = path.isEmpty() ? QSize() : ReportCanvas::PictureFileSize(path);
    if (!px.isEmpty()) {
        // Centred in the first column, at most 23 mm high; the width cap is the column less 2 mm,
        // or qsmaxwidth when that is at least 3 and smaller.
        double maxW = colW - 2;
        if (m_page.qsmaxwidth >= 3 && m_page.qsmaxwidth < maxW)
            maxW = m_page.qsmaxwidth;
        double h = 23;
        double w = ReportCanvas::CalcGraphicWidth(h, px);
        if (w > maxW) {
            w = maxW;
            h = ReportCanvas::CalcGraphicHeight(w, px);
        }
        const double x = m_left + (colW - w) / 2;
        const double y = boxTop + 1 + (23 - h) / 2;
        c.PrintBitmapRect(x, y, x + w, y + h, path);
    }
}

void ProtocolPages::endPage()
{
    // The box and the footer belong on the page being closed, so they come before NewPage; the
    // counter rises afterwards, which lets the next header's guard see a new page.
    printQsTable();
    printFooter();
    m_canvas.NewPage();
    ++m_counter;
}

double ProtocolPages::pageBreak()
{
    endPage();
    printHeader();
    return contentTop();
}

double ProtocolPages::startSection(double y)
{
    // kNewPage and any value from -49 to -1 close the page first; kNothingPrinted (-100) keeps the
    // current, still empty page.
    if (y >= -49 && y <= -1)
        endPage();
    if (y < 0) {
        printHeader();
        return contentTop();
    }
    return y;
}

void ProtocolPages::finish()
{
    // The same duties as endPage but without a new page; the guards stop a repeated call from
    // drawing twice.
    printQsTable();
    printFooter();
}

} // namespace velor::report

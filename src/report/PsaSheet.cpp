/*
 * Lays out the protective-equipment sheet in millimetres on a ReportCanvas. DrawPsaSheet builds a
 * Sheet whose run() draws from top to bottom: logos, the header box, three columns of region boxes
 * with the person figure in the middle, and then a flowing part made of overflow continuations,
 * remarks, legend and approval fields. regionBox and flowBox share the bottom limit B, the page
 * counter and the flow cursor flowY. newPage() resets flowY to the top margin, so everything after
 * the region boxes is placed through flowY. Each drawn part records its rectangle in lay, which
 * run() returns.
 */
#include "report/PsaSheet.h"

#include "report/HeaderLogos.h"
#include "report/ReportCanvas.h"
#include "report/WrapText.h"
#include "special/PersonFigure.h"

#include <cmath>
#include <vector>

namespace velor::report {
namespace {

// A4 portrait in mm; every coordinate on the sheet is measured in mm on this page.
constexpr double kPageW = 210;
constexpr double kPageH = 297;
const QColor kSilver(192, 192, 192);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 128, 0);

// Converts a font size in points to mm (1 pt = 1/72 inch): 10 pt gives 3.53 mm and 14 pt gives
// 4.94 mm.
double mmOf(double pt)
{
    return pt * 25.4 / 72.0;
}

// One printed line of a box and its distance from the line before (0 for the first).
struct BoxLine {
    QString text;
    QColor color;
    double advance = 0;
};

// Holds the drawing state of one sheet. run() starts at page 1, and page, flowY and lay are never
// reset, so one Sheet draws one sheet.
class Sheet {
public:
    Sheet(ReportCanvas& c, const TPsaSheetInput& in) : c(c), in(in), d(in.druck)
    {
        L = d.randL;
        R = d.randR;
        O = d.randO;
        U = d.randU;
        // B is the lowest y anything may reach; pw is the width between the margins.
        B = kPageH - U;
        pw = kPageW - L - R;
        h10 = mmOf(10);
        h11 = mmOf(11);
        h13 = mmOf(13);
        h14 = mmOf(14);
        // Height of a title band: a 14-point line plus 2 mm, about 6.94 mm.
        th = h14 + 2;
    }

    TPsaSheetLayout run();

private:
    void font(double pt, bool bold, const QColor& color = Qt::black)
    {
        c.SetFont(QStringLiteral("Arial"), pt);
        c.SetBold(bold);
        c.SetItalic(false);
        c.SetUnderline(false);
        c.SetStrikeout(false);
        c.SetFontColor(color);
    }
    // Text with its top at y.
    void text(double x, double y, const QString& s) { c.PrintXY(x, y + 0.75 * c.GetFontHeight(), s); }
    double logos();
    double header(double m);
    std::vector<BoxLine> itemLines(const QStringList& items, double width);
    void titleBand(double x, double y, double w, const QString& caption);
    // A region box on the first page; lines that do not fit are handed back.
    double regionBox(int r, double x, double y, double w, std::vector<BoxLine>& overflow);
    // A box across the printable width at flowY that continues on new pages; returns its end.
    QRectF flowBox(const QString& caption, const std::vector<BoxLine>& lines, double minHeight,
                   double firstOffset, double tail);
    void newPage()
    {
        c.NewPage();
        flowY = O;
        ++page;
    }

    ReportCanvas& c;
    const TPsaSheetInput& in;
    const TPsaDruck& d;
    double L, R, O, U, B, pw, h10, h11, h13, h14, th;
    // flowY is the top of the next flowing part on the current page; page counts pages from 1 and
    // ends up in lay.seiten.
    double flowY = 0;
    int page = 1;
    int flowPage = 1;
    TPsaSheetLayout lay;
};

double Sheet::logos()
{
    const bool any = PrintHeaderLogos(c, in.logoDir, {d.logoLDatei, d.logoLDruck, d.logoLBreite},
                                      {d.logoRDatei, d.logoRDruck, d.logoRBreite}, L, R, O, kPageW);
    // Logos take a 20 mm strip below the top margin; without any logo the header starts at the
    // margin itself.
    return any ? O + 20 : O;
}

double Sheet::header(double m)
{
    const QString labelA = QStringLiteral("Arbeitsplatz:");
    const QString labelB = QStringLiteral("Bewertung:");
    font(13, true);
    // Each label's width includes one digit, which serves as the gap before the value text.
    const double wA = c.TextWidth(labelA + QStringLiteral("8"));
    const double wB = c.TextWidth(labelB + QStringLiteral("8"));
    text(L + 2, m + 1, labelA);
    text(L + 2 + pw / 2, m + 1, labelB);
    font(10, false);
    // Value text wraps into the rest of its half width, less 5 mm; the max keeps the width
    // positive when a label is wider than its half.
    const QStringList linesA = WrapText(std::max(1.0, pw / 2 - wA - 5), in.aplatz, c);
    const QStringList linesB = WrapText(std::max(1.0, pw / 2 - wB - 5), in.beschreibung, c);
    // The 10-point text sits on the baseline of the 13-point label.
    const double shift = 0.75 * (h13 - h10);
    for (int i = 0; i < linesA.size(); ++i)
        text(L + 2 + wA, m + 1 + shift + i * h13, linesA[i]);
    for (int i = 0; i < linesB.size(); ++i)
        text(L + 2 + pw / 2 + wB, m + 1 + shift + i * h13, linesB[i]);
    // The box is as tall as the longer of the two text columns and at least one line: 3 lines give
    // a bottom of m + 3 × 4.59 + 2.
    const qsizetype n = std::max<qsizetype>({1, linesA.size(), linesB.size()});
    const double bottom = m + n * h13 + 2;
    c.SetPen(Qt::black, 1);
    c.ClearBrush();
    c.Rectangle(L, m, kPageW - R, bottom);
    return bottom;
}

std::vector<BoxLine> Sheet::itemLines(const QStringList& items, double width)
{
    std::vector<BoxLine> lines;
    font(10, false);
    bool firstItem = true;
    for (const QString& item : items) {
        const QColor color = PsaIsPermanent(item) ? kRed : kGreen;
        const QStringList wrapped = WrapText(width, PsaItemText(item), c);
        for (int i = 0; i < wrapped.size(); ++i) {
            BoxLine l{wrapped[i], color, 0};
            if (i > 0)
                l.advance = 1.05 * h10;
            else if (!firstItem)
                l.advance = 1.2 * h10;
            lines.push_back(l);
        }
        firstItem = false;
    }
    return lines;
}

void Sheet::titleBand(double x, double y, double w, const QString& caption)
{
    c.SetPen(Qt::black, 1);
    c.SetBrush(kSilver);
    // The band is filled and framed here, so the box drawn below it adds only its sides and
    // bottom.
    c.Rectangle(x, y, x + w, y + th);
    c.ClearBrush();
    font(14, true);
    text(x + (w - c.TextWidth(caption)) / 2, y + 1, caption);
}

double Sheet::regionBox(int r, double x, double y, double w, std::vector<BoxLine>& overflow)
{
    const std::vector<BoxLine> lines =
        itemLines(in.blatt.regionen[static_cast<size_t>(r)], w - 4);
    // The title band, 4 mm and one 10-point line must fit above B. Otherwise no box is drawn and
    // lay.regionen[r] keeps its default rectangle.
    if (y + th + 4 + h10 > B) {
        // Not even the title fits: the whole region continues on the next page.
        overflow = lines;
        return y;
    }
    titleBand(x, y, w, PsaRegionCaptions()[static_cast<size_t>(r)]);
    font(10, false);
    // The first line sits 2 mm below the title band, since th is h14 + 2.
    double top = y + 4 + h14;
    double end = y + th;
    size_t i = 0;
    for (; i < lines.size(); ++i) {
        const double t = i == 0 ? top : top + lines[i].advance;
        // A line whose bottom would pass B ends this box; that line and all later ones go to
        // overflow.
        if (t + h10 > B)
            break;
        top = t;
        c.SetFontColor(lines[i].color);
        text(x + 2, top, lines[i].text);
        end = top + h10 + 1;
    }
    for (size_t k = i; k < lines.size(); ++k) {
        overflow.push_back(lines[k]);
        // The first overflow line gets advance 0, so the continuation box places it at its own
        // top.
        if (k == i)
            overflow.back().advance = 0;
    }
    // Boxes are at least 30 mm tall but never reach below B.
    const double bottom = std::min(B, std::max(end, y + 30));
    c.SetPen(Qt::black, 1);
    // Only the sides and bottom are drawn; the top edge is the title band's frame.
    c.MoveTo(x, y + th);
    c.LineTo(x, bottom);
    c.LineTo(x + w, bottom);
    c.LineTo(x + w, y + th);
    lay.regionen[static_cast<size_t>(r)] = QRectF(x, y, w, bottom - y);
    return bottom;
}

QRectF Sheet::flowBox(const QString& caption, const std::vector<BoxLine>& lines, double minHeight,
                      double firstOffset, double tail)
{
    const double x = L;
    const double w = pw;
    // Height the box needs from line `from` on: title, offset, the advances of the later lines,
    // one line height for the first line and the tail, at least minHeight. Before starting, only
    // the title and one line must fit. For the remarks (th 6.94, offset 2, tail 3, minimum 30)
    // that is min(30, 15.47), so less than 15.47 mm left opens a new page.
    auto needed = [&](size_t from) {
        double h = th + firstOffset;
        for (size_t k = from; k < lines.size(); ++k)
            h += (k == from ? 0 : lines[k].advance);
        if (from < lines.size())
            h += h10;
        return std::max(minHeight, h + tail);
    };
    // Start on a new page when not even the title and one line fit.
    if (flowY + std::min(needed(0), th + firstOffset + h10 + tail) > B)
        newPage();
    size_t i = 0;
    QRectF box;
    for (;;) {
        const double y = flowY;
        titleBand(x, y, w, caption);
        font(10, false);
        double top = y + th + firstOffset;
        double end = y + th;
        bool first = true;
        for (; i < lines.size(); ++i) {
            // The first line on each page is printed even if it passes B, so every page advances i
            // and the loop always ends.
            const double t = first ? top : top + lines[i].advance;
            if (t + h10 > B && !first)
                break;
            top = t;
            c.SetFontColor(lines[i].color);
            text(x + 2, top, lines[i].text);
            end = top + h10;
            first = false;
        }
        const bool more = i < lines.size();
        // A piece followed by more lines runs down to B. The last piece ends `tail` below its last
        // line and is at least minHeight tall.
        const double bottom = more ? B : std::min(B, std::max(end + tail, y + minHeight));
        c.SetPen(Qt::black, 1);
        c.MoveTo(x, y + th);
        c.LineTo(x, bottom);
        c.LineTo(x + w, bottom);
        c.LineTo(x + w, y + th);
        box = QRectF(x, y, w, bottom - y);
        flowY = bottom;
        if (!more)
            break;
        // Each further piece starts on a new page with a repeated title band; the returned box is
        // the last piece.
        newPage();
    }
    return box;
}

TPsaSheetLayout Sheet::run()
{
    const double m = logos();
    lay.headerTop = m;
    const double a = header(m) + 5;
    lay.a = a;
    // Three columns with 3 mm gaps: with 20 mm margins on both sides, w = (170 - 6) / 3 ≈ 54.67
    // mm.
    const double w = (kPageW - L - R - 6) / 3;
    const double xs[3] = {L, L + w + 3, L + 2 * (w + 3)};
    // Region indices of the left and right columns from top to bottom; region 1 goes in the middle
    // column above the person.
    const int leftCol[4] = {0, 3, 5, 7};
    const int rightCol[4] = {2, 4, 6, 8};
    std::array<std::vector<BoxLine>, kPsaRegionen> overflow;
    double sideEnd = a;
    for (int col = 0; col < 2; ++col) {
        const int* regions = col == 0 ? leftCol : rightCol;
        const double x = col == 0 ? xs[0] : xs[2];
        double y = a;
        for (int k = 0; k < 4; ++k) {
            // Boxes snap to a 33 mm grid (30 mm minimum plus a 3 mm gap) and move down only behind
            // a taller box above: if the first box ends at a + 42, the second starts at a + 45
            // rather than a + 33.
            const double start = k == 0 ? a : std::max(y + 3, a + 33 * k);
            y = regionBox(regions[k], x, start, w, overflow[static_cast<size_t>(regions[k])]);
            sideEnd = std::max(sideEnd, y);
        }
    }
    const double headEnd = regionBox(1, xs[1], a, w, overflow[1]);
    sideEnd = std::max(sideEnd, headEnd);
    // The person between the head box and a + 129.
    const double fy1 = headEnd + 3;
    // The figure fills the middle column down to a + 129 and is skipped when 5 mm or less remain.
    const double fy2 = a + 129;
    if (fy2 - fy1 > 5) {
        double fh = fy2 - fy1;
        // The figure is scaled to the free height, then shrunk to the column width if too wide,
        // keeping its aspect ratio; it is centred in both directions.
        double fw = fh * PersonFigure::kAspect;
        if (fw > w) {
            fw = w;
            fh = fw / PersonFigure::kAspect;
        }
        const double fx = xs[1] + (w - fw) / 2;
        const double fy = fy1 + (fy2 - fy1 - fh) / 2;
        // A generated figure is rendered at 12 pixels per mm, about 305 dpi.
        const QImage fig = in.figur.isNull()
                               ? PersonFigure::draw(QSize(int(fw * 12), int(fh * 12)))
                               : in.figur;
        c.PrintImageRect(fx, fy, fx + fw, fy + fh, fig);
        lay.figur = QRectF(fx, fy, fw, fh);
    }

    // Everything below flows: continuation of regions, remarks, legend, approval fields.
    flowY = std::max(a + 132, sideEnd + 3);
    bool anyOverflow = false;
    for (const auto& o : overflow)
        anyOverflow = anyOverflow || !o.empty();
    // Continuations always start on a fresh page, apart from the region boxes; each gets "
    // (Fortsetzung)" and a 3 mm gap after it.
    if (anyOverflow) {
        newPage();
        for (int r = 0; r < kPsaRegionen; ++r) {
            if (overflow[static_cast<size_t>(r)].empty())
                continue;
            // The offset 4 + h14 - th (2 mm) puts the first line where the region boxes put
            // theirs; no minimum height and a 1 mm tail.
            flowBox(PsaRegionCaptions()[static_cast<size_t>(r)] + QStringLiteral(" (Fortsetzung)"),
                    overflow[static_cast<size_t>(r)], 0, 4 + h14 - th, 1);
            flowY += 3;
        }
    }

    std::vector<BoxLine> remarks;
    // Remark lines are collected only while notes are on and the text is not blank. The remarks
    // box below is drawn either way, 30 mm tall when empty.
    if (d.notes && !in.blatt.bemerkungen.trimmed().isEmpty()) {
        font(10, false);
        QString text = in.blatt.bemerkungen;
        // Windows line ends become single breaks so each paragraph wraps on its own; only the very
        // first remark line has advance 0.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        for (const QString& para : text.split(u'\n')) {
            for (const QString& l : WrapText(pw - 4, para, c))
                remarks.push_back({l, Qt::black, remarks.empty() ? 0 : 1.05 * h10});
        }
    }
    lay.bemerkungen = flowBox(QStringLiteral("Bemerkungen"), remarks, 30, 4 + h14 - th, 3);
    lay.bemerkungenSeite = page;

    // Legend 2 mm below the remarks.
    flowY += 2;
    // The legend needs one 10-point line above B.
    if (flowY + h10 > B)
        newPage();
    font(10, false, kRed);
    text(L + 2, flowY, d.redcaption);
    if (!d.greencaption.isEmpty()) {
        c.SetFontColor(kGreen);
        text(kPageW - R - 4 - c.TextWidth(d.greencaption), flowY, d.greencaption);
    }
    flowY += h10;

    if (d.footer) {
        // The approval fields need at least 20 mm below the legend. They are pinned to the page
        // bottom: 35 mm tall where room allows, otherwise from flowY down.
        if (B - flowY < 20)
            newPage();
        const double top = std::max(B - 35, flowY);
        const double bw = (pw - 3) / 2;
        const double xl = L;
        const double xr = L + bw + 3;
        c.SetPen(Qt::black, 1);
        c.ClearBrush();
        c.Rectangle(xl, top, xl + bw, B);
        c.Rectangle(xr, top, xr + bw, B);
        font(11, true);
        text(xl + 2, top + 1, d.genehmigt);
        font(11, false);
        text(xl + 2, top + 9, d.vorgesetzter);
        text(xr + 2, top + 9, d.sifa);
        for (const double x : {xl, xr}) {
            // The signature and date captions are measured up from B near each field's bottom; the
            // date is right-aligned 3 mm inside the field.
            text(x + 2, B - 6 - 0.75 * h11, QStringLiteral("Unterschrift"));
            const QString datum = QStringLiteral("Datum");
            text(x + bw - 3 - c.TextWidth(datum), B - 6 - 0.75 * h11, datum);
        }
        lay.genehmigungL = QRectF(xl, top, bw, B - top);
        lay.genehmigungR = QRectF(xr, top, bw, B - top);
        lay.genehmigungSeite = page;
    }
    lay.seiten = page;
    // Leaves the font colour black for whatever draws next.
    c.SetFontColor(Qt::black);
    return lay;
}

} // namespace

// A fresh Sheet per call, so page numbers and the layout start over each time.
TPsaSheetLayout DrawPsaSheet(ReportCanvas& canvas, const TPsaSheetInput& input)
{
    Sheet sheet(canvas, input);
    return sheet.run();
}

} // namespace velor::report

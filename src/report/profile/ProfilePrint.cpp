/*
 * Lays out and prints a profile page: a header, a table of hazard-factor bars with a maximum
 * column, and optional foot blocks with the hazard index and a distribution chart. Page runs in
 * two modes selected by `drawing`. While false, fonts are still set and measured, so positions and
 * page counts are computed, but nothing is drawn. Page::run first tries the layout on a scratch
 * canvas through a second Page, to find refusals before anything reaches the real canvas. Only
 * then does it draw the header, the table and the foot blocks in that order. `lay` collects the
 * positions computed along the way and returns them to the caller.
 */
#include "report/profile/ProfilePrint.h"

#include "ini/IniFile.h"
#include "ini/LineList.h"
#include "report/HeaderLogos.h"
#include "report/ReportCanvas.h"
#include "report/WrapText.h"

#include <algorithm>
#include <cmath>

namespace velor::report {
namespace {

constexpr double kPageW = 210;
constexpr double kPageH = 297;
// Pen widths are in tenths of a millimetre, so 2 is 0.2 mm.
constexpr int kHeaderPen = 2; // tenths of a mm: the header's frame and rules
constexpr int kPen = 1;       // every later line
constexpr int kMinFont = 2;
constexpr double kMinBand = 10; // narrowest bar column or chart band the page accepts

const QColor kSilver(192, 192, 192);
const QColor kGrey(128, 128, 128);

const QString kMittelwertText =
    QStringLiteral("(Mittelwert aller Gefährdungen im untersuchten System)");

// Converts points to millimetres; h(10) is about 3.53 mm.
double h(double pt)
{
    return pt * 25.4 / 72.0;
}

double rnd(double v)
{
    return std::nearbyint(v);
}

// Integer division of whole millimetres, truncating as the page's rule does.
double idiv(double a, int b)
{
    // Rounds first, then divides as integers, so the fraction is cut toward zero. For example,
    // idiv(7.6, 2) is 8 / 2 = 4, and idiv(-3, 2) is -1.
    return static_cast<double>(static_cast<long long>(rnd(a)) / b);
}

// An index outside the list, or an entry that is not an integer after trimming, gives the
// fallback. Callers pass -1 to mean "no value".
int valueOf(const QStringList& list, int i, int fallback)
{
    if (i < 0 || i >= list.size())
        return fallback;
    bool ok = false;
    const int v = list.at(i).trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// The chart as the page shows it: in black and white the bars are recoloured by their Gm
// (the screen's chart is not touched; this is a copy).
DistributionChart printChart(const TProfilPrintInput& in)
{
    DistributionChart chart = in.chart;
    // Recolouring applies only in black and white and only for methods 0 and 1. Any other method
    // keeps the chart's own colours.
    if (in.druck.farbe || (in.method != 0 && in.method != 1))
        return chart;
    DistributionChart grey;
    grey.setTitle(chart.title());
    grey.setBottomAxis(chart.axisMinimum(), chart.axisMaximum());
    for (const DistributionChart::Bar& b : chart.bars()) {
        QColor colour;
        // Method 0 maps x up to 5 to white, up to 8 to silver, and higher to grey. Method 1 maps
        // up to 1 to white, 2 to silver, and higher to grey.
        if (in.method == 0)
            colour = b.x <= 5 ? QColor(Qt::white) : b.x <= 8 ? kSilver : kGrey;
        else
            colour = b.x <= 1 ? QColor(Qt::white) : b.x == 2 ? kSilver : kGrey;
        grey.addBar(b.x, b.height, colour);
    }
    return grey;
}

class Page {
public:
    Page(ReportCanvas& c, const TProfilPrintInput& in) : c(c), in(in), d(in.druck)
    {
        L = d.randL;
        R = d.randR;
        O = d.randO;
        U = d.randU;
        W = kPageW - L - R;
        n = static_cast<int>(in.faktoren.size());
    }

    TProfilPrintLayout run(bool draw);

private:
    void font(double pt, bool bold, const QColor& colour = Qt::black)
    {
        c.SetFont(QStringLiteral("Arial"), pt);
        c.SetBold(bold);
        c.SetItalic(false);
        c.SetUnderline(false);
        c.SetStrikeout(false);
        c.SetFontColor(colour);
    }
    // Text with its top at y.
    void text(double x, double y, const QString& s)
    {
        // The canvas places text by baseline, so 0.75 of the font height is added to turn a top
        // position into a baseline.
        if (drawing)
            c.PrintXY(x, y + 0.75 * c.GetFontHeight(), s);
    }
    void line(double x1, double y1, double x2, double y2)
    {
        if (!drawing)
            return;
        c.MoveTo(x1, y1);
        c.LineTo(x2, y2);
    }
    void pen(int tenths, const QColor& colour = Qt::black)
    {
        if (drawing)
            c.SetPen(colour, tenths);
    }
    void frame()
    {
        pen(kHeaderPen);
        if (drawing) {
            c.ClearBrush();
            c.Rectangle(L, O, kPageW - R, kPageH - U);
        }
    }
    void newPage()
    {
        if (drawing)
            c.NewPage();
        // Pages are counted even when nothing is drawn, so a dry run reports the same page numbers
        // as the real print.
        ++pages;
        frame();
    }
    double header();
    void table(double t);
    void tableHeadings(double t, double f);
    void gkBlock();
    void distributionBlock();
    // Bottom limit of the rows on the page with the foot blocks.
    double footLimit() const
    {
        // With the distribution chart, rows stop 60 mm above the bottom margin while the foot
        // blocks start at 50 mm, leaving a 10 mm gap. With only the index block, both limits are
        // 20 mm.
        return d.printVT ? kPageH - U - 60 : d.printGK ? kPageH - U - 20 : kPageH - U;
    }
    // Top of the foot blocks (what the header and the table must stay above).
    double footTop() const
    {
        return d.printVT ? kPageH - U - 50 : d.printGK ? kPageH - U - 20 : kPageH - U;
    }

    ReportCanvas& c;
    const TProfilPrintInput& in;
    const TProfilDruck& d;
    double L, R, O, U, W;
    int n;
    bool drawing = false;
    int pages = 1;
    TProfilPrintLayout lay;
    double contentBottom = 0; // lowest y used on the current page above the foot
};

double Page::header()
{
    frame();

    // Title, centred above the rule at O + 15.
    if (!d.titel.isEmpty()) {
        font(16, true);
        // Centres the title both horizontally across the printable width and vertically in the 15
        // mm band above the rule.
        text(L + (W - c.TextWidth(d.titel)) / 2, O + (15 - h(16)) / 2, d.titel);
    }
    pen(kHeaderPen);
    line(L, O + 15, kPageW - R, O + 15);
    if (drawing)
        PrintHeaderLogos(c, in.logoDir, {d.logoLDatei, d.logoLDruck, d.logoLBreite},
                         {d.logoRDatei, d.logoRDruck, d.logoRBreite}, L, R, O, kPageW);

    // Workplace and date.
    font(11, false);
    const double h11 = h(11);
    const QString D = QStringLiteral("Datum: ") + in.header.datum;
    // The date column's width includes padding, and the vertical rule at kPageW - R - wd is drawn
    // from the same width. The workplace text wraps in the width that remains.
    const double wd = rnd(c.TextWidth(D + QStringLiteral("8888")));
    // The workplace text is taken without its first character, so a text of fewer than two
    // characters prints nothing. It is also cut to 255 characters.
    QString A = in.header.aplatz.size() < 2 ? QString() : in.header.aplatz.mid(1);
    A.truncate(255);
    const QString labelA = QStringLiteral("Arbeitsplatz: ");
    const double wa = c.TextWidth(labelA);
    const QStringList linesA = WrapText(std::max(1.0, rnd(W - wd - wa - 5)), A, c);
    text(L + 2, O + 17, labelA);
    for (int i = 0; i < linesA.size(); ++i)
        text(L + 2 + rnd(wa) + 2, O + 17 + i * 1.1 * h11, linesA[i]);
    // The block takes at least one line even when the workplace wraps to nothing. The date is then
    // centred vertically between the rule at O + 15 and this bottom.
    const double b = O + 17 + std::max<qsizetype>(1, linesA.size()) * 1.1 * h11 + 1;
    text(kPageW - R - rnd(c.TextWidth(D + QStringLiteral("88"))), O + 15 + (b - O - 15 - h11) / 2,
         D);
    pen(kHeaderPen);
    line(kPageW - R - wd, O + 15, kPageW - R - wd, b);
    line(L, b, kPageW - R, b);
    double y = b;

    // Work-system fields.
    struct Field {
        bool on;
        QString caption;
        QString panel;
    };
    const Field fields[] = {{d.werk, QStringLiteral("Betrieb / Werk"), in.header.betrieb},
                            {d.bbereich, QStringLiteral("Betriebsbereich"), in.header.bbereich},
                            {d.abereich, QStringLiteral("Arbeitsbereich"), in.header.abereich}};
    if (d.werk || d.bbereich || d.abereich) {
        y += 2;
        double widest = 0;
        for (const Field& f : fields)
            if (f.on)
                widest = std::max(widest, c.TextWidth(f.caption));
        const double lw = rnd(widest) + 3;
        bool printed = false;
        for (const Field& f : fields) {
            // A field is skipped unless its panel has something after the first character. The
            // closing rule is drawn only when at least one field printed.
            if (!f.on || f.panel.mid(1).isEmpty())
                continue;
            text(L + 2, y, f.caption + u':');
            text(L + 2 + lw, y, f.panel);
            y += 1.2 * h11;
            printed = true;
        }
        if (printed) {
            y += 1;
            pen(kHeaderPen);
            line(L, y, kPageW - R, y);
        }
    }

    // Remarks; lines that would leave the frame continue on a further page.
    if (d.printBem && !in.bemerkungen.isEmpty()) {
        y += 2;
        for (const QString& remark : in.bemerkungen) {
            for (const QString& l : WrapText(std::max(1.0, 200.0 - L - R), remark, c)) {
                // A line that would cross 1 mm above the bottom margin moves to a new page at O +
                // 2. The font is set again there, so the new page keeps 11 pt.
                if (y + 1.1 * h11 > kPageH - U - 1) {
                    newPage();
                    font(11, false);
                    y = O + 2;
                }
                text(L + 2, y, l);
                y += 1.1 * h11;
            }
        }
        y += 1;
        pen(kHeaderPen);
        line(L, y, kPageW - R, y);
    }
    return rnd(y);
}

void Page::tableHeadings(double t, double f)
{
    font(lay.fontSize, false);
    const double B = lay.B, x1 = lay.x1, x2 = lay.x2, x3 = lay.x3, k = lay.k;
    const QString mittel = QStringLiteral("Arithm. Mittel der Gefährdungsmaße");
    text(x1 + std::max(1.0, idiv(B - rnd(c.TextWidth(mittel)), 2)), t + 5, mittel);
    text(x3 + std::max(1.0, idiv(15 - rnd(c.TextWidth(QStringLiteral("Gm"))), 2)), t + 5,
         QStringLiteral("Gm"));
    const double y2 = t + 5 + 1.2 * f;
    text(L + 2, y2, QStringLiteral("Gefährdungsfaktoren"));
    for (int i = 1; i <= 9; ++i) {
        const QString s = QString::number(i);
        text(x1 + i * k - idiv(rnd(c.TextWidth(s)), 2), y2, s);
    }
    text(x2 - 1 - rnd(c.TextWidth(QStringLiteral("10"))), y2, QStringLiteral("10"));
    text(x3 + idiv(15 - rnd(c.TextWidth(QStringLiteral("max"))), 2), y2, QStringLiteral("max"));
}

void Page::table(double t)
{
    const double yb = footLimit();
    lay.t = t;
    lay.yb = yb;

    // Font: the rows must fit, then the widest caption half the printable width.
    int s = ProfileRowFontSize(yb - t - 10, n);
    font(s, false);
    QString widest = QStringLiteral("Gefährdungsfaktoren");
    double widestW = c.TextWidth(widest);
    for (const QString& caption : in.faktoren) {
        const double w = c.TextWidth(caption);
        if (w > widestW) {
            widest = caption;
            widestW = w;
        }
    }
    while (c.TextWidth(widest) > W / 2 && s > kMinFont) {
        --s;
        font(s, false);
    }
    const double f = h(s);
    lay.fontSize = s;
    // The columns fill the printable width exactly: caption column C, bar band B, a 5 mm gap, and
    // a 15 mm maximum column starting at x3.
    lay.C = rnd(c.TextWidth(widest + QStringLiteral("888")));
    lay.B = W - lay.C - 20;
    lay.x1 = L + lay.C;
    lay.x2 = lay.x1 + lay.B;
    lay.x3 = lay.x2 + 5;
    // Ten scale steps of 95% of a tenth of the band. For example, B = 120 gives idiv 12, times
    // 0.95 is 11.4, rounded to 11 mm.
    lay.k = rnd(0.95 * idiv(lay.B, 10));
    // Stops after the columns are computed. Page::run turns the refusal into a refusal of the
    // whole print.
    if (lay.B < kMinBand) {
        lay.refusal = kProfileBarsTooNarrow;
        return;
    }

    // Row height: the rows spread over the room, at least 1.1 and at most 2 font heights.
    const double z0 = t + 5 + 2.7 * f;
    // For example, with f = h(10) the row height stays between about 3.88 and 7.06 mm, however few
    // or many rows there are.
    const double r = std::clamp((yb - z0 - 5) / n, 1.1 * f, 2 * f);
    lay.z = z0;
    lay.r = r;
    auto capacity = [&](double z, double limit) {
        // Counts the rows that fit between z and 5 mm above the limit. The small tolerance stops a
        // row that fits exactly from being lost to floating-point error, and the result is never
        // negative.
        return std::max(0, static_cast<int>(std::floor((limit - z - 5) / r + 1e-9)));
    };
    const double full = kPageH - U;
    const double x1 = lay.x1, x2 = lay.x2, x3 = lay.x3, k = lay.k;

    int done = 0;
    double top = t;
    // A header that leaves no room for one row starts the table on the next page.
    if (capacity(z0, n <= capacity(z0, yb) ? yb : full) == 0) {
        newPage();
        top = O;
        lay.t = top;
        lay.z = top + 5 + 2.7 * f;
    }
    while (done < n) {
        const double z = top + 5 + 2.7 * f;
        const int remaining = n - done;
        int count;
        if (remaining <= capacity(z, yb)) {
            count = remaining;
        } else {
            // Not the last page: fill it, leaving the next page at least the rows that fit above
            // the foot blocks.
            const int nextFoot = std::max(1, capacity(O + 5 + 2.7 * f, yb));
            // A page that is not the last one leaves the next page at least the rows that fit
            // above the foot blocks. For example, with 30 remaining, 25 fitting the full page and
            // 20 fitting above the foot, this page takes min(25, 10) = 10.
            count = std::min(capacity(z, full), std::max(1, remaining - nextFoot));
            count = std::max(1, count);
        }
        if (drawing) {
            tableHeadings(top, f);
            font(s, false);
        }
        const double bottom = z + count * r;
        pen(kPen);
        // The rules at the heading top and the first row are drawn in two parts, leaving the 5 mm
        // gap between x2 and x3 open.
        for (double yy : {top + 3, z}) {
            line(L, yy, x2, yy);
            line(x3, yy, kPageW - R, yy);
        }
        for (int i = 0; i < count; ++i) {
            const int row = done + i;
            const double rt = z + i * r;
            const double rb = rt + r;
            pen(kPen);
            line(L, rb, x2, rb);
            line(x3, rb, kPageW - R, rb);
            font(s, false);
            text(L + 2, rt + std::max(0.0, (r - f) / 2), in.faktoren.at(row));
            int v = valueOf(in.bewertungen, row, -1);
            if (v >= 0 && drawing) {
                // Values below 3 are raised to 3 so a small bar stays visible. At 100 the bar
                // spans all ten steps; for example, k = 11 and v = 50 give 54.5 mm. The bar fills
                // the middle half of the row's height.
                v = std::max(v, 3);
                const QColor colour = d.farbe ? ProfileValueColour(v) : kGrey;
                const double end = std::min(x2, x1 + 1 + (10 * k - 1) * v / 100.0);
                c.SetPen(colour, kPen);
                c.SetBrush(colour);
                c.Rectangle(x1 + 1, rt + r / 4, end, rb - r / 4);
            }
        }
        pen(kPen);
        line(x2, top + 3, x2, bottom);
        line(x3, top + 3, x3, bottom);
        for (int i = 1; i <= 10; ++i)
            line(x1 + i * k, z - 1, x1 + i * k, bottom);
        line(x1, top + 3, x1, bottom);

        // Maximum cells.
        for (int i = 0; i < count && drawing; ++i) {
            const int row = done + i;
            const double rt = z + i * r;
            const int m = valueOf(in.maxwerte, row, -1);
            // The label is the maximum divided by 10 and rounded, so 87 prints as "9". A missing
            // value prints "- -" on white. From 90 up the label is bold, and white in colour mode.
            const QColor fill = !d.farbe || m < 0 ? QColor(Qt::white) : ProfileValueColour(m);
            c.FillRect(x3 + 0.2, rt + 0.2, kPageW - R - 0.2, rt + r - 0.2, fill);
            const QString label =
                m < 0 ? QStringLiteral("- -") : QString::number(rnd(m / 10.0), 'f', 0);
            font(s, m >= 90, d.farbe && m >= 90 ? QColor(Qt::white) : QColor(Qt::black));
            const double x = x3 + std::max(0.0, (15 - c.TextWidth(label)) / 2);
            c.PrintXY(x, rt + std::max(0.0, (r - f) / 2) + 0.85 * f, label);
        }
        done += count;
        lay.rowsBottom = bottom;
        contentBottom = bottom;
        // After the loop this holds the page of the table's last rows, and rowsBottom holds where
        // those rows end.
        lay.lastTablePage = pages;
        if (done < n) {
            newPage();
            top = O;
        }
    }
    font(s, false);
}

void Page::gkBlock()
{
    const QString G = in.gkText;
    const double foot = kPageH - U;
    // With the chart, the index sits right of the rule at x = 130. Its explanation wraps at 70 -
    // R, and "GK = " is centred in the same band.
    if (d.printVT) {
        font(10, false);
        text(135, foot - 47, QStringLiteral("Gefährdungskennzahl: "));
        const QStringList lines = WrapText(std::max(1.0, 70.0 - R), kMittelwertText, c);
        for (int i = 0; i < lines.size(); ++i)
            text(135, foot - 47 + 2 * h(10) + i * 1.1 * h(10), lines[i]);
        font(14, true);
        const QString gk = QStringLiteral("GK = ") + G;
        text(135 + std::max(0.0, (70 - R - c.TextWidth(gk)) / 2), foot - 20, gk);
        return;
    }
    font(14, true);
    const double g1 = rnd(c.TextWidth(QStringLiteral("   GK = ") + G));
    font(9, false);
    const double g2 = c.TextWidth(kMittelwertText + QStringLiteral("88888888"));
    // Without the chart, the label pair and the "GK" value are centred together across the page.
    // The labels are centred vertically in the 20 mm foot band.
    const double x0 = (kPageW - g1 - g2) / 2;
    const double top = foot - 20 + std::max(0.0, (20 - 2.2 * h(10)) / 2);
    font(10, false);
    text(x0, top, QStringLiteral("Gefährdungskennzahl:"));
    font(9, false);
    text(x0, top + 1.1 * h(9), kMittelwertText);
    font(14, true);
    text(x0 + g2, foot - 20 + rnd((20 - h(14)) / 2), QStringLiteral("GK = ") + G);
}

void Page::distributionBlock()
{
    const double foot = kPageH - U;
    // With the index block, the chart stays left of the rule at 130; otherwise it is inset 20 mm
    // on each side.
    const double a = d.printGK ? L : L + 20;
    const double b = d.printGK ? 130 : kPageW - R - 20;
    QSize px = in.chartPixels;
    // A missing or empty pixel size falls back to 640 x 400. That gives a picture 907 pixels wide:
    // 640 × 567 / 400 = 907.2, rounded.
    if (px.width() <= 0 || px.height() <= 0)
        px = QSize(640, 400);
    const double w = ReportCanvas::CalcGraphicWidth(48, px);
    const double cc = std::max(0.0, (b - a - w) / 2);
    // The chart takes the 48 mm between foot - 49 and foot - 1 and is centred horizontally in its
    // band.
    lay.chart = QRectF(QPointF(a + cc, foot - 49), QPointF(b - 1 - cc, foot - 1));
    if (drawing) {
        // The picture at 300 dpi for its 48 mm height, in the chart's aspect ratio.
        const int ph = 567;
        const int pw =
            std::clamp(static_cast<int>(rnd(double(px.width()) * ph / px.height())), 1, 4000);
        c.PrintImageRect(lay.chart.left(), lay.chart.top(), lay.chart.right(), lay.chart.bottom(),
                         printChart(in).toImage(pw, ph));
    }
    pen(kPen);
    line(L, foot - 50, kPageW - R, foot - 50);
    if (d.printGK)
        line(130, foot - 50, 130, foot);
}

TProfilPrintLayout Page::run(bool draw)
{
    // Checks first, drawing nothing: a page the margins leave no room for is refused.
    drawing = false;
    if (d.printVT) {
        // The chart band is checked before any layout: from L to 130 next to the index, or the
        // printable width less the two 20 mm insets. The index band 70 - R must also reach
        // kMinBand.
        const double band = d.printGK ? 130.0 - L : W - 40;
        if (band < kMinBand || (d.printGK && 70.0 - R < kMinBand)) {
            lay.refusal = kProfileChartTooNarrow;
            return lay;
        }
    }
    if (n > 0) {
        // The probe is a separate Page on a scratch canvas, so the trial layout neither draws on
        // the real canvas nor alters this Page's counters.
        ReportCanvas scratch;
        Page probe(scratch, in);
        const double t = probe.header();
        probe.table(t);
        if (!probe.lay.refusal.isEmpty()) {
            lay.refusal = probe.lay.refusal;
            return lay;
        }
    }
    // Without drawing, only the refusal is meaningful; the layout stays mostly unset.
    if (!draw)
        return lay;

    drawing = true;
    const double t = header();
    contentBottom = t;
    lay.t = t;
    if (n > 0)
        table(t);
    // The foot blocks need the space below footTop. If the header or the last table rows reach
    // past it, the foot moves to a page of its own.
    if ((d.printGK || d.printVT) && contentBottom > footTop() + 1e-9)
        newPage();
    if (d.printGK)
        gkBlock();
    if (d.printVT)
        distributionBlock();
    lay.pages = pages;
    return lay;
}

} // namespace

TProfilPrintInput ProfilePrintInputFrom(const TProfil& profil, const TProfilDruck& druck,
                                        const QString& apinfoPath, const QString& logoDir)
{
    TProfilPrintInput in;
    in.druck = druck;
    in.faktoren = profil.FaktorenListe;
    in.bewertungen = profil.Bewertungsliste;
    in.maxwerte = profil.MaxListe;
    in.gkText = profil.gkText;
    in.header = profil.header;
    in.method = profil.method;
    in.logoDir = logoDir;
    // Remarks are read only when an info file path is given; otherwise the list stays empty and
    // the remarks block is skipped.
    if (!apinfoPath.isEmpty()) {
        const IniFile apinfo(apinfoPath);
        in.bemerkungen = LineList::read(apinfo, QStringLiteral("APDMemoBemerkungen"));
    }
    FillDistributionChart(in.chart, profil.method, profil.BewVerteilung);
    return in;
}

int ProfileRowFontSize(double room, int rows)
{
    // The rows and the two heading lines need (1.1 n + 2.7) font heights; the first test is
    // the room per row of n + 3 lines.
    int s = 10;
    auto tooBig = [&](int size) {
        return room / (rows + 3) < h(size) || room < (1.1 * rows + 2.7) * h(size);
    };
    while (tooBig(s) && s > kMinFont)
        --s;
    return s;
}

QString ProfilePrintRefusal(const TProfilPrintInput& in)
{
    ReportCanvas scratch;
    // The dry run on a scratch canvas returns an empty string when the page can be printed.
    return Page(scratch, in).run(false).refusal;
}

TProfilPrintLayout PrintProfilePage(ReportCanvas& canvas, const TProfilPrintInput& in)
{
    return Page(canvas, in).run(true);
}

} // namespace velor::report

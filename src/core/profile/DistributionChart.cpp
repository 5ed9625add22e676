/*
 * Supplies the profile colour palette, fills a DistributionChart from a measure distribution and
 * paints the chart with QPainter. FillDistributionChart picks the title, bottom axis range and one
 * coloured bar per measure according to the method. render derives a rounded value axis from the
 * tallest bar and sizes every margin in multiples of the font's line height. It then draws the
 * grid, labels, bars and axes. toImage runs render on a white RGB32 image.
 */
#include "profile/DistributionChart.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace velor {

QColor ProfileGreen()
{
    return QColor(0, 128, 0);
}
QColor ProfileYellow()
{
    return QColor(255, 255, 0);
}
QColor ProfileRed()
{
    return QColor(255, 0, 0);
}
QColor ProfileMaroon()
{
    return QColor(128, 0, 0);
}

// Bands of the times-ten scale: 90 is maroon, 60 red, 59 yellow, 19 green.
QColor ProfileValueColour(int v)
{
    if (v > 89)
        return ProfileMaroon();
    if (v > 59)
        return ProfileRed();
    if (v > 19)
        return ProfileYellow();
    return ProfileGreen();
}

void FillDistributionChart(DistributionChart& chart, int method, const std::array<int, 11>& d)
{
    // Only the bars are dropped; the else branch sets no bottom axis, so the range from an earlier
    // fill stays.
    chart.clear();
    if (method == 0) {
        chart.setTitle(QStringLiteral("Verteilung der Gefährdungen (mit Gm > 3)"));
        chart.setBottomAxis(4, 10);
        // Measures 4 and 5 are yellow, 6 to 8 red, 9 and 10 maroon; indexes 4..10 stay inside the
        // 11-element array.
        for (int g = 4; g <= 10; ++g)
            chart.addBar(g, d[static_cast<size_t>(g)],
                         g <= 5   ? ProfileYellow()
                         : g <= 8 ? ProfileRed()
                                  : ProfileMaroon());
    } else if (method == 1) {
        chart.setTitle(QStringLiteral("Verteilung der Gefährdungen (mit Gm > 0)"));
        chart.setBottomAxis(1, 4);
        const QColor colours[] = {ProfileGreen(), ProfileYellow(), ProfileRed(), ProfileMaroon()};
        for (int g = 1; g <= 4; ++g)
            chart.addBar(g, d[static_cast<size_t>(g)], colours[g - 1]);
    } else {
        chart.setTitle(QString());
    }
}

namespace {

// Step of the value axis: 1, 2, 5, 10, ... so that at most about 8 ticks appear.
int valueStep(int top)
{
    // Tries 1, 2, 5, 10, 20, 50, ... and returns the first step with top/step at most 8. Example:
    // top 37 gives 37, 18, then 7 at step 5.
    int step = 1;
    for (int m = 1;; m *= 10) {
        for (int f : {1, 2, 5}) {
            step = f * m;
            if (top / step <= 8)
                return step;
        }
        if (m > 100000000)
            return step;
    }
}

} // namespace

void DistributionChart::render(QPainter& p, const QRectF& rect) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(rect, Qt::white);
    QFont font = p.font();
    // The font size follows the target height with a floor of 9 px; a 600 px high rectangle gives
    // 20 px.
    font.setPixelSize(std::max(9, static_cast<int>(rect.height() / 30)));
    p.setFont(font);
    const QFontMetricsF fm(font);
    const qreal lh = fm.height();

    // Title, then the plot area inside room for the axis labels and titles.
    p.setPen(Qt::black);
    QFont bold = font;
    bold.setBold(true);
    p.setFont(bold);
    p.drawText(QRectF(rect.left(), rect.top() + lh * 0.3, rect.width(), lh), Qt::AlignCenter,
               m_title);
    p.setFont(font);

    int top = 0;
    for (const Bar& b : m_bars)
        top = std::max(top, b.height);
    const int step = valueStep(std::max(top, 1));
    // Rounds the tallest bar up to a whole step and keeps at least one step. Top 37 with step 5
    // gives 40. An empty chart gives 1, so yOf never divides by zero.
    const int axisTop = std::max(step, (top + step - 1) / step * step);
    const qreal labelWidth = fm.horizontalAdvance(QString::number(axisTop)) + lh * 0.5;
    // Left margin holds the rotated axis title and the value labels, the top two lines hold the
    // title, and the bottom 2.6 lines hold the x labels and the "Gm" title.
    const QRectF plot(rect.left() + lh * 1.6 + labelWidth, rect.top() + lh * 2,
                      rect.width() - (lh * 2.4 + labelWidth), rect.height() - lh * 4.6);
    // In a rectangle too small for a plot only the background and title appear; restore balances
    // the save above.
    if (plot.width() <= 1 || plot.height() <= 1) {
        p.restore();
        return;
    }

    // One slot per integer x in the axis range; the floor of 1 keeps slotWidth finite when the
    // range is reversed.
    const int slots = std::max(1, m_max - m_min + 1);
    const qreal slotWidth = plot.width() / slots;
    auto yOf = [&](double v) { return plot.bottom() - v / axisTop * plot.height(); };

    // Grid lines and value labels.
    p.setPen(QColor(200, 200, 200));
    for (int v = 0; v <= axisTop; v += step) {
        const qreal y = yOf(v);
        p.setPen(QColor(210, 210, 210));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(Qt::black);
        p.drawText(QRectF(plot.left() - labelWidth - lh * 0.2, y - lh / 2, labelWidth, lh),
                   Qt::AlignRight | Qt::AlignVCenter, QString::number(v));
    }
    // Bars and their x labels.
    if (!m_bars.empty() || !m_title.isEmpty()) {
        for (int x = m_min; x <= m_max; ++x)
            p.drawText(QRectF(plot.left() + (x - m_min) * slotWidth, plot.bottom() + lh * 0.2,
                              slotWidth, lh),
                       Qt::AlignCenter, QString::number(x));
    }
    for (const Bar& b : m_bars) {
        // Bars outside the axis range or with no height are skipped rather than drawn outside the
        // plot.
        if (b.x < m_min || b.x > m_max || b.height <= 0)
            continue;
        // The bar fills the middle 70% of its slot, leaving 15% on each side.
        const qreal x = plot.left() + (b.x - m_min + 0.15) * slotWidth;
        const QRectF bar(x, yOf(b.height), slotWidth * 0.7, plot.bottom() - yOf(b.height));
        p.fillRect(bar, b.colour);
        p.setPen(Qt::black);
        p.drawRect(bar);
        p.drawText(QRectF(x, bar.top() - lh * 1.1, slotWidth * 0.7, lh), Qt::AlignCenter,
                   QString::number(b.height));
    }
    // Axes and their titles.
    p.setPen(Qt::black);
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    p.drawLine(plot.bottomLeft(), plot.topLeft());
    p.drawText(QRectF(plot.left(), plot.bottom() + lh * 1.3, plot.width(), lh), Qt::AlignCenter,
               QStringLiteral("Gm"));
    // Moves the origin just left of the plot at its vertical centre and rotates, so the axis title
    // reads bottom to top.
    p.translate(rect.left() + lh * 0.3, plot.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-plot.height() / 2, 0, plot.height(), lh), Qt::AlignCenter,
               QStringLiteral("Anzahl Gm"));
    p.restore();
}

QImage DistributionChart::toImage(int width, int height) const
{
    // Sizes are floored at 1 so a zero or negative request still yields a valid image.
    QImage image(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    render(p, QRectF(0, 0, image.width(), image.height()));
    return image;
}

} // namespace velor

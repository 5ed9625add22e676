#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <array>
#include <vector>

class QPainter;
class QRectF;

namespace velor {

// Bar chart of the profile's distribution: one series of bars, each with its x value,
// height and colour, a title, a fixed bottom axis range and the two axis titles. Drawn by
// the window's chart widget and, as a picture, by the profile print.
class DistributionChart {
public:
    struct Bar {
        int x;
        int height;
        QColor colour;
    };

    void clear() { m_bars.clear(); }
    void addBar(int x, int height, const QColor& colour) { m_bars.push_back({x, height, colour}); }
    void setTitle(const QString& title) { m_title = title; }
    void setBottomAxis(int minimum, int maximum)
    {
        m_min = minimum;
        m_max = maximum;
    }

    const QString& title() const { return m_title; }
    const std::vector<Bar>& bars() const { return m_bars; }
    int axisMinimum() const { return m_min; }
    int axisMaximum() const { return m_max; }

    // Draws the chart into the rectangle (white background, no legend).
    void render(QPainter& painter, const QRectF& rect) const;
    // The chart as a picture of the given size.
    QImage toImage(int width, int height) const;

private:
    QString m_title;
    int m_min = 0;
    int m_max = 10;
    std::vector<Bar> m_bars;
};

// The chart of a distribution under the method: method 0 the measures 4..10, method 1 the
// measures 1..4, any other method an empty chart.
void FillDistributionChart(DistributionChart& chart, int method,
                           const std::array<int, 11>& distribution);

// Colours of the profile (bars, max cells, chart).
QColor ProfileGreen();
QColor ProfileYellow();
QColor ProfileRed();
QColor ProfileMaroon();
// Colour of a bar or max value on the times-ten scale: green, yellow above 19, red above 59,
// maroon above 89.
QColor ProfileValueColour(int value);

} // namespace velor

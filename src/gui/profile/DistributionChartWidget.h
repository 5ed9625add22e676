#pragma once

#include "profile/DistributionChart.h"

#include <QWidget>

namespace velor {

// The distribution chart of the hazard profile as a widget; the same chart renders to a
// picture for the print.
class DistributionChartWidget : public QWidget {
    Q_OBJECT
public:
    explicit DistributionChartWidget(QWidget* parent = nullptr);

    DistributionChart& chart() { return m_chart; }
    const DistributionChart& chart() const { return m_chart; }
    // Fills the chart from a distribution under the method and repaints.
    void setDistribution(int method, const std::array<int, 11>& distribution);
    // The chart as a picture (the widget's size when none is given).
    QImage toImage(QSize size = QSize()) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DistributionChart m_chart;
};

} // namespace velor

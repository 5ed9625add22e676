/*
 * Wraps a DistributionChart in a widget: setDistribution refills the chart and schedules a
 * repaint, and paintEvent and toImage both render that same chart.
 */
#include "gui/profile/DistributionChartWidget.h"

#include <QPainter>

namespace velor {

DistributionChartWidget::DistributionChartWidget(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(200, 150);
}

void DistributionChartWidget::setDistribution(int method, const std::array<int, 11>& distribution)
{
    FillDistributionChart(m_chart, method, distribution);
    update();
}

QImage DistributionChartWidget::toImage(QSize size) const
{
    // An invalid size, such as the default argument, means the widget's current size.
    if (!size.isValid())
        size = this->size();
    return m_chart.toImage(size.width(), size.height());
}

void DistributionChartWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    m_chart.render(p, QRectF(rect()));
}

} // namespace velor

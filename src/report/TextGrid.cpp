/*
 * Measures text width in the grid's screen font, at least one pixel even for an empty text.
 */
#include "report/TextGrid.h"

#include <QFontMetricsF>
#include <algorithm>

namespace velor::report {

double TextGrid::screenTextWidth(const QString& text) const
{
    return std::max(1.0, QFontMetricsF(screenFont).horizontalAdvance(text));
}

} // namespace velor::report

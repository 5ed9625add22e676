/*
 * Places a picture, scaled by one factor, inside a panel with a 2-pixel margin on each side,
 * centred.
 */
#include "picture/PictureFit.h"

#include <algorithm>

namespace velor {

QRect FitPictureRect(QSize picture, QSize panel)
{
    const int innerW = panel.width() - 4;
    const int innerH = panel.height() - 4;
    if (picture.width() <= 0 || picture.height() <= 0 || innerW <= 0 || innerH <= 0)
        return {};
    const double factor = std::max(static_cast<double>(picture.width()) / innerW,
                                   static_cast<double>(picture.height()) / innerH);
    // Example: 800 x 600 in a 404 x 204 panel: inner 400 x 200, factor 3, shown 266 x 200 at (69,
    // 2).
    const int w = std::clamp(static_cast<int>(picture.width() / factor), 1, innerW);
    const int h = std::clamp(static_cast<int>(picture.height() / factor), 1, innerH);
    return QRect((panel.width() - w) / 2, (panel.height() - h) / 2, w, h);
}

} // namespace velor

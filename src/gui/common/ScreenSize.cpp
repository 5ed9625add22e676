/*
 * Resizes a window to fractions of its screen's available area, or the primary screen's when the
 * window has none, and optionally centres it. For example, width 1920 at 0.8 gives 1536.
 */
#include "gui/common/ScreenSize.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace velor {

void resizeToScreen(QWidget* window, double widthFraction, double heightFraction, bool center)
{
    QScreen* scr = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    // With no screen at all, the window is left untouched.
    if (!scr)
        return;
    const QRect area = scr->availableGeometry();
    const int w = static_cast<int>(std::nearbyint(area.width() * widthFraction));
    const int h = heightFraction > 0 ? static_cast<int>(std::nearbyint(area.height() * heightFraction))
                                     : window->height();
    window->resize(w, h);
    if (center)
        window->move(area.center() - QPoint(w / 2, h / 2));
}

} // namespace velor

#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>

namespace velor {

// The program's logo picture, drawn for the given size (info window, calendar, picture
// areas without a picture).
QPixmap programLogo(QSize size);

// The logo's mark alone (the shield with the tick, without the name), filling a square of
// the given side: the window and desktop icon.
QImage programIcon(int side);

} // namespace velor

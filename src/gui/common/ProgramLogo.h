#pragma once

#include <QPixmap>
#include <QSize>

namespace velor {

// The program's logo picture, drawn for the given size (info window, calendar, picture
// areas without a picture).
QPixmap programLogo(QSize size);

} // namespace velor

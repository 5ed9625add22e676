#pragma once

#include <QImage>
#include <QSize>

namespace velor {

// The standing person drawn in the middle of the protective-equipment sheet (on screen and
// in print): a plain outline figure on a white background, drawn here so that it scales to
// any size without a stored picture.
namespace PersonFigure {

// Aspect of the drawing (width : height).
inline constexpr double kAspect = 0.5;
QImage draw(QSize size);

} // namespace PersonFigure
} // namespace velor

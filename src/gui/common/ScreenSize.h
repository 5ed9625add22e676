#pragma once

class QWidget;

namespace velor {

// Sizes a window as a fraction of its screen's available area (80 %, 90 %, 95 % ...),
// rounded half to even; a height fraction of 0 keeps the current height. With `center`
// the window is centred on that area.
void resizeToScreen(QWidget* window, double widthFraction, double heightFraction, bool center = false);

} // namespace velor

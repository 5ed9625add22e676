#pragma once

#include <QStringList>

namespace velor {

// Names of the fonts the user can choose for the screen, sorted without regard to case:
// the installed families plus the common document font names ("Arial", "Times New Roman",
// "Courier New", "MS Sans Serif") that resolve to installed look-alikes, so stored settings
// and files naming them keep their name.
QStringList ScreenFontNames();

} // namespace velor

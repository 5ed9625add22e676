#pragma once

#include <QLocale>

namespace velor {

// The one locale for texts shown to the user: the system locale, German where the system
// names none ("C" or "POSIX"). Texts written into files use fixed formats instead.
const QLocale& appLocale();
// Replaces the program-wide locale (tests set it explicitly).
void setAppLocale(const QLocale& locale);

} // namespace velor

#pragma once

#include <QString>

namespace velor {

// A new name for a picture copy of a work system: 8 upper-case hexadecimal digits formed
// from the current time (1000 x the day number), then the extension (with its dot). While
// the picture directory or its full-size directory "Org" holds the name (under any case),
// the digits are drawn again from the time plus a random number.
QString NewPictureName(const QString& workSystemDir, const QString& extension);

} // namespace velor

#pragma once

#include <QString>

namespace velor {

// Name of a picture copy made at the given time (days since 30 December 1899 with the time
// of day as fraction): the value times 1000, rounded, as 8 upper-case hexadecimal digits,
// followed by the extension of the source unchanged.
QString PictureCopyNameAt(double dayNumber, const QString& extension);

// A free copy name in a pictures directory for a picture chosen from `sourcePath`, from the
// service clock; while the name is taken, a random number from 0 to 99 is added to the
// rounded time. Empty when no free name was found after a bounded number of tries.
QString NewPictureCopyName(const QString& picturesDir, const QString& sourcePath);

} // namespace velor

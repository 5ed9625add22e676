#pragma once

#include <QString>
#include <QStringList>

namespace velor {

// Name of a picture copy made at the given time (days since 30 December 1899 with the time
// of day as fraction): the value times 1000, rounded, as 8 upper-case hexadecimal digits,
// followed by the extension of the source unchanged.
QString PictureCopyNameAt(double dayNumber, const QString& extension);

// The one rule for naming a new picture copy: the name from the service clock with the
// extension of `sourcePath` (a path or a bare file name), free in every one of `directories`
// under any case (a picture kept in "Bilder" and "Bilder/Org" passes both). While the name is
// taken, a random number from 0 to 99 is added to the rounded time. Empty when no free name
// was found after a bounded number of tries.
QString NewPictureCopyName(const QStringList& directories, const QString& sourcePath);

} // namespace velor

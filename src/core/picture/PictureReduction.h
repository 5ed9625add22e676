#pragma once

#include <QLocale>
#include <QSize>
#include <QString>

namespace velor {

// The three print qualities of the working copies of hazard pictures.
enum class PictureQuality { Max, High, Normal };

// Target pixel count of a working copy: "max" none (0), "high" 0.5 x 2^20, "normal"
// 0.2 x 2^20 rounded (209715).
qint64 QualityTargetPixels(PictureQuality quality);
// Target pixel count of the import setting "resizebitmaps" (tenths of 2^20 pixels, rounded);
// 0 (no reduction) for 0 or less.
qint64 ResizeTargetPixels(int resizebitmaps);

// The one rule for the width of a reduced working copy: with f = sqrt(target / (w x h)),
// the width w x f rounded when f < 1; the picture's own width when it already holds at most
// `target` pixels or when target is 0 (no reduction); 0 for a picture without a size.
int ReducedPictureWidth(QSize picture, qint64 targetPixels);

// Copies `source` to `target` (keeping the file date) and, when the copy holds a JPEG
// picture of more than `targetPixels` pixels, shrinks it to the reduced width (quality 75,
// replaced atomically). A copy that is no readable JPEG stays as copied. True when the copy
// was made.
bool ImportPicture(const QString& source, const QString& target, qint64 targetPixels);

// "W x H (m.mm MPixel)", the megapixels W x H / 2^20 with two decimals in the locale's
// decimal separator.
QString PictureSizeText(QSize size, const QLocale& locale);
// The size text of a JPEG file read from its header, or "( fehlt )" when the file is
// missing or no readable JPEG.
QString PictureFileSizeText(const QString& path, const QLocale& locale);

} // namespace velor

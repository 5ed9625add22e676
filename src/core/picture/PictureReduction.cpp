/*
 * Turns quality settings into target pixel counts, derives the width a working copy is reduced to,
 * imports a picture by copying and optionally shrinking it, and formats picture sizes for display.
 */
#include "picture/PictureReduction.h"

#include "app/FileHelpers.h"
#include "picture/Jpeg.h"
#include "platform/FileSystem.h"

#include <cmath>

namespace velor {

qint64 QualityTargetPixels(PictureQuality quality)
{
    switch (quality) {
    case PictureQuality::Max:
        return 0;
    case PictureQuality::High:
        // 2^19, half of 2^20.
        return 524288;
    case PictureQuality::Normal:
        // 0.2 x 1048576 = 209715.2, rounded to 209715.
        return static_cast<qint64>(std::nearbyint(0.2 * 1048576));
    }
    return 0;
}

qint64 ResizeTargetPixels(int resizebitmaps)
{
    if (resizebitmaps <= 0)
        return 0;
    // Example: 5 gives 0.5 x 1048576 = 524288.
    return static_cast<qint64>(std::nearbyint(resizebitmaps * 0.1 * 1048576));
}

int ReducedPictureWidth(QSize picture, qint64 targetPixels)
{
    if (picture.width() <= 0 || picture.height() <= 0)
        return 0;
    if (targetPixels <= 0)
        return picture.width();
    const double pixels =
        static_cast<double>(picture.width()) * static_cast<double>(picture.height());
    const double f = std::sqrt(static_cast<double>(targetPixels) / pixels);
    if (f >= 1.0)
        return picture.width();
    // Example: 4000 x 3000 with target 524288 gives f of about 0.209 and width 836.
    return std::max(1, static_cast<int>(std::nearbyint(picture.width() * f)));
}

bool ImportPicture(const QString& source, const QString& target, qint64 targetPixels)
{
    if (!Fs::isFile(source) || !CopyFileKeepDate(source, target))
        return false;
    if (targetPixels > 0) {
        if (const auto size = JpegFileSize(target)) {
            const int width = ReducedPictureWidth(*size, targetPixels);
            // The shrink's result is not checked: the copy counts as made even when the picture
            // stays at full size.
            if (width > 0 && width < size->width())
                ShrinkJpegToWidth(target, width);
        }
    }
    return true;
}

QString PictureSizeText(QSize size, const QLocale& locale)
{
    const double mpixel =
        static_cast<double>(size.width()) * static_cast<double>(size.height()) / 1048576.0;
    QLocale plain = locale;
    // No group separator in the megapixels; 4000 x 3000 gives 11.44 with the locale's decimal
    // separator.
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return QStringLiteral("%1 x %2 (%3 MPixel)")
        .arg(size.width())
        .arg(size.height())
        .arg(plain.toString(mpixel, 'f', 2));
}

QString PictureFileSizeText(const QString& path, const QLocale& locale)
{
    const auto size = JpegFileSize(path);
    return size ? PictureSizeText(*size, locale) : QStringLiteral("( fehlt )");
}

} // namespace velor

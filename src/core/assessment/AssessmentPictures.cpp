/*
 * Handles the picture files of a work system: working copies in "Bilder" and full-size copies
 * under the same name in "Bilder/Org". AssessmentPictureNames lists the picture names of an
 * assessment's nodes in tree index order. ReadPictureSizes reports the dimensions of both copies
 * and can create a missing full-size copy. ConvertPicture rebuilds a working copy from its
 * full-size copy. ConvertPictures runs it over a list with callbacks, and ConversionSummaryText
 * words the result. Functions taking a key or picture name check that it is a bare file name
 * before touching the disk.
 */
#include "assessment/AssessmentPictures.h"

#include "app/FileHelpers.h"
#include "assessment/HazardTreeFile.h"
#include "ini/IniFile.h"
#include "picture/Jpeg.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

namespace velor {

QString PictureDirectory(const QString& workDir)
{
    return Path::join(workDir, QStringLiteral("Bilder"));
}

QString FullSizePictureDirectory(const QString& workDir)
{
    return Path::join(workDir, QStringLiteral("Bilder"), QStringLiteral("Org"));
}

bool HasPictureName(const QString& name)
{
    // Examples: "ab" fails the length test, and "(kein Bild verknüpft)" fails the parenthesis
    // test.
    return name.size() >= 3 && !name.startsWith(u'(') && Path::isBareName(name);
}

QStringList AssessmentPictureNames(const QString& workDir, const QString& key,
                                   const std::function<void(int i, int n)>& node)
{
    QStringList names;
    // A key that does not form a bare file name returns an empty list without reading either file.
    if (!Path::isBareName(key + QStringLiteral(".tre")))
        return names;
    const std::vector<int> ids =
        ReadTreeIndexIds(Path::join(workDir, key + QStringLiteral(".tre")));
    const IniFile dat(Path::join(workDir, key + QStringLiteral(".dat")));
    IniFile::ReadScope scope(dat);
    const int n = static_cast<int>(ids.size());
    for (int i = 0; i < n; ++i) {
        // The callback sees positions counted from 1, so the first node gives node(1, n).
        if (node)
            node(i + 1, n);
        // Each id from the tree index names a section of the .dat file, so names follow tree
        // order. Values failing HasPictureName are dropped.
        const QString name = dat.readString(QString::number(ids[static_cast<size_t>(i)]),
                                            QStringLiteral("bilddatei"));
        if (HasPictureName(name))
            names.append(name);
    }
    return names;
}

PictureSizes ReadPictureSizes(const QString& workDir, const QString& name, bool fillMissing)
{
    PictureSizes sizes;
    if (!Path::isBareName(name))
        return sizes;
    const QString working = Path::join(PictureDirectory(workDir), name);
    const QString original = Path::join(FullSizePictureDirectory(workDir), name);
    sizes.current = JpegFileSize(working);
    if (Fs::isFile(original)) {
        sizes.original = JpegFileSize(original);
    } else if (fillMissing && Fs::isFile(working)) {
        // Under the name the working copy has on disk, so both copies keep one spelling.
        const QString diskName = Path::fileName(Fs::resolve(working));
        // The full-size size is set only if the copy succeeds. The copy has the working copy's
        // pixels, so its size is reused without rereading.
        if (CopyFileKeepDate(working, Path::join(FullSizePictureDirectory(workDir), diskName)))
            sizes.original = sizes.current;
    }
    return sizes;
}

PictureConversion ConvertPicture(const QString& workDir, const QString& name,
                                 PictureQuality quality)
{
    if (!Path::isBareName(name))
        return PictureConversion::NoFullSize;
    // The resolved full-size path also gives the working copy's file name, so both copies share
    // the on-disk spelling.
    const QString original = Fs::resolve(Path::join(FullSizePictureDirectory(workDir), name));
    if (!Fs::isFile(original))
        return PictureConversion::NoFullSize;
    const QString working = Path::join(PictureDirectory(workDir), Path::fileName(original));
    // Max quality skips reduction and falls through to the plain copy below.
    if (quality != PictureQuality::Max) {
        const auto data = Fs::readAll(original);
        if (!data)
            return PictureConversion::Failed;
        if (const auto size = jpegSize(*data)) {
            const int width = ReducedPictureWidth(*size, QualityTargetPixels(quality));
            // Reduction happens only when it actually narrows the picture. A picture already at or
            // below the target, or one whose size can't be read, is copied unchanged.
            if (width > 0 && width < size->width()) {
                // A damaged picture gives no reduced copy and is restored unchanged below.
                if (const auto reduced = ShrinkJpegData(*data, width))
                    return Fs::writeAtomic(working, *reduced) ? PictureConversion::Converted
                                                              : PictureConversion::Failed;
            }
        }
    }
    return CopyFileKeepDate(original, working) ? PictureConversion::Converted
                                               : PictureConversion::Failed;
}

ConversionSummary ConvertPictures(
    const QString& workDir, const QStringList& names, PictureQuality quality,
    const std::function<bool(int i, int n, const QString& name)>& beforeRow,
    const std::function<void(int i, const QString& name, PictureConversion result)>& afterRow)
{
    ConversionSummary summary;
    summary.total = static_cast<int>(names.size());
    for (int i = 0; i < summary.total; ++i) {
        const QString& name = names[i];
        // When `beforeRow` returns false, that row is not converted. `total` still counts every
        // name, so the summary text reports the shortfall.
        if (beforeRow && !beforeRow(i + 1, summary.total, name)) {
            summary.cancelled = true;
            break;
        }
        const PictureConversion result = ConvertPicture(workDir, name, quality);
        // NoFullSize and Failed rows count toward `total` only.
        if (result == PictureConversion::Converted)
            ++summary.converted;
        if (afterRow)
            afterRow(i + 1, name, result);
    }
    return summary;
}

QString ConversionSummaryText(const ConversionSummary& summary)
{
    // An empty list (0 of 0) also gives "Alle Bilder umgerechnet.". For example, 3 converted of 5
    // gives "3 von 5 Bildern umgerechnet.".
    if (!summary.cancelled && summary.converted == summary.total)
        return QStringLiteral("Alle Bilder umgerechnet.");
    return QStringLiteral("%1 von %2 Bildern umgerechnet.")
        .arg(summary.converted)
        .arg(summary.total);
}

} // namespace velor

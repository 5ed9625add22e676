#pragma once

#include "picture/PictureReduction.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace velor {

// The hazard pictures of a work system: the reduced working copies in "Bilder" and the
// unchanged full-size copies under the same names in "Bilder/Org".
QString PictureDirectory(const QString& workDir);
QString FullSizePictureDirectory(const QString& workDir);

// Whether a stored picture name names a picture: at least 3 characters, not beginning with
// "(" (the no-picture text "(kein Bild verknüpft)"), and a bare file name.
bool HasPictureName(const QString& name);

// The picture names ("bilddatei") of the nodes of an assessment in tree order, read from the
// committed tree and assessment files; nodes without a picture are left out. `node` is
// told about node i of n (from 1) before it is read.
QStringList AssessmentPictureNames(const QString& workDir, const QString& key,
                                   const std::function<void(int i, int n)>& node = {});

// The sizes of a picture's working copy and full-size copy, read from the JPEG headers (no
// picture is decoded). With `fillMissing`, a missing full-size copy is first made from the
// working copy (keeping its date); when that fails the full-size size stays empty.
struct PictureSizes {
    std::optional<QSize> current;
    std::optional<QSize> original;
};
PictureSizes ReadPictureSizes(const QString& workDir, const QString& name, bool fillMissing);

enum class PictureConversion { Converted, NoFullSize, Failed };

// Recreates the working copy of one picture from its full-size copy at a quality: "max" is
// a plain copy; otherwise a picture above the quality's pixel count is reduced to the width
// of ReducedPictureWidth (quality 75), and a smaller one, or one that cannot be read as a
// JPEG, is restored as an unchanged copy. The working copy is replaced atomically.
PictureConversion ConvertPicture(const QString& workDir, const QString& name,
                                 PictureQuality quality);

struct ConversionSummary {
    int total = 0;
    int converted = 0;
    bool cancelled = false;
};

// Converts the pictures in order. `beforeRow` is asked before row i of n (from 1) and stops
// the run when it returns false; `afterRow` is told each row's outcome.
ConversionSummary ConvertPictures(
    const QString& workDir, const QStringList& names, PictureQuality quality,
    const std::function<bool(int i, int n, const QString& name)>& beforeRow = {},
    const std::function<void(int i, const QString& name, PictureConversion result)>& afterRow = {});

// "Alle Bilder umgerechnet." when every picture was converted, else how many were.
QString ConversionSummaryText(const ConversionSummary& summary);

} // namespace velor

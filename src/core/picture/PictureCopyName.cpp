/*
 * Builds picture-copy file names from a day number times 1000, written as at least 8 upper-case
 * hex digits plus the source extension, and finds one that no listed directory already holds.
 */
#include "picture/PictureCopyName.h"

#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"

#include <cmath>

namespace velor {
namespace {

constexpr int kMaxTries = 200;

QString nameFor(qint64 value, const QString& extension)
{
    // Example: 1500 gives "000005DC" followed by the extension; only the digits are upper-cased.
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper() + extension;
}

} // namespace

QString PictureCopyNameAt(double dayNumber, const QString& extension)
{
    return nameFor(static_cast<qint64>(std::nearbyint(dayNumber * 1000.0)), extension);
}

QString NewPictureCopyName(const QStringList& directories, const QString& sourcePath)
{
    const auto taken = [&](const QString& name) {
        for (const QString& dir : directories)
            if (Fs::exists(Path::join(dir, name)))
                return true;
        return false;
    };
    const QString ext = Path::extension(Path::fileName(sourcePath));
    // Every retry adds services().random(100) to this same base, never to the previous candidate.
    const qint64 base = static_cast<qint64>(std::nearbyint(toDayNumber(services().now()) * 1000.0));
    QString name = nameFor(base, ext);
    for (int tries = 0; tries < kMaxTries; ++tries) {
        // A candidate must also be a bare name before it is looked up in every directory.
        if (Path::isBareName(name) && !taken(name))
            return name;
        name = nameFor(base + services().random(100), ext);
    }
    return {};
}

} // namespace velor

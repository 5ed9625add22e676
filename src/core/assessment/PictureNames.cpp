/*
 * Chooses a file name for a new picture copy that is not yet present in the work system's "Bilder"
 * directory or in its "Org" subdirectory. The first candidate comes from the current time in
 * thousandths of a day.
 */
#include "assessment/PictureNames.h"

#include "assessment/Classification.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"

namespace velor {
namespace {

QString hexName(long long value, const QString& extension)
{
    // The value is cut to its low 32 bits and written as 8 zero-padded hex digits; toUpper runs
    // before the extension is added, so 255 with ".jpg" gives "000000FF.jpg".
    return QStringLiteral("%1")
               .arg(static_cast<quint32>(value), 8, 16, QLatin1Char('0'))
               .toUpper() +
           extension;
}

bool taken(const QString& dir, const QString& name)
{
    return Fs::exists(Path::join(dir, QStringLiteral("Bilder"), name)) ||
           Fs::exists(Path::join(dir, QStringLiteral("Bilder"), QStringLiteral("Org"), name));
}

} // namespace

QString NewPictureName(const QString& workSystemDir, const QString& extension)
{
    const double now = toDayNumber(services().now());
    // Each retry adds the step count and a random offset to the scaled time; after 999999 retries
    // the last candidate is returned without another check.
    QString name = hexName(RoundHalfEven(now * 1000.0), extension);
    // Bounded: each try moves on by a random step, and the counter guarantees progress.
    for (long long step = 1; taken(workSystemDir, name) && step < 1000000; ++step)
        name = hexName(RoundHalfEven(now * 1000.0 + services().random(100)) + step, extension);
    return name;
}

} // namespace velor

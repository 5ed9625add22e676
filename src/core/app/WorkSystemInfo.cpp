/*
 * Reads display details from a work system's apinfo.dat (its name and picture entry) and an
 * assessment file's description. Each function returns an empty text for an empty directory or
 * path before any file is opened. WorkSystemPicturePath resolves its value only through
 * WorkSystemPictureOf, which places the picture in the work system's Bilder directory.
 */
#include "app/WorkSystemInfo.h"

#include "ini/IniFile.h"
#include "platform/Path.h"

namespace velor {
namespace {

QString apinfo(const QString& dir) { return Path::join(dir, QStringLiteral("apinfo.dat")); }

} // namespace

QString WorkSystemName(const QString& workSystemDir)
{
    if (workSystemDir.isEmpty())
        return {};
    return IniFile(apinfo(workSystemDir)).readString(QStringLiteral("Arbeitssystem"), QStringLiteral("APlatz"));
}

QString WorkSystemPicturePath(const QString& workSystemDir)
{
    if (workSystemDir.isEmpty())
        return {};
    return WorkSystemPictureOf(
        workSystemDir, IniFile(apinfo(workSystemDir)).readString(QStringLiteral("Bild"), QStringLiteral("datei")));
}

QString WorkSystemPictureOf(const QString& workSystemDir, const QString& name)
{
    // A name of at most 4 characters, such as "a.bm", is refused, as is any name with a path part;
    // "foto.jpg" gives <dir>/Bilder/foto.jpg.
    if (workSystemDir.isEmpty() || name.size() <= 4 || !Path::isBareName(name))
        return {};
    return Path::join(workSystemDir, QStringLiteral("Bilder"), name);
}

QString AssessmentDescription(const QString& assessmentDatPath)
{
    if (assessmentDatPath.isEmpty())
        return {};
    return IniFile(assessmentDatPath).readString(QStringLiteral("Kopfdaten"), QStringLiteral("beschreibung"));
}

} // namespace velor

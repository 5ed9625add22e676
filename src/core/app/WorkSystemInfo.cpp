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
    const QString name = IniFile(apinfo(workSystemDir)).readString(QStringLiteral("Bild"), QStringLiteral("datei"));
    if (name.size() <= 4 || !Path::isBareName(name))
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

#include "ini/KeyedFile.h"

#include "platform/FileSystem.h"
#include "platform/Services.h"
#include "platform/Cp1252.h"

namespace velor {
namespace FileMessages {

QString cannotCreate(const QString& whatKind)
{
    return whatKind +
           QStringLiteral(" kann nicht angelegt werden.\r\n\r\nBitte sprechen Sie mit ihrem Administrator.");
}

const QString kSettings = cannotCreate(QStringLiteral("Die Datei zur Sicherung der Programmeinstellungen"));
const QString kWorkSystem = cannotCreate(QStringLiteral("Die Datei zur Sicherung der Daten des Arbeitssystems"));
const QString kLinkedFiles = cannotCreate(
    QStringLiteral("Die Datei zur Speicherung der verknüpften Dateien des Arbeitssystems"));
const QString kRoutingSlip = cannotCreate(QStringLiteral("Die Datei zur Speicherung des Laufzettels"));

} // namespace FileMessages

bool ensureKeyedFile(const QString& path, const QString& firstSection, const QString& failureMessage)
{
    if (!Fs::isFile(path)) {
        if (!Fs::exists(path)) {
            const QString header = firstSection.startsWith(u'[') ? firstSection
                                                                  : u'[' + firstSection + u']';
            Fs::writeAtomic(path, Cp1252::encode(header) + "\r\n");
        }
    }
    if (!Fs::isFile(path)) {
        services().error(failureMessage);
        return false;
    }
    return true;
}

} // namespace velor

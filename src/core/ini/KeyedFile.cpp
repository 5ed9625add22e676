/*
 * Creates keyed files that do not exist yet, and builds the German messages shown when that fails.
 * A missing file gets one line, the header of its first section, encoded as Windows-1252 with CR
 * LF and written atomically. Both entry points share that creation step and differ only in how
 * they report failure. ensureKeyedFile shows the message and returns false. ensureKeyedFileOrThrow
 * raises WriteError with the reason the write gave.
 */
#include "ini/KeyedFile.h"

#include "ini/WriteError.h"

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

namespace {

// Writes the header line into a file that does not exist yet; false with the reason when
// that fails. An existing file is left as it is.
bool createMissing(const QString& path, const QString& firstSection, QString* why)
{
    if (Fs::exists(path))
        return true;
    // A bare name is bracketed, so "Spalten" becomes "[Spalten]"; a name already starting with '['
    // is taken as it stands.
    const QString header =
        firstSection.startsWith(u'[') ? firstSection : u'[' + firstSection + u']';
    return Fs::writeAtomic(path, Cp1252::encode(header) + "\r\n", why);
}

} // namespace

bool ensureKeyedFile(const QString& path, const QString& firstSection, const QString& failureMessage)
{
    // Success is judged by isFile afterwards, not by createMissing's result. A path that exists as
    // a directory passes createMissing unchanged, yet still fails here and shows the message.
    if (!Fs::isFile(path))
        createMissing(path, firstSection, nullptr);
    if (!Fs::isFile(path)) {
        services().error(failureMessage);
        return false;
    }
    return true;
}

void ensureKeyedFileOrThrow(const QString& path, const QString& firstSection)
{
    QString why;
    // createMissing returns true for any existing path, so only a failed write of a new file
    // throws here.
    if (!createMissing(path, firstSection, &why))
        throw WriteError(path, why);
}

} // namespace velor

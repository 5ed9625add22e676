/*
 * Asks the user for a target file through the installed services and stores the choice in the
 * program settings. It then writes the measure table either as a workbook or as text by an atomic
 * file write, and reports the outcome in a message box. The result tells whether a file was
 * written.
 */
#include "gui/measures/MeasureTableExport.h"

#include "app/PrgSettings.h"
#include "measures/MeasureList.h"
#include "measures/MeasureXlsx.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"

#include <cerrno>

namespace velor {

namespace {

QString exportStartPath(const QString& suffix)
{
    // A last path rejected by Path::isForeignAbsolute, or one whose folder is gone, is not
    // offered. Otherwise only its extension changes, so a last "a.xls" becomes "a.xlsx".
    const QString last = prg().lastxlsdatei;
    if (!last.isEmpty() && !Path::isForeignAbsolute(last) && Fs::isDir(Path::directoryOf(last)))
        return Path::withExtension(last, suffix);
    return Path::join(prg().prgpfad, QStringLiteral("Massn") + suffix);
}

} // namespace

bool ExportMeasureTable(const MeasureTable& table, const QString& suffix)
{
    const bool xlsx = suffix == QStringLiteral(".xlsx");
    FileDialogRequest request;
    request.caption = QStringLiteral("Massnahmen exportieren");
    request.filter = xlsx ? QStringLiteral("Excel-Arbeitsmappen (*.xlsx *.XLSX)")
                          : QStringLiteral("ANSI-Tabellen (*.xls *.XLS)");
    // The suffix without its dot, so ".xlsx" gives "xlsx".
    request.defaultSuffix = suffix.mid(1);
    const QString start = exportStartPath(suffix);
    request.directory = Path::directoryOf(start);
    request.fileName = Path::fileName(start);
    const QString chosen = services().saveFileName(request);
    if (chosen.isEmpty())
        return false;
    // This is stored before writing, so a failed write still becomes the next start path.
    prg().lastxlsdatei = chosen;
    QString why;
    if (xlsx) {
        if (WriteMeasuresXlsx(chosen, table, &why)) {
            services().information(QStringLiteral("Die Datei wurde erfolgreich erstellt."));
            return true;
        }
        services().error(QStringLiteral("Fehler beim Erstellen der Arbeitsmappe:\r\n") + why +
                         QStringLiteral("\r\n\r\nBitte benachrichtigen Sie Ihren Administrator."));
        return false;
    }
    // errno is cleared so the number shown belongs to this write; a failure that sets no errno
    // shows 1.
    errno = 0;
    if (Fs::writeAtomic(chosen, MeasureExportText(table), &why)) {
        services().information(QStringLiteral("Die Datei wurde erfolgreich erstellt."));
        return true;
    }
    const int number = errno != 0 ? errno : 1;
    services().error(QStringLiteral("Fehler Nr. ") + QString::number(number) +
                     QStringLiteral(" beim Erstellen der Tabellendatei.\r\n\r\n") +
                     QStringLiteral("Bitte benachrichtigen Sie Ihren Administrator."));
    return false;
}

} // namespace velor

/*
 * Helpers shared by the measures and overview commands. One parses the follow-up date option into
 * a day number. The other either prints a built table as tab-separated lines or writes it to an
 * export file.
 */
#include "cli/MeasureTableOutput.h"

#include "app/LooseParsing.h"
#include "cli/CliContext.h"
#include "measures/MeasureList.h"
#include "measures/MeasureXlsx.h"
#include "platform/FileSystem.h"
#include "platform/Services.h"

#include <QDate>

namespace velor::cli {

int ParseDueDay(const QString& text)
{
    // The German form is tried first, then ISO. When both fail the result is 0, which callers
    // treat as invalid.
    if (const int day = DateTextToDayNumber(text); day > 0)
        return day;
    const QDate iso = QDate::fromString(text, Qt::ISODate);
    return iso.isValid() ? dayNumberOf(iso) : 0;
}

int PrintOrExportMeasureTable(CliContext& ctx, const MeasureTable& table, const QString& exportFile)
{
    if (exportFile.isEmpty()) {
        ctx.out << tsvLine(table.captions);
        for (const QStringList& cells : table.rows)
            ctx.out << tsvLine(cells);
        return ExitOk;
    }
    QString why;
    // The extension is compared case-insensitively, so ".XLSX" also gives a workbook.
    const bool xlsx = exportFile.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive);
    const bool ok = xlsx ? WriteMeasuresXlsx(exportFile, table, &why)
                         : Fs::writeAtomic(exportFile, MeasureExportText(table), &why);
    // On failure, only err gets a message and the result is ExitUsage.
    if (!ok) {
        ctx.err << "Die Datei " << exportFile << " kann nicht geschrieben werden: " << why << "\n";
        return ExitUsage;
    }
    // The count is the number of table rows, without the caption line.
    ctx.out << table.rows.size() << " Maßnahmen\t" << exportFile << "\n";
    return ExitOk;
}

} // namespace velor::cli

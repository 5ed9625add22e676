#pragma once

#include <QString>

namespace velor {
struct MeasureTable;
}

namespace velor::cli {

struct CliContext;

// "dd.mm.yyyy" or "yyyy-mm-dd" to a day number; 0 when it is neither.
int ParseDueDay(const QString& text);

// A measures table on standard output (tab-separated, caption line first), or written to
// exportFile as "Exportieren ..." writes it (".xlsx": workbook, otherwise tab-separated
// Windows-1252 text) with a line naming the count and the file.
int PrintOrExportMeasureTable(CliContext& ctx, const MeasureTable& table, const QString& exportFile);

} // namespace velor::cli

#pragma once

#include <QString>

namespace velor {

struct MeasureTable;

// "Exportieren ..." of the measures windows: asks for the file (starting beside the last
// exported file, `lastxlsdatei`, else "Massn" + suffix in the program directory), writes the
// table as tab-separated Windows-1252 text (".xls") or as a workbook (".xlsx") and reports
// the outcome. False when cancelled or not written.
bool ExportMeasureTable(const MeasureTable& table, const QString& suffix);

} // namespace velor

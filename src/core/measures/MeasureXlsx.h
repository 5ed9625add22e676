#pragma once

#include "measures/MeasureList.h"

#include <QString>

namespace velor {

// Whether this build can write Excel workbooks.
bool MeasureXlsxAvailable();

// Writes the measures table as an Excel workbook (.xlsx) with one sheet "Maßnahmen": a bold
// header row, the same columns and cells as the table, dates ("Festlegen bis",
// "Durchführung bis", "geprüft am", "Wiedervorlage") as real dates where the text is one,
// row numbers and ratings as numbers. The file is replaced atomically; false with
// errorText on failure.
bool WriteMeasuresXlsx(const QString& path, const MeasureTable& table,
                       QString* errorText = nullptr);

} // namespace velor

#pragma once

#include "report/TextGrid.h"

class QTableWidget;

namespace velor {

// The table as the table prints take it: row 0 the header captions, then the cells, the
// column widths on screen and the table's font.
report::TextGrid GridFromTable(const QTableWidget* table);

} // namespace velor

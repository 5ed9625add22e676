#pragma once

class QTableWidget;

namespace velor {

// Sets every column's width (at most 101 columns) from its contents in the grid's font: the
// widest text of the column, header included, with "88" appended, at least 10 and at most
// (screen width x 0.9 - 130) x 0.6; the column gets that width plus 10.
void FitGridColumns(QTableWidget* grid);

} // namespace velor

/*
 * Copies a QTableWidget into a report::TextGrid: row 0 holds the horizontal header captions and
 * each later row the cell texts, next to the table's font and on-screen column widths.
 */
#include "gui/report/GridFromTable.h"

#include <QTableWidget>

namespace velor {

report::TextGrid GridFromTable(const QTableWidget* table)
{
    report::TextGrid grid;
    // A null table gives a grid with no rows and no widths, not even a caption row.
    if (!table)
        return grid;
    const int cols = table->columnCount();
    grid.screenFont = table->font();
    grid.screenWidths.reserve(static_cast<size_t>(cols));
    std::vector<QString> captions;
    for (int c = 0; c < cols; ++c) {
        grid.screenWidths.push_back(table->columnWidth(c));
        const QTableWidgetItem* h = table->horizontalHeaderItem(c);
        captions.push_back(h ? h->text() : QString());
    }
    // The extra row is for the captions; a table with 3 columns and 2 rows gives 3 rows of 3
    // strings, with missing items as empty strings.
    grid.rows.reserve(static_cast<size_t>(table->rowCount()) + 1);
    grid.rows.push_back(std::move(captions));
    for (int r = 0; r < table->rowCount(); ++r) {
        std::vector<QString> cells;
        cells.reserve(static_cast<size_t>(cols));
        for (int c = 0; c < cols; ++c) {
            const QTableWidgetItem* item = table->item(r, c);
            cells.push_back(item ? item->text() : QString());
        }
        grid.rows.push_back(std::move(cells));
    }
    return grid;
}

} // namespace velor

/*
 * Builds tab-separated text from a table by way of the TextGrid from GridFromTable, and can put
 * that text on the system clipboard.
 */
#include "gui/worksystem/GridClipboard.h"

#include "gui/report/GridFromTable.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QStringList>

namespace velor {

QString GridAsTabText(const QTableWidget* table)
{
    const report::TextGrid grid = GridFromTable(table);
    QString text;
    for (int r = 0; r < grid.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid.colCount(); ++c)
            cells.append(grid.cell(r, c));
        // Each row becomes one line, even the last, which also ends with CR LF.
        text += cells.join(u'\t') + QStringLiteral("\r\n");
    }
    return text;
}

void CopyGridToClipboard(const QTableWidget* table)
{
    QGuiApplication::clipboard()->setText(GridAsTabText(table));
}

} // namespace velor

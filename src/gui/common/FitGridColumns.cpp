#include "gui/common/FitGridColumns.h"

#include "gui/common/HourglassCursor.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QTableWidget>
#include <algorithm>
#include <cmath>

namespace velor {

void FitGridColumns(QTableWidget* grid)
{
    if (!grid)
        return;
    HourglassCursor hourglass;
    const QFontMetrics fm(grid->font());
    QScreen* scr = grid->screen() ? grid->screen() : QGuiApplication::primaryScreen();
    const int screenWidth = scr ? scr->geometry().width() : 1024;
    const int cap = static_cast<int>(std::nearbyint((screenWidth * 0.9 - 130) * 0.6));
    const int columns = std::min(grid->columnCount(), 101);
    for (int c = 0; c < columns; ++c) {
        int width = 10;
        if (const QTableWidgetItem* h = grid->horizontalHeaderItem(c))
            width = std::max(width, fm.horizontalAdvance(h->text() + QStringLiteral("88")));
        for (int r = 0; r < grid->rowCount(); ++r)
            if (const QTableWidgetItem* item = grid->item(r, c))
                width = std::max(width, fm.horizontalAdvance(item->text() + QStringLiteral("88")));
        width = std::min(width, std::max(cap, 10));
        grid->setColumnWidth(c, width + 10);
    }
}

} // namespace velor

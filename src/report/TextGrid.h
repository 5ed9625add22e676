#pragma once

#include <QFont>
#include <QString>
#include <vector>

namespace velor::report {

// A table of text cells as the windows show it, handed to the table prints: row 0 holds the
// column captions; every column has its width on screen in pixels and the grid its screen
// font (the prints scale the screen widths to paper with it).
struct TextGrid {
    std::vector<std::vector<QString>> rows; // rows[r][c]; short rows read as empty cells
    std::vector<int> screenWidths;          // pixels per column
    QFont screenFont;

    int colCount() const { return static_cast<int>(screenWidths.size()); }
    int rowCount() const { return static_cast<int>(rows.size()); }
    QString cell(int row, int col) const
    {
        if (row < 0 || row >= rowCount() || col < 0)
            return {};
        const auto& r = rows[static_cast<size_t>(row)];
        return col < static_cast<int>(r.size()) ? r[static_cast<size_t>(col)] : QString();
    }
    // Width of a text in the screen font, pixels (at least 1).
    double screenTextWidth(const QString& text) const;
};

} // namespace velor::report

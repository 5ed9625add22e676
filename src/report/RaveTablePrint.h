#pragma once

#include "report/GridSetup.h"
#include "report/ReportCanvas.h"
#include "report/TextGrid.h"

#include <optional>
#include <vector>

namespace velor::report {

// Entries of the per-column print array: a negative value leaves the column out.
inline constexpr int kColumnArraySize = 201;
inline constexpr int kMaxColumnGroups = 100;

// One printed column: caption, grid column (-1 for the row-number column), left edge and
// width in mm, background, the value of the per-column array.
struct TSpalte {
    QString titel;
    int colnr = -1;
    double mm_left = 0;
    double mm_width = 0;
    QColor farbe = Qt::white;
    int ausrichtung = 0;
};

// One column group: the columns printed side by side on one strip of pages.
struct TSeite {
    std::vector<TSpalte> spalten;
};

// The column groups of a grid on the canvas's page in the table font: each group starts with
// the row-number column "Nr. "; a column wider than the printable width is narrowed to it
// minus the row-number column; a left-out column takes no room. nullopt when more than 100
// groups would be needed.
std::optional<std::vector<TSeite>> LayoutColumnGroups(ReportCanvas& canvas, const TextGrid& grid,
                                                      const std::vector<int>& columns);

// Draws the grid as a table on the canvas with the settings (margins, fonts, header, footer,
// grid lines, rows firstzeile..lastzeile): the column groups one after another, each on new
// pages with header, heading row, the rows and the footer on its last page. Sets
// settings.seitenzahl to the number of groups. False (nothing drawn) when the table needs
// more than 100 column groups. `columns` is the per-column array (missing entries print).
bool PrintRaveTable(ReportCanvas& canvas, const TextGrid& grid, const std::vector<int>& columns,
                    TRaveGitter& settings);

// The table on pages of the settings' page size; nullopt when it cannot be laid out.
std::optional<ReportDocument> RaveTableDocument(const TextGrid& grid, const std::vector<int>& columns,
                                                TRaveGitter& settings);

// The per-column array from the check states of the column list (checked 0, unchecked -1,
// entries beyond the list -1).
std::vector<int> ColumnArrayFromChecks(const std::vector<bool>& checked);

} // namespace velor::report

#pragma once

#include <QString>
#include <vector>

namespace velor {

extern const QString kTableFilterCannotCreateMessage;

// Bound of a table filter typed into the grid: an empty text means `emptyValue` (0 for the
// lower, 10 for the upper bound), anything else is read loosely and rounded.
int TableFilterBound(const QString& text, int emptyValue);

// One line of the table filter grid.
struct TableFilterLine {
    int id = 0;
    QString min; // as typed
    QString max;
};

// Reads the bounds of every id from a ".tbf" file (min default 0, max default 10). Ids the
// file does not hold get 0 and 10.
struct TableFilterBounds {
    int min = 0;
    int max = 10;
};
std::vector<TableFilterBounds> ReadTableFilter(const QString& path, const std::vector<int>& ids);

// Writes the lines' bounds (empty lower 0, empty upper 10) as "min" / "max" of each id's
// section, in one rewrite; other sections of an existing file stay. A new file without lines
// is created empty. The converted bounds are stored back into the lines. False when the file
// cannot be created or written.
bool WriteTableFilter(const QString& path, std::vector<TableFilterLine>& lines);

} // namespace velor

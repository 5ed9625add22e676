#pragma once

#include <functional>

namespace velor::report {

// The vertical make-up of a table row whose cells hold text lines at one pitch: `padTop` mm
// above the first line, `pitch` mm per line, `padBottom` mm below the last one; a row is at
// least `minHeight` mm tall.
struct LinePitch {
    double padTop = 0;
    double pitch = 0;
    double padBottom = 0;
    double minHeight = 0;

    // Height of a row (or of a piece of one) holding `lines` lines.
    double height(int lines) const;
    // The most lines (0 to `lines`) of a piece that starts at y and ends at or above `limit`.
    int linesAbove(double y, double limit, int lines) const;
};

// What a table gives to draw one row across pages.
struct RowAcrossPages {
    // Draws the lines first .. first + count - 1 of the row as a piece at y and closes its
    // grid (side lines and bottom line); `last` marks the piece that ends the row. Returns the
    // piece's bottom.
    std::function<double(double y, int first, int count, bool last)> drawPiece;
    // Ends the page (footer, new page, counter, header), repeats the table's heading band and
    // returns the y where the row continues.
    std::function<double()> nextPage;
    // The bottom limit of the current page (asked again after every page break).
    std::function<double()> limit;
};

// Draws a row of `lines` lines from y. A row that fits above the limit is drawn in one piece;
// otherwise every piece takes the lines that fit above the limit and the row continues on the
// next page at a line boundary. On a page where not even one line fits, the row first moves to
// the next page unless `freshPage` (nothing but the heading above it) says it already stands at
// the top, in which case one line is drawn all the same, so the row always advances.
// Returns the bottom of the last piece.
//
// Deciding whether a whole row moves to the next page first (rows that fit a page are never
// split) stays with the table: call this after that decision.
double DrawRowAcrossPages(double y, int lines, const LinePitch& pitch, bool freshPage,
                          const RowAcrossPages& table);

} // namespace velor::report

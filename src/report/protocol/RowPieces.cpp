#include "report/protocol/RowPieces.h"

#include <algorithm>
#include <cmath>

namespace velor::report {

double LinePitch::height(int lines) const
{
    return std::max(minHeight, padTop + std::max(0, lines) * pitch + padBottom);
}

int LinePitch::linesAbove(double y, double limit, int lines) const
{
    if (lines <= 0)
        return 0;
    if (y + height(lines) <= limit)
        return lines;
    if (pitch <= 0)
        return 0;
    const double room = limit - y - padTop - padBottom;
    // A hair of tolerance so that lines that end exactly on the limit count as fitting.
    int n = static_cast<int>(std::floor(room / pitch + 1e-9));
    n = std::clamp(n, 0, lines);
    while (n > 0 && y + height(n) > limit + 1e-9)
        --n;
    return n;
}

double DrawRowAcrossPages(double y, int lines, const LinePitch& pitch, bool freshPage,
                          const RowAcrossPages& table)
{
    lines = std::max(0, lines);
    int first = 0;
    while (true) {
        const int rest = lines - first;
        const double limit = table.limit();
        int n = pitch.linesAbove(y, limit, rest);
        if (n < rest && n == 0 && rest > 0) {
            if (!freshPage) {
                y = table.nextPage();
                freshPage = true;
                continue;
            }
            n = 1; // not even one line fits an empty page: draw one all the same
        }
        const bool last = n >= rest;
        const double bottom = table.drawPiece(y, first, n, last);
        first += n;
        if (last)
            return bottom;
        y = table.nextPage();
        freshPage = true;
    }
}

} // namespace velor::report

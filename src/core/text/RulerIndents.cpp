/*
 * Converts between a paragraph's pixel margins and the ruler's whole-point indents, and between
 * those indents and the x positions of the ruler markers. indentsOf and applyIndents undo each
 * other up to rounding and clamping. The Ruler functions turn indents into marker positions for
 * drawing, and turn a released marker's position back into an indent.
 */
#include "text/RulerIndents.h"

#include <QTextBlockFormat>
#include <algorithm>
#include <cmath>

namespace velor {
namespace {

constexpr double kPixelsPerPoint = 4.0 / 3.0;

int round(double v)
{
    // std::nearbyint uses the current rounding mode, which by default rounds halves to even: 1.5
    // gives 2 and 2.5 also gives 2.
    return static_cast<int>(std::nearbyint(v));
}

} // namespace

RulerIndents indentsOf(const QTextBlockFormat& format)
{
    const double margin = format.leftMargin();
    const double indent = format.textIndent();
    // For example, a left margin of 40 px with a text indent of -20 px gives first = round(20 ×
    // 0.75) = 15 and left = round(20 × 0.75) = 15.
    return {round((margin + indent) / kPixelsPerPoint), round(-indent / kPixelsPerPoint),
            round(format.rightMargin() / kPixelsPerPoint)};
}

void applyIndents(QTextBlockFormat& format, RulerIndents indents)
{
    // first is clamped before left because left's lower bound depends on it. left ≥ -first keeps
    // the left margin, first + left, at zero or more.
    indents.first = std::max(indents.first, 0);
    indents.left = std::max(indents.left, -indents.first);
    indents.right = std::max(indents.right, 0);
    format.setLeftMargin((indents.first + indents.left) * kPixelsPerPoint);
    format.setTextIndent(-indents.left * kPixelsPerPoint);
    format.setRightMargin(indents.right * kPixelsPerPoint);
}

namespace Ruler {

int firstMarkerX(const RulerIndents& i)
{
    return round(i.first * kPixelsPerPoint) + 2;
}

int leftMarkerX(const RulerIndents& i)
{
    return round((i.left + i.first) * kPixelsPerPoint) + 2;
}

int rightMarkerX(const RulerIndents& i, int innerWidth)
{
    return innerWidth - 6 - round((i.right + 6) * kPixelsPerPoint);
}

int firstIndentAt(int markerX, int grabOffset)
{
    // The factor 0.75 is 1 / kPixelsPerPoint, so this turns pixels back into points.
    return round((markerX + grabOffset - 6) * 0.75);
}

int leftIndentAt(int leftMarkerX, int grabOffset, int firstIndent)
{
    // The marker position gives the absolute indent of the other lines, and the first-line indent
    // is subtracted because left is stored relative to the first line.
    return round((leftMarkerX + grabOffset - 6) * 0.75) - firstIndent;
}

int rightIndentAt(int markerX, int grabOffset, int innerWidth)
{
    return round((innerWidth + grabOffset - markerX - 2) * 0.75) - 12;
}

} // namespace Ruler
} // namespace velor

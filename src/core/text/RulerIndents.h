#pragma once

class QTextBlockFormat;

namespace velor {

// The indents of a paragraph as the editor's ruler shows them, in whole points: the first
// line from the left edge of the text, the other lines relative to the first line, and the
// right indent. The text document keeps them as pixel margins at 4/3 pixel per point: the
// left margin is first + left, the first-line indent is -left.
struct RulerIndents {
    int first = 0;
    int left = 0;
    int right = 0;
    bool operator==(const RulerIndents&) const = default;
};

RulerIndents indentsOf(const QTextBlockFormat& format);
// Sets the three margins of the format; indents that would put text left of the edge or
// beyond the right edge are clamped to the edge.
void applyIndents(QTextBlockFormat& format, RulerIndents indents);

// Marker positions on the ruler (the x of the marker's left edge) and their inverse for a
// released marker; grabOffset is half the marker's width, innerWidth the ruler's width.
// The editing area starts 6 pixels right of the ruler's left edge.
namespace Ruler {
int firstMarkerX(const RulerIndents& indents);
int leftMarkerX(const RulerIndents& indents);
int rightMarkerX(const RulerIndents& indents, int innerWidth);
int firstIndentAt(int markerX, int grabOffset);
int leftIndentAt(int leftMarkerX, int grabOffset, int firstIndent);
int rightIndentAt(int markerX, int grabOffset, int innerWidth);
} // namespace Ruler

} // namespace velor

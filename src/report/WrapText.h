#pragma once

#include <QString>
#include <QStringList>

namespace velor::report {

class ReportCanvas;

// Removes and returns the leading piece of the text up to and including the first carriage
// return, blank, ",", "-", "." or "/" (the whole text when there is none).
QString NextToken(QString& text);
// Removes and returns the leading piece up to, not including, the first blank (the whole
// text when there is none); the blank stays.
QString NextWord(QString& text);

// Splits a text into lines that fit the width (mm) in the canvas's current font.
// Carriage returns end paragraphs (an empty paragraph is a blank line), a TAB counts as a
// blank, other control characters are dropped. Lines break after blanks, commas, hyphens,
// full stops and slashes; a piece wider than the width is split with "-" at the end of each
// full part. Always at least one line; an empty text or a width of 0 gives one blank line.
// A column too narrow for one character and a hyphen still takes one character per line.
QStringList WrapText(double width, const QString& text, const ReportCanvas& canvas);

} // namespace velor::report

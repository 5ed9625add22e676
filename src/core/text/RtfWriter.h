#pragma once

#include <QByteArray>

class QTextDocument;

namespace velor {

// Writes a document as RTF (Windows-1252 with \u escapes for everything else, CR LF between
// paragraphs): per run the font, size, bold, italic, underline, strikeout, colours and
// super- or subscript; per paragraph the alignment, the indents (twips: \li the left margin,
// \fi the first line relative to it, \ri the right margin), the spacing above and below and
// bullets or numbering. Pictures are not written. readRtf reads it back unchanged.
QByteArray writeRtf(const QTextDocument& document);

} // namespace velor

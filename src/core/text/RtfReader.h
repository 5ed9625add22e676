#pragma once

#include <QByteArray>

class QTextDocument;

namespace velor {

// True when the bytes begin with "{\rtf": everything else is plain text.
bool looksLikeRtf(const QByteArray& bytes);

// Replaces the document's content with an RTF text: fonts, sizes, bold, italic, underline,
// strikeout, colours, super- and subscript, alignment, indents, paragraph spacing and
// bulleted or numbered paragraphs. Text is decoded from Windows-1252 and Unicode escapes;
// destinations that hold no body text (pictures, headers, style sheets, field
// instructions, ...) are skipped, fields show their result and table rows become one
// paragraph with the cells separated by tabs.
//
// The reader is a loop over the bytes with an explicit group stack: groups nested deeper
// than a fixed limit are skipped, tables are capped, and damaged input never fails; it
// gives whatever text could be read.
void readRtf(QTextDocument& document, const QByteArray& bytes);

namespace RtfLimits {
inline constexpr int kMaxDepth = 200;         // formatted groups; deeper ones are skipped
inline constexpr int kMaxTableEntries = 4096; // fonts, colours, lists
inline constexpr int kMaxNameLength = 256;    // font names
} // namespace RtfLimits

} // namespace velor

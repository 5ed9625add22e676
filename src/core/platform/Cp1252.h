#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace velor {

// Windows-1252 conversion with our own table, independent of the process locale.
// The five bytes the code page leaves undefined map to the C1 control points of the
// same value, so decoding and encoding again gives back the original bytes.
namespace Cp1252 {

// One byte to its Unicode character.
char16_t toUnicode(unsigned char byte);
// A Unicode character to its byte, '?' when the code page has none.
unsigned char fromUnicode(char16_t ch);

QString decode(const char* data, qsizetype size);
inline QString decode(const QByteArray& bytes) { return decode(bytes.constData(), bytes.size()); }
QByteArray encode(QStringView text);
// Appends the encoded text to out (no allocation beyond out's growth).
void encodeAppend(QStringView text, QByteArray& out);

// Lower-case fold of one byte for case-insensitive comparison of names (ASCII and the
// Latin letters of the code page).
unsigned char foldByte(unsigned char byte);

// Splits text into lines; accepts CR LF, LF and a lone CR. A final line break does not
// add an empty line.
QStringList splitLines(const QString& text);
// Joins lines with CR LF after each line, encoded for disk.
QByteArray encodeLines(const QStringList& lines, bool finalBreak = true);

} // namespace Cp1252
} // namespace velor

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
// The same into dst, which has room for size characters (one per byte).
void decodeInto(const char* data, qsizetype size, char16_t* dst);
inline QString decode(const QByteArray& bytes) { return decode(bytes.constData(), bytes.size()); }
QByteArray encode(QStringView text);
// Appends the encoded text to out (no allocation beyond out's growth).
void encodeAppend(QStringView text, QByteArray& out);
// Encodes into dst, which has room for text.size() bytes; returns the bytes written (a
// surrogate pair is one byte).
qsizetype encodeInto(QStringView text, char* dst);

namespace detail {
struct FoldTable {
    unsigned char fold[256]{};
    constexpr FoldTable()
    {
        for (int i = 0; i < 256; ++i)
            fold[i] = static_cast<unsigned char>(i);
        for (int c = 'A'; c <= 'Z'; ++c)
            fold[c] = static_cast<unsigned char>(c + 32);
        for (int c = 0xC0; c <= 0xDE; ++c)
            if (c != 0xD7)
                fold[c] = static_cast<unsigned char>(c + 32);
        fold[0x8A] = 0x9A; // S caron
        fold[0x8C] = 0x9C; // OE
        fold[0x8E] = 0x9E; // Z caron
        fold[0x9F] = 0xFF; // Y diaeresis
    }
};
inline constexpr FoldTable kFold{};
} // namespace detail

// Lower-case fold of one byte for case-insensitive comparison of names (ASCII and the
// Latin letters of the code page). Inline: name lookups call it for every byte.
inline unsigned char foldByte(unsigned char byte) { return detail::kFold.fold[byte]; }

// Splits text into lines; accepts CR LF, LF and a lone CR. A final line break does not
// add an empty line.
QStringList splitLines(const QString& text);
// Joins lines with CR LF after each line, encoded for disk.
QByteArray encodeLines(const QStringList& lines, bool finalBreak = true);

} // namespace Cp1252
} // namespace velor

#include "platform/Cp1252.h"

#include <QStringList>

namespace velor::Cp1252 {
namespace {

// Bytes 0x80..0x9F; undefined positions keep their own value.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};



} // namespace

char16_t toUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return kHigh[byte - 0x80];
    return byte;
}

unsigned char fromUnicode(char16_t ch)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return static_cast<unsigned char>(ch);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == ch)
            return static_cast<unsigned char>(0x80 + i);
    return '?';
}

QString decode(const char* data, qsizetype size)
{
    const auto* src = reinterpret_cast<const unsigned char*>(data);
    qsizetype i = 0;
    while (i < size && (src[i] & 0xE0) != 0x80)
        ++i;
    // Outside 0x80..0x9F the code page is Latin-1, which Qt converts fastest.
    if (i == size)
        return QString::fromLatin1(data, size);
    QString out(size, Qt::Uninitialized);
    char16_t* dst = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype k = 0; k < size; ++k) {
        const unsigned char b = src[k];
        dst[k] = (b & 0x80) ? toUnicode(b) : b;
    }
    return out;
}

void encodeAppend(QStringView text, QByteArray& out)
{
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char* dst = out.data() + start;
    const char16_t* src = text.utf16();
    qsizetype w = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = src[i];
        if (c < 0x80) {
            dst[w++] = static_cast<char>(c);
            continue;
        }
        // A character outside the basic plane is one '?', not two.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(src[i + 1]))
            ++i;
        dst[w++] = static_cast<char>(fromUnicode(c));
    }
    out.truncate(start + w);
}

QByteArray encode(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    encodeAppend(text, out);
    return out;
}


QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QByteArray encodeLines(const QStringList& lines, bool finalBreak)
{
    QByteArray out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        encodeAppend(lines.at(i), out);
        if (finalBreak || i + 1 < lines.size())
            out.append("\r\n", 2);
    }
    return out;
}

} // namespace velor::Cp1252

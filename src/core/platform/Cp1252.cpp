/*
 * Converts between Windows-1252 bytes and UTF-16 text using a fixed table for the 32 bytes
 * 0x80..0x9F; every other byte stands for the character of the same value. Decoding has an SSE2
 * path that widens all bytes and then patches only the ones in the table range. Encoding packs
 * runs of eight single-byte characters at once and falls back to a per-character table search.
 * decode, encode and encodeLines allocate and then delegate to decodeInto, encodeInto and
 * encodeAppend, so a whole file is encoded into one growing buffer; splitLines is the reading
 * counterpart of encodeLines.
 */
#include "platform/Cp1252.h"

#include <QStringList>

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    // Only this range differs from Latin-1: 0x41 comes back as u'A', while 0x85 comes back as
    // kHigh[5].
    if (byte >= 0x80 && byte < 0xA0)
        return kHigh[byte - 0x80];
    return byte;
}

unsigned char fromUnicode(char16_t ch)
{
    // These characters are their own byte. Characters 0x80..0x9F go to the table search, which
    // finds only those stored at their own position in kHigh, so the undefined bytes come back
    // unchanged.
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return static_cast<unsigned char>(ch);
    // A linear search over the 32 entries; a hit at index i gives byte 0x80 + i.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == ch)
            return static_cast<unsigned char>(0x80 + i);
    // Every other character ends here, including a lone surrogate half.
    return '?';
}

void decodeInto(const char* data, qsizetype size, char16_t* dst)
{
    const auto* src = reinterpret_cast<const unsigned char*>(data);
#if defined(__SSE2__)
    // Inputs under 16 bytes take the scalar loop, because one 16-byte load would read past the
    // end.
    if (size >= 16) {
        // Every byte widened to its Latin-1 character, 16 at a time; the few bytes of
        // 0x80..0x9F are then looked up. The last block may overlap the one before it.
        const __m128i zero = _mm_setzero_si128();
        // (v & 0xE0) == 0x80 holds for exactly the bytes 0x80..0x9F, which are the ones to patch
        // from the table.
        const __m128i highBits = _mm_set1_epi8(static_cast<char>(0xE0));
        const __m128i c1Range = _mm_set1_epi8(static_cast<char>(0x80));
        auto block = [&](qsizetype k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k), _mm_unpacklo_epi8(v, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k + 8), _mm_unpackhi_epi8(v, zero));
            // The movemask gives one bit per byte in the table range; the loop visits each set bit
            // from the lowest and clears it with m &= m - 1.
            unsigned m = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, highBits), c1Range)));
            while (m) {
                const int j = __builtin_ctz(m);
                dst[k + j] = kHigh[src[k + j] - 0x80];
                m &= m - 1;
            }
        };
        qsizetype k = 0;
        for (; k + 16 <= size; k += 16)
            block(k);
        // A tail shorter than 16 is redone as the last 16 bytes. For size 20, the blocks start at
        // 0 and 4, and bytes 4..15 are written twice with the same characters.
        if (k < size)
            block(size - 16);
        return;
    }
#endif
    for (qsizetype k = 0; k < size; ++k) {
        const unsigned char b = src[k];
        dst[k] = (b & 0xE0) == 0x80 ? kHigh[b - 0x80] : b;
    }
}

QString decode(const char* data, qsizetype size)
{
    if (size <= 0)
        return QString::fromLatin1(data, size); // null or empty as the bytes are
    // Uninitialized storage is enough because decodeInto writes every one of the size characters.
    QString out(size, Qt::Uninitialized);
    decodeInto(data, size, reinterpret_cast<char16_t*>(out.data()));
    return out;
}

qsizetype encodeInto(QStringView text, char* dst)
{
    const char16_t* src = text.utf16();
    const qsizetype n = text.size();
    qsizetype w = 0;
    qsizetype i = 0;
    while (i < n) {
#if defined(__SSE2__)
        // Eight characters at a time while each is its own byte (below 0x80 or 0xA0..0xFF).
        if (i + 8 <= n) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            // A lane whose high byte is zero is a Latin-1 character.
            const __m128i latin1 =
                _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFF00))), _mm_setzero_si128());
            // A lane with value 0x80..0x9F needs the table, so it must not be packed directly.
            const __m128i c1 = _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFFE0))),
                                               _mm_set1_epi16(0x0080));
            // All 16 mask bits are set only when each of the eight characters is Latin-1 and
            // outside 0x80..0x9F.
            if (_mm_movemask_epi8(_mm_andnot_si128(c1, latin1)) == 0xFFFF) {
                // Every lane is at most 0xFF here, so the saturating pack keeps the values
                // exactly; the low eight bytes are stored.
                _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + w), _mm_packus_epi16(v, v));
                w += 8;
                i += 8;
                continue;
            }
        }
#endif
        // Up to the end of this block one character at a time.
        const qsizetype stop = std::min(n, i + 8);
        while (i < stop) {
            const char16_t c = src[i];
            if (c < 0x80) {
                dst[w++] = static_cast<char>(c);
                ++i;
                continue;
            }
            // A character outside the basic plane is one '?', not two.
            if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(src[i + 1]))
                ++i;
            // For a pair, c is the high surrogate, so fromUnicode gives '?' and the low half is
            // skipped; w can therefore end up smaller than n.
            dst[w++] = static_cast<char>(fromUnicode(c));
            ++i;
        }
    }
    return w;
}

void encodeAppend(QStringView text, QByteArray& out)
{
    const qsizetype start = out.size();
    // Grows by the upper bound of one byte per character; the truncate then drops the byte a
    // surrogate pair left unused.
    out.resize(start + text.size());
    out.truncate(start + encodeInto(text, out.data() + start));
}

QByteArray encode(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    encodeAppend(text, out);
    return out;
}


// "a\r\nb\rc\n" gives a, b and c; "\n" alone gives one empty line; empty text gives an empty list.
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
        // With finalBreak false the last line gets no CR LF; an empty list gives empty bytes in
        // both cases.
        if (finalBreak || i + 1 < lines.size())
            out.append("\r\n", 2);
    }
    return out;
}

} // namespace velor::Cp1252

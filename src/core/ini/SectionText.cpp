/*
 * Builds the lines of one section as raw bytes in a single growing buffer. Each add first takes
 * room for the line, then writes the key, '=', the protected value and CR LF in place. It advances
 * m_used by the bytes actually written, so the buffer's size is capacity, not content. A document
 * can hand over its own content as the buffer's start; m_start then marks where the lines begin,
 * and take returns everything up to m_used.
 */
#include "ini/SectionText.h"

#include "ini/IniDocument.h"
#include "platform/Cp1252.h"

#include <algorithm>
#include <cstring>

namespace velor {
namespace {

// Keys are a few bytes: fixed-size moves instead of a library call per line.
inline void copyShort(char* d, const char* s, qsizetype n)
{
    // Two overlapping fixed-size copies cover any length in the range. For n = 11 they copy bytes
    // 0..7 and 3..10. Lengths below 4 or above 16 use one plain memcpy.
    if (n >= 8 && n <= 16) {
        std::memcpy(d, s, 8);
        std::memcpy(d + n - 8, s + n - 8, 8);
    } else if (n >= 4 && n < 8) {
        std::memcpy(d, s, 4);
        std::memcpy(d + n - 4, s + n - 4, 4);
    } else {
        std::memcpy(d, s, static_cast<size_t>(n));
    }
}

} // namespace

SectionText::SectionText(QByteArray&& before)
    : m_bytes(std::move(before)), m_start(m_bytes.size()), m_used(m_bytes.size())
{
}

void SectionText::reserve(qsizetype bytes)
{
    if (m_used + bytes > m_bytes.size())
        m_bytes.resize(m_used + bytes);
}

char* SectionText::room(qsizetype bytes)
{
    // Growth at least doubles, so repeated adds stay cheap. With size 100, 90 used and 20 needed,
    // the buffer becomes max(110, 200) = 200 bytes.
    if (m_used + bytes > m_bytes.size())
        m_bytes.resize(std::max(m_used + bytes, m_bytes.size() * 2));
    return m_bytes.data() + m_used;
}

QByteArray SectionText::take()
{
    // The spare room beyond m_used is dropped, and the object is left empty.
    m_bytes.truncate(m_used);
    m_start = m_used = 0;
    return std::move(m_bytes);
}

void SectionText::add(QStringView key, QStringView value)
{
    // One line written in place: the key, "=", the protected value and CR LF.
    char* const start = room(key.size() + value.size() + 5);
    char* d = start;
    d += Cp1252::encodeInto(key, d);
    *d++ = '=';
    d += IniDocument::protectValueInto(value, d);
    *d++ = '\r';
    *d++ = '\n';
    // Only the bytes really written are counted; what the reservation left over serves the next
    // add.
    m_used += d - start;
    ++m_count;
}

void SectionText::add(QByteArrayView key, QStringView value)
{
    char* const start = room(key.size() + value.size() + 5);
    char* d = start;
    // The key bytes go in as they are, without encoding, so they must already be the file's bytes.
    copyShort(d, key.data(), key.size());
    d += key.size();
    *d++ = '=';
    d += IniDocument::protectValueInto(value, d);
    *d++ = '\r';
    *d++ = '\n';
    m_used += d - start;
    ++m_count;
}

} // namespace velor

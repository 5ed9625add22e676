#include "ini/SectionText.h"

#include "ini/IniDocument.h"
#include "platform/Cp1252.h"

#include <cstring>

namespace velor {

void SectionText::noteKey(const char* key, qsizetype size)
{
    qsizetype i = 0;
    while (i < size && (key[i] == ' ' || key[i] == '\t'))
        ++i;
    if ((i < size && key[i] == '[') || std::memchr(key, '\r', static_cast<size_t>(size)) ||
        std::memchr(key, '\n', static_cast<size_t>(size)))
        m_headerFree = false;
}

void SectionText::add(QStringView key, QStringView value)
{
    // One line written in place: the key, "=", the protected value and CR LF.
    const qsizetype start = m_bytes.size();
    m_bytes.resize(start + key.size() + value.size() + 5);
    char* d = m_bytes.data() + start;
    const qsizetype keySize = Cp1252::encodeInto(key, d);
    if (m_headerFree)
        noteKey(d, keySize);
    d += keySize;
    *d++ = '=';
    d += IniDocument::protectValueInto(value, d);
    *d++ = '\r';
    *d++ = '\n';
    m_bytes.truncate(d - m_bytes.constData());
    ++m_count;
}

void SectionText::add(QByteArrayView key, QStringView value)
{
    const qsizetype start = m_bytes.size();
    m_bytes.resize(start + key.size() + value.size() + 5);
    char* d = m_bytes.data() + start;
    std::memcpy(d, key.data(), static_cast<size_t>(key.size()));
    if (m_headerFree)
        noteKey(d, key.size());
    d += key.size();
    *d++ = '=';
    d += IniDocument::protectValueInto(value, d);
    *d++ = '\r';
    *d++ = '\n';
    m_bytes.truncate(d - m_bytes.constData());
    ++m_count;
}

} // namespace velor

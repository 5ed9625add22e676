#include "ini/SectionText.h"

#include "ini/IniDocument.h"
#include "platform/Cp1252.h"

namespace velor {

void SectionText::add(QStringView key, QStringView value)
{
    Cp1252::encodeAppend(key, m_bytes);
    m_bytes.append('=');
    IniDocument::protectValueAppend(value, m_bytes);
    m_bytes.append("\r\n", 2);
    ++m_count;
}

void SectionText::add(QByteArrayView key, QStringView value)
{
    m_bytes.append(key);
    m_bytes.append('=');
    IniDocument::protectValueAppend(value, m_bytes);
    m_bytes.append("\r\n", 2);
    ++m_count;
}

} // namespace velor

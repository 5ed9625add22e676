/*
 * Writes indented JSON into a byte buffer as the calls arrive, without building a tree. m_hasItems
 * holds one entry per open object or array and records whether that level already holds an item.
 * beforeValue uses it to place commas and line breaks. key sets m_afterKey so that the following
 * value is written on the same line. The caller must pair every begin with its end and write
 * exactly one value after each key.
 */
#include "cli/JsonWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace velor::cli {

void JsonWriter::newline()
{
    // Sixty-four blanks. Deeper indents are appended in chunks of this size.
    static const char kBlanks[] = "                                                                ";
    m_out.append('\n');
    // Four blanks per open level. For example, 20 levels give 80 blanks, appended as 64 then 16.
    for (qsizetype n = static_cast<qsizetype>(m_hasItems.size()) * 4; n > 0; n -= 64)
        m_out.append(kBlanks, std::min<qsizetype>(n, 64));
}

void JsonWriter::beforeValue()
{
    // A value right after a key follows ": " directly, with no comma and no line break.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_hasItems.empty()) {
        // The first item of a level gets only a line break. Each later item gets ",", then a line
        // break.
        if (m_hasItems.back())
            m_out.append(',');
        m_hasItems.back() = true;
        newline();
    }
}

void JsonWriter::open(char bracket)
{
    beforeValue();
    m_out.append(bracket);
    m_hasItems.push_back(false);
}

// Must match an open level, because back() is called on the stack. An empty container closes on
// its own line as "{}" or "[]". Closing the outermost level ends the document with a newline.
void JsonWriter::close(char bracket)
{
    const bool hadItems = m_hasItems.back();
    m_hasItems.pop_back();
    if (hadItems)
        newline();
    m_out.append(bracket);
    if (m_hasItems.empty())
        m_out.append('\n');
}

void JsonWriter::key(const char* name)
{
    beforeValue();
    appendString(name, static_cast<qsizetype>(std::strlen(name)));
    m_out.append(": ", 2);
    m_afterKey = true;
}

void JsonWriter::key(const QString& name)
{
    beforeValue();
    const QByteArray utf8 = name.toUtf8();
    appendString(utf8.constData(), utf8.size());
    m_out.append(": ", 2);
    m_afterKey = true;
}

void JsonWriter::value(const QString& text)
{
    beforeValue();
    const QByteArray utf8 = text.toUtf8();
    appendString(utf8.constData(), utf8.size());
}

// Runs of bytes that need no escape are copied in one append. Bytes of 0x80 and above, which make
// up multi-byte UTF-8, pass through untouched.
void JsonWriter::appendString(const char* p, qsizetype n)
{
    m_out.append('"');
    qsizetype run = 0; // start of the bytes that need no escape
    for (qsizetype i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        m_out.append(p + run, i - run);
        run = i + 1;
        switch (c) {
        case '"':
            m_out.append("\\\"", 2);
            break;
        case '\\':
            m_out.append("\\\\", 2);
            break;
        case '\n':
            m_out.append("\\n", 2);
            break;
        case '\r':
            m_out.append("\\r", 2);
            break;
        case '\t':
            m_out.append("\\t", 2);
            break;
        default: {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            m_out.append(buf, 6);
        }
        }
    }
    // Flushes the run that is left after the last escape.
    m_out.append(p + run, n - run);
    m_out.append('"');
}

void JsonWriter::value(int number)
{
    beforeValue();
    m_out.append(QByteArray::number(number));
}

void JsonWriter::value(bool flag)
{
    beforeValue();
    m_out.append(flag ? "true" : "false");
}

void JsonWriter::null()
{
    beforeValue();
    m_out.append("null");
}

} // namespace velor::cli

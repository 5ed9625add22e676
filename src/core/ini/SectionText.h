#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace velor {

class IniFile;

// The entries of a section that is written in one piece (IniFile::replaceSection), kept
// as the bytes of its lines: "key=value" and CR LF per entry, the key encoded and the value
// protected as a single write does it. Keys must be distinct without regard to case.
class SectionText {
public:
    void reserve(qsizetype bytes) { m_bytes.reserve(bytes); }
    void add(QStringView key, QStringView value);
    // A key that is already Windows-1252 bytes (names built from fixed ASCII parts): no text
    // of its own per entry.
    void add(QByteArrayView key, QStringView value);

    bool isEmpty() const { return m_count == 0; }
    qsizetype count() const { return m_count; }
    const QByteArray& bytes() const { return m_bytes; }
    // No line of the text can be read as a section header (no key begins with "[" or holds
    // a line break).
    bool headerFree() const { return m_headerFree; }

private:
    QByteArray m_bytes;
    qsizetype m_count = 0;
    bool m_headerFree = true;
    void noteKey(const char* key, qsizetype size);
};

// IniFile::replaceSection with the entries' lines already built: for sections of thousands
// of keys, whose key texts need not exist as strings. Erases the section and writes the
// entries as a new section at the end of the file in one rewrite.
void replaceSection(IniFile& file, const QString& section, const SectionText& text);

} // namespace velor

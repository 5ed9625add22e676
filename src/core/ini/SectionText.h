#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <functional>

namespace velor {

class IniDocument;
class IniFile;

// The entries of a section that is written in one piece (replaceSection), kept as the bytes
// of its lines: "key=value" and CR LF per entry, the key encoded and the value protected as
// a single write does it. Keys must be distinct without regard to case. A document lends its
// own buffer to the text, so the lines are written once, in place.
class SectionText {
public:
    SectionText() = default;
    // Room for that many more bytes.
    void reserve(qsizetype bytes);
    void add(QStringView key, QStringView value);
    // A key that is already Windows-1252 bytes (names built from fixed ASCII parts): no text
    // of its own per entry.
    void add(QByteArrayView key, QStringView value);

    bool isEmpty() const { return m_count == 0; }
    qsizetype count() const { return m_count; }
    // The lines written so far.
    QByteArrayView bytes() const { return QByteArrayView(m_bytes.constData() + m_start, m_used - m_start); }

private:
    friend class IniDocument;
    // The lines follow the bytes already there (a document's content).
    explicit SectionText(QByteArray&& before);
    // All bytes, those before the lines included.
    QByteArray take();
    char* room(qsizetype bytes);

    QByteArray m_bytes; // its size is the room; m_used bytes hold text
    qsizetype m_start = 0;
    qsizetype m_used = 0;
    qsizetype m_count = 0;
};

// IniFile::replaceSection with the entries' lines written by `fill` straight into the file's
// content: for sections of thousands of keys, whose key texts need not exist as strings.
// Erases the section and writes the entries as a new section at the end of the file in one
// rewrite; no section when fill adds no entry. fill must not use the file.
void replaceSection(IniFile& file, const QString& section, const std::function<void(SectionText&)>& fill);

} // namespace velor

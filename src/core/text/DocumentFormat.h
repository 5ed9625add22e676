#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace velor {

// How the file editor reads a file into its document and writes the document back.
// Plain text is always available; the rich-text format is installed by the RTF module.
class DocumentFormat {
public:
    virtual ~DocumentFormat() = default;
    virtual bool isRich() const = 0;
    // Replaces the document's content with the file's bytes.
    virtual void load(QTextDocument& document, const QByteArray& bytes) const = 0;
    virtual QByteArray save(const QTextDocument& document) const = 0;
};

// Windows-1252 text with CR LF; reading accepts CR LF, LF and lone CR. The document's text
// is written as it stands, without formatting and without a line break added at the end.
const DocumentFormat& plainTextFormat();

// The rich-text format, nullptr while none is installed. The editor falls back to plain
// text when none is installed.
const DocumentFormat* richTextFormat();
void installRichTextFormat(const DocumentFormat* format);

// Text of a document with every character as the user typed it: paragraph and line
// separators (and frame boundaries) become "\n", nothing else changes, so a non-breaking
// space (common in pasted German text: "85 dB(A)", "z. B.") is kept, unlike
// QTextDocument::toPlainText. Every memo, text module and text file is taken from a
// document through this.
QString documentText(const QTextDocument& document);
// The same with line breaks as CR LF, as the plain format writes it.
QString documentPlainText(const QTextDocument& document);

} // namespace velor

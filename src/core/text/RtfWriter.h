#pragma once

#include <QByteArray>
#include <QStringView>
#include <QTextFormat>
#include <memory>
#include <vector>

class QFont;
class QTextDocument;

namespace velor {

// Writes a document as RTF (Windows-1252 with \u escapes for everything else, CR LF between
// paragraphs): per run the font, size, bold, italic, underline, strikeout, colours and
// super- or subscript; per paragraph the alignment, the indents (twips: \li the left margin,
// \fi the first line relative to it, \ri the right margin), the spacing above and below and
// bullets or numbering. Pictures are not written. readRtf reads it back unchanged.
QByteArray writeRtf(const QTextDocument& document);

class RtfEncoder;

// Writes the RTF that writeRtf writes for a new document (default font `defaultFont`) filled
// at its end by a text cursor, without building the document: for text of many paragraphs
// in a few formats that is only written once. Paragraphs have the default paragraph format.
class RtfTextWriter {
public:
    explicit RtfTextWriter(const QFont& defaultFont);
    ~RtfTextWriter();
    RtfTextWriter(const RtfTextWriter&) = delete;
    RtfTextWriter& operator=(const RtfTextWriter&) = delete;

    // A handle for a character format, for the calls below.
    int addFormat(const QTextCharFormat& format);
    // As QTextCursor::setBlockCharFormat: the character format of the current paragraph
    // (written when it stays empty).
    void setBlockCharFormat(int format) { m_blockFormat = format; }
    // As QTextCursor::insertBlock(QTextBlockFormat(), format): a new paragraph.
    void insertBlock(int format);
    // As QTextCursor::insertText: a line break (CR LF, CR or LF), U+2029 and the frame marks
    // U+FDD0 and U+FDD1 start a new paragraph in the format.
    void insertText(QStringView text, int format);
    // Room for this many bytes of paragraphs.
    void reserve(qsizetype bytes);
    // The RTF text; the writer is used up.
    QByteArray finish();

private:
    void endParagraph();

    std::unique_ptr<RtfEncoder> m_enc;
    std::vector<QTextCharFormat> m_formats;
    int m_blockFormat = 0;
    bool m_empty = true;
};

} // namespace velor

/*
 * Provides the plain-text format, one process-wide slot for the rich-text format, and the
 * conversion from a QTextDocument to text that the plain format's save uses.
 */
#include "text/DocumentFormat.h"

#include "platform/Cp1252.h"

#include <QTextDocument>

namespace velor {
namespace {

class PlainTextFormat final : public DocumentFormat {
public:
    bool isRich() const override { return false; }
    void load(QTextDocument& document, const QByteArray& bytes) const override
    {
        QString text = Cp1252::decode(bytes);
        // CR LF is replaced before lone CR; the other order would turn each CR LF into two line
        // breaks.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(u'\r', u'\n');
        document.setPlainText(text);
    }
    QByteArray save(const QTextDocument& document) const override
    {
        return Cp1252::encode(documentPlainText(document));
    }
};

const DocumentFormat*& richSlot()
{
    // One pointer shared by richTextFormat and installRichTextFormat; it is not owned here, so an
    // installed format must outlive every use.
    static const DocumentFormat* rich = nullptr;
    return rich;
}

} // namespace

const DocumentFormat& plainTextFormat()
{
    static const PlainTextFormat plain;
    return plain;
}

const DocumentFormat* richTextFormat()
{
    return richSlot();
}
void installRichTextFormat(const DocumentFormat* format)
{
    richSlot() = format;
}

QString documentText(const QTextDocument& document)
{
    QString text = document.toRawText();
    for (QChar& c : text) {
        switch (c.unicode()) {
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
        case 0xFDD0: // beginning of a frame
        case 0xFDD1: // end of a frame
            c = u'\n';
            break;
        default:
            break;
        }
    }
    return text;
}

QString documentPlainText(const QTextDocument& document)
{
    QString text = documentText(document);
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

} // namespace velor

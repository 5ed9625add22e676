/*
 * Copies and pastes RTF through the document format given to setRichFormat. Copying saves a
 * standalone document built from the selection and adds the bytes under two RTF types to Qt's own
 * mime data. Pasting loads the first RTF type found into a scratch document and inserts it as a
 * fragment; anything else goes to QTextEdit's handling.
 */
#include "gui/text/RtfTextEdit.h"

#include "text/DocumentFormat.h"

#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace velor {

RtfTextEdit::RtfTextEdit(QWidget* parent) : QTextEdit(parent) {}

void RtfTextEdit::setRichFormat(const DocumentFormat* format)
{
    // A format that is not rich counts as none, so plain-text mode also refuses rich text on
    // paste.
    m_rich = format && format->isRich() ? format : nullptr;
    setAcceptRichText(m_rich != nullptr);
}

QStringList RtfTextEdit::rtfMimeTypes()
{
    return {QStringLiteral("text/rtf"), QStringLiteral("application/rtf"),
            QStringLiteral("text/richtext")};
}

QMimeData* RtfTextEdit::createMimeDataFromSelection() const
{
    QMimeData* mime = QTextEdit::createMimeDataFromSelection();
    if (!m_rich || !mime)
        return mime;
    QTextDocument selection;
    // The scratch document takes the editor's default font, so text without a font of its own
    // keeps its on-screen look in the RTF.
    selection.setDefaultFont(document()->defaultFont());
    QTextCursor(&selection).insertFragment(textCursor().selection());
    const QByteArray rtf = m_rich->save(selection);
    mime->setData(QStringLiteral("text/rtf"), rtf);
    mime->setData(QStringLiteral("application/rtf"), rtf);
    return mime;
}

bool RtfTextEdit::canInsertFromMimeData(const QMimeData* source) const
{
    if (m_rich && source)
        for (const QString& type : rtfMimeTypes())
            if (source->hasFormat(type))
                return true;
    return QTextEdit::canInsertFromMimeData(source);
}

void RtfTextEdit::insertFromMimeData(const QMimeData* source)
{
    if (m_rich && source && !isReadOnly()) {
        for (const QString& type : rtfMimeTypes()) {
            if (!source->hasFormat(type))
                continue;
            QTextDocument pasted;
            pasted.setDefaultFont(document()->defaultFont());
            m_rich->load(pasted, source->data(type));
            QTextCursor c = textCursor();
            c.insertFragment(QTextDocumentFragment(&pasted));
            setTextCursor(c);
            ensureCursorVisible();
            return;
        }
    }
    QTextEdit::insertFromMimeData(source);
}

} // namespace velor

/*
 * Connects the text-module dialogs to an edit field, which may be a QLineEdit, a QPlainTextEdit or
 * a QTextEdit. The small helpers hide the differences between these widgets in reading the text,
 * the cursor and the selection. InsertTextModule runs the insert dialog and puts the module at the
 * cursor, leaving the inserted text selected. SaveSelectionAsTextModule runs the save dialog on
 * the selected text and then restores the selection. TextModuleButtons is a pair of buttons bound
 * to one field through setField. Both buttons are enabled only while a field is set and the
 * buttons are not read-only.
 */
#include "gui/text/TextModuleButtons.h"

#include "gui/text/RunDialog.h"
#include "gui/text/TFTBSOpenDlg.h"
#include "gui/text/TFTBSSaveDlg.h"
#include "platform/Services.h"
#include "text/DocumentFormat.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>

namespace velor {
namespace {

// Returns null for any other widget. Callers treat that as a field with no document.
QTextDocument* documentOf(const QWidget* field)
{
    if (auto* p = qobject_cast<const QPlainTextEdit*>(field))
        return p->document();
    if (auto* t = qobject_cast<const QTextEdit*>(field))
        return t->document();
    return nullptr;
}

QTextCursor cursorOf(const QWidget* field)
{
    if (auto* p = qobject_cast<const QPlainTextEdit*>(field))
        return p->textCursor();
    if (auto* t = qobject_cast<const QTextEdit*>(field))
        return t->textCursor();
    // A null cursor tells callers that the widget is not a text edit.
    return QTextCursor();
}

void setCursorOf(QWidget* field, const QTextCursor& cursor)
{
    if (auto* p = qobject_cast<QPlainTextEdit*>(field))
        p->setTextCursor(cursor);
    else if (auto* t = qobject_cast<QTextEdit*>(field))
        t->setTextCursor(cursor);
}

// Module texts use CR LF; text fields use one "\n" per line break.
QString forField(const QString& module)
{
    QString s = module;
    // CR LF is replaced before single CRs, so each line break becomes one "\n" and not two. For
    // example, "a\r\nb\rc" becomes "a\nb\nc".
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    return s;
}

QString selectedText(const QWidget* field)
{
    if (auto* line = qobject_cast<const QLineEdit*>(field))
        return line->selectedText();
    QString s = cursorOf(field).selectedText();
    // A text cursor returns line breaks as Unicode separator characters. They are turned into "\n"
    // so that the saving code can convert every break to CR LF.
    s.replace(QChar::ParagraphSeparator, u'\n');
    s.replace(QChar::LineSeparator, u'\n');
    return s;
}

} // namespace

QString fieldText(const QWidget* field)
{
    if (auto* line = qobject_cast<const QLineEdit*>(field))
        return line->text();
    if (QTextDocument* doc = documentOf(field))
        return documentText(*doc);
    return QString();
}

FieldSelection fieldSelection(const QWidget* field)
{
    if (auto* line = qobject_cast<const QLineEdit*>(field)) {
        if (line->hasSelectedText())
            return {line->selectionStart(), line->selectionLength()};
        // Without a selection, the cursor position is kept with a length of zero.
        return {line->cursorPosition(), 0};
    }
    const QTextCursor c = cursorOf(field);
    if (c.isNull())
        return {};
    return {c.selectionStart(), c.selectionEnd() - c.selectionStart()};
}

void setFieldSelection(QWidget* field, FieldSelection selection)
{
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        line->setSelection(selection.start, selection.length);
        return;
    }
    QTextDocument* doc = documentOf(field);
    if (!doc)
        return;
    // characterCount includes the document's closing paragraph separator, so the last valid
    // position is one less. For "abc" this is 4 - 1 = 3, and the selection {2, 5} becomes 2..3. An
    // empty document gives 0..0.
    const int last = std::max(0, doc->characterCount() - 1);
    const int start = std::clamp(selection.start, 0, last);
    const int end = std::clamp(selection.start + selection.length, start, last);
    QTextCursor c(doc);
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    setCursorOf(field, c);
}

bool InsertTextModule(QWidget* field)
{
    if (!field)
        return false;
    TFTBSOpenDlg dlg(field->window());
    const int result = runDialog(dlg);
    // A cancelled dialog, or a module that could not be read, leaves the field untouched.
    if (result != QDialog::Accepted || dlg.tbsinhalt.isEmpty())
        return false;
    const QString text = forField(dlg.tbsinhalt);
    int start = 0;
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        QString single = text;
        // A single-line field cannot hold line breaks, so each one becomes a space.
        single.replace(u'\n', u' ');
        // The start is taken before inserting, because insert() replaces the selection and moves
        // the cursor.
        start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
        line->insert(single);
        line->setSelection(start, static_cast<int>(single.size()));
    } else {
        QTextCursor c = cursorOf(field);
        if (c.isNull())
            return false;
        start = c.selectionStart();
        // insertText replaces any selection. The cursor is then reset so that it covers exactly
        // the inserted text.
        c.insertText(text);
        c.setPosition(start);
        c.setPosition(start + static_cast<int>(text.size()), QTextCursor::KeepAnchor);
        setCursorOf(field, c);
    }
    field->setFocus();
    return true;
}

void SaveSelectionAsTextModule(QWidget* field)
{
    if (!field)
        return;
    // The selection is saved before the dialog opens and put back afterwards, so the field looks
    // unchanged after saving.
    const FieldSelection kept = fieldSelection(field);
    const QString text = selectedText(field);
    if (text.isEmpty()) {
        services().information(QStringLiteral(
            "Bitte markieren Sie erst den Text, der als Textbaustein abgelegt werden soll."));
    } else {
        TFTBSSaveDlg dlg(field->window());
        dlg.tbsinhalt = text;
        // Modules are stored with CR LF line breaks, the reverse of forField.
        dlg.tbsinhalt.replace(u'\n', QStringLiteral("\r\n"));
        runDialog(dlg);
    }
    setFieldSelection(field, kept);
    field->setFocus();
}

TextModuleButtons::TextModuleButtons(QWidget* parent, bool withEllipsis) : QWidget(parent)
{
    setObjectName(QStringLiteral("TextModuleButtons"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const QString dots = withEllipsis ? QStringLiteral(" ...") : QString();
    BtnTBSEinfuegen = new QPushButton(QStringLiteral("Textbaustein einfügen") + dots, this);
    BtnTBSEinfuegen->setObjectName(QStringLiteral("BtnTBSEinfuegen"));
    BtnTBSEinfuegen->setToolTip(QStringLiteral("Einen gespeicherten Textbaustein einfügen"));
    BtnTBSSpeichern = new QPushButton(QStringLiteral("Textbaustein speichern") + dots, this);
    BtnTBSSpeichern->setObjectName(QStringLiteral("BtnTBSSpeichern"));
    BtnTBSSpeichern->setToolTip(QStringLiteral("Markierten Text als Textbaustein speichern"));
    // The field keeps its selection while a button is pressed.
    BtnTBSEinfuegen->setFocusPolicy(Qt::NoFocus);
    BtnTBSSpeichern->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(BtnTBSEinfuegen);
    layout->addWidget(BtnTBSSpeichern);
    connect(BtnTBSEinfuegen, &QPushButton::clicked, this, &TextModuleButtons::BtnTBSEinfuegenClick);
    connect(BtnTBSSpeichern, &QPushButton::clicked, this, &TextModuleButtons::BtnTBSSpeichernClick);
    // Sets the initial enabled state from m_field and m_readOnly.
    updateButtons();
}

void TextModuleButtons::setField(QWidget* field)
{
    m_field = field;
    updateButtons();
}

void TextModuleButtons::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    updateButtons();
}

void TextModuleButtons::updateButtons()
{
    const bool on = m_field && !m_readOnly;
    BtnTBSEinfuegen->setEnabled(on);
    BtnTBSSpeichern->setEnabled(on);
}

void TextModuleButtons::BtnTBSEinfuegenClick()
{
    // The conditions are checked again because the slot can also be called directly. inserted() is
    // emitted only when text actually went into the field.
    if (m_field && !m_readOnly && InsertTextModule(m_field))
        Q_EMIT inserted();
}

void TextModuleButtons::BtnTBSSpeichernClick()
{
    // Saving does not change the field, so here only a missing field stops the command.
    if (m_field)
        SaveSelectionAsTextModule(m_field);
}

} // namespace velor

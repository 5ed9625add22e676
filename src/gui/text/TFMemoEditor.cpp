/*
 * Builds the large field editor: a font name box and a size box above a plain-text area, text
 * module buttons, OK and cancel, and a status bar whose dirty marker follows the document's
 * modified flag. On first show the font controls take the stored editor font while the updating
 * flag holds back their signals, and then the font is applied once. done writes the chosen name
 * and the applied point size back to the settings only after OK was pressed. EditInMemoEditor
 * copies a field's text and selection in and, after acceptance, back as one replacement.
 */
#include "gui/text/TFMemoEditor.h"

#include "text/DocumentFormat.h"

#include "app/PrgSettings.h"
#include "gui/common/DirtyMarker.h"
#include "gui/text/RunDialog.h"
#include "gui/text/ScreenFonts.h"
#include "gui/text/TextModuleButtons.h"
#include "platform/FontNames.h"
#include "text/DocumentFormat.h"

#include "gui/common/ScreenSize.h"
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextEdit>
#include <QVBoxLayout>

namespace velor {

TFMemoEditor::TFMemoEditor(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFMemoEditor"));
    auto* outer = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout;
    CBSchriftname = new QComboBox(this);
    CBSchriftname->setObjectName(QStringLiteral("CBSchriftname"));
    CBSchriftname->setToolTip(QStringLiteral("Namen der Schrift auswählen"));
    CBSchriftname->setMinimumContentsLength(24);
    EditSchriftgroesse = new QSpinBox(this);
    EditSchriftgroesse->setObjectName(QStringLiteral("EditSchriftgroesse"));
    EditSchriftgroesse->setToolTip(QStringLiteral("Größe der Schrift auswählen"));
    EditSchriftgroesse->setRange(1, 400);
    tools->addWidget(CBSchriftname);
    tools->addWidget(EditSchriftgroesse);
    tools->addStretch(1);
    outer->addLayout(tools);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    outer->addWidget(Memo1, 1);
    auto* buttons = new QHBoxLayout;
    TextModules = new TextModuleButtons(this, true);
    TextModules->setField(Memo1);
    buttons->addWidget(TextModules);
    buttons->addStretch(1);
    BtnOK = new QPushButton(QStringLiteral("Übernehmen"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setToolTip(QStringLiteral("Änderungen speichern"));
    BtnAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    BtnAbbrechen->setObjectName(QStringLiteral("BtnAbbrechen"));
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnAbbrechen);
    outer->addLayout(buttons);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    outer->addWidget(StatusBar1);
    m_marker = new DirtyMarker(StatusBar1);

    updating = true;
    CBSchriftname->addItems(ScreenFontNames());
    updating = false;

    connect(CBSchriftname, &QComboBox::currentIndexChanged, this,
            &TFMemoEditor::FontControlsChange);
    connect(EditSchriftgroesse, &QSpinBox::valueChanged, this, &TFMemoEditor::FontControlsChange);
    connect(Memo1, &QPlainTextEdit::modificationChanged, this, &TFMemoEditor::Memo1Change);
    connect(Memo1, &QPlainTextEdit::textChanged, this, &TFMemoEditor::Memo1Change);
    // Inserting a text module marks the dialog changed directly, in addition to Memo1's own change
    // signals.
    connect(TextModules, &TextModuleButtons::inserted, m_marker, &DirtyMarker::markChanged);
    connect(BtnOK, &QPushButton::clicked, this, &TFMemoEditor::BtnOKClick);
    connect(BtnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

void TFMemoEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show sizes the window and loads the font settings, so later shows keep the
    // user's choices.
    if (m_shown)
        return;
    m_shown = true;
    resizeToScreen(this, 0.85, 0.75, true);
    updating = true;
    // MatchFixedString compares without case, so a stored name in other case still finds its
    // entry. An unknown name falls back to the first entry.
    const int index = CBSchriftname->findText(prg().editorschriftname, Qt::MatchFixedString);
    CBSchriftname->setCurrentIndex(index >= 0 ? index : 0);
    EditSchriftgroesse->setValue(prg().editorschriftgroesse);
    updating = false;
    // Called once after the flag is cleared, so Memo1 gets name and size together.
    FontControlsChange();
    Memo1->setFocus();
}

void TFMemoEditor::FontControlsChange()
{
    // Index -1 means the list is empty; Memo1 then keeps its font.
    if (updating || CBSchriftname->currentIndex() < 0)
        return;
    Memo1->setFont(FontFromStoredName(CBSchriftname->currentText(), EditSchriftgroesse->value()));
}

void TFMemoEditor::Memo1Change()
{
    // The marker follows the document flag, so undoing back to the loaded text clears it again.
    if (Memo1->document()->isModified())
        m_marker->markChanged();
    else
        m_marker->clear();
}

void TFMemoEditor::BtnOKClick()
{
    // done is reached by every way of closing; okpressed tells it that the user chose OK.
    okpressed = true;
    accept();
}

void TFMemoEditor::done(int result)
{
    if (okpressed) {
        // The name as chosen, not the family it is drawn with.
        prg().editorschriftname = CBSchriftname->currentText();
        // The size comes from the font actually set on Memo1.
        prg().editorschriftgroesse = Memo1->font().pointSize();
        // Forces Accepted, so OK reports acceptance whatever result reached done.
        result = Accepted;
    }
    QDialog::done(result);
}

bool EditInMemoEditor(QWidget* field, const QString& title)
{
    // Without a field nothing is shown and false is returned.
    if (!field)
        return false;
    TFMemoEditor editor(field->window());
    editor.setWindowTitle(title);
    editor.Memo1->setPlainText(fieldText(field));
    setFieldSelection(editor.Memo1, fieldSelection(field));
    // Accepted alone is not enough: a runner installed through setDialogRunner may return it
    // without OK having been pressed.
    const bool ok = runDialog(editor) == QDialog::Accepted && editor.okpressed;
    if (ok) {
        const QString text = documentText(*editor.Memo1->document());
        const FieldSelection sel = fieldSelection(editor.Memo1);
        // Replace the whole text through a cursor, so the field's undo can take it back.
        QTextCursor c;
        if (auto* p = qobject_cast<QPlainTextEdit*>(field))
            c = QTextCursor(p->document());
        else if (auto* t = qobject_cast<QTextEdit*>(field))
            c = QTextCursor(t->document());
        // For any other kind of widget the cursor stays null and only the selection is set.
        if (!c.isNull()) {
            c.select(QTextCursor::Document);
            c.insertText(text);
        }
        setFieldSelection(field, sel);
    }
    // Focus goes back to the field whether or not the user accepted.
    field->setFocus();
    return ok;
}

} // namespace velor

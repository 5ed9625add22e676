#pragma once

#include <QPointer>
#include <QWidget>

class QPushButton;

namespace velor {

// The two text-module operations of a text field (QPlainTextEdit, QTextEdit or QLineEdit).
// InsertTextModule shows the insert dialog and puts the chosen module at the cursor,
// replacing a selection and selecting the inserted text; true when something was inserted
// (the caller marks its dialog changed). SaveSelectionAsTextModule hands the selected text
// to the save dialog, or asks the user to select text first; the selection is kept.
bool InsertTextModule(QWidget* field);
void SaveSelectionAsTextModule(QWidget* field);

// Plain text of a supported text field, with "\n" between lines, and its selection.
QString fieldText(const QWidget* field);
struct FieldSelection {
    int start = 0;
    int length = 0;
};
FieldSelection fieldSelection(const QWidget* field);
void setFieldSelection(QWidget* field, FieldSelection selection);

// The pair of buttons "Textbaustein einfügen" / "Textbaustein speichern" working on one text
// field, or on whatever field the owning dialog points them at (setField). Without a field
// both buttons are disabled. inserted() tells the owner that the field's text changed.
class TextModuleButtons : public QWidget {
    Q_OBJECT
public:
    // withEllipsis: the captions end in " ..." (the editor windows).
    explicit TextModuleButtons(QWidget* parent = nullptr, bool withEllipsis = false);

    void setField(QWidget* field);
    QWidget* field() const { return m_field; }
    // Disables both buttons regardless of the field (read-only windows).
    void setReadOnly(bool readOnly);

    QPushButton* BtnTBSEinfuegen;
    QPushButton* BtnTBSSpeichern;

public Q_SLOTS:
    void BtnTBSEinfuegenClick();
    void BtnTBSSpeichernClick();

Q_SIGNALS:
    void inserted();

private:
    void updateButtons();
    QPointer<QWidget> m_field;
    bool m_readOnly = false;
};

} // namespace velor

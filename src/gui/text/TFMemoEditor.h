#pragma once

#include <QDialog>

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStatusBar;

namespace velor {

class DirtyMarker;
class TextModuleButtons;

// The large editor for one multi-line field: the caller puts the field's text and selection
// into Memo1, shows the window and, on OK ("Übernehmen"), takes text and selection back
// (EditInMemoEditor does all of it). The font chosen here becomes the editor font setting
// when the user accepts.
class TFMemoEditor : public QDialog {
    Q_OBJECT
public:
    explicit TFMemoEditor(QWidget* parent = nullptr);

    bool okpressed = false;
    bool updating = false;

    QPlainTextEdit* Memo1;
    QComboBox* CBSchriftname;
    QSpinBox* EditSchriftgroesse;
    TextModuleButtons* TextModules;
    QPushButton* BtnOK;
    QPushButton* BtnAbbrechen;
    QStatusBar* StatusBar1;
    DirtyMarker* marker() const { return m_marker; }

public Q_SLOTS:
    void FontControlsChange();
    void Memo1Change();
    void BtnOKClick();
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    DirtyMarker* m_marker;
    bool m_shown = false;
};

// The calling protocol of the large editor for a QPlainTextEdit or QTextEdit field: title,
// text and selection in; on OK text and selection back (one undoable edit of the field).
// True when the user accepted; the caller then marks its dialog changed.
bool EditInMemoEditor(QWidget* field, const QString& title);

} // namespace velor

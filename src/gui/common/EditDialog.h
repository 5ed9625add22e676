#pragma once

#include <QDialog>
#include <initializer_list>

class QStatusBar;
class QVBoxLayout;

namespace velor {

class DirtyMarker;
class WorkingCopy;

// Base of the editing dialogs. OK sets okpressed and closes with result OK. Any other way
// of closing asks "Wollen Sie die Änderungen speichern ?" when the change marker shows
// text: Yes sets okpressed and closes, No closes without saving, Cancel keeps the dialog
// open. After the dialog has decided to close, saveData() runs when okpressed is set and
// closeData() runs always (working copies are deleted there).
class EditDialog : public QDialog {
    Q_OBJECT
public:
    explicit EditDialog(QWidget* parent = nullptr);

    bool okpressed = false;

    QStatusBar* statusBar() const { return m_statusBar; }
    DirtyMarker* marker() const { return m_marker; }
    // Layout above the status bar, for the dialog's own content.
    QVBoxLayout* contentLayout() const { return m_content; }

    // True when the dialog is closing or may close (for tests: the close query alone).
    bool closeQuery();

public Q_SLOTS:
    void markChanged();
    // Slot for the OK button.
    void okClicked();
    void done(int result) override;

protected:
    // Writes the dialog's state; a WriteError thrown here ends the close with the error
    // shown and keeps the dialog open.
    virtual void saveData() {}
    virtual void closeData() {}
    // The save question; dialogs relabelled from the language file replace it.
    virtual QString saveQuestion() const;
    // Whether closing without OK asks the save question: the change marker shows text.
    // Dialogs with further markers (the assessment editor's tree and rating) extend it.
    virtual bool hasChanges() const;
    // Called by saveData() after it has shown why the save cannot go on: the close ends
    // there and the dialog stays open with everything the user typed, as after a WriteError.
    void keepOpen() { m_keepOpen = true; }
    // For saveData: commits the working copies in order. When a committed file changed on
    // disk meanwhile the user is asked; No keeps the dialog open with nothing written. A copy
    // that cannot be committed raises WriteError (shown; the dialog stays open).
    void commitWorkingCopies(std::initializer_list<WorkingCopy*> copies);
    void closeEvent(QCloseEvent* event) override;
    // For a dialog that finds, while it opens, that it cannot be used (another window holds
    // its working copy): it closes as soon as it is shown, without the save question.
    void refuseToOpen();

private:
    bool m_refused = false;
    bool finish();

    QStatusBar* m_statusBar;
    DirtyMarker* m_marker;
    QVBoxLayout* m_content;
    bool m_closing = false;
    bool m_keepOpen = false;
};

} // namespace velor

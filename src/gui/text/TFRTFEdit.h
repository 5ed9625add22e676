#pragma once

#include "gui/text/TextRuler.h"

#include <QDialog>
#include <QString>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QSpinBox;
class QTextCharFormat;
class QTextEdit;
class QToolBar;

namespace velor {

class DocumentFormat;

// The file editor: one text file at a time, loaded when the window is shown and written only
// by the user's save commands. The caller sets FFileName, nodbtitel and allowrtf before
// showing it. In plain-text mode (allowrtf false) the tool bar, the ruler and the formatting
// commands are hidden; the file is read and written as Windows-1252 text. With allowrtf the
// file goes through the installed rich-text format (plain text while none is installed).
class TFRTFEdit : public QDialog {
    Q_OBJECT
public:
    explicit TFRTFEdit(QWidget* parent = nullptr);
    ~TFRTFEdit() override;

    static const QString kUntitled; // "Unbenannt"

    QString FFileName = kUntitled;
    QString nodbtitel = QStringLiteral("VELOR Editor");
    bool allowrtf = false;

    QTextEdit* Editor;
    TextRuler* Ruler;
    QToolBar* ToolBar;
    QComboBox* FontName;
    QSpinBox* FontSize;
    QPushButton* BtnSchliessen;
    QLabel* StatusPos;    // "Zeile: ...   Spalte: ..."
    QLabel* StatusMarker; // "Geändert"
    QLabel* StatusFile;   // the file name

    QMenu* MenuDatei;
    QMenu* MenuBearbeiten;
    QAction* DateiNeu;
    QAction* DateiOeffnen;
    QAction* DateiSpeichern;
    QAction* DateiSpeichernUnter;
    QAction* DateiDrucken;
    QAction* DateiBeenden;
    QAction* BearbeitenRueckgaengig;
    QAction* BearbeitenAusschneiden;
    QAction* BearbeitenKopieren;
    QAction* BearbeitenEinfuegen;
    QAction* BearbeitenSchrift;
    QAction* FormatFett;
    QAction* FormatKursiv;
    QAction* FormatUnterstrichen;
    QAction* FormatLinks;
    QAction* FormatZentriert;
    QAction* FormatRechts;
    QAction* FormatAufzaehlung;

    // The format files are read and written with (valid after showing).
    const DocumentFormat& format() const { return *m_format; }
    bool isReadOnlyProject() const { return m_archive; }
    bool isModified() const;

    // Loads a file (an empty text when it does not exist) and takes its name. A file that
    // exists but cannot be read is reported and changes nothing: false.
    bool PerformFileOpen(const QString& fileName);
    // The unsaved-changes check; false aborts the command that asked.
    bool CheckFileSave();
    // "&Speichern" / "Speichern &unter..."; false when nothing was written.
    bool FileSave();
    bool FileSaveAs();
    // Files dropped onto the window: the first one is opened after the check.
    void DropFiles(const QStringList& fileNames);

public Q_SLOTS:
    void DateiNeuClick();
    void DateiOeffnenClick();
    void DateiSpeichernClick();
    void DateiSpeichernUnterClick();
    void DateiDruckenClick();
    void BearbeitenSchriftClick();
    void SelectionChange();
    void EditorChange();
    void ClipboardChange();
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setFileName(const QString& fileName);
    void applyIndents(const RulerIndents& indents);
    bool writeTo(const QString& fileName);
    void updateCommands();
    void applyCharFormat(const QTextCharFormat& format);
    QString dialogFilter() const;

    const DocumentFormat* m_format;
    bool m_archive = false;
    bool m_shown = false;
    bool m_updating = false; // FUpdating: the formatting controls show, not act
    bool m_closing = false;
    QString m_defext;
};

} // namespace velor

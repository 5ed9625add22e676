#pragma once

#include "worksystem/Backup.h"

#include <QDateTime>
#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTextEdit;
class QToolButton;

namespace velor {

// "Datensicherung ausgewählter Arbeitssysteme": lists the work systems of the data root with
// their sizes, copies the checked ones into a target folder with a coloured log, and
// remembers the folder and the last run in "backup.cfg". Reads prg().projektpfad when shown.
class TFBackup : public QDialog {
    Q_OBJECT
public:
    explicit TFBackup(QWidget* parent = nullptr);

    // Index i of every list belongs to entry i of the check list.
    QStringList ASListe, APlatzListe, MBListe, LastListe, BetriebListe, ABereichListe,
        BBereichListe;
    bool istgesichert = false; // a run ended since the checks last changed
    QDateTime backupdatetime;  // the last run in this dialog that copied at least one work system

    QListWidget* CheckListBoxAS;
    QLabel* LabelAktAS2;
    QLabel* LabelAplatz;
    QLabel* LabelBetrieb;
    QLabel* LabelBBereich;
    QLabel* LabelABereich;
    QLabel* LabelLastBackup2;
    QLabel* LabelSizeAS2;
    QLabel* LabelSpeicherbedarf2;
    QLabel* LabelLastBackup;
    QLineEdit* EditTarget;
    QToolButton* BtnASVerzeichnis;
    QTextEdit* RichEditProt;
    QToolButton* SBtnAlleMarkieren;
    QToolButton* SBtnKeinMarkieren;
    QToolButton* SBtnInvertieren;
    QToolButton* SBtnDrucken;
    QPushButton* BtnOK;
    QPushButton* BtnAbbrechen;

    // Runs when the dialog is shown (public for tests).
    void FormShow();
    void ScanWorkSystems();
    // Appends a line to the log in a colour.
    void LogLine(const QString& text, BackupFarbe farbe);
    // Details of the selected entry (index 0 when none is selected).
    void ShowDetails();
    // After any change of the checks: the total, the start button re-armed.
    void ChecksChanged();
    void AlleMarkierenClick();
    void KeinMarkierenClick();
    void InvertierenClick();
    void BtnASVerzeichnisClick();
    void BtnOKClick();
    void ProtokollDruckenClick();
    // Every close: remembers the target folder (and a successful run) in "backup.cfg".
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setAllChecks(int mode); // 0 none, 1 all, 2 toggle
    bool m_shown = false;
    bool m_filling = false;
    bool m_closed = false;
};

} // namespace velor

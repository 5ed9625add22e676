#pragma once

#include "worksystem/WorkSystemCopy.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QToolButton;

namespace velor {

// "Arbeitssystem speichern unter ...": proposes a free directory number below the data root
// and collects the six identifying values of the copy. Reads prg().aktprojekt and
// prg().projektpfad when shown; the main window reads EditVerz, the six fields and the
// result afterwards and does the copying.
class TFSpeichernUnter : public QDialog {
    Q_OBJECT
public:
    explicit TFSpeichernUnter(QWidget* parent = nullptr);

    const QString hinweisnorm = QStringLiteral("Hinweis: Es können nur existierende Verzeichnisse angewählt werden.");
    const QString hinweisfehler = QStringLiteral("Fehler: Verzeichnis existiert schon!");

    // The scan of the numbers in use (VorhVerzListe, minverz, maxverz).
    TVerzScan scan;
    QStringList& VorhVerzListe = scan.vorhanden;
    int minverz() const { return scan.minverz; }
    int maxverz() const { return scan.maxverz; }

    QLineEdit* EditVerz;
    QToolButton* SpinUp;
    QToolButton* SpinDown;
    QPushButton* BtnNachLetztemVerz;
    QLabel* LabelHinweis;
    QLineEdit* EditAPlatz;
    QLineEdit* EditBetrieb;
    QLineEdit* EditBBereich;
    QLineEdit* EditABereich;
    QLineEdit* EditKostenstelle;
    QLineEdit* EditBeschaffenheit;
    QPushButton* BtnOK;
    QPushButton* BtnAbbrechen;
    QLabel* StatusGeaendert;
    QLabel* StatusProjekt;

    // The number the field shows, 0 when it is not usable.
    int number() const;
    TApKennung kennung() const;

    // Runs when the dialog is shown (public for tests).
    void FormShow();
    // Leaving the number field: normalises it; false (red hint) when the number is in use.
    bool EditVerzExit();
    void SpinButtonVerzUpClick();
    void SpinButtonVerzDownClick();
    void BtnNachLetztemVerzClick();
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showNumber(int n);
    void setHint(bool error);
    std::array<QLineEdit*, 6> fields() const;
    bool m_shown = false;
    bool m_filling = false;
};

} // namespace velor

#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace velor {

// "Persönliche Schutzausrüstung": for one body region, the program-wide selection list of
// protective equipment (PSAliste.ini, saved on OK) beside the equipment worn at the
// workplace, which the caller takes back after OK.
class TFPSAVerw : public QDialog {
    Q_OBJECT
public:
    explicit TFPSAVerw(QWidget* parent = nullptr);

    bool okpressed = false;
    QString psalistendatei; // selection-list file; the program's PSAliste.ini when shorter than 4
    QString inikey;         // region code "00".."08"

    // The worn items in their encoding ("~" = permanent).
    void setGetragen(const QStringList& items);
    QStringList getragen() const;
    QStringList auswahl() const;

    // Loads the selection list; runs when shown (public for tests).
    void prepare();

    QLineEdit* EditPSAFilename;
    QToolButton* SBtnPSAFilename;
    QListWidget* CheckListBoxPSA;
    QListWidget* ListBoxGetragen;
    QPushButton* BtnPSA1Neu;
    QPushButton* BtnPSA1Entfernen;
    QPushButton* BtnKopStaendig;
    QPushButton* BtnKopGelegentlich;
    QPushButton* BtnPSA2Neu;
    QPushButton* BtnPSA2Staendig;
    QPushButton* BtnPSA2Gelegentlich;
    QPushButton* BtnPSA2Entfernen;
    QPushButton* BtnNachOben;
    QPushButton* BtnNachUnten;
    QLabel* LabelAuswahlGeaendert;
    QLabel* LabelGetragenGeaendert;
    QPushButton* BtnOK;
    QPushButton* BtnAbbrechen;

public Q_SLOTS:
    void BtnPSA1NeuClick();
    void BtnPSA1EntfernenClick();
    void BtnKopStaendigClick();
    void BtnKopGelegentlichClick();
    void BtnPSA2NeuClick();
    void BtnPSA2StaendigClick();
    void BtnPSA2GelegentlichClick();
    void BtnPSA2EntfernenClick();
    void BtnNachObenClick();
    void BtnNachUntenClick();
    void BtnOKClick();
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void copy(bool permanent);
    void setKind(bool permanent);
    void move(int delta);
    void enterAuswahl();
    void enterGetragen();
    void updateMoveButtons();
    void auswahlChanged();
    void getragenChanged();
    bool saveAuswahl();
    // Decides whether the dialog may close without OK (the save question).
    bool cancelQuery();

    QListWidget* m_lastList = nullptr;
    bool m_prepared = false;
    bool m_closing = false;
};

} // namespace velor

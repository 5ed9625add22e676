#pragma once

#include "measures/MeasureList.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class QTableWidget;

namespace velor {

class TFMassnKnoteninfo;

// "Auflistung der Maßnahmen": the measures of one assessment of the open work system in a
// table, all, open, completed or due for follow-up around a date. The caller sets the
// caption, bewertungsid, the filter flags and status panel 1, then shows it modally.
class TFMassnAuflistung : public QDialog {
    Q_OBJECT
public:
    explicit TFMassnAuflistung(QWidget* parent = nullptr);
    ~TFMassnAuflistung() override;

    // Inputs.
    QString bewertungsid;
    bool einschl_offene = true;
    bool einschl_erledigte = true;
    bool wiedervorlage = false;
    int wv_datum = 0;
    int wv_typ = 0;

    // The node ids of the rows, in row order.
    std::vector<int> KnotenListe;
    QString baumdatei;
    QString bewdatei;
    std::vector<int> Ausrichtung; // per table column: 0 left, 1 centred, 2 right
    bool spviewchanged = false;

    QTabWidget* PageControl1;
    QWidget* TabUebersicht;
    QWidget* TabEinstellungen;
    QTableWidget* StringGrid1;
    QListWidget* CheckListBoxSpalten;
    QSpinBox* SpinEditBeschreibung;
    QSpinBox* SpinEditAnmerkung;
    QCheckBox* CheckBoxNodeIgn;
    QCheckBox* CheckBoxNodeMark;
    QPushButton* BtnSchliessen;
    QPushButton* BtnDetails;
    QPushButton* BtnKopieren;
    QPushButton* BtnDrucken;
    QPushButton* BtnPDF;
    QPushButton* BtnExportieren;
    QPushButton* BtnExportXlsx;
    QPushButton* BtnAlle;
    QPushButton* BtnOffene;
    QPushButton* BtnErledigte;
    QStatusBar* StatusBar1;
    QLabel* StatusPanel0;
    QLabel* StatusPanel1; // " Arbeitssystem: " + name, set by the caller

    // Runs the details dialog; replaceable by tests (default: modal).
    std::function<int(TFMassnKnoteninfo&)> runDetails;

    // Prepares the window (runs when it is first shown).
    void FormShow();
    // Rebuilds columns, rows and widths from the files and the settings page.
    void rebuild();
    const MeasureTable& table() const { return m_table; }

public Q_SLOTS:
    void BtnDetailsClick();
    void BtnKopierenClick();
    void BtnExportierenClick();
    void BtnExportXlsxClick();
    void BtnAlleClick();
    void BtnOffeneClick();
    void BtnErledigteClick();
    void printOverview(int zielformat);
    void printHazardTable(bool pdf);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void filterButton(const QString& caption, bool offene, bool erledigte);
    void loadSettings();
    void saveSettings();
    TMassnSpalten settingsFromControls() const;
    void updateFilterButtons();
    void fitColumns();
    void setButtonsEnabled(bool on);

    TMassnSpalten m_settings;
    MeasureTable m_table;
    QString m_description;
    QString m_dir;
    bool m_shown = false;
    int m_lastPage = 0;
};

} // namespace velor

#pragma once

#include "measures/MeasureOverview.h"

#include <QDialog>
#include <QStringList>
#include <array>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class QTableView;

namespace velor {

class MultiMassnModel;
class PicturePanel;

// "Auflistung der Maßnahmen mehrerer Bewertungen": the measures of many assessments, possibly
// of many work systems, in one table, all, open or completed. The caller sets stammpfad and
// BewListe (entries directory + "\" + key) and shows it modally. Nothing in the assessments
// is changed; only the overview's own settings file is written.
class TFMultiMassnAuflistung : public QDialog {
    Q_OBJECT
public:
    explicit TFMultiMassnAuflistung(QWidget* parent = nullptr);
    ~TFMultiMassnAuflistung() override;

    // Inputs.
    QString stammpfad;
    QStringList BewListe;

    // The gathered measures; each record's gridzeile is its row, -1 when the filter hides it.
    std::vector<TMassnID> MassnListe;
    QString aktbilddatei;        // full path of the picture in the preview
    std::vector<int> Ausrichtung; // per table column: 0 left, 1 centred
    bool spviewchanged = false;

    QTabWidget* PageControl1;
    QWidget* TabUebersicht;
    QWidget* TabEinstellungen;
    QTableView* StringGrid1;
    QListWidget* CheckListBoxSpalten;
    QSpinBox* SpinEditBeschreibung;
    QSpinBox* SpinEditAnmerkung;
    std::array<QLineEdit*, 3> EditZusatz{};
    QCheckBox* CheckBoxVorschau;
    QPushButton* BtnSchliessen;
    QPushButton* BtnDetails;
    QPushButton* BtnKopieren;
    QPushButton* BtnDrucken;
    QPushButton* BtnExportieren;
    QPushButton* BtnExportXlsx;
    QPushButton* BtnVorschau;
    QPushButton* BtnAlle;
    QPushButton* BtnOffene;
    QPushButton* BtnErledigte;
    PicturePanel* ImageVorschau;
    QStatusBar* StatusBar1;
    QLabel* statusPanel(int index) const { return m_panels.at(static_cast<size_t>(index)); }

    MultiMassnModel* model() const { return m_model; }
    // The table as shown (captions and rows), as copied, exported and printed.
    MeasureTable shownTable() const;
    OverviewFilter filter() const { return m_filter; }

    // Prepares the window (runs when it is first shown): settings, gathering, table.
    void FormShow();

public Q_SLOTS:
    void BtnKopierenClick();
    void BtnExportierenClick();
    void BtnExportXlsxClick();
    void BtnDruckenClick();
    void BtnVorschauClick();
    void BtnAlleClick();
    void BtnOffeneClick();
    void BtnErledigteClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void gather();
    void loadSettings();
    bool saveSettings();
    TMultiMassnSpalten settingsFromControls() const;
    void applyFilter(OverviewFilter filter);
    // Fills the table from the records and the settings page and sets the widths.
    void fillTable();
    void fitColumns();
    void updatePreview();
    void showLogo();
    void setButtonsEnabled(bool on);
    void updateFilterButtons();

    MultiMassnModel* m_model;
    std::array<QLabel*, 3> m_panels{};
    OverviewFilter m_filter = OverviewFilter::Alle;
    bool m_shown = false;
    int m_lastPage = 0;
};

} // namespace velor

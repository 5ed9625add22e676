#pragma once

#include "gui/common/EditDialog.h"
#include "special/LasiScoring.h"

#include <QPixmap>
#include <QString>
#include <array>
#include <memory>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QSpinBox;

namespace velor {

class TextModuleButtons;
class WorkingCopy;

// "Leitmerkmalmethode": scores manual handling of loads for one assessment. Shown for the
// assessment key in bewertungsid of the open work system; works on the working copy of the
// assessment file and writes [LASI] and the remarks back only on OK (or Yes to the save
// question). Read-only while an archive is open.
class TFHut_LMM : public EditDialog {
    Q_OBJECT
public:
    explicit TFHut_LMM(QWidget* parent = nullptr);
    ~TFHut_LMM() override;

    QString bewertungsid; // assessment key, set before showing
    QString bewdatei;     // the file read and written (the working copy while editing)

    std::array<QComboBox*, 3> ComboBoxZW{}; // ComboBoxZW1 .. ComboBoxZW3
    QComboBox* ComboBoxLast;
    QScrollBar* ScrollBarHaltung;
    QLabel* ImageHaltung;
    QSpinBox* SpinEditHaltung;
    QComboBox* ComboBoxAusf;
    QPlainTextEdit* MemoHUT;
    TextModuleButtons* TextModules; // BtnTextEinfuegen, BtnTextSpeichern
    QPushButton* BtnOK;
    QPushButton* BtnAbbrechen;
    QLabel* LabelVerzeichnis;

    // Points beside the inputs.
    std::array<QLabel*, 3> PanelZW{};
    QLabel* PanelLastM;
    QLabel* PanelLastF;
    QLabel* PanelHaltung;
    QLabel* PanelAusf;
    // The "Berechnung" block, men and women.
    QLabel* PanelBewZWM;
    QLabel* PanelBewZWF;
    QLabel* PanelBewLastM;
    QLabel* PanelBewLastF;
    QLabel* PanelBewHaltungM;
    QLabel* PanelBewHaltungF;
    QLabel* PanelBewAusfM;
    QLabel* PanelBewAusfF;
    QLabel* PanelSummeM;
    QLabel* PanelSummeF;
    QLabel* PanelPunktwertM;
    QLabel* PanelPunktwertF;
    QLabel* LabelRisikoM;
    QLabel* LabelRisikoF;
    QLabel* PanelEinstufungM;
    QLabel* PanelEinstufungF;

    // The four posture pictures (from the program's resources).
    const std::array<QPixmap, 4>& ImageListLASI() const { return m_pictures; }

    // Loads [LASI] and the remarks of bewdatei into the controls and computes the result.
    void ReadHUTdaten();
    // The inputs as the controls hold them, and the result shown.
    TLasiEingabe eingabe() const;
    const TLasiErgebnis& ergebnis() const { return m_ergebnis; }
    // The range colour a classification box shows.
    QColor einstufungFarbe(bool maenner) const;

    // Prepares the working copy and fills the form (runs when the dialog is first shown).
    void loadData();

protected:
    void showEvent(QShowEvent* event) override;
    void saveData() override;
    void closeData() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ratingChanged();
    void memoChanged();
    void showPosture(int haltung);
    void berechne();

    std::array<QPixmap, 4> m_pictures;
    std::unique_ptr<WorkingCopy> m_copy;
    TLasiErgebnis m_ergebnis;
    bool m_loaded = false;
    bool m_loading = false;
};

} // namespace velor

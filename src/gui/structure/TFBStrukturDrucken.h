#pragma once

#include "report/StructureDocumentation.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace velor {

class HazardTree;

// "Betriebsstruktur dokumentieren": writes the company structure with the work systems
// assigned to its units to the printer (or its preview), a text file, a PDF file, a tab-
// separated ".xls" file, a CSV file or the clipboard. Reads the assignment window's tree and
// its working copy of the assignment file when OK is pressed; the settings live in
// prgpfad + "documentation.cfg" and are written back after OK.
class TFBStrukturDrucken : public QDialog {
    Q_OBJECT
public:
    // `tree` and the file `linkdatei` are read on OK; the tree must outlive the dialog.
    // `strukturdateiname` is the base of the proposed export file names.
    TFBStrukturDrucken(const HazardTree& tree, QString linkdatei, QString strukturdateiname,
                       QWidget* parent = nullptr);

    // The settings as shown (for tests).
    const report::TDokuSettings& settings() const { return m_settings; }

    QLabel* LabelUeberschrift1;
    QLabel* LabelUeberschrift2;
    std::array<QRadioButton*, 6> RadioZiel; // by medium - 1: Drucker .. CSV-Datei
    QComboBox* ComboBoxDrucker;
    QPushButton* BtnEinrichten;
    QCheckBox* CheckBoxVorschau;
    QLabel* PanelDateiname;
    QPushButton* BtnSuchen;
    QRadioButton* RadioHochformat;
    QRadioButton* RadioQuerformat;
    QSpinBox* SpinEditLinks;
    QSpinBox* SpinEditRechts;
    QSpinBox* SpinEditOben;
    QSpinBox* SpinEditUnten;
    QLabel* PanelBTFont;
    QPushButton* BtnBTFont;
    QPushButton* BtnBTColor;
    QLabel* PanelZOFont;
    QPushButton* BtnZOFont;
    QPushButton* BtnZOColor;
    std::array<QCheckBox*, 5> CheckBoxSpalte; // AP, BW, BB, AB, KST
    QPushButton* BtnOK;
    QPushButton* BtnCancel;

    void BtnOKClick();
    void BtnSuchenClick();
    void BtnEinrichtenClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int medium() const;
    void mediumChanged();
    void showFileName();
    void showFonts();
    void fontClicked(report::TFontDesc& font);
    void colorClicked(report::TFontDesc& font);
    void takeControls();
    // Produces the output of the chosen medium; false when the dialog should stay open.
    bool produce();
    bool writeFile(int medium, const StructureDocument& doc);

    const HazardTree& m_tree;
    QString m_linkdatei;
    QString m_strukturdateiname;
    report::TDokuSettings m_settings;
};

// Shows the documentation dialog modally; returns its modal result.
int ShowStructureDocumentation(const HazardTree& tree, const QString& linkdatei,
                               const QString& strukturdateiname, QWidget* parent);

} // namespace velor

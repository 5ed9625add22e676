#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace velor {

class PageLayoutPanel;

// "Drucken": settings of the direct table print, kept in one section (no destination
// suffix) of the caller's settings file. On OK the section is rewritten and PageSetup
// filled (copies, printer, fonts, texts, margins, orientation, page size).
class TFPrintDlg : public QDialog {
    Q_OBJECT
public:
    explicit TFPrintDlg(QWidget* parent = nullptr);

    // Inputs, set before showing.
    QString entry;
    QString userinidatei;
    QString kopfleistentext;

    // Fills the controls; runs when the dialog is shown (public for tests).
    void loadSettings();

    QTabWidget* PageControl1;
    QComboBox* ComboBoxDrucker;
    QPushButton* BtnEinrichten;
    QSpinBox* SpinEditAnzahl;
    QComboBox* ComboBoxPapier;
    QCheckBox* CheckBoxKeineHintergrundfarben;
    QRadioButton* RadioAlles;
    QRadioButton* RadioAktuelleSeite;
    QRadioButton* RadioMarkierung;
    QRadioButton* RadioSeiten;
    QCheckBox* CheckBoxSortieren;
    PageLayoutPanel* Seite;
    QPushButton* BtnOK;
    QPushButton* BtnCancel;

public Q_SLOTS:
    void BtnEinrichtenClick();
    void BtnOKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_loaded = false;
    bool m_loading = false;
};

} // namespace velor

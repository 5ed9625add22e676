#pragma once

#include "report/GridSetup.h"

#include <QDialog>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace velor {

class PageLayoutPanel;

// "Tabelle drucken": the settings of one table print to the printer or to a PDF file, kept
// per table and destination in a section (entry + "_printer" / "_pdf") of a settings file
// in the print formats directory. On OK the section is rewritten and GridSetup filled.
class TFRavePrintDlg : public QDialog {
    Q_OBJECT
public:
    explicit TFRavePrintDlg(QWidget* parent = nullptr);

    // Inputs, set before showing.
    int zielformat = 0;         // 0 printer, 1 PDF
    QString entry;              // section base
    QString userinidatei;       // full path of the settings file
    QString kopfleistentext;    // default header text
    QString pdfdatei;           // default PDF file name (PDF); the full path after OK
    int erstezeile = 1;
    int letztezeile = 999;
    bool ohneerstespalte = false;
    const QTableWidget* Gitter = nullptr; // without a grid the column tab is hidden

    // After OK: the check state of each column of the list (row i = grid column i).
    std::vector<bool> checkedColumns() const;

    // Fills the controls from the settings file; runs when the dialog is shown (public for
    // tests).
    void loadSettings();

    QTabWidget* PageControl1;
    QWidget* TabAusdruck;
    QWidget* TabVorschau;
    QWidget* TabPDF;
    QWidget* TabSeite;
    QWidget* TabSpalten;
    QComboBox* ComboBoxDrucker;
    QPushButton* BtnEinrichten;
    QSpinBox* SpinEditAnzahl;
    QComboBox* ComboBoxPapierDrucker;
    QCheckBox* CheckBoxDruckHintergrund;
    QCheckBox* CheckBoxDruckPreview;
    QSpinBox* SpinEditErsteZeile;
    QSpinBox* SpinEditLetzteZeile;
    QSpinBox* SpinEditPreviewZoom;
    QLineEdit* EditPDFDateiname;
    QPushButton* BtnSuchen;
    QComboBox* ComboBoxPapierPDF;
    QComboBox* ComboBoxPDFAufloesung;
    QSpinBox* SpinEditPDFQuality;
    QCheckBox* CheckBoxPDFSchriften;
    QLineEdit* EditPDFErzeuger;
    QLineEdit* EditPDFVerfasser;
    QLineEdit* EditPDFTitel;
    QLineEdit* EditPDFThema;
    QLineEdit* EditPDFSchluesselwoerter;
    QSpinBox* SpinEditPDFErsteZeile;
    QSpinBox* SpinEditPDFLetzteZeile;
    PageLayoutPanel* Seite;
    QListWidget* CheckListBoxSpalten;
    QLabel* StatusBar1;
    QPushButton* BtnOK;
    QPushButton* BtnCancel;

public Q_SLOTS:
    void BtnEinrichtenClick();
    void BtnSuchenClick();
    void BtnOKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    report::PrintTarget target() const;
    QString section() const;
    void updateTabs();
    void markChanged();

    bool m_loaded = false;
    bool m_loading = false;
};

} // namespace velor

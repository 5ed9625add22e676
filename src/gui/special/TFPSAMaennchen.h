#pragma once

#include "gui/common/EditDialog.h"
#include "special/PsaData.h"

#include <QString>
#include <array>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace velor {

class LinkedFileList;
class LogoGroup;
class TextModuleButtons;
class WorkingCopy;
namespace report {
struct TPsaSheetInput;
}

// "Pers. Schutzausrüstung": the protective equipment worn at a workplace for one assessment,
// in nine body regions around a person, with remarks, linked documents, a free description,
// templates (".psa"), print settings (key + ".lmd", print formats ".dfd") and the printed
// A4 sheet. Works on the working copy of the assessment file; OK commits it.
class TFPSAMaennchen : public EditDialog {
    Q_OBJECT
public:
    explicit TFPSAMaennchen(QWidget* parent = nullptr);
    ~TFPSAMaennchen() override;

    QString bewertungsid;
    QString aktuellepsa; // current template
    QString aktuelledfv; // current print format

    struct Region {
        QGroupBox* GroupBox;
        QListWidget* ListBox;
        QToolButton* SBtnEdit;
        QToolButton* SBtnAdd;
        QToolButton* SBtnToggle;
        QToolButton* SBtnRemove;
    };
    std::array<Region, kPsaRegionen> Regionen{};

    QTabWidget* PageControl1;
    QLabel* ImagePerson;
    QPlainTextEdit* MemoBemerkungen;
    QPushButton* BtnVorlageLaden;
    QPushButton* BtnVorlageSpeichern;
    LogoGroup* LogoL;
    LogoGroup* LogoR;
    QLineEdit* EditRotePSA;
    QLineEdit* EditGruenePSA;
    QLineEdit* EditGenehmigt;
    QLineEdit* EditVorgesetzter;
    QLineEdit* EditSIFA;
    QCheckBox* CheckBoxPreview;
    QCheckBox* CheckBoxBemerkungen;
    QCheckBox* CheckBoxSeitenfuss;
    QSpinBox* SpinEditRandR;
    QSpinBox* SpinEditRandL;
    QSpinBox* SpinEditRandO;
    QSpinBox* SpinEditRandU;
    QPushButton* BtnStandardRaender;
    QPushButton* BtnDFVLaden;
    QPushButton* BtnDFVSpeichern;
    LinkedFileList* Dokumente; // StringGridPSAD
    QPlainTextEdit* MemoPSA;
    TextModuleButtons* TextModules;
    QPushButton* BtnDruck;
    QPushButton* BtnPDF;
    QPushButton* BtnKopieren;
    QPushButton* BtnOK;
    QPushButton* BtnAbbrechen;
    QLabel* LabelDruckGeaendert;
    QLabel* LabelVorlage;
    QLabel* LabelDruckformat;

    // The lists and remarks as shown, and the print settings as set.
    TPsaBlatt blatt() const;
    void setBlatt(const TPsaBlatt& blatt);
    TPsaDruck druck() const;
    void setDruck(const TPsaDruck& druck);
    // What the sheet prints.
    report::TPsaSheetInput sheetInput() const;
    QString datei() const;
    QString lmdDatei() const;

    void loadData();

    // Region operations (r = 0..8).
    void editRegion(int r);
    void addToRegion(int r);
    void toggleInRegion(int r);
    void removeFromRegion(int r);

public Q_SLOTS:
    void BtnVorlageLadenClick();
    void BtnVorlageSpeichernClick();
    void BtnDFVLadenClick();
    void BtnDFVSpeichernClick();
    void BtnStandardRaenderClick();
    void BtnDruckClick();
    void BtnPDFClick();
    void BtnKopierenClick();

protected:
    void showEvent(QShowEvent* event) override;
    void saveData() override;
    void closeData() override;
    bool hasChanges() const override;

private:
    void fillList(int r, const QStringList& items);
    QStringList items(int r) const;
    void psaChanged();
    void druckChanged();
    bool archiveRefuses();
    void updateButtons();
    bool writeDruck(const QString& file);
    void setOutputRunning(bool running);

    std::unique_ptr<WorkingCopy> m_copy;
    bool m_loaded = false;
    bool m_loading = false;
};

} // namespace velor

#pragma once

#include "app/ProgramOptions.h"
#include "gui/app/ApplyLanguage.h"
#include "gui/common/EditDialog.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace velor {

// "Programmoptionen": the work-systems root, the company-structure directory, the language,
// the picture print quality, the table-filter place, four fonts and, while a work system is
// open, the names of the assessment editor's three hint pages. Paths take effect as soon as
// they are chosen; everything else is stored when the dialog is confirmed (OK, or Yes to the
// save question). The language switches live while the dialog is open and is restored when
// it is left without saving.
class TFPrgOptionen : public EditDialog {
    Q_OBJECT
public:
    explicit TFPrgOptionen(QWidget* parent = nullptr);

    QString altlanguage;  // the language when the dialog opened
    QString geaendertstr; // text of the change marker ([Common] changed)

    QTabWidget* PageControl1;
    QLabel* PanelPrgPfad;
    QLabel* PanelASPfad;
    QPushButton* BtnASVerzeichnis;
    QLabel* PanelVorlPfad;
    QLabel* PanelDFVPfad;
    QLabel* PanelTBSPfad;
    QLabel* PanelTBFPfad;
    QCheckBox* CheckBoxTBFLokal;
    QLabel* PanelBZOPfad;
    QPushButton* BtnBZOPfad;
    QComboBox* ComboBoxSprache;
    QRadioButton* RBMaxQualitaet;
    QRadioButton* RBHoheQualitaet;
    QRadioButton* RBNormaleQualitaet;
    // Font panels and their buttons in the order tree, memo fields, memo editor, tables.
    std::array<QLabel*, kSchriftAnzahl> fontPanels{};
    std::array<QPushButton*, kSchriftAnzahl> fontButtons{};
    QLineEdit* EditReg1;
    QLineEdit* EditReg2;
    QLineEdit* EditReg3;
    QPushButton* BtnOK;
    QPushButton* BtnAbbrechen;

    // The keys of the language file this dialog reads.
    static const std::vector<TSprachSchluessel>& LanguageKeys();

    // Fills the dialog from the program settings (runs when it is first shown).
    void loadData();
    // The fonts as the panels show them.
    const std::array<TSchrift, kSchriftAnzahl>& fonts() const { return m_fonts; }
    QWidget* tabBezeichnungen() const { return m_tabBezeichnungen; }
    bool bezeichnungenShown() const;

public Q_SLOTS:
    void BtnASVerzeichnisClick();
    void BtnBZOPfadClick();
    void ComboBoxSpracheChange();
    void CheckBoxTBFLokalClick();
    void fontButtonClick(int index);

protected:
    void showEvent(QShowEvent* event) override;
    void saveData() override;
    void closeData() override;
    QString saveQuestion() const override;

private:
    // Relabels the dialog from the selected language's file (nothing when it is missing).
    void relabel();
    void showPaths();
    void showFont(int index);
    void fieldChanged();
    BildQualitaet quality() const;

    std::array<TSchrift, kSchriftAnzahl> m_fonts;
    QWidget* m_tabBezeichnungen = nullptr;
    bool m_loaded = false;
    bool m_loading = false;
};

} // namespace velor

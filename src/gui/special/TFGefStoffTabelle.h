#pragma once

#include "gui/common/EditDialog.h"
#include "special/SubstanceTable.h"

#include <QString>
#include <memory>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace velor {

class LinkedFileList;
class TextModuleButtons;
class WorkingCopy;

// "Gefahrstoffe": the hazardous substances of one assessment (a table of 29 columns of which
// the user chooses the visible ones), their linked documents and a free description. Works
// on the working copy of the assessment file; OK commits it. Read-only in an archive.
class TFGefStoffTabelle : public EditDialog {
    Q_OBJECT
public:
    explicit TFGefStoffTabelle(QWidget* parent = nullptr);
    ~TFGefStoffTabelle() override;

    QString bewertungsid;          // assessment key, set before showing
    bool visiblechanged = false;   // column choice changed since the grid was built
    QString gspname;               // current column profile
    SubstanceColumnTable SpaltenInfo;

    QTabWidget* PageControl1;
    QWidget* TabTabelle;
    QWidget* TabDateien;
    QWidget* TabBeschreibung;
    QWidget* TabEinstellungen;
    QTableWidget* StringGridGefStoffe;
    LinkedFileList* Dokumente; // StringGridGStoffeD
    QPlainTextEdit* MemoGefStoffe;
    TextModuleButtons* TextModules;
    QListWidget* CheckListBoxSpalten;
    QPushButton* BtnProfilLaden;
    QPushButton* BtnProfilSpeichern;
    QPushButton* BtnSchriftTabelle;
    QPushButton* BtnSchriftMemo;
    QLabel* PanelSchriftTabelle;
    QLabel* PanelSchriftMemo;
    QPushButton* BtnGefStoffeInsert;
    QPushButton* BtnGefStoffeDelete;
    QPushButton* BtnGefStoffeSort;
    QPushButton* BtnDrucken;
    QPushButton* BtnPDF;
    QPushButton* BtnKopieren;
    QPushButton* BtnOK;
    QPushButton* BtnAbbrechen;
    QLabel* LabelVerzeichnis;

    // The rows as the grid holds them (trailing empty rows included).
    const SubstanceRows& rows() const { return m_rows; }
    // The file the dialog reads and writes (the working copy while editing).
    QString datei() const;

    // Prepares the working copy and fills the window (runs when first shown).
    void loadData();
    // Intermediate save of the table into the working copy, then the grid is built again.
    void zwischenSpeichern();
    // Builds the grid from SpaltenInfo and the row model.
    void buildGrid();
    // The clipboard text of the current tab.
    QString kopierText() const;
    // Sorts by up to three visible columns (grid columns 1.., 0 for none).
    void sortiere(const std::array<int, 3>& gridColumns, bool ascending);

public Q_SLOTS:
    void BtnGefStoffeInsertClick();
    void BtnGefStoffeDeleteClick();
    void BtnGefStoffeSortClick();
    void BtnDruckenClick();
    void BtnPDFClick();
    void BtnKopierenClick();
    void CheckListBoxSpaltenClick();
    void BtnProfilLadenClick();
    void BtnProfilSpeichernClick();
    void BtnSchriftTabelleClick();
    void BtnSchriftMemoClick();

protected:
    void showEvent(QShowEvent* event) override;
    void saveData() override;
    void closeData() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tabChanged(int index);
    void cellEdited(int row, int column);
    void fillCheckList(bool withCounts);
    void applyFonts();
    void updateButtons();
    void print(int zielformat);
    bool writeTable();
    int lastFilledLine() const;
    int modelColumn(int gridColumn) const;

    SubstanceRows m_rows;
    std::unique_ptr<WorkingCopy> m_copy;
    int m_lastTab = 0;
    bool m_loaded = false;
    bool m_loading = false;
};

} // namespace velor

#pragma once

#include "worksystem/OpenApSettings.h"
#include "worksystem/WorkSystemScan.h"

#include <QDialog>
#include <QStringList>
#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTableWidget;

namespace velor {

class PicturePanel;
class TFFortschr;

// " Arbeitssystem öffnen": lists the work systems below a root directory and returns the
// one the user picks. Finished work systems can be moved into a second list (kept in the
// settings file, only for the data root), a third list is filtered by the classification of
// the rated hazards. The same dialog picks a template when its root is the template
// directory. Column, sort, colour and list settings live in [OpenAP] of the settings file:
// read when the dialog is shown, written when it closes (whatever the result).
class TFOpenAp : public QDialog {
    Q_OBJECT
public:
    enum class Mode { WorkSystems, Templates };
    enum Page { PageAktiv = 0, PageErledigt = 1, PageFilter = 2, PageEinstellungen = 3 };

    explicit TFOpenAp(QWidget* parent = nullptr);

    // Shows the browser over the data root (work systems) or the template directory and
    // returns the chosen directory, or empty when the user cancelled.
    static QString choose(QWidget* parent, Mode mode);

    // Input: root directory to scan; a "/" is appended if missing.
    QString stammpfad;
    // Output: stammpfad + directory of the selected row of the current list; empty when none.
    QString auswahl;

    // Caption " Vorlage auswählen" and the template heading.
    void setTemplateMode();

    // Directory names of the rows of the three lists, in row order.
    QStringList AktivNrListe;
    QStringList ErlNrListe;
    QStringList FilterNrListe;
    // Directory names that belong to the second list (applied to the data root only).
    QStringList ErledigtListe;
    int filtermin = 0;
    int filtermax = 10;
    bool filterliste1 = false;
    bool filterliste2 = false;
    QString thumbnail; // path of the picture shown
    bool init = true;  // while the lists are first built

    QLabel* LabelUeberschrift;
    QTabWidget* PageControl1;
    QTableWidget* StringGridAktiv;
    QTableWidget* StringGridErledigt;
    QTableWidget* StringGridFilter;
    QLabel* LabelFilterMin;
    QLabel* LabelFilterMax;
    QLabel* LabelFilterListen;
    QLineEdit* EditErsteListe;
    QLineEdit* EditZweiteListe;
    QListWidget* CheckListBoxSpalten;
    QComboBox* ComboBoxSortierung;
    QLabel* PanelFarbe;
    QPushButton* BtnFarbe;
    QCheckBox* CheckBoxThumbnail;
    PicturePanel* ImageThumbnail;
    QPushButton* BtnOK;
    QPushButton* BtnCancel;
    QPushButton* BtnInZweite;
    QPushButton* BtnInErste;
    QPushButton* BtnFilter;
    QPushButton* BtnVorschau;
    QPushButton* BtnDrucken;
    QPushButton* BtnPDF;
    QPushButton* BtnKopieren;
    QStatusBar* StatusBar1;
    QLabel* statusPanel(int index) const { return m_panels.at(static_cast<size_t>(index)); }

    // Reads the settings and builds the lists; runs when the dialog is first shown.
    void FormShow();
    // The grid of a list page (nullptr for the settings page).
    QTableWidget* gridOf(int page) const;
    // Whether the root is the data root: only then the second list applies.
    bool isDataRoot() const { return m_dataRoot; }
    const TOpenApSettings& settings() const { return m_settings; }

public Q_SLOTS:
    void BtnInZweiteClick();
    void BtnInErsteClick();
    void BtnFilterClick();
    void BtnKopierenClick();
    void BtnDruckenClick();
    void BtnPDFClick();
    void BtnVorschauClick();
    void BtnFarbeClick();
    void PageControl1Change(int page);
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Builds the first or second list: the scanner's candidates, partition by the second
    // list, rows, order, grid. Progress from `from` to `to`.
    void buildList(int page, const WorkSystemScanner& scanner, TFFortschr& progress, int from, int to);
    // Below the data root only five-digit directories are work systems.
    ScanScope scanScope() const;
    // Builds the filter list from the rows of the chosen lists.
    void buildFilterList(TFFortschr& progress, int from, int to);
    void fillGrid(QTableWidget* grid, const std::vector<TWorkSystemRow>& rows, QStringList& order);
    void setupGrid(QTableWidget* grid);
    void updateFilterLabels();
    // Rebuilds both lists after a move and keeps the row number where possible.
    void rebuildAfterMove(int page, int row);
    void showThumbnail();
    void showDefaultPicture();
    void updateButtons();
    void applySettingsToControls();
    void takeSettingsFromControls();
    QStringList& orderOf(int page);
    // Prints the current page's list to the printer or preview (0) or to a PDF file (1).
    void printList(int zielformat);

    TOpenApSettings m_settings;
    QStringList m_erlAsRead; // the second list as read (kept for roots other than the data root)
    std::vector<TWorkSystemRow> m_aktivRows;
    std::vector<TWorkSystemRow> m_erlRows;
    std::array<QLabel*, 3> m_panels{};
    bool m_dataRoot = true;
    bool m_shown = false;
    int m_lastPage = PageAktiv;
};

} // namespace velor

#pragma once

#include "profile/Profile.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace velor {

class DistributionChartWidget;
class ProfileGrid;
class ProfilePrintPages;
namespace report {
struct TProfilPrintInput;
}

// " Profil der Gefährdungen": the hazard profile of one assessment of the open work system.
// The opener sets bewertungsid and shows the window modally. Showing builds the profile
// from the working copies when they exist, loads the marks (key + ".lmr") and shows the
// tree; leaving the tab "Sichtbare Items" rebuilds the rows and the chart. The two tabs
// "Druckeinstellungen: ..." hold the print settings of the profile page, read from key +
// ".lmd" at show and kept in named print formats (".dfd" in the print formats directory).
// Closing writes the marks (never while an archive is open, never when the tree could not
// be read) and the print settings (into the ".lmd" and the assessment file read).
class TFProfil : public QDialog {
    Q_OBJECT
public:
    explicit TFProfil(QWidget* parent = nullptr);
    ~TFProfil() override;

    QString bewertungsid; // assessment key, set by the opener
    QString baumdatei;    // tree file read
    QString bewdatei;     // assessment file read
    QString aktuellemark; // current mark set (".asw"), empty at first
    QString aktuelledfd;  // current print format
    int mousex = 0, mousey = 0;
    int efiltermin = 0, efiltermax = 10;
    bool efilterunb = false, efiltermark = false, efilterign = false;

    // The profile data (records, rows, distribution).
    TProfil& profil() { return m_profil; }
    const QStringList& FaktorenListe() const { return m_profil.FaktorenListe; }
    const QStringList& Bewertungsliste() const { return m_profil.Bewertungsliste; }
    const QStringList& MaxListe() const { return m_profil.MaxListe; }
    const std::array<int, 11>& BewVerteilung() const { return m_profil.BewVerteilung; }

    QLabel* PanelArbeitsplatz;
    QLabel* PanelBetrieb;
    QLabel* PanelBBereich;
    QLabel* PanelABereich;
    QLabel* PanelDatum;
    QLabel* PanelBeschreibung;
    QTabWidget* PageControl1;
    QTreeWidget* TreeView1;
    QPushButton* BtnMarkieren;
    QPushButton* BtnKeineMarkierung;
    QPushButton* BtnTabFilterMarkierung;
    QPushButton* BtnMarkierenAlle;
    QPushButton* BtnMarkierungEntf;
    QPushButton* BtnNurBewertete;
    QPushButton* BtnEinfFilter;
    QPushButton* BtnTabFilter;
    QPushButton* BtnMarkierungLaden;
    QPushButton* BtnMarkierungSpeichern;
    QPushButton* BtnMarkSpeichernUnter;
    QLabel* PanelMarkStatus; // "Geändert"
    ProfileGrid* DrawGridProfil;
    QLabel* PanelGK;
    DistributionChartWidget* ChartVerteilung;
    ProfilePrintPages* Druck; // the two print settings tabs and their controls
    QPushButton* BtnDruck;
    QPushButton* BtnPDF;
    QPushButton* BtnDFVLaden;
    QPushButton* BtnDFVSpeichern;
    QPushButton* BtnDFVSpeichernUnter;
    QPushButton* BtnSchliessen;
    QStatusBar* StatusBar1;
    QLabel* PanelDruckStatus; // field 1: "Geändert" of the print settings
    QLabel* PanelBewertet;    // field 2: "Bewertete Faktoren: N"
    QLabel* PanelStatus3;
    QLabel* PanelStatus4;
    QLabel* PanelDruckformat; // field 5: the current print format in lower case

    // The tree item of a node (by absolute index) and the node of an item (-1: none).
    QTreeWidgetItem* itemOf(int index) const;
    int indexOf(const QTreeWidgetItem* item) const;

    // Steps of the window's life; FormShow runs when the window is first shown.
    void FormShow();
    void FormClose();
    // Rebuilds the rows, the grid and the chart from the marks.
    void BuildRows();
    // The print settings of the two tabs from a settings file (".lmd" or ".dfd"); saving
    // clears "Geändert" and tells the user when the file cannot be created.
    void LoadProfilePrintSettings(const QString& path);
    bool SaveProfilePrintSettings(const QString& path);
    void SaveProfileSettingsToAssessment();
    // What the page is drawn from: the rows, the header and the settings shown.
    report::TProfilPrintInput printInput() const;

public Q_SLOTS:
    void done(int result) override;
    void BtnMarkierenClick();
    void BtnKeineMarkierungClick();
    void BtnTabFilterMarkierungClick();
    void BtnMarkierenAlleClick();
    void BtnMarkierungEntfClick();
    void BtnNurBewerteteClick();
    void BtnEinfFilterClick();
    void BtnTabFilterClick();
    void BtnMarkierungLadenClick();
    void BtnMarkierungSpeichernClick();
    void BtnMarkSpeichernUnterClick();
    void TreeView1DblClick(QTreeWidgetItem* item);
    void BtnDFVLadenClick();
    void BtnDFVSpeichernClick();
    void BtnDFVSpeichernUnterClick();
    void BtnDruckClick();
    void BtnPDFClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildTree();
    void refreshIcons();
    void refreshIcon(int index);
    void changed();
    int selectedIndex(const QString& message);
    void markAllAfterConfirm(const QString& question, const std::function<void()>& mark);
    bool writeMarks(const QString& path);
    void saveMarksTo(const QString& path);
    void pageChanged(int index);
    void printChanged();
    void setPrintFormat(const QString& path);
    // Rebuilds the rows when printing from "Sichtbare Items"; false (after telling the
    // user) when the margins leave no room for the page.
    bool preparePrint();
    void setOutputRunning(bool running);
    QString lmdDatei() const;

    TProfil m_profil;
    std::vector<QTreeWidgetItem*> m_items;
    bool m_shown = false;
    bool m_closed = false;
};

} // namespace velor

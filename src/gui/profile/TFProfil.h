#pragma once

#include "profile/Profile.h"

#include <QDialog>
#include <QString>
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

// " Profil der Gefährdungen": the hazard profile of one assessment of the open work system.
// The opener sets bewertungsid and shows the window modally. Showing builds the profile
// from the working copies when they exist, loads the marks (key + ".lmr") and shows the
// tree; leaving the tab "Sichtbare Items" rebuilds the rows and the chart. Closing writes
// the marks (never while an archive is open, never when the tree could not be read).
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
    QPushButton* BtnDruck;
    QPushButton* BtnPDF;
    QPushButton* BtnSchliessen;
    QStatusBar* StatusBar1;
    QLabel* PanelBewertet; // "Bewertete Faktoren: N"

    // The tree item of a node (by absolute index) and the node of an item (-1: none).
    QTreeWidgetItem* itemOf(int index) const;
    int indexOf(const QTreeWidgetItem* item) const;

    // Steps of the window's life; FormShow runs when the window is first shown.
    void FormShow();
    void FormClose();
    // Rebuilds the rows, the grid and the chart from the marks.
    void BuildRows();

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

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildTree();
    void refreshIcons();
    void refreshIcon(int index);
    void changed();
    int selectedIndex(const QString& message);
    bool writeMarks(const QString& path);
    void saveMarksTo(const QString& path);

    TProfil m_profil;
    std::vector<QTreeWidgetItem*> m_items;
    bool m_shown = false;
    bool m_closed = false;
};

} // namespace velor

#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableWidget;
class QWidget;

namespace velor {

class DirtyMarker;

// "Laufzettel": the revision history of one assessment with its follow-up date. The grid is
// edited in memory; OK writes [Laufzettel] of the assessment file, every other close
// discards the changes without a question. In an open archive the dialog only shows.
class TFLaufzettel : public QDialog {
    Q_OBJECT
public:
    explicit TFLaufzettel(QWidget* parent = nullptr);

    // Input: the assessment key in the open work system.
    QString bewertungsid;
    bool okpressed = false;

    QTableWidget* StringGridKopf; // work-system header
    QTableWidget* StringGrid1;    // revisions, row 0 the newest
    QLineEdit* EditWiedervorlage; // follow-up date
    QPushButton* SBtnKalender;
    QPushButton* BtnNeuerEintrag;
    QPushButton* BtnEintragLoeschen;
    QPushButton* BtnDrucken;
    QPushButton* BtnPDF;
    QPushButton* BtnKopieren;
    QPushButton* BtnOK;
    QPushButton* BtnAbbrechen;
    QWidget* PanelArchive;
    QTableWidget* StringGridArchive; // "Vorhandene Archive"
    QStatusBar* StatusBar1;
    DirtyMarker* Geaendert;
    QLabel* PanelVerzeichnis;

    // The stored follow-up day number (0: none).
    int wiedervorlage() const { return m_wiedervorlage; }
    // Reads everything; runs when the dialog is shown (public for tests).
    void FormShow();

public Q_SLOTS:
    void BtnNeuerEintragClick();
    void BtnEintragLoeschenClick();
    void SBtnKalenderClick();
    void BtnKopierenClick();
    void BtnDruckenClick();
    void BtnPDFClick();
    void BtnOKClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString datPath() const;
    void setGridActive(bool active);
    void setRowCells(int row, const QStringList& cells);
    bool rowEmpty(int row) const;
    void print(int zielformat);
    void save();

    bool m_shown = false;
    bool m_readOnly = false;
    int m_loading = 0;
    int m_wiedervorlage = 0;
};

} // namespace velor

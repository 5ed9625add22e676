#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace velor {

// " Bewertung öffnen": lists the assessments of a work system (one row per "*.tre") and
// lets the user pick one. OK gives result OK, "in Merkzettel" result Yes; a double click
// acts as OK. The outputs come from the selected row.
class TFOpenBewertung : public QDialog {
    Q_OBJECT
public:
    explicit TFOpenBewertung(QWidget* parent = nullptr);

    // Inputs, set before showing.
    QString projektpfad; // the work-system directory
    QString statusText;  // " Arbeitssystem: " + name
    // Archive mode (" Archiv öffnen"): one row per archive directory "_..." of projektpfad.
    bool archivsuche = false;

    // Outputs.
    QString auswahl; // key
    QString abeschr; // description
    QString astand;  // date (archive mode: the method label)
    // Archive mode: auswahl is the archive directory, abeschr the key.
    QString archivbeschr; // description
    QString archivstand;  // assessment date
    QString archivdatum;  // archiving date

    QTableWidget* StringGrid1;
    QLabel* LabelStatus;
    QPushButton* BtnOK;
    QPushButton* BtnMerkzettel;
    QPushButton* BtnCancel;
    QPushButton* BtnDrucken;
    QPushButton* BtnKopieren;

    // Fills the list; runs when the dialog is shown (public for tests).
    void loadList();

public Q_SLOTS:
    void BtnKopierenClick();
    // Prints the list through the direct table print.
    void BtnDruckenClick();
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_loaded = false;
    QLabel* m_heading = nullptr;
};

} // namespace velor

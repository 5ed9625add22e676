#pragma once

#include "worksystem/RoutingSlip.h"

#include <QDialog>
#include <vector>

class QLabel;
class QPushButton;
class QStatusBar;
class QTableWidget;

namespace velor {

// The list of all routing slips below the data root, ordered by follow-up date with a
// traffic-light status. "Bewertung öffnen" hands the chosen slip's work system and
// assessment back; a work system another user has open is refused.
class TFLaufzettelListe : public QDialog {
    Q_OBJECT
public:
    explicit TFLaufzettelListe(QWidget* parent = nullptr);

    // Input: the data root.
    QString stammpfad;
    // Outputs after OK: work-system directory name, assessment key, description, date.
    QString projekt;
    QString bewertung;
    QString beschr;
    QString datum;

    QTableWidget* StringGrid1;
    QPushButton* BtnOK;
    QPushButton* BtnAbbrechen;
    QPushButton* BtnDrucken;
    QPushButton* BtnPDF;
    QPushButton* BtnKopieren;
    QStatusBar* StatusBar1;
    QLabel* Panel0;
    QLabel* Panel1;
    QLabel* Panel2;

    // The slips behind the rows, in row order.
    const std::vector<TLaufzettelEintrag>& slips() const { return m_slips; }

    // Scans and fills the list; runs when the dialog is shown (public for tests).
    void FormShow();

public Q_SLOTS:
    void BtnOKClick();
    void BtnKopierenClick();
    void BtnDruckenClick();
    void BtnPDFClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void print(int zielformat);
    // True when the slip's work system is the one this program has open (its lock is ours).
    static bool isOwnWorkSystem(const TLaufzettelEintrag& slip);

    std::vector<TLaufzettelEintrag> m_slips;
    bool m_shown = false;
};

} // namespace velor

#pragma once

#include "report/protocol/ProtocolJob.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QProgressBar;
class QPushButton;

namespace velor {

// The progress window of one protocol run ("VELOR - Druckfortschritt"): draws the portrait
// and the landscape part with the settings of PageSetup() and hands them to the printer,
// the preview or the two PDF files. The caller creates it, sets the fields, calls Run() and
// frees it.
class TFDruckeRaveProtokoll : public QDialog, public report::ProtocolProgress {
    Q_OBJECT
public:
    explicit TFDruckeRaveProtokoll(QWidget* parent = nullptr);

    QLabel* LabelFunktion;
    QLabel* LabelFunktionSub;
    QProgressBar* ProgressBar1;
    QPushButton* BtnAbbruch;

    QString bewertungsid;     // base name of the assessment in aktprojekt
    QString bewdatei;         // the assessment file read (set by Run)
    bool fuerpdf = false;     // output to PDF files
    bool hochformat = false;  // the portrait job is running
    bool abbruch = false;     // "Abbruch" was pressed
    int akt_seitennr = 0;     // pages of the last job drawn
    int letztedruckseite = 0; // portrait pages
    QStringList MassnItemList;

    // Shows the window, draws and outputs the protocol, hides the window. False when a file
    // was not written, a PDF path was refused or the printer could not be used (the user
    // was told).
    bool Run();

    // report::ProtocolProgress
    void subtitle(const QString& text) override;
    void step(const QString& text, int percent) override;
    bool cancelled() const override;

public Q_SLOTS:
    void BtnAbbruchClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
};

} // namespace velor

#pragma once

#include "assessment/AssessmentPictures.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QStringList>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace velor {

class PicturePanel;

// "Bildauflösung für den Protokolldruck einstellen": the hazard pictures of one assessment
// with the sizes of their working copies and full-size copies, and the conversion of every
// working copy to one of three print qualities. In an open archive the sizes are shown and
// nothing is converted, copied or created.
class TFBearbAufloesung : public QDialog {
    Q_OBJECT
public:
    explicit TFBearbAufloesung(QWidget* parent = nullptr);

    QString bewertung;    // assessment key, set by the caller
    bool init = false;    // the list is being built: selection changes are ignored
    bool abbruch = false; // cancel request of the running conversion

    QLabel* LabelTitel;
    QLabel* LabelHinweis;
    QTableWidget* StringGrid1;
    PicturePanel* ImageBild;
    QGroupBox* GroupBoxAufloesung;
    QRadioButton* RBMax;
    QRadioButton* RBHoch;
    QRadioButton* RBNormal;
    QGroupBox* GroupBoxFortschritt;
    QLabel* LabelFortschritt;
    QProgressBar* ProgressBar1;
    QLabel* LabelErgebnis;
    QPushButton* BtnAendern;
    QPushButton* BtnAbbrechen;
    QPushButton* BtnSchliessen;
    QPushButton* BtnVorschau;

    // Runs when the window is shown: the full-size directory and the list.
    void FormShow();
    // Fills the list from the committed assessment files.
    void BuildList();
    // The picture names of the list rows in order.
    const QStringList& names() const { return m_names; }
    PictureQuality quality() const;
    // Outcome of the last conversion.
    const ConversionSummary& lastSummary() const { return m_summary; }

public Q_SLOTS:
    void BtnAendernClick();
    void BtnAbbrechenClick();
    void BtnVorschauClick();
    void StringGrid1SelectCell(int row);

Q_SIGNALS:
    // A row of the conversion is done (1-based); the run goes on while abbruch is not set.
    void rowConverted(int row);

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void setBusy(bool busy);
    void showProgress(const QString& text, int percent);
    void showLogo();
    QString workingCopyOf(int row) const;
    bool readOnly() const;

    QString m_dir;
    QStringList m_names;
    ConversionSummary m_summary;
    QElapsedTimer m_sinceEvents;
    bool m_shown = false;
    bool m_busy = false;
    bool m_noPictures = false;
};

} // namespace velor

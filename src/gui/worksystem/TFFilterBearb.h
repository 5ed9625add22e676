#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace velor {

// "Filtereinstellungen": the classification bounds of the browser's filter list and the
// lists it searches. The caller sets the four values and the two list captions, shows the
// dialog and on OK reads the values back.
class TFFilterBearb : public QDialog {
    Q_OBJECT
public:
    explicit TFFilterBearb(QWidget* parent = nullptr);

    // Inputs and outputs.
    int filtermin = 0;
    int filtermax = 10;
    bool filterliste1 = false;
    bool filterliste2 = false;
    // Inputs: captions of the two list pages.
    QString caption1;
    QString caption2;

    QLabel* LabelUeberschrift;
    QSpinBox* SpinEditMin;
    QSpinBox* SpinEditMax;
    QCheckBox* CheckBoxListe1;
    QCheckBox* CheckBoxListe2;
    QPushButton* BtnOK;
    QPushButton* BtnCancel;

    // Puts the inputs into the controls (runs when the dialog is shown).
    void FormShow();

public Q_SLOTS:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace velor

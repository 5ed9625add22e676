#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;
class QSpinBox;

namespace velor {

// "Filter zur Bestimmung sichtbarer Gefährdungsfaktoren": one range of measures and three
// boxes for the unrated, marked and ignored factors. The caller sets and reads the fields;
// "Anwenden" accepts.
class TFProf_EFilter : public QDialog {
    Q_OBJECT
public:
    explicit TFProf_EFilter(QWidget* parent = nullptr);

    QSpinBox* SpinEditMin;
    QSpinBox* SpinEditMax;
    QCheckBox* CheckBoxUnbewertete;
    QCheckBox* CheckBoxMarkierte;
    QCheckBox* CheckBoxIgnorierte;
    QPushButton* BtnAnwenden;
    QPushButton* BtnAbbrechen;

public Q_SLOTS:
    // The upper bound follows a larger lower bound, the lower bound a smaller upper bound.
    void SpinEditMinChange();
    void SpinEditMaxChange();
};

} // namespace velor

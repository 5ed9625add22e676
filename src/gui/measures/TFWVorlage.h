#pragma once

#include <QDate>
#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace velor {

// "Wiedervorlage": asks for the follow-up date of the measures list and whether earlier,
// only this or later dates are listed. wvorldat starts at today; the calendar has no
// "Kein Datum" here.
class TFWVorlage : public QDialog {
    Q_OBJECT
public:
    explicit TFWVorlage(QWidget* parent = nullptr);

    QDate wvorldat; // the chosen date
    // 0 the date and earlier (RBFrueher), 1 exactly the date (RBGenau), 2 the date and later
    // (RBSpaeter).
    int wvTyp() const;

    QLineEdit* EditDatum;
    QToolButton* SBtnKalender;
    QRadioButton* RBFrueher;
    QRadioButton* RBGenau;
    QRadioButton* RBSpaeter;
    QPushButton* BtnOK;
    QPushButton* BtnAbbrechen;

public Q_SLOTS:
    void SBtnKalenderClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showDate();
};

} // namespace velor

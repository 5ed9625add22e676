#pragma once

#include <QDate>
#include <QDialog>
#include <QStringList>

class QCalendarWidget;
class QComboBox;
class QLabel;
class QPushButton;

namespace velor {

// Calendar dialog ("Kalender"). The caller sets the caption and aktdate (today when it holds
// no date) and shows it modally. Result OK: take aktdate. Result No ("Kein Datum"): clear
// the date. Result Cancel: keep the old date.
class TFKalender : public QDialog {
    Q_OBJECT
public:
    explicit TFKalender(QWidget* parent = nullptr);

    QDate aktdate;       // input and output
    bool nodate = false; // "Kein Datum" was chosen

    QCalendarWidget* MonthCalendar1;
    QComboBox* CBMonat;
    QComboBox* CBJahr;
    QLabel* LabelDatum;
    QLabel* ImageLogo;
    QPushButton* BtnOK;
    QPushButton* BtnAbbrechen;
    QPushButton* BtnKeinDatum;

    int firstYear() const { return 1900; }
    int lastYear() const { return m_lastYear; }
    // The date the calendar shows.
    QDate shownDate() const;

    // Prepares lists, texts and the shown date (runs when the dialog is shown).
    void FormShow();

public Q_SLOTS:
    void CBMonatChange(int index);
    void CBJahrChange(int index);
    void MonthCalendar1Change();
    void BtnKeinDatumClick();
    void done(int result) override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void moveTo(int year, int month);
    void syncLists();

    QStringList m_months;
    int m_lastYear = 2056;
    bool m_syncing = false;
};

} // namespace velor

/*
 * Runs a date-picker dialog that combines month and year lists, a heading label and a
 * QCalendarWidget without its own navigation bar. Each time it is shown, FormShow reloads the
 * month names from the German language file, fills the years from firstYear to thirty years after
 * the current year, and selects aktdate or today. A change in any control goes through moveTo,
 * which selects a date and page, then syncLists sets the lists and label from the selection.
 * m_syncing stops the signals these programmatic changes emit from looping back. done copies the
 * selection into aktdate only for an OK result.
 */
#include "gui/common/TFKalender.h"

#include "app/PrgSettings.h"
#include "gui/common/ProgramLogo.h"
#include "ini/IniFile.h"
#include "platform/Path.h"
#include "platform/Services.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace velor {
namespace {

// These are the keys read in the language file's "Calendar" section, in month order starting with
// January. kMonthDefaults holds the text used when a key is missing, in the same order.
const char* const kMonthKeys[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kMonthDefaults[12] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                        "Juli",   "August",  "September", "Oktober", "November", "Dezember"};

} // namespace

TFKalender::TFKalender(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFKalender"));
    setWindowTitle(QStringLiteral("Kalender"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    outer->addLayout(left, 1);

    auto* lists = new QHBoxLayout;
    CBMonat = new QComboBox(this);
    CBMonat->setObjectName(QStringLiteral("CBMonat"));
    CBJahr = new QComboBox(this);
    CBJahr->setObjectName(QStringLiteral("CBJahr"));
    CBJahr->setMaxVisibleItems(20);
    lists->addWidget(CBMonat, 1);
    lists->addWidget(CBJahr);
    left->addLayout(lists);

    LabelDatum = new QLabel(this);
    LabelDatum->setObjectName(QStringLiteral("LabelDatum"));
    LabelDatum->setAlignment(Qt::AlignCenter);
    QFont bold = LabelDatum->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    LabelDatum->setFont(bold);
    left->addWidget(LabelDatum);

    MonthCalendar1 = new QCalendarWidget(this);
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    MonthCalendar1->setNavigationBarVisible(false);
    MonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    MonthCalendar1->setFirstDayOfWeek(Qt::Monday);
    // The German locale gives German day names in the calendar header.
    MonthCalendar1->setLocale(QLocale(QLocale::German, QLocale::Germany));
    left->addWidget(MonthCalendar1, 1);

    auto* right = new QVBoxLayout;
    ImageLogo = new QLabel(this);
    ImageLogo->setObjectName(QStringLiteral("ImageLogo"));
    ImageLogo->setPixmap(programLogo(QSize(96, 96)));
    ImageLogo->setAlignment(Qt::AlignCenter);
    right->addWidget(ImageLogo);
    right->addStretch(1);
    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    BtnAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    BtnAbbrechen->setObjectName(QStringLiteral("BtnAbbrechen"));
    BtnKeinDatum = new QPushButton(QStringLiteral("Kein Datum"), this);
    BtnKeinDatum->setObjectName(QStringLiteral("BtnKeinDatum"));
    right->addWidget(BtnOK);
    right->addWidget(BtnAbbrechen);
    right->addWidget(BtnKeinDatum);
    outer->addLayout(right);

    // Both buttons go through the overridden done, so OK records the date and Abbrechen does not.
    connect(BtnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(BtnAbbrechen, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(BtnKeinDatum, &QPushButton::clicked, this, &TFKalender::BtnKeinDatumClick);
    connect(CBMonat, &QComboBox::activated, this, &TFKalender::CBMonatChange);
    connect(CBJahr, &QComboBox::activated, this, &TFKalender::CBJahrChange);
    connect(MonthCalendar1, &QCalendarWidget::selectionChanged, this, &TFKalender::MonthCalendar1Change);
    // The calendar emits this when the user pages it, for example by moving with the keys past a
    // month's end. The guard keeps moveTo's own setCurrentPage from calling back into moveTo.
    connect(MonthCalendar1, &QCalendarWidget::currentPageChanged, this, [this](int year, int month) {
        if (!m_syncing)
            moveTo(year, month);
    });
}

void TFKalender::showEvent(QShowEvent* event)
{
    // FormShow runs before the base handler, so the lists and date are filled before the window is
    // first painted.
    FormShow();
    QDialog::showEvent(event);
}

void TFKalender::FormShow()
{
    // The flag is reset on every show, so a dialog shown again does not keep an earlier "Kein
    // Datum".
    nodate = false;
    // Month names and title always come from the German language file.
    const IniFile lif(Path::join(prg().prgpfad, QStringLiteral("deutsch.lif")));
    const QString section = QStringLiteral("Calendar");
    // A missing key keeps the current title, and missing month keys fall back to kMonthDefaults.
    setWindowTitle(lif.readString(section, QStringLiteral("Title"), windowTitle()));
    m_months.clear();
    for (int i = 0; i < 12; ++i)
        m_months.append(lif.readString(section, QString::fromLatin1(kMonthKeys[i]), QString::fromUtf8(kMonthDefaults[i])));

    const QDate today = services().today();
    // The last year is recomputed from the service clock on each show, so both the year list and
    // the calendar range move with the current date.
    m_lastYear = today.year() + 30;
    // Clearing and filling the lists and setting the calendar emit signals. The guard stops them
    // from reaching moveTo and syncLists until the setup is complete.
    m_syncing = true;
    CBMonat->clear();
    CBMonat->addItems(m_months);
    CBJahr->clear();
    for (int y = firstYear(); y <= m_lastYear; ++y)
        CBJahr->addItem(QString::number(y));
    MonthCalendar1->setDateRange(QDate(firstYear(), 1, 1), QDate(m_lastYear, 12, 31));
    // An aktdate outside the listed years falls back to today. This keeps the year index that
    // syncLists computes inside CBJahr.
    const bool usable = aktdate.isValid() && aktdate.year() >= firstYear() && aktdate.year() <= m_lastYear;
    const QDate shown = usable ? aktdate : today;
    MonthCalendar1->setSelectedDate(shown);
    MonthCalendar1->setCurrentPage(shown.year(), shown.month());
    m_syncing = false;
    syncLists();
}

QDate TFKalender::shownDate() const { return MonthCalendar1->selectedDate(); }

void TFKalender::moveTo(int year, int month)
{
    // Clamping keeps the year inside the calendar's date range and the year list.
    year = std::clamp(year, firstYear(), m_lastYear);
    month = std::clamp(month, 1, 12);
    // The day is kept but limited to the target month's length. For example, day 31 moved to
    // February of a non-leap year becomes 28, and with no selection day 1 is used.
    const int day = std::min(shownDate().isValid() ? shownDate().day() : 1, QDate(year, month, 1).daysInMonth());
    m_syncing = true;
    MonthCalendar1->setSelectedDate(QDate(year, month, day));
    MonthCalendar1->setCurrentPage(year, month);
    m_syncing = false;
    syncLists();
}

void TFKalender::syncLists()
{
    const QDate d = shownDate();
    // This returns early before FormShow has filled the twelve names, so m_months.at never runs
    // out of range.
    if (!d.isValid() || m_months.size() != 12)
        return;
    m_syncing = true;
    CBMonat->setCurrentIndex(d.month() - 1);
    // CBJahr lists consecutive years starting at firstYear, so the index is the year minus 1900.
    CBJahr->setCurrentIndex(d.year() - firstYear());
    LabelDatum->setText(m_months.at(d.month() - 1) + u' ' + QString::number(d.year()));
    m_syncing = false;
}

void TFKalender::CBMonatChange(int index)
{
    // An index of -1 (an empty list) is ignored.
    if (!m_syncing && index >= 0)
        moveTo(shownDate().year(), index + 1);
}

void TFKalender::CBJahrChange(int index)
{
    if (!m_syncing && index >= 0)
        moveTo(index + firstYear(), shownDate().month());
}

void TFKalender::MonthCalendar1Change()
{
    // A day picked on the calendar only needs the lists and label updated. Page changes reach
    // moveTo through currentPageChanged instead.
    if (!m_syncing)
        syncLists();
}

void TFKalender::BtnKeinDatumClick()
{
    nodate = true;
    // aktdate is cleared here because done only writes it for OK.
    aktdate = QDate();
    done(mrNo);
}

void TFKalender::done(int result)
{
    // Only OK with no "Kein Datum" copies the selection. Cancel leaves aktdate as it was.
    if (result == mrOk && !nodate)
        aktdate = shownDate();
    QDialog::done(result);
}

// Escape and closing by the frame both go through done(mrCancel), so they act like "Abbrechen".
void TFKalender::reject() { done(mrCancel); }

} // namespace velor

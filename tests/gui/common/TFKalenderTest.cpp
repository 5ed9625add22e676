/*
 * Tests the calendar dialog TFKalender with the clock fixed at 14 March 2026 and a fresh settings
 * object whose program path is a temporary home directory. Each case sets aktdate before show(),
 * then drives the year and month combo boxes or the buttons. It then checks the shown date, the
 * result code and the aktdate and nodate fields written back on closing.
 */
#include "gui/common/TFKalender.h"

#include "ScriptedServices.h"
#include "TempDir.h"
#include "app/PrgSettings.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

struct KalenderFixture : ::testing::Test {
    void SetUp() override
    {
        // Resetting prg() here and in TearDown keeps one test's settings, such as the program path
        // where language files are looked up, out of the next test.
        prg() = TPrgSettings{};
        prg().prgpfad = home.path() + u'/';
        // The scripted clock supplies the fallback date: an invalid or out-of-range stored date is
        // shown as 2026-03-14.
        script.setNow(QDateTime(QDate(2026, 3, 14), QTime(10, 30)));
    }
    void TearDown() override { prg() = TPrgSettings{}; }
    TempDir home;
    ScriptedServices script;
};

} // namespace

TEST_F(KalenderFixture, ShowsAValidStoredDateAsItIs)
{
    // The year list runs from 1900 to 2056, so 1900-01-01 and 2050-01-31 stay as given, while an
    // invalid date, 1899-12-31 and 2057-01-01 all fall back to today.
    const struct {
        QDate given;
        QDate shown;
    } cases[] = {
        {QDate(2022, 8, 17), QDate(2022, 8, 17)},
        {QDate(2050, 1, 31), QDate(2050, 1, 31)},
        {QDate(1900, 1, 1), QDate(1900, 1, 1)},
        {QDate(), QDate(2026, 3, 14)},
        {QDate(1899, 12, 31), QDate(2026, 3, 14)},
        {QDate(2057, 1, 1), QDate(2026, 3, 14)},
    };
    for (const auto& c : cases) {
        TFKalender dlg;
        dlg.aktdate = c.given;
        dlg.show();
        EXPECT_EQ(dlg.shownDate(), c.shown) << c.given.toString().toStdString();
        EXPECT_EQ(dlg.CBJahr->currentText().toInt(), c.shown.year());
        // The month combo is indexed from zero, so March is index 2.
        EXPECT_EQ(dlg.CBMonat->currentIndex(), c.shown.month() - 1);
        dlg.BtnOK->click();
        EXPECT_EQ(dlg.result(), mrOk);
        EXPECT_EQ(dlg.aktdate, c.shown);
        EXPECT_FALSE(dlg.nodate);
    }
}

TEST_F(KalenderFixture, YearsAndMonthNames)
{
    TFKalender dlg;
    dlg.setWindowTitle(QStringLiteral("Wiedervorlage"));
    dlg.aktdate = QDate(2024, 3, 5);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Wiedervorlage"));
    // 1900 through 2056 inclusive gives 157 entries.
    ASSERT_EQ(dlg.CBJahr->count(), 2056 - 1900 + 1);
    EXPECT_EQ(dlg.CBJahr->itemText(0), QStringLiteral("1900"));
    EXPECT_EQ(dlg.CBJahr->itemText(dlg.CBJahr->count() - 1), QStringLiteral("2056"));
    EXPECT_EQ(dlg.CBMonat->count(), 12);
    EXPECT_EQ(dlg.LabelDatum->text(), QStringLiteral("März 2024"));
    dlg.done(mrCancel);

    // A language file written into the program path overrides the title and the March name for the
    // next dialog; a name it lacks, such as January, keeps its built-in text.
    home.write(QStringLiteral("Deutsch.lif"), "[Calendar]\r\nTitle=Termin\r\nMar=Maerz\r\n");
    TFKalender other;
    other.aktdate = QDate(2024, 3, 5);
    other.show();
    EXPECT_EQ(other.windowTitle(), QStringLiteral("Termin"));
    EXPECT_EQ(other.LabelDatum->text(), QStringLiteral("Maerz 2024"));
    EXPECT_EQ(other.CBMonat->itemText(0), QStringLiteral("Januar"));
    other.done(mrCancel);
}

TEST_F(KalenderFixture, ChoosingMonthOrYearClampsTheDay)
{
    TFKalender dlg;
    dlg.aktdate = QDate(2024, 1, 31);
    dlg.show();
    // Index 1 is February: 31 January clamps to 29 February because 2024 is a leap year.
    dlg.CBMonatChange(1);
    EXPECT_EQ(dlg.shownDate(), QDate(2024, 2, 29));
    EXPECT_EQ(dlg.LabelDatum->text(), QStringLiteral("Februar 2024"));
    // Year index 123 counts from 1900 and so is 2023, whose February has only 28 days.
    dlg.CBJahrChange(2023 - 1900);
    EXPECT_EQ(dlg.shownDate(), QDate(2023, 2, 28));
    EXPECT_EQ(dlg.CBJahr->currentText(), QStringLiteral("2023"));
    // Moving to December keeps day 28; the clamped day is not restored to 31.
    dlg.CBMonatChange(11);
    EXPECT_EQ(dlg.shownDate(), QDate(2023, 12, 28));
    dlg.BtnOK->click();
    EXPECT_EQ(dlg.aktdate, QDate(2023, 12, 28));
}

TEST_F(KalenderFixture, NoDateAndCancel)
{
    TFKalender none;
    none.aktdate = QDate(2025, 6, 1);
    none.show();
    // "Kein Datum" closes with mrNo, sets nodate and leaves aktdate invalid.
    none.BtnKeinDatum->click();
    EXPECT_EQ(none.result(), mrNo);
    EXPECT_TRUE(none.nodate);
    EXPECT_FALSE(none.aktdate.isValid());

    TFKalender cancel;
    cancel.aktdate = QDate(2025, 6, 1);
    cancel.show();
    // The year change to index 0 is discarded by cancelling, so aktdate is only written back on
    // OK.
    cancel.CBJahrChange(0);
    cancel.BtnAbbrechen->click();
    EXPECT_EQ(cancel.result(), mrCancel);
    EXPECT_EQ(cancel.aktdate, QDate(2025, 6, 1));

    TFKalender escaped;
    escaped.aktdate = QDate(2025, 6, 1);
    escaped.show();
    escaped.reject();
    EXPECT_EQ(escaped.result(), mrCancel);
    EXPECT_EQ(escaped.aktdate, QDate(2025, 6, 1));
}

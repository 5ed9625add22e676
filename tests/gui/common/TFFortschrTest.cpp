/*
 * Tests the progress window by calling its slots directly instead of waiting on real timers. start
 * shows it with a function text, TimerTimer updates the elapsed time from the scripted clock, and
 * setProgress and setPosition drive the bar. The cancel button, or closing while cancel is
 * enabled, sets a flag that processEvents reports back to a work loop.
 */
#include "gui/common/TFFortschr.h"

#include "ScriptedServices.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

using velor::TFFortschr;
using velor::test::ScriptedServices;

TEST(TFFortschr, StartsWithDefaultsAndCountsElapsedTime)
{
    ScriptedServices script;
    const QDateTime t0(QDate(2026, 3, 14), QTime(10, 0, 0));
    script.setNow(t0);
    TFFortschr progress;
    EXPECT_EQ(progress.windowTitle(), QStringLiteral("VELOR"));
    EXPECT_EQ(progress.LabelFunktionSub->text(), QStringLiteral("Bei 100% ist die aktuelle Funktion beendet."));
    progress.start(QStringLiteral("Kopiere Dateien"));
    EXPECT_TRUE(progress.isVisible());
    EXPECT_EQ(progress.LabelFunktion->text(), QStringLiteral("Kopiere Dateien"));
    auto* dauer = progress.findChild<QLabel*>(QStringLiteral("PanelDauer"));
    ASSERT_NE(dauer, nullptr);
    // Right after start the label reads 00:00 with two minute digits, unlike elapsedText(0), which
    // gives 0:00.
    EXPECT_EQ(dauer->text(), QStringLiteral("Dauer: 00:00"));

    script.setNow(t0.addSecs(125));
    // Called directly rather than waiting for the timer; 125 seconds show as 2:05.
    progress.TimerTimer();
    EXPECT_EQ(dauer->text(), QStringLiteral("Dauer: 2:05"));
    progress.finish();
    EXPECT_FALSE(progress.isVisible());
}

TEST(TFFortschr, ElapsedTextFormat)
{
    EXPECT_EQ(TFFortschr::elapsedText(0), QStringLiteral("Dauer: 0:00"));
    EXPECT_EQ(TFFortschr::elapsedText(59), QStringLiteral("Dauer: 0:59"));
    // Minutes do not roll over into hours: 3601 seconds is 60 minutes and 1 second.
    EXPECT_EQ(TFFortschr::elapsedText(3601), QStringLiteral("Dauer: 60:01"));
    // Negative durations are shown as zero.
    EXPECT_EQ(TFFortschr::elapsedText(-5), QStringLiteral("Dauer: 0:00"));
}

TEST(TFFortschr, CancelButtonSetsFlagSeenByTheWorkLoop)
{
    ScriptedServices script;
    TFFortschr progress;
    progress.start(QStringLiteral("Suche"));
    int steps = 0;
    for (int i = 0; i < 10; ++i) {
        ++steps;
        progress.setProgress(i, 10);
        if (i == 3)
            progress.BtnAbbrechen->click();
        // processEvents returns false once cancelled, so the loop stops after the fourth step, at
        // i equal to 3.
        if (!progress.processEvents(true))
            break;
    }
    EXPECT_EQ(steps, 4);
    EXPECT_TRUE(progress.cancelled());
    // The bar keeps the last value set, 3 of 10, which is 30 percent.
    EXPECT_EQ(progress.ProgressBar1->value(), 30);
}

TEST(TFFortschr, ProgressIsClampedToTheBar)
{
    ScriptedServices script;
    TFFortschr progress;
    // A total of zero gives 0, a value above its total is capped at 100, and a negative position
    // at 0.
    progress.setProgress(5, 0);
    EXPECT_EQ(progress.ProgressBar1->value(), 0);
    progress.setProgress(3, 2);
    EXPECT_EQ(progress.ProgressBar1->value(), 100);
    progress.setPosition(-7);
    EXPECT_EQ(progress.ProgressBar1->value(), 0);
}

TEST(TFFortschr, DisabledCancelIgnoresClosing)
{
    ScriptedServices script;
    TFFortschr progress;
    progress.start(QStringLiteral("Bitte warten"));
    progress.setCancelEnabled(false);
    // With cancel disabled, closing is ignored: no flag is set and the window stays visible.
    progress.close();
    EXPECT_FALSE(progress.cancelled());
    EXPECT_TRUE(progress.isVisible());
    progress.setCancelEnabled(true);
    progress.close();
    EXPECT_TRUE(progress.cancelled());
}

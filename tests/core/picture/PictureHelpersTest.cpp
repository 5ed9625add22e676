/*
 * Checks two picture helpers against fixed expectations: the rectangle a picture takes when fitted
 * into a panel, and the eight-hex-digit copy names taken from the clock. ScriptedServices drives
 * the clock and the random offsets, and clashing files are placed in a TempDir, so each expected
 * name follows from the files already present in the searched directories.
 */
#include "picture/PictureCopyName.h"
#include "picture/PictureFit.h"

#include "ScriptedServices.h"
#include "TempDir.h"
#include "platform/Services.h"

#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

// The expectations leave a 2-pixel margin on each side. A 204x204 panel gives a 200x200 area, and
// 400x300 scales to 200x150, centred at y = 2 + (200 - 150) / 2 = 27. A zero picture side, or a
// panel with no room inside the margin, gives an empty rectangle.
TEST(FitPictureRect, Cases)
{
    struct Case {
        QSize picture, panel;
        QRect expected;
    } cases[] = {
        {QSize(400, 300), QSize(204, 204), QRect(2, 27, 200, 150)},
        {QSize(300, 600), QSize(104, 104), QRect(27, 2, 50, 100)},
        {QSize(50, 50), QSize(104, 54), QRect(27, 2, 50, 50)},   // enlarged to fit
        {QSize(3, 1000000), QSize(104, 104), QRect(51, 2, 1, 100)}, // at least one pixel wide
        {QSize(0, 10), QSize(100, 100), QRect()},
        {QSize(10, 10), QSize(4, 100), QRect()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitPictureRect(c.picture, c.panel), c.expected) << c.picture.width() << "x" << c.picture.height();
}

TEST(PictureCopyName, FromTheClockWithBoundedRetry)
{
    // 14.03.2026 10:30 = day 46095.4375; times 1000 = 46095437.5, rounded to even.
    EXPECT_EQ(PictureCopyNameAt(46095.4375, QStringLiteral(".JPG")), QStringLiteral("02BF5C4E.JPG"));
    TempDir t;
    ScriptedServices script;
    script.setNow(QDateTime(QDate(2026, 3, 14), QTime(10, 30)));
    EXPECT_EQ(NewPictureCopyName({t.path()}, QStringLiteral("/home/u/Foto.jpeg")), QStringLiteral("02BF5C4E.jpeg"));
    t.write(QStringLiteral("02bf5c4e.JPG"), "belegt");
    script.setRandom({0, 5});
    // The existing file differs from the first candidate only in case, yet it blocks it; the
    // expected name is the clock value plus 5, the second scripted random value.
    EXPECT_EQ(NewPictureCopyName({t.path()}, QStringLiteral("x.JPG")), QStringLiteral("02BF5C53.JPG"));
    // Every candidate taken: no name rather than an endless search.
    for (int i = 0; i < 100; ++i)
        t.write(QStringLiteral("%1.png").arg(0x02BF5C4E + i, 8, 16, QLatin1Char('0')).toUpper(), "x");
    // toUpper above also turned the extension into .PNG, so this adds the exact-case spelling of
    // the first candidate.
    t.write(QStringLiteral("02BF5C4E.png"), "x");
    EXPECT_EQ(NewPictureCopyName({t.path()}, QStringLiteral("a.png")), QString());
}

TEST(PictureCopyName, FreeInEveryDirectory)
{
    // A name taken only by the full-size copy counts as taken, under any case.
    TempDir t;
    ScriptedServices script;
    script.setNow(QDateTime(QDate(2026, 3, 14), QTime(10, 30)));
    t.write(QStringLiteral("Bilder/Org/02bf5c4e.jpg"), "original");
    script.setRandom({3});
    const QStringList dirs{t.file(QStringLiteral("Bilder")), t.file(QStringLiteral("Bilder/Org"))};
    EXPECT_EQ(NewPictureCopyName(dirs, QStringLiteral("0000abcd.jpg")), QStringLiteral("02BF5C51.jpg"));
    EXPECT_EQ(NewPictureCopyName({t.file(QStringLiteral("Bilder"))}, QStringLiteral("x.jpg")),
              QStringLiteral("02BF5C4E.jpg"));
}

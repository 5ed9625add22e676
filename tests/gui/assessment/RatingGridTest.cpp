/*
 * Checks RatingGrid's texts, colours, hit testing, keyboard frame and label font under rating
 * methods 0 and 1. Method 0 is a 7 x 7 grid and method 1 a 6 x 5 grid. Column 0 and row 0 hold the
 * headings, column 1 and row 1 hold numbers, and the class cells start at column 2 and row 2. The
 * public spalte/zeile values are one lower than the grid column and row. Each test builds its own
 * grid against a temporary program folder, and the global settings are restored afterwards.
 */
#include "gui/assessment/RatingGrid.h"

#include "ScriptedServices.h"
#include "TempDir.h"
#include "app/PrgSettings.h"
#include "ini/IniFile.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

class RatingGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Drops cached INI contents so a language file written by a test is read from disk and not
        // taken from an earlier test's cache.
        IniFile::dropCache();
        // The whole settings object is copied here and put back in TearDown, so changing the
        // global path and language cannot leak into other tests.
        saved = prg();
        // The language file is looked up in this folder; the trailing slash matters because
        // TextsFromTheLanguageFile writes "Testsprache.lif" directly below it.
        prg().prgpfad = dir.path() + "/";
        // No "Testsprache.lif" exists unless a test writes one, so the grid falls back to its
        // built-in German texts.
        prg().language = "Testsprache";
    }
    void TearDown() override { prg() = saved; }

    // Presses the left button at the centre of the given grid cell, taking the cell geometry from
    // the grid itself. Only a press is sent; the tests expect cellClicked from that press alone.
    void click(RatingGrid& grid, int column, int row)
    {
        const QPointF at = grid.cellRect(column, row).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, grid.mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&grid, &press);
    }

    ScriptedServices script;
    TempDir dir;
    TPrgSettings saved;
};

// Method 0 has seven columns and rows, and its headings split over several lines. Method 1 shrinks
// the grid to 6 x 5, uses other headings and changes the row caption to "Gefährdung". Its class
// cells show numbers, for example "4" at column 5, row 4.
TEST_F(RatingGridTest, DefaultTextsOfBothMethods)
{
    RatingGrid grid;
    EXPECT_EQ(grid.objectName(), "DrawGridBewertung");
    EXPECT_EQ(grid.columnCount(), 7);
    EXPECT_EQ(grid.rowCount(), 7);
    EXPECT_EQ(grid.headerLines(2), (QStringList{"keine", "Folgen"}));
    EXPECT_EQ(grid.headerLines(4), (QStringList{"Verletzungs-/", "Erkrankungs-", "folgen"}));
    EXPECT_EQ(grid.headerLines(6),
              (QStringList{"schwerer", "bleibender", "Gesundheits-", "schaden, Tod"}));
    EXPECT_EQ(grid.labelLines(2), QStringList{"< 5 min"});
    EXPECT_EQ(grid.labelLines(6), QStringList{"ständig"});
    EXPECT_EQ(grid.consequencesCaption(), "Folgen");
    EXPECT_EQ(grid.rowAxisCaption(), "Dauer");

    grid.setMethod(1);
    EXPECT_EQ(grid.columnCount(), 6);
    EXPECT_EQ(grid.rowCount(), 5);
    EXPECT_EQ(grid.headerLines(5), (QStringList{"Todesfolgen /", "Rentenfälle"}));
    EXPECT_EQ(grid.labelLines(3), (QStringList{"bedingt auftretende", "Gefährdungen"}));
    EXPECT_EQ(grid.rowAxisCaption(), "Gefährdung");
    EXPECT_EQ(grid.cellText(5, 4), "4");
    EXPECT_EQ(grid.cellText(2, 1), "1");
    EXPECT_EQ(grid.cellText(1, 4), "3");
}

// Language keys override single lines. "0-0-2a" and "0-0-2b" replace both lines of column 2.
// "0-0-3c" adds a third line to column 3, which keeps its two built-in lines. Row 5 has no key and
// keeps "> 2 h".
TEST_F(RatingGridTest, TextsFromTheLanguageFile)
{
    dir.write("Testsprache.lif",
              "[ClassHazards]\r\n0-0-2a=no\r\n0-0-2b=harm\r\n0-0-3c=extra\r\n"
              "0-6-0=always\r\nconsequences=Consequences\r\nduration=Duration\r\n"
              "danger=Hazard\r\n");
    RatingGrid grid;
    EXPECT_EQ(grid.headerLines(2), (QStringList{"no", "harm"}));
    EXPECT_EQ(grid.headerLines(3), (QStringList{"Bagatell-", "folgen", "extra"}));
    EXPECT_EQ(grid.labelLines(6), QStringList{"always"});
    EXPECT_EQ(grid.labelLines(5), QStringList{"> 2 h"});
    EXPECT_EQ(grid.consequencesCaption(), "Consequences");
    EXPECT_EQ(grid.rowAxisCaption(), "Duration");
    grid.setMethod(1);
    EXPECT_EQ(grid.rowAxisCaption(), "Hazard");
    // Under method 1 the header lines do not come from the language file, even though the file
    // defines column 2.
    EXPECT_EQ(grid.headerLines(2), (QStringList{"keine", "Folgen"})); // fixed under method 1
}

// Class cells are coloured by band. For example, cell 2/2 (class 0) is green and cell 6/6 (class
// 10) is dark red with white text, while number cells stay white. The current rating is drawn navy
// with white text. A disabled grid paints class cells light grey, except the darkest band, which
// becomes mid grey.
TEST_F(RatingGridTest, BandColoursHighlightAndDisabledLook)
{
    RatingGrid grid;
    grid.resize(700, 420);
    struct Cell {
        int c, r;
        QColor bg, fg;
    };
    const Cell enabled[] = {
        {2, 2, QColor(0, 200, 0), Qt::black},   // class 0
        {4, 2, QColor(255, 255, 0), Qt::black}, // class 2
        {5, 4, QColor(255, 0, 0), Qt::black},   // class 6
        {6, 6, QColor(128, 0, 0), Qt::white},   // class 10
        {3, 1, Qt::white, Qt::black},           // column number
        {1, 3, Qt::white, Qt::black},           // row number
    };
    for (const Cell& c : enabled) {
        EXPECT_EQ(grid.cellBackground(c.c, c.r), c.bg) << c.c << "/" << c.r;
        EXPECT_EQ(grid.cellForeground(c.c, c.r), c.fg) << c.c << "/" << c.r;
    }
    // setCurrent takes spalte/zeile, so (3, 2) highlights grid cell (4, 3).
    grid.setCurrent(3, 2);
    EXPECT_EQ(grid.cellBackground(4, 3), QColor(0, 0, 128));
    EXPECT_EQ(grid.cellForeground(4, 3), QColor(Qt::white));

    grid.setEnabled(false);
    EXPECT_EQ(grid.cellBackground(4, 3), QColor(211, 211, 211));
    EXPECT_EQ(grid.cellBackground(2, 2), QColor(211, 211, 211));
    EXPECT_EQ(grid.cellBackground(6, 6), QColor(128, 128, 128));
    // grab() renders the widget off screen, which runs the paint code on the disabled grid.
    grid.grab(); // paints without trouble
}

// Each grid cell is reported minus one: cell (4, 3) gives (3, 2) and cell (6, 6) gives (5, 5). The
// heading corner (0, 0) gives (-1, -1). A disabled grid emits nothing.
TEST_F(RatingGridTest, ClickReportsSpalteAndZeile)
{
    RatingGrid grid;
    grid.resize(700, 420);
    std::vector<std::pair<int, int>> clicks;
    QObject::connect(&grid, &RatingGrid::cellClicked,
                     [&](int s, int z) { clicks.emplace_back(s, z); });
    click(grid, 4, 3);
    click(grid, 6, 6);
    click(grid, 0, 0);
    EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{3, 2}, {5, 5}, {-1, -1}}));
    grid.setEnabled(false);
    click(grid, 4, 3);
    EXPECT_EQ(clicks.size(), 3u);
}

// The frame starts at setCurrent(4, 4) plus one, that is (5, 5). Five Right presses stop at the
// last column, 6, and Down stops at row 6. Space rates (5, 5) without moving the frame. Nine Up
// presses stop at row 2, the first class row, and Left leaves column 5. Return then rates (4, 1).
TEST_F(RatingGridTest, KeyboardMovesTheFrameAndRatesWithSpaceOrEnter)
{
    RatingGrid grid;
    grid.resize(700, 420);
    std::vector<std::pair<int, int>> rated;
    QObject::connect(&grid, &RatingGrid::cellClicked,
                     [&](int s, int z) { rated.emplace_back(s, z); });
    auto key = [&](int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(&grid, &press);
    };
    // The frame starts on the current rating and stays inside the class cells.
    grid.setCurrent(4, 4);
    EXPECT_EQ(grid.focusCell(), QPoint(5, 5));
    for (int i = 0; i < 5; ++i)
        key(Qt::Key_Right);
    key(Qt::Key_Down);
    EXPECT_EQ(grid.focusCell(), QPoint(6, 6));
    EXPECT_TRUE(rated.empty()) << "moving does not rate";
    key(Qt::Key_Space);
    for (int i = 0; i < 9; ++i)
        key(Qt::Key_Up);
    key(Qt::Key_Left);
    key(Qt::Key_Return);
    EXPECT_EQ(rated, (std::vector<std::pair<int, int>>{{5, 5}, {4, 1}}));

    // Method 1 is smaller: the frame is pulled into it; a disabled grid rates nothing.
    grid.setMethod(1);
    // The 6 x 5 grid of method 1 has its last column at 5, so column 6 is pulled back to 5. Row 2
    // still fits and is kept.
    EXPECT_EQ(grid.focusCell(), QPoint(5, 2));
    grid.setEnabled(false);
    key(Qt::Key_Enter);
    EXPECT_EQ(rated.size(), 2u);
}

// Under method 1, narrowing the grid from 900 to 260 pixels must lower the label font size. The
// longest label line must then fit in the label column with 10 pixels to spare.
TEST_F(RatingGridTest, LabelFontShrinksToFit)
{
    RatingGrid grid;
    grid.setMethod(1);
    grid.resize(900, 400);
    const qreal wide = grid.labelFont(2).pointSizeF();
    grid.resize(260, 400);
    const QFont narrow = grid.labelFont(2);
    EXPECT_LT(narrow.pointSizeF(), wide);
    const QFontMetrics fm(narrow);
    EXPECT_LE(fm.horizontalAdvance("nicht zu erwartende"), grid.cellRect(0, 2).width() - 10);
}

} // namespace

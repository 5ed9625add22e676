// Rows continued across pages at line boundaries.
#include "report/protocol/RowPieces.h"

#include <gtest/gtest.h>
#include <vector>

using namespace velor::report;

namespace {

struct Piece {
    int page;
    double y;
    int first;
    int count;
    bool last;
    double bottom;
};

struct Table {
    int page = 1;
    double top = 20; // where a row continues after the repeated heading band
    double bottom = 100;
    LinePitch pitch{1, 4, 1, 0};
    std::vector<Piece> pieces;

    RowAcrossPages hooks()
    {
        RowAcrossPages t;
        t.drawPiece = [this](double y, int first, int count, bool last) {
            const double b = y + pitch.height(count);
            pieces.push_back({page, y, first, count, last, b});
            return b;
        };
        t.nextPage = [this] {
            ++page;
            return top;
        };
        t.limit = [this] { return bottom; };
        return t;
    }
};

} // namespace

TEST(RowPieces, HeightAndLinesAbove)
{
    const LinePitch p{1, 4, 1, 5};
    EXPECT_DOUBLE_EQ(p.height(0), 5);
    EXPECT_DOUBLE_EQ(p.height(3), 14);
    EXPECT_EQ(p.linesAbove(0, 14, 3), 3); // ends exactly on the limit
    EXPECT_EQ(p.linesAbove(0, 13.9, 3), 2);
    EXPECT_EQ(p.linesAbove(0, 6, 3), 1);
    EXPECT_EQ(p.linesAbove(0, 5.9, 3), 0);
    EXPECT_EQ(p.linesAbove(50, 10, 3), 0); // already below the limit
}

TEST(RowPieces, RowThatFitsIsOnePiece)
{
    Table t;
    const double b = DrawRowAcrossPages(30, 10, t.pitch, false, t.hooks());
    ASSERT_EQ(t.pieces.size(), 1u);
    EXPECT_TRUE(t.pieces[0].last);
    EXPECT_EQ(t.pieces[0].count, 10);
    EXPECT_DOUBLE_EQ(b, 30 + 42);
}

TEST(RowPieces, TallRowContinuesAtLineBoundariesAndNeverPassesTheLimit)
{
    Table t;
    // 50 lines of 4 mm: 19 fit from 20 to 100 (20 + 1 + 76 + 1 = 98), the first piece from 70
    // takes 7 (70 + 30 = 100).
    const double b = DrawRowAcrossPages(70, 50, t.pitch, false, t.hooks());
    ASSERT_EQ(t.pieces.size(), 4u);
    EXPECT_EQ(t.pieces[0].count, 7);
    EXPECT_EQ(t.pieces[1].first, 7);
    EXPECT_EQ(t.pieces[1].count, 19);
    EXPECT_EQ(t.pieces[2].count, 19);
    EXPECT_EQ(t.pieces[3].count, 5);
    EXPECT_TRUE(t.pieces[3].last);
    int lines = 0;
    for (const Piece& p : t.pieces) {
        EXPECT_LE(p.bottom, t.bottom);
        EXPECT_EQ(p.page, t.pieces[0].page + (&p - &t.pieces[0]));
        lines += p.count;
    }
    EXPECT_EQ(lines, 50);
    EXPECT_DOUBLE_EQ(b, 20 + t.pitch.height(5));
}

TEST(RowPieces, NoLineLeftMovesTheRowAndAnEmptyPageAlwaysAdvances)
{
    Table t;
    DrawRowAcrossPages(97, 30, t.pitch, false, t.hooks());
    ASSERT_FALSE(t.pieces.empty());
    EXPECT_EQ(t.pieces[0].page, 2); // nothing drawn on page 1
    EXPECT_EQ(t.pieces[0].first, 0);

    // A page too small for one line: one line per page, the row still ends.
    Table tiny;
    tiny.bottom = 22;
    DrawRowAcrossPages(20, 3, tiny.pitch, true, tiny.hooks());
    ASSERT_EQ(tiny.pieces.size(), 3u);
    EXPECT_TRUE(tiny.pieces[2].last);
}

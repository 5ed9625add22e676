/*
 * Tests DrawPsaSheet on an A4 page measured in millimetres. The sheet has nine region boxes in
 * three columns that step down in 33 mm rows from lay.a, a figure in the middle column, a remarks
 * box at a+132 and approval fields anchored to the bottom margin. The tests check the fixed layout
 * first. Then they check that a growing box pushes the remarks down and that overflow continues on
 * a second page. Last, they check what remains when footer and notes are switched off.
 */
#include "report/PsaSheet.h"

#include "report/ReportCanvas.h"

#include <gtest/gtest.h>

using namespace velor;
using namespace velor::report;

namespace {

// Collects the page's TextOp entries in recording order and skips every other op kind, so
// assertions can look at drawn strings alone.
std::vector<const TextOp*> texts(const ReportPage& page)
{
    std::vector<const TextOp*> out;
    for (const ReportOp& op : page.ops)
        if (const auto* t = std::get_if<TextOp>(&op))
            out.push_back(t);
    return out;
}

// Returns the first text op whose string matches exactly, or nullptr; presence checks use the
// pointer as a boolean.
const TextOp* find(const ReportPage& page, const QString& text)
{
    for (const TextOp* t : texts(page))
        if (t->text == text)
            return t;
    return nullptr;
}

// Region 0 gets one entry prefixed with "~" and one without. The first test expects the prefixed
// one drawn without the tilde in red and the other in green.
TPsaSheetInput input()
{
    TPsaSheetInput in;
    in.aplatz = QStringLiteral("Schweißplatz 3");
    in.beschreibung = QStringLiteral("Bewertung 2026");
    in.blatt.regionen[0] << QStringLiteral("~Schutzbrille") << QStringLiteral("Visier");
    in.blatt.bemerkungen = QStringLiteral("Nur geprüfte PSA verwenden.");
    in.figur = QImage(10, 20, QImage::Format_RGB32);
    return in;
}

} // namespace

TEST(PsaSheet, BoxesStandAtTheFixedStepsAndRemarksAtA132)
{
    ReportCanvas c;
    const TPsaSheetInput in = input();
    const TPsaSheetLayout lay = DrawPsaSheet(c, in);
    ASSERT_EQ(c.document().pages.size(), 1u);
    EXPECT_DOUBLE_EQ(lay.headerTop, 20); // no logo
    const double a = lay.a;
    // Column width: page width 210 minus margins 25 and 20 and two 3 mm gaps, shared by three:
    // (210 - 45 - 6) / 3 = 53 mm.
    const double w = (210 - 25 - 20 - 6) / 3.0;
    // Left column 00, 03, 05, 07 and right column 02, 04, 06, 08.
    const int left[4] = {0, 3, 5, 7};
    const int right[4] = {2, 4, 6, 8};
    for (int k = 0; k < 4; ++k) {
        // A row is a 30 mm box plus a 3 mm gap, so row k starts at a + 33k; the fourth row starts
        // at a+99 and ends at a+129.
        EXPECT_DOUBLE_EQ(lay.regionen[left[k]].top(), a + 33 * k);
        EXPECT_DOUBLE_EQ(lay.regionen[right[k]].top(), a + 33 * k);
        EXPECT_DOUBLE_EQ(lay.regionen[left[k]].left(), 25);
        // Right column x = 25 + 2 * (53 + 3) = 137 mm.
        EXPECT_DOUBLE_EQ(lay.regionen[right[k]].left(), 25 + 2 * (w + 3));
        EXPECT_DOUBLE_EQ(lay.regionen[left[k]].height(), 30);
    }
    EXPECT_DOUBLE_EQ(lay.regionen[1].left(), 25 + w + 3);
    // The figure must fit between the middle top box plus a 3 mm gap and a+129, the bottom of the
    // fourth row; 1e-9 absorbs rounding.
    EXPECT_GE(lay.figur.top(), lay.regionen[1].bottom() + 3 - 1e-9);
    EXPECT_LE(lay.figur.bottom(), a + 129 + 1e-9);
    // a+132 is the fourth row's bottom a+129 plus the 3 mm gap.
    EXPECT_DOUBLE_EQ(lay.bemerkungen.top(), a + 132);
    EXPECT_DOUBLE_EQ(lay.genehmigungL.bottom(), 297 - 20);
    // The approval fields are 35 mm tall and end at the bottom margin, 297 - 20 = 277.
    EXPECT_DOUBLE_EQ(lay.genehmigungL.top(), 297 - 20 - 35);
    // Each approval field is (210 - 45 - 3) / 2 = 81 mm wide, so the right one starts at 25 + 81 +
    // 3 = 109.
    EXPECT_DOUBLE_EQ(lay.genehmigungR.left(), 25 + (210 - 45 - 3) / 2.0 + 3);

    const ReportPage& p = c.document().pages[0];
    const TextOp* red = find(p, QStringLiteral("Schutzbrille"));
    const TextOp* green = find(p, QStringLiteral("Visier"));
    ASSERT_TRUE(red && green);
    EXPECT_EQ(red->color, qRgb(255, 0, 0));
    EXPECT_EQ(green->color, qRgb(0, 128, 0));
    // Entries start 2 mm inside the box's left edge 25.
    EXPECT_DOUBLE_EQ(red->pos.x(), 27);
    // Point sizes in millimetres (1 pt = 25.4/72 mm): 10 pt is about 3.528 mm and 14 pt about
    // 4.939 mm.
    const double h10 = 10 * 25.4 / 72;
    const double h14 = 14 * 25.4 / 72;
    // The first baseline lies 4 mm below the box top, one 14 pt line lower, plus three quarters of
    // a 10 pt line.
    EXPECT_NEAR(red->pos.y(), a + 4 + h14 + 0.75 * h10, 1e-9);
    // Entries follow each other at 1.2 times the 10 pt height, about 4.233 mm.
    EXPECT_NEAR(green->pos.y() - red->pos.y(), 1.2 * h10, 1e-9);
    EXPECT_TRUE(find(p, QStringLiteral("Nur geprüfte PSA verwenden.")));
    EXPECT_TRUE(find(p, QStringLiteral("rot: ständig getragene PSA")));
    EXPECT_TRUE(find(p, QStringLiteral("Sicherheitsfachkraft")));
    EXPECT_TRUE(find(p, QStringLiteral("Schweißplatz 3")));
}

TEST(PsaSheet, ALongSideColumnPushesTheRemarksDownAndOverflowGoesToPageTwo)
{
    ReportCanvas c;
    TPsaSheetInput in = input();
    // Twenty extra entries make the fourth left box (region 7) far taller than its fixed 30 mm.
    for (int i = 0; i < 20; ++i)
        in.blatt.regionen[7] << QStringLiteral("Sicherheitsschuh S%1").arg(i);
    TPsaSheetLayout lay = DrawPsaSheet(c, in);
    // The fourth left box grows; the remarks start 3 mm below it, never over it.
    EXPECT_GT(lay.regionen[7].bottom(), lay.a + 129);
    EXPECT_DOUBLE_EQ(lay.bemerkungen.top(), lay.regionen[7].bottom() + 3);
    // The approval fields no longer fit beneath: they go to a second page, inside the margins.
    EXPECT_EQ(lay.genehmigungSeite, 2);
    EXPECT_LE(lay.genehmigungL.bottom(), 277 + 1e-9);

    // Still holds the 20 entries from above; 60 more in region 0 make the first box too tall for
    // one page, so it continues on page two under a "(Fortsetzung)" heading.
    ReportCanvas c2;
    for (int i = 0; i < 60; ++i)
        in.blatt.regionen[0] << QStringLiteral("Brille %1").arg(i);
    lay = DrawPsaSheet(c2, in);
    EXPECT_GE(c2.document().pages.size(), 2u);
    EXPECT_LE(lay.regionen[0].bottom(), 277 + 1e-9);
    const ReportPage& p2 = c2.document().pages[1];
    EXPECT_TRUE(find(p2, QStringLiteral("Augenschutz (Fortsetzung)")));
    EXPECT_TRUE(find(p2, QStringLiteral("Brille 59")));
    // Nothing is placed below the bottom margin on any page.
    for (const ReportPage& p : c2.document().pages)
        for (const TextOp* t : texts(p))
            EXPECT_LE(t->pos.y(), 277.0) << t->text.toStdString();
}

TEST(PsaSheet, WithoutApprovalFieldsAndRemarksTheBoxStillStands)
{
    ReportCanvas c;
    TPsaSheetInput in = input();
    // With both switched off, the approval fields are not placed (page 0), and the remarks box
    // keeps its 30 mm height but its text is not drawn.
    in.druck.footer = false;
    in.druck.notes = false;
    const TPsaSheetLayout lay = DrawPsaSheet(c, in);
    EXPECT_EQ(lay.genehmigungSeite, 0);
    EXPECT_DOUBLE_EQ(lay.bemerkungen.height(), 30);
    EXPECT_FALSE(find(c.document().pages[0], QStringLiteral("Nur geprüfte PSA verwenden.")));
}

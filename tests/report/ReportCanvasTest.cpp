/*
 * Tests ReportCanvas, which records drawing ops into the pages of a ReportDocument, with positions
 * in millimetres. The tests cover baseline-based line advance and page breaks, aligned text and
 * width measuring, and font descriptors whose style bits and colour survive a face change. They
 * also compare fonts switched back and forth against fresh canvases, and check tab cells with
 * fill, clipping and box lines. Finally they check picture placement, rendering a page to an image
 * with RenderPageToImage, and rich text sliced across pages by RichTextFlow.
 */
#include "report/PageRenderer.h"
#include "report/ReportCanvas.h"

#include <QTextDocument>
#include <gtest/gtest.h>

using namespace velor::report;

namespace {

// Gathers only the TextOp entries of a page, in the order they were recorded.
std::vector<const TextOp*> texts(const ReportPage& page)
{
    std::vector<const TextOp*> out;
    for (const ReportOp& op : page.ops)
        if (const auto* t = std::get_if<TextOp>(&op))
            out.push_back(t);
    return out;
}

} // namespace

TEST(ReportCanvas, LinesAreBaselinePlacedFromTheTopMarginAndBreakAtTheBottom)
{
    // A4 portrait in millimetres.
    ReportCanvas c(QSizeF(210, 297));
    c.SetMarginTop(20);
    c.SetMarginBottom(20);
    c.SetMarginLeft(25);
    c.SetFont(QStringLiteral("Arial"), 10);
    // At 10 pt the font is 3.528 mm high, so the line height is about 3.881 mm.
    c.SetLineHeight(c.GetFontHeight() * 1.1);
    EXPECT_NEAR(c.GetFontHeight(), 10 * 25.4 / 72, 1e-9);
    // The first line box runs from the top margin down one line height, and its baseline sits the
    // font descent above the box bottom: 20 + 3.881 - descent.
    const double first = 20 + c.LineHeight() - c.FontDescent();
    EXPECT_NEAR(c.YPos(), first, 1e-9);
    EXPECT_NEAR(c.LineTop(), 20, 1e-9);
    c.PrintLeft(QStringLiteral("erste"), 25);
    c.NewLine();
    EXPECT_NEAR(c.YPos(), first + c.LineHeight(), 1e-9);
    EXPECT_NEAR(c.XPos(), 25, 1e-9);

    // Lines until the page breaks: the last line on page 1 ends at or above the margin.
    int lines = 1;
    // Prints numbered lines until NewLine moves to page two; before each print the current line's
    // bottom must lie within 277 mm.
    while (c.PageNumber() == 1) {
        EXPECT_LE(c.LineBottom(), 297 - 20 + 1e-9);
        c.PrintLeft(QString::number(lines), 25);
        c.NewLine();
        ++lines;
    }
    EXPECT_EQ(c.PageNumber(), 2);
    EXPECT_NEAR(c.YPos(), first, 1e-9); // the new page starts on its first line
    // The usable height is 297 - 40 = 257 mm, and 257 / 3.881 is about 66.2, so 66 lines fit;
    // lines counts every line on page one, "erste" included.
    const int perPage = static_cast<int>((297 - 40) / c.LineHeight());
    EXPECT_EQ(lines, perPage);
    // Font and margins stay across the break.
    EXPECT_EQ(c.FontName(), QStringLiteral("Arial"));
    EXPECT_EQ(c.MarginLeft(), 25);
}

TEST(ReportCanvas, AlignedTextAndMeasuring)
{
    ReportCanvas c;
    c.SetFont(QStringLiteral("Arial"), 12);
    const QString a = QStringLiteral("Gefährdung");
    const QString b = QStringLiteral(" und Maßnahme");
    // Widths add up: the width of the joined text equals the sum of the parts, so no pair
    // adjustment is applied.
    EXPECT_NEAR(c.TextWidth(a + b), c.TextWidth(a) + c.TextWidth(b), 1e-6); // no kerning
    EXPECT_GT(c.TextWidth(a), 10);
    // TruncateText keeps the longest prefix that fits. The width of a plus 0.01 mm leaves no room
    // for the leading space of b.
    EXPECT_EQ(c.TruncateText(a + b, c.TextWidth(a) + 0.01), a);
    EXPECT_EQ(c.TruncateText(a, 0), QString());

    // PrintRight ends the text at x 100, and PrintCenter centres it on 50. PrintXY draws at the
    // given point and moves XPos to the text's end.
    c.PrintRight(a, 100);
    c.PrintCenter(a, 50);
    c.PrintXY(10, 40, b);
    EXPECT_NEAR(c.XPos(), 10 + c.TextWidth(b), 1e-9);
    const auto t = texts(c.document().pages.front());
    ASSERT_EQ(t.size(), 3u);
    // Each call records one TextOp in call order, and its x is the text's left end.
    EXPECT_NEAR(t[0]->pos.x(), 100 - c.TextWidth(a), 1e-9);
    EXPECT_NEAR(t[1]->pos.x(), 50 - c.TextWidth(a) / 2, 1e-9);
    EXPECT_EQ(t[2]->pos, QPointF(10, 40));
    // Arial is drawn with its metric-compatible look-alike.
    EXPECT_EQ(t[0]->font.family(), QStringLiteral("Liberation Sans"));
}

TEST(ReportCanvas, StyleBitsAndColourStayWhenTheFaceChanges)
{
    ReportCanvas c;
    // Fields are colour, face, size and style; 0x0000FF comes out red below, so the low byte is
    // red.
    c.SetFontDesc(TFontDesc{0x0000FF, QStringLiteral("Times New Roman"), 11, StyleBold | StyleUnderline});
    // SetFont changes only face and size; bold, underline and colour from SetFontDesc remain.
    c.SetFont(QStringLiteral("Courier New"), 9);
    c.PrintXY(10, 10, QStringLiteral("x"));
    const auto t = texts(c.document().pages.front());
    ASSERT_EQ(t.size(), 1u);
    EXPECT_TRUE(t[0]->font.bold());
    EXPECT_TRUE(t[0]->font.underline());
    EXPECT_FALSE(t[0]->font.italic());
    EXPECT_EQ(QColor(t[0]->color), QColor(255, 0, 0));
    EXPECT_EQ(t[0]->font.family(), QStringLiteral("Liberation Mono"));
    EXPECT_DOUBLE_EQ(t[0]->font.pointSizeF(), 9);
}

TEST(ReportCanvas, FontsSwitchedBackAndForthAreTheFontsSetAfresh)
{
    // Three fonts in turn (more than the canvas keeps at hand), each compared with a canvas
    // that sets it up once.
    struct Setting {
        const char* name;
        double size;
        int style;
    };
    // Indices 0,1,0,2,1,3,3,0 repeat three times, so the canvas switches between different fonts
    // and also sets the same one twice in a row.
    const Setting settings[] = {{"Arial", 10, 0},
                                {"Arial", 10, StyleBold},
                                {"Times New Roman", 12, StyleItalic | StyleUnderline},
                                {"Arial", 11, StyleBold | StyleStrikeout}};
    auto apply = [](ReportCanvas& c, const Setting& s) {
        c.SetFontDesc(TFontDesc{0, QString::fromLatin1(s.name), static_cast<int>(s.size), s.style});
    };
    ReportCanvas c;
    const QString text = QString::fromUtf8("Fräsen – W");
    for (int round = 0; round < 3; ++round)
        for (size_t k : {0, 1, 0, 2, 1, 3, 3, 0}) {
            apply(c, settings[k]);
            // A canvas that sets the font only once is the reference. The font, its string form,
            // text width, descent and the font on the recorded op must all match it.
            ReportCanvas fresh;
            apply(fresh, settings[k]);
            EXPECT_EQ(c.CurrentFont(), fresh.CurrentFont());
            EXPECT_EQ(c.CurrentFont().toString(), fresh.CurrentFont().toString());
            EXPECT_EQ(c.TextWidth(text), fresh.TextWidth(text));
            EXPECT_EQ(c.FontDescent(), fresh.FontDescent());
            c.PrintLeft(text, 20);
            EXPECT_EQ(std::get<TextOp>(c.document().pages.back().ops.back()).font.toString(),
                      fresh.CurrentFont().toString());
        }
}

TEST(ReportCanvas, TabCellsAreClippedFilledAndBoxed)
{
    ReportCanvas c;
    c.SetMarginTop(10);
    c.SetPen(Qt::black, 1);
    c.SetTabColor(QColor(0xC0, 0xC0, 0xC0));
    // The cells are 20..50 and 50..70 and share the side at 50. The fourth argument sets a 1 mm
    // inset, as the text positions below show, and the fill is silver at 50 %.
    c.SetTab(20, ReportCanvas::Justify::Left, 30, 1, ReportCanvas::BoxLeft | ReportCanvas::BoxRight, 50);
    c.SetTab(50, ReportCanvas::Justify::Right, 20, 1, ReportCanvas::BoxLeft | ReportCanvas::BoxRight, 50);
    c.PrintTab(QStringLiteral("links"));
    c.PrintTab(QStringLiteral("viel zu lang für die Zelle"));
    c.PrintTab(QStringLiteral("zu viel")); // beyond the last stop: nothing
    c.FinishTabBox();
    const ReportPage& page = c.document().pages.front();
    int rects = 0, lines = 0;
    for (const ReportOp& op : page.ops) {
        if (const auto* r = std::get_if<RectOp>(&op)) {
            ++rects;
            // Silver 0xC0 halfway toward white 0xFF gives about 0xE0.
            EXPECT_EQ(QColor(r->fill), QColor(0xE0, 0xE0, 0xE0)); // silver at 50 %
        }
        if (std::holds_alternative<LineOp>(op))
            ++lines;
    }
    EXPECT_EQ(rects, 2);
    EXPECT_EQ(lines, 3 + 2); // cell sides (the shared one once), then the closing bottom lines
    const auto t = texts(page);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_NEAR(t[0]->pos.x(), 21, 1e-9);
    // clipOf gives an invalid rectangle when no clip was recorded for the op.
    EXPECT_FALSE(page.clipOf(*t[0]).isValid()); // fits its cell
    const QString tooLong = QStringLiteral("viel zu lang für die Zelle");
    // Right-justified text ends 1 mm inside the cell edge 70. Because it is wider than 20 mm it
    // starts left of the cell, so it is clipped to the cell from line top to line bottom.
    EXPECT_NEAR(t[1]->pos.x(), 50 + 20 - 1 - c.TextWidth(tooLong), 1e-9);
    EXPECT_EQ(page.clipOf(*t[1]), QRectF(50, c.LineTop(), 20, c.LineBottom() - c.LineTop()));
}

TEST(ReportCanvas, PicturesKeepTheirAspectAndUnreadableOnesAreSkipped)
{
    // Aspect is kept: 30 * 400/300 = 40 and 40 * 300/400 = 30; a zero-height picture gives 40 *
    // 0/400 = 0.
    EXPECT_DOUBLE_EQ(ReportCanvas::CalcGraphicWidth(30, QSize(400, 300)), 40);
    EXPECT_DOUBLE_EQ(ReportCanvas::CalcGraphicHeight(40, QSize(400, 300)), 30);
    EXPECT_EQ(ReportCanvas::CalcGraphicHeight(40, QSize(400, 0)), 0);
    ReportCanvas c;
    // Unreadable files or bytes return false and record nothing, so the page ends up with only the
    // image op.
    EXPECT_FALSE(c.PrintBitmapRect(0, 0, 10, 10, QStringLiteral("/nonexistent/bild.jpg")));
    EXPECT_FALSE(c.PrintJpegRect(0, 0, 10, 10, QByteArray("not a jpeg")));
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::red);
    EXPECT_TRUE(c.PrintImageRect(10, 10, 50, 40, img));
    EXPECT_EQ(c.document().pages.front().ops.size(), 1u);
}

TEST(ReportCanvas, RendersToPngAtThePlacedPositions)
{
    ReportCanvas c(QSizeF(100, 50));
    c.SetBrush(QColor(0, 0, 255));
    c.SetPen(QColor(0, 0, 255), 1);
    c.Rectangle(10, 10, 30, 20);
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    c.PrintImageRect(50, 10, 60, 20, img);
    // At 254 dpi a millimetre is 10 px. Pixel (200,150) is 20/15 mm inside the rectangle,
    // (550,150) is 55 mm inside the image spanning 50..60, and 40 mm lies between the two on
    // white.
    const QImage png = RenderPageToImage(c.document().pages.front(), 254); // 10 px per mm
    EXPECT_EQ(png.size(), QSize(1000, 500));
    EXPECT_EQ(QColor(png.pixel(200, 150)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(png.pixel(550, 150)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(png.pixel(400, 150)), QColor(255, 255, 255));
}

TEST(ReportCanvas, RichTextFlowsAcrossPagesBetweenLines)
{
    auto doc = std::make_shared<QTextDocument>();
    QString html;
    for (int i = 0; i < 60; ++i)
        html += QStringLiteral("<p>Absatz %1 mit etwas Text.</p>").arg(i);
    doc->setHtml(html);
    RichTextFlow flow(doc, 150);
    // Total laid-out height of all sixty paragraphs at the width 150 given to the flow.
    const double total = flow.remainingHeight();
    ASSERT_GT(total, 100);
    ReportCanvas c;
    double printed = 0;
    int pieces = 0;
    while (!flow.atEnd() && pieces < 50) {
        // Prints as much as fits between y 30 and 130 at x 20 and returns where it stopped. The
        // slices must add up to the total, so no line is lost or printed twice; 50 pieces caps a
        // flow that never ends.
        const double y = c.PrintRichText(flow, 20, 30, 130);
        EXPECT_LE(y, 130 + 1e-6);
        printed += y - 30;
        ++pieces;
        c.NewPage();
    }
    EXPECT_GE(pieces, 2);
    EXPECT_NEAR(printed, total, 1e-6);
    // The first piece shows text inside its slice and nothing below it.
    const QImage png = RenderPageToImage(c.document().pages.front(), 100);
    auto inkIn = [&png](int y1, int y2) {
        int ink = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = 0; x < png.width(); ++x)
                ink += qGray(png.pixel(x, y)) < 128;
        return ink;
    };
    const double pxPerMm = 100 / 25.4;
    // At 100 dpi a millimetre is about 3.937 px. The slice 30..130 mm has ink, and nothing below
    // 131 mm does, so a line crossing the slice bottom is not drawn there.
    EXPECT_GT(inkIn(int(30 * pxPerMm), int(130 * pxPerMm)), 100);
    EXPECT_EQ(inkIn(int(131 * pxPerMm), png.height()), 0);
}

// The protocol's hazardous-substance table: column fitting, recorded cell positions, the
// heading band on every page, rows across pages and every stored row.
#include "TempDir.h"
#include "platform/Cp1252.h"
#include "report/ReportCanvas.h"
#include "report/protocol/ProtocolJob.h"
#include "report/protocol/ProtocolPages.h"
#include "report/protocol/ProtocolSubstanceTable.h"

#include <QDate>
#include <cmath>
#include <gtest/gtest.h>

using namespace velor;
using namespace velor::report;

namespace {

QByteArray w(const QString& text)
{
    return Cp1252::encode(QString(text).replace(u'\n', QStringLiteral("\r\n")));
}

// Text operations with their 1-based page.
struct PageText {
    int page;
    const TextOp* op;
};
std::vector<PageText> textsOf(const ReportDocument& doc)
{
    std::vector<PageText> out;
    for (size_t p = 0; p < doc.pages.size(); ++p)
        for (const ReportOp& op : doc.pages[p].ops)
            if (const auto* t = std::get_if<TextOp>(&op))
                out.push_back({static_cast<int>(p) + 1, t});
    return out;
}
int countText(const ReportDocument& doc, const QString& text, int page = 0)
{
    int n = 0;
    for (const PageText& t : textsOf(doc))
        n += t.op->text == text && (page == 0 || t.page == page);
    return n;
}

class RecordingProgress : public ProtocolProgress {
public:
    QStringList steps;
    bool stop = false;
    void step(const QString& text, int percent) override
    {
        steps << text + QStringLiteral(" %1").arg(percent);
    }
    bool cancelled() const override { return stop; }
};

class SubstanceTableTest : public ::testing::Test {
protected:
    test::TempDir dir;
    TPage page;
    QString ws;

    void SetUp() override
    {
        ws = dir.path() + QStringLiteral("/daten/00001/");
        dir.write(QStringLiteral("daten/00001/apinfo.dat"),
                  w(QStringLiteral("[Arbeitssystem]\nAPlatz=Lackiererei\n")));
        page.PrintElement.fill(false);
        page.PrintElement[ElemSubstances] = true;
        page.lmmdrucken = false;
        page.rtfdatei1enabled = false;
        page.headertype = {0, 0, CellPage};
        page.footertype = {CellPrintDate, 0, 0};
        setColumns({{QStringLiteral(" "), QStringLiteral("Pos."), 2},
                    {QStringLiteral("ZelleA"), QStringLiteral("Stoffnummer"), 0},
                    {QStringLiteral("ZelleB"), QStringLiteral("Stoffname"), 0},
                    {QStringLiteral("ZelleD"), QStringLiteral("Schutzstufe"), 1},
                    {QStringLiteral("ZelleE"), QStringLiteral("Bemerkung"), 0}});
    }

    struct Col {
        QString key;
        QString caption;
        int alignment;
    };
    void setColumns(const std::vector<Col>& cols)
    {
        page.GefStoffKey.fill(QString());
        page.GefStoffTitel.fill(QString());
        page.GefStoffAusr.fill(0);
        for (size_t i = 0; i < cols.size(); ++i) {
            page.GefStoffKey[i] = cols[i].key;
            page.GefStoffTitel[i] = cols[i].caption;
            page.GefStoffAusr[i] = cols[i].alignment;
        }
    }

    // `rows` substances with a number, a name, a level and a remark of `words` words.
    void writeRows(int rows, int words = 3, const QString& extra = QString())
    {
        QString s =
            QStringLiteral("[Kopfdaten]\ndatum=01.02.2026\n[GStoffTabelle]\nLines=%1\n").arg(rows);
        for (int n = 1; n <= rows; ++n)
            s += QStringLiteral("ZelleA%1=S-%1\nZelleB%1=Stoff %1\nZelleD%1=2\nZelleE%1=%2\n")
                     .arg(n)
                     .arg(QStringList(words, QStringLiteral("Wort%1").arg(n)).join(u' '));
        dir.write(QStringLiteral("daten/00001/AB12CD34.dat"), w(s + extra));
    }

    ProtocolSources sources() const
    {
        return ProtocolSources::read(
            ws, QStringLiteral("AB12CD34"), dir.path() + QStringLiteral("/DruckFV/"),
            dir.path() + QStringLiteral("/Vorlagen/"), QDate(2026, 12, 13));
    }

    ReportDocument draw(const QStringList& nodes = {})
    {
        RecordingProgress progress;
        const ProtocolDocuments docs = DrawProtocol(page, sources(), nodes, progress);
        EXPECT_FALSE(docs.portraitRan);
        return docs.landscape;
    }

    // Column borders as the table computes them for the stored rows.
    std::vector<double> lefts(std::vector<int>* widthsOut = nullptr)
    {
        const auto columns = SubstancePrintColumns(page);
        ReportCanvas canvas(QSizeF(297, 210));
        const auto cells = SubstancePrintCells(ws + QStringLiteral("AB12CD34.dat"), columns);
        const auto widths =
            FitSubstanceColumnWidths(SubstanceNaturalWidths(canvas, page, columns, cells),
                                     page.mm_seitenhoehe - page.mm_oben - page.mm_unten);
        std::vector<double> l;
        double x = page.mm_unten;
        for (int wd : widths) {
            l.push_back(x);
            x += wd;
        }
        l.push_back(x);
        if (widthsOut)
            *widthsOut = widths;
        return l;
    }

    double bottomLimit() const
    {
        return page.mm_seitenbreite - page.mm_rechts -
               (page.footerenabled ? page.mm_footerheight + page.mm_footerdist : 0);
    }
};

double textWidth(const TFontDesc& font, const QString& text)
{
    ReportCanvas c;
    c.SetFontDesc(font);
    return c.TextWidth(text);
}

// Everything drawn on a page stays above the bottom limit (the footer lies below it).
void expectAboveLimit(const ReportDocument& doc, double limit, const QString& footerPrefix)
{
    for (size_t p = 0; p < doc.pages.size(); ++p)
        for (const ReportOp& op : doc.pages[p].ops) {
            if (const auto* t = std::get_if<TextOp>(&op)) {
                if (!t->text.startsWith(footerPrefix)) {
                    EXPECT_LE(t->pos.y(), limit + 1e-6) << t->text.toStdString() << " p" << p;
                }
            } else if (const auto* l = std::get_if<LineOp>(&op)) {
                EXPECT_LE(std::max(l->from.y(), l->to.y()), limit + 1e-6) << "line p" << p;
            } else if (const auto* r = std::get_if<RectOp>(&op)) {
                EXPECT_LE(r->rect.bottom(), limit + 1e-6) << "rect p" << p;
            }
        }
}

} // namespace

TEST(SubstanceColumnFitting, WorkedExamplesAndAnyPageWidth)
{
    struct Case {
        std::vector<int> natural;
        double width;
        std::vector<int> fitted;
    };
    const Case cases[] = {
        {{120, 90, 60}, 247, {97, 90, 60}}, // the excess 23 from the widest column
        {{300, 40}, 247, {207, 40}},        // half of 300 is not below the excess 93
        {{100, 40}, 50, {25, 25}},          // halved twice, then the 40 mm column
        {{60, 60}, 100, {40, 60}},          // equally wide: the first one gives
        {{50, 40}, 247, {50, 40}},          // fits as it is
        {{50, 40}, 1e9, {50, 40}},
        {{}, 10, {}},
        // Pages too narrow for the table: every column stops at the least width.
        {{120, 90, 2}, 1, {3, 3, 2}},
        {{120, 90}, 0, {3, 3}},
        {{199, 60}, -31, {3, 3}},
        {{7, 5}, std::nan(""), {7, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width);
        EXPECT_EQ(FitSubstanceColumnWidths(c.natural, c.width), c.fitted);
    }
    // A table far wider than its page ends after a few halvings.
    EXPECT_EQ(FitSubstanceColumnWidths({1000000000, 3}, 10), (std::vector<int>{7, 3}));
}

TEST_F(SubstanceTableTest, CellsSitByTheirAlignmentsAndWidthsComeFromTheContents)
{
    writeRows(12);
    const ReportDocument doc = draw();
    std::vector<int> widths;
    const std::vector<double> l = lefts(&widths);
    ASSERT_EQ(l.size(), 6u);
    // Natural widths: the widest of caption + "88" (bold heading) and cell + "88" (body).
    EXPECT_EQ(widths[0], std::nearbyint(textWidth(page.gefkopffont, QStringLiteral("Pos.88"))));
    EXPECT_EQ(widths[4], std::nearbyint(textWidth(page.gefbodyfont,
                                                  QStringLiteral("Wort12 Wort12 Wort1288"))));
    const double h = PtToMm(page.gefbodyfont.Size);
    const double line = 1.1 * h;
    const double band = 1.1 * PtToMm(page.gefkopffont.Size) + 4;
    const double yT = page.mm_links + page.mm_headerheight + page.mm_headerdist;
    const double th = PtToMm(page.titelfont.Size);
    const double firstRow = yT + th + 3 + band;

    const auto texts = textsOf(doc);
    auto find = [&](const QString& s, double x0, double x1) -> const TextOp* {
        for (const PageText& t : texts)
            if (t.op->text == s && t.op->pos.x() >= x0 && t.op->pos.x() < x1)
                return t.op;
        return nullptr;
    };
    // Row 12: right-aligned number ending 1 mm before the column's right border.
    const TextOp* nr = find(QStringLiteral("12"), l[0], l[1]);
    ASSERT_NE(nr, nullptr);
    EXPECT_NEAR(nr->pos.x() + textWidth(page.gefbodyfont, QStringLiteral("12")), l[1] - 1, 1e-6);
    const double rowTop = firstRow + 11 * (line + 2);
    EXPECT_NEAR(nr->pos.y(), rowTop + 1 + 0.75 * h, 1e-6);
    // Left-aligned text 1 mm right of the column's left border, centred text in the middle.
    const TextOp* name = find(QStringLiteral("Stoff 12"), l[2], l[3]);
    ASSERT_NE(name, nullptr);
    EXPECT_NEAR(name->pos.x(), l[2] + 1, 1e-6);
    const TextOp* level = find(QStringLiteral("2"), l[3], l[4]);
    ASSERT_NE(level, nullptr);
    EXPECT_NEAR(level->pos.x() + textWidth(page.gefbodyfont, QStringLiteral("2")) / 2,
                (l[3] + l[4]) / 2, 1e-6);
    // Captions centred in the band below the title.
    const TextOp* caption = find(QStringLiteral("Bemerkung"), l[4], l[5]);
    ASSERT_NE(caption, nullptr);
    EXPECT_NEAR(caption->pos.x() + textWidth(page.gefkopffont, QStringLiteral("Bemerkung")) / 2,
                (l[4] + l[5]) / 2, 1e-6);
    EXPECT_NEAR(caption->pos.y(), yT + th + 3 + 2 + 0.75 * PtToMm(page.gefkopffont.Size), 1e-6);
    const TextOp* title = find(QStringLiteral("Gefahrstoffe"), 0, 1000);
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->pos.x(), page.mm_unten, 1e-6);
    EXPECT_NEAR(title->pos.y(), yT + 0.75 * th, 1e-6);
    // The band is filled with the heading colour (yellow).
    bool filled = false;
    for (const ReportOp& op : doc.pages[0].ops)
        if (const auto* r = std::get_if<RectOp>(&op))
            filled =
                filled || (r->fill == qRgb(255, 255, 0) && std::abs(r->rect.left() - l[0]) < 1e-6 &&
                           std::abs(r->rect.right() - l[5]) < 1e-6 &&
                           std::abs(r->rect.height() - band) < 1e-6);
    EXPECT_TRUE(filled);
}

TEST_F(SubstanceTableTest, ManyRowsEveryRowOnceBandOnEveryPageTitleOnTheFirst)
{
    writeRows(150);
    const ReportDocument doc = draw();
    const int pages = static_cast<int>(doc.pages.size());
    ASSERT_GE(pages, 5);
    for (int p = 1; p <= pages; ++p) {
        EXPECT_EQ(countText(doc, QStringLiteral("Stoffnummer"), p), 1) << p;
        EXPECT_EQ(countText(doc, QStringLiteral("Gefahrstoffe"), p), p == 1 ? 1 : 0) << p;
        EXPECT_EQ(countText(doc, QStringLiteral("Seite %1").arg(p), p), 1) << p;
    }
    // Every row once, in order, each whole on one page.
    int lastPage = 1;
    for (int n = 1; n <= 150; ++n) {
        int page = 0;
        for (const PageText& t : textsOf(doc))
            if (t.op->text == QStringLiteral("S-%1").arg(n)) {
                EXPECT_EQ(page, 0) << n;
                page = t.page;
            }
        ASSERT_GE(page, lastPage) << n;
        EXPECT_EQ(countText(doc, QStringLiteral("Stoff %1").arg(n), page), 1) << n;
        lastPage = page;
    }
    expectAboveLimit(doc, bottomLimit(), QStringLiteral("Druckdatum"));
}

TEST_F(SubstanceTableTest, ARowTallerThanAPageContinuesAtALineBoundary)
{
    // Row 2 has a remark of 380 words in a large font: far more lines than a page holds.
    page.gefbodyfont.Size = 28;
    QString s = QStringLiteral("[GStoffTabelle]\nLines=3\nZelleA1=S-1\nZelleA2=S-2\nZelleA3=S-3\n");
    QStringList words;
    for (int i = 1; i <= 380; ++i)
        words << QStringLiteral("w%1").arg(i);
    s += QStringLiteral("ZelleE2=") + words.join(u' ') + u'\n';
    dir.write(QStringLiteral("daten/00001/AB12CD34.dat"), w(s));
    const ReportDocument doc = draw();
    const int pages = static_cast<int>(doc.pages.size());
    ASSERT_GE(pages, 3);
    // Row 1 on page 1; the tall row starts on page 2 (a fresh page, as the table has rows already) and goes on.
    std::vector<int> pageOf(4, 0);
    QStringList remark;
    int lastWordPage = 0;
    for (const PageText& t : textsOf(doc)) {
        for (int n = 1; n <= 3; ++n)
            if (t.op->text == QStringLiteral("S-%1").arg(n))
                pageOf[static_cast<size_t>(n)] = t.page;
        if (t.op->text.startsWith(u'w')) {
            remark << t.op->text;
            lastWordPage = t.page;
        }
    }
    EXPECT_EQ(pageOf[1], 1);
    EXPECT_EQ(pageOf[2], 2);
    EXPECT_EQ(pageOf[3], lastWordPage); // the next row follows the end of the tall one
    // All words, in order, none lost or doubled between pieces.
    EXPECT_EQ(remark.join(QString()).remove(u' '), words.join(QString()));
    for (int p = 1; p <= pages; ++p)
        EXPECT_EQ(countText(doc, QStringLiteral("Bemerkung"), p), 1) << p;
    expectAboveLimit(doc, bottomLimit(), QStringLiteral("Druckdatum"));
    // Each piece is a closed grid: the last horizontal line of a continued page lies within
    // one line of the bottom limit, and a bottom line closes every piece.
    const double line = 1.1 * PtToMm(page.gefbodyfont.Size);
    for (int p = 2; p < lastWordPage; ++p) {
        double lowest = 0;
        for (const ReportOp& op : doc.pages[static_cast<size_t>(p - 1)].ops)
            if (const auto* l = std::get_if<LineOp>(&op))
                if (l->from.y() == l->to.y())
                    lowest = std::max(lowest, l->from.y());
        EXPECT_GT(lowest, bottomLimit() - line - 1e-6) << p;
    }
}

TEST_F(SubstanceTableTest, ATinyPageWithAHugeFontEndsWithTheBandOnEveryPage)
{
    // Printable width below the table's least width and a font taller than the page.
    page.mm_seitenhoehe = 50;
    page.mm_seitenbreite = 60;
    page.mm_oben = 20;
    page.mm_unten = 20;
    page.mm_links = 5;
    page.mm_rechts = 5;
    page.headerenabled = false;
    page.footerenabled = false;
    page.gefbodyfont.Size = 40;
    writeRows(2, 4);
    const ReportDocument doc = draw();
    EXPECT_GE(doc.pages.size(), 2u);
    EXPECT_LT(doc.pages.size(), 500u);
    EXPECT_EQ(countText(doc, QStringLiteral("Gefahrstoffe")), 1);
    // The position numbers, each at the start of its row.
    // One character per line: the heading band (its first caption line "P-") on every page,
    // the rows' lines spread one per page.
    EXPECT_EQ(countText(doc, QStringLiteral("P-")), static_cast<int>(doc.pages.size()));
    EXPECT_GE(countText(doc, QStringLiteral("1-")), 1);
}

TEST_F(SubstanceTableTest, EveryStoredRowAlsoEmptyOnesAndNoneFromAMissingFile)
{
    // Row 2 is empty, row 4 only has its key; "Lines" counts 4.
    dir.write(QStringLiteral("daten/00001/AB12CD34.dat"),
              w(QStringLiteral("[GStoffTabelle]\nLines=4\nZelleA1=S-1\nZelleA2=\nZelleA3=S-3\n"
                               "ZelleB4=\n")));
    ReportDocument doc = draw();
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(countText(doc, QString::number(n)), 1) << n;
    EXPECT_EQ(countText(doc, QStringLiteral("5")), 0);

    // The working copy of an open editor is not printed: the stored table is.
    dir.write(QStringLiteral("daten/00001/AB12CD34.~da"),
              w(QStringLiteral("[GStoffTabelle]\nLines=1\nZelleA1=Entwurf\n")));
    doc = draw();
    EXPECT_EQ(countText(doc, QStringLiteral("S-3")), 1);
    EXPECT_EQ(countText(doc, QStringLiteral("Entwurf")), 0);

    // No file: title and heading band only.
    QFile::remove(ws + QStringLiteral("AB12CD34.dat"));
    doc = draw();
    EXPECT_EQ(countText(doc, QStringLiteral("Gefahrstoffe")), 1);
    EXPECT_EQ(countText(doc, QStringLiteral("Pos.")), 1);
    EXPECT_EQ(countText(doc, QStringLiteral("1")), 0);
    EXPECT_EQ(doc.pages.size(), 1u);
}

TEST_F(SubstanceTableTest, CancelAndNodeListPrintNothingAndProgressFollowsTheRun)
{
    writeRows(2);
    page.PrintElement[ElemHazards] = true; // the table then takes half of what is left
    ReportCanvas canvas(QSizeF(297, 210));
    const ProtocolSources src = sources();
    ProtocolPages pages(canvas, page, src, false, 5);
    RecordingProgress progress;
    pages.setProgress(&progress, 50);
    const double top = pages.startSection(kNothingPrinted);

    progress.stop = true;
    EXPECT_EQ(PrintSubstanceTable(pages, top), top);
    EXPECT_EQ(countText(canvas.document(), QStringLiteral("Pos.")), 0);
    progress.stop = false;
    EXPECT_EQ(SubstanceTableSection()(pages, top, {QStringLiteral("000001")}), top);
    EXPECT_EQ(countText(canvas.document(), QStringLiteral("Pos.")), 0);

    progress.steps.clear();
    pages.setProgress(&progress, 50);
    const double bottom = PrintSubstanceTable(pages, top);
    EXPECT_GT(bottom, top);
    EXPECT_EQ(countText(canvas.document(), QStringLiteral("Pos.")), 1);
    EXPECT_EQ(canvas.document().pages.size(), 1u); // the last page stays open
    EXPECT_EQ(progress.steps.first(), QStringLiteral("Initialisiere den Drucker ... 50"));
    EXPECT_TRUE(progress.steps.contains(QStringLiteral("Lade Gefahrstoffe ... 52")));
    EXPECT_TRUE(progress.steps.contains(QStringLiteral("Drucke Tabellenzeile: 2 von 2 62")));
    EXPECT_EQ(progress.steps.last(), QStringLiteral("Gefahrstofftabelle komplett gedruckt 75"));
    // The landscape pages number on after the portrait pages.
    EXPECT_EQ(countText(canvas.document(), QStringLiteral("Seite 6")), 1);
}

TEST_F(SubstanceTableTest, WithoutTheElementOrWithANodeListTheTableIsNotPrinted)
{
    writeRows(2);
    page.PrintElement[ElemHazards] = true;
    ReportDocument doc = draw({QStringLiteral("000001")});
    EXPECT_EQ(countText(doc, QStringLiteral("Gefahrstoffe")), 0);
    page.PrintElement[ElemSubstances] = false;
    doc = draw();
    EXPECT_EQ(countText(doc, QStringLiteral("S-1")), 0);
}

// The protocol's pages as recorded operations: where sections start (position protocol),
// what page 1 carries once, page limits and the texts of header and footer cells.
#include "TempDir.h"
#include "platform/Cp1252.h"
#include "report/ReportCanvas.h"
#include "report/protocol/ProtocolJob.h"
#include "report/protocol/ProtocolPages.h"

#include <QDate>
#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

using namespace velor;
using namespace velor::report;

namespace {

// The copy is needed because QString::replace changes its string in place and `text` is a const
// reference. Each LF becomes CRLF before encoding to Cp1252, so an umlaut such as ü is stored as
// one byte.
QByteArray w(const QString& text)
{
    return Cp1252::encode(QString(text).replace(u'\n', QStringLiteral("\r\n")));
}

// A text of `n` paragraphs as a line list section.
QString lineList(const QString& section, int n, const QString& word, int words)
{
    // Example: lineList("A", 2, "x", 3) yields "[A]\nLines=2\nLine1=x1 x1 x1\nLine2=x2 x2 x2\n".
    // The QStringList constructor repeats one word `words` times, so every word of paragraph i
    // carries the number i.
    QString s = u'[' + section + QStringLiteral("]\nLines=%1\n").arg(n);
    for (int i = 1; i <= n; ++i)
        s += QStringLiteral("Line%1=").arg(i) +
             QStringList(words, word + QString::number(i)).join(u' ') + u'\n';
    return s;
}

// Collects every TextOp of a document in page order and skips other ops such as PictureOp. Each op
// is paired with its 1-based page number, which is why pageOf can use 0 to mean "not found".
struct Texts {
    // (page index, text op)
    std::vector<std::pair<int, const TextOp*>> ops;
    explicit Texts(const ReportDocument& doc)
    {
        for (size_t p = 0; p < doc.pages.size(); ++p)
            for (const ReportOp& op : doc.pages[p].ops)
                if (const auto* t = std::get_if<TextOp>(&op))
                    ops.emplace_back(static_cast<int>(p) + 1, t);
    }
    // 1-based page of the first text equal to `text` (0: none).
    int pageOf(const QString& text) const
    {
        for (const auto& [p, t] : ops)
            if (t->text == text)
                return p;
        return 0;
    }
    // Counts exact matches. `page` 0 means any page; each match adds the bool as 0 or 1.
    int count(const QString& text, int page = 0) const
    {
        int n = 0;
        for (const auto& [p, t] : ops)
            n += t->text == text && (page == 0 || p == page);
        return n;
    }
    // Unlike count, there is no 0 wildcard here. Pages start at 1, so page 0 would match nothing.
    int countStarting(const QString& prefix, int page) const
    {
        int n = 0;
        for (const auto& [p, t] : ops)
            n += t->text.startsWith(prefix) && p == page;
        return n;
    }
};

// Records each step as "text percent" and each subtitle as given. Once a step whose text equals
// cancelAfter arrives, cancelled() stays true from then on; an empty cancelAfter never cancels.
class RecordingProgress : public ProtocolProgress {
public:
    QStringList steps;
    QStringList subtitles;
    QString cancelAfter;
    bool stop = false;
    void subtitle(const QString& text) override { subtitles << text; }
    void step(const QString& text, int percent) override
    {
        steps << text + QStringLiteral(" %1").arg(percent);
        if (!cancelAfter.isEmpty() && text == cancelAfter)
            stop = true;
    }
    bool cancelled() const override { return stop; }
};

// Each test gets a fresh temporary tree with one workspace (daten/00001), one assessment AB12CD34
// with its .dat and .bew files, a print layout file and an RTF attachment. The page settings in
// `page` are adjusted per test before draw().
class PortraitProtocolTest : public ::testing::Test {
protected:
    test::TempDir dir;
    TPage page;
    QString ws;

    void SetUp() override
    {
        // The trailing slash lets tests append file names directly, as the photo test does with
        // "Bilder/foto.jpg".
        ws = dir.path() + QStringLiteral("/daten/00001/");
        dir.write(QStringLiteral("daten/00001/apinfo.dat"),
                  w(QStringLiteral("[Arbeitssystem]\nAPlatz=Dreherei Süd\nBetrieb=Werk 1\n"
                                   "[APDMemoVorgaenge]\nLines=1\nLine1=Drehen\n"
                                   "[APDMemoAufgabe]\nLines=1\nLine1=Wellen drehen\n"
                                   "[Messwerte]\nlaermk=88\n")));
        // The tilde on the first PPE item is what the colour test expects to be removed and shown
        // in red, while the plain item is shown in green.
        dir.write(QStringLiteral("daten/00001/AB12CD34.dat"),
                  w(QStringLiteral(
                      "[Kopfdaten]\ndatum=01.02.2026\nbeschreibung=Erstbewertung\nbewertung=0\n"
                      "[PSA]\npsa00items=2\npsa00item1=~Schutzhelm\npsa00item2=Handschuhe\n")));
        dir.write(QStringLiteral("daten/00001/AB12CD34.bew"),
                  w(QStringLiteral("[BewMemoErgebnisse]\nLines=1\nLine1=Ergebnis\n")));
        dir.write(QStringLiteral("DruckFV/Default.dfv"), "[Margin]\r\n");
        dir.write(QStringLiteral("anhang.rtf"), "{\\rtf1\\ansi Anhang zum Protokoll\\par}");
        // The middle 0 is the cell type that yields an empty text (see the cell test at the end).
        // Header and footer both end with the page cell, so each page shows "Seite n" twice.
        page.footertype = {CellPrintDate, 0, CellPage};
        page.headertype = {CellWorkSystem, 0, CellPage};
        page.lmmdrucken = false;
        // Tests that need the hazard table switch it back on.
        page.PrintElement[ElemHazards] = false;
        page.PrintElement[ElemSubstances] = false;
    }

    ProtocolSources sources() const
    {
        // The fixed date passed last is what the print-date cell shows, so footer expectations can
        // compare a literal text.
        return ProtocolSources::read(
            ws, QStringLiteral("AB12CD34"), dir.path() + QStringLiteral("/DruckFV/"),
            dir.path() + QStringLiteral("/Vorlagen/"), QDate(2026, 12, 13));
    }

    // Without a caller's progress, a local RecordingProgress with empty cancelAfter is used, so
    // the run is never cancelled. It only has to live until DrawProtocol returns.
    ProtocolDocuments draw(ProtocolProgress* progress = nullptr,
                           const LandscapeSections& landscape = {})
    {
        RecordingProgress none;
        return DrawProtocol(page, sources(), {}, progress ? *progress : none, landscape);
    }
};

// Footer baseline of a page (the footer font is 10 pt).
double footerBaseline(const TPage& p)
{
    // Example: 10 pt is about 3.53 mm, and 0.75 of that is about 2.65 mm, so the baseline sits
    // that far above the bottom margin. The header test uses the same offset below the top margin.
    return p.mm_seitenhoehe - p.mm_unten - 0.75 * PtToMm(10);
}

} // namespace

TEST_F(PortraitProtocolTest, SectionsStartAsThePositionProtocolSays)
{
    // One combination of title page, RTF attachment and `aaumbruch` (new page before the general
    // data), with the pages where things are expected to appear.
    struct Case {
        bool title;
        bool rtf;
        bool newPageA;
        int rtfPage;     // page of the RTF document (0: not printed)
        int generalPage; // page of "Allgemeine Angaben zum Arbeitssystem"
        int pages;
    };
    // Traced through the last row: the title takes page 1, the RTF starts page 2, the general data
    // start page 3 after the RTF, and the report is on page 4. In every row the report lands on
    // the last page.
    const Case cases[] = {
        {true, false, true, 0, 2, 3},  // title, general data on a new page, report on a new page
        {true, false, false, 0, 1, 2}, // general data below the title page content
        {false, false, true, 0, 1, 2}, // nothing printed yet: no empty first page
        {false, false, false, 0, 1, 2},
        {false, true, true, 1, 2, 3},  // the RTF document starts on page 1
        {false, true, false, 1, 2, 3}, // the section after the RTF document starts a page
        {true, true, false, 2, 3, 4},
    };
    for (const Case& c : cases) {
        page.PrintElement[ElemTitle] = c.title;
        page.rtfdatei1enabled = c.rtf;
        page.rtfdatei1name = dir.file(QStringLiteral("anhang.rtf"));
        page.aaumbruch = c.newPageA;
        // Flows are off, so the page counts depend only on the sections varied here.
        page.PrintElement[ElemFlows] = false;
        const ProtocolDocuments docs = draw();
        const Texts t(docs.portrait);
        SCOPED_TRACE(testing::Message()
                     << "title " << c.title << " rtf " << c.rtf << " newpage " << c.newPageA);
        EXPECT_EQ(t.pageOf(QStringLiteral("Gefährdungsbeurteilung für das Arbeitssystem:")),
                  c.title ? 1 : 0);
        EXPECT_EQ(t.pageOf(QStringLiteral("Allgemeine Angaben zum Arbeitssystem")), c.generalPage);
        EXPECT_EQ(static_cast<int>(docs.portrait.pages.size()), c.pages);
        // letztedruckseite is expected to equal the number of portrait pages drawn.
        EXPECT_EQ(docs.letztedruckseite, c.pages);
        EXPECT_EQ(t.pageOf(QStringLiteral(
                      "Sicherheitstechnische Bewertung und Folgemaßnahmen für den Betrieb")),
                  c.pages);
        // Every page has its header and its footer exactly once.
        for (int p = 1; p <= c.pages; ++p) {
            EXPECT_EQ(t.count(QStringLiteral("Seite %1").arg(p), p), 2) << "page " << p;
            EXPECT_EQ(t.countStarting(QStringLiteral("Druckdatum: 13.12.2026"), p), 1)
                << "page " << p;
        }
        // "Erstellt" only appears together with the title page, as a cell of the table printed on
        // page 1.
        EXPECT_EQ(t.count(QStringLiteral("Erstellt")), c.title ? 1 : 0);
    }
}

TEST_F(PortraitProtocolTest, PageOneKeepsItsTableFreeAndEveryTextAboveTheLimit)
{
    // Long texts: the work processes fill more than page 1, the general data continue
    // below them and across pages, each paragraph is taller than a page.
    dir.write(QStringLiteral("daten/00001/apinfo.dat"),
              w(QStringLiteral("[Arbeitssystem]\nAPlatz=Dreherei\n") +
                lineList(QStringLiteral("APDMemoVorgaenge"), 40, QStringLiteral("Vorgang"), 12) +
                lineList(QStringLiteral("APDMemoAufgabe"), 3, QStringLiteral("Aufgabe"), 200)));
    // At 24 pt, 200 repeated words form a paragraph taller than one page, which forces
    // line-by-line continuation.
    page.bodyfont.Size = 24; // a paragraph of 200 words is then taller than a page
    page.aaumbruch = false;
    page.PrintElement[ElemFlows] = false;
    page.PrintElement[ElemReport] = false;
    const ProtocolDocuments docs = draw();
    const Texts t(docs.portrait);
    ASSERT_GE(docs.portrait.pages.size(), 4u);
    EXPECT_EQ(t.count(QStringLiteral("Erstellt")), 1);
    EXPECT_EQ(t.countStarting(QStringLiteral("Druckdatum"), 1), 1);

    // The lowest y a body text may reach: above the footer band and its distance.
    const double limit =
        page.mm_seitenhoehe - page.mm_unten - page.mm_footerheight - page.mm_footerdist;
    // On page 1, texts within 25 mm above the limit count as cells of the table and are skipped.
    // Every other text there must end 35 mm above the limit, which leaves that band free for the
    // table.
    const double qsTop = limit - 25;
    for (const auto& [p, op] : t.ops) {
        // Footer texts sit below the limit by design, so they are excluded.
        if (op->text.startsWith(QStringLiteral("Druckdatum")) ||
            op->text.startsWith(QStringLiteral("Seite ")))
            continue;
        const bool qsCell = op->pos.y() > qsTop && p == 1;
        if (qsCell)
            continue;
        // No text reaches below the limit; on page 1 none comes within 35 mm of it.
        const double bottomOfText = op->pos.y() + 0.25 * PtToMm(op->font.pointSizeF());
        EXPECT_LE(bottomOfText, (p == 1 ? limit - 35 : limit) + 1e-6)
            << op->text.toStdString() << " page " << p;
    }
    // The long paragraph went on line by line: its words appear on more than one page.
    int pagesWithAufgabe2 = 0;
    // contains() cannot mix up paragraphs here, because only paragraphs 1 to 3 exist and no word
    // such as "Aufgabe20" occurs.
    for (int p = 1; p <= static_cast<int>(docs.portrait.pages.size()); ++p) {
        bool found = false;
        for (const auto& [q, op] : t.ops)
            found = found || (q == p && op->text.contains(QStringLiteral("Aufgabe2")));
        pagesWithAufgabe2 += found;
    }
    EXPECT_GE(pagesWithAufgabe2, 2);
}

TEST_F(PortraitProtocolTest, TheLastPageHasItsFooterEvenWhenItIsPageOne)
{
    // Only the title page is printed, without its table. The single page is both first and last
    // and must still get a footer.
    page.PrintElement.fill(false);
    page.PrintElement[ElemTitle] = true;
    page.printqstable = false;
    ProtocolDocuments docs = draw();
    ASSERT_EQ(docs.portrait.pages.size(), 1u);
    EXPECT_EQ(Texts(docs.portrait).countStarting(QStringLiteral("Druckdatum"), 1), 1);

    // The second run prints only the general data, again fitting on one page.
    page.PrintElement.fill(false);
    page.PrintElement[ElemGeneral] = true;
    docs = draw();
    ASSERT_EQ(docs.portrait.pages.size(), 1u);
    const Texts t(docs.portrait);
    EXPECT_EQ(t.countStarting(QStringLiteral("Druckdatum"), 1), 1);
    EXPECT_EQ(t.count(QStringLiteral("Erstellt")), 0); // no title page, no table
}

TEST_F(PortraitProtocolTest, FooterSitsOnTheBottomMarginAndHeaderCellsAreAligned)
{
    page.PrintElement.fill(false);
    page.PrintElement[ElemTitle] = true;
    const ProtocolDocuments docs = draw();
    const Texts t(docs.portrait);
    for (const auto& [p, op] : t.ops) {
        if (op->text.startsWith(QStringLiteral("Druckdatum"))) {
            // The footer's first cell starts at the left margin on the footer baseline.
            EXPECT_NEAR(op->pos.y(), footerBaseline(page), 1e-6);
            EXPECT_NEAR(op->pos.x(), page.mm_links, 1e-6);
        }
        // The work system name may also occur in other font sizes, so only the 10 pt occurrence is
        // checked as the header cell.
        if (op->text == QStringLiteral("Dreherei Süd") && op->font.pointSizeF() == 10) {
            EXPECT_NEAR(op->pos.y(), page.mm_oben + 0.75 * PtToMm(10), 1e-6);
        }
    }
}

TEST_F(PortraitProtocolTest, GeneralDataPrintsMeasuredValuesAndPpeInColour)
{
    page.PrintElement.fill(false);
    page.PrintElement[ElemGeneral] = true;
    const ProtocolDocuments docs = draw();
    const Texts t(docs.portrait);
    // The measured value laermk=88 from apinfo.dat is expected under a "Messwerte" heading with
    // its unit.
    EXPECT_EQ(t.count(QStringLiteral("Messwerte")), 1);
    EXPECT_EQ(t.count(QStringLiteral("88 dB(A)")), 1);
    QRgb helm = 0, handschuhe = 0;
    for (const auto& [p, op] : t.ops) {
        if (op->text == QStringLiteral("Schutzhelm"))
            helm = op->color;
        if (op->text == QStringLiteral("Handschuhe"))
            handschuhe = op->color;
        EXPECT_NE(op->text, QStringLiteral("~Schutzhelm"));
        // A text without lines prints no heading.
        EXPECT_NE(op->text, QStringLiteral("Arbeitsstoffe:"));
    }
    // Red marks the item written with a tilde, and the legend text below explains the colour.
    EXPECT_EQ(QColor(helm), QColor(255, 0, 0));
    EXPECT_EQ(QColor(handschuhe), QColor(0, 128, 0));
    EXPECT_EQ(t.count(QStringLiteral("Rot: ständig getragene PSA")), 1);
}

TEST_F(PortraitProtocolTest, ThePhotoNeverLeavesThePrintableWidth)
{
    QImage wide(400, 100, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    // The first save fails if the Bilder folder is missing. In that case the folder is created and
    // the save retried; the || chain stops at the first success.
    ASSERT_TRUE(wide.save(ws + QStringLiteral("Bilder/foto.jpg")) ||
                (QDir().mkpath(ws + QStringLiteral("Bilder")) &&
                 wide.save(ws + QStringLiteral("Bilder/foto.jpg"))));
    dir.write(QStringLiteral("daten/00001/apinfo.dat"),
              w(QStringLiteral("[Arbeitssystem]\nAPlatz=X\n[Bild]\ndatei=foto.jpg\n")));
    page.PrintElement.fill(false);
    page.PrintElement[ElemTitle] = true;
    // 210 mm exceeds the printable width, so a 400×100 image must be limited to margin-to-margin
    // width, not to this maximum.
    page.mm_maxbildwidth = 210;
    const ProtocolDocuments docs = draw();
    int pictures = 0;
    for (const ReportOp& op : docs.portrait.pages[0].ops) {
        if (const auto* pic = std::get_if<PictureOp>(&op)) {
            ++pictures;
            EXPECT_GE(pic->rect.left(), page.mm_links - 1e-6);
            EXPECT_LE(pic->rect.right(), page.mm_seitenbreite - page.mm_rechts + 1e-6);
            EXPECT_NEAR(pic->rect.width(), page.mm_seitenbreite - page.mm_links - page.mm_rechts,
                        1e-6);
        }
    }
    EXPECT_EQ(pictures, 1);
}

TEST_F(PortraitProtocolTest, ProgressTextsAndCancelAfterTheRunningSection)
{
    page.PrintElement[ElemHazards] = true;
    RecordingProgress progress;
    // Cancelling on this step lets the running section finish. Drawing stops before the report
    // section and the landscape run.
    progress.cancelAfter = QStringLiteral("Beschreibung des Arbeitssystems ...");
    const ProtocolDocuments docs = draw(&progress);
    EXPECT_EQ(progress.subtitles, QStringList({kSubtitlePortraitHalf}));
    // Each step carries its percent. The first four show the load step, the printer connection,
    // the title page and the RTF attachment in that order.
    EXPECT_EQ(progress.steps.mid(0, 4),
              QStringList({QStringLiteral("Lade die Bewertung der Gefährdungen ... 10"),
                           QStringLiteral("Stelle Verbindung zum Drucker her ... 3"),
                           QStringLiteral("Drucke Titelseite ... 10"),
                           QStringLiteral("Externe RTF-Datei ... 15")}));
    EXPECT_TRUE(docs.cancelled);
    EXPECT_FALSE(docs.landscapeRan);
    const Texts t(docs.portrait);
    // The general data that were running are complete; nothing after them.
    EXPECT_EQ(t.pageOf(QStringLiteral("Allgemeine Angaben zum Arbeitssystem")), 2);
    EXPECT_EQ(t.pageOf(QStringLiteral(
                  "Sicherheitstechnische Bewertung und Folgemaßnahmen für den Betrieb")),
              0);
    // Even after cancelling, the last portrait page gets its footer.
    EXPECT_EQ(
        t.countStarting(QStringLiteral("Druckdatum"), static_cast<int>(docs.portrait.pages.size())),
        1);
}

TEST_F(PortraitProtocolTest, LandscapePagesTurnTheMarginsAndNumberAfterThePortraitPages)
{
    page.PrintElement[ElemHazards] = true;
    // All four margins differ so that their rotation is visible: landscape left is the portrait
    // bottom (12), top is the portrait left (14), right is the portrait top (11) and bottom is the
    // portrait right (13).
    page.mm_oben = 11;
    page.mm_unten = 12;
    page.mm_rechts = 13;
    page.mm_links = 14;
    LandscapeSections sections;
    // The hazard section callback gets the landscape pages and a start y. Whatever pageBreak
    // returns is handed back as the section's result.
    sections.hazards = [](ProtocolPages& pages, double y, const QStringList&) {
        EXPECT_EQ(pages.left(), 12);
        EXPECT_EQ(pages.top(), 14);
        EXPECT_EQ(pages.right(), 11);
        EXPECT_EQ(pages.bottom(), 13);
        EXPECT_EQ(pages.pageWidth(), 297);
        // A section starts its page itself (header), then breaks once.
        pages.startSection(y);
        return pages.pageBreak();
    };
    const ProtocolDocuments docs = draw(nullptr, sections);
    ASSERT_TRUE(docs.landscapeRan);
    const int portraitPages = static_cast<int>(docs.portrait.pages.size());
    ASSERT_EQ(docs.landscape.pages.size(), 2u);
    EXPECT_EQ(docs.landscape.pages[0].size, QSizeF(297, 210));
    const Texts t(docs.landscape);
    // Landscape pages are numbered after the portrait pages: the second landscape page shows
    // portraitPages + 2 in both header and footer.
    EXPECT_EQ(t.count(QStringLiteral("Seite %1").arg(portraitPages + 2), 2), 2);
    EXPECT_EQ(t.count(QStringLiteral("Seite %1").arg(portraitPages + 1), 1), 2);

    // Only the hazard table: no portrait job, landscape pages from 1.
    page.PrintElement.fill(false);
    page.PrintElement[ElemHazards] = true;
    const ProtocolDocuments only = draw(nullptr, sections);
    EXPECT_FALSE(only.portraitRan);
    EXPECT_EQ(Texts(only.landscape).count(QStringLiteral("Seite 1"), 1), 2);
}

// HeaderCellText takes the cell type, the footer flag, the free text, the page number and the
// sources. Only the page cell in a footer changes under method 2, giving "Page 7" instead of
// "Seite 7". Types 0 and 5 give empty text, and type 4 returns the free text.
TEST(ProtocolCells, TextOfEveryCellTypeUnderEveryMethod)
{
    ProtocolSources s;
    s.assessmentDate = QStringLiteral("01.02.2026");
    s.assessmentDescription = QStringLiteral("Erstbewertung");
    s.workSystemName = QStringLiteral("Dreherei");
    s.today = QDate(2026, 12, 3);
    struct Case {
        int type;
        const char* header;       // under every method
        const char* footerMethod; // footer under methods 0, 1 / 2
        const char* footerTalvik;
    };
    const Case cases[] = {
        {0, "", "", ""},
        {1, "Datum der Bewertung: 01.02.2026", "Datum der Bewertung: 01.02.2026",
         "Datum der Bewertung: 01.02.2026"},
        {2, "Druckdatum: 03.12.2026", "Druckdatum: 03.12.2026", "Druckdatum: 03.12.2026"},
        {3, "Seite 7", "Seite 7", "Page 7"},
        {4, "frei", "frei", "frei"},
        {5, "", "", ""},
        {6, "Dreherei", "Dreherei", "Dreherei"},
        {7, "Erstbewertung", "Erstbewertung", "Erstbewertung"},
    };
    for (const Case& c : cases) {
        for (int method = 0; method <= 2; ++method) {
            s.method = method;
            EXPECT_EQ(HeaderCellText(c.type, false, QStringLiteral("frei"), 7, s),
                      QString::fromUtf8(c.header))
                << c.type << " " << method;
            // method > 1 selects the third column, so methods 0 and 1 share the footerMethod
            // texts.
            EXPECT_EQ(HeaderCellText(c.type, true, QStringLiteral("frei"), 7, s),
                      QString::fromUtf8(method > 1 ? c.footerTalvik : c.footerMethod))
                << c.type << " " << method;
        }
    }
    s.assessmentDate.clear();
    // With no assessment date, the cell is empty rather than showing its label alone.
    EXPECT_EQ(HeaderCellText(CellAssessDate, false, QString(), 1, s), QString());
}

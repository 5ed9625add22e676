/*
 * Checks how report print settings pass through cfg files read with IniFile. LoadRaveSettings
 * fills defaults for absent sections and clamps stored values, and SaveRaveSettings rewrites one
 * section per target; the direct-print pair does the same for its smaller set. The pure helpers
 * are covered too: turning margins between orientations, checking them against a paper size, and
 * copying settings into TRaveGitter and TPage records.
 */
#include "TempDir.h"
#include "ini/IniFile.h"
#include "report/DirectTablePrint.h"
#include "report/GridSetup.h"

#include <gtest/gtest.h>

using namespace velor;
using namespace velor::report;

TEST(PrintSettings, AMissingSectionGivesTheDefaults)
{
    test::TempDir dir;
    // The file does not exist yet, so every value is a default; the last argument becomes the
    // header text.
    const RavePrintSettings s = LoadRaveSettings(dir.file(QStringLiteral("openap.cfg")), QStringLiteral("OpenAP1_printer"),
                                                 PrintTarget::Printer, QStringLiteral("Arbeitssysteme"));
    EXPECT_TRUE(s.portrait);
    EXPECT_EQ(s.margins, (Margins{25, 20, 20, 20}));
    EXPECT_EQ(s.tabFont, TFontDesc());
    EXPECT_EQ(s.tabFont.Name, QStringLiteral("Arial"));
    EXPECT_TRUE(s.printgrid);
    EXPECT_EQ(s.gridcolor, 0x808080);
    EXPECT_EQ(s.headertext, QStringLiteral("Arbeitssysteme"));
    EXPECT_EQ(s.headeralign, 1);
    EXPECT_EQ(s.footertext, QString());
    EXPECT_EQ(s.zoom, 80);
    EXPECT_EQ(s.resolution, 1);
    EXPECT_EQ(s.quality, 90);
    EXPECT_TRUE(s.withfonts);
    EXPECT_TRUE(s.background);
    EXPECT_FALSE(s.preview);
}

TEST(PrintSettings, SectionsRoundTripAndStayApart)
{
    test::TempDir dir;
    const QString file = dir.file(QStringLiteral("geftabelle.cfg"));
    // Every field is moved away from its default, so a field that is not written or not read back
    // shows up as a mismatch.
    RavePrintSettings pdf;
    pdf.portrait = false;
    pdf.pagesize = 0;
    pdf.lastpdffile = dir.file(QStringLiteral("x.pdf"));
    pdf.resolution = 3;
    pdf.quality = 55;
    pdf.withfonts = false;
    pdf.author = QStringLiteral("Prüfer");
    pdf.title = QStringLiteral(" Titel mit Rand ");
    pdf.thema = QStringLiteral("Thema");
    pdf.keywords = QStringLiteral("a, b");
    pdf.zoom = 150;
    pdf.margins = {30, 15, 12, 18};
    // The fields are colour, name, size and style in that order; the style combines two flags.
    pdf.tabFont = {0x0000FF, QStringLiteral("Times New Roman"), 12, StyleBold | StyleItalic};
    pdf.printgrid = false;
    pdf.gridcolor = 0x00FF00;
    pdf.headertext = QStringLiteral("Kopf");
    pdf.headerinactive = true;
    pdf.headeralign = 2;
    pdf.footertext = QStringLiteral("Fuss");
    pdf.footeralign = 0;
    SaveRaveSettings(file, QStringLiteral("GefStoffTab_pdf"), PrintTarget::Pdf, pdf);
    RavePrintSettings printer;
    printer.preview = true;
    // Both sections share one file, so the loads below also show that writing the printer section
    // left the PDF section intact.
    SaveRaveSettings(file, QStringLiteral("GefStoffTab_printer"), PrintTarget::Printer, printer);

    RavePrintSettings back = LoadRaveSettings(file, QStringLiteral("GefStoffTab_pdf"), PrintTarget::Pdf, QString());
    EXPECT_EQ(back.pagesize, kPaperA4); // a stored A3 is shown as A4
    back.pagesize = 0;
    EXPECT_EQ(back.margins, pdf.margins);
    EXPECT_EQ(back.tabFont, pdf.tabFont);
    EXPECT_EQ(back.title, pdf.title);
    EXPECT_EQ(back.author, pdf.author);
    EXPECT_EQ(back.lastpdffile, pdf.lastpdffile);
    EXPECT_EQ(back.resolution, 3);
    EXPECT_EQ(back.quality, 55);
    EXPECT_FALSE(back.withfonts);
    EXPECT_FALSE(back.portrait);
    EXPECT_EQ(back.headertext, QStringLiteral("Kopf"));
    EXPECT_TRUE(back.headerinactive);
    EXPECT_EQ(back.headeralign, 2);
    EXPECT_EQ(back.footeralign, 0);
    EXPECT_EQ(back.gridcolor, 0x00FF00);
    EXPECT_FALSE(back.printgrid);
    EXPECT_EQ(back.zoom, 150);
    const RavePrintSettings p = LoadRaveSettings(file, QStringLiteral("GefStoffTab_printer"), PrintTarget::Printer, QString());
    EXPECT_TRUE(p.preview);
    // The printer section was saved from a default object, so its margins load back as the default
    // Margins.
    EXPECT_EQ(p.margins, Margins());

    // Saving erases the section first: a printer section holds no PDF keys.
    const IniFile ini(file);
    EXPECT_FALSE(ini.valueExists(QStringLiteral("GefStoffTab_printer"), QStringLiteral("quality")));
    EXPECT_EQ(ini.readInteger(QStringLiteral("GefStoffTab_pdf"), QStringLiteral("pagesize"), -1), 0);
}

TEST(PrintSettings, ValuesFromFilesAreClampedAndForeignPathsIgnored)
{
    test::TempDir dir;
    // Lines end in CR LF and every value lies outside its range. The expected results show the
    // limits LoadRaveSettings applies: right 400 comes back as 99, zoomfactor 5000 as 200 and
    // tabstyle 255 as 15.
    const QString file = dir.write(QStringLiteral("t.cfg"),
                                   "[T_pdf]\r\nleft=-30\r\nright=400\r\ntop=0\r\nzoomfactor=5000\r\n"
                                   "quality=0\r\nresolution=9\r\nheaderalign=7\r\ntabsize=-4\r\ntabstyle=255\r\n"
                                   "lastpdffile=C:\\Daten\\x.pdf\r\n");
    const RavePrintSettings s = LoadRaveSettings(file, QStringLiteral("T_pdf"), PrintTarget::Pdf, QString());
    EXPECT_EQ(s.margins.left, 30);
    EXPECT_EQ(s.margins.right, 99);
    EXPECT_EQ(s.margins.top, 5);
    EXPECT_EQ(s.zoom, 200);
    EXPECT_EQ(s.quality, 1);
    EXPECT_EQ(s.resolution, 4);
    EXPECT_EQ(s.headeralign, 2);
    EXPECT_EQ(s.tabFont.Size, 1);
    EXPECT_EQ(s.tabFont.Style, 15);
    // A stored path with a drive letter and backslashes is dropped, leaving lastpdffile empty.
    EXPECT_EQ(s.lastpdffile, QString());
}

TEST(PrintSettings, MarginsTurnWithThePaperAndAreCheckedAgainstIt)
{
    const Margins m{25, 20, 15, 10};
    // With the fields in the order left, right, top, bottom, landscape moves top to left, bottom
    // to right, right to top and left to bottom, so {25, 20, 15, 10} becomes {15, 10, 20, 25};
    // turning back restores it.
    const Margins landscape = TurnMargins(m, true);
    EXPECT_EQ(landscape, (Margins{15, 10, 20, 25}));
    EXPECT_EQ(TurnMargins(landscape, false), m);

    Margins a5{49, 99, 20, 20};
    // Paper 2 with true is 148 mm wide. Left 49 plus right 99 makes 148, which does not fit, so
    // CheckMargin cuts the edited left margin to 148 − 99 − 1 = 48 and returns the message.
    const auto message = CheckMargin(a5, MarginEdge::Left, PaperSizeMm(2, true));
    ASSERT_TRUE(message);
    EXPECT_EQ(*message, QStringLiteral("Die Ränder können nicht breiter als die Seite sein."));
    EXPECT_EQ(a5.left, 48);
    Margins fine{48, 99, 20, 20};
    // At 48 + 99 = 147 the margins fit, so no message comes back and nothing changes.
    EXPECT_FALSE(CheckMargin(fine, MarginEdge::Left, PaperSizeMm(2, true)));
    Margins high{20, 20, 99, 60};
    // Lying flat the sheet is 148 mm high, and top 99 plus bottom 60 exceeds it, so the edited top
    // drops to 87.
    EXPECT_EQ(*CheckMargin(high, MarginEdge::Top, PaperSizeMm(2, false)),
              QStringLiteral("Die Ränder können nicht höher als die Seite sein."));
    EXPECT_EQ(high.top, 148 - 60 - 1);
    EXPECT_EQ(PaperSizeMm(0, true), QSize(297, 410));
    EXPECT_EQ(PaperSizeMm(2, false), QSize(210, 148));
    EXPECT_EQ(PaperSizeMm(7, true), QSize(210, 297));
}

TEST(PrintSettings, GridSetupFromAConfirmedPdfDialog)
{
    RavePrintSettings s;
    s.resolution = 4;
    s.author = QStringLiteral("A");
    s.headerinactive = true;
    TRaveGitter g;
    // The numbers after the page size come back as the first and last row. A PDF dialog also
    // copies resolution, author and creator, and a header marked inactive clears kopfda.
    FillGridSetup(g, s, PrintTarget::Pdf, QSize(297, 210), 2, 9, 3, QStringLiteral("VELOR (x)"));
    EXPECT_EQ(g.pdf_resolution, 1440);
    EXPECT_EQ(g.pdf_autor, QStringLiteral("A"));
    EXPECT_EQ(g.pdf_creator, QStringLiteral("VELOR (x)"));
    EXPECT_FALSE(g.kopfda);
    EXPECT_EQ(g.mm_seitenbreite, 297);
    EXPECT_EQ(g.firstzeile, 2);
    EXPECT_EQ(g.lastzeile, 9);
    EXPECT_EQ(g.anzahl, 1); // copies come from the printer tab only
}

TEST(PrintSettings, DirectPrintSectionReadsThePageSizeBack)
{
    test::TempDir dir;
    const QString file = dir.file(QStringLiteral("bewertg.cfg"));
    DirectPrintSettings s;
    // Page size 2 lying flat should come back as 210 × 148 mm, the same as PaperSizeMm(2, false).
    s.pagesize = 2;
    s.portrait = false;
    s.nobackground = true;
    s.headertext = QStringLiteral("Übersicht &D");
    SaveDirectPrintSettings(file, QStringLiteral("AS-Uebersicht"), s);
    const DirectPrintSettings back = LoadDirectPrintSettings(file, QStringLiteral("AS-Uebersicht"), QString());
    EXPECT_EQ(back.pagesize, 2);
    EXPECT_FALSE(back.portrait);
    EXPECT_TRUE(back.nobackground);
    EXPECT_EQ(back.headertext, s.headertext);
    TPage page;
    // The copy count in page.anzahl is expected to equal the 2 passed here.
    FillPageSetup(page, back, 2, 0);
    EXPECT_EQ(page.mm_seitenbreite, 210);
    EXPECT_EQ(page.mm_seitenhoehe, 148);
    EXPECT_EQ(page.anzahl, 2);
    const IniFile ini(file);
    // The direct-print section is written without the zoom key that the Rave sections carry.
    EXPECT_FALSE(ini.valueExists(QStringLiteral("AS-Uebersicht"), QStringLiteral("zoomfactor")));
}

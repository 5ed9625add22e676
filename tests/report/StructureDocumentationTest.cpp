/*
 * Tests the structure documentation. Settings are read with defaults and written back to a
 * sectioned key=value file. Export file names are derived from the data file, and pages are drawn
 * from a StructureDocument with fonts, wrapping and page breaks. Also checked are PDF output with
 * its info fields and clipboard data carrying both RTF and plain text. sampleDoc supplies one unit
 * with one five-value row, and printed flattens recorded text ops into page number, position and
 * text.
 */
#include "report/StructureDocumentation.h"

#include "PdfTools.h"
#include "ScriptedServices.h"
#include "TempDir.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"
#include "report/PageRenderer.h"
#include "text/RtfReader.h"

#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace velor;
using namespace velor::report;

namespace {

StructureDocument sampleDoc()
{
    StructureDocument doc;
    // One unit whose title has a non-ASCII character, with one row of five column values.
    doc.push_back({QString::fromUtf8("Betrieb - Werk Süd"),
                   {WorkSystemValues{"Dreherei", "Werk 1", "Fertigung", "Halle A", "4711"}}});
    return doc;
}

// Texts of the recorded pages in order, with their page number and baseline.
struct Printed {
    int page;
    double x;
    double y;
    QString text;
};
// Pages are numbered from 1 and texts kept in recording order, page by page.
std::vector<Printed> printed(const ReportDocument& d)
{
    std::vector<Printed> out;
    for (size_t p = 0; p < d.pages.size(); ++p)
        for (const ReportOp& op : d.pages[p].ops)
            if (const auto* t = std::get_if<TextOp>(&op))
                out.push_back({int(p) + 1, t->pos.x(), t->pos.y(), t->text});
    return out;
}

TEST(StructureDocumentation, SettingsDefaultsAndRoundTrip)
{
    // Drops cached file contents so this read comes from the new, still missing file.
    IniFile::dropCache();
    test::TempDir dir;
    const QString cfg = dir.file("documentation.cfg");
    // The file does not exist yet, so every value is a default. Export paths come from the data
    // file by swapping the extension: /daten/BETRIEB.SKT becomes /daten/BETRIEB.pdf.
    TDokuSettings s = ReadDokuSettings(cfg, "/daten/BETRIEB.SKT");
    EXPECT_EQ(s.device, MediumPrinter);
    EXPECT_TRUE(s.preview);
    EXPECT_EQ(s.columns, kAllStructureColumns);
    EXPECT_EQ(s.btFont, (TFontDesc{0, "Arial", 10, 0}));
    EXPECT_EQ(s.zoFont, (TFontDesc{0, "Arial", 10, StyleBold}));
    EXPECT_TRUE(s.portrait);
    EXPECT_EQ(std::tie(s.left, s.right, s.top, s.bottom), std::make_tuple(30, 20, 25, 20));
    EXPECT_EQ(s.pdf, "/daten/BETRIEB.pdf");
    EXPECT_EQ(s.txt, "/daten/BETRIEB.txt");
    EXPECT_EQ(s.xls, "/daten/BETRIEB.xls");
    EXPECT_EQ(s.csv, "/daten/BETRIEB.csv");

    s.device = MediumCsv;
    s.columns = {true, false, false, false, true};
    s.zoFont = {255, "Courier New", 12, StyleItalic | StyleUnderline};
    s.portrait = false;
    s.left = 15;
    ASSERT_TRUE(WriteDokuSettings(cfg, s));
    const QByteArray bytes = dir.read("documentation.cfg");
    // The file starts with the Target section and uses CRLF line ends.
    EXPECT_TRUE(bytes.startsWith("[Target]\r\ndevice=6\r\n")) << bytes.toStdString();
    for (const char* key :
         {"[Printer]", "preview=1",        "[Files]",  "pdf=",      "txt=",     "xls=",
          "csv=",      "[Columns]",        "AP=1",     "BW=0",      "KST=1",    "[BTFont]",
          "[ZOFont]",  "font=Courier New", "style=6",  "color=255", "[Format]", "portrait=0",
          "[Margins]", "left=15",          "right=20", "top=25",    "bottom=20"})
        EXPECT_TRUE(bytes.contains(key)) << key;
    // The second argument no longer matters because the file now holds the export paths.
    const TDokuSettings back = ReadDokuSettings(cfg, "egal");
    EXPECT_EQ(back.device, MediumCsv);
    EXPECT_EQ(back.columns, s.columns);
    EXPECT_EQ(back.zoFont, s.zoFont);
    EXPECT_FALSE(back.portrait);
    EXPECT_EQ(back.left, 15);
    EXPECT_EQ(back.pdf, s.pdf);

    test::ScriptedServices script;
    script.expectMessage("Die Datei zum Sichern der Einstllungen konnte nicht erstellt werden.");
    // Every write now fails, which must produce the scripted message; the hook is cleared so later
    // tests write normally.
    Fs::setWriteFaultHook([](const QString&) { return 13; });
    EXPECT_FALSE(WriteDokuSettings(dir.file("neu.cfg"), s));
    Fs::setWriteFaultHook(nullptr);
}

TEST(StructureDocumentation, ExportNames)
{
    // The base name is kept and the extension swapped; an empty name falls back to lower-case
    // "betrieb".
    EXPECT_EQ(ProposedExportName("BETRIEB.SKT", MediumXls), "BETRIEB.xls");
    EXPECT_EQ(ProposedExportName("", MediumText), "betrieb.txt");
    EXPECT_EQ(ExportFilePath("BETRIEB.txt", "/bzo/"), "/bzo/BETRIEB.txt");
    // A Windows path keeps only its file name inside the given folder, while an absolute Unix path
    // stays as it is.
    EXPECT_EQ(ExportFilePath("D:\\Daten\\BETRIEB.pdf", "/bzo/"), "/bzo/BETRIEB.pdf");
    EXPECT_EQ(ExportFilePath("/home/x/b.csv", "/bzo/"), "/home/x/b.csv");
}

TEST(StructureDocumentation, PagesFontsAndWrapping)
{
    TDokuSettings s;
    s.portrait = false;
    StructureDocument doc = sampleDoc();
    // A 60-character word followed by a 200-character word too long for one landscape line, which
    // forces wrapping.
    doc[0].rows.push_back({QString(60, u'x') + " " + QString(200, u'y'), "", "", "", ""});
    const ReportDocument pages = DrawStructureDocumentation(doc, s);
    ASSERT_EQ(pages.pages.size(), 1u);
    EXPECT_EQ(pages.pages[0].size, QSizeF(297, 210));
    const auto texts = printed(pages);
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts[0].text, QString::fromUtf8("Betrieb - Werk Süd"));
    // The unit title starts at the left margin 30, and its rows are indented to 40.
    EXPECT_DOUBLE_EQ(texts[0].x, 30);
    EXPECT_TRUE(texts[1].text.contains("Dreherei - Werk 1 - Fertigung - Halle A - 4711"));
    EXPECT_DOUBLE_EQ(texts[1].x, 40);
    // The long line wraps onto further lines, each below the one before.
    EXPECT_GT(texts.size(), 3u);
    for (size_t i = 1; i < texts.size(); ++i)
        EXPECT_GT(texts[i].y, texts[i - 1].y);
    // Line height 1.1 x the font height: 10 pt.
    EXPECT_NEAR(texts[2].y - texts[1].y, 1.1 * 10 * 25.4 / 72, 1e-6);
    // The op after the title is the first row line, drawn in the row font, which is bold by
    // default.
    const auto* assignment = std::get_if<TextOp>(&pages.pages[0].ops[1]);
    ASSERT_TRUE(assignment);
    EXPECT_TRUE(assignment->font.bold());

    // Many units run onto further pages.
    StructureDocument many;
    for (int i = 0; i < 100; ++i)
        many.push_back(
            {QStringLiteral("Teil %1").arg(i), {WorkSystemValues{"A", "B", "C", "D", "E"}}});
    const ReportDocument long_ = DrawStructureDocumentation(many, TDokuSettings());
    EXPECT_GE(long_.pages.size(), 3u);
    // With the default portrait settings every baseline stays above the 20 mm bottom margin, at
    // 277.
    for (const Printed& p : printed(long_))
        EXPECT_LE(p.y, 297 - 20);
}

TEST(StructureDocumentation, PdfFile)
{
    test::TempDir dir;
    test::ScriptedServices services;
    const QString file = dir.file("BETRIEB.pdf");
    QString error;
    // StructurePdfSettings supplies the metadata checked below; on failure the error text is
    // shown.
    ASSERT_TRUE(WritePdf(DrawStructureDocumentation(sampleDoc(), TDokuSettings()),
                         StructurePdfSettings(file), &error))
        << error.toStdString();
    EXPECT_EQ(test::pdfInfoField(file, "Title"), "Betriebsstruktur");
    EXPECT_EQ(test::pdfInfoField(file, "Subject"), "Betriebsstruktur");
    EXPECT_EQ(test::pdfInfoField(file, "Creator"), "VELOR");
    EXPECT_EQ(test::pdfInfoField(file, "Producer"), "VELOR");
    EXPECT_EQ(test::pdfInfoField(file, "Author"), "");
    EXPECT_EQ(test::pdfInfoField(file, "Pages"), "1");
    const QString text = test::pdfText(file);
    EXPECT_TRUE(text.contains(QString::fromUtf8("Betrieb - Werk Süd")));
    EXPECT_TRUE(text.contains("Dreherei - Werk 1 - Fertigung - Halle A - 4711"));
}

TEST(StructureDocumentation, RichTextForTheClipboard)
{
    TDokuSettings s;
    s.btFont = {0x0000FF, "Times New Roman", 14, StyleItalic};
    s.columns = {true, false, false, false, true};
    const auto clipboard = StructureClipboardData(sampleDoc(), s);
    // With only columns 0 and 4 chosen, the row line is five spaces and then the two values joined
    // by " - ".
    EXPECT_EQ(clipboard->text(), QString::fromUtf8("Betrieb - Werk Süd\n     Dreherei - 4711"));
    const QByteArray rtf = clipboard->data("text/rtf");
    EXPECT_EQ(clipboard->data("application/rtf"), rtf);
    EXPECT_TRUE(rtf.startsWith("{\\rtf"));
    EXPECT_TRUE(rtf.contains("Times New Roman"));
    EXPECT_TRUE(rtf.contains("Arial"));
    // The title colour 0x0000FF appears as red in the colour table; \fs28 is 14 pt counted in
    // half-points.
    EXPECT_TRUE(rtf.contains("\\red255\\green0\\blue0"));
    EXPECT_TRUE(rtf.contains("\\fs28"));
    EXPECT_TRUE(rtf.contains("\\b"));
    // Read back: a paragraph per line, the title italic, the line bold.
    QTextDocument back;
    // Reading the RTF back yields one paragraph per line.
    readRtf(back, rtf);
    ASSERT_EQ(back.blockCount(), 2);
    EXPECT_EQ(back.firstBlock().text(), QString::fromUtf8("Betrieb - Werk Süd"));
    EXPECT_EQ(back.lastBlock().text(), "     Dreherei - 4711");
    EXPECT_TRUE(back.firstBlock().begin().fragment().charFormat().fontItalic());
    EXPECT_EQ(back.lastBlock().begin().fragment().charFormat().fontWeight(), QFont::Bold);
}

} // namespace

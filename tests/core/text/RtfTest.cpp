/*
 * Tests reading and writing RTF. These include plain-text fallback, a round trip of every format
 * the editor sets, escapes and skipped destinations, limits on nesting and numbers, formatting
 * from other writers, two word-processor files and the ruler indents. runs and paras reduce a
 * document to comparable per-run and per-paragraph values. Round-trip tests compare these between
 * a built document and the one readRtf makes from writeRtf's output.
 */
#include "text/DocumentFormat.h"
#include "text/RtfDocumentFormat.h"
#include "text/RtfReader.h"
#include "text/RtfWriter.h"

#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <gtest/gtest.h>

using namespace velor;

namespace {

// Every call reads into the same static document, so the pointer returned shows the most recent
// read.
QTextDocument* read(const QByteArray& rtf)
{
    static QTextDocument doc;
    readRtf(doc, rtf);
    return &doc;
}

QString text(const QByteArray& rtf)
{
    return read(rtf)->toRawText();
}

QByteArray testData(const char* name)
{
    QFile f(QStringLiteral(VELOR_SOURCE_DIR "/tests/data/rtf/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// Everything the editor can set on a run, resolved against the document default.
struct Run {
    QString text, family;
    qreal size;
    bool bold, italic, underline, strike;
    QRgb fg;
    // Tells a run with no foreground brush apart from one whose brush colour happens to match.
    bool hasFg;
    bool operator==(const Run&) const = default;
};

std::vector<Run> runs(const QTextDocument& doc)
{
    std::vector<Run> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            // Resolving against the document default makes a run that leaves a property unset
            // equal to one that sets it to the default value.
            const QFont font = f.font().resolve(doc.defaultFont());
            out.push_back({it.fragment().text(), font.families().value(0, font.family()),
                           font.pointSizeF(), font.bold(), font.italic(), font.underline(),
                           font.strikeOut(), f.foreground().color().rgb(),
                           f.hasProperty(QTextFormat::ForegroundBrush)});
        }
    return out;
}

struct Para {
    QString text;
    int align;
    // Stored as hundredths: a textIndent of -13.3333 gives qRound(-1333.333) = -1333, so margins
    // compare to two decimals.
    int left, right, indent; // pixels, rounded
    int list;                // list style, 0 = none
    bool operator==(const Para&) const = default;
};

std::vector<Para> paras(const QTextDocument& doc)
{
    std::vector<Para> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat f = b.blockFormat();
        // Only the horizontal bits of the alignment are kept, so vertical flags do not affect the
        // comparison.
        out.push_back({b.text(), int(f.alignment() & Qt::AlignHorizontal_Mask),
                       qRound(f.leftMargin() * 100), qRound(f.rightMargin() * 100),
                       qRound(f.textIndent() * 100),
                       b.textList() ? int(b.textList()->format().style()) : 0});
    }
    return out;
}

TEST(Rtf, OnlyTextStartingWithRtfHeaderIsRich)
{
    EXPECT_TRUE(looksLikeRtf("{\\rtf1 x}"));
    // A single leading space is enough to make the text count as plain.
    EXPECT_FALSE(looksLikeRtf(" {\\rtf1 x}"));
    EXPECT_FALSE(looksLikeRtf("Text"));
    QTextDocument doc;
    // Plain text is loaded as Windows-1252 (byte 0xE4 is ä), and CRLF becomes one paragraph break.
    rtfDocumentFormat().load(doc, "Zeile 1\r\nZeile \xE4");
    EXPECT_EQ(doc.toPlainText(), "Zeile 1\nZeile ä");
    EXPECT_TRUE(rtfDocumentFormat().isRich());
}

TEST(Rtf, EveryEditorFormatReadsBackUnchanged)
{
    QTextDocument doc;
    doc.setDefaultFont(QFont("Arial", 10));
    QTextCursor c(&doc);
    auto put = [&](const QString& t, auto&& change) {
        QTextCharFormat f;
        change(f);
        c.insertText(t, f);
    };
    put("normal ", [](QTextCharFormat&) {});
    put("fett ", [](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); });
    put("kursiv ", [](QTextCharFormat& f) { f.setFontItalic(true); });
    put("unterstrichen ", [](QTextCharFormat& f) { f.setFontUnderline(true); });
    put("durchgestrichen ", [](QTextCharFormat& f) { f.setFontStrikeOut(true); });
    put("rot ", [](QTextCharFormat& f) { f.setForeground(QColor(200, 10, 20)); });
    put("Times 14,5 ", [](QTextCharFormat& f) {
        f.setFontFamilies({"Times New Roman"});
        f.setFontPointSize(14.5);
    });
    put("alles", [](QTextCharFormat& f) {
        f.setFontFamilies({"Courier New"});
        f.setFontPointSize(8);
        f.setFontWeight(QFont::Bold);
        f.setFontItalic(true);
        f.setFontUnderline(true);
        f.setFontStrikeOut(true);
        f.setForeground(QColor(0, 0, 255));
    });
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.insertBlock(centred);
    // Characters that need escaping in RTF: backslash, braces, characters outside Windows-1252, a
    // character outside the BMP, a non-breaking space and a tab.
    c.insertText("zentriert \\ {Klammern} äöüß € \u2013 \u03B1\u0416 \U0001F600 a\u00A0b\tTab");
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    right.setRightMargin(20);
    c.insertBlock(right);
    c.insertText(QString("rechts") + QChar::LineSeparator + "zweite Zeile");
    QTextBlockFormat indented;
    indented.setAlignment(Qt::AlignLeft);
    indented.setLeftMargin(40);       // 30 pt: the ruler's first + left indent
    indented.setTextIndent(-13.3333); // hanging first line, 10 pt
    c.insertBlock(indented);
    c.insertText("eingerückt");
    c.insertBlock(QTextBlockFormat());
    c.insertText("Punkt 1");
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    c.createList(bullets);
    c.insertBlock();
    c.insertText("Punkt 2");
    QTextBlockFormat plain;
    plain.setAlignment(Qt::AlignLeft);
    c.insertBlock(plain);
    c.setBlockFormat(plain);
    QTextCharFormat big;
    big.setFontPointSize(20);
    c.setBlockCharFormat(big); // an empty paragraph keeps its size
    c.insertBlock(plain);
    c.insertText("Ende");

    const QByteArray rtf = writeRtf(doc);
    // Output starts with the Windows-1252 code-page header and ends with CRLF; the loop below
    // requires every byte to be 7-bit, so all other characters must be escaped.
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    EXPECT_TRUE(rtf.endsWith("}\r\n"));
    for (char ch : rtf)
        EXPECT_TRUE(static_cast<unsigned char>(ch) < 0x80) << "7-bit output";

    QTextDocument back;
    back.setDefaultFont(QFont("Arial", 10));
    readRtf(back, rtf);
    EXPECT_EQ(back.toRawText(), doc.toRawText());
    EXPECT_EQ(runs(back), runs(doc));
    EXPECT_EQ(paras(back), paras(doc));
    ASSERT_EQ(back.blockCount(), doc.blockCount());
    // The two list items must share one QTextList after reading, not get one each.
    EXPECT_EQ(back.findBlockByNumber(4).textList(), back.findBlockByNumber(5).textList());
    EXPECT_EQ(back.findBlockByNumber(6).charFormat().fontPointSize(), 20);
    // Writing again gives the same bytes.
    EXPECT_EQ(writeRtf(back), rtf);
}

TEST(Rtf, NumberedListsAndSpacingSurvive)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextBlockFormat spaced;
    spaced.setTopMargin(8);
    spaced.setBottomMargin(4);
    c.setBlockFormat(spaced);
    c.insertText("eins");
    QTextListFormat numbered;
    numbered.setStyle(QTextListFormat::ListDecimal);
    c.createList(numbered);
    c.insertBlock();
    c.insertText("zwei");
    QTextDocument back;
    readRtf(back, writeRtf(doc));
    ASSERT_EQ(back.blockCount(), 2);
    ASSERT_TRUE(back.begin().textList());
    EXPECT_EQ(back.begin().textList()->format().style(), QTextListFormat::ListDecimal);
    EXPECT_EQ(back.begin().textList()->count(), 2);
    EXPECT_DOUBLE_EQ(back.begin().blockFormat().topMargin(), 8);
    EXPECT_DOUBLE_EQ(back.begin().blockFormat().bottomMargin(), 4);
}

// Each case pairs RTF input with the raw text readRtf must produce.
TEST(Rtf, ReadsEscapesAndSkipsWhatIsNoText)
{
    struct Case {
        const char* rtf;
        const char* text;
    } cases[] = {
        {"{\\rtf1\\ansi Gr\\'f6\\'dfe \\'80}", "Größe €"},
        {"{\\rtf1\\uc1 \\u945?\\u-10179?\\u-8704?x}", "α\U0001F600x"},
        // Surrogates without their partner become U+FFFD; a pair after them stays whole.
        {"{\\rtf1 \\u-10179?a\\u-8704?\\u-10179?\\u-8704?}", "\uFFFDa\uFFFD\U0001F600"},
        {"{\\rtf1\\uc2 \\u1046\\'3f\\'3fa}", "Жa"},
        {"{\\rtf1 {\\upr{a\\'e4}{\\*\\ud{b\\u1046?}}}}", "bЖ"},
        {"{\\rtf1 a{\\*\\unknown geheim}b}", "ab"},
        {"{\\rtf1 {\\info{\\title Titel}}{\\stylesheet{\\s0 Normal;}}Text}", "Text"},
        {"{\\rtf1 a{\\pict\\pngblip 89504e47{\\x}}b}", "ab"},
        {"{\\rtf1 a{\\pict\\bin5 }{{{{}b}", "ab"},
        {"{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt Verweis}}}", "Verweis"},
        {"{\\rtf1 \\trowd\\cellx100\\cellx200 A\\cell B\\cell\\row C}", "A\tB\u2029C"},
        {"{\\rtf1 {\\pntext \\'b7\\tab}{\\*\\pn\\pnlvlblt}Punkt}", "Punkt"},
        {"{\\rtf1 {\\header Kopf}{\\footnote Fuss}Rumpf}", "Rumpf"},
        {"{\\rtf1 a\\par b\\line c\\tab d\\~e\\emdash\\ldblquote}", "a\u2029b\u2028c\td\u00A0e—“"},
        {"{\\rtf1 a{\\v versteckt}b}", "ab"},
        {"{\\rtf1 a\\\\b\\{c\\}}", "a\\b{c}"},
        {"{\\rtf1 a}nach dem Ende", "a"},
        {"{\\rtf1 ohne Ende", "ohne Ende"},
        {"{\\rtf1 a\\u", "a"},
        {"{\\rtf1 a\\'4", "a"},
        {"{\\rtf1 {\\fonttbl{\\f0 Ari\\'e4l;}}{\\colortbl;\\red1;}x}", "x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(c.rtf), QString::fromUtf8(c.text)) << c.rtf;
}

TEST(Rtf, DeepNestingAndHugeNumbersAreBounded)
{
    QByteArray deep = "{\\rtf1 a";
    deep += QByteArray(100000, '{') + "tief" + QByteArray(100000, '}') + "b}";
    // The 50-deep group below stays within the limit and keeps its text.
    EXPECT_EQ(text(deep), "ab"); // groups beyond the depth limit are skipped whole
    QByteArray shallow = "{\\rtf1 a" + QByteArray(50, '{') + "c" + QByteArray(50, '}') + "b}";
    EXPECT_EQ(text(shallow), "acb");
    // Out-of-range numbers give bounded results: this input yields no text, and the next keeps its
    // "x".
    EXPECT_EQ(text("{\\rtf1\\fs99999999999999999999 \\li-99999999999999 \\bin99999999999999 x}"),
              "");
    EXPECT_EQ(text("{\\rtf1\\fs99999999999 \\cf77777 \\f-5 x}"), "x");
}

TEST(Rtf, ReadsFormattingOfOtherWriters)
{
    QTextDocument* doc =
        read("{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0\\froman Times;}{\\f1\\fswiss "
             "Arial{\\*\\falt Helvetica};}}{\\colortbl;\\red255\\green0\\blue0;}"
             "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23"
             "{\\leveltext\\'01\\u-3913 ?;}}\\listid7}{\\list{\\listlevel\\levelnfc0}"
             "\\listid8}}{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}"
             "{\\listoverride\\listid8\\ls2}}"
             "\\pard\\qc\\fs28\\b\\cf1 Titel\\par"
             "\\pard\\ls1\\li720\\fi-360{\\listtext \\'b7\\tab}\\plain Eins\\par"
             "\\pard\\ls2\\li720\\fi-360{\\listtext 1.\\tab}\\f0 Zwei\\par}");
    ASSERT_EQ(doc->blockCount(), 4);
    const QTextBlock title = doc->begin();
    EXPECT_EQ(title.text(), "Titel");
    EXPECT_EQ(title.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const QTextCharFormat f = title.begin().fragment().charFormat();
    EXPECT_EQ(f.fontFamilies().toStringList(), QStringList{"Arial"});
    EXPECT_EQ(f.fontPointSize(), 14);
    EXPECT_EQ(f.fontWeight(), QFont::Bold);
    EXPECT_EQ(f.foreground().color(), QColor(255, 0, 0));
    const QTextBlock one = title.next();
    EXPECT_EQ(one.text(), "Eins");
    ASSERT_TRUE(one.textList());
    EXPECT_EQ(one.textList()->format().style(), QTextListFormat::ListDisc);
    // \plain resets character formatting, leaving 12 pt, the RTF default size.
    EXPECT_EQ(one.begin().fragment().charFormat().fontPointSize(), 12); // \plain
    const QTextBlock two = one.next();
    ASSERT_TRUE(two.textList());
    EXPECT_EQ(two.textList()->format().style(), QTextListFormat::ListDecimal);
    // Different \ls numbers must give separate lists.
    EXPECT_NE(two.textList(), one.textList());
    EXPECT_EQ(two.begin().fragment().charFormat().fontFamilies().toStringList(),
              QStringList{"Times"});
}

// Files written once by two word processors from tests/data/rtf/source.html.
TEST(Rtf, WordProcessorFilesKeepAllText)
{
    const QStringList expected = {
        "Gefährdungsbeurteilung",
        "Drehmaschine",
        "Späne",
        "alte Regel",
        "Zentrierter Absatz mit Größe:",
        "16 Punkt",
        "roter Text",
        "Eingerückter Absatz: Lärm 85\u00A0dB(A), Preis 12 €, Maß „Zoll“ – Ende.",
        "Griechisch: αβγ, Kyrillisch: Жук, Zeichen: ✓",
        "Erster Punkt",
        "Zweiter Punkt",
        "Schritt eins",
        "Schritt zwei",
        "Zelle A1\tZelle B1",
        "Zelle A2\tZelle B2",
        "danach Text.",
        "Verknüpfung",
        "Schluss.",
        "Rechtsbündig"};
    for (const char* file : {"libreoffice.rtf", "abiword.rtf"}) {
        QTextDocument doc;
        readRtf(doc, testData(file));
        const QString raw = doc.toRawText();
        for (const QString& part : expected)
            EXPECT_TRUE(raw.contains(part)) << file << ": " << part.toStdString() << "\n"
                                            << raw.toStdString();
        EXPECT_FALSE(raw.contains("Normal")) << file;                        // style sheet skipped
        EXPECT_FALSE(raw.contains("89504e47", Qt::CaseInsensitive)) << file; // picture skipped
        EXPECT_FALSE(raw.contains("HYPERLINK")) << file;
        // Formatting of the first paragraph survives too.
        bool bold = false;
        for (auto it = doc.begin().begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains("Gefährdungsbeurteilung"))
                bold = it.fragment().charFormat().fontWeight() >= QFont::Bold;
        EXPECT_TRUE(bold) << file;
        // And what we write of it reads back with the same text.
        QTextDocument again;
        readRtf(again, writeRtf(doc));
        // Writing the document read from another writer and reading it again keeps the raw text.
        EXPECT_EQ(again.toRawText(), raw) << file;
    }
}

} // namespace

#include "text/RulerIndents.h"

namespace {

// Each case gives indents in points, the widget width and the expected x of the three markers;
// releasing a marker where it stands must give the same indents back.
TEST(RulerIndents, MarkersFollowTheIndentsAndReleaseGivesThemBack)
{
    struct Case {
        RulerIndents in;
        int width, first, left, right;
    } cases[] = {
        {{0, 0, 0}, 600, 2, 2, 600 - 6 - 8},
        {{30, -10, 12}, 600, 42, 29, 600 - 6 - 24},
        {{9, 9, 1}, 400, 14, 26, 400 - 6 - 9},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Ruler::firstMarkerX(c.in), c.first);
        EXPECT_EQ(Ruler::leftMarkerX(c.in), c.left);
        EXPECT_EQ(Ruler::rightMarkerX(c.in, c.width), c.right);
        // A marker released where it stands (grab offset: half of an 8-pixel marker).
        const int first = Ruler::firstIndentAt(c.first, 4);
        EXPECT_EQ(first, c.in.first);
        // The left indent is found relative to the first indent just computed, as the left marker
        // stands at their sum.
        EXPECT_EQ(Ruler::leftIndentAt(c.left, 4, first), c.in.left);
        EXPECT_EQ(Ruler::rightIndentAt(c.right, 4, c.width), c.in.right);
    }
    // The block margins hold the same indents, and write and read back through RTF.
    QTextBlockFormat f;
    applyIndents(f, {30, -10, 12});
    // The left margin holds first plus left, 30 - 10 = 20 pt, and the text indent holds first
    // minus that sum, 10 pt. Both are in pixels at 4/3 px per pt.
    EXPECT_DOUBLE_EQ(f.leftMargin(), 20 * 4.0 / 3);
    EXPECT_DOUBLE_EQ(f.textIndent(), 10 * 4.0 / 3);
    EXPECT_EQ(indentsOf(f), (RulerIndents{30, -10, 12}));
    QTextDocument doc;
    QTextCursor(&doc).setBlockFormat(f);
    QTextCursor(&doc).insertText("x");
    QTextDocument back;
    readRtf(back, writeRtf(doc));
    EXPECT_EQ(indentsOf(back.begin().blockFormat()), (RulerIndents{30, -10, 12}));
    // Nothing is put left of the edge.
    applyIndents(f, {-5, -20, -3});
    EXPECT_EQ(indentsOf(f), (RulerIndents{0, 0, 0}));
}

} // namespace

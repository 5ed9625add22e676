/*
 * Unit tests of the wrapping helpers. NextToken and NextWord cut the first token or word off a
 * string they change in place. WrapText splits a text into lines no wider than a width measured by
 * a ReportCanvas. The fixture sets Arial 10 on its canvas, and widths that must fit exactly are
 * taken from TextWidth of sample strings.
 */
#include "report/ReportCanvas.h"
#include "report/WrapText.h"

#include <gtest/gtest.h>

using namespace velor::report;

namespace {

struct Fixture : ::testing::Test {
    Fixture() { c.SetFont(QStringLiteral("Arial"), 10); }
    ReportCanvas c;
};
using WrapText_ = Fixture;

} // namespace

TEST(WrapTokens, NextTokenAndNextWord)
{
    struct Case {
        const char* text;
        const char* token;
        const char* rest;
    } cases[] = {
        {"Hallo Welt", "Hallo ", "Welt"}, {"a,b", "a,", "b"},     {"Not-Aus", "Not-", "Aus"},
        {"z.B. so", "z.", "B. so"},       {"und/oder", "und/", "oder"}, {"ohne", "ohne", ""},
        {"\rx", "\r", "x"},               {"", "", ""},
    };
    // A token ends after a blank, comma, hyphen, period or slash, and the separator stays with the
    // token. CR is a token of its own. Text without a separator comes back whole and leaves the
    // rest empty.
    for (const Case& k : cases) {
        QString text = QString::fromLatin1(k.text);
        EXPECT_EQ(NextToken(text), QString::fromLatin1(k.token)) << k.text;
        EXPECT_EQ(text, QString::fromLatin1(k.rest)) << k.text;
    }
    QString words = QStringLiteral("eins zwei");
    EXPECT_EQ(NextWord(words), QStringLiteral("eins"));
    // NextWord stops before the blank and leaves it at the start of the rest.
    EXPECT_EQ(words, QStringLiteral(" zwei"));
}

TEST_F(WrapText_, EveryLineFitsAndTheTextIsKept)
{
    const QString text = QStringLiteral(
        "Die Schutzeinrichtung der Presse ist regelmäßig zu prüfen, Mängel sind sofort zu melden/"
        "beheben. Not-Aus-Schalter kennzeichnen.");
    for (double width : {20.0, 35.0, 60.0, 200.0}) {
        const QStringList lines = WrapText(width, text, c);
        QString joined;
        for (const QString& l : lines) {
            // The 1e-9 allowance absorbs rounding in summed widths.
            EXPECT_LE(c.TextWidth(l), width + 1e-9) << l.toStdString();
            joined += l;
        }
        // Nothing is lost: the lines hold the text plus the hyphens of split words.
        EXPECT_EQ(QString(joined).remove(u'-'), QString(text).remove(u'-')) << width;
    }
    EXPECT_EQ(WrapText(400, text, c).size(), 1);
}

TEST_F(WrapText_, BreaksAfterSeparatorsAndHyphenatesLongWords)
{
    // The width matches the first three tokens exactly, so line one ends after "wie " instead of
    // being hyphenated.
    const double w = c.TextWidth(QStringLiteral("Hallo Welt, wie "));
    const QStringList lines = WrapText(w, QStringLiteral("Hallo Welt, wie geht es"), c);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("Hallo Welt, wie "));
    EXPECT_EQ(lines[1], QStringLiteral("geht es"));

    const QString word = QStringLiteral("Donaudampfschifffahrtsgesellschaftskapitän");
    // Width 15 is narrower than the word, so it is cut into pieces that end in a hyphen, all but
    // the last.
    const QStringList pieces = WrapText(15, word, c);
    ASSERT_GE(pieces.size(), 3);
    for (int i = 0; i + 1 < pieces.size(); ++i)
        EXPECT_TRUE(pieces[i].endsWith(u'-')) << pieces[i].toStdString();
    EXPECT_FALSE(pieces.back().endsWith(u'-'));
}

TEST_F(WrapText_, ParagraphsBlanksAndControlCharacters)
{
    EXPECT_EQ(WrapText(50, QStringLiteral("eins\rzwei"), c), (QStringList{"eins", "zwei"}));
    // LF is dropped, and the empty paragraph between the two CRs prints as one blank line.
    EXPECT_EQ(WrapText(50, QStringLiteral("eins\r\n\r\nzwei"), c), (QStringList{"eins", " ", "zwei"}));
    // The tab becomes a blank and \x01 is dropped.
    EXPECT_EQ(WrapText(50, QStringLiteral("a\tb\x01"), c), (QStringList{"a b"}));
    EXPECT_EQ(WrapText(50, QStringLiteral("   "), c), (QStringList{"   "}));
    // Empty text, zero width, and text made only of dropped characters each give one blank line.
    EXPECT_EQ(WrapText(50, QString(), c), (QStringList{" "}));
    EXPECT_EQ(WrapText(0, QStringLiteral("x"), c), (QStringList{" "}));
    EXPECT_EQ(WrapText(50, QStringLiteral("\n\x02"), c), (QStringList{" "}));
}

TEST_F(WrapText_, ALineExactlyAsWideAsTheColumnEnds)
{
    const QString first = QStringLiteral("genau ");
    // The width equals "genau " exactly, so the line ends there and nothing is hyphenated.
    const QStringList lines = WrapText(c.TextWidth(first), first + QStringLiteral("breit"), c);
    EXPECT_EQ(lines, (QStringList{first, QStringLiteral("breit")}));
}

TEST_F(WrapText_, AColumnTooNarrowForACharacterAndHyphenStillEnds)
{
    // 0.5 is narrower than any character plus hyphen. Each of the seven characters, the blank
    // included, gets its own line ending in a hyphen, even the last.
    const QStringList lines = WrapText(0.5, QStringLiteral("abc def"), c);
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], QStringLiteral("a-"));
    EXPECT_EQ(lines.back(), QStringLiteral("f-"));
}

// WrapText against the plain form it replaces: the paragraphs built character by character,
// every token cut off the rest and appended to the line as a string of its own.
#include "report/ReportCanvas.h"
#include "report/WrapText.h"

#include <gtest/gtest.h>
#include <random>

using namespace velor::report;

namespace {

// Splits at CR into paragraphs. Tab becomes a blank. Of the codes below 32 only 21 is kept, so LF
// and the others vanish. An empty paragraph becomes one blank to keep blank lines. A trailing
// empty part is not added, so "eins\r\n\r\nzwei" gives "eins", " ", "zwei".
QStringList referenceParagraphs(const QString& text)
{
    QStringList paragraphs;
    QString current;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\t')
            current += u' ';
        else if (u == u'\r') {
            paragraphs.append(current.isEmpty() ? QStringLiteral(" ") : current);
            current.clear();
        } else if (u == 21 || u > 31)
            current += c;
    }
    if (!current.isEmpty())
        paragraphs.append(current);
    return paragraphs;
}

QStringList referenceWrap(double width, const QString& text, const ReportCanvas& canvas)
{
    const QString blank = QStringLiteral(" ");
    // Empty text, a width of zero or less, or text of dropped characters only all give one blank
    // line.
    if (text.isEmpty() || width <= 0)
        return {blank};
    const QStringList paragraphs = referenceParagraphs(text);
    if (paragraphs.isEmpty())
        return {blank};
    // Room for a split word's piece is the width minus "- ", so the added hyphen still fits.
    const double hyphenRoom = width - canvas.TextWidth(QStringLiteral("- "));
    QStringList lines;
    auto hyphenate = [&](QString& line, double& lineWidth) {
        QString part = canvas.TruncateText(line, hyphenRoom);
        if (part.isEmpty())
            part = line.left(line.at(0).isHighSurrogate() && line.size() > 1 ? 2 : 1);
        lines.append(part + u'-');
        line.remove(0, part.size());
        lineWidth = canvas.TextWidth(line);
    };
    for (QString rest : paragraphs) {
        QString line;
        double lineWidth = 0;
        while (!rest.isEmpty() || !line.isEmpty()) {
            const QString before = line;
            const double beforeWidth = lineWidth;
            // A token is taken only while the line is narrower than the width. A line that is
            // exactly full is therefore flushed before more text is added.
            if (lineWidth < width && !rest.isEmpty()) {
                const QString token = NextToken(rest);
                line += token;
                lineWidth += canvas.TextWidth(token);
            }
            if (lineWidth > width) {
                // On overflow, if the line before the token used at most 60 % of the width, or the
                // token added nothing, the line is hyphenated. Otherwise the part before the token
                // is emitted. Example with width 100 and a token of 40: a 70-wide line is emitted
                // and the token starts the next line; a 50-wide line is cut with a hyphen.
                if (beforeWidth <= 0.6 * width || before == line) {
                    hyphenate(line, lineWidth);
                } else {
                    lines.append(before);
                    line.remove(0, before.size());
                    lineWidth = canvas.TextWidth(line);
                }
            } else if (lineWidth >= width && !line.isEmpty()) {
                lines.append(line);
                line.clear();
                lineWidth = 0;
            }
            // At a paragraph's end the remainder is emitted once it fits.
            if (rest.isEmpty() && !line.isEmpty() && lineWidth <= width) {
                lines.append(line);
                line.clear();
                lineWidth = 0;
            }
        }
    }
    if (lines.isEmpty())
        lines.append(blank);
    return lines;
}

// Builds texts of up to 13 pieces: words, separators, CR and LF, tab, codes below 32, a lone high
// surrogate, and long words that need hyphenating.
QString randomText(std::mt19937& rng)
{
    static const QStringList pieces = {"Arbeitsplatz",
                                       "Werk",
                                       "1",
                                       " ",
                                       "  ",
                                       ",",
                                       "-",
                                       ".",
                                       "/",
                                       " - ",
                                       "\r",
                                       "\n",
                                       "\r\n",
                                       "\t",
                                       "\"",
                                       QString(QChar(0x01)),
                                       QString(QChar(0x15)),
                                       QString(QChar(0x1F)),
                                       QString(QChar(0x80)),
                                       QString(QChar(0x9F)),
                                       QString(QChar(0xE4)),
                                       QString::fromUtf8("Fräsen"),
                                       QString::fromUtf8("€"),
                                       QString::fromUtf8("😀"),
                                       QString(QChar(0xD83D)),
                                       QString(QChar(0xA0)),
                                       QString(QChar(0x2029)),
                                       "Donaudampfschifffahrtsgesellschaftskapitaen",
                                       "WWWWWWWWWWWWWWWWWWWWWWWW",
                                       "i"};
    QString text;
    // This can be 0, which gives an empty text.
    const int n = static_cast<int>(rng() % 14);
    for (int i = 0; i < n; ++i)
        text += pieces[static_cast<qsizetype>(rng() % pieces.size())];
    return text;
}

TEST(WrapTextEquivalence, LinesMatchThePlainForm)
{
    ReportCanvas canvas;
    // The fixed seed makes every run check the same 3000 cases, so the traced round reproduces a
    // failure.
    std::mt19937 rng(4711);
    const struct {
        const char* name;
        double size;
        bool bold;
    } fonts[] = {{"Arial", 10, false},
                 {"Arial", 14, true},
                 {"Times New Roman", 8, false},
                 {"Courier New", 12, true}};
    for (int round = 0; round < 3000; ++round) {
        const auto& f = fonts[rng() % std::size(fonts)];
        canvas.SetFont(QString::fromLatin1(f.name), f.size);
        canvas.SetBold(f.bold);
        const QString text = randomText(rng);
        double width;
        switch (rng() % 4) {
        case 0: // exactly as wide as a leading part
            // Choosing a prefix length of 0 gives width 0, which hits the blank-line case.
            width = canvas.TextWidth(text.left(static_cast<qsizetype>(rng() % (text.size() + 1))));
            break;
        case 1: // narrower than a character
            // Gives widths from 0.1 to 2.0.
            width = 0.1 + (rng() % 20) / 10.0;
            break;
        default:
            // Gives widths from 0 to 119.99.
            width = (rng() % 12000) / 100.0;
        }
        SCOPED_TRACE(::testing::Message()
                     << round << " width " << width << " text " << text.toStdString());
        // The whole list of lines must match, including the hyphens and the blank lines.
        EXPECT_EQ(WrapText(width, text, canvas), referenceWrap(width, text, canvas));
    }
}

} // namespace

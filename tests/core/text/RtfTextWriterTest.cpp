// RtfTextWriter against writeRtf of the document a text cursor fills with the same calls.
#include "text/RtfWriter.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <gtest/gtest.h>
#include <random>

using namespace velor;

namespace {

// A default format, then formats for bold, italic with colour, family with size and underline, and
// strike-out with background and superscript. A pixel-sized font has a ';' in its family name, and
// the last entry is an image format.
std::vector<QTextCharFormat> formats()
{
    std::vector<QTextCharFormat> out(1); // the default format
    QTextCharFormat f;
    f.setFontWeight(QFont::Bold);
    out.push_back(f);
    f = QTextCharFormat();
    f.setFontItalic(true);
    f.setForeground(QColor(180, 0, 0));
    out.push_back(f);
    f = QTextCharFormat();
    f.setFontFamilies({QStringLiteral("Times New Roman")});
    f.setFontPointSize(12);
    f.setFontUnderline(true);
    out.push_back(f);
    f = QTextCharFormat();
    f.setFontStrikeOut(true);
    f.setBackground(QColor(0, 0, 255));
    f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    out.push_back(f);
    f = QTextCharFormat();
    QFont font;
    font.setPixelSize(20);
    font.setFamilies({QStringLiteral("Co;urier")});
    f.setFont(font);
    f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    out.push_back(f);
    QTextImageFormat image;
    image.setName(QStringLiteral("bild.png"));
    out.push_back(image);
    return out;
}

// Joins 0 to 5 pieces. They include every line-ending order, C1 and C0 controls, a soft hyphen, a
// non-breaking hyphen, line and paragraph separators, noncharacters, the object replacement
// character, a lone high surrogate and a full surrogate pair.
QString randomText(std::mt19937& rng)
{
    static const QStringList pieces = {"",
                                       " ",
                                       "Werk",
                                       " Halle ",
                                       "\"",
                                       "\r",
                                       "\n",
                                       "\r\n",
                                       "\n\r",
                                       "\t",
                                       "\\{}",
                                       QString(QChar(0x80)),
                                       QString(QChar(0x9F)),
                                       QString(QChar(0xE4)),
                                       QString::fromUtf8("€"),
                                       QString::fromUtf8("ā"),
                                       QString(QChar(0xA0)),
                                       QString(QChar(0xAD)),
                                       QString(QChar(0x2011)),
                                       QString(QChar(0x2028)),
                                       QString(QChar(0x2029)),
                                       QString(QChar(0xFDD0)),
                                       QString(QChar(0xFDD1)),
                                       QString(QChar(0xFFFC)),
                                       QString(QChar(0xD83D)),
                                       QString::fromUtf8("😀"),
                                       QString(QChar(0x01))};
    QString text;
    const int n = static_cast<int>(rng() % 6);
    for (int i = 0; i < n; ++i)
        text += pieces[static_cast<qsizetype>(rng() % pieces.size())];
    return text;
}

// Over 400 seeded rounds, the same random calls go to a QTextCursor and to an RtfTextWriter, and
// the writer's output must equal writeRtf of the cursor's document.
TEST(RtfTextWriter, WritesWhatTheFilledDocumentWrites)
{
    const std::vector<QTextCharFormat> cf = formats();
    std::mt19937 rng(1252);
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        // The base font alternates between the QFont default and Arial 10, and both the document
        // and the writer get it.
        const QFont base = round % 2 ? QFont() : QFont(QStringLiteral("Arial"), 10);
        QTextDocument doc;
        doc.setDefaultFont(base);
        QTextCursor cursor(&doc);
        // Every format is registered before any step, and handles[k] stands for cf[k] in the
        // writer calls.
        RtfTextWriter writer(base);
        std::vector<int> handles;
        for (const QTextCharFormat& f : cf)
            handles.push_back(writer.addFormat(f));
        const int steps = static_cast<int>(rng() % 12);
        for (int i = 0; i < steps; ++i) {
            const size_t k = rng() % cf.size();
            // Cases 2 and 3 both insert text, so text is twice as likely as either block
            // operation.
            switch (rng() % 4) {
            case 0:
                cursor.setBlockCharFormat(cf[k]);
                writer.setBlockCharFormat(handles[k]);
                break;
            case 1:
                cursor.insertBlock(QTextBlockFormat(), cf[k]);
                writer.insertBlock(handles[k]);
                break;
            default: {
                const QString text = randomText(rng);
                cursor.insertText(text, cf[k]);
                writer.insertText(text, handles[k]);
            }
            }
        }
        EXPECT_EQ(writer.finish(), writeRtf(doc));
    }
}

} // namespace

// Randomized comparison of the structure exports with the plain builders they replace: one
// string list per row, joined and encoded line by line; the clipboard's rich text from a
// document filled one block per line, its plain text the lines joined.
#include "report/StructureDocumentation.h"
#include "structure/StructureDocument.h"
#include "platform/Cp1252.h"
#include "text/RtfWriter.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <random>

using namespace velor;
using namespace velor::report;

namespace {

// Builds a heading of "Betriebsteil" plus the captions of the chosen columns, then one row per
// work system led by its unit's title. A unit without rows adds no line here.
std::vector<QStringList> referenceTable(const StructureDocument& doc,
                                        const StructureColumns& columns)
{
    std::vector<QStringList> table;
    QStringList heading{QStringLiteral("Betriebsteil")};
    for (size_t k = 0; k < columns.size(); ++k)
        if (columns[k])
            heading << StructureColumnCaptions()[k];
    table.push_back(heading);
    for (const StructureDocUnit& unit : doc)
        for (const WorkSystemValues& row : unit.rows) {
            QStringList cells{unit.title};
            for (size_t k = 0; k < columns.size(); ++k)
                if (columns[k])
                    cells << row[k];
            table.push_back(cells);
        }
    return table;
}

// Indents by five spaces and follows each chosen value with " - ", then chops the last three
// characters. With no column chosen the chop eats into the indent and leaves two spaces.
QString referenceLine(const WorkSystemValues& row, const StructureColumns& columns)
{
    QString line = QStringLiteral("     ");
    for (size_t k = 0; k < row.size(); ++k)
        if (columns[k])
            line += row[k] + QStringLiteral(" - ");
    line.chop(3);
    return line;
}

// Writes each unit title and each of its row lines as its own line, encoded in CP1252 and ended
// with CRLF.
QByteArray referenceText(const StructureDocument& doc, const StructureColumns& columns)
{
    QByteArray out;
    for (const StructureDocUnit& unit : doc) {
        out += Cp1252::encode(unit.title) + "\r\n";
        for (const WorkSystemValues& row : unit.rows)
            out += Cp1252::encode(referenceLine(row, columns)) + "\r\n";
    }
    return out;
}

// Writes one tab-joined line per table row, encoded in CP1252 with CRLF.
QByteArray referenceXls(const StructureDocument& doc, const StructureColumns& columns)
{
    QByteArray out;
    for (const QStringList& cells : referenceTable(doc, columns))
        out += Cp1252::encode(cells.join(u'\t')) + "\r\n";
    return out;
}

// Quotes a field that holds ;, a quote, CR or LF, or that starts or ends with a space, and doubles
// inner quotes: a"b becomes "a""b". An empty field stays bare.
QString referenceCsvField(const QString& text)
{
    const bool quote = text.contains(u';') || text.contains(u'"') || text.contains(u'\r') ||
                       text.contains(u'\n') ||
                       (!text.isEmpty() && (text.front() == u' ' || text.back() == u' '));
    if (!quote)
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QByteArray referenceCsv(const StructureDocument& doc, const StructureColumns& columns)
{
    // The CSV starts with the UTF-8 byte order mark and, unlike the text and xls files, is UTF-8
    // throughout.
    QByteArray out("\xEF\xBB\xBF");
    for (const QStringList& cells : referenceTable(doc, columns)) {
        QStringList fields;
        for (const QString& c : cells)
            fields << referenceCsvField(c);
        out += fields.join(u';').toUtf8() + "\r\n";
    }
    return out;
}

// Builds one block per line. The first line takes over the document's existing empty block and
// later ones insert a new block, so no empty paragraph is left at the start.
QByteArray referenceRtf(const StructureDocument& doc, const TDokuSettings& s)
{
    QTextDocument text;
    QTextCursor cursor(&text);
    auto format = [](const TFontDesc& f) {
        QTextCharFormat cf;
        QFont font;
        font.setFamilies({f.Name});
        // A font size below 1 is raised to 1.
        font.setPointSize(std::max(1, f.Size));
        font.setBold(f.bold());
        font.setItalic(f.italic());
        font.setUnderline(f.underline());
        font.setStrikeOut(f.strikeout());
        cf.setFont(font);
        cf.setForeground(ColorFromWin(f.Color));
        return cf;
    };
    const QTextCharFormat bt = format(s.btFont);
    const QTextCharFormat zo = format(s.zoFont);
    bool first = true;
    auto paragraph = [&](const QString& line, const QTextCharFormat& cf) {
        if (!first)
            cursor.insertBlock(QTextBlockFormat(), cf);
        else
            cursor.setBlockCharFormat(cf);
        first = false;
        cursor.insertText(line, cf);
    };
    for (const StructureDocUnit& unit : doc) {
        paragraph(unit.title, bt);
        for (const WorkSystemValues& row : unit.rows)
            paragraph(referenceLine(row, s.columns), zo);
    }
    return writeRtf(text);
}

QString referencePlain(const StructureDocument& doc, const StructureColumns& columns)
{
    QStringList lines;
    for (const StructureDocUnit& unit : doc) {
        lines << unit.title;
        for (const WorkSystemValues& row : unit.rows)
            lines << referenceLine(row, columns);
    }
    // Lines are joined by LF with no trailing newline.
    return lines.join(u'\n');
}

// Texts built from pieces that quoting, encoding and line splitting treat specially.
QString randomText(std::mt19937& rng)
{
    // Besides plain words the pieces include separators, quotes, line breaks, a tab, backslash and
    // braces, characters outside CP1252 and surrogate halves standing alone.
    static const QStringList pieces = {
        "", " ", "a", "Werk", ";", "\"", "\r", "\n", "\r\n", "\t", QString::fromUtf8("ü"),
        QString::fromUtf8("€"), QString::fromUtf8("ā"), QString(QChar(0x2029)),
        QString(QChar(0xD83D)), QString(QChar(0xDE00)), QString::fromUtf8("😀"), "\\{}",
        QString(QChar(0xA0)), QString(QChar(0x80)), QString(QChar(0x9F)), QString(QChar(0xE4)),
        QString(QChar(0x2028)), QString(QChar(0xFDD0)), QString(QChar(0xFDD1)),
        QString(QChar(0xFFFC)), " Werk ", "\r\r\n\n"};
    QString text;
    // A text joins 0 to 4 random pieces, so empty texts are frequent.
    const int n = static_cast<int>(rng() % 5);
    for (int i = 0; i < n; ++i)
        text += pieces[static_cast<qsizetype>(rng() % pieces.size())];
    return text;
}

TEST(StructureExportEquivalence, BytesMatchThePlainBuilders)
{
    // The fixed seed makes every run produce the same 200 documents.
    std::mt19937 rng(29);
    for (int round = 0; round < 200; ++round) {
        StructureDocument doc;
        // Each round builds 0 to 4 units, each with 0 to 3 rows.
        const int units = static_cast<int>(rng() % 5);
        for (int u = 0; u < units; ++u) {
            StructureDocUnit unit{randomText(rng), {}};
            const int rows = static_cast<int>(rng() % 4);
            for (int r = 0; r < rows; ++r) {
                WorkSystemValues row;
                for (QString& v : row)
                    v = randomText(rng);
                unit.rows.push_back(row);
            }
            doc.push_back(unit);
        }
        StructureColumns columns;
        // Bit k of the mask chooses column k; for example mask 5 chooses columns 0 and 2, and mask
        // 0 chooses none.
        const unsigned mask = rng() % 32;
        for (size_t k = 0; k < columns.size(); ++k)
            columns[k] = (mask >> k) & 1;
        // Puts the round number into any failure message.
        SCOPED_TRACE(round);
        EXPECT_EQ(StructureTextFile(doc, columns), referenceText(doc, columns));
        EXPECT_EQ(StructureXlsFile(doc, columns), referenceXls(doc, columns));
        EXPECT_EQ(StructureCsvFile(doc, columns), referenceCsv(doc, columns));
        for (const StructureDocUnit& unit : doc)
            EXPECT_EQ(CsvField(unit.title), referenceCsvField(unit.title));
        TDokuSettings s;
        s.columns = columns;
        s.btFont = {0x0000FF, "Times New Roman", 14, StyleItalic};
        // Odd rounds give the rows a different font and colour. Rounds divisible by three give
        // title and rows the same font, so both the one-font and two-font cases are covered.
        if (round % 2)
            s.zoFont = {0x00FF00, "Courier New", 8, StyleUnderline | StyleStrikeout};
        if (round % 3 == 0)
            s.btFont = s.zoFont;
        const auto clipboard = StructureClipboardData(doc, s);
        const QByteArray rtf = referenceRtf(doc, s);
        // Both MIME types must carry byte-identical RTF.
        EXPECT_EQ(clipboard->data("text/rtf"), rtf);
        EXPECT_EQ(clipboard->data("application/rtf"), rtf);
        EXPECT_EQ(clipboard->text(), referencePlain(doc, columns));
    }
}

} // namespace

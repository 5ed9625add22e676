#include "report/WrapText.h"

#include "report/ReportCanvas.h"

namespace velor::report {
namespace {

bool isSeparator(QChar c)
{
    return c == u'\r' || c == u' ' || c == u',' || c == u'-' || c == u'.' || c == u'/';
}

QStringList paragraphsOf(const QString& text)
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

} // namespace

QString NextToken(QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && !isSeparator(text.at(i)))
        ++i;
    const qsizetype n = i < text.size() ? i + 1 : text.size();
    QString token = text.left(n);
    text.remove(0, n);
    return token;
}

QString NextWord(QString& text)
{
    const qsizetype i = text.indexOf(u' ');
    const qsizetype n = i < 0 ? text.size() : i;
    QString word = text.left(n);
    text.remove(0, n);
    return word;
}

QStringList WrapText(double width, const QString& text, const ReportCanvas& canvas)
{
    const QString blank = QStringLiteral(" ");
    if (text.isEmpty() || width <= 0)
        return {blank};
    const QStringList paragraphs = paragraphsOf(text);
    if (paragraphs.isEmpty())
        return {blank};

    const double hyphenRoom = width - canvas.TextWidth(QStringLiteral("- "));
    QStringList lines;
    // Emits the longest leading part of the line that fits with a hyphen (at least one
    // character, so a very narrow column still advances) and keeps the rest.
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
            if (lineWidth < width && !rest.isEmpty()) {
                const QString token = NextToken(rest);
                line += token;
                lineWidth += canvas.TextWidth(token);
            }
            if (lineWidth > width) {
                if (beforeWidth <= 0.6 * width || before == line) {
                    hyphenate(line, lineWidth);
                } else {
                    lines.append(before);
                    line.remove(0, before.size());
                    lineWidth = canvas.TextWidth(line);
                }
            } else if (lineWidth >= width && !line.isEmpty()) {
                // Exactly as wide as the column: nothing more fits, so the line is done.
                lines.append(line);
                line.clear();
                lineWidth = 0;
            }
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

} // namespace velor::report

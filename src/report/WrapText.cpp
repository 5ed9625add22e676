#include "report/WrapText.h"

#include "report/ReportCanvas.h"

namespace velor::report {
namespace {

bool isSeparator(QChar c)
{
    return c == u'\r' || c == u' ' || c == u',' || c == u'-' || c == u'.' || c == u'/';
}

// Paragraphs of a non-empty text: kept characters are copied in runs; a text without
// control characters is its own single paragraph.
QStringList paragraphsOf(const QString& text)
{
    const auto kept = [](char16_t u) { return u == 21 || u > 31; };
    const QStringView all(text);
    const qsizetype n = all.size();
    qsizetype i = 0;
    while (i < n && kept(all[i].unicode()))
        ++i;
    if (i == n)
        return {text};
    QStringList paragraphs;
    QString current;
    qsizetype run = 0; // start of the kept characters not yet copied
    for (; i < n; ++i) {
        const char16_t u = all[i].unicode();
        if (kept(u))
            continue;
        current.append(all.sliced(run, i - run));
        run = i + 1;
        if (u == u'\t')
            current += u' ';
        else if (u == u'\r') {
            paragraphs.append(current.isEmpty() ? QStringLiteral(" ") : current);
            current.clear();
        }
    }
    current.append(all.sliced(run, n - run));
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
    // The line being filled is the part [start, end) of its paragraph, the rest follows it:
    // tokens (NextToken) are measured in place and only finished lines are copied.
    for (const QString& paragraph : paragraphs) {
        const QStringView all(paragraph);
        const qsizetype size = all.size();
        qsizetype start = 0;
        qsizetype end = 0;
        double lineWidth = 0;
        auto emit = [&](qsizetype from, qsizetype to) {
            lines.append(from == 0 && to == size ? paragraph : paragraph.mid(from, to - from));
        };
        // Emits the longest leading part of the line that fits with a hyphen (at least one
        // character, so a very narrow column still advances) and keeps the rest.
        auto hyphenate = [&] {
            const QStringView line = all.sliced(start, end - start);
            qsizetype part = canvas.FittingLength(line, hyphenRoom);
            if (part == 0)
                part = line.at(0).isHighSurrogate() && line.size() > 1 ? 2 : 1;
            lines.append(paragraph.mid(start, part) + u'-');
            start += part;
            lineWidth = canvas.PartWidth(all.sliced(start, end - start));
        };

        while (end < size || start < end) {
            const qsizetype beforeEnd = end; // the line before this token: [start, beforeEnd)
            const double beforeWidth = lineWidth;
            if (lineWidth < width && end < size) {
                qsizetype next = end;
                while (next < size && !isSeparator(all[next]))
                    ++next;
                if (next < size)
                    ++next;
                lineWidth += canvas.PartWidth(all.sliced(end, next - end));
                end = next;
            }
            if (lineWidth > width) {
                if (beforeWidth <= 0.6 * width || beforeEnd == end) {
                    hyphenate();
                } else {
                    emit(start, beforeEnd);
                    start = beforeEnd;
                    lineWidth = canvas.PartWidth(all.sliced(start, end - start));
                }
            } else if (lineWidth >= width && start < end) {
                // Exactly as wide as the column: nothing more fits, so the line is done.
                emit(start, end);
                start = end;
                lineWidth = 0;
            }
            if (end == size && start < end && lineWidth <= width) {
                emit(start, end);
                start = end;
                lineWidth = 0;
            }
        }
    }
    if (lines.isEmpty())
        lines.append(blank);
    return lines;
}

} // namespace velor::report

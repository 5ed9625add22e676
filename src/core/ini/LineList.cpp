#include "ini/LineList.h"

#include "ini/IniFile.h"

#include <algorithm>

namespace velor::LineList {
namespace {

constexpr int kMaxItems = 100000;
const QString kLines = QStringLiteral("Lines");
const QString kLine = QStringLiteral("Line");

QStringList readEncoded(const IniFile& file, const QString& section, const QString& countKey,
                        const QString& itemKey)
{
    IniFile::ReadScope scope(file);
    const int n = clampedCount(file, section, countKey, {itemKey});
    QStringList lines;
    lines.reserve(n);
    for (int i = 1; i <= n; ++i)
        lines.append(file.readString(section, itemKey + QString::number(i)));
    return lines;
}

QChar cellLetter(int c) { return QChar(u'A' + c); }

} // namespace

QStringList splitText(const QString& text)
{
    QStringList lines;
    QString current;
    bool pending = false;
    for (const QChar c : text) {
        if (c == u'\r')
            continue;
        if (c == u'\n') {
            lines.append(current);
            current.clear();
            pending = false;
            continue;
        }
        current.append(c);
        pending = true;
    }
    if (pending)
        lines.append(current);
    return lines;
}

void write(IniFile& file, const QString& section, const QStringList& lines)
{
    IniFile::Batch batch(file);
    file.eraseSection(section);
    if (lines.isEmpty())
        return;
    for (qsizetype i = 0; i < lines.size(); ++i)
        file.writeString(section, kLine + QString::number(i + 1), lines.at(i));
    file.writeInteger(section, kLines, static_cast<int>(lines.size()));
    batch.commit();
}

void writeText(IniFile& file, const QString& section, const QString& text)
{
    write(file, section, splitText(text));
}

QStringList read(const IniFile& file, const QString& section)
{
    return readEncoded(file, section, kLines, kLine);
}

QStringList readOld(const IniFile& file, const QString& section)
{
    return readEncoded(file, section, QStringLiteral("zeilen"), QStringLiteral("zeile"));
}

QString join(const QStringList& lines) { return lines.join(QStringLiteral("\r\n")); }

QString readBothText(const IniFile& file, const QString& oldSection, const QString& section)
{
    return join(readOld(file, oldSection) + read(file, section));
}

void writeRows(IniFile& file, const QString& section, const std::vector<Row>& rows, int columns)
{
    columns = std::clamp(columns, 1, 5);
    IniFile::Batch batch(file);
    file.eraseSection(section);
    for (size_t r = 0; r < rows.size(); ++r) {
        const QString n = QString::number(r + 1);
        for (int c = 0; c < columns; ++c)
            file.writeString(section, QStringLiteral("Zelle") + cellLetter(c) + n,
                             c < rows[r].size() ? rows[r].at(c) : QString());
    }
    file.writeInteger(section, kLines, static_cast<int>(rows.size()));
    batch.commit();
}

std::vector<Row> readRows(const IniFile& file, const QString& section, int columns)
{
    columns = std::clamp(columns, 1, 5);
    IniFile::ReadScope scope(file);
    QStringList prefixes;
    for (int c = 0; c < columns; ++c)
        prefixes.append(QStringLiteral("Zelle") + cellLetter(c));
    const int n = clampedCount(file, section, kLines, prefixes);
    std::vector<Row> rows;
    rows.reserve(static_cast<size_t>(n));
    for (int r = 1; r <= n; ++r) {
        Row row;
        for (int c = 0; c < columns; ++c)
            row.append(file.readString(section, prefixes.at(c) + QString::number(r)));
        rows.push_back(row);
    }
    return rows;
}

int clampedCount(const IniFile& file, const QString& section, const QString& countKey,
                 const QStringList& itemPrefixes)
{
    const int stored = std::min(file.readInteger(section, countKey, 0), kMaxItems);
    if (stored <= 0)
        return 0;
    // The usual case: the last item the count names is there.
    for (const QString& prefix : itemPrefixes)
        if (file.valueExists(section, prefix + QString::number(stored)))
            return stored;
    int highest = 0;
    for (const QString& key : file.readSection(section)) {
        for (const QString& prefix : itemPrefixes) {
            if (key.size() > prefix.size() && key.startsWith(prefix, Qt::CaseInsensitive)) {
                bool ok = false;
                const int idx = QStringView(key).mid(prefix.size()).toInt(&ok);
                if (ok && idx > highest)
                    highest = idx;
            }
        }
    }
    return std::min(stored, highest);
}

} // namespace velor::LineList

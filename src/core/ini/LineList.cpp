/*
 * Reads and writes counted lists kept in a section of their own: line lists, the older read-only
 * lists, and row tables. Writers erase the section and rewrite it inside one IniFile batch,
 * putting the count key after the items. Readers hold a ReadScope and take their length from
 * clampedCount. That function accepts the stored count when its last item key exists; otherwise it
 * bounds the count by the highest well-spelled index among the section's key names. itemsCountedBy
 * maps any count key to its prefixes, so the same bound applies to lists read elsewhere.
 */
#include "ini/LineList.h"

#include "ini/IniFile.h"

#include <algorithm>

namespace velor::LineList {
namespace {

const QString kLines = QStringLiteral("Lines");
const QString kLine = QStringLiteral("Line");

// n is already clamped: a stored count of 5 whose section holds only Line1..Line3 reads three
// lines.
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

// c runs 0..4 at every call, giving 'A'..'E'; the callers clamp the column count to 1..5 first.
QChar cellLetter(int c) { return QChar(u'A' + c); }

} // namespace

// pending marks characters after the last LF. So "a\r\nb\r\n" gives ["a","b"], "a\n\nb" gives
// ["a","","b"], and "" or a lone "\r" gives no lines.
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
    // Out-of-range column counts are clamped, so 7 writes five cells per row and 0 writes one. A
    // short row is padded with empty cells, and cells beyond the column count are dropped.
    columns = std::clamp(columns, 1, 5);
    IniFile::Batch batch(file);
    file.eraseSection(section);
    for (size_t r = 0; r < rows.size(); ++r) {
        const QString n = QString::number(r + 1);
        for (int c = 0; c < columns; ++c)
            file.writeString(section, QStringLiteral("Zelle") + cellLetter(c) + n,
                             c < rows[r].size() ? rows[r].at(c) : QString());
    }
    // Unlike write, an empty table still leaves the section with "Lines"=0.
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
    // A key under any column's prefix counts, so a row with ZelleB3 but no ZelleA3 still counts as
    // row 3.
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

// Matching is case-insensitive. "Lines" is shared by line lists and row tables, so it covers
// "Line" and "ZelleA".."ZelleE". "anzahl" has an empty prefix and first index 0, so its items are
// the keys "0".."N-1". A longer "<x>lines" such as "Gefahrlines" counts "Gefahr"N from 1.
std::optional<CountedItems> itemsCountedBy(const QString& countKey)
{
    if (countKey.compare(kLines, Qt::CaseInsensitive) == 0) {
        CountedItems items{{kLine}, 1};
        for (int c = 0; c < 5; ++c)
            items.prefixes.append(QStringLiteral("Zelle") + cellLetter(c));
        return items;
    }
    if (countKey.compare(QStringLiteral("zeilen"), Qt::CaseInsensitive) == 0)
        return CountedItems{{QStringLiteral("zeile")}, 1};
    if (countKey.compare(QStringLiteral("anzahl"), Qt::CaseInsensitive) == 0)
        return CountedItems{{QString()}, 0};
    if (countKey.size() > 5 && countKey.endsWith(QStringLiteral("lines"), Qt::CaseInsensitive))
        return CountedItems{{countKey.left(countKey.size() - 5)}, 1};
    return std::nullopt;
}

namespace {

template <typename View>
int indexOf(View suffix)
{
    // Only the writer's spelling yields an index. "7" and "0" are valid, while "007", "", "12a"
    // and anything longer than nine digits give -1. Nine digits at most keeps n below the int
    // limit.
    if (suffix.isEmpty() || suffix.size() > 9 || (suffix.size() > 1 && suffix.front() == '0'))
        return -1;
    int n = 0;
    for (const auto c : suffix) {
        const int digit = static_cast<int>(c) - '0';
        if (digit < 0 || digit > 9)
            return -1;
        n = n * 10 + digit;
    }
    return n;
}

} // namespace

int itemIndex(QByteArrayView suffix) { return indexOf(suffix); }

int itemIndex(QStringView suffix)
{
    // The length test comes before the copy, so at most nine bytes go into buf. Characters above
    // 0x7F give -1 before being narrowed.
    if (suffix.size() > 9)
        return -1;
    char buf[9];
    for (qsizetype i = 0; i < suffix.size(); ++i) {
        const char16_t c = suffix[i].unicode();
        if (c > 0x7F)
            return -1;
        buf[i] = static_cast<char>(c);
    }
    return indexOf(QByteArrayView(buf, suffix.size()));
}

// The count is the smallest of the stored count, the items up to the highest index, and kMaxItems.
// Stored 10 with highest index 7 from 1 gives 7; stored 10 with highest index 4 from 0 gives 5. No
// item, or a count of 0 or less, gives 0.
int countedItems(int stored, int highestIndex, int firstIndex)
{
    if (stored <= 0 || highestIndex < firstIndex)
        return 0;
    return std::min({stored, highestIndex - firstIndex + 1, kMaxItems});
}

// Every key is tried against every prefix, and the highest index over all of them is kept. A key
// equal to its prefix, or with a malformed suffix, adds nothing (-1).
int countedItems(int stored, const QStringList& keys, const CountedItems& items)
{
    if (stored <= 0)
        return 0;
    int highest = -1;
    for (const QString& key : keys)
        for (const QString& prefix : items.prefixes)
            if (key.size() > prefix.size() && key.startsWith(prefix, Qt::CaseInsensitive))
                highest = std::max(highest, itemIndex(QStringView(key).mid(prefix.size())));
    return countedItems(stored, highest, items.firstIndex);
}

int clampedCount(const IniFile& file, const QString& section, const QString& countKey,
                 const QStringList& itemPrefixes)
{
    // The cap applies before the fast check, so a stored 200000 tests the key with index 100000.
    const int stored = std::min(file.readInteger(section, countKey, 0), kMaxItems);
    if (stored <= 0)
        return 0;
    // The usual case: the last item the count names is there.
    for (const QString& prefix : itemPrefixes)
        if (file.valueExists(section, prefix + QString::number(stored)))
            return stored;
    // Only when the last named key is missing are all key names of the section read and scanned.
    // Gaps below a present last key never shorten the count.
    return countedItems(stored, file.readSection(section), CountedItems{itemPrefixes, 1});
}

} // namespace velor::LineList

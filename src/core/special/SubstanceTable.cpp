#include "special/SubstanceTable.h"

#include "ini/IniFile.h"
#include "ini/KeyedFile.h"
#include "ini/LineList.h"
#include "ini/WriteError.h"

#include <QCollator>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <numeric>

namespace velor {
namespace {

const QString kLines = QStringLiteral("Lines");

// Upper-case key prefix -> cell index.
const QHash<QByteArray, int>& prefixIndex()
{
    static const QHash<QByteArray, int> index = [] {
        QHash<QByteArray, int> h;
        for (int c = 0; c < kSubstanceColumnCount; ++c)
            h.insert(QByteArray(SubstanceColumns()[static_cast<size_t>(c)].key).toUpper(), c);
        return h;
    }();
    return index;
}

QString prefix(int c)
{
    return QString::fromLatin1(SubstanceColumns()[static_cast<size_t>(c)].key);
}

} // namespace

bool TGefStoffZeile::leer() const
{
    return std::all_of(zellen.begin(), zellen.end(), [](const QString& s) { return s.isEmpty(); });
}

TGefStoffTabelle ReadSubstanceTable(const IniFile& file)
{
    TGefStoffTabelle t;
    const IniFile::ReadScope scope(file);
    struct Cell {
        int row;
        int column;
        QByteArrayView raw;
    };
    std::vector<std::pair<int, std::pair<int, QString>>> cells;
    QHash<qint64, bool> seen; // first match of a key wins
    int stored = 0;
    bool haveLines = false;
    int highest = -1;
    const auto& index = prefixIndex();
    file.forEachEntry(kSubstanceSection, [&](QByteArrayView key, QByteArrayView value) {
        if (key.size() > 5 && qstrnicmp(key.data(), "Zelle", 5) == 0) {
            qsizetype i = 5;
            while (i < key.size() && ((key[i] >= 'A' && key[i] <= 'Z') || (key[i] >= 'a' && key[i] <= 'z')))
                ++i;
            const QByteArray pre = key.first(i).toByteArray().toUpper();
            const QByteArrayView suffix = key.sliced(i);
            if (suffix.compare(QByteArrayView("_vis"), Qt::CaseInsensitive) == 0) {
                const auto it = index.find(pre);
                if (it != index.end() && !seen.contains(-1 - it.value())) {
                    seen.insert(-1 - it.value(), true);
                    const QString v = IniFile::decodeValue(value);
                    if (const auto n = IniFile::parseInteger(v))
                        t.visible[static_cast<size_t>(it.value())] = *n != 0;
                }
                return;
            }
            const auto it = index.find(pre);
            if (it == index.end())
                return;
            const int n = LineList::itemIndex(suffix);
            if (n < 1 || n > LineList::kMaxItems)
                return;
            const qint64 id = qint64(n) * 64 + it.value();
            if (seen.contains(id))
                return;
            seen.insert(id, true);
            highest = std::max(highest, n);
            if (!value.isEmpty())
                cells.push_back({n, {it.value(), IniFile::decodeValue(value)}});
        } else if (!haveLines && key.compare(QByteArrayView("Lines"), Qt::CaseInsensitive) == 0) {
            haveLines = true;
            stored = IniFile::parseInteger(IniFile::decodeValue(value)).value_or(0);
        }
    });
    const int rows = LineList::countedItems(stored, highest, 1);
    t.rows.resize(static_cast<size_t>(std::max(0, rows)));
    for (auto& [n, cell] : cells)
        if (n <= rows)
            t.rows[static_cast<size_t>(n - 1)].zellen[static_cast<size_t>(cell.first)] =
                std::move(cell.second);
    return t;
}

void WriteSubstanceVisibility(IniFile& file, const SubstanceVisibility& visible)
{
    IniFile::Batch batch(file);
    for (int c = 0; c < kSubstanceColumnCount; ++c)
        file.writeString(kSubstanceSection, prefix(c) + QStringLiteral("_vis"),
                         visible[static_cast<size_t>(c)] ? QStringLiteral("1") : QStringLiteral("0"));
    batch.commit();
}

int WriteSubstanceTable(IniFile& file, const TGefStoffTabelle& table)
{
    IniFile::Batch batch(file);
    file.eraseSection(kSubstanceSection);
    for (int c = 0; c < kSubstanceColumnCount; ++c)
        file.writeString(kSubstanceSection, prefix(c) + QStringLiteral("_vis"),
                         table.visible[static_cast<size_t>(c)] ? QStringLiteral("1")
                                                                : QStringLiteral("0"));
    QStringList prefixes;
    for (int c = 0; c < kSubstanceColumnCount; ++c)
        prefixes << prefix(c);
    int n = 0;
    for (const TGefStoffZeile& row : table.rows) {
        if (row.leer())
            continue;
        ++n;
        const QString num = QString::number(n);
        for (int c = 0; c < kSubstanceColumnCount; ++c)
            file.writeString(kSubstanceSection, prefixes[c] + num, row.zellen[static_cast<size_t>(c)]);
    }
    file.writeInteger(kSubstanceSection, kLines, n);
    batch.commit();
    return n;
}

SubstanceRows KeptSubstanceRows(const SubstanceRows& rows)
{
    SubstanceRows kept;
    kept.reserve(rows.size());
    for (const TGefStoffZeile& r : rows)
        if (!r.leer())
            kept.push_back(r);
    return kept;
}

void InsertSubstanceRow(SubstanceRows& rows, int at)
{
    TGefStoffZeile row;
    row.zellen[1] = kSubstanceNoEntry;
    const size_t pos = at < 0 ? 0 : std::min(static_cast<size_t>(at), rows.size());
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(pos), std::move(row));
}

void DeleteSubstanceRow(SubstanceRows& rows, int at)
{
    if (at >= 0 && static_cast<size_t>(at) < rows.size())
        rows.erase(rows.begin() + at);
}

QString SubstanceSortPart(const QString& cell)
{
    QString s = cell.left(20);
    for (QChar& ch : s)
        ch = ch.toUpper();
    return s.leftJustified(20, u' ', true);
}

void SortSubstanceRows(SubstanceRows& rows, const std::array<int, 3>& columns, bool ascending,
                       const QLocale& locale)
{
    SubstanceRows kept = KeptSubstanceRows(rows);
    std::vector<QString> keys(kept.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        QString key;
        for (int c : columns)
            key += c >= 0 && c < kSubstanceColumnCount
                       ? SubstanceSortPart(kept[i].zellen[static_cast<size_t>(c)])
                       : QString(20, u' ');
        keys[i] = std::move(key);
    }
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setIgnorePunctuation(false);
    std::vector<size_t> order(kept.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Equal keys keep their previous order (the row number ends the key).
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return collator.compare(keys[a], keys[b]) < 0; });
    if (!ascending)
        std::reverse(order.begin(), order.end());
    SubstanceRows sorted;
    sorted.reserve(kept.size());
    for (size_t i : order)
        sorted.push_back(std::move(kept[i]));
    rows = std::move(sorted);
}

std::array<int, kSubstanceColumnCount> CountSubstanceCells(const SubstanceRows& rows)
{
    std::array<int, kSubstanceColumnCount> counts{};
    for (const TGefStoffZeile& r : rows)
        for (size_t c = 0; c < counts.size(); ++c)
            if (!r.zellen[c].isEmpty())
                ++counts[c];
    return counts;
}

QString SubstanceColumnCountText(int column, const QString& caption, int count)
{
    if (column > 26)
        return caption;
    if (count == 0)
        return caption + QStringLiteral("  (leer)");
    if (count == 1)
        return caption + QStringLiteral("  (1 Eintrag)");
    return caption + QStringLiteral("  (%1 Einträge)").arg(count);
}

bool MigrateSubstanceData(const QString& assessmentFile, const QString& apinfoFile,
                          const QString& dateienFile)
{
    IniFile target(assessmentFile);
    if (SubstanceRowCount(target) > 0)
        return false;
    IniFile apinfo(apinfoFile);
    QStringList letters;
    for (char ch = 'A'; ch <= 'Z'; ++ch)
        letters << QStringLiteral("Zelle") + QChar::fromLatin1(ch);
    const int n = LineList::clampedCount(apinfo, kSubstanceSection, kLines, letters);
    if (n <= 0)
        return false;
    const QStringList memo = LineList::read(apinfo, kSubstanceMemoSection);
    IniFile dateien(dateienFile);
    const std::vector<LineList::Row> docs = LineList::readRows(dateien, kSubstanceDocSection, 3);
    const bool haveDocs = dateien.sectionExists(kSubstanceDocSection);

    // The assessment file is written first; the old sections go only after that succeeded.
    try {
        ensureKeyedFileOrThrow(assessmentFile, kSubstanceSection);
        IniFile::Batch batch(target);
        {
            const IniFile::ReadScope scope(apinfo);
            for (int r = 1; r <= n; ++r)
                for (const QString& l : letters) {
                    const QString key = l + QString::number(r);
                    const QString v = apinfo.readString(kSubstanceSection, key);
                    if (!v.isEmpty())
                        target.writeString(kSubstanceSection, key, v);
                }
        }
        target.writeInteger(kSubstanceSection, kLines, n);
        if (!memo.isEmpty())
            LineList::write(target, kSubstanceMemoSection, memo);
        if (haveDocs && !docs.empty())
            LineList::writeRows(target, kSubstanceDocSection, docs, 3);
        batch.commit();
    } catch (const WriteError&) {
        return false;
    }
    if (SubstanceRowCount(IniFile(assessmentFile)) != n)
        return false;
    try {
        IniFile::Batch batch(apinfo);
        apinfo.eraseSection(kSubstanceSection);
        apinfo.eraseSection(kSubstanceMemoSection);
        batch.commit();
        if (haveDocs) {
            IniFile::Batch b2(dateien);
            dateien.eraseSection(kSubstanceDocSection);
            b2.commit();
        }
    } catch (const WriteError&) {
        // The data is in the assessment file; the old copy stays until the next attempt,
        // which finds rows and leaves it alone.
    }
    return true;
}

} // namespace velor

#include "special/SubstanceTable.h"

#include "ini/IniFile.h"
#include "ini/KeyedFile.h"
#include "ini/LineList.h"
#include "ini/SectionText.h"
#include "ini/WriteError.h"

#include <QCollator>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>

namespace velor {
namespace {

const QString kLines = QStringLiteral("Lines");

// Column index by the one or two letters after "Zelle" (1..26 each, 0 for none); -1 when
// the letters name no column.
const std::array<int, 27 * 27>& columnOfLetters()
{
    static const std::array<int, 27 * 27> table = [] {
        std::array<int, 27 * 27> t;
        t.fill(-1);
        for (int c = 0; c < kSubstanceColumnCount; ++c) {
            const char* key = SubstanceColumns()[static_cast<size_t>(c)].key + 5;
            const int first = key[0] - 'A' + 1;
            const int second = key[1] ? key[1] - 'A' + 1 : 0;
            t[static_cast<size_t>(first * 27 + second)] = c;
        }
        return t;
    }();
    return table;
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
    // Which (row, column) pairs were seen, so that the first of repeated keys wins as a read
    // would.
    std::vector<std::uint8_t> seen;
    std::array<bool, kSubstanceColumnCount> visSeen{};
    // Cells go straight into their rows while the rows stay within reach of the cells placed
    // so far; a cell far beyond (a stray high row number) waits in a list instead, so that
    // it alone allocates no rows. Both are bounded by the file's size.
    struct Cell {
        int row;
        int column;
        QString text;
    };
    std::vector<Cell> far;
    size_t placed = 0;
    int stored = 0;
    bool haveLines = false;
    int highest = -1;
    const std::array<int, 27 * 27>& columns = columnOfLetters();
    file.forEachEntry(kSubstanceSection, [&](QByteArrayView key, QByteArrayView value) {
        const char* k = key.data();
        // "Zelle" in any case (ASCII letters only fold to these).
        if (key.size() > 5 && (k[0] | 0x20) == 'z' && (k[1] | 0x20) == 'e' && (k[2] | 0x20) == 'l' &&
            (k[3] | 0x20) == 'l' && (k[4] | 0x20) == 'e') {
            // One or two letters after "Zelle" name the column.
            qsizetype i = 5;
            int letters[2] = {0, 0};
            while (i < key.size() && i < 7) {
                const char ch = static_cast<char>(k[i] & ~0x20);
                if (ch < 'A' || ch > 'Z')
                    break;
                letters[i - 5] = ch - 'A' + 1;
                ++i;
            }
            if (i == 5)
                return;
            const int c = columns[static_cast<size_t>(letters[0] * 27 + letters[1])];
            if (c < 0)
                return;
            const QByteArrayView suffix = key.sliced(i);
            const int n = LineList::itemIndex(suffix);
            if (n < 0) {
                if (suffix.compare(QByteArrayView("_vis"), Qt::CaseInsensitive) == 0 &&
                    !visSeen[static_cast<size_t>(c)]) {
                    visSeen[static_cast<size_t>(c)] = true;
                    if (const auto v = IniFile::parseInteger(IniFile::decodeValue(value)))
                        t.visible[static_cast<size_t>(c)] = *v != 0;
                }
                return;
            }
            if (n < 1 || n > LineList::kMaxItems)
                return;
            const size_t cell = static_cast<size_t>(n - 1) * kSubstanceColumnCount + static_cast<size_t>(c);
            if (cell >= seen.size())
                seen.resize(std::max(cell + 1, seen.size() * 2), 0);
            if (seen[cell])
                return;
            seen[cell] = 1;
            highest = std::max(highest, n);
            if (value.isEmpty())
                return;
            const auto r = static_cast<size_t>(n - 1);
            if (r >= t.rows.size()) {
                if (r >= 2 * placed + 64) {
                    far.push_back({n, c, IniFile::decodeValue(value)});
                    return;
                }
                t.rows.resize(std::max(r + 1, 2 * t.rows.size()));
            }
            t.rows[r].zellen[static_cast<size_t>(c)] = IniFile::decodeValue(value);
            ++placed;
        } else if (!haveLines && key.compare(QByteArrayView("Lines"), Qt::CaseInsensitive) == 0) {
            haveLines = true;
            stored = IniFile::parseInteger(IniFile::decodeValue(value)).value_or(0);
        }
    });
    const int count = LineList::countedItems(stored, highest, 1);
    t.rows.resize(static_cast<size_t>(std::max(0, count)));
    for (Cell& cell : far)
        if (cell.row <= count)
            t.rows[static_cast<size_t>(cell.row - 1)].zellen[static_cast<size_t>(cell.column)] =
                std::move(cell.text);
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
    // Cell keys are the column's ASCII prefix and the row number, built in one small buffer.
    // Fixed-size copies of short prefixes compile to single moves.
    struct Prefix {
        char text[8];
        size_t size;
    };
    static const std::array<Prefix, kSubstanceColumnCount> prefixes = [] {
        std::array<Prefix, kSubstanceColumnCount> p{};
        for (int c = 0; c < kSubstanceColumnCount; ++c) {
            const char* k = SubstanceColumns()[static_cast<size_t>(c)].key;
            Prefix& x = p[static_cast<size_t>(c)];
            x.size = std::min(std::strlen(k), sizeof x.text);
            std::memcpy(x.text, k, x.size);
        }
        return p;
    }();
    int n = 0;
    // One rewrite of the file, the section's lines written in one pass.
    replaceSection(file, kSubstanceSection, [&](SectionText& text) {
        // Room for every line: the cell's characters (one byte each at most), its quotes,
        // "=", CR LF and a key of prefix and row number.
        qsizetype room = 1024;
        for (const TGefStoffZeile& row : table.rows)
            for (const QString& cell : row.zellen)
                room += cell.size() + 5 + 16;
        text.reserve(room);
        for (int c = 0; c < kSubstanceColumnCount; ++c)
            text.add(QStringLiteral("%1_vis").arg(prefix(c)),
                     table.visible[static_cast<size_t>(c)] ? QStringLiteral("1") : QStringLiteral("0"));
        char key[32];
        const size_t rowCount = table.rows.size();
        for (size_t r = 0; r < rowCount; ++r) {
            const TGefStoffZeile& row = table.rows[r];
            // Each cell's text is a block of its own on the heap: the next row's are fetched
            // while this one is written.
            if (r + 1 < rowCount)
                for (const QString& cell : table.rows[r + 1].zellen)
                    __builtin_prefetch(cell.constData());
            if (row.leer())
                continue;
            ++n;
            char num[16] = {};
            const int numLen = std::snprintf(num, sizeof num, "%d", n);
            for (int c = 0; c < kSubstanceColumnCount; ++c) {
                const Prefix& p = prefixes[static_cast<size_t>(c)];
                std::memcpy(key, p.text, sizeof p.text);
                std::memcpy(key + p.size, num, sizeof num);
                text.add(QByteArrayView(key, static_cast<qsizetype>(p.size) + numLen),
                         row.zellen[static_cast<size_t>(c)]);
            }
        }
        text.add(kLines, QString::number(n));
    });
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

#include "gui/measures/MultiMassnModel.h"

#include <QHash>
#include <array>
#include <limits>
#include <unordered_set>

namespace velor {
namespace {

// What the text of an overview column is made of: one text field of the record, or a small
// number. Records with the same source show the same text in that column, so the text of a
// source is made and measured once however many rows share it.
const QString* textSource(const TMassnID& m, int column)
{
    switch (column) {
    case 0: return &m.verzeichnis;
    case 1: return &m.arbplatz;
    case 2: return &m.kstelle;
    case 3: return &m.bewertung;
    case 4: return &m.beschrbewertung;
    case 5: return &m.geffaktor;
    case 6: return &m.gefbeschr;
    case 10: return &m.mbeschreibung;
    case 17: return &m.verantw;
    case 20: return &m.pruefer;
    case 24: return &m.manmerkung;
    default: return nullptr;
    }
}

qint64 numberSource(const TMassnID& m, int column)
{
    switch (column) {
    case 7:
    case 8: return (static_cast<qint64>(m.folgen) << 32) ^ static_cast<quint32>(m.dauer);
    case 9: return m.gm;
    case 11: case 12: case 13: case 14: case 15: case 16: return (m.top >> (column - 11)) & 1;
    case 18: return m.festl_bis;
    case 19: return m.durchf_bis;
    case 21: return m.gepr_am;
    case 22: return m.erl ? 1 : 0;
    case 23: return m.wvorl;
    default: return 0;
    }
}

} // namespace

MultiMassnModel::MultiMassnModel(QObject* parent) : QAbstractTableModel(parent) {}

void MultiMassnModel::reset(const std::vector<TMassnID>* records, const TMultiMassnSpalten& settings)
{
    beginResetModel();
    m_records = records;
    m_settings = settings;
    m_columns.assign(1, -1);
    for (int c = 0; c < kOverviewColumnCount; ++c)
        if (settings.sichtbar[static_cast<size_t>(c)])
            m_columns.push_back(c);
    m_captions.clear();
    for (int c : m_columns)
        m_captions.append(OverviewColumnCaption(c, settings));
    m_rows.clear();
    if (records) {
        // Rows in the order of their numbers: records that pass the filter are numbered
        // 1, 2, ... in list order.
        for (size_t i = 0; i < records->size(); ++i) {
            const int row = (*records)[i].gridzeile;
            if (row <= 0)
                continue;
            if (static_cast<size_t>(row) > m_rows.size())
                m_rows.resize(static_cast<size_t>(row), -1);
            m_rows[static_cast<size_t>(row) - 1] = static_cast<int>(i);
        }
    }
    endResetModel();
}

int MultiMassnModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return std::max(1, static_cast<int>(m_rows.size()));
}

int MultiMassnModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

const TMassnID* MultiMassnModel::recordAt(int row) const
{
    if (!m_records || row < 0 || row >= static_cast<int>(m_rows.size()))
        return nullptr;
    const int index = m_rows[static_cast<size_t>(row)];
    return index < 0 ? nullptr : &(*m_records)[static_cast<size_t>(index)];
}

QString MultiMassnModel::cellText(int row, int column) const
{
    if (column < 0 || column >= static_cast<int>(m_columns.size()))
        return {};
    const TMassnID* m = recordAt(row);
    if (!m)
        return {};
    const int c = m_columns[static_cast<size_t>(column)];
    return c < 0 ? QString::number(m->gridzeile) : OverviewCell(*m, c, m_settings);
}

QString MultiMassnModel::caption(int column) const
{
    return m_captions.value(column);
}

int MultiMassnModel::alignment(int column) const
{
    if (column < 0 || column >= static_cast<int>(m_columns.size()))
        return 0;
    return OverviewColumnAlignment(m_columns[static_cast<size_t>(column)]);
}

std::vector<int> MultiMassnModel::widestTexts(const QFontMetrics& cells, const QFontMetrics& header,
                                              int enough) const
{
    // A text is never wider than the sum of the advances of its characters (pairs are only
    // ever kerned closer), and a cell's text is its source or the start of it. So a source
    // whose characters add up to no more than the widest text found so far cannot widen the
    // column and is neither made into a cell text nor measured.
    std::array<int, 256> latin;
    latin.fill(-1);
    QHash<char16_t, int> others;
    const auto advance = [&](QChar ch) {
        const char16_t u = ch.unicode();
        if (u < 256) {
            int& a = latin[u];
            if (a < 0)
                a = cells.horizontalAdvance(ch);
            return a;
        }
        if (ch.isSurrogate())
            return enough; // measured as a whole
        auto it = others.constFind(u);
        if (it == others.constEnd())
            it = others.insert(u, cells.horizontalAdvance(ch));
        return it.value();
    };
    const auto bound = [&](const QString& text, int widest) {
        int sum = 0;
        for (const QChar ch : text) {
            sum += advance(ch);
            if (sum > widest)
                break;
        }
        return sum;
    };
    QHash<QString, int> measured;
    const auto widthOf = [&](const QString& text) {
        auto it = measured.constFind(text);
        if (it == measured.constEnd())
            it = measured.insert(text, cells.horizontalAdvance(text));
        return it.value();
    };

    // One pass over the rows (the records are large; each is looked at once), every column
    // with its own state.
    struct Column {
        int column;
        int widest;
        const QString* previous = nullptr;
        std::vector<bool> small;        // number columns: small keys seen
        std::unordered_set<qint64> large; // number columns: other keys seen
    };
    constexpr qint64 kLow = -1024;
    constexpr qint64 kHigh = 1 << 17;
    static const TMassnID probe;
    std::vector<Column> columns;
    columns.reserve(m_columns.size());
    for (size_t t = 0; t < m_columns.size(); ++t) {
        Column c{m_columns[t], header.horizontalAdvance(m_captions.value(static_cast<int>(t))), nullptr, {}, {}};
        if (c.column >= 0 && !textSource(probe, c.column))
            c.small.resize(static_cast<size_t>(kHigh - kLow));
        columns.push_back(std::move(c));
    }
    int widestDigit = 0;
    for (char16_t d = u'0'; d <= u'9'; ++d)
        widestDigit = std::max(widestDigit, advance(QChar(d)));
    int digits = 1;
    int nextPower = 10;

    const int rows = static_cast<int>(m_rows.size());
    for (int r = 0; r < rows; ++r) {
        const TMassnID& m = *recordAt(r);
        if (r + 1 == nextPower) {
            ++digits;
            nextPower = nextPower > std::numeric_limits<int>::max() / 10 ? std::numeric_limits<int>::max()
                                                                         : nextPower * 10;
        }
        for (Column& c : columns) {
            int& w = c.widest;
            if (w >= enough)
                continue;
            if (c.column < 0) {
                // Row numbers: only a number whose digits could be wider is made and measured.
                if (digits * widestDigit > w)
                    w = std::max(w, widthOf(QString::number(r + 1)));
            } else if (const QString* source = textSource(m, c.column)) {
                // Records of one assessment share their texts: the same data is the same text.
                if (c.previous && source->constData() == c.previous->constData() &&
                    source->size() == c.previous->size())
                    continue;
                c.previous = source;
                if (bound(*source, w) > w)
                    w = std::max(w, widthOf(OverviewCell(m, c.column, m_settings)));
            } else {
                // Small numbers (areas, ratings, day numbers) are noted in a bitmap.
                const qint64 key = numberSource(m, c.column);
                bool fresh;
                if (key >= kLow && key < kHigh) {
                    auto bit = c.small[static_cast<size_t>(key - kLow)];
                    fresh = !bit;
                    bit = true;
                } else {
                    fresh = c.large.insert(key).second;
                }
                if (fresh)
                    w = std::max(w, widthOf(OverviewCell(m, c.column, m_settings)));
            }
        }
    }
    std::vector<int> widest;
    widest.reserve(columns.size());
    for (const Column& c : columns)
        widest.push_back(c.widest);
    return widest;
}

QVariant MultiMassnModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return cellText(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignment(index.column()) == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                                                  : Qt::AlignCenter);
    return {};
}

QVariant MultiMassnModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return caption(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignCenter);
    return {};
}

} // namespace velor

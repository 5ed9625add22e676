#include "gui/measures/MultiMassnModel.h"

namespace velor {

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

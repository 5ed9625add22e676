#pragma once

#include "measures/MeasureOverview.h"

#include <QAbstractTableModel>
#include <QFontMetrics>
#include <vector>

namespace velor {

// The measures overview as a table without copies of its cells: column "Pos." followed by
// the visible overview columns; one row per record that the current filter shows, in row
// order. The texts are made from the records when the view asks for them. While no record is
// visible the table holds a single empty row.
class MultiMassnModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit MultiMassnModel(QObject* parent = nullptr);

    // Takes the records (not owned; they must outlive the model or the next reset) and the
    // settings; the visible columns and rows are rebuilt from them.
    void reset(const std::vector<TMassnID>* records, const TMultiMassnSpalten& settings);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The text of a cell and of a column's caption.
    QString cellText(int row, int column) const;
    QString caption(int column) const;
    // 0 left, 1 centred.
    int alignment(int column) const;
    // The record shown in a row; nullptr for none (the empty row).
    const TMassnID* recordAt(int row) const;
    // Number of records shown.
    int visibleCount() const { return static_cast<int>(m_rows.size()); }
    // Overview column of each table column (-1 for "Pos.").
    const std::vector<int>& columns() const { return m_columns; }
    const TMultiMassnSpalten& settings() const { return m_settings; }

    // The widest text of each table column (caption in `header`, cells in `cells`) in pixels.
    // Each distinct text is measured once, and a column is only looked at until it reaches
    // `enough` pixels (the caller's cap).
    std::vector<int> widestTexts(const QFontMetrics& cells, const QFontMetrics& header, int enough) const;

private:
    const std::vector<TMassnID>* m_records = nullptr;
    TMultiMassnSpalten m_settings;
    std::vector<int> m_columns;
    std::vector<int> m_rows; // record index per row
    QStringList m_captions;
};

} // namespace velor

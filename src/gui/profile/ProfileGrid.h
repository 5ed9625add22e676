#pragma once

#include <QStringList>
#include <QTableWidget>

namespace velor {

// The profile grid: two header lines and one line per profile row with the indented
// caption, the bar of its value on the times-ten scale (100 = Gm 10) with a scale of ten
// tenths, a spacer and the max column. Every cell is drawn by the grid itself.
class ProfileGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit ProfileGrid(QWidget* parent = nullptr);

    void setRows(const QStringList& captions, const QStringList& values, const QStringList& maxima);
    const QStringList& captions() const { return m_captions; }
    const QStringList& values() const { return m_values; }
    const QStringList& maxima() const { return m_maxima; }

    // Column widths from the captions and the grid width.
    void fitColumns();
    // Bar length in pixels of a value in a bar cell of the given width (0: no bar).
    static int barLength(int value, int cellWidth);
    // Text of the max column: m / 10, "10" for 100, "- -" outside 0..100.
    static QString maxText(int m);
    // The font of the grid's texts (15 pixels).
    QFont gridFont() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class ProfileGridDelegate;
    QStringList m_captions, m_values, m_maxima;
};

} // namespace velor

/*
 * Draws the hazard profile as a four-column table whose every cell is painted by
 * ProfileGridDelegate. setRows stores captions, values and maxima and sizes the rows to two header
 * lines plus one per caption. fitColumns then splits the viewport width, and it runs again on each
 * resize. The delegate reads the three lists through friendship and uses barLength, maxText and
 * gridFont, so the widths measured in fitColumns and the texts drawn in cells share one font.
 */
#include "gui/profile/ProfileGrid.h"

#include "assessment/Classification.h"
#include "profile/DistributionChart.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>
#include <qdrawutil.h>

namespace velor {

class ProfileGridDelegate : public QStyledItemDelegate {
public:
    explicit ProfileGridDelegate(ProfileGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const QRect r = option.rect;
        const int row = index.row();
        const int col = index.column();
        const QPalette& pal = m_grid->palette();
        p->save();
        p->setFont(m_grid->gridFont());
        const QFontMetrics fm(p->font());
        // Left-aligned texts are indented by the width of one digit; centred texts are not.
        const int indent = fm.horizontalAdvance(QLatin1Char('8'));
        auto text = [&](const QRect& cell, const QString& s, Qt::Alignment align) {
            p->setPen(pal.color(QPalette::WindowText));
            p->drawText(cell.adjusted(align & Qt::AlignHCenter ? 0 : indent, 0, 0, 0),
                        align | Qt::AlignVCenter, s);
        };
        // Column 2 is a blank spacer in every row, header rows included.
        if (col == 2) {
            p->fillRect(r, pal.color(QPalette::Base));
        } else if (row < 2) {
            // The two header rows are raised panels; header cells without a label stay empty.
            qDrawShadePanel(p, r, pal, false, 1, &pal.brush(QPalette::Button));
            if (row == 0 && col == 1)
                text(r, QStringLiteral("Arithm. Mittel der Gefährdungsmaße"), Qt::AlignHCenter);
            else if (row == 0 && col == 3)
                text(r, QStringLiteral("Gm"), Qt::AlignHCenter);
            else if (row == 1 && col == 0)
                text(r, QStringLiteral("Gefährdungsfaktoren"), Qt::AlignLeft);
            else if (row == 1 && col == 3)
                text(r, QStringLiteral("max"), Qt::AlignHCenter);
            else if (row == 1 && col == 1) {
                const int tenth = r.width() / 10;
                p->setPen(pal.color(QPalette::WindowText));
                for (int k = 1; k <= 10; ++k) {
                    const QString label = QString::number(k);
                    const int w = fm.horizontalAdvance(label);
                    const int mark = r.left() + k * tenth;
                    int x = mark - w / 2;
                    // Labels are centred on their tenth mark, except a label that would run past
                    // the cell's right edge, which moves fully left of the mark. Example: in a
                    // cell 300 wide the tenth is 30, and label 10 of width 16 at mark left+300
                    // would end at left+308, so it starts at left+282.
                    if (x + w > r.right() - 1)
                        x = mark - w - 2;
                    p->drawText(QRect(x, r.top(), w, r.height()), Qt::AlignCenter, label);
                }
            }
        } else {
            const int i = row - 2;
            p->fillRect(r, pal.color(QPalette::Base));
            // Values and maxima may be shorter than captions; each list is bounds-checked before
            // use, so missing entries leave blank cells.
            if (col == 0 && i < m_grid->m_captions.size()) {
                text(r, m_grid->m_captions.at(i), Qt::AlignLeft);
            } else if (col == 1) {
                const int tenth = r.width() / 10;
                p->setPen(QColor(200, 200, 200));
                for (int k = 1; k <= 10; ++k)
                    p->drawLine(r.left() + k * tenth, r.top(), r.left() + k * tenth, r.bottom());
                if (i < m_grid->m_values.size()) {
                    // toInt yields 0 for text that is not a number, and 0 still draws the minimal
                    // bar.
                    const int v = m_grid->m_values.at(i).toInt();
                    const int len = ProfileGrid::barLength(v, r.width());
                    if (len > 0) {
                        const int inset = r.height() / 4;
                        // Values far above 100 are clipped at the cell's edge.
                        const QRect bar(r.left(), r.top() + inset, std::min(len, r.width()),
                                        r.height() - 2 * inset);
                        p->fillRect(bar, ProfileValueColour(v));
                    }
                }
            } else if (col == 3 && i < m_grid->m_maxima.size()) {
                const QString s = m_grid->m_maxima.at(i);
                // An empty maximum becomes 999 so it falls into the outside case, drawn on the
                // base colour with "- -".
                const int m = s.isEmpty() ? 999 : s.toInt();
                const bool outside = m > 100 || m < 0;
                p->fillRect(r, outside ? pal.color(QPalette::Base) : ProfileValueColour(m));
                // Inside 0..100 the text is white on colours above 59 and black otherwise; outside
                // that range it uses the palette's text colour.
                p->setPen(outside || m > 59
                              ? (outside ? pal.color(QPalette::WindowText) : QColor(Qt::white))
                              : QColor(Qt::black));
                p->drawText(r, Qt::AlignCenter, ProfileGrid::maxText(m));
            }
        }
        p->restore();
    }

private:
    ProfileGrid* m_grid;
};

ProfileGrid::ProfileGrid(QWidget* parent) : QTableWidget(parent)
{
    setObjectName(QStringLiteral("DrawGridProfil"));
    setColumnCount(4);
    setRowCount(2);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setShowGrid(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setItemDelegate(new ProfileGridDelegate(this));
    const QFontMetrics fm(gridFont());
    // Rows are one and a half font heights tall and fixed, so each bar keeps an inset of a quarter
    // row height above and below.
    verticalHeader()->setDefaultSectionSize(static_cast<int>(RoundHalfEven(1.5 * fm.height())));
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Keeps a header minimum from holding the 10-pixel spacer column wider.
    horizontalHeader()->setMinimumSectionSize(1);
}

QFont ProfileGrid::gridFont() const
{
    QFont f = font();
    f.setPixelSize(15);
    return f;
}

void ProfileGrid::setRows(const QStringList& captions, const QStringList& values,
                          const QStringList& maxima)
{
    m_captions = captions;
    m_values = values;
    m_maxima = maxima;
    // The two header rows come before the caption rows.
    setRowCount(static_cast<int>(captions.size()) + 2);
    fitColumns();
    viewport()->update();
}

void ProfileGrid::fitColumns()
{
    const QFontMetrics fm(gridFont());
    const int width = viewport()->width();
    // Column 0 is at least as wide as its header text with a digit of margin on each side. It
    // widens to the longest caption plus five digits, but never beyond half the viewport.
    int c0 = fm.horizontalAdvance(QStringLiteral("8Gefährdungsfaktoren8"));
    for (const QString& c : m_captions)
        c0 = std::max(c0, fm.horizontalAdvance(c + QStringLiteral("88888")));
    c0 = std::min(c0, width / 2);
    const int c3 = fm.horizontalAdvance(QStringLiteral("8max888"));
    setColumnWidth(0, c0);
    setColumnWidth(2, 10);
    setColumnWidth(3, c3);
    // The bar column takes what is left after the other columns and 30 pixels of slack, with a
    // minimum of 20. Example: viewport 800, c0 200, c3 60 gives 800-200-10-60-30 = 500.
    setColumnWidth(1, std::max(20, width - c0 - 10 - c3 - 30));
}

int ProfileGrid::barLength(int v, int cellWidth)
{
    if (v < 0)
        return 0;
    // Values 0 to 2 are raised to 3 so even a small value shows a short bar; negatives show none.
    if (v <= 2)
        v = 3;
    // Scales on whole tenths of the cell so bar ends line up with the grid lines: a 305-pixel cell
    // gives a tenth of 30, and 57 gives 57*30/10 = 171 pixels.
    return static_cast<int>(RoundHalfEven(static_cast<double>(v) * (cellWidth / 10) / 10.0));
}

QString ProfileGrid::maxText(int m)
{
    if (m > 100 || m < 0)
        return QStringLiteral("- -");
    if (m == 100)
        return QStringLiteral("10");
    // Integer division keeps only the tens digit: 57 shows as 5.
    return QString::number(m / 10);
}

void ProfileGrid::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    // Refits after the base resize so the bar column follows the new viewport width.
    fitColumns();
}

} // namespace velor

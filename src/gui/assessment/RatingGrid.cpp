/*
 * Lays out, paints and drives the rating grid. loadTexts fills the header and label captions for
 * the current method. layout() caches the cell edges from columnEdges and rowEdges, together with
 * the shrunk caption fonts, until the size or the font changes. paintEvent draws the corner box,
 * the frame cells and the coloured class cells from cellRect, cellText, cellBackground and
 * cellForeground. Grid column c and row r map to spalte c - 1 and zeile r - 1, so the class cells
 * start at column and row 2. Mouse presses and Space or Enter become cellClicked, and the arrow
 * keys move the focus frame within the class cells.
 */
#include "gui/assessment/RatingGrid.h"

#include "app/PrgSettings.h"
#include "assessment/Classification.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace velor {
namespace {

// Language-file section for every LanguageText call here; method 1 reads only its two axis
// captions from it.
const QString kSection = QStringLiteral("ClassHazards");

// Fill colours of the class cells by ClassState band; any state other than the first three falls
// to kBand4 in cellBackground.
const QColor kBand1(0, 200, 0);
const QColor kBand2(255, 255, 0);
const QColor kBand3(255, 0, 0);
const QColor kBand4(128, 0, 0);
// Background of the current rating's cell while the grid is enabled.
const QColor kNavy(0, 0, 128);
// Disabled class cells use kGrey for band 4 and kLightGrey for the rest.
const QColor kLightGrey(211, 211, 211);
const QColor kGrey(128, 128, 128);
// Face of the header and label cells and of the frame cells that are not number cells.
const QColor kFrameFace(0xF0, 0xF0, 0xF0);

} // namespace

RatingGrid::RatingGrid(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DrawGridBewertung"));
    // Also returned by minimumSizeHint, so layouts never squeeze the grid below 360 x 220.
    setMinimumSize(360, 220);
    // StrongFocus lets both Tab and a click give the grid focus, which the arrow keys and the
    // dashed focus frame need.
    setFocusPolicy(Qt::StrongFocus);
    // Fills the captions for the default method 0 before the first paint.
    loadTexts();
}

void RatingGrid::setMethod(int method)
{
    // Any value other than 1 falls back to method 0.
    m_method = method == 1 ? 1 : 0;
    // Switching from 7 x 7 to 6 x 5 would leave focus column 6 or row 6 off the grid; clamping to
    // the last index (5 and 4) keeps it on a class cell.
    m_focusColumn = std::min(m_focusColumn, columnCount() - 1);
    m_focusRow = std::min(m_focusRow, rowCount() - 1);
    loadTexts();
    update();
}

void RatingGrid::setCurrent(int spalte, int zeile)
{
    m_spalte = spalte;
    m_zeile = zeile;
    // The focus frame follows only a rating that maps to a class cell inside the grid; -1 gives
    // grid column 0, so the frame stays where it was.
    if (isClassCell(spalte + 1, zeile + 1) && spalte + 1 < columnCount() && zeile + 1 < rowCount()) {
        m_focusColumn = spalte + 1;
        m_focusRow = zeile + 1;
    }
    update();
}

void RatingGrid::loadTexts()
{
    // Edges and caption fonts depend on the texts and on the column and row counts, so the cache
    // is dropped first.
    invalidateLayout();
    // Sized by the current counts with every entry empty; only columns and rows from 2 up get
    // texts below.
    m_headers.assign(static_cast<size_t>(columnCount()), {});
    m_labels.assign(static_cast<size_t>(rowCount()), {});
    m_consequences =
        LanguageText(kSection, QStringLiteral("consequences"), QStringLiteral("Folgen"));
    if (m_method == 0) {
        const std::vector<QStringList> defaults = {
            {QStringLiteral("keine"), QStringLiteral("Folgen")},
            {QStringLiteral("Bagatell-"), QStringLiteral("folgen")},
            {QStringLiteral("Verletzungs-/"), QStringLiteral("Erkrankungs-"),
             QStringLiteral("folgen")},
            {QStringLiteral("leichter"), QStringLiteral("bleibender"),
             QStringLiteral("Gesundheits-"), QStringLiteral("schaden")},
            {QStringLiteral("schwerer"), QStringLiteral("bleibender"),
             QStringLiteral("Gesundheits-"), QStringLiteral("schaden, Tod")},
        };
        // Each header reads up to four keys "0-0-<column><a..d>" and falls back to the built-in
        // lines; a line beyond the defaults falls back to empty.
        for (int c = 2; c <= 6; ++c) {
            const QStringList& def = defaults[static_cast<size_t>(c - 2)];
            QStringList lines;
            for (int i = 0; i < 4; ++i) {
                const QString key = QStringLiteral("0-0-%1%2").arg(c).arg(QChar(u'a' + i));
                const QString text =
                    LanguageText(kSection, key, i < def.size() ? def.at(i) : QString());
                lines.append(text);
            }
            // Trailing empty lines are dropped so they take no height in fittingFont, e.g. column
            // 2 with only its two defaults keeps two lines; empty lines in the middle stay.
            while (!lines.isEmpty() && lines.back().isEmpty())
                lines.removeLast();
            m_headers[static_cast<size_t>(c)] = lines;
        }
        // Only the last duration label comes from the language file; the four time spans are
        // fixed.
        const QStringList rows = {
            QStringLiteral("< 5 min"), QStringLiteral("5 - 30 min"), QStringLiteral("30 min - 2 h"),
            QStringLiteral("> 2 h"),
            LanguageText(kSection, QStringLiteral("0-6-0"), QStringLiteral("ständig"))};
        for (int r = 2; r <= 6; ++r)
            m_labels[static_cast<size_t>(r)] = {rows.at(r - 2)};
        m_rowAxis = LanguageText(kSection, QStringLiteral("duration"), QStringLiteral("Dauer"));
    } else {
        // Method 1 captions are fixed: four header columns and three rows, each row sharing the
        // same second line.
        m_headers[2] = {QStringLiteral("keine"), QStringLiteral("Folgen")};
        m_headers[3] = {QStringLiteral("Bagatell-"), QStringLiteral("unfälle")};
        m_headers[4] = {QStringLiteral("Unfälle"), QStringLiteral("mit"),
                        QStringLiteral("Ausfallzeit")};
        m_headers[5] = {QStringLiteral("Todesfolgen /"), QStringLiteral("Rentenfälle")};
        const QStringList rows = {QStringLiteral("nicht zu erwartende"),
                                  QStringLiteral("bedingt auftretende"),
                                  QStringLiteral("dauernd auftretende")};
        for (int r = 2; r <= 4; ++r)
            m_labels[static_cast<size_t>(r)] = {rows.at(r - 2), QStringLiteral("Gefährdungen")};
        m_rowAxis = LanguageText(kSection, QStringLiteral("danger"), QStringLiteral("Gefährdung"));
    }
}

QStringList RatingGrid::headerLines(int column) const
{
    // Out-of-range columns yield an empty list instead of indexing past m_headers.
    return column >= 0 && column < columnCount() ? m_headers[static_cast<size_t>(column)]
                                                 : QStringList();
}

QStringList RatingGrid::labelLines(int row) const
{
    return row >= 0 && row < rowCount() ? m_labels[static_cast<size_t>(row)] : QStringList();
}

int RatingGrid::widestLabel() const
{
    const QFontMetrics fm(font());
    // The row-axis caption sits in the label column's part of the corner box, so it counts toward
    // the label width.
    int widest = fm.horizontalAdvance(m_rowAxis);
    for (const QStringList& lines : m_labels)
        for (const QString& l : lines)
            widest = std::max(widest, fm.horizontalAdvance(l));
    return widest;
}

int RatingGrid::widestHeader() const
{
    const QFontMetrics fm(font());
    int widest = 0;
    for (const QStringList& lines : m_headers)
        for (const QString& l : lines)
            widest = std::max(widest, fm.horizontalAdvance(l));
    return widest;
}

std::vector<int> RatingGrid::columnEdges() const
{
    // The label column as wide as its texts need, between a fifth and a third of the width;
    // a narrow number column; the class columns share the rest equally.
    const int w = std::max(width(), 1);
    const int n = columnCount();
    const int digit = QFontMetrics(classFont()).horizontalAdvance(QStringLiteral("00"));
    std::vector<int> edges(static_cast<size_t>(n + 1));
    edges[0] = 0;
    // The upper bound never drops below 16, as std::clamp needs; e.g. a 14-pixel "00" in a
    // 600-pixel grid gives clamp(24, 16, 50) = 24.
    const int numberWidth = std::clamp(digit + 10, 16, std::max(w / 12, 16));
    // When the grid is too narrow for the texts, labels and headers shrink alike.
    const int label = widestLabel() + 16;
    const int classes = (widestHeader() + 8) * (n - 2);
    const int available = std::max(w - numberWidth, 1);
    // If labels and classes fit, the label column gets its natural width; otherwise it gets its
    // share, e.g. label 150 and classes 400 in 376 pixels give 376 * 150 / 550 = 102.
    const int wanted = label + classes <= available
                           ? label
                           : static_cast<int>(qint64(available) * label / std::max(label + classes, 1));
    // Then held between a fifth and a third of the width: in a 400-pixel grid 102 stays 102, and
    // 60 would become 80.
    edges[1] = std::clamp(wanted, w / 5, std::max(w / 3, w / 5));
    edges[2] = edges[1] + numberWidth;
    // The class columns end at w - 1; with edges[2] = 144 and w = 600 the rest is 455, giving
    // edges 235, 326, 417, 508 and 599 for method 0.
    const int rest = w - 1 - edges[2];
    for (int c = 3; c <= n; ++c)
        edges[static_cast<size_t>(c)] = edges[2] + rest * (c - 2) / (n - 2);
    return edges;
}

std::vector<int> RatingGrid::rowEdges() const
{
    // The header row holds up to four lines, the number row one; the class rows share the
    // rest equally.
    const int h = std::max(height(), 1);
    const int n = rowCount();
    const int line = fontMetrics().height();
    std::vector<int> edges(static_cast<size_t>(n + 1));
    edges[0] = 0;
    // Capped at two sevenths of the height so a short grid keeps room for the class rows.
    edges[1] = std::min(4 * line + 8, h * 2 / 7);
    edges[2] = edges[1] + std::min(line + 6, std::max(h / 14, 12));
    // E.g. h = 350 with 15-pixel lines gives edges 68 and 89, a rest of 260 and five method-0 rows
    // of 52 pixels, ending at 349.
    const int rest = h - 1 - edges[2];
    for (int r = 3; r <= n; ++r)
        edges[static_cast<size_t>(r)] = edges[2] + rest * (r - 2) / (n - 2);
    return edges;
}

QSize RatingGrid::sizeHint() const
{
    const QFontMetrics fm(font());
    const int header = widestHeader();
    const int classes = columnCount() - 2;
    // Unlike the layout, the hint never shrinks texts: a class column is at least three line
    // heights wide, a class row two lines plus 10 and never under 30 pixels.
    const int classWidth = std::max(header + 12, fm.height() * 3);
    const int digit = QFontMetrics(classFont()).horizontalAdvance(QStringLiteral("00"));
    const int w = widestLabel() + 16 + digit + 10 + classes * classWidth + 1;
    const int rows = rowCount() - 2;
    const int rowHeight = std::max(2 * fm.height() + 10, 30);
    // Four header lines plus 8, one number line plus 6, the class rows, and the one pixel that the
    // edges leave at the bottom.
    const int h = 4 * fm.height() + 8 + fm.height() + 6 + rows * rowHeight + 1;
    return {w, h};
}

QSize RatingGrid::minimumSizeHint() const { return minimumSize(); }

const RatingGrid::Layout& RatingGrid::layout() const
{
    // Rebuilt when the size differs from the cached one; emplace also drops the cached label and
    // header fonts, so they are fitted anew to the new cell sizes.
    if (!m_layout || m_layout->size != size()) {
        m_layout.emplace();
        m_layout->size = size();
        m_layout->columns = columnEdges();
        m_layout->rows = rowEdges();
    }
    return *m_layout;
}

QRect RatingGrid::cellRect(int column, int row) const
{
    const auto& ce = layout().columns;
    const auto& re = layout().rows;
    // Out-of-range cells give an empty QRect; the right and bottom sides are the next edge minus
    // 1, so neighbouring rects do not overlap.
    if (column < 0 || row < 0 || column >= columnCount() || row >= rowCount())
        return {};
    return QRect(
        QPoint(ce[static_cast<size_t>(column)], re[static_cast<size_t>(row)]),
        QPoint(ce[static_cast<size_t>(column + 1)] - 1, re[static_cast<size_t>(row + 1)] - 1));
}

int RatingGrid::cellAt(const QPoint& pos, int* column, int* row) const
{
    const auto& ce = layout().columns;
    const auto& re = layout().rows;
    *column = -1;
    *row = -1;
    // Intervals are half-open, so a point on a shared edge belongs to the right or lower cell;
    // pixel column w - 1 and row h - 1 lie past the final edges and hit no cell.
    for (int c = 0; c < columnCount(); ++c)
        if (pos.x() >= ce[static_cast<size_t>(c)] && pos.x() < ce[static_cast<size_t>(c + 1)])
            *column = c;
    for (int r = 0; r < rowCount(); ++r)
        if (pos.y() >= re[static_cast<size_t>(r)] && pos.y() < re[static_cast<size_t>(r + 1)])
            *row = r;
    // Nonzero only when both a column and a row were found.
    return *column >= 0 && *row >= 0;
}

QString RatingGrid::cellText(int column, int row) const
{
    // The class number comes from GridClass by spalte and zeile, e.g. grid cell (2, 2) asks for
    // spalte 1, zeile 1.
    if (isClassCell(column, row))
        return QString::number(GridClass(m_method, column - 1, row - 1));
    // The number row and column show spalte and zeile, so column 2 reads "1".
    if (row == 1 && column >= 2)
        return QString::number(column - 1);
    if (column == 1 && row >= 2)
        return QString::number(row - 1);
    if (row == 0 && column >= 2)
        return headerLines(column).join(u'\n');
    if (column == 0 && row >= 2)
        return labelLines(row).join(u'\n');
    // Cells under the corner box (columns 0-1 in rows 0-1) have no text.
    return {};
}

QColor RatingGrid::cellBackground(int column, int row) const
{
    if (!isClassCell(column, row))
        return (row == 1 && column >= 1) || (column == 1 && row >= 1) ? QColor(Qt::white)
                                                                      : kFrameFace;
    const int state = ClassState(m_method, GridClass(m_method, column - 1, row - 1));
    // A disabled grid shows bands only as grey shades and does not mark the current rating.
    if (!isEnabled())
        return state == StateBand4 ? kGrey : kLightGrey;
    // The current rating outranks its band colour.
    if (column - 1 == m_spalte && row - 1 == m_zeile)
        return kNavy;
    switch (state) {
    case StateBand1:
        return kBand1;
    case StateBand2:
        return kBand2;
    case StateBand3:
        return kBand3;
    default:
        return kBand4;
    }
}

QColor RatingGrid::cellForeground(int column, int row) const
{
    if (!isClassCell(column, row))
        return Qt::black;
    const int state = ClassState(m_method, GridClass(m_method, column - 1, row - 1));
    // White on the navy current cell and on band 4, black elsewhere; a disabled band-4 cell shows
    // white on kGrey.
    if (isEnabled() && column - 1 == m_spalte && row - 1 == m_zeile)
        return Qt::white;
    return state == StateBand4 ? QColor(Qt::white) : QColor(Qt::black);
}

QFont RatingGrid::fittingFont(const QStringList& lines, int width, int height) const
{
    QFont f = font();
    // A font sized in pixels reports no point size, so the search then starts from 9 points.
    qreal size = f.pointSizeF() > 0 ? f.pointSizeF() : 9.0;
    // Steps down by half a point until every line fits the width and all lines together fit the
    // height; if none fits, the font ends at 4.5 points, and a start at or below 4 points is
    // returned unchanged.
    for (; size > 4.0; size -= 0.5) {
        f.setPointSizeF(size);
        const QFontMetrics fm(f);
        int widest = 0;
        for (const QString& l : lines)
            widest = std::max(widest, fm.horizontalAdvance(l));
        if (widest <= width && fm.height() * lines.size() <= height)
            break;
    }
    return f;
}

// Header and label cells share one font each (the smallest that any of them needs), so the
// captions of a row or column line up in one size.
QFont RatingGrid::labelFont(int) const
{
    // The cached font lives in the layout and disappears whenever the layout is rebuilt or
    // invalidated.
    if (const auto& cached = layout().label)
        return *cached;
    QFont smallest = font();
    for (int r = 2; r < rowCount(); ++r) {
        const QRect cell = cellRect(0, r);
        const QFont f = fittingFont(labelLines(r), cell.width() - 10, std::max(cell.height() - 2, 1));
        if (f.pointSizeF() < smallest.pointSizeF())
            smallest = f;
    }
    // m_layout exists here because layout() above created it when needed.
    m_layout->label = smallest;
    return smallest;
}

QFont RatingGrid::headerFont(int) const
{
    if (const auto& cached = layout().header)
        return *cached;
    QFont smallest = font();
    for (int c = 2; c < columnCount(); ++c) {
        const QRect cell = cellRect(c, 0);
        // Headers keep 6 pixels of width and 4 of height as margin, labels 10 and 2.
        const QFont f = fittingFont(headerLines(c), cell.width() - 6, std::max(cell.height() - 4, 1));
        if (f.pointSizeF() < smallest.pointSizeF())
            smallest = f;
    }
    m_layout->header = smallest;
    return smallest;
}

QFont RatingGrid::classFont() const
{
    QFont f = font();
    f.setBold(true);
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() + 1);
    return f;
}

void RatingGrid::paintFrameCell(QPainter& p, const QRect& r, const QStringList& lines,
                                const QFont& font)
{
    p.fillRect(r, kFrameFace);
    // Raised frame: light top-left, dark bottom-right.
    p.setPen(Qt::white);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(kGrey);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    p.setFont(font);
    p.setPen(Qt::black);
    // The text is inset two pixels so it does not touch the frame lines.
    p.drawText(r.adjusted(2, 2, -2, -2), Qt::AlignCenter, lines.join(u'\n'));
}

void RatingGrid::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    // The corner box spans columns 0-1 and rows 0-1 with its diagonal and two captions.
    const QRect corner = cellRect(0, 0).united(cellRect(1, 1));
    p.fillRect(corner, Qt::white);
    p.setPen(Qt::black);
    p.drawRect(corner.adjusted(0, 0, -1, -1));
    // Antialiasing only for the diagonal; the rectangles and cell lines stay sharp on pixel edges.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.drawLine(corner.topLeft(), corner.bottomRight());
    p.setRenderHint(QPainter::Antialiasing, false);
    QFont axis = font();
    axis.setItalic(true);
    p.setFont(axis);
    // Consequences caption top right above the diagonal, row-axis caption bottom left below it.
    p.drawText(corner.adjusted(6, 3, -6, -3), Qt::AlignTop | Qt::AlignRight, m_consequences);
    p.drawText(corner.adjusted(6, 3, -6, -3), Qt::AlignBottom | Qt::AlignLeft, m_rowAxis);

    // One font for all headers and one for all labels, fetched once outside the loops.
    const QFont header = headerFont(2);
    for (int c = 2; c < columnCount(); ++c)
        paintFrameCell(p, cellRect(c, 0), headerLines(c), header);
    const QFont label = labelFont(2);
    for (int r = 2; r < rowCount(); ++r)
        paintFrameCell(p, cellRect(0, r), labelLines(r), label);
    for (int c = 1; c < columnCount(); ++c)
        for (int r = 1; r < rowCount(); ++r) {
            // Cell (1, 1) lies inside the corner box already drawn.
            if (c == 1 && r == 1)
                continue;
            const QRect cell = cellRect(c, r);
            p.fillRect(cell, cellBackground(c, r));
            p.setPen(QColor(Qt::darkGray));
            p.drawRect(cell.adjusted(0, 0, -1, -1));
            p.setPen(cellForeground(c, r));
            p.setFont(isClassCell(c, r) ? classFont() : font());
            p.drawText(cell, Qt::AlignCenter, cellText(c, r));
        }
    // The dashed frame takes the cell's foreground colour so it stays visible on navy and band-4
    // cells.
    if (hasFocus() && isEnabled() && isClassCell(m_focusColumn, m_focusRow)) {
        QPen frame(cellForeground(m_focusColumn, m_focusRow), 1, Qt::DashLine);
        p.setPen(frame);
        p.setBrush(Qt::NoBrush);
        p.drawRect(cellRect(m_focusColumn, m_focusRow).adjusted(3, 3, -4, -4));
    }
}

void RatingGrid::mousePressEvent(QMouseEvent* event)
{
    int column = -1;
    int row = -1;
    // A disabled grid, other buttons and presses on the last pixel row or column are ignored.
    if (!isEnabled() || event->button() != Qt::LeftButton ||
        !cellAt(event->position().toPoint(), &column, &row))
        return;
    // Only class cells move the focus frame, but every hit cell is reported below, so a header,
    // label or number cell gives a spalte or zeile of -1 or 0.
    if (isClassCell(column, row)) {
        m_focusColumn = column;
        m_focusRow = row;
        update();
    }
    Q_EMIT cellClicked(column - 1, row - 1);
}

void RatingGrid::keyPressEvent(QKeyEvent* event)
{
    int column = m_focusColumn;
    int row = m_focusRow;
    switch (event->key()) {
    case Qt::Key_Left:
        // Arrows stay within the class cells, columns and rows 2 to count - 1; at an edge the grid
        // repaints without moving.
        column = std::max(column - 1, 2);
        break;
    case Qt::Key_Right:
        column = std::min(column + 1, columnCount() - 1);
        break;
    case Qt::Key_Up:
        row = std::max(row - 1, 2);
        break;
    case Qt::Key_Down:
        row = std::min(row + 1, rowCount() - 1);
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Reports the framed cell without moving the focus, so no repaint is needed.
        if (isEnabled())
            Q_EMIT cellClicked(m_focusColumn - 1, m_focusRow - 1);
        return;
    default:
        // Other keys, Tab among them, go to the base class.
        QWidget::keyPressEvent(event);
        return;
    }
    m_focusColumn = column;
    m_focusRow = row;
    update();
}

void RatingGrid::focusInEvent(QFocusEvent* event)
{
    // Repaints so the dashed focus frame appears or disappears.
    update();
    QWidget::focusInEvent(event);
}

void RatingGrid::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

void RatingGrid::changeEvent(QEvent* event)
{
    // A new font changes text widths and line heights, so cached edges and fonts are stale; an
    // enabled change only recolours cells.
    if (event->type() == QEvent::FontChange)
        invalidateLayout();
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange)
        update();
    QWidget::changeEvent(event);
}

} // namespace velor

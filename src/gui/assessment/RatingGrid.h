#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

namespace velor {

// The rating grid of the grid methods (0: 7 x 7 cells, 1: 6 columns x 5 rows): a header
// row with the consequence captions, a row of column numbers, one row per rating row with
// its label and number, and the class cells coloured by band. The cell in grid column c and
// row r stands for "spalte" c - 1 and "zeile" r - 1. A click on a cell of an enabled grid
// reports them through cellClicked. From the keyboard, the arrow keys move a focus frame over
// the class cells and Space or Enter rates the framed cell the same way.
class RatingGrid : public QWidget {
    Q_OBJECT
public:
    explicit RatingGrid(QWidget* parent = nullptr);

    // Method 0 or 1; reads the texts of the language file section "ClassHazards" (method 0)
    // and lays the grid out again.
    void setMethod(int method);
    int method() const { return m_method; }
    int columnCount() const { return m_method == 1 ? 6 : 7; }
    int rowCount() const { return m_method == 1 ? 5 : 7; }

    // The current rating ("spalte", "zeile"), drawn in navy; -1 for none.
    void setCurrent(int spalte, int zeile);
    int currentSpalte() const { return m_spalte; }
    int currentZeile() const { return m_zeile; }
    // The class cell framed for the keyboard (grid column and row); it follows setCurrent.
    QPoint focusCell() const { return {m_focusColumn, m_focusRow}; }

    // Texts of a header cell (row 0) or label cell (column 0), and the axis captions.
    QStringList headerLines(int column) const;
    QStringList labelLines(int row) const;
    QString consequencesCaption() const { return m_consequences; }
    QString rowAxisCaption() const { return m_rowAxis; }

    // What a cell shows, as painted.
    QRect cellRect(int column, int row) const;
    QString cellText(int column, int row) const;
    QColor cellBackground(int column, int row) const;
    QColor cellForeground(int column, int row) const;
    // The font of the label cells, shrunk until the lines of every label fit its cell width
    // less 10 pixels (one size for all labels).
    QFont labelFont(int row) const;
    // The font of the header cells, shrunk until the lines of every header fit its cell.
    QFont headerFont(int column) const;
    // The font of the class numbers and of the axis numbers.
    QFont classFont() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void cellClicked(int spalte, int zeile);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void loadTexts();
    bool isClassCell(int column, int row) const { return column >= 2 && row >= 2; }
    int cellAt(const QPoint& pos, int* column, int* row) const;
    std::vector<int> columnEdges() const;
    std::vector<int> rowEdges() const;
    // Cell edges and caption fonts, computed once per size, method, texts and font.
    struct Layout {
        QSize size;
        std::vector<int> columns;
        std::vector<int> rows;
        std::optional<QFont> label;
        std::optional<QFont> header;
    };
    const Layout& layout() const;
    void invalidateLayout() { m_layout.reset(); }
    void paintFrameCell(class QPainter& p, const QRect& r, const QStringList& lines,
                        const QFont& font);
    // The font shrunk from the widget font until each line fits width and all fit height.
    QFont fittingFont(const QStringList& lines, int width, int height) const;
    int widestLabel() const;
    int widestHeader() const;

    int m_method = 0;
    int m_spalte = -1;
    int m_zeile = -1;
    mutable std::optional<Layout> m_layout;
    int m_focusColumn = 2;
    int m_focusRow = 2;
    std::vector<QStringList> m_headers; // by column
    std::vector<QStringList> m_labels;  // by row
    QString m_consequences;
    QString m_rowAxis;
};

} // namespace velor

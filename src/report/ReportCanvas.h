#pragma once

#include "report/FontDesc.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <array>
#include <memory>
#include <unordered_map>
#include <variant>
#include <vector>

class QTextDocument;

namespace velor::report {

// ---------------------------------------------------------------------------------------
// Recorded pages
//
// Every report draws onto a ReportCanvas, which records each page as a list of operations
// with all positions in millimetres (x from the left paper edge to the right, y from the
// top paper edge downwards). The renderers (PageRenderer.h for PDF and PNG, the printer and
// the preview in the desktop program) replay the same list, so every destination shows the
// same layout. Text is measured on one fixed reference device without kerning.
// ---------------------------------------------------------------------------------------

// Operations are kept small (colours as QRgb, clip areas in a table of the page): a long
// table records millions of them.

// Text drawn left-aligned with its baseline starting at `pos`. `font` carries the drawn
// family (the stored name already resolved), the point size and the style; `clip` (when
// not negative) indexes the page's clip areas, outside which nothing of the text shows.
struct TextOp {
    QPointF pos;
    QString text;
    QFont font;
    QRgb color = 0xFF000000;
    int clip = -1;
};

// A straight line; width in mm.
struct LineOp {
    QPointF from;
    QPointF to;
    QRgb color = 0xFF000000;
    float width = 0.1f;
};

// A rectangle filled with `fill` and outlined with the pen (when penWidth > 0); a fill with
// alpha 0 fills nothing.
struct RectOp {
    QRectF rect;
    QRgb fill = 0;
    QRgb pen = 0xFF000000;
    double penWidth = 0;
};

// Where a picture comes from. Pictures stay undecoded in the recording (a path or the JPEG
// bytes) and are decoded by the renderer at the size they are placed at, one at a time, so a
// long report with many large photographs does not hold them all in memory.
struct PictureSource {
    QString path;     // a picture file, or
    QByteArray data;  // JPEG bytes, or
    QImage image;     // a picture already in memory (charts, logos)
    QSize pixelSize;  // stored size of the picture
};

// A picture scaled into `rect`.
struct PictureOp {
    QRectF rect;
    std::shared_ptr<const PictureSource> picture;
};

// A horizontal slice of a laid-out rich-text document: document units are tenths of a
// millimetre (the document is laid out on a 254 dpi reference device); the slice from
// `sourceTop` to `sourceBottom` is drawn with its top left corner at `pos`.
struct RichTextOp {
    QPointF pos;
    std::shared_ptr<QTextDocument> document;
    double sourceTop = 0;
    double sourceBottom = 0;
    double width = 0; // mm
};

using ReportOp = std::variant<TextOp, LineOp, RectOp, PictureOp, RichTextOp>;

struct ReportPage {
    QSizeF size; // mm
    std::vector<ReportOp> ops;
    std::vector<QRectF> clips; // clip areas of text operations
    // The clip area of a text operation (an invalid rectangle when it has none).
    QRectF clipOf(const TextOp& op) const
    {
        return op.clip >= 0 && op.clip < static_cast<int>(clips.size()) ? clips[static_cast<size_t>(op.clip)] : QRectF();
    }
};

struct ReportDocument {
    std::vector<ReportPage> pages;
};

// ---------------------------------------------------------------------------------------
// Rich text across pages
// ---------------------------------------------------------------------------------------

// A rich-text document printed in pieces across pages: the canvas prints as much as fits
// between two y positions and the flow remembers where it stopped. The document is shared
// with the recorded pages and laid out once at the given width.
class RichTextFlow {
public:
    RichTextFlow(std::shared_ptr<QTextDocument> document, double widthMm);

    // Height in mm that is still to be printed.
    double remainingHeight() const;
    bool atEnd() const { return remainingHeight() <= 0; }
    double width() const { return m_width; }

private:
    friend class ReportCanvas;
    std::shared_ptr<QTextDocument> m_document;
    double m_width;
    double m_offset = 0;    // document units already printed
    double m_total = 0;     // document height in document units
};

// ---------------------------------------------------------------------------------------
// The canvas
// ---------------------------------------------------------------------------------------

// The page-drawing surface of every report, in millimetres with baseline-placed text.
//
// Lines: the cursor stands on a text line given by its baseline (YPos). At the start of a
// page it stands at the left margin of the first line, whose baseline lies one line height
// minus the font's descent below the top margin. A line occupies from its baseline minus
// (line height - descent) to its baseline plus descent. NewLine moves one line height down
// and starts a new page when that line would end below the bottom margin.
//
// Fonts: sizes in points (1 pt = 25.4 / 72 mm); the font height is the size in mm. Font
// names are stored names ("Arial") and drawn with their resolved family.
//
// Nothing is drawn to a device here: pages are recorded (see ReportDocument).
class ReportCanvas {
public:
    enum class Justify { Left, Center, Right };
    // Lines of a tab-stop cell.
    enum BoxLines : int { BoxNone = 0, BoxLeft = 1, BoxRight = 2, BoxTop = 4, BoxBottom = 8, BoxAll = 15 };

    explicit ReportCanvas(QSizeF pageSizeMm = QSizeF(210, 297));
    ~ReportCanvas();
    ReportCanvas(const ReportCanvas&) = delete;
    ReportCanvas& operator=(const ReportCanvas&) = delete;

    // The pages recorded so far (the current page is the last one).
    const ReportDocument& document() const { return m_doc; }
    // Hands the recording over; the canvas is empty afterwards and starts a fresh page.
    ReportDocument takeDocument();
    // 1-based number of the current page.
    int PageNumber() const { return static_cast<int>(m_doc.pages.size()); }
    // Size of the current page; a change applies to pages started afterwards.
    QSizeF PageSize() const { return m_doc.pages.back().size; }
    double PageWidth() const { return PageSize().width(); }
    double PageHeight() const { return PageSize().height(); }
    void SetPageSize(QSizeF sizeMm) { m_nextPageSize = sizeMm; }

    // --- fonts --------------------------------------------------------------------------
    // Face and point size; bold, italic, underline, strikeout and colour stay as they are.
    void SetFont(const QString& name, double size);
    void SetBold(bool on);
    void SetItalic(bool on);
    void SetUnderline(bool on);
    void SetStrikeout(bool on);
    void SetFontColor(const QColor& color);
    // All of a stored font description at once (style bits and colour included).
    void SetFontDesc(const TFontDesc& font);
    QString FontName() const { return m_fontName; }
    double FontSize() const { return m_fontSize; }
    bool Bold() const { return m_bold; }
    // Height of the current font (its size) in mm, and its ascent and descent in mm.
    double GetFontHeight() const;
    double FontAscent() const;
    double FontDescent() const;
    // The font as drawn (resolved family, point size, style, no kerning).
    QFont CurrentFont() const { return font(); }

    // --- measuring ----------------------------------------------------------------------
    // Width of the text in the current font, mm.
    double TextWidth(const QString& text) const { return PartWidth(text); }
    // The same for a part of a text.
    double PartWidth(QStringView text) const;
    // Longest leading part of the text that fits the width.
    QString TruncateText(const QString& text, double width) const
    {
        return text.left(FittingLength(text, width));
    }
    // Its length.
    qsizetype FittingLength(QStringView text, double width) const;

    // --- lines, cursor and margins ------------------------------------------------------
    // Distance between consecutive lines used by NewLine.
    void SetLineHeight(double mm);
    double LineHeight() const { return m_lineHeight; }
    void SetMarginLeft(double mm)
    {
        m_marginLeft = mm;
        followFirstLine();
    }
    void SetMarginTop(double mm);  // (while nothing is on the page, the first line follows)
    void SetMarginRight(double mm) { m_marginRight = mm; }
    void SetMarginBottom(double mm) { m_marginBottom = mm; }
    double MarginLeft() const { return m_marginLeft; }
    double MarginTop() const { return m_marginTop; }
    double MarginRight() const { return m_marginRight; }
    double MarginBottom() const { return m_marginBottom; }
    // The cursor: x, and the baseline of the current line.
    double XPos() const { return m_x; }
    double YPos() const { return m_y; }
    void GotoXY(double x, double y);
    // Top and bottom of the current line.
    double LineTop() const { return m_y - (m_lineHeight - FontDescent()); }
    double LineBottom() const { return m_y + FontDescent(); }
    // Cursor to the left margin of the next line; a new page when that line does not fit.
    void NewLine();
    // Ends the page and starts a new one; fonts, pen, brush, margins and tab stops stay.
    void NewPage();

    // --- text ---------------------------------------------------------------------------
    // Left-aligned at x with its baseline at y; the cursor moves to the end of the text.
    void PrintXY(double x, double y, const QString& text);
    // On the current line: left-aligned at x, centred on x, right-aligned ending at x.
    void PrintLeft(const QString& text, double x);
    void PrintCenter(const QString& text, double x);
    void PrintRight(const QString& text, double x);

    // --- tab-stop cells -----------------------------------------------------------------
    // Each tab stop is a cell from x with the width; its text keeps `margin` mm from the
    // cell's edges. A cell with a shade above 0 is filled with the tab colour lightened to
    // the shade (100: the colour itself). `lines` (BoxLines) are drawn with the pen along
    // the current line's box. PrintTab prints the next cell of the current line (clipped to
    // the cell; nothing beyond the last tab stop); NewLine starts again at the first stop.
    void ClearTabs();
    void SetTab(double x, Justify justify, double width, double margin, int lines, int shade);
    void SetTabColor(const QColor& color) { m_tabColor = color; }
    void PrintTab(const QString& text);
    // Bottom lines under the cells of the last boxed line.
    void FinishTabBox();

    // --- pen, brush and shapes ----------------------------------------------------------
    // Line colour and thickness in tenths of a millimetre (1 = the thinnest line).
    void SetPen(const QColor& color, int widthTenths);
    // Fill of rectangles: solid in the colour; an invalid colour (ClearBrush) fills nothing.
    void SetBrush(const QColor& color) { m_brush = color; }
    void ClearBrush() { m_brush = QColor(); }
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    // Outlined with the pen, filled with the brush.
    void Rectangle(double x1, double y1, double x2, double y2);
    // Filled with the colour, no outline.
    void FillRect(double x1, double y1, double x2, double y2, const QColor& color);

    // --- pictures -----------------------------------------------------------------------
    // Draws a picture scaled into the rectangle. A file or JPEG bytes are decoded only when
    // rendered, at the placed size. Unreadable pictures are skipped (false).
    bool PrintBitmapRect(double x1, double y1, double x2, double y2, const QString& path);
    bool PrintJpegRect(double x1, double y1, double x2, double y2, const QByteArray& jpeg);
    bool PrintImageRect(double x1, double y1, double x2, double y2, const QImage& image);
    // Width (height) that keeps the picture's aspect ratio at the given height (width);
    // 0 for a picture without area.
    static double CalcGraphicWidth(double height, QSize pixels);
    static double CalcGraphicHeight(double width, QSize pixels);
    // Stored pixel size of a picture file (JPEG header or any Qt-readable format).
    static QSize PictureFileSize(const QString& path);

    // --- rich text ----------------------------------------------------------------------
    // Prints the next part of the flow at x from yStart down to at most yEnd, cut between
    // text lines (at least one line when none fits, so the flow always advances). Returns
    // the y below what was printed.
    double PrintRichText(RichTextFlow& flow, double x, double yStart, double yEnd);

private:
    struct Tab {
        double x;
        Justify justify;
        double width;
        double margin;
        int lines;
        int shade;
    };
    struct Measure;
    const Measure& measure() const;
    // The drawn font, set up when the font changed (no copy per measurement or text).
    const QFont& font() const;
    void startPage();
    void addOp(ReportOp op);
    void addLine(const QPointF& from, const QPointF& to);
    void printAt(double x, double y, const QString& text, const QRectF& clip = QRectF());
    double firstBaseline() const;
    // While the page is untouched, the cursor follows changes of the top margin, the line
    // height and the font, so the first line is placed with the settings it is printed with.
    void followFirstLine();

    ReportDocument m_doc;
    QSizeF m_nextPageSize;

    QString m_fontName = QStringLiteral("Arial");
    double m_fontSize = 10;
    bool m_bold = false;
    bool m_italic = false;
    bool m_underline = false;
    bool m_strikeout = false;
    QColor m_fontColor = Qt::black;
    mutable const Measure* m_measure = nullptr;
    mutable QFont m_font;
    mutable bool m_fontValid = false;
    // The last two fonts set up: reports switch back and forth between a few fonts.
    struct RecentFont {
        QString name;
        double size = 0;
        int style = -1;
        QFont font;
        const Measure* measure = nullptr;
    };
    mutable std::array<RecentFont, 2> m_recentFonts;
    mutable size_t m_nextRecentFont = 0;

    double m_lineHeight = 10.0 / 72 * 25.4 * 1.1;
    double m_marginLeft = 0;
    double m_marginTop = 0;
    double m_marginRight = 0;
    double m_marginBottom = 0;
    double m_x = 0;
    double m_y = 0;
    bool m_atPageStart = true;

    std::vector<Tab> m_tabs;
    size_t m_nextTab = 0;
    QColor m_tabColor = Qt::white;
    double m_boxTop = -1;    // box of the last line that printed boxed cells
    double m_boxBottom = -1;
    std::vector<std::pair<double, double>> m_boxSpans;
    // Vertical lines of the current page by x, so that cell sides of consecutive lines and
    // neighbouring cells become one line instead of thousands of pieces.
    std::unordered_map<double, size_t> m_verticals;

    QColor m_penColor = Qt::black;
    double m_penWidth = 0.1;
    QColor m_brush;
    QPointF m_current;
};

} // namespace velor::report

/*
 * Records report pages as lists of drawing operations in millimetres instead of drawing to a
 * device. Text is measured on fixed reference images, one for plain text and one for rich text.
 * Each character width is cached, so a text's width is the sum of its characters. The font setters
 * only mark the font stale, and font() rebuilds it on the next measurement or print. Cursor and
 * tab-stop calls place text on baselines and start new pages when the bottom margin is reached.
 * Per-page state (vertical-line index, box spans, clip table) resets whenever startPage opens a
 * page.
 */
#include "report/ReportCanvas.h"

#include "picture/Jpeg.h"
#include "platform/FontNames.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImageReader>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <array>
#include <cmath>
#include <unordered_map>

namespace velor::report {
namespace {

// About 0.3528 mm per point, so a 10 pt font is about 3.53 mm high in GetFontHeight.
constexpr double kMmPerPoint = 25.4 / 72.0;
// Text is measured at this resolution: 10 device pixels per point.
constexpr int kMeasureDpi = 720;
// Rich text is laid out at this resolution: one document unit per tenth of a millimetre.
constexpr int kRichTextDpi = 254;

// A 1 x 1 picture standing for the reference device: only its resolution matters.
const QImage& referenceDevice(int dpi)
{
    // One picture per resolution is kept for the program's lifetime, so the pointer handed to
    // QFontMetricsF and to document layouts stays valid.
    static std::unordered_map<int, QImage> devices;
    auto it = devices.find(dpi);
    if (it == devices.end()) {
        QImage image(1, 1, QImage::Format_RGB32);
        // Dots per metre from dots per inch: 720 dpi gives 28346.46, rounded to 28346; 254 dpi
        // gives exactly 10000, so one device pixel is 0.1 mm.
        const int dpm = static_cast<int>(std::lround(dpi / 0.0254));
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
        it = devices.emplace(dpi, image).first;
    }
    return it->second;
}

// Kerning is off so a drawn text is as wide as the per-character sum that Measure computes. No
// hinting keeps glyph advances from depending on the device.
QFont drawnFont(const QString& name, double size, bool bold, bool italic, bool underline,
                bool strikeout)
{
    QFont f = FontFromStoredName(name, size);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strikeout);
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Mixes each channel toward white: shade 100 keeps the colour and 0 gives white. For example,
// channel 0 at shade 25 becomes 255 - 255 * 0.25 = 191.25, rounded to 191.
QColor lighten(const QColor& c, int shadePercent)
{
    const double s = std::clamp(shadePercent, 0, 100) / 100.0;
    auto mix = [s](int v) { return static_cast<int>(std::lround(255 - (255 - v) * s)); };
    return QColor(mix(c.red()), mix(c.green()), mix(c.blue()));
}

} // namespace

// Widths of the characters of one font on the reference device. A text is as wide as the
// sum of its characters (no kerning), which keeps measuring fast and the same everywhere.
struct ReportCanvas::Measure {
    // toMm converts device pixels at 720 dpi to mm (about 0.0353 mm each). The widths of code
    // points 0 to 255 are computed once into the float table.
    explicit Measure(const QFont& font)
        : metrics(font, const_cast<QImage*>(&referenceDevice(kMeasureDpi)))
    {
        toMm = 25.4 / kMeasureDpi;
        ascent = metrics.ascent() * toMm;
        descent = metrics.descent() * toMm;
        for (int c = 0; c < 256; ++c)
            latin[c] = static_cast<float>(metrics.horizontalAdvance(QChar(c)) * toMm);
    }
    // Code units below 256 come from the table. Any other code unit is measured on first use and
    // kept in `other`, which is mutable so this const method can fill it.
    double charWidth(QChar c) const
    {
        const char16_t u = c.unicode();
        if (u < 256)
            return latin[u];
        auto it = other.find(u);
        if (it == other.end())
            it = other.emplace(u, metrics.horizontalAdvance(c) * toMm).first;
        return it->second;
    }
    double width(QStringView text) const
    {
        double w = 0;
        for (QChar c : text)
            w += charWidth(c);
        return w;
    }

    QFontMetricsF metrics;
    double toMm;
    double ascent;
    double descent;
    std::array<float, 256> latin{};
    mutable std::unordered_map<char16_t, double> other;
};

// ---------------------------------------------------------------------------------------

RichTextFlow::RichTextFlow(std::shared_ptr<QTextDocument> document, double widthMm)
    : m_document(std::move(document)), m_width(widthMm)
{
    // A flow without a document keeps total 0, so atEnd is true and PrintRichText returns at once.
    if (!m_document)
        return;
    // At 254 dpi one document unit is 0.1 mm, so an 80 mm width becomes a text width of 800 units,
    // and m_total is the laid-out height in the same units.
    m_document->documentLayout()->setPaintDevice(
        const_cast<QImage*>(&referenceDevice(kRichTextDpi)));
    m_document->setTextWidth(widthMm * 10);
    m_total = m_document->documentLayout()->documentSize().height();
}

// Units back to mm, never negative once the offset has reached the end.
double RichTextFlow::remainingHeight() const { return std::max(0.0, (m_total - m_offset) / 10); }

// ---------------------------------------------------------------------------------------

ReportCanvas::ReportCanvas(QSizeF pageSizeMm) : m_nextPageSize(pageSizeMm) { startPage(); }

ReportCanvas::~ReportCanvas() = default;

// After the move the canvas gets an empty document and a fresh page of the next page size.
// PageSize and the other members that read pages.back() rely on there being at least one page.
ReportDocument ReportCanvas::takeDocument()
{
    ReportDocument out = std::move(m_doc);
    m_doc = ReportDocument();
    startPage();
    return out;
}

// The vertical-line index, box spans and tab position refer to the previous page's operations or
// line, so they are reset. Fonts, margins, pen and tab stops carry over.
void ReportCanvas::startPage()
{
    m_doc.pages.push_back(ReportPage{m_nextPageSize, {}, {}});
    m_x = m_marginLeft;
    m_y = firstBaseline();
    m_atPageStart = true;
    m_nextTab = 0;
    m_boxTop = m_boxBottom = -1;
    m_boxSpans.clear();
    m_verticals.clear();
}

// For example, top margin 20, line height 5 and descent 1 put the first baseline at 24, so the
// line's box runs from 20 to 25.
double ReportCanvas::firstBaseline() const { return m_marginTop + m_lineHeight - FontDescent(); }

// Once anything is recorded, followFirstLine stops moving the cursor for this page.
void ReportCanvas::addOp(ReportOp op)
{
    m_atPageStart = false;
    m_doc.pages.back().ops.push_back(std::move(op));
}

// A vertical segment (equal x within 1e-6) whose top lies within the newest vertical at the exact
// same x, with the same colour and width, extends that line downward. For example, an existing
// 10..15 plus a new 15..20 becomes 10..20. Only bitwise-equal x values share a map entry. A
// segment starting above the recorded line is added as a new line.
void ReportCanvas::addLine(const QPointF& from, const QPointF& to)
{
    constexpr double eps = 1e-6;
    if (std::abs(from.x() - to.x()) < eps) {
        const double top = std::min(from.y(), to.y());
        const double bottom = std::max(from.y(), to.y());
        auto& ops = m_doc.pages.back().ops;
        const auto it = m_verticals.find(from.x());
        if (it != m_verticals.end()) {
            // The map holds only indices of LineOps on the current page, because startPage clears
            // it.
            auto& line = std::get<LineOp>(ops[it->second]);
            if (line.color == m_penColor.rgba() && line.width == static_cast<float>(m_penWidth) &&
                line.from.y() <= top + eps &&
                line.to.y() >= top - eps) {
                // Continues (or lies on) the line already there.
                line.to.setY(std::max(line.to.y(), bottom));
                // No operation is added, but the page counts as touched just as with addOp.
                m_atPageStart = false;
                return;
            }
        }
        addOp(LineOp{QPointF(from.x(), top), QPointF(from.x(), bottom), m_penColor.rgba(),
                     static_cast<float>(m_penWidth)});
        // Replaces any earlier entry at this x, so later segments merge with this newest line.
        m_verticals[from.x()] = ops.size() - 1;
        return;
    }
    addOp(LineOp{from, to, m_penColor.rgba(), static_cast<float>(m_penWidth)});
}

void ReportCanvas::followFirstLine()
{
    if (m_atPageStart) {
        m_y = firstBaseline();
        m_x = m_marginLeft;
    }
}

void ReportCanvas::SetLineHeight(double mm)
{
    m_lineHeight = mm;
    followFirstLine();
}

// --- fonts ------------------------------------------------------------------------------

void ReportCanvas::SetFont(const QString& name, double size)
{
    // An unchanged face and size skip the invalidation. A size of zero or less is stored as 1.
    if (name == m_fontName && size == m_fontSize)
        return;
    m_fontName = name;
    m_fontSize = size > 0 ? size : 1;
    m_fontValid = false;
    // followFirstLine reads FontDescent, which resolves the new font right away while the page is
    // untouched.
    followFirstLine();
}

void ReportCanvas::SetBold(bool on)
{
    if (on != m_bold) {
        m_bold = on;
        m_fontValid = false;
    }
}

void ReportCanvas::SetItalic(bool on)
{
    if (on != m_italic) {
        m_italic = on;
        m_fontValid = false;
    }
}

void ReportCanvas::SetUnderline(bool on)
{
    if (on != m_underline) {
        m_underline = on;
        m_fontValid = false;
    }
}

void ReportCanvas::SetStrikeout(bool on)
{
    if (on != m_strikeout) {
        m_strikeout = on;
        m_fontValid = false;
    }
}

void ReportCanvas::SetFontColor(const QColor& color) { m_fontColor = color; }

void ReportCanvas::SetFontDesc(const TFontDesc& font)
{
    SetFont(font.Name, font.Size);
    SetBold(font.bold());
    SetItalic(font.italic());
    SetUnderline(font.underline());
    SetStrikeout(font.strikeout());
    SetFontColor(ColorFromWin(font.Color));
}

// The two recent entries are checked first by name, size and style bits. Otherwise the font is
// built and its Measure is taken from a process-wide cache that is never emptied, so the raw
// Measure pointers kept here stay valid.
const QFont& ReportCanvas::font() const
{
    if (!m_fontValid) {
        const int style = (m_bold ? StyleBold : 0) | (m_italic ? StyleItalic : 0) |
                          (m_underline ? StyleUnderline : 0) | (m_strikeout ? StyleStrikeout : 0);
        for (const RecentFont& recent : m_recentFonts)
            if (recent.style == style && recent.size == m_fontSize && recent.name == m_fontName) {
                m_font = recent.font;
                m_measure = recent.measure;
                m_fontValid = true;
                return m_font;
            }
        m_font = drawnFont(m_fontName, m_fontSize, m_bold, m_italic, m_underline, m_strikeout);
        // Widths depend on face, size, bold and italic only.
        static std::unordered_map<QString, std::unique_ptr<Measure>> cache;
        // Underline and strikeout are left out of the key because they do not change widths. For
        // example, bold Arial 10 gives "Arial|10|b-" (with the resolved family).
        const QString key = m_font.family() + u'|' + QString::number(m_fontSize) + u'|' +
                            QChar(m_bold ? u'b' : u'-') + QChar(m_italic ? u'i' : u'-');
        auto it = cache.find(key);
        if (it == cache.end()) {
            QFont plain = drawnFont(m_fontName, m_fontSize, m_bold, m_italic, false, false);
            it = cache.emplace(key, std::make_unique<Measure>(plain)).first;
        }
        m_measure = it->second.get();
        m_fontValid = true;
        m_recentFonts[m_nextRecentFont] = {m_fontName, m_fontSize, style, m_font, m_measure};
        // The two recent slots are overwritten in turn: 0, 1, 0, and so on.
        m_nextRecentFont = (m_nextRecentFont + 1) % m_recentFonts.size();
    }
    return m_font;
}

const ReportCanvas::Measure& ReportCanvas::measure() const
{
    // Called for its effect of bringing m_measure up to date with the current font.
    font();
    return *m_measure;
}

double ReportCanvas::GetFontHeight() const { return m_fontSize * kMmPerPoint; }
double ReportCanvas::FontAscent() const { return measure().ascent; }
double ReportCanvas::FontDescent() const { return measure().descent; }

double ReportCanvas::PartWidth(QStringView text) const { return measure().width(text); }

// Counts characters until the running width exceeds the limit. With widths 2, 2, 2 and a limit of
// 5, the sum reaches 6 at the third character, so the result is 2. Empty text or a negative width
// gives 0.
qsizetype ReportCanvas::FittingLength(QStringView text, double width) const
{
    const Measure& m = measure();
    double w = 0;
    qsizetype n = 0;
    for (; n < text.size(); ++n) {
        w += m.charWidth(text.at(n));
        if (w > width)
            break;
    }
    return n;
}

// --- cursor -----------------------------------------------------------------------------

void ReportCanvas::SetMarginTop(double mm)
{
    m_marginTop = mm;
    followFirstLine();
}

// Marks the page touched, so later margin or font changes no longer reposition the cursor.
void ReportCanvas::GotoXY(double x, double y)
{
    m_atPageStart = false;
    m_x = x;
    m_y = y;
}

void ReportCanvas::NewLine()
{
    m_atPageStart = false;
    m_x = m_marginLeft;
    m_nextTab = 0;
    const double next = m_y + m_lineHeight;
    // A new page when the next line's bottom passes the bottom margin. For example, on 297 mm
    // paper with a 15 mm margin and descent 1, a next baseline of 281.5 ends at 282.5, which is
    // past 282, so the line goes to a new page. The cursor then sits on that page's first
    // baseline.
    if (next + FontDescent() > PageHeight() - m_marginBottom + 1e-9)
        NewPage();
    else
        m_y = next;
}

void ReportCanvas::NewPage() { startPage(); }

// --- text -------------------------------------------------------------------------------

void ReportCanvas::printAt(double x, double y, const QString& text, const QRectF& clip)
{
    // Empty text records nothing. A clip rectangle is appended only when it differs from the
    // page's last one, so consecutive cells with the same clip share one entry.
    if (text.isEmpty())
        return;
    int clipIndex = -1;
    if (clip.isValid()) {
        auto& clips = m_doc.pages.back().clips;
        if (clips.empty() || clips.back() != clip)
            clips.push_back(clip);
        clipIndex = static_cast<int>(clips.size()) - 1;
    }
    addOp(TextOp{QPointF(x, y), text, font(), m_fontColor.rgba(), clipIndex});
}

void ReportCanvas::PrintXY(double x, double y, const QString& text)
{
    printAt(x, y, text);
    m_x = x + TextWidth(text);
}

void ReportCanvas::PrintLeft(const QString& text, double x) { PrintXY(x, m_y, text); }

// Starts half the measured width left of x.
void ReportCanvas::PrintCenter(const QString& text, double x)
{
    PrintXY(x - TextWidth(text) / 2, m_y, text);
}

void ReportCanvas::PrintRight(const QString& text, double x)
{
    PrintXY(x - TextWidth(text), m_y, text);
}

// --- tabs -------------------------------------------------------------------------------

void ReportCanvas::ClearTabs()
{
    m_tabs.clear();
    m_nextTab = 0;
}

void ReportCanvas::SetTab(double x, Justify justify, double width, double margin, int lines,
                          int shade)
{
    m_tabs.push_back(Tab{x, justify, width, margin, lines, shade});
}

void ReportCanvas::PrintTab(const QString& text)
{
    // Beyond the last tab stop the text is dropped and the cursor does not move.
    if (m_nextTab >= m_tabs.size())
        return;
    const Tab& t = m_tabs[m_nextTab++];
    const double top = LineTop();
    const double bottom = LineBottom();
    if (t.shade > 0) {
        // A shade that lightens to pure white records no fill.
        const QColor fill = lighten(m_tabColor, t.shade);
        if (fill != QColor(Qt::white)) // the paper is white already
            addOp(RectOp{QRectF(t.x, top, t.width, bottom - top), fill.rgba(), 0, 0});
    }
    if (t.lines != BoxNone) {
        auto line = [this](double x1, double y1, double x2, double y2) {
            addLine(QPointF(x1, y1), QPointF(x2, y2));
        };
        if (t.lines & BoxLeft)
            line(t.x, top, t.x, bottom);
        if (t.lines & BoxRight)
            line(t.x + t.width, top, t.x + t.width, bottom);
        if (t.lines & BoxTop)
            line(t.x, top, t.x + t.width, top);
        if (t.lines & BoxBottom)
            line(t.x, bottom, t.x + t.width, bottom);
        // A line with a different box (exact comparison) starts a new set of spans, so
        // FinishTabBox underlines only the cells of the last boxed line.
        if (m_boxTop != top || m_boxBottom != bottom) {
            m_boxSpans.clear();
            m_boxTop = top;
            m_boxBottom = bottom;
        }
        m_boxSpans.emplace_back(t.x, t.x + t.width);
    }
    const double w = TextWidth(text);
    // Left keeps the margin from the left edge. Right ends the margin before the right edge, so
    // with cell x 20, width 30, margin 1 and text 10 wide, x = 39. Center ignores the margin.
    double x = t.x + t.margin;
    if (t.justify == Justify::Right)
        x = t.x + t.width - t.margin - w;
    else if (t.justify == Justify::Center)
        x = t.x + (t.width - w) / 2;
    // Clipped to the cell only when it would reach beyond it (keeps the output small).
    const bool fits = x >= t.x && x + w <= t.x + t.width;
    printAt(x, m_y, text, fits ? QRectF() : QRectF(t.x, top, t.width, bottom - top));
    m_x = t.x + t.width;
}

void ReportCanvas::FinishTabBox()
{
    // Draws the bottom edge under each span at the last box's bottom; nothing is drawn when no
    // cells were boxed.
    for (const auto& [x1, x2] : m_boxSpans)
        addLine(QPointF(x1, m_boxBottom), QPointF(x2, m_boxBottom));
    m_boxSpans.clear();
}

// --- shapes -----------------------------------------------------------------------------

void ReportCanvas::SetPen(const QColor& color, int widthTenths)
{
    m_penColor = color;
    // Widths below one tenth are raised to 0.1 mm; 3 gives 0.3 mm.
    m_penWidth = std::max(1, widthTenths) / 10.0;
}

void ReportCanvas::MoveTo(double x, double y) { m_current = QPointF(x, y); }

void ReportCanvas::LineTo(double x, double y)
{
    // The current point moves to the end, so consecutive LineTo calls draw a connected path.
    addLine(m_current, QPointF(x, y));
    m_current = QPointF(x, y);
}

void ReportCanvas::Rectangle(double x1, double y1, double x2, double y2)
{
    // Normalised, so the corners may be given in any order. Without a brush the fill is 0, whose
    // alpha of 0 fills nothing.
    addOp(RectOp{QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized(),
                 m_brush.isValid() ? m_brush.rgba() : 0, m_penColor.rgba(), m_penWidth});
}

void ReportCanvas::FillRect(double x1, double y1, double x2, double y2, const QColor& color)
{
    // Pen width 0 means no outline.
    addOp(RectOp{QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized(), color.rgba(), 0, 0});
}

// --- pictures ---------------------------------------------------------------------------

QSize ReportCanvas::PictureFileSize(const QString& path)
{
    QImageReader reader(path);
    // Without auto-transform the size is the stored one, not rotated by orientation data. An
    // unreadable file gives an empty size.
    reader.setAutoTransform(false);
    return reader.size();
}

namespace {
QRectF placed(double x1, double y1, double x2, double y2)
{
    return QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
}
} // namespace

bool ReportCanvas::PrintBitmapRect(double x1, double y1, double x2, double y2, const QString& path)
{
    auto src = std::make_shared<PictureSource>();
    src->path = path;
    src->pixelSize = PictureFileSize(path);
    // Only the header is read here; an empty size means the picture is skipped.
    if (src->pixelSize.isEmpty())
        return false;
    addOp(PictureOp{placed(x1, y1, x2, y2), std::move(src)});
    return true;
}

bool ReportCanvas::PrintJpegRect(double x1, double y1, double x2, double y2, const QByteArray& jpeg)
{
    // Sizes are read from the JPEG bytes themselves, with no decoding.
    const auto size = jpegSize(jpeg);
    if (!size || size->isEmpty())
        return false;
    auto src = std::make_shared<PictureSource>();
    src->data = jpeg;
    src->pixelSize = *size;
    addOp(PictureOp{placed(x1, y1, x2, y2), std::move(src)});
    return true;
}

bool ReportCanvas::PrintImageRect(double x1, double y1, double x2, double y2, const QImage& image)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return false;
    auto src = std::make_shared<PictureSource>();
    src->image = image;
    src->pixelSize = image.size();
    addOp(PictureOp{placed(x1, y1, x2, y2), std::move(src)});
    return true;
}

double ReportCanvas::CalcGraphicWidth(double height, QSize pixels)
{
    if (pixels.width() <= 0 || pixels.height() <= 0)
        return 0;
    // Keeps the aspect ratio: height 30 for a 400 x 300 picture gives a width of 40.
    return height * static_cast<double>(pixels.width()) / pixels.height();
}

double ReportCanvas::CalcGraphicHeight(double width, QSize pixels)
{
    if (pixels.width() <= 0 || pixels.height() <= 0)
        return 0;
    return width * static_cast<double>(pixels.height()) / pixels.width();
}

// --- rich text --------------------------------------------------------------------------

double ReportCanvas::PrintRichText(RichTextFlow& flow, double x, double yStart, double yEnd)
{
    if (!flow.m_document || flow.atEnd())
        return yStart;
    // The space between the two y positions, converted to document units (mm times 10).
    const double available = std::max(0.0, (yEnd - yStart) * 10);
    const double from = flow.m_offset;
    double cut = from;          // end of the last whole line that fits
    double firstLineEnd = -1;   // end of the first line below `from`
    QAbstractTextDocumentLayout* layout = flow.m_document->documentLayout();
    for (QTextBlock b = flow.m_document->begin(); b.isValid(); b = b.next()) {
        const QRectF br = layout->blockBoundingRect(b);
        // Blocks ending at or above the printed offset are skipped.
        if (br.bottom() <= from)
            continue;
        const QTextLayout* tl = b.layout();
        for (int i = 0; tl && i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            const double top = br.top() + line.y();
            const double bottom = top + line.height();
            if (bottom <= from + 1e-6)
                continue;
            if (firstLineEnd < 0)
                firstLineEnd = bottom;
            // Each line that ends within the available space moves the cut to its bottom. From
            // offset 0 with 200 units available and lines ending at 60, 120, 180 and 240, the cut
            // becomes 180.
            if (bottom - from <= available + 1e-6)
                cut = bottom;
        }
        // Blocks are in document order, so once one starts below the available space no later line
        // can fit.
        if (br.top() - from > available)
            break;
    }
    if (flow.m_total - from <= available + 1e-6)
        cut = flow.m_total; // the rest fits, paragraph spacing below the last line included
    else if (cut <= from)
        cut = firstLineEnd > from ? firstLineEnd : flow.m_total;
    addOp(RichTextOp{QPointF(x, yStart), flow.m_document, from, cut, flow.m_width});
    flow.m_offset = cut;
    // In the earlier example, yStart 100 plus 180 units gives a returned y of 118 mm.
    return yStart + (cut - from) / 10;
}

} // namespace velor::report

/*
 * Loads and saves the direct print settings of one settings-file section, turns them into a TPage,
 * and draws a TextGrid on a paged device in printer pixels. PrintStringGrid first splits the
 * columns into groups that each fit between the margins, each group starting with a "Nr." column.
 * It then prints row ranges, one page per group for each range: with two groups the left part of
 * the first range is followed by its right part, then the left part of the next range. Millimetre
 * values become pixels through PrinterScale against the device size, so the TPage page size must
 * match the device's paper.
 */
#include "report/DirectTablePrint.h"

#include "ini/IniFile.h"
#include "ini/KeyedFile.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <cmath>

namespace velor::report {

DirectPrintSettings LoadDirectPrintSettings(const QString& file, const QString& section,
                                            const QString& defaultHeader)
{
    const IniFile ini(file);
    const IniFile::ReadScope scope(ini);
    auto i = [&](const char* key, int def) { return ini.readInteger(section, QString::fromLatin1(key), def); };
    auto b = [&](const char* key, bool def) { return ini.readBool(section, QString::fromLatin1(key), def); };
    // Margins are read as absolute values and then clamped: -30 becomes 30 before the limits
    // kMarginMin and kMarginMax apply.
    auto margin = [&](const char* key, int def) {
        return std::clamp(std::abs(i(key, def)), kMarginMin, kMarginMax);
    };
    DirectPrintSettings s;
    const int size = i("pagesize", kPaperA4);
    // Only 0 and 2 are kept; 1 or any other value reads as kPaperA4.
    s.pagesize = size == 0 || size == 2 ? size : kPaperA4;
    s.portrait = b("pagealign", true);
    s.margins.left = margin("left", 25);
    s.margins.right = margin("right", 20);
    s.margins.top = margin("top", 20);
    s.margins.bottom = margin("bottom", 20);
    s.tabFont = ReadFontDesc(file, section, QStringLiteral("tab"));
    s.headerFont = ReadFontDesc(file, section, QStringLiteral("header"));
    s.footerFont = ReadFontDesc(file, section, QStringLiteral("footer"));
    s.headertext = ini.readString(section, QStringLiteral("headertext"), defaultHeader);
    s.headerinactive = b("headerinactive", false);
    // 0 left, 1 centred, 2 right, as alignedX uses them; a stored 5 reads as 2.
    s.headeralign = std::clamp(i("headeralign", 1), 0, 2);
    s.footertext = ini.readString(section, QStringLiteral("footertext"), QString());
    s.footerinactive = b("footerinactive", false);
    s.footeralign = std::clamp(i("footeralign", 1), 0, 2);
    s.gridcolor = i("gridcolor", clGray);
    s.nobackground = b("nobackground", false);
    return s;
}

void SaveDirectPrintSettings(const QString& file, const QString& section,
                             const DirectPrintSettings& s)
{
    ensureKeyedFileOrThrow(file, section);
    IniFile ini(file);
    IniFile::Batch batch(ini);
    // The section is erased and every key written again inside one batch, so keys not written
    // below vanish from the section; the batch is committed only at the end.
    ini.eraseSection(section);
    auto wi = [&](const char* key, int v) { ini.writeInteger(section, QString::fromLatin1(key), v); };
    auto wb = [&](const char* key, bool v) { ini.writeBool(section, QString::fromLatin1(key), v); };
    WriteFontDesc(file, section, QStringLiteral("tab"), s.tabFont);
    WriteFontDesc(file, section, QStringLiteral("header"), s.headerFont);
    wi("headeralign", s.headeralign);
    wb("headerinactive", s.headerinactive);
    ini.writeString(section, QStringLiteral("headertext"), s.headertext);
    WriteFontDesc(file, section, QStringLiteral("footer"), s.footerFont);
    wi("footeralign", s.footeralign);
    wb("footerinactive", s.footerinactive);
    ini.writeString(section, QStringLiteral("footertext"), s.footertext);
    wi("gridcolor", s.gridcolor);
    wb("nobackground", s.nobackground);
    wi("left", s.margins.left);
    wi("right", s.margins.right);
    wi("top", s.margins.top);
    wi("bottom", s.margins.bottom);
    wi("pagesize", s.pagesize);
    wb("pagealign", s.portrait);
    batch.commit();
}

void FillPageSetup(TPage& p, const DirectPrintSettings& s, int copies, int printerIndex)
{
    p.anzahl = std::max(1, copies);
    p.selprinter = printerIndex;
    p.TabFont = s.tabFont;
    p.KopfFont = s.headerFont;
    p.FussFont = s.footerFont;
    p.kopftxt = s.headertext;
    p.fusstxt = s.footertext;
    p.kopfalign = s.headeralign;
    p.fussalign = s.footeralign;
    // TPage stores whether header and footer are shown, the settings whether they are off, hence
    // the negation.
    p.kopfda = !s.headerinactive;
    p.fussda = !s.footerinactive;
    p.rahmenfarbe = s.gridcolor;
    p.nobackcol = s.nobackground;
    p.mm_links = s.margins.left;
    p.mm_rechts = s.margins.right;
    p.mm_oben = s.margins.top;
    p.mm_unten = s.margins.bottom;
    p.orientation = s.portrait;
    // The page in the orientation it is printed in, so the scaling to printer pixels matches
    // the paper the printer was turned to.
    const QSize page = PaperSizeMm(s.pagesize, s.portrait);
    p.mm_seitenbreite = page.width();
    p.mm_seitenhoehe = page.height();
}

// Each "&" starts a word that runs to the next space or the end and is replaced as a whole; the
// space itself is kept because i stops on it. Example: "Seite &s" with page 3 gives "Seite 3",
// while "&D," is no macro because the comma belongs to the word, so it is dropped.
QString ExpandHeaderMacros(const QString& text, const QDateTime& now, int page)
{
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c != u'&') {
            out += c;
            ++i;
            continue;
        }
        qsizetype end = text.indexOf(u' ', i);
        if (end < 0)
            end = text.size();
        const QString word = text.mid(i, end - i).toUpper();
        if (word == u"&D")
            out += now.date().toString(QStringLiteral("dd.MM.yyyy"));
        else if (word == u"&U")
            out += now.time().toString(QStringLiteral("hh:mm:ss"));
        else if (word == u"&S")
            out += QString::number(page);
        else if (word == u"&&")
            out += u'&';
        i = end;
    }
    return out;
}

// Rounds mm * pagePixels / pageMm: 25 mm on a page 4961 pixels and 210 mm wide gives 590.6, so
// 591.
int PrinterScale(double mm, int pagePixels, int pageMm)
{
    if (mm == 0 || pageMm <= 0)
        return 0;
    return static_cast<int>(std::nearbyint(mm * pagePixels / pageMm));
}

std::vector<int> DefaultDirectAlignment()
{
    // PrintStringGrid treats columns past the end of this array as left-aligned.
    std::vector<int> a(201, 0);
    a[0] = 1;
    return a;
}

namespace {

// One printed column: colnr -1 marks the "Nr." column that shows the row number; left and width
// are printer pixels, farbe the cell background, ausrichtung the alignment code.
struct Column {
    QString titel;
    int colnr;
    int left;
    int width;
    QColor farbe;
    int ausrichtung;
};

QFont deviceFont(const TFontDesc& d)
{
    QFont f = FontFromDesc(d);
    f.setKerning(false);
    return f;
}

QString withoutControls(QString text)
{
    // Every code unit below 21, tabs and line breaks among them, becomes a space, so a cell draws
    // on one line.
    for (QChar& c : text)
        if (c.unicode() < 21)
            c = u' ';
    return text;
}

} // namespace

int PrintStringGrid(QPagedPaintDevice& device, const TextGrid& grid, bool includeFirstColumn,
                    TPage& ps, const std::vector<int>& alignment, const QDateTime& now)
{
    const int W = device.width();
    const int H = device.height();
    auto sx = [&](double mm) { return PrinterScale(mm, W, ps.mm_seitenbreite); };
    auto sy = [&](double mm) { return PrinterScale(mm, H, ps.mm_seitenhoehe); };
    const QFont tabFont = deviceFont(ps.TabFont);
    const QFont headFont = deviceFont(ps.KopfFont);
    const QFont footFont = deviceFont(ps.FussFont);
    const QFontMetrics tfm(tabFont, &device);
    const QFontMetrics hfm(headFont, &device);
    const QFontMetrics ffm(footFont, &device);

    // Column groups in printer pixels.
    const int leftEdge = sx(ps.mm_links);
    const int rightEdge = sx(ps.mm_seitenbreite - ps.mm_rechts);
    const int printable = sx(ps.mm_seitenbreite - ps.mm_links - ps.mm_rechts);
    const int nrWidth = tfm.horizontalAdvance(QStringLiteral("99999"));
    // Ratio of the width of "88" in the table font on the device to its width on screen: at 40
    // device pixels against 16 screen pixels, a 100-pixel screen column becomes 250.
    const double factor = tfm.horizontalAdvance(QStringLiteral("88")) / grid.screenTextWidth(QStringLiteral("88"));
    const QColor silver = ColorFromWin(clSilver);
    std::vector<std::vector<Column>> groups(1);
    auto startGroup = [&] {
        groups.back().push_back(Column{QStringLiteral("Nr."), -1, leftEdge, nrWidth, silver, 2});
    };
    startGroup();
    for (int c = includeFirstColumn ? 0 : 1; c < grid.colCount(); ++c) {
        const QString caption = grid.cell(0, c);
        int w = static_cast<int>(std::nearbyint(grid.screenWidths[static_cast<size_t>(c)] * factor));
        // At least the caption plus "88"; a column wider than the printable width is cut to it
        // less the "Nr." column and 10 pixels, so it fits a group of its own.
        w = std::max(w, tfm.horizontalAdvance(caption + QStringLiteral("88")));
        if (w > printable)
            w = printable - nrWidth - 10;
        const Column& last = groups.back().back();
        // A column that would pass the right margin opens a new group, again led by the "Nr."
        // column at the left margin; at 100 groups the function returns 0 before anything is
        // painted.
        if (last.left + last.width + w > rightEdge) {
            if (groups.size() >= 100)
                return 0;
            groups.emplace_back();
            startGroup();
        }
        const Column& prev = groups.back().back();
        const int value = c < static_cast<int>(alignment.size()) ? alignment[static_cast<size_t>(c)] : 0;
        groups.back().push_back(Column{caption, c, prev.left + prev.width, w, Qt::white, value});
    }
    // Pages per row range, one per group, not the total.
    ps.seitenzahl = static_cast<int>(groups.size());

    QPainter p;
    if (!p.begin(&device))
        return 0;
    p.setBrush(Qt::white);
    const QColor gridColor = ColorFromWin(ps.rahmenfarbe);
    const int rowHeight = static_cast<int>(std::nearbyint(tfm.height() * 1.2));
    const int headerY = sy(ps.mm_oben);
    const int firstRowY = ps.kopfda ? headerY + static_cast<int>(std::nearbyint(hfm.height() * 1.2)) : headerY;
    const int pageBottom = sy(ps.mm_seitenhoehe - ps.mm_unten);
    // Rows stop at xx_grenzeunten, which leaves 1.5 footer heights above the bottom margin when
    // the footer is on; the footer text sits 1.2 footer heights above that margin.
    ps.xx_grenzeunten = ps.fussda ? pageBottom - static_cast<int>(std::nearbyint(ffm.height() * 1.5)) : pageBottom;
    const int footerY = pageBottom - static_cast<int>(std::nearbyint(ffm.height() * 1.2));

    // Header or footer text between the margins; text wider than that space starts at the left
    // margin because the offset is never negative.
    auto alignedX = [&](int align, int textWidth) {
        int offset = 0;
        if (align == 1)
            offset = (rightEdge - leftEdge - textWidth) / 2;
        else if (align == 2)
            offset = rightEdge - leftEdge - textWidth;
        return leftEdge + std::max(0, offset);
    };
    // Left-aligned text is indented by 10 pixels plus one "8"; right-aligned text ends one "8"
    // width and 14 pixels before the cell's right edge; centred text wider than the cell starts at
    // its left edge.
    auto cellText = [&](const Column& col, const QString& text, int y) {
        const QRect cell(col.left, y, col.width, rowHeight);
        const int tw = tfm.horizontalAdvance(text);
        int x;
        if (col.ausrichtung == 1)
            x = col.left + std::max(0, (col.width - tw) / 2);
        else if (col.ausrichtung == 2)
            x = col.left - 10 + std::max(0, col.width - tfm.horizontalAdvance(text + u'8') - 4);
        else
            x = col.left + 10 + tfm.horizontalAdvance(QStringLiteral("8"));
        p.save();
        p.setClipRect(cell);
        p.drawText(QPoint(x, y + 2 + tfm.ascent()), text);
        p.restore();
    };

    int pageNo = 0;
    // Row 0 holds the captions, so data starts at row 1 and the "Nr." column shows the grid row
    // number.
    int row = 1;
    const int rowCount = grid.rowCount();
    bool firstPage = true;
    while (row < rowCount) {
        int rangeEnd = row;
        // Each group prints the same row range on its own page; newPage comes before each page but
        // the first.
        for (const auto& cols : groups) {
            if (!firstPage)
                device.newPage();
            firstPage = false;
            ++pageNo;
            if (ps.kopfda) {
                p.setFont(headFont);
                p.setPen(ColorFromWin(ps.KopfFont.Color));
                const QString t = ExpandHeaderMacros(ps.kopftxt, now, pageNo);
                p.drawText(QPoint(alignedX(ps.kopfalign, hfm.horizontalAdvance(t)), headerY + 2 + hfm.ascent()), t);
            }
            const int rowLeft = cols.front().left;
            const int rowRight = cols.back().left + cols.back().width;
            // Heading row.
            int y = firstRowY;
            // The heading row repeats on each page: silver fill, a frame, a line left of each
            // column after the first, captions centred.
            p.setFont(tabFont);
            p.fillRect(QRect(rowLeft, y, rowRight - rowLeft, rowHeight), silver);
            p.setPen(QPen(gridColor, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRect(rowLeft, y, rowRight - rowLeft, rowHeight));
            for (size_t i = 0; i < cols.size(); ++i) {
                const Column& col = cols[i];
                if (i > 0) {
                    p.setPen(QPen(gridColor, 1));
                    p.drawLine(col.left, y, col.left, y + rowHeight);
                }
                p.setPen(ColorFromWin(ps.TabFont.Color));
                p.save();
                p.setClipRect(QRect(col.left, y, col.width, rowHeight));
                const int tw = tfm.horizontalAdvance(col.titel);
                p.drawText(QPoint(col.left + std::max(0, (col.width - tw) / 2), y + 2 + tfm.ascent()), col.titel);
                p.restore();
            }
            y += rowHeight;
            // Rows while they fit; at least one, so a page always advances.
            int r = row;
            while (r < rowCount && (r == row || y + rowHeight <= ps.xx_grenzeunten)) {
                for (const Column& col : cols) {
                    const QRect cell(col.left, y, col.width, rowHeight);
                    // With nobackcol even the silver of the "Nr." column is skipped; frames and
                    // text are still drawn.
                    if (!ps.nobackcol)
                        p.fillRect(cell, col.farbe);
                    p.setPen(QPen(gridColor, 1));
                    p.setBrush(Qt::NoBrush);
                    p.drawRect(cell);
                    p.setPen(ColorFromWin(ps.TabFont.Color));
                    cellText(col, col.colnr < 0 ? QString::number(r) : withoutControls(grid.cell(r, col.colnr)), y);
                }
                y += rowHeight;
                ++r;
            }
            // All groups use the same row height and limit, so each reaches the same r, and the
            // next range starts there.
            rangeEnd = r;
            if (ps.fussda) {
                p.setFont(footFont);
                p.setPen(ColorFromWin(ps.FussFont.Color));
                const QString t = ExpandHeaderMacros(ps.fusstxt, now, pageNo);
                p.drawText(QPoint(alignedX(ps.fussalign, ffm.horizontalAdvance(t)), footerY + 2 + ffm.ascent()), t);
            }
        }
        row = rangeEnd;
    }
    p.end();
    return std::max(pageNo, 1); // a grid without data rows leaves one empty page
}

} // namespace velor::report

/*
 * Prints the hazard table of a protocol. It computes a column grid from the page settings, picks
 * the hazard tree's leaves to list, reads each leaf's texts from the assessment file section named
 * by its id, and draws one row per leaf, breaking pages where needed. The private Table class ties
 * the free functions together. run reports progress, computes the columns and the fixed heights of
 * the tick and risk cells, then lays out each selected row and hands it to drawRow. drawRow
 * decides page breaks from EstimateHazardRow and the exact heights, then draws the title band, the
 * main row and the optional measure line, splitting the last two with DrawRowAcrossPages.
 * titleBandHeight, mainHeight and measureHeight must stay in step with what titleBand, mainPiece
 * and measurePiece draw, because page breaks rest on them.
 */
#include "report/protocol/HazardTable.h"

#include "ini/IniFile.h"
#include "ini/LineList.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "profile/Profile.h"
#include "report/ReportCanvas.h"
#include "report/WrapText.h"
#include "report/protocol/ProtocolPages.h"
#include "report/protocol/RowPieces.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace velor::report {

namespace {

// Rounds with std::nearbyint, so under the default rounding mode halves go to the even neighbour:
// 12.5 mm gives 12 and 13.5 gives 14.
int roundMm(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

// Applies the stored font, then switches underline and strikeout off, so neither carries over from
// an earlier setting.
void useFont(ReportCanvas& c, const TFontDesc& font)
{
    c.SetFontDesc(font);
    c.SetUnderline(false);
    c.SetStrikeout(false);
}

// The small grey font of the risk details and the tick caption.
void useSmallFont(ReportCanvas& c, const TFontDesc& body)
{
    // Eighty per cent of the body size, rounded: a 10-point body gives 8 points, and 11 points
    // gives 9 (8.8 rounded).
    c.SetFont(body.Name, std::nearbyint(0.8 * body.Size));
    c.SetBold(false);
    c.SetItalic(false);
    c.SetUnderline(false);
    c.SetStrikeout(false);
    c.SetFontColor(QColor(0x80, 0x80, 0x80));
}

// Every "|"-separated paragraph wrapped by itself.
QStringList wrapParagraphs(const QString& text, double width, const ReportCanvas& c)
{
    // The "|" splits paragraphs, the same separator ReadHazardTexts puts between stored lines, so
    // each stored line starts a new wrapped line.
    QStringList lines;
    for (const QString& paragraph : text.split(u'|'))
        lines += WrapText(width, paragraph, c);
    return lines;
}

// A date as stored: an unfilled date mask (". " inside) counts as empty.
QString dateText(const QString& value)
{
    // A filled value with digits on both sides of each dot has no ". " and is kept as it is; a
    // blank mask with spaces after its dots gives an empty string.
    return value.contains(QStringLiteral(". ")) ? QString() : value;
}

// The suffix tests ignore case, so "Foto.JPG" counts; ".jpeg" and every other ending do not, so
// such pictures are never drawn.
bool isJpeg(const QString& name)
{
    return name.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive);
}

bool isBmp(const QString& name)
{
    return name.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive);
}

} // namespace

// ---- columns ----------------------------------------------------------------------------

HazardColumns HazardTableColumns(const TPage& page, ReportCanvas& canvas)
{
    // The number and risk widths below are measured in the heading font, so it is set before
    // measuring.
    useFont(canvas, page.tabkopffont);
    HazardColumns c;
    // The x range runs from the bottom margin to the page height less the top margin, so the table
    // spans the page's height with those two margins at its ends.
    c.x0 = page.mm_unten;
    c.xR = page.mm_seitenhoehe - page.mm_oben;
    // The width of "Nr." plus two digit widths, rounded to whole mm; the risk column is sized the
    // same way from its heading word.
    c.number = roundMm(canvas.TextWidth(QStringLiteral("Nr.88")));
    c.hazard = page.mm_spbeschrwidth;
    c.picture = page.bildspalteenabled ? page.mm_spbildbreite : 0;
    c.risk = roundMm(canvas.TextWidth(QStringLiteral("Gefahren-88")));
    c.tick = page.checkspalteenabled ? page.mm_checkspalte : 0;
    // The measures column takes what is left and can come out small or negative, which
    // HazardColumnsProblem checks. Example: width 277, number 8, hazard 60, picture 40, risk 20
    // and tick 15 leave 134 mm.
    c.measures = c.width() - c.number - c.hazard - c.picture - c.risk - c.tick;
    c.xN = c.x0 + c.number;
    c.xP = c.xN + c.hazard;
    c.xM = c.xP + c.picture;
    // The right side is laid out from xR leftwards, tick column last and risk before it; measures
    // run from xM to xK.
    c.xK = c.xR - c.tick - c.risk;
    c.xC = c.xR - c.tick;
    return c;
}

QString HazardColumnsProblem(const TPage& page)
{
    // A scratch canvas of the page's size with height and width swapped, used only to measure text
    // widths for the columns.
    ReportCanvas canvas(QSizeF(page.mm_seitenhoehe, page.mm_seitenbreite));
    const HazardColumns c = HazardTableColumns(page, canvas);
    // An empty result means the measures column is wide enough.
    if (c.measures >= kMinMeasuresWidth)
        return {};
    QStringList parts;
    parts << QStringLiteral("die Breite der Beschreibung (%1 mm)").arg(c.hazard);
    if (c.picture > 0)
        parts << QStringLiteral("die Breite der Bildspalte (%1 mm)").arg(c.picture);
    if (c.tick > 0)
        parts << QStringLiteral("die Breite der Abhakspalte (%1 mm)").arg(c.tick);
    // Joins the named widths and turns the last ", " into " oder ": three parts give "A, B oder
    // C", two give "A oder B", and a single part stays as it is.
    QString list = parts.join(QStringLiteral(", "));
    const qsizetype last = list.lastIndexOf(QStringLiteral(", "));
    if (last >= 0)
        list.replace(last, 2, QStringLiteral(" oder "));
    return QStringLiteral("Die Spalte \"Maßnahmen\" der Gefährdungstabelle wäre nur %1 mm breit; "
                          "sie braucht mindestens %2 mm.\r\n\r\nBitte verringern Sie auf der "
                          "Seite \"Gefährdungstabelle\" %3 oder die Seitenränder.")
        .arg(c.measures)
        .arg(kMinMeasuresWidth)
        .arg(list);
}

// ---- selection --------------------------------------------------------------------------

bool HazardSelected(const TPage& page, int v)
{
    // Each of the three negative codes is printed only when its own flag is set. Any value from
    // gmmin to gmmax inclusive is printed as well, so a range reaching below zero also admits
    // negative codes without their flags.
    return (page.druckeblaukreuz && v == -3) || (page.druckemarkierte && v == -2) ||
           (page.druckeunbewertete && v == -1) || (page.gmmin <= v && v <= page.gmmax);
}

std::vector<int> SelectHazardNodes(const TProfil& profile, const TPage& page,
                                   const QStringList& nodes)
{
    // Listed ids as numbers, so "000012" names node 12 as well.
    QSet<int> listed;
    // Entries that do not parse as integers are dropped. If every entry is dropped, the list is
    // non-empty yet nothing matches, so no row is selected.
    for (const QString& entry : nodes) {
        bool ok = false;
        const int id = entry.trimmed().toInt(&ok);
        if (ok)
            listed.insert(id);
    }
    std::vector<int> out;
    // Only indices present in both the node list and the tree are visited, so the two may differ
    // in length.
    const int n = std::min(profile.size(), profile.tree.size());
    for (int i = 0; i < n; ++i) {
        // Only leaves with an id of 1 or more become rows. The order is the profile's, not that of
        // `nodes`, and an id repeated in the list adds no second row.
        if (!profile.isLeaf(i))
            continue;
        const ProfileNode& p = profile.nodes[static_cast<size_t>(i)];
        if (p.id < 1)
            continue;
        // A given list replaces the page's filter entirely: listed leaves are printed whatever
        // their value.
        const bool selected = nodes.isEmpty() ? HazardSelected(page, p.gm) : listed.contains(p.id);
        if (selected)
            out.push_back(i);
    }
    return out;
}

// ---- texts ------------------------------------------------------------------------------

QString HazardTitle(const TProfil& profile, int index)
{
    // Only the parent and grandparent captions are prefixed, and empty ones are skipped:
    // grandparent "A", parent "B" and node "C" give "A - B - C"; with an empty parent the result
    // is "A - C".
    const HazardNode* node = profile.tree.at(index);
    QString title = node->caption;
    const HazardNode* parent = node->parent();
    if (parent) {
        if (!parent->caption.isEmpty())
            title = parent->caption + QStringLiteral(" - ") + title;
        const HazardNode* grand = parent->parent();
        if (grand && !grand->caption.isEmpty())
            title = grand->caption + QStringLiteral(" - ") + title;
    }
    return title;
}

TitleLines SplitHazardTitle(const QString& title, const QStringList& wrapped)
{
    TitleLines t;
    // Without a " - " to split at, the first two wrapped lines are used as they are, and any third
    // wrapped line is not shown.
    t.line1 = wrapped.value(0);
    t.line2 = wrapped.value(1);
    if (wrapped.size() > 1) {
        const qsizetype p = wrapped.at(0).lastIndexOf(QStringLiteral(" - "));
        if (p > 0) {
            // The first line ends with " -", the second begins with the next caption.
            t.line1 = title.left(p + 2);
            t.line2 = title.mid(p + 3).left(255);
        }
    }
    return t;
}

QString HazardRiskText(int method, int v)
{
    // Any negative value, unrated or one of the selection codes, prints as "- -".
    if (v < 0)
        return QStringLiteral("- -");
    // Method 2 shows a tenth of the stored value, rounded, so 37 becomes "Risk = 4"; other methods
    // print the value itself.
    if (method == 2)
        return QStringLiteral("Risk = ") +
               QString::number(static_cast<long long>(std::nearbyint(v * 0.1)));
    return QString::number(v);
}

QStringList HazardRiskDetails(int method, const ProfileNode& node)
{
    // Unrated hazards get no detail lines. Method 2 clamps negative severity and likelihood to 0;
    // other methods print zeile and spalte unchanged.
    if (node.gm < 0)
        return {};
    if (method == 2)
        return {QStringLiteral("Severity: ") + QString::number(std::max(0, node.severity)),
                QStringLiteral("Likelihood: ") + QString::number(std::max(0, node.likelihood))};
    return {QStringLiteral("Dauer: ") + QString::number(node.zeile),
            QStringLiteral("Folgen: ") + QString::number(node.spalte)};
}

HazardTexts ReadHazardTexts(const IniFile& file, int id)
{
    // The section's entries by lower-case key; the first of a repeated key wins.
    QHash<QString, QString> e;
    // The section is named by the id in plain decimal, so node 12 reads section "12". Keys are
    // lower-cased, so they match whatever their case in the file.
    file.forEachEntry(QString::number(id), [&](QByteArrayView key, QByteArrayView value) {
        const QString k = QString::fromLatin1(key).toLower();
        if (!e.contains(k))
            e.insert(k, IniFile::decodeValue(value));
    });
    // The legacy value, replaced by the lines 1..count joined with "|" when count > 0.
    auto text = [&](const QString& legacy, const QString& prefix) {
        QString value = e.value(legacy);
        bool ok = false;
        // Without a positive "<prefix>lines" count, the legacy value is returned unchanged.
        const int stored = e.value(prefix + QStringLiteral("lines")).trimmed().toInt(&ok);
        if (!ok || stored <= 0)
            return value;
        int highest = -1;
        // The highest index among keys under the prefix is passed with the stored count to
        // LineList::countedItems, which decides how many lines are read.
        for (auto it = e.cbegin(); it != e.cend(); ++it)
            if (it.key().startsWith(prefix))
                highest = std::max(highest,
                                   LineList::itemIndex(QStringView(it.key()).mid(prefix.size())));
        const int n = LineList::countedItems(stored, highest, 1);
        if (n <= 0)
            return value;
        QStringList lines;
        // Lines missing from the section come back as empty strings, so they still take their
        // place in the joined text.
        for (int i = 1; i <= n; ++i)
            lines << e.value(prefix + QString::number(i));
        // Joined with "|", which wrapParagraphs splits again when the row is laid out.
        return lines.join(u'|');
    };
    HazardTexts t;
    t.description = text(QStringLiteral("gefbeschreibung"), QStringLiteral("gefbeschr"));
    t.picture = e.value(QStringLiteral("bilddatei"));
    t.measures = text(QStringLiteral("mbeschreibung"), QStringLiteral("mbeschr"));
    t.responsible = e.value(QStringLiteral("mverantwortlich"));
    t.examiner = e.value(QStringLiteral("mpruefer"));
    t.decideBy = dateText(e.value(QStringLiteral("mfestlegen")));
    t.carryOutBy = dateText(e.value(QStringLiteral("mdurchfuehren")));
    t.checkedOn = dateText(e.value(QStringLiteral("mgeprueft")));
    const QString done = e.value(QStringLiteral("merledigt")).trimmed();
    // Done when the value is a non-zero integer or "true" in any case; anything else, including
    // empty, counts as not done.
    t.done = done.toInt() != 0 || done.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
    // The remark uses one name for both its legacy key and its line prefix.
    t.remark = text(QStringLiteral("manmerkung"), QStringLiteral("manmerkung"));
    return t;
}

bool MeasureLinePrinted(int druckemassn, const HazardTexts& t)
{
    // Setting 0 prints the measure line for every hazard, setting 1 only when at least one of the
    // six people, date or remark fields has text, and any other setting never.
    if (druckemassn == 0)
        return true;
    if (druckemassn == 1)
        return !t.responsible.isEmpty() || !t.examiner.isEmpty() || !t.decideBy.isEmpty() ||
               !t.carryOutBy.isEmpty() || !t.checkedOn.isEmpty() || !t.remark.isEmpty();
    return false;
}

// ---- estimate ---------------------------------------------------------------------------

int EstimateHazardRow(const TPage& page, double hHead, double h, const HazardRowEstimate& row,
                      bool firstOnPage)
{
    // A rough height in whole mm, used only to decide a break before a row; drawRow checks the
    // exact heights afterwards. k counts title lines past the first and is at least 2 on a page's
    // first row, whose band carries the two-line heading.
    int k = row.titleLines - 1;
    if (firstOnPage && k < 2)
        k = 2;
    double t = k * hHead + 3;
    // The optional column-caption strip adds one heading line plus 2 mm.
    if (firstOnPage && page.druckespbez)
        t += hHead + 2;
    // Each text block is its line count times h plus 3 mm; the taller of description and measures
    // counts.
    const double d = row.descriptionLines * h + 3;
    const double m = row.measuresLines * h + 3;
    double x = std::max(d, m);
    double p = 0;
    if (row.picture) {
        const double cw = page.bildspalteenabled ? page.mm_spbildbreite : 0;
        const double ratio = row.picturePixels.width() == 0
                                 ? 1.0
                                 : double(row.picturePixels.height()) / row.picturePixels.width();
        // Picture height comes from the column width less 2 mm and the pixel aspect ratio, plus 2
        // mm; a zero pixel width is taken as square.
        p = (cw - 2) * ratio + 2;
    }
    // When the picture is taller than the text, resizebild raises the height to at least
    // mm_mbildhoehe + 2.
    if (x < p)
        x = page.resizebild ? std::max(p, double(page.mm_mbildhoehe) + 2) : p;
    // The measure line is at least three body lines high, room for its three label lines.
    const double r = row.measureLine ? std::max(3, row.remarkLines) * h + 3 : 0;
    // Example: hHead 4, h 3.5, a first row with captions, one title line, 4 description lines, 5
    // measure lines, no picture and 2 remark lines give t = 2·4 + 3 + 4 + 2 = 17, x = max(17,
    // 20.5) = 20.5 and r = 3·3.5 + 3 = 13.5, so the total is 51.
    return roundMm(t + x + r);
}

// ---- drawing ----------------------------------------------------------------------------

namespace {

// One hazard row laid out: everything the drawing and the estimate need.
struct Row {
    int number = 0;
    const ProfileNode* node = nullptr;
    QString title;
    HazardTexts texts;
    QStringList description; // lines in the body font, hazard width - 4
    QStringList measures;    // measures width - 4
    QStringList remark;      // "Anmerkung: " + remark
    // picturePath is set whenever the file exists, while drawPicture also needs a readable size;
    // the estimate looks at picturePath, the drawing at drawPicture.
    QString picturePath;     // resolved file; empty: none
    QSize picturePixels;
    bool drawPicture = false; // the picture is drawn in its column
    // Whether the band with people, dates and remark follows the main row, as decided by
    // MeasureLinePrinted.
    bool measureLine = false;
};

// Draws the table for one profile onto one ProtocolPages and keeps references to both, so they
// must outlive it. m_col is filled only in run, and every other member depends on run having
// computed it first.
class Table {
public:
    Table(ProtocolPages& pages, const TProfil& profile)
        : m_pages(pages), m_c(pages.canvas()), m_page(pages.page()), m_profile(profile),
          m_method(pages.sources().method), m_file(pages.sources().bewdatei)
    {
    }

    double run(double y, const QStringList& nodes);

private:
    // A font's point size converted to mm serves as its line height throughout.
    double headingHeight() const { return PtToMm(m_page.tabkopffont.Size); }
    double bodyHeight() const { return PtToMm(m_page.tabbodyfont.Size); }
    // Called again before each grid, so the lines use the page's grid colour and thickness
    // whatever was set in between.
    void pen() { m_c.SetPen(ColorFromWin(m_page.gitterfarbe), m_page.gitterdicke); }
    void vline(double x, double y1, double y2)
    {
        m_c.MoveTo(x, y1);
        m_c.LineTo(x, y2);
    }
    void hline(double x1, double x2, double y)
    {
        m_c.MoveTo(x1, y);
        m_c.LineTo(x2, y);
    }

    Row layout(int index, int number);
    double titleBand(double y, const QString& title, bool first);
    double titleBandHeight(const QString& title, bool first);
    double drawRow(double y, Row& row, bool& firstOnPage);
    double mainPiece(double y, const Row& row, int from, int count, bool closeFull, double limit);
    double measurePiece(double y, const Row& row, int from, int count);
    double mainHeight(const Row& row) const;
    double measureHeight(const Row& row) const;
    double pictureHeight(const Row& row) const;
    double headExtent(const Row& row) const;
    double nextPage(const Row& row);

    ProtocolPages& m_pages;
    ReportCanvas& m_c;
    const TPage& m_page;
    const TProfil& m_profile;
    int m_method;
    // The assessment file whose sections hold each hazard's texts, read by layout through
    // ReadHazardTexts.
    const IniFile m_file;
    HazardColumns m_col;
    // Height the tick square with its caption and the small risk lines take below a row's
    // top: the row keeps them inside its grid.
    double m_tickAndRiskHeight = 0;
    // The height of the two small risk lines below a rated row's top, or 0 when showdauerfolgen is
    // off; set in run.
    double m_riskDetailsHeight = 0;
};

// `number` is the row's 1-based position in the selection, not the node id.
Row Table::layout(int index, int number)
{
    Row r;
    r.number = number;
    r.node = &m_profile.nodes[static_cast<size_t>(index)];
    r.title = HazardTitle(m_profile, index);
    r.texts = ReadHazardTexts(m_file, r.node->id);
    r.measureLine = MeasureLinePrinted(m_page.druckemassn, r.texts);
    useFont(m_c, m_page.tabbodyfont);
    // Texts are wrapped 4 mm narrower than their columns and printed 1 mm in from the column's
    // left line.
    r.description = wrapParagraphs(r.texts.description, m_col.hazard - 4, m_c);
    r.measures = wrapParagraphs(r.texts.measures, m_col.measures - 4, m_c);
    if (r.measureLine)
        r.remark =
            wrapParagraphs(QStringLiteral("Anmerkung: ") + r.texts.remark, m_col.measures - 4, m_c);
    const QString& name = r.texts.picture;
    // A picture is considered only when the picture column is wider than 1 mm and the stored name
    // passes Path::isBareName and ends in .jpg or .bmp; it is then looked up in the work system's
    // "Bilder" directory.
    if (m_col.picture > 1 && Path::isBareName(name) && (isJpeg(name) || isBmp(name))) {
        const QString path = Fs::resolve(
            Path::join(m_pages.sources().workSystemDir, QStringLiteral("Bilder"), name));
        if (Fs::isFile(path)) {
            r.picturePath = path;
            r.picturePixels = ReportCanvas::PictureFileSize(path);
            // A picture whose size cannot be read cannot be drawn either.
            r.drawPicture = !r.picturePixels.isEmpty();
        }
    }
    return r;
}

// Must equal the height titleBand draws. A first band is two heading lines plus 5 mm, with two
// more lines when captions are printed; a later band is one line plus 5 mm, with one more when the
// title needs a second line. Example: h = 4 and captions on give 4·4 + 5 = 21 mm.
double Table::titleBandHeight(const QString& title, bool first)
{
    const double h = headingHeight();
    if (first)
        return 2 * h + 5 + (m_page.druckespbez ? 2 * h : 0);
    useFont(m_c, m_page.tabkopffont);
    // The title spans the hazard, picture and measures columns, less 2 mm.
    const QStringList wrapped = WrapText(m_col.width() - m_col.number - m_col.risk - 2, title, m_c);
    const TitleLines t = SplitHazardTitle(title, wrapped);
    return h + 5 + (t.line2.isEmpty() ? 0 : h);
}

double Table::titleBand(double y, const QString& title, bool first)
{
    ReportCanvas& c = m_c;
    pen();
    useFont(c, m_page.tabkopffont);
    const double h = headingHeight();
    const QStringList wrapped = WrapText(m_col.width() - m_col.number - m_col.risk - 2, title, c);
    const TitleLines t = SplitHazardTitle(title, wrapped);
    // b is the band's bottom. A first band is always two lines high, for "Gefahren-" over
    // "potential", and a second title line fits in it as well.
    double b = first ? y + 2 * h + 5 : y + h + 5 + (t.line2.isEmpty() ? 0 : h);
    c.SetBrush(ColorFromWin(m_page.tabkopfcolor));
    c.Rectangle(m_col.x0, y, m_col.xR, b);
    if (first) {
        const QString nr = QStringLiteral("Nr.");
        // "Nr." is centred in the number column but kept at least 1 mm from its left line; the two
        // risk heading words are centred over the risk and tick columns together.
        c.PrintXY(m_col.x0 + std::max(1.0, (m_col.number - c.TextWidth(nr)) / 2), y + 2 + 0.75 * h,
                  nr);
        const double rw = m_col.risk + m_col.tick;
        const QString g1 = QStringLiteral("Gefahren-"), g2 = QStringLiteral("potential");
        c.PrintXY(m_col.xK + std::max(1.0, (rw - c.TextWidth(g1)) / 2), y + 2 + 0.75 * h, g1);
        c.PrintXY(m_col.xK + std::max(1.0, (rw - c.TextWidth(g2)) / 2), y + 3 + h + 0.75 * h, g2);
    }
    if (!t.line1.isEmpty())
        c.PrintXY(m_col.xN + 1, y + 2 + 0.75 * h, t.line1);
    if (!t.line2.isEmpty())
        c.PrintXY(m_col.xN + 1, y + 2 + h + 0.75 * h, t.line2);
    if (first && m_page.druckespbez) {
        const double top = b;
        const double bottom = b + 2 * h;
        vline(m_col.x0, top, bottom);
        vline(m_col.xR, top, bottom);
        hline(m_col.x0, m_col.xR, bottom);
        // The caption text sits round(1.5·h) above the strip's bottom, plus the usual 0.75·h
        // offset used for every line in this file.
        const double base = bottom - std::nearbyint(1.5 * h) + 0.75 * h;
        auto centred = [&](const QString& text, double left, double width) {
            if (!text.isEmpty())
                c.PrintXY(left + std::max(0.0, (width - c.TextWidth(text)) / 2), base, text);
        };
        centred(m_page.spbez1, m_col.xN, m_col.hazard);
        if (m_col.picture > 0)
            centred(m_page.spbez2, m_col.xP, m_col.picture);
        centred(m_page.spbez3, m_col.xM, m_col.measures);
        b = bottom;
    }
    // Only the number and risk separators cross the band; the other column lines start below it.
    vline(m_col.xN, y, b);
    vline(m_col.xK, y, b);
    c.SetBrush(Qt::white);
    c.ClearBrush();
    // Rounded to whole mm, like every bottom returned here, so the next part starts on a whole
    // millimetre.
    return std::nearbyint(b);
}

double Table::pictureHeight(const Row& row) const
{
    if (!row.drawPicture)
        return 0;
    const double c = m_col.picture;
    const double ratio = row.picturePixels.width() == 0
                             ? 1.0
                             : double(row.picturePixels.height()) / row.picturePixels.width();
    // Example: a 40 mm column and an 800×600 picture give p = 38·0.75 = 28.5; with 4 text lines of
    // 3.5 mm (14), mm_mbildhoehe 20 and resizebild on, p is capped at 20.
    double p = (c - 2) * ratio;
    const double h = bodyHeight();
    const double text = std::max(row.description.size(), row.measures.size()) * h;
    if (p > text && p > m_page.mm_mbildhoehe && m_page.resizebild)
        p = m_page.mm_mbildhoehe;
    return p;
}

double Table::mainHeight(const Row& row) const
{
    const double h = bodyHeight();
    const double lines = std::max(row.description.size(), row.measures.size());
    // The text block is 2 mm above, one h per line and 3 mm below, at least 5 mm. The row is as
    // tall as the tallest of this, the picture plus 2 mm and the head extent.
    const double b = std::max(2 + lines * h + 3, 5.0);
    return std::max({b, pictureHeight(row) + 2, headExtent(row)});
}

double Table::headExtent(const Row& row) const
{
    // Rated rows (gm ≥ 0) also reserve room for the small risk lines; unrated ones only for the
    // tick cell.
    return std::max(m_tickAndRiskHeight, row.node->gm >= 0 ? m_riskDetailsHeight : 0.0);
}

double Table::measureHeight(const Row& row) const
{
    if (!row.measureLine)
        return 0;
    const double h = bodyHeight();
    // At least 5 + 3h for the three label lines; more than three remark lines make it taller.
    return std::max(2 + row.remark.size() * h + 3, 5 + 3 * h);
}

// The main row's lines from..from+count-1 at y; the first piece carries the number, the risk
// figure, the tick box and the picture. `closeFull`: the bottom line runs across the whole
// width (no measure line follows directly below).
double Table::mainPiece(double y, const Row& row, int from, int count, bool closeFull, double limit)
{
    ReportCanvas& c = m_c;
    pen();
    c.SetBrush(Qt::white);
    c.ClearBrush();
    useFont(c, m_page.tabbodyfont);
    const double h = bodyHeight();
    const bool head = from == 0;
    if (head) {
        const QString n = QString::number(row.number);
        // The number ends one "8" width left of the column line, right-aligned with a digit's gap.
        c.PrintXY(m_col.xN - c.TextWidth(n + QStringLiteral("8")), y + 2 + 0.75 * h, n);
    }
    auto column = [&](const QStringList& lines, double x) {
        double top = y + 2;
        // Blank lines are not printed but still take their height, so both columns stay aligned
        // line for line.
        for (int i = from; i < from + count && i < lines.size(); ++i) {
            if (!lines.at(i).trimmed().isEmpty())
                c.PrintXY(x, top + 0.75 * h, lines.at(i));
            top += h;
        }
        return top;
    };
    const double dEnd = column(row.description, m_col.xN + 1);
    const double mEnd = column(row.measures, m_col.xM + 1);
    // Bottom is the lower text end plus 3 mm, never less than 5 mm below y; with count 0 it is y +
    // 5.
    double b = std::max({dEnd, mEnd, y + 2}) + 3;
    b = std::max(b, y + 5);
    if (head) {
        const QString risk = HazardRiskText(m_method, row.node->gm);
        c.PrintXY(m_col.xK + std::max(1.0, (m_col.risk - c.TextWidth(risk)) / 2), y + 2 + 0.75 * h,
                  risk);
        const double hs = 0.8 * h;
        if (row.node->gm >= 0 && m_page.showdauerfolgen) {
            const QStringList details = HazardRiskDetails(m_method, *row.node);
            useSmallFont(c, m_page.tabbodyfont);
            // The two small lines start 5 mm down, plus one and 2.1 small line heights, the
            // offsets that m_riskDetailsHeight allows for in run.
            c.PrintXY(m_col.xK + 2, y + 5 + hs + 0.75 * hs, details.value(0));
            c.PrintXY(m_col.xK + 2, y + 5 + 2.1 * hs + 0.75 * hs, details.value(1));
            useFont(c, m_page.tabbodyfont);
        }
        const double t = m_col.tick;
        if (t > 0) {
            const double side = 0.6 * t;
            // A square of 0.6 of the column width, inset round(0.2·t): t = 15 gives a 9 mm box 3
            // mm from the left line and 3 mm below the row top.
            const double left = m_col.xC + std::nearbyint(0.2 * t);
            c.Rectangle(left, y + 3, left + side, y + 3 + side);
            if (!m_page.checkspaltecaption.isEmpty()) {
                useSmallFont(c, m_page.tabbodyfont);
                // The caption starts 5 + round(0.6·t) below the row top, the box's 3 mm top plus
                // its side and 2 mm, matching the tick height computed in run.
                double top = y + 5 + std::nearbyint(0.6 * t);
                for (QString line : WrapText(t - 2, m_page.checkspaltecaption, c)) {
                    line = line.trimmed();
                    if (!line.isEmpty())
                        c.PrintXY(m_col.xC + std::max(0.0, (t - c.TextWidth(line)) / 2),
                                  top + 0.75 * hs, line);
                    top += hs;
                }
                useFont(c, m_page.tabbodyfont);
            }
        }
        if (row.drawPicture) {
            const double cw = m_col.picture;
            const double ratio =
                row.picturePixels.width() == 0
                    ? 1.0
                    : double(row.picturePixels.height()) / row.picturePixels.width();
            double p = pictureHeight(row);
            // Width follows the height through the ratio, so a height capped by pictureHeight
            // narrows the picture too. Example: a 40 mm column, 800×600 pixels and p capped at 20
            // give w ≈ 26.7 mm, centred with about 6.7 mm on each side.
            double w = ratio > 0 ? p / ratio : cw - 2;
            // Nothing below the bottom limit: a picture taller than the room is scaled down.
            if (y + p + 2 > limit && p > 0) {
                // Example: limit 190, y 170 and p 28 give a room of 18, so w is scaled by 18/28.
                const double room = std::max(0.0, limit - y - 2);
                w *= room / p;
                p = room;
            }
            if (p > 0 && w > 0) {
                const double s = std::max(1.0, (cw - w) / 2);
                c.PrintBitmapRect(m_col.xP + s, y + 1, m_col.xP + s + w, y + 1 + p,
                                  row.picturePath);
                b = std::max(b, y + p + 2);
            }
        }
    }
    // The head piece reaches at least down to the bottom of the tick and risk cells.
    if (head)
        b = std::max(b, y + headExtent(row));
    // Clamped so that no grid line goes below the bottom limit, even when the head cells would be
    // taller.
    b = std::min(b, limit);
    pen();
    for (double x : {m_col.x0, m_col.xN, m_col.xP, m_col.xK, m_col.xR})
        vline(x, y, b);
    // The picture/measures line is drawn only when the picture column is wider than 1 mm; the tick
    // line follows the same rule.
    if (m_col.picture > 1)
        vline(m_col.xM, y, b);
    if (m_col.tick > 1)
        vline(m_col.xC, y, b);
    // Without closeFull the bottom line spans only xN to xK, so the number cell and the risk/tick
    // cells stay open into the measure line drawn directly below.
    if (!closeFull)
        hline(m_col.xN, m_col.xK, b);
    else
        hline(m_col.x0, m_col.xR, b);
    return std::nearbyint(b);
}

// The measure line's remark lines from..from+count-1 at y; the first piece carries the
// people, the status and the dates.
double Table::measurePiece(double y, const Row& row, int from, int count)
{
    ReportCanvas& c = m_c;
    pen();
    c.SetBrush(Qt::white);
    c.ClearBrush();
    useFont(c, m_page.tabbodyfont);
    const double h = bodyHeight();
    double b = y + 5;
    if (from == 0) {
        const double x = m_col.xN + 1;
        // Values line up at the width of "Verantwortlich: ", the first label.
        const double vx = x + c.TextWidth(QStringLiteral("Verantwortlich: "));
        auto pair = [&](double lx, double vx2, int k, const QString& label, const QString& value) {
            const double base = y + 2 + 0.75 * h + k * h;
            c.PrintXY(lx, base, label);
            if (!value.isEmpty())
                c.PrintXY(vx2, base, value);
        };
        pair(x, vx, 0, QStringLiteral("Verantwortlich: "), row.texts.responsible);
        pair(x, vx, 1, QStringLiteral("Prüfer/in:"), row.texts.examiner);
        // The status line appears only for done measures; otherwise its line stays empty.
        if (row.texts.done)
            pair(x, vx, 2, QStringLiteral("Status:"), QStringLiteral("erledigt"));
        // The date block is placed so that its widest expected text, a label plus a ten-character
        // date in digit widths, ends 1 mm before the measures column; values start one digit width
        // after "Durchzuführen bis:".
        const double dx =
            m_col.xM - c.TextWidth(QStringLiteral("Durchzuführen bis: 88.88.88888")) - 1;
        const double dvx = dx + c.TextWidth(QStringLiteral("Durchzuführen bis:8"));
        pair(dx, dvx, 0, QStringLiteral("Festlegen bis:"), row.texts.decideBy);
        pair(dx, dvx, 1, QStringLiteral("Durchzuführen bis:"), row.texts.carryOutBy);
        pair(dx, dvx, 2, QStringLiteral("Geprüft am:"), row.texts.checkedOn);
        // A first piece is at least three label lines high.
        b = y + 5 + 3 * h;
    }
    double top = y + 2;
    for (int i = from; i < from + count && i < row.remark.size(); ++i) {
        if (!row.remark.at(i).trimmed().isEmpty())
            c.PrintXY(m_col.xM + 1, top + 0.75 * h, row.remark.at(i));
        top += h;
    }
    b = std::max(b, top + 3);
    pen();
    // There is no line at xP here: the description and picture columns merge into one cell for the
    // labels.
    for (double x : {m_col.x0, m_col.xN, m_col.xM, m_col.xK, m_col.xR})
        vline(x, y, b);
    if (m_col.tick > 1)
        vline(m_col.xC, y, b);
    // This line always closes across the full width, since nothing of the row follows below it.
    hline(m_col.x0, m_col.xR, b);
    return std::nearbyint(b);
}

double Table::nextPage(const Row& row)
{
    // After the break the row's title band is repeated in its first-row form, so the column
    // headings appear on every page.
    const double y = m_pages.pageBreak();
    return titleBand(y, row.title, true);
}

double Table::drawRow(double y, Row& row, bool& firstOnPage)
{
    const double yB = m_pages.bottomLimit();
    const double yT = m_pages.contentTop();
    const double h = bodyHeight();
    useFont(m_c, m_page.tabkopffont);
    HazardRowEstimate est;
    est.titleLines = static_cast<int>(WrapText(m_col.hazard - 4, row.title, m_c).size());
    est.descriptionLines = static_cast<int>(row.description.size());
    est.measuresLines = static_cast<int>(row.measures.size());
    est.remarkLines = static_cast<int>(row.remark.size());
    est.measureLine = row.measureLine;
    est.picture = !row.picturePath.isEmpty();
    est.picturePixels = row.picturePixels;
    const int e = EstimateHazardRow(m_page, headingHeight(), h, est, firstOnPage);
    // Row 1 is never moved by the estimate, since it stands directly below the table title.
    if (row.number > 1 && y + e >= yB) {
        y = m_pages.pageBreak();
        firstOnPage = true;
    }
    // What the row really takes; a row that fits an empty page is never split, so one the
    // estimate let through moves on when it does not fit here.
    auto total = [&](bool first) {
        return titleBandHeight(row.title, first) + mainHeight(row) + measureHeight(row);
    };
    // Applies only to a row that is not already first on its page and only when the whole row fits
    // an empty page; a row too tall for any page starts here and is split.
    if (!firstOnPage && y + total(false) > yB && yT + total(true) <= yB) {
        y = m_pages.pageBreak();
        firstOnPage = true;
    }
    double b = titleBand(y, row.title, firstOnPage);
    // This updates the caller's flag: later rows use the short band until drawRow breaks the page
    // again.
    firstOnPage = false;

    const double mh = measureHeight(row);
    // The measure line moves to the next page when it does not fit below the main row but
    // fits an empty page; the main row then closes its grid across the whole width.
    auto measureMoves = [&](double mainBottom) {
        const double limit = m_pages.bottomLimit();
        return row.measureLine && mainBottom + mh > limit &&
               m_pages.contentTop() + titleBandHeight(row.title, true) + mh <= limit;
    };
    // The main row, continued on the next page at a line boundary when it does not fit.
    const int mainLines = static_cast<int>(std::max(row.description.size(), row.measures.size()));
    const LinePitch mainPitch{2, h, 3, 5};
    // Drawn in one piece when it fits or has no text lines, so a row without text lines is never
    // split.
    if (b + mainHeight(row) <= yB || mainLines == 0) {
        const double bottom = b + mainHeight(row);
        // The bottom line runs the full width unless a measure line follows directly below on this
        // page.
        b = mainPiece(b, row, 0, mainLines, !row.measureLine || measureMoves(bottom), yB);
    } else {
        RowAcrossPages hooks;
        hooks.limit = [this] { return m_pages.bottomLimit(); };
        hooks.nextPage = [&] { return nextPage(row); };
        hooks.drawPiece = [&](double py, int from, int count, bool last) {
            // A piece's expected bottom for the measureMoves test: its lines at the main pitch
            // and, on the first piece, at least the picture and head cells.
            const double bottom =
                py + std::max(mainPitch.height(count),
                              from == 0 ? std::max(pictureHeight(row) + 2, headExtent(row)) : 0.0);
            // Only the last piece can be followed directly by the measure line; earlier pieces
            // close across the full width before their page break.
            const bool closeFull = !row.measureLine || !last || measureMoves(bottom);
            return mainPiece(py, row, from, count, closeFull, m_pages.bottomLimit());
        };
        // DrawRowAcrossPages splits the main lines over pages through these hooks; the figures 2,
        // h, 3 and 5 match those in mainHeight.
        b = DrawRowAcrossPages(b, mainLines, mainPitch, false, hooks);
    }
    if (!row.measureLine)
        return b;

    // The measure line: on the next page (band repeated) when it does not fit below, split
    // only when it does not fit an empty page either.
    const double limit = m_pages.bottomLimit();
    // The same test as measureMoves, made on the bottom the main row actually reached.
    if (b + mh > limit && m_pages.contentTop() + titleBandHeight(row.title, true) + mh <= limit)
        b = nextPage(row);
    if (b + mh <= m_pages.bottomLimit())
        return measurePiece(b, row, 0, static_cast<int>(row.remark.size()));
    // The remark lines are split across pages, and the first piece's minimum includes the three
    // label lines.
    const LinePitch remarkPitch{2, h, 3, 5 + 3 * h};
    RowAcrossPages mhooks;
    mhooks.limit = [this] { return m_pages.bottomLimit(); };
    mhooks.nextPage = [&] { return nextPage(row); };
    mhooks.drawPiece = [&](double py, int from, int count, bool) {
        return measurePiece(py, row, from, count);
    };
    return DrawRowAcrossPages(b, static_cast<int>(row.remark.size()), remarkPitch, false, mhooks);
}

double Table::run(double y, const QStringList& nodes)
{
    // Progress continues from where the job stands: with start 40 the rest is 60, layout reports
    // 52, printing starts at 70, the rows take it to at most 90, and the end reports 100.
    const int start = m_pages.percent();
    const int rest = 100 - start;
    m_pages.step(QStringLiteral("Initialisiere den Drucker ..."));
    m_pages.step(QStringLiteral("Formatiere Gefährdungstabelle ..."),
                 start + static_cast<int>(std::nearbyint(0.2 * rest)));
    m_pages.step(QStringLiteral("Formatiere die Tabelle ..."));
    m_col = HazardTableColumns(m_page, m_c);
    {
        // Fixed heights of the head cells, computed once per table; mainPiece draws at these same
        // offsets.
        const double hs = 0.8 * bodyHeight();
        // Two small lines: 5 mm down, then 3.1 small line heights for both lines and their gap,
        // plus 1 mm.
        m_riskDetailsHeight = m_page.showdauerfolgen ? 5 + 3.1 * hs + 1 : 0;
        const double t = m_col.tick;
        double tick = 0;
        if (t > 0) {
            tick = 3 + 0.6 * t + 2;
            if (!m_page.checkspaltecaption.isEmpty()) {
                useSmallFont(m_c, m_page.tabbodyfont);
                const auto lines = WrapText(t - 2, m_page.checkspaltecaption, m_c).size();
                tick = 5 + std::nearbyint(0.6 * t) + lines * hs + 1;
            }
        }
        m_tickAndRiskHeight = tick;
    }
    const int printStart = start + static_cast<int>(std::nearbyint(0.5 * rest));
    m_pages.step(QStringLiteral("Drucke Gefährdungstabelle ..."), printStart);
    // Cancellation is checked only here, before anything is printed; once printing starts, every
    // selected row is drawn.
    if (m_pages.cancelled())
        return y;

    // The table starts a page of its own after what the job printed before it.
    if (y >= 0)
        y = kNewPage;
    y = m_pages.startSection(y);
    const double yT = m_pages.contentTop();

    m_pages.step(QStringLiteral("Drucke Seitentitel ..."));
    if (!m_page.tabtitel.isEmpty()) {
        useFont(m_c, m_page.titelfont);
        const double h = PtToMm(m_page.titelfont.Size);
        m_c.PrintXY(m_col.x0, yT + 0.75 * h, m_page.tabtitel);
        // The title line's height is rounded to whole mm, and 2 mm of gap follow.
        y = std::nearbyint(yT + h);
    } else {
        y = yT;
    }
    y += 2;

    m_pages.step(QStringLiteral("Drucke Tabelle ..."));
    // An empty profile or tree gives a single band with the message. An empty selection instead
    // gives no band at all, only the title.
    if (m_profile.size() == 0 || m_profile.tree.size() == 0) {
        // One band without column headings.
        pen();
        useFont(m_c, m_page.tabkopffont);
        const double h = headingHeight();
        const double b = y + h + 5;
        m_c.SetBrush(ColorFromWin(m_page.tabkopfcolor));
        m_c.Rectangle(m_col.x0, y, m_col.xR, b);
        m_c.PrintXY(m_col.xN + 1, y + 2 + 0.75 * h,
                    QStringLiteral("Keine Knoten im Gefährdungsbaum"));
        vline(m_col.xN, y, b);
        vline(m_col.xK, y, b);
        m_c.ClearBrush();
        y = std::nearbyint(b);
    } else {
        const std::vector<int> selected = SelectHazardNodes(m_profile, m_page, nodes);
        bool firstOnPage = true;
        const size_t count = selected.size();
        for (size_t i = 0; i < count; ++i) {
            // Rows are numbered 1, 2, … in selection order, whatever their node ids.
            Row row = layout(selected[i], static_cast<int>(i) + 1);
            y = drawRow(y, row, firstOnPage);
            // Progress moves from printStart towards 90 in proportion to the rows done and is
            // reported only when the whole percent changes.
            const int percent =
                printStart + static_cast<int>((90 - printStart) * double(i + 1) / double(count));
            if (percent != m_pages.percent())
                m_pages.step(QString(), percent);
        }
    }
    m_pages.step(QStringLiteral("Querformatseiten komplett gerdruckt."), 100);
    return y;
}

} // namespace

double DrawHazardTable(ProtocolPages& pages, double y, const QStringList& nodes,
                       const TProfil& profile)
{
    // Table holds `profile` by reference and lives only for this call.
    Table table(pages, profile);
    return table.run(y, nodes);
}

double DrawHazardTable(ProtocolPages& pages, double y, const QStringList& nodes)
{
    const ProtocolSources& s = pages.sources();
    // Builds the profile from the work system directory and key, then draws it; the local profile
    // outlives the Table that refers to it.
    const TProfil profile = BaueProfilAuf(s.workSystemDir, s.key);
    return DrawHazardTable(pages, y, nodes, profile);
}

} // namespace velor::report

/*
 * Prints the portrait sections of a protocol: the title page, a free RTF or plain-text document,
 * the general work-system data with measured values and PPE, the key indicator method, the
 * description of work flows and the safety report. Every section method takes the current vertical
 * position in mm and returns the position after what it printed, so the caller chains them in
 * print order. Page setup, canvas, text wrapping, page limits and page breaks all come from the
 * shared m_pages object. Text sections go through keyedSection, which reads an ini section with
 * readSection and prints it with textSection. The font is set again after every page break before
 * printing continues.
 */
#include "report/protocol/PortraitProtocol.h"

#include "app/WorkSystemInfo.h"
#include "assessment/SafetyReport.h"
#include "ini/IniFile.h"
#include "ini/LineList.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "report/ReportCanvas.h"
#include "special/LasiFile.h"
#include "text/RtfReader.h"

#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <memory>

namespace velor::report {

namespace {

// Colours of the PPE list: red for items stored with a leading '~', green for all others and for
// the matching legend texts.
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 128, 0);

// Takes the font by value, so the caller's font description keeps its style.
TFontDesc boldOf(TFontDesc f)
{
    f.Style |= StyleBold;
    return f;
}

// A text file as lines: plain Windows-1252 text, or the text of an RTF file.
QStringList textFileLines(const QString& path)
{
    // An unreadable file yields an empty list, so the caller prints only its heading.
    const auto bytes = Fs::readAll(path);
    if (!bytes)
        return {};
    // RTF is recognised by the content, not by the file extension; its plain text is split into
    // one entry per paragraph.
    if (looksLikeRtf(*bytes)) {
        QTextDocument doc;
        readRtf(doc, *bytes);
        return doc.toPlainText().split(QChar(u'\n'));
    }
    return Cp1252::splitLines(Cp1252::decode(*bytes));
}

} // namespace

// A stored "titel" replaces the heading only when it has at least two characters, so an empty or
// one-character value keeps the caller's default.
QStringList PortraitProtocol::readSection(const QString& file, const QString& section,
                                          QString* heading)
{
    const IniFile ini(file);
    if (heading) {
        const QString titel = ini.readString(section, QStringLiteral("titel"));
        if (titel.size() > 1)
            *heading = titel;
    }
    return LineList::read(ini, section);
}

double PortraitProtocol::keyedSection(double y, const QString& file, const QString& section,
                                      const QString& heading, TextSource source, double extra,
                                      bool annexLimit)
{
    // Copied so that readSection can replace the default heading without touching the caller's
    // string.
    QString h = heading;
    const QStringList paragraphs = readSection(file, section, &h);
    return textSection(y, paragraphs, h, source, extra, annexLimit);
}

// Prints a heading and its wrapped paragraphs. Nothing at all, not even the heading, is printed
// for an empty paragraph list, and y comes back unchanged.
double PortraitProtocol::textSection(double y, const QStringList& paragraphs,
                                     const QString& headingText, TextSource source, double extra,
                                     bool annexLimit)
{
    if (paragraphs.isEmpty())
        return y;
    ReportCanvas& c = m_pages.canvas();
    const TPage& p = m_pages.page();
    const double pw = m_pages.printableWidth();
    // Evaluated again at each check because the page counter changes after a break. With
    // annexLimit the reserve passed on is 35 on the first page and 10 after it, ignoring extra.
    auto limit = [&] {
        return m_pages.limit(annexLimit ? (m_pages.pageCounter() == 1 ? 35.0 : 10.0) : extra);
    };
    // Texts from the assessment get a bold body-font heading and single-spaced lines; all other
    // sources use the title font and 1.5 line spacing.
    const TFontDesc headFont = source == TextSource::Assessment ? boldOf(p.bodyfont) : p.titelfont;
    const double bodyMm = PtToMm(p.bodyfont.Size);
    const double headMm = PtToMm(headFont.Size);
    const double lineStep = source == TextSource::Assessment ? bodyMm : 1.5 * bodyMm;

    c.SetFontDesc(p.bodyfont);
    std::vector<QStringList> wrapped;
    wrapped.reserve(static_cast<size_t>(paragraphs.size()));
    double lines = 0;
    for (const QString& para : paragraphs) {
        wrapped.push_back(m_pages.wrap(para, pw));
        lines += wrapped.back().size();
    }
    // The estimate always uses 1.5 line spacing, plus half a line between paragraphs and two
    // heading heights. Example: 3 paragraphs with 4 wrapped lines in all, body 4 mm, heading 5 mm:
    // (6 + 1) * 4 + 10 = 38 mm.
    const double needed = (1.5 * lines + 0.5 * (paragraphs.size() - 1)) * bodyMm + 2 * headMm;
    // The whole section moves to a new page only when it starts below 70 % of the limit and does
    // not fit. Otherwise it starts here and breaks inside.
    if (y > 0.7 * limit() && y + needed > limit())
        y = m_pages.pageBreak();

    c.SetFontDesc(headFont);
    for (const QString& line : m_pages.wrap(headingText, pw)) {
        // The test y > contentTop keeps a line that is too tall for any page from forcing one
        // blank page after another. A break happens only when something is already on the current
        // page.
        if (y + headMm > limit() && y > m_pages.contentTop() + 0.01) {
            y = m_pages.pageBreak();
            c.SetFontDesc(headFont);
        }
        m_pages.textLine(m_pages.left(), y, line);
        y += headMm;
    }
    // Half a heading height separates the heading from the first paragraph.
    y += headMm / 2;

    c.SetFontDesc(p.bodyfont);
    for (const QStringList& para : wrapped) {
        const double height = para.size() * lineStep;
        // A paragraph that does not fit starts on the next page; one taller than a page
        // continues there line by line.
        if (y + height > limit() && y > m_pages.contentTop() + 0.01) {
            y = m_pages.pageBreak();
            c.SetFontDesc(p.bodyfont);
        }
        for (const QString& line : para) {
            if (y + bodyMm > limit() && y > m_pages.contentTop() + 0.01) {
                y = m_pages.pageBreak();
                c.SetFontDesc(p.bodyfont);
            }
            m_pages.textLine(m_pages.left(), y, line);
            y += lineStep;
        }
        // Half a body line separates paragraphs.
        y += 0.5 * bodyMm;
    }
    return y;
}

// Prints a one-line section heading in the title font and returns a position three heading heights
// lower. The text is not wrapped.
double PortraitProtocol::heading(double y, const QString& text)
{
    ReportCanvas& c = m_pages.canvas();
    c.SetFontDesc(m_pages.page().titelfont);
    const double headMm = PtToMm(m_pages.page().titelfont.Size);
    // Room for the heading and one body line must be left, so a heading never stands alone at the
    // bottom of a page.
    if (y + 3 * headMm + PtToMm(m_pages.page().bodyfont.Size) > m_pages.limit() &&
        y > m_pages.contentTop() + 0.01) {
        y = m_pages.pageBreak();
        c.SetFontDesc(m_pages.page().titelfont);
    }
    m_pages.textLine(m_pages.left(), y, text);
    return y + 3 * headMm;
}

// Builds the first page: centred page title, work-system name, photo, data lines, work steps and
// annex. It is flagged as the title page before startSection opens it.
double PortraitProtocol::titlePage()
{
    ReportCanvas& c = m_pages.canvas();
    const TPage& p = m_pages.page();
    const ProtocolSources& src = m_pages.sources();
    const double left = m_pages.left();
    const double pw = m_pages.printableWidth();
    m_pages.setTitlePage(true);
    double y = m_pages.startSection(kNothingPrinted);

    // Page title.
    c.SetFontDesc(p.titelfont1);
    const double titleW = c.TextWidth(p.seitentitel1);
    // A title narrower than 5 mm, for example an empty one, is skipped together with its 10 mm
    // gap.
    if (titleW > 5) {
        m_pages.textLine(left + std::max(0.0, (pw - titleW) / 2), y, p.seitentitel1);
        y += c.GetFontHeight() + 10;
    }
    // Name of the work system, every line centred.
    c.SetFontDesc(p.asbezfont);
    if (!src.workSystemName.isEmpty()) {
        for (const QString& line : m_pages.wrap(src.workSystemName, pw)) {
            // Each wrapped line is centred, with at least 1 mm indent when it fills the width.
            m_pages.textLine(left + std::max(1.0, (pw - c.TextWidth(line)) / 2), y, line);
            y += c.GetFontHeight();
        }
    }
    y += p.mm_bildspace;

    // Photo of the work system, never wider than the printable width.
    if (p.bildenabled) {
        const IniFile apinfo(src.apinfo());
        const QString name = apinfo.readString(QStringLiteral("Bild"), QStringLiteral("datei"));
        const QString path = Fs::resolve(WorkSystemPicturePath(src.workSystemDir));
        // The stored file name only marks "(KEIN BILD" (case-insensitive) to suppress the photo.
        // The picture itself is the work system's picture path, which must resolve to an existing
        // file.
        if (!name.contains(QStringLiteral("(KEIN BILD"), Qt::CaseInsensitive) && !path.isEmpty() &&
            Fs::isFile(path)) {
            const QSize px = ReportCanvas::PictureFileSize(path);
            if (!px.isEmpty()) {
                // The width starts at the smaller of the maximum picture width and the printable
                // width. When the height then exceeds the maximum, the height is clamped and the
                // width is recomputed, capped at the printable width again. The height is
                // recomputed from that width so the pixel ratio is kept.
                double w = std::min<double>(p.mm_maxbildwidth, pw);
                double h = ReportCanvas::CalcGraphicHeight(w, px);
                if (h > p.mm_maxbildheight) {
                    h = p.mm_maxbildheight;
                    w = std::min(ReportCanvas::CalcGraphicWidth(h, px), pw);
                    h = ReportCanvas::CalcGraphicHeight(w, px);
                }
                const double x = left + (pw - w) / 2;
                c.PrintBitmapRect(x, y, x + w, y + h, path);
                y += h + p.mm_bildspace;
            }
        }
    }

    // Work-system data lines.
    if (p.asdatenenabled) {
        // keys and labels are parallel arrays of five entries in the [Arbeitssystem] section.
        static const char* const keys[5] = {"Betrieb", "BBereich", "ABereich", "Kostenstelle",
                                            "Beschaffenheit"};
        static const char* const labels[5] = {
            "Betrieb / Werk:", "Betriebsbereich:", "Arbeitsbereich:", "Kostenstelle:",
            "Beschaffenheits-Anforderung:"};
        const IniFile apinfo(src.apinfo());
        const double bodyMm = PtToMm(p.bodyfont.Size);
        c.SetFontDesc(boldOf(p.bodyfont));
        // The value column starts after the longest label plus two digit widths of spacing.
        const double tab = left + c.TextWidth(QStringLiteral("Beschaffenheits-Anforderung:88"));
        for (int i = 0; i < 5; ++i) {
            const QString value =
                apinfo.readString(QStringLiteral("Arbeitssystem"), QString::fromLatin1(keys[i]));
            // Empty values are left out without a gap.
            if (value.isEmpty())
                continue;
            if (y + bodyMm > m_pages.limit() && y > m_pages.contentTop() + 0.01)
                y = m_pages.pageBreak();
            c.SetFontDesc(boldOf(p.bodyfont));
            m_pages.textLine(left, y, QString::fromUtf8(labels[i]));
            c.SetFontDesc(p.bodyfont);
            m_pages.textLine(tab, y, value);
            y += bodyMm;
        }
        y += 2 * bodyMm;
    }

    // The 15 mm gap after the work steps and after the annex is added whether or not the section
    // printed anything.
    if (p.vorgaengeenabled)
        y = keyedSection(y, src.apinfo(), QStringLiteral("APDMemoVorgaenge"),
                         QStringLiteral("Arbeitsvorgänge:"), TextSource::WorkSystem, 35) +
            15;
    if (p.anlageenabled)
        y = keyedSection(y, src.apinfo(), QStringLiteral("APDMemoAnlagen"),
                         QStringLiteral("Anlage:"), TextSource::WorkSystem, 0, true) +
            15;

    // The quality table and footer are printed here only while the title page still fits on the
    // first page.
    if (m_pages.pageCounter() == 1) {
        m_pages.printQsTable();
        m_pages.printFooter();
    }
    return y;
}

// Prints the page setup's free document, RTF or Windows-1252 text, flowing over as many pages as
// it needs.
double PortraitProtocol::rtfDocument(double y)
{
    const TPage& p = m_pages.page();
    const QString path = Fs::resolve(p.rtfdatei1name);
    // A file name shorter than four characters counts as no document, and an unreadable file
    // leaves y unchanged.
    const auto bytes = p.rtfdatei1name.size() >= 4 ? Fs::readAll(path) : std::nullopt;
    if (!bytes)
        return y;
    // A new page is started unless nothing has been printed yet.
    y = m_pages.startSection(y == kNothingPrinted ? kNothingPrinted : kNewPage);
    ReportCanvas& c = m_pages.canvas();
    c.SetFontDesc(p.bodyfont);
    // Held in a shared pointer because the RichTextFlow built from it keeps the document.
    auto doc = std::make_shared<QTextDocument>();
    doc->setDefaultFont(c.CurrentFont());
    doc->setDocumentMargin(0);
    if (looksLikeRtf(*bytes))
        readRtf(*doc, *bytes);
    else
        doc->setPlainText(Cp1252::decode(*bytes));
    RichTextFlow flow(doc, m_pages.printableWidth());
    // Each pass prints up to the page limit. A break follows only while text is left in the flow.
    for (;;) {
        y = c.PrintRichText(flow, m_pages.left(), y, m_pages.limit());
        if (flow.atEnd())
            break;
        y = m_pages.pageBreak();
    }
    // kNewPage tells the next section's startSection that it starts on a fresh page, whatever y
    // the text ended at.
    return kNewPage;
}

double PortraitProtocol::generalData(double y)
{
    const TPage& p = m_pages.page();
    const ProtocolSources& src = m_pages.sources();
    y = m_pages.startSection(y);
    y = heading(y, QStringLiteral("Allgemeine Angaben zum Arbeitssystem"));
    // After a text that printed something the next one keeps 15 mm distance.
    auto spaced = [&](double before, int pageBefore, double after) {
        return (std::abs(after - before) > 1 || m_pages.pageCounter() != pageBefore) ? after + 15
                                                                                     : after;
    };
    static const struct {
        int element;
        const char* section;
        const char* heading;
    } texts[3] = {{1, "APDMemoAufgabe", "Arbeitsaufgabe:"},
                  {2, "APDMemoArbStoffe", "Arbeitsstoffe:"},
                  {4, "APDMemoArbAnweisungen", "Arbeitsanweisungen:"}};
    for (const auto& t : texts) {
        // aaelemente is indexed by element number. Elements 1, 2 and 4 are the memo texts here,
        // and elements 5, 6 and 7 are the measured values, the PPE list and the remarks.
        if (!p.aaelemente[static_cast<size_t>(t.element)])
            continue;
        const int page = m_pages.pageCounter();
        const double before = y;
        y = keyedSection(y, src.apinfo(), QString::fromLatin1(t.section),
                         QString::fromUtf8(t.heading), TextSource::WorkSystem);
        y = spaced(before, page, y);
    }
    if (p.aaelemente[5])
        y = measuredValues(y);
    if (p.aaelemente[6])
        y = ppeItems(y);
    if (p.aaelemente[7])
        y = keyedSection(y, src.apinfo(), QStringLiteral("APDMemoBemerkungen"),
                         QStringLiteral("Bemerkungen:"), TextSource::WorkSystem);
    return y;
}

// Prints the measured values of the work system that have a value, each with its label and unit
// appended. When no value is stored, nothing is printed and y is returned unchanged.
double PortraitProtocol::measuredValues(double y)
{
    static const struct {
        const char* key;
        const char* label;
        const char* unit;
    } rows[7] = {{"laermk", "Lärmpegel (laut Lärm-Kataster):", " dB(A)"},
                 {"laermm", "Lärmpegel (orientierende Messung):", " dB(A)"},
                 {"lichtk", "Beleuchtungsstärke (laut Kataster):", " Lux"},
                 {"lichtm", "Beleuchtungsstärke (orientierende Messung):", " Lux"},
                 {"tt", "Trockentemperatur:", " °C"},
                 {"lg", "Luftgeschwindigkeit:", " m/s"},
                 {"rlf", "Relative Luftfeuchte:", " %"}};
    const TPage& p = m_pages.page();
    const IniFile apinfo(m_pages.sources().apinfo());
    QList<QPair<QString, QString>> lines;
    for (const auto& r : rows) {
        const QString v =
            apinfo.readString(QStringLiteral("Messwerte"), QString::fromLatin1(r.key));
        if (!v.isEmpty())
            lines.append({QString::fromUtf8(r.label), v + QString::fromUtf8(r.unit)});
    }
    if (lines.isEmpty())
        return y;
    ReportCanvas& c = m_pages.canvas();
    const double bodyMm = PtToMm(p.bodyfont.Size);
    const double headMm = PtToMm(p.titelfont.Size);
    // The heading and all rows move to a new page together when they do not fit, each row at 1.2
    // body lines.
    const double needed = 2 * headMm + 1.2 * bodyMm * lines.size();
    if (y + needed > m_pages.limit() && y > m_pages.contentTop() + 0.01)
        y = m_pages.pageBreak();
    c.SetFontDesc(p.titelfont);
    m_pages.textLine(m_pages.left(), y, QStringLiteral("Messwerte"));
    y += 2 * headMm;
    c.SetFontDesc(boldOf(p.bodyfont));
    // The value column starts after the longest label plus two digit widths.
    const double tab = m_pages.left() +
                       c.TextWidth(QStringLiteral("Beleuchtungsstärke (orientierende Messung):88"));
    for (const auto& [label, value] : lines) {
        if (y + bodyMm > m_pages.limit() && y > m_pages.contentTop() + 0.01)
            y = m_pages.pageBreak();
        c.SetFontDesc(boldOf(p.bodyfont));
        m_pages.textLine(m_pages.left(), y, label);
        c.SetFontDesc(p.bodyfont);
        m_pages.textLine(tab, y, value);
        y += 1.2 * bodyMm;
    }
    return y + bodyMm;
}

// Collects the PPE items of groups psa00 to psa08 from the assessment file and prints them in
// colour, followed by a legend line.
double PortraitProtocol::ppeItems(double y)
{
    const TPage& p = m_pages.page();
    const IniFile dat(m_pages.sources().bewdatei);
    const QString section = QStringLiteral("PSA");
    QStringList items;
    for (int i = 0; i <= 8; ++i) {
        const QString prefix = QStringLiteral("psa0%1item").arg(i);
        // The count comes from the group's "items" key, clamped by LineList against the group's
        // item keys, and items are read from 1 to n.
        const int n =
            LineList::clampedCount(dat, section, QStringLiteral("psa0%1items").arg(i), {prefix});
        for (int j = 1; j <= n; ++j)
            items << dat.readString(section, prefix + QString::number(j));
    }
    if (items.isEmpty())
        return y;
    ReportCanvas& c = m_pages.canvas();
    const double bodyMm = PtToMm(p.bodyfont.Size);
    const double headMm = PtToMm(p.titelfont.Size);
    // The block counts two extra lines for the gap and the legend. It moves to a new page as a
    // whole when it does not fit.
    if (y + (items.size() + 2) * 1.2 * bodyMm + 2 * headMm > m_pages.limit() &&
        y > m_pages.contentTop() + 0.01)
        y = m_pages.pageBreak();
    c.SetFontDesc(p.titelfont);
    m_pages.textLine(m_pages.left(), y, QStringLiteral("Persönliche Schutzausrüstung (PSA)"));
    y += 2 * headMm;
    c.SetFontDesc(p.bodyfont);
    for (const QString& item : items) {
        if (y + bodyMm > m_pages.limit() && y > m_pages.contentTop() + 0.01)
            y = m_pages.pageBreak();
        c.SetFontDesc(p.bodyfont);
        // A leading '~' marks PPE worn all the time. The marker is printed in red and stripped
        // from the text.
        const bool permanent = item.startsWith(u'~');
        c.SetFontColor(permanent ? kRed : kGreen);
        m_pages.textLine(m_pages.left(), y, permanent ? item.mid(1) : item);
        y += 1.2 * bodyMm;
    }
    y += bodyMm;
    if (y + bodyMm > m_pages.limit() && y > m_pages.contentTop() + 0.01)
        y = m_pages.pageBreak();
    c.SetFontDesc(p.bodyfont);
    c.SetFontColor(kRed);
    m_pages.textLine(m_pages.left(), y, QStringLiteral("Rot: ständig getragene PSA"));
    c.SetFontColor(kGreen);
    const QString green = QStringLiteral("Grün: bei bestimmten Arbeiten getragene PSA");
    // The green legend is right-aligned to the right margin on the same line as the red one.
    m_pages.textLine(m_pages.pageWidth() - m_pages.right() - c.TextWidth(green), y, green);
    return y + bodyMm + 15;
}

// Prints the key indicator method: time and load weighting, the point calculation, the posture
// picture, execution conditions, classification for men and women, and remarks.
double PortraitProtocol::keyIndicatorMethod(double y)
{
    const TPage& p = m_pages.page();
    const ProtocolSources& src = m_pages.sources();
    const THutDaten d = ReadHUTdaten(src.bewdatei);
    const QStringList remarks = LineList::read(IniFile(src.bewdatei), QStringLiteral("LASIMemo"));
    // The section is skipped when the men's point value is "-" and no remarks are stored.
    if (d.punktwertM == QStringLiteral("-") && remarks.isEmpty())
        return y;
    ReportCanvas& c = m_pages.canvas();
    const double bodyMm = PtToMm(p.bodyfont.Size);
    const double headMm = PtToMm(p.titelfont.Size);
    const double left = m_pages.left();
    const double indent = left + 5;
    const double pw = m_pages.printableWidth();
    y = m_pages.startSection(y);
    // need breaks the page only when the requested height does not fit and the current page
    // already holds something.
    auto need = [&](double mm) {
        if (y + mm > m_pages.limit() && y > m_pages.contentTop() + 0.01)
            y = m_pages.pageBreak();
    };
    // A bold block title reserves three body lines, so it is not left alone at the bottom of a
    // page.
    auto block = [&](const QString& title) {
        need(3 * bodyMm);
        c.SetFontDesc(boldOf(p.bodyfont));
        m_pages.textLine(left, y, title);
        y += 1.5 * bodyMm;
        c.SetFontDesc(p.bodyfont);
    };
    auto line = [&](double x, const QString& text) {
        need(bodyMm);
        c.SetFontDesc(p.bodyfont);
        m_pages.textLine(x, y, text);
        y += 1.2 * bodyMm;
    };

    need(10 * bodyMm);
    c.SetFontDesc(p.titelfont);
    m_pages.textLine(left, y, QStringLiteral("Leitmerkmalmethode"));
    y += 2 * headMm;

    block(QStringLiteral("Zeitwichtung"));
    static const char* const zeit[3] = {
        "Halten oder Umsetzen (< 5 s): ", "Halten (> 5 s): ", "Tragen (> 5 m): "};
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        if (d.zeitText[i].isEmpty())
            continue;
        any = true;
        for (const QString& l : m_pages.wrap(QString::fromUtf8(zeit[i]) + d.zeitText[i], pw - 5))
            line(indent, l);
    }
    // "(keine Angabe)" stands in when all three time texts are empty.
    if (!any)
        line(indent, QStringLiteral("(keine Angabe)"));
    y += 0.5 * bodyMm;

    block(QStringLiteral("Lastwichtung"));
    line(indent, QStringLiteral("Wirksame Last: ") +
                     (d.lastText.isEmpty() ? QStringLiteral("(keine Angabe)") : d.lastText));
    y += 0.5 * bodyMm;

    // 70 mm are reserved so the calculation table usually stays on one page.
    need(70);
    block(QStringLiteral("Berechnung"));
    c.SetFontDesc(p.bodyfont);
    // colM and colF are the right edges of the men's and women's columns. Figures are
    // right-aligned against them, with the column headings as their widths.
    const double colM = indent + c.TextWidth(QStringLiteral("Punkte Ausführungswichtung88")) +
                        c.TextWidth(QStringLiteral("8Männer"));
    const double colF = colM + c.TextWidth(QStringLiteral("8Frauen"));
    auto row = [&](const QString& op, const QString& label, const QString& m, const QString& f) {
        need(bodyMm);
        c.SetFontDesc(p.bodyfont);
        if (!op.isEmpty())
            m_pages.textLine(left + 1, y, op);
        m_pages.textLine(indent, y, label);
        m_pages.textLine(colM - c.TextWidth(m), y, m);
        m_pages.textLine(colF - c.TextWidth(f), y, f);
        y += 1.2 * bodyMm;
    };
    row(QString(), QString(), QStringLiteral("Männer"), QStringLiteral("Frauen"));
    row(QString(), QStringLiteral("Punkte Lastwichtung"), d.punkteLastM, d.punkteLastF);
    row(QStringLiteral("+"), QStringLiteral("Punkte Haltungswichtung"), d.punkteHaltung,
        d.punkteHaltung);
    row(QStringLiteral("+"), QStringLiteral("Punkte Ausführungswichtung"), d.punkteAusf,
        d.punkteAusf);
    row(QString(), QStringLiteral("Summe"), d.summeM, d.summeF);
    row(QStringLiteral("x"), QStringLiteral("Punkte Zeitwichtung"), d.punkteZeit, d.punkteZeit);
    row(QString(), QStringLiteral("Punktewert"), d.punktwertM, d.punktwertF);
    y += 0.5 * bodyMm;

    need(70);
    block(QStringLiteral("Wichtung der Haltung"));
    // The block already advanced 1.5 body lines, so the picture starts one body line plus 5 mm
    // below the block title.
    const double pictureTop = y - 1.5 * bodyMm + bodyMm + 5;
    const QString posture = Fs::resolve(PosturePictureFile(src.vorlagenpfad, d.haltung));
    if (Fs::isFile(posture))
        c.PrintBitmapRect(indent, pictureTop, indent + 23, pictureTop + 44, posture);
    // The 23 x 44 mm picture area is skipped over even when the posture file is missing.
    y = pictureTop + 44 + bodyMm;
    // A negative surcharge is printed as "Abschlag" with its absolute value. A zero surcharge is
    // left out.
    if (d.aufschlag != 0)
        line(indent,
             (d.aufschlag < 0 ? QStringLiteral("Abschlag: ") : QStringLiteral("Aufschlag: ")) +
                 QString::number(std::abs(d.aufschlag)) + QStringLiteral(" Punkte"));
    y += 0.5 * bodyMm;

    block(QStringLiteral("Wichtung der Ausführungsbedingungen"));
    for (const QString& l : m_pages.wrap(d.ausfText, pw - 5))
        line(indent, l);
    y += 0.5 * bodyMm;

    const QString captions[2] = {QStringLiteral("Einstufung (Männer)"),
                                 QStringLiteral("Einstufung (Frauen)")};
    const QString ranges[2] = {d.bereichCaptionM, d.bereichCaptionF};
    const QString texts[2] = {d.bereichTextM, d.bereichTextF};
    for (int i = 0; i < 2; ++i) {
        // Each classification reserves 40 mm before its title.
        need(40);
        block(captions[i]);
        if (!ranges[i].isEmpty())
            line(indent, ranges[i]);
        c.SetFontDesc(p.bodyfont);
        for (const QString& l : m_pages.wrap(texts[i], pw - 5))
            line(indent, l);
        y += 0.5 * bodyMm;
    }
    y += bodyMm;
    // Remarks use the assessment style: bold body-font heading, single-spaced lines.
    return textSection(y, remarks, QStringLiteral("Bemerkungen:"), TextSource::Assessment);
}

// Prints the work system's Vorgaenge.txt, plain or RTF, under its heading. Without the file, the
// heading is not printed either.
double PortraitProtocol::workFlows(double y)
{
    const TPage& p = m_pages.page();
    const QString path =
        Fs::resolve(Path::join(m_pages.sources().workSystemDir, QStringLiteral("Vorgaenge.txt")));
    if (!Fs::isFile(path))
        return y;
    const QStringList fileLines = textFileLines(path);
    ReportCanvas& c = m_pages.canvas();
    const double bodyMm = PtToMm(p.bodyfont.Size);
    const double pw = m_pages.printableWidth();
    y = m_pages.startSection(y);
    y = heading(y, QStringLiteral("Allgemeine Beschreibung der Arbeitsabläufe"));
    c.SetFontDesc(p.bodyfont);
    for (const QString& fileLine : fileLines) {
        for (const QString& line : m_pages.wrap(fileLine, pw)) {
            if (y + bodyMm > m_pages.limit() && y > m_pages.contentTop() + 0.01) {
                y = m_pages.pageBreak();
                c.SetFontDesc(p.bodyfont);
            }
            m_pages.textLine(m_pages.left(), y, line);
            // Lines use 1.5 spacing, and each file line is followed by half a body line.
            y += 1.5 * bodyMm;
        }
        y += 0.5 * bodyMm;
    }
    return y;
}

double PortraitProtocol::safetyReport(double y)
{
    // Default headings of the report pages, used when the stored "titel" of a page is shorter than
    // two characters.
    static const char* const headings[kBewSeiten] = {
        "Ergebnisse aus der Gefährdungsbeurteilung:",
        "Prüflisten für die Überwachung der Arbeits-  und Betriebsmittel:",
        "Unterweisungsthemen für dieses Arbeitssystem:",
        "Welche Vorsorgeuntersuchungen müssen bzw. sollen durchgeführt werden ?",
        "Welche Ausbildung bzw. Qualifizierung benötigt der Mitarbeiter an diesem Arbeitssystem ?",
        "Welche Erschwerniszulage(n) erhält der Mitarbeiter an diesem Arbeitssystem ?",
        "Welche PSA muss an diesem Arbeitssystem getragen werden ?"};
    const TPage& p = m_pages.page();
    const ProtocolSources& src = m_pages.sources();
    ReportCanvas& c = m_pages.canvas();
    const double headMm = PtToMm(p.titelfont.Size);
    y = m_pages.startSection(y);
    c.SetFontDesc(p.titelfont);
    const QStringList title = m_pages.wrap(
        QStringLiteral("Sicherheitstechnische Bewertung und Folgemaßnahmen für den Betrieb"),
        m_pages.printableWidth());
    // The whole wrapped title plus two heading heights must fit, or it starts on a new page.
    if (y + title.size() * 1.1 * headMm + 2 * headMm > m_pages.limit() &&
        y > m_pages.contentTop() + 0.01) {
        y = m_pages.pageBreak();
        c.SetFontDesc(p.titelfont);
    }
    for (int i = 0; i < title.size(); ++i) {
        m_pages.textLine(m_pages.left(), y, title[i]);
        if (i + 1 < title.size())
            y += 1.1 * headMm;
    }
    // After the last title line the gap is 1.9 heading heights instead of 1.1.
    y += 1.9 * headMm;

    const TBewBericht report = ReadBewBericht(src.workSystemDir, src.key);
    const IniFile bew(src.bewFile());
    for (int i = 0; i < kBewSeiten; ++i) {
        // bbelemente is indexed from 1 for the report pages, so page i is switched by element i +
        // 1.
        if (!p.bbelemente[static_cast<size_t>(i + 1)])
            continue;
        const size_t n = static_cast<size_t>(i);
        QString h = QString::fromUtf8(headings[i]);
        const QString stored = bew.readString(BewSeiten()[n].section(), QStringLiteral("titel"));
        if (stored.size() > 1)
            h = stored;
        // An empty report text gives no paragraphs, and textSection then prints neither heading
        // nor text.
        const QStringList paragraphs =
            report.text[n].isEmpty() ? QStringList() : report.text[n].split(u'\n');
        const int page = m_pages.pageCounter();
        const double before = y;
        y = textSection(y, paragraphs, h, TextSource::Report);
        // The first six pages get 15 mm after them when they printed something: y moved more than
        // 2 mm or the page changed. The last page gets no gap.
        if (i < 6 && (std::abs(y - before) > 2 || m_pages.pageCounter() != page))
            y += 15;
    }
    return y;
}

} // namespace velor::report

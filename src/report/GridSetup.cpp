/*
 * Handles the table print settings: paper sizes, margin checks, reading and writing one
 * destination's settings-file section, and copying confirmed dialog values into the single
 * program-wide TRaveGitter. LoadRaveSettings reads a section into RavePrintSettings and clamps
 * each value to its control's range. SaveRaveSettings erases that section and rewrites it.
 * FillGridSetup then moves the settings, page size, rows and copies into the instance that
 * GridSetup returns. Fonts go through ReadFontDesc and WriteFontDesc as four prefixed keys each.
 */
#include "report/GridSetup.h"

#include "ini/IniFile.h"
#include "ini/KeyedFile.h"
#include "platform/Path.h"

#include <algorithm>
#include <cstdlib>

namespace velor::report {

QSize PaperSizeMm(int index, bool portrait)
{
    // An out-of-range index falls back to A4 instead of reading past the table, so index 7 in
    // landscape gives 297 x 210.
    const PaperSize& p = kPaperSizes[index >= 0 && index < kPaperSizeCount ? index : kPaperA4];
    return portrait ? QSize(p.width, p.height) : QSize(p.height, p.width);
}

Margins TurnMargins(const Margins& m, bool toLandscape)
{
    // The paper turns a quarter, so each margin moves to the neighbouring edge.
    // Left/right/top/bottom 25/20/20/20 turned to landscape gives top 20, bottom 25, left 20,
    // right 20, and turning back restores 25/20/20/20.
    Margins t;
    if (toLandscape) {
        t.top = m.right;
        t.bottom = m.left;
        t.left = m.top;
        t.right = m.bottom;
    } else {
        t.top = m.left;
        t.bottom = m.right;
        t.left = m.bottom;
        t.right = m.top;
    }
    return t;
}

std::optional<QString> CheckMargin(Margins& m, MarginEdge edge, QSize page)
{
    // Only the edited edge is checked and changed; the opposite margin keeps its value. On A4
    // portrait (width 210) with a right margin of 20, a left margin of 195 meets 195 >= 190,
    // becomes 189 and the width message is returned.
    switch (edge) {
    case MarginEdge::Left:
        if (m.left >= page.width() - m.right) {
            m.left = page.width() - m.right - 1;
            return kMarginsTooWide;
        }
        break;
    case MarginEdge::Right:
        if (m.right >= page.width() - m.left) {
            m.right = page.width() - m.left - 1;
            return kMarginsTooWide;
        }
        break;
    case MarginEdge::Top:
        if (m.top >= page.height() - m.bottom) {
            m.top = page.height() - m.bottom - 1;
            return kMarginsTooHigh;
        }
        break;
    case MarginEdge::Bottom:
        if (m.bottom >= page.height() - m.top) {
            m.bottom = page.height() - m.top - 1;
            return kMarginsTooHigh;
        }
        break;
    }
    return std::nullopt;
}

TRaveGitter& GridSetup()
{
    // A function-local static is built on the first call and is the same object for every later
    // caller, so each print sees the values the last FillGridSetup wrote.
    static TRaveGitter setup;
    return setup;
}

QString RaveSectionName(const QString& entry, PrintTarget target)
{
    return entry + (target == PrintTarget::Printer ? QStringLiteral("_printer") : QStringLiteral("_pdf"));
}

namespace {

int clampInt(int v, int lo, int hi) { return std::clamp(v, lo, hi); }

// The sign is dropped before clamping, so a stored -30 reads as 30, 3 as 5 and 150 as 99.
int readMargin(const IniFile& ini, const QString& section, const char* key, int def)
{
    return clampInt(std::abs(ini.readInteger(section, QString::fromLatin1(key), def)), kMarginMin,
                    kMarginMax);
}

} // namespace

TFontDesc ReadFontDesc(const QString& file, const QString& section, const QString& prefix)
{
    // Opens the file itself, so each call reads it afresh from the file name rather than sharing
    // the caller's IniFile.
    const IniFile ini(file);
    TFontDesc f;
    f.Name = ini.readString(section, prefix + QStringLiteral("font"), QStringLiteral("Arial"));
    // A blank or whitespace-only name is treated like a missing key.
    if (f.Name.trimmed().isEmpty())
        f.Name = QStringLiteral("Arial");
    f.Size = clampInt(ini.readInteger(section, prefix + QStringLiteral("size"), 10), 1, 200);
    // The colour is taken as stored, so a system colour survives to be written back unchanged.
    f.Color = ini.readInteger(section, prefix + QStringLiteral("color"), clWindowText);
    // Only the four style bits are kept: a stored 21 reads as 5, which is bold and underline.
    f.Style = ini.readInteger(section, prefix + QStringLiteral("style"), 0) & 15;
    return f;
}

void WriteFontDesc(const QString& file, const QString& section, const QString& prefix,
                   const TFontDesc& font)
{
    IniFile ini(file);
    ini.writeString(section, prefix + QStringLiteral("font"), font.Name);
    ini.writeInteger(section, prefix + QStringLiteral("size"), font.Size);
    ini.writeInteger(section, prefix + QStringLiteral("color"), font.Color);
    ini.writeInteger(section, prefix + QStringLiteral("style"), font.Style & 15);
}

RavePrintSettings LoadRaveSettings(const QString& file, const QString& section, PrintTarget target,
                                   const QString& defaultHeader)
{
    const IniFile ini(file);
    const IniFile::ReadScope scope(ini);
    RavePrintSettings s;
    auto b = [&](const char* key, bool def) { return ini.readBool(section, QString::fromLatin1(key), def); };
    auto i = [&](const char* key, int def) { return ini.readInteger(section, QString::fromLatin1(key), def); };
    auto str = [&](const char* key, const QString& def) {
        return ini.readString(section, QString::fromLatin1(key), def);
    };
    s.portrait = b("pagealign", true);
    // The stored page size is never read back; each load starts at A4.
    s.pagesize = kPaperA4;
    // Only the destination's own keys are read; the other destination's fields keep their struct
    // defaults.
    if (target == PrintTarget::Printer) {
        s.background = b("background", true);
        s.preview = b("preview", false);
    } else {
        s.lastpdffile = str("lastpdffile", QString());
        // A path written on another system (drive letter, UNC) or not absolute is no file here.
        if (Path::isForeignAbsolute(s.lastpdffile) || !s.lastpdffile.startsWith(u'/'))
            s.lastpdffile.clear();
        // Clamped to 0..4 because it indexes the five entries of kPdfResolutions.
        s.resolution = clampInt(i("resolution", 1), 0, 4);
        s.quality = clampInt(i("quality", 90), 1, 100);
        s.withfonts = b("withfonts", true);
        s.author = str("author", QString());
        s.title = str("title", QString());
        s.thema = str("thema", QString());
        s.keywords = str("keywords", QString());
    }
    s.zoom = clampInt(i("zoomfactor", 80), 10, 200);
    s.margins.left = readMargin(ini, section, "left", 25);
    s.margins.right = readMargin(ini, section, "right", 20);
    s.margins.top = readMargin(ini, section, "top", 20);
    s.margins.bottom = readMargin(ini, section, "bottom", 20);
    s.tabFont = ReadFontDesc(file, section, QStringLiteral("tab"));
    s.printgrid = b("printgrid", true);
    s.gridcolor = i("gridcolor", clGray);
    s.headertext = str("headertext", defaultHeader);
    s.headerinactive = b("headerinactive", false);
    s.headeralign = clampInt(i("headeralign", 1), 0, 2);
    s.headerFont = ReadFontDesc(file, section, QStringLiteral("header"));
    s.footertext = str("footertext", QString());
    s.footerinactive = b("footerinactive", false);
    s.footeralign = clampInt(i("footeralign", 1), 0, 2);
    s.footerFont = ReadFontDesc(file, section, QStringLiteral("footer"));
    return s;
}

void SaveRaveSettings(const QString& file, const QString& section, PrintTarget target,
                      const RavePrintSettings& s)
{
    // The file and section line are ensured first, so a file that cannot be written raises before
    // the section is erased.
    ensureKeyedFileOrThrow(file, section);
    IniFile ini(file);
    IniFile::Batch batch(ini);
    auto wb = [&](const char* key, bool v) { ini.writeBool(section, QString::fromLatin1(key), v); };
    auto wi = [&](const char* key, int v) { ini.writeInteger(section, QString::fromLatin1(key), v); };
    auto ws = [&](const char* key, const QString& v) { ini.writeString(section, QString::fromLatin1(key), v); };
    // Erasing first drops any key not written below, so the section afterwards holds exactly this
    // destination's keys.
    ini.eraseSection(section);
    wi("pagesize", s.pagesize);
    wb("pagealign", s.portrait);
    if (target == PrintTarget::Printer) {
        wb("background", s.background);
        wb("preview", s.preview);
    } else {
        ws("lastpdffile", s.lastpdffile);
        wi("resolution", s.resolution);
        wi("quality", s.quality);
        wb("withfonts", s.withfonts);
        ws("author", s.author);
        ws("title", s.title);
        ws("thema", s.thema);
        ws("keywords", s.keywords);
    }
    wi("zoomfactor", s.zoom);
    wi("left", s.margins.left);
    wi("right", s.margins.right);
    wi("top", s.margins.top);
    wi("bottom", s.margins.bottom);
    WriteFontDesc(file, section, QStringLiteral("tab"), s.tabFont);
    wb("printgrid", s.printgrid);
    wi("gridcolor", s.gridcolor);
    ws("headertext", s.headertext);
    wb("headerinactive", s.headerinactive);
    wi("headeralign", s.headeralign);
    WriteFontDesc(file, section, QStringLiteral("header"), s.headerFont);
    ws("footertext", s.footertext);
    wb("footerinactive", s.footerinactive);
    wi("footeralign", s.footeralign);
    WriteFontDesc(file, section, QStringLiteral("footer"), s.footerFont);
    batch.commit();
}

void FillGridSetup(TRaveGitter& g, const RavePrintSettings& s, PrintTarget target, QSize pageMm,
                   int firstRow, int lastRow, int copies, const QString& creator)
{
    // Only the fields of the chosen destination are set. The other destination's fields, and
    // fields such as selprinter and seitenzahl, keep what the shared instance already held.
    g.orientation = s.portrait;
    g.mm_links = s.margins.left;
    g.mm_rechts = s.margins.right;
    g.mm_oben = s.margins.top;
    g.mm_unten = s.margins.bottom;
    g.mm_seitenbreite = pageMm.width();
    g.mm_seitenhoehe = pageMm.height();
    if (target == PrintTarget::Printer) {
        g.showbackcol = s.background;
        g.prn_preview = s.preview;
        g.anzahl = copies;
    } else {
        // Clamped again so any index stays inside the five-entry table; index 1 gives 300 dpi and
        // 3 gives 1200.
        g.pdf_resolution = kPdfResolutions[clampInt(s.resolution, 0, 4)];
        g.pdf_quality = s.quality;
        g.pdf_withfonts = s.withfonts;
        g.pdf_creator = creator;
        g.pdf_autor = s.author;
        g.pdf_titel = s.title;
        g.pdf_thema = s.thema;
        g.pdf_keywords = s.keywords;
    }
    g.firstzeile = firstRow;
    g.lastzeile = lastRow;
    g.preview_zoom = s.zoom;
    g.TabFont = s.tabFont;
    g.KopfFont = s.headerFont;
    g.FussFont = s.footerFont;
    g.printrahmen = s.printgrid;
    g.rahmenfarbe = s.gridcolor;
    g.kopftxt = s.headertext;
    // The settings store whether header or footer is switched off, while the grid setup stores
    // whether it is shown, so both flags are inverted.
    g.kopfda = !s.headerinactive;
    g.kopfalign = s.headeralign;
    g.fusstxt = s.footertext;
    g.fussda = !s.footerinactive;
    g.fussalign = s.footeralign;
}

QString FontPanelText(const TFontDesc& font)
{
    return font.Name + QStringLiteral(" (") + QString::number(font.Size) + QStringLiteral(" Pt.)");
}

} // namespace velor::report

/*
 * Loads and saves the protocol print format as an INI file and moves it into the program-wide
 * TPage. LoadProtocolFormat reads keys through Reader, which falls back to the defaults of a fresh
 * TPage and clamps numbers to the dialog ranges. SaveProtocolFormat writes the same keys back, so
 * the two functions must stay in step key by key. Besides the page, ProtocolFormat carries the
 * orgbild names and the gmbereich flag, which FillPageSetupFromFormat turns into page values. The
 * other helpers check picture links, map paper sizes and PDF resolutions to stored indexes, and
 * locate format files in the format folder.
 */
#include "report/ProtocolFormat.h"

#include "ini/IniFile.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "report/GridSetup.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>

namespace velor::report {

// A function-local static is created on the first call and kept for the rest of the run, so every
// caller shares and changes the same settings.
TPage& PageSetup()
{
    static TPage page;
    return page;
}

namespace {

// Section names of the format file; load and save must use these same strings, spelling included,
// or saved values are not found again.
const QString kRtf = QStringLiteral("RTF-File 1");
const QString kPreview = QStringLiteral("PrintPeview");
const QString kPdf = QStringLiteral("PDF");
const QString kPageSize = QStringLiteral("Page Size");
const QString kMargin = QStringLiteral("Margin");
const QString kBodyTitel = QStringLiteral("Body Titel");
const QString kBodyText = QStringLiteral("Body Text");
const QString kHeader = QStringLiteral("Header");
const QString kFooter = QStringLiteral("Footer");
const QString kTitlePage = QStringLiteral("TitlePage");
const QString kDescription = QStringLiteral("Description");
const QString kGefHeader = QStringLiteral("GefStoffHeader");
const QString kGefTable = QStringLiteral("GefStoffTable");
const QString kTable = QStringLiteral("Table");

// Cell letters for left, middle and right; with a k or f prefix and a suffix they form keys such
// as kltyp or frimage.
const char* const kCellLetters[3] = {"l", "m", "r"};
// Element numbers of aaelemente that the file stores; 3 is left out and forced off on load, and
// slot 0 is unused.
const int kAaNumbers[6] = {1, 2, 4, 5, 6, 7};

QString key(const char* k)
{
    return QString::fromLatin1(k);
}

// "qscells" + column (1..3) + row (1 upper, 2 lower).
QString qsKey(int column, int row)
{
    // Example: column 0 and row 2 give qscells12.
    return QStringLiteral("qscells") + QString::number(column + 1) + QString::number(row);
}

// Reads with the defaults the format starts with; every number within the dialog's range.
class Reader {
public:
    explicit Reader(const IniFile& ini) : m_ini(ini) {}
    QString s(const QString& sec, const QString& k, const QString& def) const
    {
        return m_ini.readString(sec, k, def);
    }
    // An out-of-range value is pulled to the nearest bound, e.g. a stored zoom of 500 with range
    // 10..200 reads as 200.
    int i(const QString& sec, const QString& k, int def, int lo, int hi) const
    {
        return std::clamp(m_ini.readInteger(sec, k, def), lo, hi);
    }
    // Colours are read unclamped, exactly as stored.
    int color(const QString& sec, const QString& k, int def) const
    {
        return m_ini.readInteger(sec, k, def);
    }
    bool b(const QString& sec, const QString& k, bool def) const
    {
        return m_ini.readBool(sec, k, def);
    }
    TFontDesc font(const QString& sec, const QString& prefix, const TFontDesc& def) const
    {
        TFontDesc f;
        f.Name = s(sec, prefix + QStringLiteral("fontname"), def.Name);
        // A blank or whitespace-only name gives no usable font, so the default name is kept.
        if (f.Name.trimmed().isEmpty())
            f.Name = def.Name;
        f.Size = i(sec, prefix + QStringLiteral("fontsize"), def.Size, 1, 200);
        f.Color = color(sec, prefix + QStringLiteral("fontcolor"), def.Color);
        // Only the low four style bits are kept; any other bits in the file are dropped.
        f.Style = m_ini.readInteger(sec, prefix + QStringLiteral("fontstyle"), def.Style) & 15;
        return f;
    }

private:
    const IniFile& m_ini;
};

void writeFont(IniFile& ini, const QString& sec, const QString& prefix, const TFontDesc& f)
{
    ini.writeString(sec, prefix + QStringLiteral("fontname"), f.Name);
    ini.writeInteger(sec, prefix + QStringLiteral("fontsize"), f.Size);
    ini.writeInteger(sec, prefix + QStringLiteral("fontcolor"), f.Color);
    // Masked the same way as on read, so a saved style loads back unchanged.
    ini.writeInteger(sec, prefix + QStringLiteral("fontstyle"), f.Style & 15);
}

} // namespace

QString& PictureCellName(TPage& page, PictureCell cell)
{
    // Relies on the PictureCell order: header cells first, then footer cells counted from CellFL,
    // then the title-page picture for anything past CellFR.
    if (cell <= CellKR)
        return page.headerimage[static_cast<size_t>(cell)];
    if (cell <= CellFR)
        return page.footerimage[static_cast<size_t>(cell - CellFL)];
    return page.qspicture;
}

const QString& PictureCellName(const TPage& page, PictureCell cell)
{
    // Reuses the non-const overload; the reference is handed out only as const, so the page is not
    // changed.
    return PictureCellName(const_cast<TPage&>(page), cell);
}

bool IsPictureLinked(const QString& name)
{
    // Names shorter than five characters, the empty name included, count as no picture. So does
    // any name holding the placeholder phrase, which covers kNoPictureLinked itself.
    return name.size() >= 5 && !name.contains(QStringLiteral("(Kein Bild "), Qt::CaseInsensitive);
}

int PageFormatIndex(int widthMm, int heightMm)
{
    // Width and height must match exactly and in this order; a size matching no table entry is
    // stored as kPaperA4.
    for (int i = 0; i < kPaperSizeCount; ++i)
        if (kPaperSizes[i].width == widthMm && kPaperSizes[i].height == heightMm)
            return i;
    return kPaperA4;
}

int PdfResolutionDpi(int index)
{
    // Indexes outside 0..4 are pulled to the nearest end of the table.
    return kPdfResolutions[std::clamp(index, 0, 4)];
}

int PdfResolutionIndex(int dpi)
{
    for (int i = 0; i < 5; ++i)
        if (kPdfResolutions[i] == dpi)
            return i;
    // A dpi not in the table is saved as index 1, the same index the loader uses when the key is
    // missing.
    return 1;
}

void LoadProtocolFormat(const QString& path, ProtocolFormat& format)
{
    const IniFile ini(path);
    // Held for the whole load, around every read below.
    const IniFile::ReadScope scope(ini);
    const Reader r(ini);
    // A fresh TPage supplies the default fonts and texts, so each default is kept in one place.
    const TPage d; // defaults
    // The direct-table-print fields, PrintElement, lmmdrucken, nametel and the substance column
    // arrays are not read and keep what format.page held before the call.
    TPage& p = format.page;

    p.rtfdatei1name = r.s(kRtf, key("filename"), QString());
    p.rtfdatei1enabled = r.b(kRtf, key("active"), false);
    p.usepreview = r.b(kPreview, key("active"), true);
    p.previewzoom = r.i(kPreview, key("zoom"), 80, 10, 200);
    // The file holds an index into kPdfResolutions, not the dpi itself.
    p.pdfaufloesung = PdfResolutionDpi(r.i(kPdf, key("resolution"), 1, 0, 4));
    p.pdfqualitaet = r.i(kPdf, key("quality"), 90, 1, 100);
    p.pdfmitfonts = r.b(kPdf, key("withfonts"), true);
    p.pdfverfasser = r.s(kPdf, key("author"), QString());
    p.pdftitel = r.s(kPdf, key("titel"), QString());
    p.pdfthema = r.s(kPdf, key("thema"), QString());
    p.pdfschluesselwoerter = r.s(kPdf, key("keywords"), QString());
    const QSize size =
        PaperSizeMm(ini.readInteger(kPageSize, key("format"), kPaperA4), true); // unknown: A4
    p.mm_seitenbreite = size.width();
    p.mm_seitenhoehe = size.height();
    p.mm_oben = r.i(kMargin, key("top"), 20, 0, 50);
    p.mm_unten = r.i(kMargin, key("bottom"), 20, 0, 50);
    p.mm_rechts = r.i(kMargin, key("right"), 20, 0, 50);
    p.mm_links = r.i(kMargin, key("left"), 25, 0, 50);
    p.titelfont = r.font(kBodyTitel, QString(), d.titelfont);
    p.bodyfont = r.font(kBodyText, QString(), d.bodyfont);

    p.headerenabled = r.b(kHeader, key("enabled"), true);
    p.mm_headerheight = r.i(kHeader, key("height"), 10, 5, 50);
    p.mm_headerdist = r.i(kHeader, key("distance"), 10, 0, 50);
    p.headerfont = r.font(kHeader, QString(), d.headerfont);
    p.footerenabled = r.b(kFooter, key("enabled"), true);
    p.mm_footerheight = r.i(kFooter, key("height"), 10, 5, 50);
    p.mm_footerdist = r.i(kFooter, key("distance"), 10, 0, 50);
    p.footerfont = r.font(kFooter, QString(), d.footerfont);
    for (size_t c = 0; c < 3; ++c) {
        const QString l = QString::fromLatin1(kCellLetters[c]);
        // Keys join the section letter, the cell letter and a suffix, e.g. cell 1 gives kmtyp;
        // types outside 0..kCellTypeCount-1 are clamped.
        p.headertype[c] = r.i(kHeader, u'k' + l + QStringLiteral("typ"), 0, 0, kCellTypeCount - 1);
        p.headertxt[c] = r.s(kHeader, u'k' + l + QStringLiteral("text"), QString());
        // A missing image key, as the save writes it for unlinked pictures, loads as the
        // placeholder text.
        p.headerimage[c] = r.s(kHeader, u'k' + l + QStringLiteral("image"), kNoPictureLinked);
        p.headerwidth[c] = r.i(kHeader, u'k' + l + QStringLiteral("width"), 0, 0, 999);
        // Footer cell widths live in the Header section under f-prefixed keys, which is where
        // SaveProtocolFormat writes them.
        p.footerwidth[c] = r.i(kHeader, u'f' + l + QStringLiteral("width"), 0, 0, 999);
        // Header and Footer each hold orgbild1..3; the header ones fill orgbild 0..2 and the
        // footer ones fill orgbild 3..5.
        format.orgbild[c] = r.s(kHeader, QStringLiteral("orgbild%1").arg(c + 1), QString());
        p.footertype[c] = r.i(kFooter, u'f' + l + QStringLiteral("typ"), 0, 0, kCellTypeCount - 1);
        p.footertxt[c] = r.s(kFooter, u'f' + l + QStringLiteral("text"), QString());
        p.footerimage[c] = r.s(kFooter, u'f' + l + QStringLiteral("image"), kNoPictureLinked);
        format.orgbild[3 + c] = r.s(kFooter, QStringLiteral("orgbild%1").arg(c + 1), QString());
    }

    p.header1enabled = r.b(kTitlePage, key("headerenabled"), true);
    p.footer1enabled = r.b(kTitlePage, key("footerenabled"), true);
    p.asdatenenabled = r.b(kTitlePage, key("asenabled"), true);
    p.vorgaengeenabled = r.b(kTitlePage, key("vorgenabled"), true);
    p.anlageenabled = r.b(kTitlePage, key("anlenabled"), true);
    p.bildenabled = r.b(kTitlePage, key("imageenabled"), true);
    p.mm_maxbildwidth = r.i(kTitlePage, key("imgwidth"), 90, 1, 210);
    p.mm_maxbildheight = r.i(kTitlePage, key("imgheight"), 70, 1, 150);
    p.mm_bildspace = r.i(kTitlePage, key("imgdist"), 15, 1, 99);
    p.startseite1 = r.i(kTitlePage, key("startpage"), 1, 1, 99);
    p.autostartseite1 = r.b(kTitlePage, key("autostart"), true);
    p.seitentitel1 = r.s(kTitlePage, key("seitentitel"), d.seitentitel1);
    p.titelfont1 = r.font(kTitlePage, QStringLiteral("titel"), d.titelfont1);
    p.asbezfont = r.font(kTitlePage, QStringLiteral("as"), d.asbezfont);
    p.printqstable = r.b(kTitlePage, key("qstable"), true);
    p.qspicture = r.s(kTitlePage, key("image"), kNoPictureLinked);
    // The title-page picture's original name goes to slot CellQS.
    format.orgbild[CellQS] = r.s(kTitlePage, key("orgbild"), QString());
    p.qsmaxwidth = r.i(kTitlePage, key("maximgwidth"), 0, 0, 999);
    // The upper row fills qs_tabelle 0..2 and the lower row fills 3..5, each falling back to the
    // matching default caption.
    for (int c = 0; c < 3; ++c) {
        p.qs_tabelle[static_cast<size_t>(c)] =
            r.s(kTitlePage, qsKey(c, 1), d.qs_tabelle[static_cast<size_t>(c)]);
        p.qs_tabelle[static_cast<size_t>(c + 3)] =
            r.s(kTitlePage, qsKey(c, 2), d.qs_tabelle[static_cast<size_t>(c + 3)]);
    }

    for (int n : kAaNumbers)
        p.aaelemente[static_cast<size_t>(n)] =
            r.b(kDescription, QStringLiteral("printelementa%1").arg(n), true);
    // Element 3 is never stored, so it is always off after a load.
    p.aaelemente[3] = false;
    for (int n = 1; n <= 7; ++n)
        p.bbelemente[static_cast<size_t>(n)] =
            r.b(kDescription, QStringLiteral("printelementb%1").arg(n), true);
    p.aaumbruch = r.b(kDescription, key("newpagea"), true);
    p.abumbruch = r.b(kDescription, key("newpageb"), true);
    p.bbumbruch = r.b(kDescription, key("newpagec"), true);
    p.lmmumbruch = r.b(kDescription, key("newpaged"), true);

    p.gefkopfcolor = r.color(kGefHeader, key("bgcolor"), 65535);
    p.gefkopffont = r.font(kGefHeader, QString(), d.gefkopffont);
    p.gefbodyfont = r.font(kGefTable, QString(), d.gefbodyfont);
    p.geftabfarbe = r.color(kGefTable, key("gridcolor"), 8421504);
    p.gefgitterdicke = r.i(kGefTable, key("gridwidth"), 1, 1, 99);
    p.geftitel = r.s(kGefTable, key("title"), d.geftitel);

    p.mm_spbeschrwidth = r.i(kTable, key("colwidth1"), 70, 10, 199);
    p.bildspalteenabled = r.b(kTable, key("col1enabled"), true);
    p.mm_spbildbreite = r.i(kTable, key("colwidth2"), 60, 1, 199);
    p.resizebild = r.b(kTable, key("resizeimage"), true);
    p.mm_mbildhoehe = r.i(kTable, key("minheight2"), 50, 1, 199);
    p.checkspalteenabled = r.b(kTable, key("cbcolumn"), false);
    p.mm_checkspalte = r.i(kTable, key("cbcolwidth"), 30, 10, 199);
    p.checkspaltecaption = r.s(kTable, key("cbcaption"), QString());
    p.druckeunbewertete = r.b(kTable, key("gmohne"), false);
    p.druckemarkierte = r.b(kTable, key("gmmarkiert"), false);
    p.druckeblaukreuz = r.b(kTable, key("gmblaukreuz"), false);
    // Kept in the format, not in the page; FillPageSetupFromFormat turns it into gmmin and gmmax.
    format.gmbereich = r.b(kTable, key("gmbereich"), true);
    p.gmmin = r.i(kTable, key("gmmin"), 0, 0, 9999);
    // The two bounds are clamped separately, so a file may still give gmmin above gmmax.
    p.gmmax = r.i(kTable, key("gmmax"), 10, 0, 9999);
    p.druckemassn = r.i(kTable, key("massnzeile"), 1, 0, 2);
    p.autostartseite = r.b(kTable, key("autopagenr"), true);
    p.startseite = r.i(kTable, key("startpage"), 1, 1, 99);
    p.tabtitel = r.s(kTable, key("titel"), d.tabtitel);
    p.druckespbez = r.b(kTable, key("columncaptions"), true);
    p.spbez1 = r.s(kTable, key("columncaption1"), d.spbez1);
    p.spbez2 = r.s(kTable, key("columncaption2"), d.spbez2);
    p.spbez3 = r.s(kTable, key("columncaption3"), d.spbez3);
    p.showdauerfolgen = r.b(kTable, key("showdf"), false);
    p.tabkopffont = r.font(kTable, QStringLiteral("header"), d.tabkopffont);
    p.tabkopfcolor = r.color(kTable, key("headerbackcol"), 16777215);
    p.tabbodyfont = r.font(kTable, QStringLiteral("body"), d.tabbodyfont);
    p.gitterfarbe = r.color(kTable, key("gridcolor"), 0);
    p.gitterdicke = r.i(kTable, key("gridthickness"), 2, 1, 99);
}

ProtocolFormat LoadProtocolFormat(const QString& path)
{
    // Starts from a default ProtocolFormat, so every field the loader does not read keeps its
    // default.
    ProtocolFormat f;
    LoadProtocolFormat(path, f);
    return f;
}

int SaveProtocolFormat(const QString& path, const ProtocolFormat& format)
{
    // A missing file is first created holding one empty Margin section, so the IniFile below
    // always opens an existing file.
    if (!Fs::exists(path)) {
        // errno is cleared so that a nonzero value afterwards comes from the failed create; if
        // none was set, EIO is returned instead.
        errno = 0;
        if (!Fs::writeAtomic(path, QByteArrayLiteral("[Margin]\r\n")) || !Fs::isFile(path))
            return errno != 0 ? errno : EIO;
    }
    IniFile ini(path);
    // All writes below go through this batch, which is committed only at the very end.
    IniFile::Batch batch(ini);
    const TPage& p = format.page;
    auto ws = [&](const QString& sec, const QString& k, const QString& v) {
        ini.writeString(sec, k, v);
    };
    auto wi = [&](const QString& sec, const QString& k, int v) { ini.writeInteger(sec, k, v); };
    auto wb = [&](const QString& sec, const QString& k, bool v) { ini.writeBool(sec, k, v); };
    // Linked picture names are stored lower-cased. An unlinked picture removes its key, so loading
    // falls back to kNoPictureLinked.
    auto picture = [&](const QString& sec, const QString& k, const QString& name) {
        if (IsPictureLinked(name))
            ws(sec, k, name.toLower());
        else
            ini.deleteKey(sec, k);
    };

    ws(kRtf, key("filename"), p.rtfdatei1name);
    wb(kRtf, key("active"), p.rtfdatei1enabled);
    wb(kPreview, key("active"), p.usepreview);
    wi(kPreview, key("zoom"), p.previewzoom);
    // Stored as the index into kPdfResolutions, mirroring the load.
    wi(kPdf, key("resolution"), PdfResolutionIndex(p.pdfaufloesung));
    wi(kPdf, key("quality"), p.pdfqualitaet);
    wb(kPdf, key("withfonts"), p.pdfmitfonts);
    ws(kPdf, key("author"), p.pdfverfasser);
    ws(kPdf, key("titel"), p.pdftitel);
    ws(kPdf, key("thema"), p.pdfthema);
    ws(kPdf, key("keywords"), p.pdfschluesselwoerter);
    // Stored as a paper-table index. Margins and the other numbers are written as held, without
    // the loader's clamping.
    wi(kPageSize, key("format"), PageFormatIndex(p.mm_seitenbreite, p.mm_seitenhoehe));
    wi(kMargin, key("top"), p.mm_oben);
    wi(kMargin, key("bottom"), p.mm_unten);
    wi(kMargin, key("right"), p.mm_rechts);
    wi(kMargin, key("left"), p.mm_links);
    writeFont(ini, kBodyTitel, QString(), p.titelfont);
    writeFont(ini, kBodyText, QString(), p.bodyfont);

    wb(kHeader, key("enabled"), p.headerenabled);
    wi(kHeader, key("height"), p.mm_headerheight);
    wi(kHeader, key("distance"), p.mm_headerdist);
    writeFont(ini, kHeader, QString(), p.headerfont);
    for (size_t c = 0; c < 3; ++c) {
        const QString l = QString::fromLatin1(kCellLetters[c]);
        wi(kHeader, u'k' + l + QStringLiteral("typ"), p.headertype[c]);
        ws(kHeader, u'k' + l + QStringLiteral("text"), p.headertxt[c]);
        picture(kHeader, u'k' + l + QStringLiteral("image"), p.headerimage[c]);
        wi(kHeader, u'k' + l + QStringLiteral("width"), p.headerwidth[c]);
    }
    // Footer widths go into the Header section, where the loader looks for them.
    for (size_t c = 0; c < 3; ++c)
        wi(kHeader, u'f' + QString::fromLatin1(kCellLetters[c]) + QStringLiteral("width"),
           p.footerwidth[c]);
    for (int c = 0; c < 3; ++c)
        ws(kHeader, QStringLiteral("orgbild%1").arg(c + 1), format.orgbild[static_cast<size_t>(c)]);

    wb(kFooter, key("enabled"), p.footerenabled);
    wi(kFooter, key("height"), p.mm_footerheight);
    wi(kFooter, key("distance"), p.mm_footerdist);
    writeFont(ini, kFooter, QString(), p.footerfont);
    for (size_t c = 0; c < 3; ++c) {
        const QString l = QString::fromLatin1(kCellLetters[c]);
        wi(kFooter, u'f' + l + QStringLiteral("typ"), p.footertype[c]);
        ws(kFooter, u'f' + l + QStringLiteral("text"), p.footertxt[c]);
        picture(kFooter, u'f' + l + QStringLiteral("image"), p.footerimage[c]);
    }
    // The footer originals are orgbild 3..5 but are keyed orgbild1..3 within the Footer section.
    for (int c = 0; c < 3; ++c)
        ws(kFooter, QStringLiteral("orgbild%1").arg(c + 1),
           format.orgbild[static_cast<size_t>(3 + c)]);

    wb(kTitlePage, key("headerenabled"), p.header1enabled);
    wb(kTitlePage, key("footerenabled"), p.footer1enabled);
    wb(kTitlePage, key("asenabled"), p.asdatenenabled);
    wb(kTitlePage, key("vorgenabled"), p.vorgaengeenabled);
    wb(kTitlePage, key("anlenabled"), p.anlageenabled);
    wb(kTitlePage, key("imageenabled"), p.bildenabled);
    wi(kTitlePage, key("imgwidth"), p.mm_maxbildwidth);
    wi(kTitlePage, key("imgheight"), p.mm_maxbildheight);
    wi(kTitlePage, key("imgdist"), p.mm_bildspace);
    wi(kTitlePage, key("startpage"), p.startseite1);
    wb(kTitlePage, key("autostart"), p.autostartseite1);
    ws(kTitlePage, key("seitentitel"), p.seitentitel1);
    writeFont(ini, kTitlePage, QStringLiteral("titel"), p.titelfont1);
    writeFont(ini, kTitlePage, QStringLiteral("as"), p.asbezfont);
    wb(kTitlePage, key("qstable"), p.printqstable);
    picture(kTitlePage, key("image"), p.qspicture);
    ws(kTitlePage, key("orgbild"), format.orgbild[CellQS]);
    wi(kTitlePage, key("maximgwidth"), p.qsmaxwidth);
    for (int c = 0; c < 3; ++c)
        ws(kTitlePage, qsKey(c, 1), p.qs_tabelle[static_cast<size_t>(c)]);
    for (int c = 0; c < 3; ++c)
        ws(kTitlePage, qsKey(c, 2), p.qs_tabelle[static_cast<size_t>(c + 3)]);

    // Element 3 and slot 0 are not written, matching the loader.
    for (int n : kAaNumbers)
        wb(kDescription, QStringLiteral("printelementa%1").arg(n),
           p.aaelemente[static_cast<size_t>(n)]);
    for (int n = 1; n <= 7; ++n)
        wb(kDescription, QStringLiteral("printelementb%1").arg(n),
           p.bbelemente[static_cast<size_t>(n)]);
    wb(kDescription, key("newpagea"), p.aaumbruch);
    wb(kDescription, key("newpageb"), p.abumbruch);
    wb(kDescription, key("newpagec"), p.bbumbruch);
    wb(kDescription, key("newpaged"), p.lmmumbruch);

    wi(kGefHeader, key("bgcolor"), p.gefkopfcolor);
    writeFont(ini, kGefHeader, QString(), p.gefkopffont);
    writeFont(ini, kGefTable, QString(), p.gefbodyfont);
    wi(kGefTable, key("gridcolor"), p.geftabfarbe);
    wi(kGefTable, key("gridwidth"), p.gefgitterdicke);
    ws(kGefTable, key("title"), p.geftitel);

    wi(kTable, key("colwidth1"), p.mm_spbeschrwidth);
    wb(kTable, key("col1enabled"), p.bildspalteenabled);
    wi(kTable, key("colwidth2"), p.mm_spbildbreite);
    wb(kTable, key("resizeimage"), p.resizebild);
    wi(kTable, key("minheight2"), p.mm_mbildhoehe);
    wb(kTable, key("cbcolumn"), p.checkspalteenabled);
    wi(kTable, key("cbcolwidth"), p.mm_checkspalte);
    ws(kTable, key("cbcaption"), p.checkspaltecaption);
    wb(kTable, key("gmohne"), p.druckeunbewertete);
    wb(kTable, key("gmmarkiert"), p.druckemarkierte);
    wb(kTable, key("gmblaukreuz"), p.druckeblaukreuz);
    wb(kTable, key("gmbereich"), format.gmbereich);
    wi(kTable, key("gmmin"), p.gmmin);
    wi(kTable, key("gmmax"), p.gmmax);
    wi(kTable, key("massnzeile"), p.druckemassn);
    wb(kTable, key("autopagenr"), p.autostartseite);
    wi(kTable, key("startpage"), p.startseite);
    ws(kTable, key("titel"), p.tabtitel);
    wb(kTable, key("columncaptions"), p.druckespbez);
    ws(kTable, key("columncaption1"), p.spbez1);
    ws(kTable, key("columncaption2"), p.spbez2);
    ws(kTable, key("columncaption3"), p.spbez3);
    wb(kTable, key("showdf"), p.showdauerfolgen);
    writeFont(ini, kTable, QStringLiteral("header"), p.tabkopffont);
    wi(kTable, key("headerbackcol"), p.tabkopfcolor);
    // Always written as clWhite; the loader never reads this key.
    wi(kTable, key("bodybackcol"), clWhite);
    writeFont(ini, kTable, QStringLiteral("body"), p.tabbodyfont);
    wi(kTable, key("gridcolor"), p.gitterfarbe);
    wi(kTable, key("gridthickness"), p.gitterdicke);
    batch.commit();
    // 0 means success; only the file-creation step returns an errno value.
    return 0;
}

QString FormatCreateFailedMessage(int errorNumber)
{
    // Builds the user message for a nonzero result of SaveProtocolFormat, inserting the number as
    // given.
    return QStringLiteral("Beim Anlegen der Druckformat-Datei meldete Windows den Fehler Nr. ") +
           QString::number(errorNumber) +
           QStringLiteral(".\r\n\r\nBitte sprechen Sie mit ihrem Administrator.");
}

bool PictureCopyUsedElsewhere(const QString& dfvpfad, const QString& copyName,
                              const QString& exceptFormat)
{
    // An unlinked name never counts as shared, so placeholders are never compared.
    if (!IsPictureLinked(copyName))
        return false;
    // The excepted format is compared as an absolute path, ignoring case, with each file found.
    const QString except = QFileInfo(Fs::resolve(exceptFormat)).absoluteFilePath();
    // The seven picture keys that SaveProtocolFormat writes: three header cells, three footer
    // cells and the title page.
    static const char* const keys[][2] = {
        {"Header", "klimage"}, {"Header", "kmimage"}, {"Header", "krimage"}, {"Footer", "flimage"},
        {"Footer", "fmimage"}, {"Footer", "frimage"}, {"TitlePage", "image"}};
    for (const QString& name : Fs::glob(dfvpfad, QStringLiteral("*.dfv"))) {
        const QString file = Path::join(dfvpfad, name);
        if (QFileInfo(file).absoluteFilePath().compare(except, Qt::CaseInsensitive) == 0)
            continue;
        const IniFile ini(file);
        const IniFile::ReadScope scope(ini);
        // Case is ignored because saved names are lower-cased; the first match in any other format
        // file ends the search with true.
        for (const auto& k : keys)
            if (ini.readString(QString::fromLatin1(k[0]), QString::fromLatin1(k[1]))
                    .compare(copyName, Qt::CaseInsensitive) == 0)
                return true;
    }
    return false;
}

bool IsInFormatFolder(const QString& path, const QString& dfvpfad)
{
    // Both sides are made absolute and cleaned, then compared ignoring case; a file in a subfolder
    // of dfvpfad does not count.
    const QString folder = QDir::cleanPath(QFileInfo(path).absolutePath());
    return folder.compare(QDir::cleanPath(QFileInfo(Fs::resolve(dfvpfad)).absoluteFilePath()),
                          Qt::CaseInsensitive) == 0;
}

QString FormatOutsideFolderMessage(const QString& dfvpfad)
{
    return QStringLiteral("Die Datei mit dem Druckformat muß im Verzeichnis ") + dfvpfad.toLower() +
           QStringLiteral(" liegen.\r\n\r\nBitte wählen Sie ein Druckformat in diesem Pfad.");
}

QString StartFormatPath(const QString& letztedfv, const QString& dfvpfad, bool* lastMissing)
{
    if (lastMissing)
        *lastMissing = false;
    // A remembered path of four or more characters is returned even if the file is gone, and
    // lastMissing tells the caller. Shorter ones fall back to Default.dfv, joined by plain
    // concatenation, so dfvpfad needs its trailing separator.
    if (letztedfv.size() >= 4) {
        if (lastMissing)
            *lastMissing = !Fs::isFile(letztedfv);
        return letztedfv;
    }
    return dfvpfad + QStringLiteral("Default.dfv");
}

void FillPageSetupFromFormat(TPage& target, const ProtocolFormat& format)
{
    // Works on a copy and assigns it at the end, so target changes in a single step.
    TPage p = format.page;
    // What no format file holds stays as the target has it.
    p.orientation = target.orientation;
    p.anzahl = target.anzahl;
    p.selprinter = target.selprinter;
    p.kopfda = target.kopfda;
    p.KopfFont = target.KopfFont;
    p.kopftxt = target.kopftxt;
    p.kopfalign = target.kopfalign;
    p.TabFont = target.TabFont;
    p.nobackcol = target.nobackcol;
    p.rahmenfarbe = target.rahmenfarbe;
    p.seitenzahl = target.seitenzahl;
    p.fussda = target.fussda;
    p.FussFont = target.FussFont;
    p.fusstxt = target.fusstxt;
    p.fussalign = target.fussalign;
    p.xx_grenzeunten = target.xx_grenzeunten;
    p.fuerpdf = target.fuerpdf;
    p.pdfhochformatdatei = target.pdfhochformatdatei;
    p.pdfquerformatdatei = target.pdfquerformatdatei;
    p.PrintElement = target.PrintElement;
    p.lmmdrucken = target.lmmdrucken;
    p.nametel = target.nametel;
    p.GefStoffKey = target.GefStoffKey;
    p.GefStoffAusr = target.GefStoffAusr;
    p.GefStoffTitel = target.GefStoffTitel;
    // A title-page header or footer cannot stay on while the header or footer is switched off
    // overall.
    if (!p.headerenabled)
        p.header1enabled = false;
    if (!p.footerenabled)
        p.footer1enabled = false;
    // With the range option off both bounds become 999. For example, a format saved with 0..10 and
    // gmbereich false yields gmmin = gmmax = 999.
    if (!format.gmbereich) {
        p.gmmin = 999;
        p.gmmax = 999;
    }
    target = p;
}

void StartProtocolChoices(TPage& page, bool substancesHaveEntries)
{
    // Without substance entries the substance table is switched off, which anyLandscapeElement
    // then reflects.
    if (!substancesHaveEntries)
        page.PrintElement[ElemSubstances] = false;
    // An RTF name shorter than four characters counts as none, so the RTF element is switched off
    // and anyPortraitElement no longer counts it.
    if (page.rtfdatei1name.size() < 4)
        page.rtfdatei1enabled = false;
}

} // namespace velor::report

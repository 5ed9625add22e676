/*
 * Keeps the structure documentation's settings in a keyed settings file and turns a
 * StructureDocument into output. ReadDokuSettings and WriteDokuSettings use the same section and
 * key constants, so what one writes the other reads back, with range checks on reading. The
 * proposed and resolved export paths come from the structure file name and the company-structure
 * directory. The same settings then drive three outputs: A4 canvas pages, PDF properties, and
 * clipboard data holding RTF plus plain text.
 */
#include "report/StructureDocumentation.h"

#include "ini/IniFile.h"
#include "ini/KeyedFile.h"
#include "ini/WriteError.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"
#include "report/WrapText.h"
#include "text/RtfWriter.h"

#include <QMimeData>
#include <algorithm>

namespace velor::report {

namespace {

const QString kTarget = QStringLiteral("Target");
const QString kPrinter = QStringLiteral("Printer");
const QString kFiles = QStringLiteral("Files");
const QString kColumns = QStringLiteral("Columns");
const QString kBtFont = QStringLiteral("BTFont");
const QString kZoFont = QStringLiteral("ZOFont");
const QString kFormat = QStringLiteral("Format");
const QString kMargins = QStringLiteral("Margins");

// A blank or whitespace-only font name falls back to the default's name. The size is clamped to
// 1..200, so a stored 0 becomes 1 and 500 becomes 200. Only the low four bits of the style are
// kept.
TFontDesc readFont(const IniFile& ini, const QString& section, const TFontDesc& def)
{
    TFontDesc f;
    f.Name = ini.readString(section, QStringLiteral("font"), def.Name);
    if (f.Name.trimmed().isEmpty())
        f.Name = def.Name;
    f.Size = std::clamp(ini.readInteger(section, QStringLiteral("size"), def.Size), 1, 200);
    f.Color = ini.readInteger(section, QStringLiteral("color"), def.Color);
    f.Style = ini.readInteger(section, QStringLiteral("style"), def.Style) & 15;
    return f;
}

// Masks the style the same way readFont does, so a round trip keeps the stored value within the
// same four bits.
void writeFont(IniFile& ini, const QString& section, const TFontDesc& f)
{
    ini.writeString(section, QStringLiteral("font"), f.Name);
    ini.writeInteger(section, QStringLiteral("size"), f.Size);
    ini.writeInteger(section, QStringLiteral("color"), f.Color);
    ini.writeInteger(section, QStringLiteral("style"), f.Style & 15);
}

// Lists only the four media that have an output file; printer and clipboard have none. The loops
// in ReadDokuSettings and WriteDokuSettings both walk this table, so the two always agree on which
// keys are in [Files].
const std::array<std::pair<int, const char*>, 4> kFileKeys = {
    {{MediumPdf, "pdf"}, {MediumText, "txt"}, {MediumXls, "xls"}, {MediumCsv, "csv"}}};

} // namespace

// Any medium not listed in the switch, including printer and clipboard, falls to the txt field.
// Callers should pass only file media.
QString& TDokuSettings::fileOf(int medium)
{
    switch (medium) {
    case MediumPdf:
        return pdf;
    case MediumXls:
        return xls;
    case MediumCsv:
        return csv;
    default:
        return txt;
    }
}

QString MediumExtension(int medium)
{
    switch (medium) {
    case MediumText:
        return QStringLiteral(".txt");
    case MediumPdf:
        return QStringLiteral(".pdf");
    case MediumXls:
        return QStringLiteral(".xls");
    case MediumCsv:
        return QStringLiteral(".csv");
    default:
        return {};
    }
}

// A name that is blank after trimming falls back to "betrieb.skt". The medium's extension then
// replaces the extension via Path::withExtension. For printer or clipboard that extension is
// empty.
QString ProposedExportName(const QString& strukturdateiname, int medium)
{
    const QString base =
        strukturdateiname.trimmed().isEmpty() ? QStringLiteral("betrieb.skt") : strukturdateiname;
    return Path::withExtension(base, MediumExtension(medium));
}

// Checks run in a fixed order: empty stays empty, then a path Path::isForeignAbsolute accepts,
// then a bare name. For the foreign case, backslashes become slashes and only the part after the
// last slash is joined to bzopfad. For example, "D:\\out\\a.pdf" would become bzopfad joined with
// "a.pdf". A bare name is joined directly; any other path containing a slash is returned
// unchanged.
QString ExportFilePath(const QString& name, const QString& bzopfad)
{
    if (name.isEmpty())
        return name;
    if (Path::isForeignAbsolute(name)) {
        QString last = name;
        last.replace(u'\\', u'/');
        return Path::join(bzopfad, last.section(u'/', -1));
    }
    if (!name.contains(u'/'))
        return Path::join(bzopfad, name);
    return name;
}

TDokuSettings ReadDokuSettings(const QString& file, const QString& strukturdateiname)
{
    TDokuSettings s;
    const IniFile ini(file);
    const IniFile::ReadScope scope(ini);
    // Stored devices outside MediumPrinter..MediumCsv (1..6) fall back to the printer, so a
    // damaged file never yields an unknown medium.
    s.device = ini.readInteger(kTarget, QStringLiteral("device"), MediumPrinter);
    if (s.device < MediumPrinter || s.device > MediumCsv)
        s.device = MediumPrinter;
    s.preview = ini.readBool(kPrinter, QStringLiteral("preview"), true);
    // Each missing file key is proposed from the structure file name with that medium's extension.
    for (const auto& [medium, key] : kFileKeys)
        s.fileOf(medium) = ini.readString(kFiles, QString::fromLatin1(key),
                                          ProposedExportName(strukturdateiname, medium));
    // Each column key comes from StructureColumnKeys at the same index, so the column order must
    // match that list. A missing key means the column is shown.
    for (size_t k = 0; k < s.columns.size(); ++k)
        s.columns[k] = ini.readBool(kColumns, StructureColumnKeys()[k], true);
    // Defaults come from a fresh TDokuSettings, so missing font keys give Arial 10, with the
    // assignment font bold.
    s.btFont = readFont(ini, kBtFont, TDokuSettings().btFont);
    s.zoFont = readFont(ini, kZoFont, TDokuSettings().zoFont);
    s.portrait = ini.readBool(kFormat, QStringLiteral("portrait"), true);
    // Margins are in millimetres and clamped to 0..200. Negative values become 0.
    auto margin = [&](const char* key, int def) {
        return std::clamp(ini.readInteger(kMargins, QString::fromLatin1(key), def), 0, 200);
    };
    s.left = margin("left", 30);
    s.right = margin("right", 20);
    s.top = margin("top", 25);
    s.bottom = margin("bottom", 20);
    return s;
}

bool WriteDokuSettings(const QString& file, const TDokuSettings& s)
{
    // The file must exist first; ensureKeyedFile is given the message to report if it cannot be
    // created. On failure nothing is written and false is returned.
    if (!ensureKeyedFile(file, kTarget, kDokuSettingsCannotCreateMessage))
        return false;
    try {
        IniFile ini(file);
        // The writes are grouped in one batch and committed only after every key is set. A
        // WriteError thrown before commit skips the commit, and the message is shown.
        IniFile::Batch batch(ini);
        ini.writeInteger(kTarget, QStringLiteral("device"), s.device);
        ini.writeBool(kPrinter, QStringLiteral("preview"), s.preview);
        for (const auto& [medium, key] : kFileKeys)
            ini.writeString(kFiles, QString::fromLatin1(key), s.fileOf(medium));
        for (size_t k = 0; k < s.columns.size(); ++k)
            ini.writeBool(kColumns, StructureColumnKeys()[k], s.columns[k]);
        writeFont(ini, kBtFont, s.btFont);
        writeFont(ini, kZoFont, s.zoFont);
        ini.writeBool(kFormat, QStringLiteral("portrait"), s.portrait);
        ini.writeInteger(kMargins, QStringLiteral("left"), s.left);
        ini.writeInteger(kMargins, QStringLiteral("right"), s.right);
        ini.writeInteger(kMargins, QStringLiteral("top"), s.top);
        ini.writeInteger(kMargins, QStringLiteral("bottom"), s.bottom);
        batch.commit();
    } catch (const WriteError&) {
        services().error(kDokuSettingsCannotCreateMessage);
        return false;
    }
    return true;
}

ReportDocument DrawStructureDocumentation(const StructureDocument& doc, const TDokuSettings& s)
{
    // A4 in millimetres, with width and height swapped for landscape.
    const QSizeF page = s.portrait ? QSizeF(210, 297) : QSizeF(297, 210);
    ReportCanvas canvas(page);
    canvas.SetMarginLeft(s.left);
    canvas.SetMarginTop(s.top);
    canvas.SetMarginRight(s.right);
    canvas.SetMarginBottom(s.bottom);
    const double left = s.left;
    // Clamped to at least 1 mm so WrapText always gets a positive width when the margins exceed
    // the page. For example, portrait with left 30 and right 20 gives 160 mm, and assignment lines
    // wrap at 150 mm.
    const double width = std::max(1.0, page.width() - s.left - s.right);
    constexpr double kIndent = 10;
    // The line height is reset on every font change because it depends on the height of the
    // current font.
    auto useFont = [&canvas](const TFontDesc& f) {
        canvas.SetFontDesc(f);
        canvas.SetLineHeight(1.1 * canvas.GetFontHeight());
    };
    auto print = [&canvas](const QString& text, double x, double w) {
        for (const QString& line : WrapText(w, text, canvas)) {
            canvas.PrintLeft(line, x);
            canvas.NewLine();
        }
    };
    for (const StructureDocUnit& unit : doc) {
        useFont(s.btFont);
        print(unit.title, left, width);
        useFont(s.zoFont);
        for (const WorkSystemValues& row : unit.rows)
            print(StructureAssignmentLine(row, s.columns), left + kIndent,
                  std::max(1.0, width - kIndent));
    }
    return canvas.takeDocument();
}

PdfSettings StructurePdfSettings(const QString& fileName)
{
    PdfSettings pdf;
    pdf.fileName = fileName;
    pdf.embedFonts = true;
    pdf.quality = 90;
    pdf.resolution = 1200;
    pdf.properties.title = QStringLiteral("Betriebsstruktur");
    pdf.properties.subject = QStringLiteral("Betriebsstruktur");
    pdf.properties.creator = QStringLiteral("VELOR");
    pdf.properties.producer = QStringLiteral("VELOR");
    return pdf;
}

std::unique_ptr<QMimeData> StructureClipboardData(const StructureDocument& doc,
                                                  const TDokuSettings& s)
{
    auto format = [](const TFontDesc& f) {
        QTextCharFormat cf;
        QFont font;
        font.setFamilies({f.Name});
        font.setPointSize(std::max(1, f.Size));
        font.setBold(f.bold());
        font.setItalic(f.italic());
        font.setUnderline(f.underline());
        font.setStrikeOut(f.strikeout());
        cf.setFont(font);
        cf.setForeground(ColorFromWin(f.Color));
        return cf;
    };
    // The plain text: titles and assignment lines joined by line feeds, in one string sized
    // once.
    qsizetype size = 0;
    // Counts one line feed per title and per row, giving the exact length of the plain text so
    // `plain` is allocated once.
    for (const StructureDocUnit& unit : doc) {
        size += unit.title.size() + 1;
        for (const WorkSystemValues& row : unit.rows)
            size += StructureAssignmentLineSize(row, s.columns) + 1;
    }
    QString plain;
    plain.reserve(size);
    // The rich text: a paragraph per title in the structure font and per assignment line in
    // the assignment font, as a document would hold them, written straight from the lines
    // (the text is only copied, so no document is built for it).
    RtfTextWriter rtf{QFont()};
    // Reserves twice the text length plus room for the RTF header and format tables.
    rtf.reserve(size * 2 + 4096);
    const int bt = rtf.addFormat(format(s.btFont));
    const int zo = rtf.addFormat(format(s.zoFont));
    // The first unit sets the format of the block that already exists instead of inserting one.
    // This way neither output starts with an empty paragraph or a leading line feed.
    bool first = true;
    for (const StructureDocUnit& unit : doc) {
        if (first) {
            rtf.setBlockCharFormat(bt);
            first = false;
        } else {
            plain += u'\n';
            rtf.insertBlock(bt);
        }
        // Each line is appended to `plain` first, then the same characters are handed to the RTF
        // writer as a view of `plain`. The text is built once for both outputs.
        qsizetype from = plain.size();
        plain += unit.title;
        rtf.insertText(QStringView(plain).sliced(from), bt);
        for (const WorkSystemValues& row : unit.rows) {
            plain += u'\n';
            rtf.insertBlock(zo);
            from = plain.size();
            AppendStructureAssignmentLine(row, s.columns, plain);
            rtf.insertText(QStringView(plain).sliced(from), zo);
        }
    }
    auto mime = std::make_unique<QMimeData>();
    const QByteArray bytes = rtf.finish();
    // The same RTF bytes are offered under both MIME names, so a target that reads either one gets
    // identical content.
    mime->setData(QStringLiteral("text/rtf"), bytes);
    mime->setData(QStringLiteral("application/rtf"), bytes);
    mime->setText(plain);
    return mime;
}

bool WriteExportFile(const QString& path, const QByteArray& bytes, QString* error)
{
    return Fs::writeAtomic(path, bytes, error);
}

} // namespace velor::report

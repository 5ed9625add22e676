/*
 * Serves the measure list of an assessment. Its column settings are read from and written to a
 * keyed ".mcd" file in the work system directory. MeasureFilesOf prefers the working copies of
 * tree and rating files over the committed ones. ListMeasures loads the assessment and keeps the
 * nodes whose rating carries a measure and passes the filter, filling cells 0 to 20 per row.
 * BuildMeasureTable keeps the visible columns behind a leading position column. The export text
 * and the clipboard text render that table tab-separated with CR LF line ends; only the export
 * blanks empty date masks and tabs inside cells.
 */
#include "measures/MeasureList.h"

#include "assessment/AssessmentLoader.h"
#include "assessment/Classification.h"
#include "ini/IniFile.h"
#include "ini/KeyedFile.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace velor {

const QString kMeasureSettingsCannotCreateMessage =
    QStringLiteral("Die Datei zur Sicherung der Einstellungen kann nicht angelegt werden.\r\n\r\n"
                   "Bitte sprechen Sie mit ihrem Administrator.");

namespace {

const QString kSpalten = QStringLiteral("Spalten");
const QString kNoCaption = QStringLiteral("(keine Beschreibung)");
const QString kNoRating = QStringLiteral("- -");
const QString kMark = QStringLiteral("X");

int lineCount(const QString& text)
{
    // Lines are counted by CR LF pairs: "" gives 0, "a" gives 1 and "a\r\nb" gives 2.
    return text.isEmpty() ? 0 : static_cast<int>(text.count(QStringLiteral("\r\n"))) + 1;
}

bool longText(const QString& text)
{
    const int n = lineCount(text);
    // A single line counts as a measure text only above four characters: "abcd" does not, "abcde"
    // does, and any text of two or more lines does.
    return n > 1 || (n == 1 && text.size() > 4);
}

QString joinedLines(const QString& text, int width)
{
    // A short text without CR is returned unchanged. Otherwise each CR LF becomes one blank before
    // cutting, so "ab\r\ncd" with width 50 gives "ab cd".
    if (text.size() <= width && !text.contains(u'\r'))
        return text;
    QString joined = text;
    joined.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return joined.left(width);
}

// "dd.mm.yyyy" of a follow-up day number under the strict date rule; empty otherwise.
QString followUpCell(int dayNumber)
{
    // Day numbers that fail the date rule give an empty cell rather than a text.
    const auto date = FollowUpDate(dayNumber);
    if (!date)
        return {};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", date->day(), date->month(), date->year());
    return QString::fromLatin1(buf, 10);
}

// Person and date texts: an empty date mask (a value of 2 or more characters beginning with
// ".") is shown empty.
QString personOrDate(const QString& value)
{
    // Values such as ". " become empty; a lone "." or "01.02" stays as it is.
    return value.size() >= 2 && value.startsWith(u'.') ? QString() : value;
}

QString ratingNumber(int value)
{
    // Ratings are small numbers: shared texts spare an allocation per cell of long lists.
    static const std::array<QString, 64> small = [] {
        std::array<QString, 64> texts;
        for (int i = 0; i < 64; ++i)
            texts[static_cast<size_t>(i)] = QString::number(i);
        return texts;
    }();
    // Negative ratings show the no-rating text "- -".
    if (value < 0)
        return kNoRating;
    return value < 64 ? small[static_cast<size_t>(value)] : QString::number(value);
}

QString noTabs(QString text)
{
    return text.replace(u'\t', u' ');
}

} // namespace

int MeasureWidthValue(int stored)
{
    // Widening before llabs keeps the absolute value of INT_MIN from overflowing. Results are then
    // bounded to 1..255, so -300 gives 255, 0 gives 1 and -20 gives 20.
    const long long v = std::llabs(static_cast<long long>(stored));
    return static_cast<int>(std::clamp<long long>(v, 1, 255));
}

QString MeasureSettingsPath(const QString& workSystemDir, const QString& key)
{
    // The settings file is named after the key with ".mcd", inside the work system directory.
    return Fs::resolve(Path::join(workSystemDir, key + QStringLiteral(".mcd")));
}

TMassnSpalten ReadMeasureSettings(const QString& path)
{
    TMassnSpalten s;
    const IniFile ini(path);
    // Missing keys leave every column visible, both widths at 50 and both node kinds shown.
    for (int i = 0; i < kMeasureColumnCount; ++i)
        s.sichtbar[static_cast<size_t>(i)] =
            ini.readBool(kSpalten, QStringLiteral("a%1").arg(i), true);
    s.breitebeschr =
        MeasureWidthValue(ini.readInteger(kSpalten, QStringLiteral("breitebeschr"), 50));
    s.breiteanm = MeasureWidthValue(ini.readInteger(kSpalten, QStringLiteral("breiteanm"), 50));
    s.nodeign = ini.readBool(kSpalten, QStringLiteral("nodeign"), true);
    s.nodemark = ini.readBool(kSpalten, QStringLiteral("nodemark"), true);
    return s;
}

bool WriteMeasureSettings(const QString& path, const TMassnSpalten& s)
{
    // The file is created with its "[Spalten]" header before anything is written. If that fails
    // the user has seen the message, and no setting is written.
    if (!ensureKeyedFile(path, kSpalten, kMeasureSettingsCannotCreateMessage))
        return false;
    IniFile ini(path);
    IniFile::Batch batch(ini);
    for (int i = 0; i < kMeasureColumnCount; ++i)
        ini.writeBool(kSpalten, QStringLiteral("a%1").arg(i), s.sichtbar[static_cast<size_t>(i)]);
    // Widths are normalized on writing as well, so the file only ever receives values from 1 to
    // 255.
    ini.writeInteger(kSpalten, QStringLiteral("breitebeschr"), MeasureWidthValue(s.breitebeschr));
    ini.writeInteger(kSpalten, QStringLiteral("breiteanm"), MeasureWidthValue(s.breiteanm));
    ini.writeBool(kSpalten, QStringLiteral("nodeign"), s.nodeign);
    ini.writeBool(kSpalten, QStringLiteral("nodemark"), s.nodemark);
    batch.commit();
    return true;
}

bool HasMeasure(const NodeRating& r)
{
    // Responsible person or checker must exceed three characters, e.g. "abc" is not enough;
    // description and remark use the longText rule.
    return r.mverantwortlich.size() > 3 || r.mpruefer.size() > 3 || longText(r.manmerkung) ||
           longText(r.mbeschreibung);
}

bool PassesMeasureFilter(const NodeRating& r, const MeasureFilter& f)
{
    // offene admits open measures and erledigte admits done ones; with both false no rating
    // passes.
    if (!f.offene && !r.merledigt)
        return false;
    if (!f.erledigte && r.merledigt)
        return false;
    if (f.wiedervorlage) {
        // With the follow-up filter on, a rating needs a valid follow-up date. wvTyp 0 then keeps
        // days up to wvDatum, 1 only wvDatum itself, and 2 days from wvDatum on. Any other wvTyp
        // adds no day limit.
        if (!FollowUpDate(r.mwiedervorlage))
            return false;
        const int day = r.mwiedervorlage;
        if ((f.wvTyp == 0 && day > f.wvDatum) || (f.wvTyp == 1 && day != f.wvDatum) ||
            (f.wvTyp == 2 && day < f.wvDatum))
            return false;
    }
    // Ignored and marked nodes are dropped unless the settings admit them.
    if (!f.nodeign && r.spalte == kIgnored)
        return false;
    if (!f.nodemark && r.spalte == kMarked)
        return false;
    return true;
}

MeasureFiles MeasureFilesOf(const QString& workSystemDir, const QString& key)
{
    // An existing working copy (".~tr", ".~da") is read instead of the committed file, so the list
    // shows what an editing dialog last saved into its copy.
    const auto pick = [&](const char* copyExt, const char* ext) {
        const QString copy = Fs::resolve(Path::join(workSystemDir, key + QLatin1String(copyExt)));
        if (Fs::isFile(copy))
            return copy;
        return Fs::resolve(Path::join(workSystemDir, key + QLatin1String(ext)));
    };
    // Tree file first, then the rating file, matching the order ListMeasures passes them to
    // LoadAssessment.
    return {pick(".~tr", ".tre"), pick(".~da", ".dat")};
}

MeasureWorkSystem ReadMeasureWorkSystem(const QString& workSystemDir)
{
    const IniFile ini(Fs::resolve(Path::join(workSystemDir, QStringLiteral("apinfo.dat"))));
    MeasureWorkSystem ws;
    // Tabs would split a cell in the tab-separated output, so they become blanks here.
    ws.arbeitsplatz = noTabs(ini.readString(
        QStringLiteral("Arbeitssystem"), QStringLiteral("APlatz"), QStringLiteral("(namenlos)")));
    ws.kostenstelle =
        noTabs(ini.readString(QStringLiteral("Arbeitssystem"), QStringLiteral("Kostenstelle")));
    return ws;
}

std::vector<int> MeasureListing::knotenListe() const
{
    std::vector<int> ids;
    ids.reserve(rows.size());
    for (const MeasureRow& row : rows)
        ids.push_back(row.nodeId);
    return ids;
}

MeasureListing ListMeasures(const MeasureFiles& files, const MeasureFilter& filter,
                            const TMassnSpalten& settings, const MeasureWorkSystem& workSystem)
{
    LoadedAssessment a = LoadAssessment(files.baumdatei, files.bewdatei, {}, true);
    MeasureListing out;
    out.header = a.header;
    // The node-kind switches always come from the column settings, whatever the caller's filter
    // held.
    MeasureFilter f = filter;
    f.nodeign = settings.nodeign;
    f.nodemark = settings.nodemark;
    const int method = a.header.bewertung;
    const auto& nodes = a.tree.nodes();
    for (size_t i = 0; i < nodes.size(); ++i) {
        const HazardNode* node = nodes[i];
        const int id = node->id();
        // Nodes with an id of 0 or less are never listed. The rating is taken at the node's own
        // position i, so ratings run parallel to nodes.
        if (id <= 0)
            continue;
        const NodeRating& r = a.ratings[i];
        if (!HasMeasure(r) || !PassesMeasureFilter(r, f))
            continue;
        MeasureRow row;
        row.nodeId = id;
        row.wiedervorlage = r.mwiedervorlage;
        auto& c = row.cells;
        // Cell indices follow the caption order of MeasureColumnCaption, and BuildMeasureTable
        // picks them by those same numbers.
        c[0] = node->caption.isEmpty() ? kNoCaption : node->caption;
        c[1] = joinedLines(r.mbeschreibung, settings.breitebeschr);
        c[2] = r.mte ? kMark : QString();
        c[3] = r.morg ? kMark : QString();
        c[4] = r.mper ? kMark : QString();
        // Cells 5..7 are the three additional measure kinds; their captions come from the
        // assessment header.
        for (size_t z = 0; z < 3; ++z)
            c[5 + z] = r.mzus[z] ? kMark : QString();
        c[8] = personOrDate(r.mverantwortlich);
        c[9] = personOrDate(r.mfestlegen);
        c[10] = personOrDate(r.mdurchfuehren);
        c[11] = personOrDate(r.mpruefer);
        c[12] = personOrDate(r.mgeprueft);
        c[13] = r.merledigt ? kMark : QString();
        c[14] = followUpCell(r.mwiedervorlage);
        c[15] = joinedLines(r.manmerkung, settings.breiteanm);
        c[16] = workSystem.arbeitsplatz;
        c[17] = workSystem.kostenstelle;
        // A negative column means not yet rated. Otherwise the class comes from the assessment
        // method and the grid position.
        c[18] = r.spalte < 0 ? kNoRating : ratingNumber(GridClass(method, r.spalte, r.zeile));
        c[19] = ratingNumber(r.zeile);
        c[20] = ratingNumber(r.spalte);
        out.rows.push_back(std::move(row));
    }
    return out;
}

QString MeasureColumnCaption(int column, const AssessmentHeader& header)
{
    static const char* const kCaptions[kMeasureColumnCount] = {"Gefährdungsfaktor",
                                                               "Beschreibung",
                                                               "Technik",
                                                               "Organisation",
                                                               "Personal",
                                                               nullptr,
                                                               nullptr,
                                                               nullptr,
                                                               "Verantwortlich",
                                                               "Festlegen bis",
                                                               "Durchführung bis",
                                                               "Prüfer/in",
                                                               "geprüft am",
                                                               "Erledigt",
                                                               "Wiedervorlage",
                                                               "Anmerkung",
                                                               "Arbeitsplatz",
                                                               "Kostenstelle",
                                                               "Einstufung",
                                                               "Dauer",
                                                               "Folgen"};
    // Columns 5..7 have no fixed caption. Indices outside the table get "Pos.", the same caption
    // as the position column.
    if (column >= 5 && column <= 7)
        return header.mzusatz[static_cast<size_t>(column - 5)];
    if (column < 0 || column >= kMeasureColumnCount)
        return QStringLiteral("Pos.");
    // The captions contain umlauts, so the literals are read as UTF-8.
    return QString::fromUtf8(kCaptions[column]);
}

int MeasureColumnAlignment(int column)
{
    switch (column) {
    case 0:
    case 1:
    case 8:
    case 11:
    case 15:
    case 16:
        // These six text columns get 0; every other column, the position column included, gets 1.
        return 0;
    default:
        return 1;
    }
}

int MeasureTable::cellKind(size_t tableColumn) const
{
    // An explicit cell kind for the table column wins. Otherwise it follows from the listing
    // column: dates 9, 10, 12 and 14, numbers for the position column and 18..20, long text 0, 1
    // and 15. A table column beyond columns falls back to column 0 and so to long text.
    if (tableColumn < zellart.size())
        return zellart[tableColumn];
    const int column = tableColumn < columns.size() ? columns[tableColumn] : 0;
    if (column == 9 || column == 10 || column == 12 || column == 14)
        return CellDate;
    if (column < 0 || column == 18 || column == 19 || column == 20)
        return CellNumber;
    if (column == 0 || column == 1 || column == 15)
        return CellLongText;
    return CellText;
}

std::vector<int> MeasureTable::alignment() const
{
    // A stored alignment list replaces the derived one entirely.
    if (!ausrichtung.empty())
        return ausrichtung;
    std::vector<int> a;
    a.reserve(columns.size());
    for (int c : columns)
        a.push_back(c < 0 ? 1 : MeasureColumnAlignment(c));
    return a;
}

MeasureTable BuildMeasureTable(const MeasureListing& listing, const TMassnSpalten& settings)
{
    MeasureTable t;
    // The position column is table column 0, so table column i from 1 on shows listing cell
    // columns[i].
    t.columns.push_back(-1);
    t.captions.append(QStringLiteral("Pos."));
    for (int c = 0; c < kMeasureColumnCount; ++c) {
        if (!settings.sichtbar[static_cast<size_t>(c)])
            continue;
        t.columns.push_back(c);
        t.captions.append(MeasureColumnCaption(c, listing.header));
    }
    t.rows.reserve(listing.rows.size());
    int pos = 0;
    for (const MeasureRow& row : listing.rows) {
        QStringList cells;
        cells.reserve(static_cast<qsizetype>(t.columns.size()));
        // Positions count the rows as listed, starting at 1, not the node ids.
        cells.append(QString::number(++pos));
        for (size_t i = 1; i < t.columns.size(); ++i)
            cells.append(row.cells[static_cast<size_t>(t.columns[i])]);
        t.rows.push_back(std::move(cells));
    }
    return t;
}

bool IsEmptyDateMask(const QString& cell)
{
    // Trimmed, the mask begins with its first dot.
    if (cell.size() < 4 || (cell.front() != u'.' && !cell.front().isSpace()))
        return false;
    return QStringView(cell).trimmed() == u".  .";
}

QByteArray MeasureExportText(const MeasureTable& table)
{
    QByteArray out;
    out.reserve(static_cast<qsizetype>(table.rows.size()) * 256 + 256);
    // Every cell, the last included, is followed by a tab, then CR LF ends the line. Empty date
    // masks are blanked only in data rows, never in the caption line.
    const auto line = [&out](const QStringList& cells, bool blankMasks) {
        for (const QString& cell : cells) {
            if (!(blankMasks && IsEmptyDateMask(cell))) {
                // A tab inside a cell becomes a blank (in the bytes just encoded).
                const qsizetype from = out.size();
                Cp1252::encodeAppend(cell, out);
                char* bytes = out.data();
                for (qsizetype i = from; i < out.size(); ++i)
                    if (bytes[i] == '\t')
                        bytes[i] = ' ';
            }
            out.append('\t');
        }
        out.append("\r\n");
    };
    // Captions are written as they stand, without the mask check.
    line(table.captions, false);
    for (const QStringList& row : table.rows)
        line(row, true);
    return out;
}

QString MeasureClipboardText(const MeasureTable& table)
{
    QStringList lines;
    // Unlike the export, cells are only joined with tabs: no trailing tab, no mask blanking and no
    // tab replacement. The text ends with a CR LF after the last row.
    lines.append(table.captions.join(u'\t'));
    for (const QStringList& row : table.rows)
        lines.append(row.join(u'\t'));
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

} // namespace velor

#include "structure/StructureDocument.h"

#include "assessment/HazardTree.h"
#include "platform/Cp1252.h"
#include "structure/StructureFile.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace velor {

const std::array<QString, kAssignmentValueCount>& StructureColumnCaptions()
{
    static const std::array<QString, kAssignmentValueCount> captions = {
        QStringLiteral("Arbeitsplatz"), QStringLiteral("Betrieb / Werk"),
        QStringLiteral("Betriebsbereich"), QStringLiteral("Arbeitsbereich"),
        QStringLiteral("Kostenstelle")};
    return captions;
}

const std::array<QString, kAssignmentValueCount>& StructureColumnKeys()
{
    static const std::array<QString, kAssignmentValueCount> keys = {
        QStringLiteral("AP"), QStringLiteral("BW"), QStringLiteral("BB"), QStringLiteral("AB"),
        QStringLiteral("KST")};
    return keys;
}

namespace {

const QString kNotFound = QStringLiteral("(Arbeitssystem nicht gefunden)");

// Directory texts are hashed as their UTF-16 code units (cheaper here than Qt's own hash).
struct TextHash {
    size_t operator()(const QString& text) const
    {
        return std::hash<std::u16string_view>{}(
            std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                static_cast<size_t>(text.size())));
    }
};

// Tabs and line breaks would split a cell or a line of the exports.
QString cleanCell(QString text)
{
    // Scanned read-only first: most texts hold no such character and are not copied.
    const auto isBreak = [](QChar c) { return c == u'\t' || c == u'\r' || c == u'\n'; };
    if (std::none_of(text.cbegin(), text.cend(), isBreak))
        return text;
    for (QChar& c : text)
        if (isBreak(c))
            c = u' ';
    return text;
}

} // namespace

StructureDocument BuildStructureDocument(const HazardTree& tree, const AssignmentFile& assignments,
                                         const QString& projektpfad)
{
    StructureDocument doc;
    // apinfo.dat values per resolved directory: each file is read once. A stored text naming
    // a local directory is looked up on disk, so those texts are remembered as well.
    std::vector<std::optional<ApInfoValues>> infos;
    std::unordered_map<QString, size_t, TextHash> byDir;
    std::unordered_map<QString, size_t, TextHash> byStored;
    byDir.reserve(1024);
    const QString blank = QStringLiteral(" ");
    const WorkSystemReader reader(projektpfad);
    for (const HazardNode* node : tree.nodes()) {
        if (!node->data)
            continue;
        StructureDocUnit unit;
        // Only the directory and the stored place of an entry are used here.
        assignments.forEachDirectory(
            node->data->schluessel, [&](const QString& datei, const AssignmentFile::StoredPlace& stored) {
                const bool local = QStringView(datei).trimmed().startsWith(u'/');
                auto known = local ? byStored.find(datei) : byStored.end();
                size_t index = 0;
                if (known != byStored.end()) {
                    index = known->second;
                } else {
                    const QString dir = AssignedDirectory(datei, projektpfad);
                    auto it = byDir.find(dir);
                    if (it == byDir.end()) {
                        infos.push_back(reader.read(dir));
                        it = byDir.emplace(dir, infos.size() - 1).first;
                    }
                    index = it->second;
                    if (local)
                        byStored.emplace(datei, index);
                }
                const std::optional<ApInfoValues>& info = infos[index];
                WorkSystemValues& row = unit.rows.emplace_back();
                if (info && info->values[0] && info->values[0]->size() > 1)
                    row[0] = cleanCell(*info->values[0]);
                else if (const std::optional<QString> place = stored.value(); place && !place->isEmpty())
                    row[0] = cleanCell(*place);
                else
                    row[0] = kNotFound;
                for (size_t k = 1; k < row.size(); ++k) {
                    const std::optional<QString>* v = info ? &info->values[k] : nullptr;
                    row[k] = v && *v ? cleanCell(**v) : blank;
                }
            });
        if (unit.rows.empty())
            continue;
        unit.title = cleanCell(StructureTitle(node));
        doc.push_back(std::move(unit));
    }
    return doc;
}

qsizetype StructureAssignmentLineSize(const WorkSystemValues& row, const StructureColumns& columns)
{
    qsizetype size = 5;
    for (size_t k = 0; k < row.size(); ++k)
        if (columns[k])
            size += row[k].size() + 3;
    return size;
}

void AppendStructureAssignmentLine(const WorkSystemValues& row, const StructureColumns& columns,
                                   QString& out)
{
    const qsizetype start = out.size();
    out += QLatin1String("     ");
    for (size_t k = 0; k < row.size(); ++k)
        if (columns[k]) {
            out += row[k];
            out += QLatin1String(" - ");
        }
    // Without any column the five blanks lose three, as the line would.
    out.truncate(std::max(start, out.size() - 3));
}

QString StructureAssignmentLine(const WorkSystemValues& row, const StructureColumns& columns)
{
    QString line;
    line.reserve(StructureAssignmentLineSize(row, columns));
    AppendStructureAssignmentLine(row, columns, line);
    return line;
}

namespace {

// Rows of all units: a first guess at the size of the exports.
qsizetype rowCount(const StructureDocument& doc)
{
    qsizetype n = 0;
    for (const StructureDocUnit& unit : doc)
        n += static_cast<qsizetype>(unit.rows.size()) + 1;
    return n;
}

} // namespace

QByteArray StructureTextFile(const StructureDocument& doc, const StructureColumns& columns)
{
    // Every line goes through one scratch string straight into the file's bytes.
    QByteArray out;
    out.reserve(rowCount(doc) * 96);
    QString line;
    for (const StructureDocUnit& unit : doc) {
        Cp1252::encodeAppend(unit.title, out);
        out.append("\r\n", 2);
        for (const WorkSystemValues& row : unit.rows) {
            line.clear();
            AppendStructureAssignmentLine(row, columns, line);
            Cp1252::encodeAppend(line, out);
            out.append("\r\n", 2);
        }
    }
    return out;
}

namespace {

// Walks the table of the spreadsheet exports: the heading ("Betriebsteil" and the chosen
// captions), then one row per assignment (the unit's title and the chosen values). `cell`
// is called with every cell and whether it starts its row, `endRow` after every row.
template <typename Cell, typename EndRow>
void forEachTableCell(const StructureDocument& doc, const StructureColumns& columns, Cell cell,
                      EndRow endRow)
{
    static const QString kHeading = QStringLiteral("Betriebsteil");
    cell(kHeading, true);
    for (size_t k = 0; k < columns.size(); ++k)
        if (columns[k])
            cell(StructureColumnCaptions()[k], false);
    endRow();
    for (const StructureDocUnit& unit : doc)
        for (const WorkSystemValues& row : unit.rows) {
            cell(unit.title, true);
            for (size_t k = 0; k < columns.size(); ++k)
                if (columns[k])
                    cell(row[k], false);
            endRow();
        }
}

bool needsCsvQuotes(QStringView text)
{
    if (text.isEmpty())
        return false;
    if (text.front() == u' ' || text.back() == u' ')
        return true;
    for (const QChar c : text)
        if (c == u';' || c == u'"' || c == u'\r' || c == u'\n')
            return true;
    return false;
}

// Appends one CSV field (see CsvField) without a temporary copy.
void appendCsvField(QStringView text, QString& out)
{
    if (!needsCsvQuotes(text)) {
        out += text;
        return;
    }
    out += u'"';
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == u'"') {
            out += text.sliced(from, i + 1 - from); // the quote itself, then once more
            out += u'"';
            from = i + 1;
        }
    out += text.sliced(from);
    out += u'"';
}

} // namespace

QByteArray StructureXlsFile(const StructureDocument& doc, const StructureColumns& columns)
{
    QByteArray out;
    out.reserve(rowCount(doc) * 112);
    forEachTableCell(
        doc, columns,
        [&](QStringView cell, bool first) {
            if (!first)
                out.append('\t');
            Cp1252::encodeAppend(cell, out);
        },
        [&] { out.append("\r\n", 2); });
    return out;
}

QString CsvField(const QString& text)
{
    if (!needsCsvQuotes(text))
        return text;
    QString quoted;
    appendCsvField(text, quoted);
    return quoted;
}

QByteArray StructureCsvFile(const StructureDocument& doc, const StructureColumns& columns)
{
    // The whole table as one text, encoded once.
    QString table;
    table.reserve(rowCount(doc) * 112);
    forEachTableCell(
        doc, columns,
        [&](QStringView cell, bool first) {
            if (!first)
                table += u';';
            appendCsvField(cell, table);
        },
        [&] { table += QLatin1String("\r\n"); });
    QByteArray out("\xEF\xBB\xBF");
    out += table.toUtf8();
    return out;
}

} // namespace velor

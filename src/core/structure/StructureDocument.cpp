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
    // apinfo.dat values per resolved directory: each file is read once. The stored texts
    // repeat (a work system assigned to several units), so they are looked up first.
    std::vector<std::optional<ApInfoValues>> infos;
    std::unordered_map<QString, size_t, TextHash> byDir;
    std::unordered_map<QString, size_t, TextHash> byStored;
    for (const HazardNode* node : tree.nodes()) {
        if (!node->data)
            continue;
        const std::vector<Assignment>& entries = assignments.list(node->data->schluessel);
        if (entries.empty())
            continue;
        StructureDocUnit unit;
        unit.title = cleanCell(StructureTitle(node));
        unit.rows.reserve(entries.size());
        for (const Assignment& a : entries) {
            auto stored = byStored.find(a.datei);
            if (stored == byStored.end()) {
                const QString dir = AssignedDirectory(a.datei, projektpfad);
                auto it = byDir.find(dir);
                if (it == byDir.end()) {
                    infos.push_back(ReadApInfoValues(dir));
                    it = byDir.emplace(dir, infos.size() - 1).first;
                }
                stored = byStored.emplace(a.datei, it->second).first;
            }
            const std::optional<ApInfoValues>& info = infos[stored->second];
            WorkSystemValues row;
            QString place = a.werte[0].value_or(QString());
            if (place.isEmpty())
                place = kNotFound;
            if (info && info->values[0] && info->values[0]->size() > 1)
                place = *info->values[0];
            row[0] = cleanCell(place);
            for (size_t k = 1; k < row.size(); ++k) {
                const std::optional<QString> v = info ? info->values[k] : std::nullopt;
                row[k] = v ? cleanCell(*v) : QStringLiteral(" ");
            }
            unit.rows.push_back(std::move(row));
        }
        doc.push_back(std::move(unit));
    }
    return doc;
}

QString StructureAssignmentLine(const WorkSystemValues& row, const StructureColumns& columns)
{
    QString line = QStringLiteral("     ");
    for (size_t k = 0; k < row.size(); ++k)
        if (columns[k]) {
            line += row[k];
            line += QStringLiteral(" - ");
        }
    line.chop(3);
    return line;
}

QStringList StructureTextLines(const StructureDocument& doc, const StructureColumns& columns)
{
    QStringList lines;
    for (const StructureDocUnit& unit : doc) {
        lines << unit.title;
        for (const WorkSystemValues& row : unit.rows)
            lines << StructureAssignmentLine(row, columns);
    }
    return lines;
}

QByteArray StructureTextFile(const StructureDocument& doc, const StructureColumns& columns)
{
    QByteArray out;
    for (const QString& line : StructureTextLines(doc, columns)) {
        Cp1252::encodeAppend(line, out);
        out += "\r\n";
    }
    return out;
}

namespace {

// The table of the spreadsheet exports: heading, then one row per assignment.
std::vector<QStringList> structureTable(const StructureDocument& doc,
                                        const StructureColumns& columns)
{
    std::vector<QStringList> table;
    QStringList heading{QStringLiteral("Betriebsteil")};
    for (size_t k = 0; k < columns.size(); ++k)
        if (columns[k])
            heading << StructureColumnCaptions()[k];
    table.push_back(heading);
    for (const StructureDocUnit& unit : doc)
        for (const WorkSystemValues& row : unit.rows) {
            QStringList cells{unit.title};
            for (size_t k = 0; k < columns.size(); ++k)
                if (columns[k])
                    cells << row[k];
            table.push_back(std::move(cells));
        }
    return table;
}

} // namespace

QByteArray StructureXlsFile(const StructureDocument& doc, const StructureColumns& columns)
{
    QByteArray out;
    for (const QStringList& cells : structureTable(doc, columns)) {
        Cp1252::encodeAppend(cells.join(u'\t'), out);
        out += "\r\n";
    }
    return out;
}

QString CsvField(const QString& text)
{
    const bool quote = text.contains(u';') || text.contains(u'"') || text.contains(u'\r') ||
                       text.contains(u'\n') ||
                       (!text.isEmpty() && (text.front() == u' ' || text.back() == u' '));
    if (!quote)
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QByteArray StructureCsvFile(const StructureDocument& doc, const StructureColumns& columns)
{
    QByteArray out("\xEF\xBB\xBF");
    for (const QStringList& cells : structureTable(doc, columns)) {
        QStringList fields;
        fields.reserve(cells.size());
        for (const QString& c : cells)
            fields << CsvField(c);
        out += fields.join(u';').toUtf8();
        out += "\r\n";
    }
    return out;
}

} // namespace velor

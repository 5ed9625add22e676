/*
 * Turns stored assignment entries into rows for the assignment list and back, and encodes each
 * row's status in the number text of the list's first column. rowOf resolves the entry's directory
 * and probes it. Found work systems show the probe's values, and missing ones show the values
 * stored with the entry. AssignmentsToStore writes the shown values back only for rows that were
 * found. The three number helpers mirror each other.
 */
#include "structure/AssignmentRows.h"

namespace velor {

const QString kNoAccessPlace = QStringLiteral("(Kein Zugriff möglich)");

namespace {

TZuordnungsZeile rowOf(const Assignment& entry, const WorkSystemReader& reader, const QString& projektpfad)
{
    // The row starts as Missing with empty values; the probe's status replaces this at once.
    TZuordnungsZeile row{entry, AssignedDirectory(entry.datei, projektpfad), AssignmentStatus::Missing, {}};
    WorkSystemProbe probe = reader.probe(row.verzeichnis);
    row.status = probe.status;
    if (row.status != AssignmentStatus::Missing) {
        // Only values the probe holds are copied; the others stay empty and do not fall back to
        // the stored ones.
        if (probe.values)
            for (int k = 0; k < kAssignmentValueCount; ++k)
                if (std::optional<QString>& value = probe.values->values[static_cast<size_t>(k)])
                    row.werte[static_cast<size_t>(k)] = std::move(*value);
        return row;
    }
    // Missing work system: the stored values are shown, and an absent one shows as an empty text.
    for (int i = 0; i < kAssignmentValueCount; ++i)
        row.werte[i] = entry.werte[i].value_or(QString());
    // Only the place column gets a visible placeholder when nothing was stored for it.
    if (!entry.werte[0])
        row.werte[0] = kNoAccessPlace;
    return row;
}

} // namespace

TZuordnungsZeile AssignmentRowOf(const Assignment& entry, const QString& projektpfad)
{
    return rowOf(entry, WorkSystemReader(QString()), projektpfad);
}

TZuordnungsZeile AssignmentRowOf(const Assignment& entry, const WorkSystemReader& reader)
{
    return rowOf(entry, reader, reader.projektpfad());
}


QString AssignmentRowNumber(int position, AssignmentStatus status)
{
    const QString number = QString::number(position);
    switch (status) {
    case AssignmentStatus::InUse:
        // Example: position 3 in use gives "+3", missing gives "#3", Ok gives "3".
        return u'+' + number;
    case AssignmentStatus::Missing:
        return u'#' + number;
    case AssignmentStatus::Ok:
        break;
    }
    return number;
}

QString RowNumberWithoutPrefix(const QString& text)
{
    return text.startsWith(u'+') || text.startsWith(u'#') ? text.mid(1) : text;
}

AssignmentStatus StatusOfRowNumber(const QString& text)
{
    if (text.startsWith(u'+'))
        return AssignmentStatus::InUse;
    if (text.startsWith(u'#'))
        return AssignmentStatus::Missing;
    return AssignmentStatus::Ok;
}

QString StatusMessageOf(AssignmentStatus status)
{
    return AssignmentStatusText(status).mid(1);
}

std::vector<Assignment> AssignmentsToStore(const std::vector<TZuordnungsZeile>& rows)
{
    std::vector<Assignment> entries;
    entries.reserve(rows.size());
    for (const TZuordnungsZeile& row : rows) {
        Assignment entry = row.eintrag;
        // Rows of missing work systems keep the values stored with the entry, so a probe that
        // failed never erases them.
        if (row.status != AssignmentStatus::Missing)
            for (int i = 0; i < kAssignmentValueCount; ++i)
                entry.werte[i] = row.werte[i];
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace velor

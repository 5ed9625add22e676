#pragma once

#include "structure/AssignmentFile.h"

#include <QString>
#include <vector>

namespace velor {

// One row of the assignment window's list: the entry as stored, where it lies on this
// machine, its availability and the five values shown (from its apinfo.dat while that is
// there, otherwise the values stored with the entry).
struct TZuordnungsZeile {
    Assignment eintrag;
    QString verzeichnis; // local directory, empty when the stored one names none here
    AssignmentStatus status = AssignmentStatus::Ok;
    WorkSystemValues werte;
};

// Shown when an entry's work system is missing and no place name was stored with it.
extern const QString kNoAccessPlace; // "(Kein Zugriff möglich)"

TZuordnungsZeile AssignmentRowOf(const Assignment& entry, const QString& projektpfad);
// The same for the rows of a whole list: one reader (the data root opened once) for all.
TZuordnungsZeile AssignmentRowOf(const Assignment& entry, const WorkSystemReader& reader);

// The number shown in the list's first column: "+" for a work system in use, "#" for a
// missing one; and back.
QString AssignmentRowNumber(int position, AssignmentStatus status);
QString RowNumberWithoutPrefix(const QString& text);
AssignmentStatus StatusOfRowNumber(const QString& text);
// The status text without its code ("Alles in Ordnung", ...).
QString StatusMessageOf(AssignmentStatus status);

// The entries as they are stored for the unit: the values shown replace the stored ones,
// except for missing work systems, whose stored values stay.
std::vector<Assignment> AssignmentsToStore(const std::vector<TZuordnungsZeile>& rows);

} // namespace velor

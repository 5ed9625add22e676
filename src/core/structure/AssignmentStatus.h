#pragma once

#include <QString>

namespace velor {

// Availability of a work system assigned to a structure unit. The status text's first
// character is its code, the rest is what the user reads.
enum class AssignmentState : int { Ok = 0, InUse = 1, Missing = 2 };

extern const QString kStatusOk;      // "0Alles in Ordnung"
extern const QString kStatusInUse;   // "1Arbeitssystem ist in Benutzung"
extern const QString kStatusMissing; // "2Fehler: Datei APINFO.DAT nicht gefunden"

// The status text of a work-system directory on this machine (empty when the stored directory
// names nothing here): missing "apinfo.dat" wins over the lock file "gesperrt.flg".
QString AssignmentStatusText(const QString& localDir);
// The code of a status text (0 for an unreadable one) and the text without its code.
AssignmentState StatusCodeOf(const QString& statusText);
QString StatusMessageOf(const QString& statusText);
// The number shown in the list's first column: "+" for a work system in use, "#" for a
// missing one.
QString AssignmentRowNumber(int position, AssignmentState state);
// The number without its prefix, and the state a number text stands for.
QString RowNumberWithoutPrefix(const QString& text);
AssignmentState StateOfRowNumber(const QString& text);

} // namespace velor

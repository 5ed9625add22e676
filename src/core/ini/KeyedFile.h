#pragma once

#include <QString>

namespace velor {

// Messages shown when a keyed file cannot be brought into existence before its first write.
namespace FileMessages {
QString cannotCreate(const QString& whatKind); // "Die Datei zur ... kann nicht angelegt werden. ..."
extern const QString kSettings;     // program settings and browser settings
extern const QString kWorkSystem;   // apinfo.dat
extern const QString kLinkedFiles;  // dateien.dat
extern const QString kRoutingSlip;  // routing slip in the assessment file
} // namespace FileMessages

// Ensure-then-write: a missing file is created holding exactly the header line of the
// first section the caller is about to write. When the file still does not exist, the
// message is shown (error icon, OK) and false is returned: the caller abandons the whole
// save. An existing file is never truncated.
bool ensureKeyedFile(const QString& path, const QString& firstSection, const QString& failureMessage);
// The same step for writers whose failure ends the operation: a file that cannot be
// created raises WriteError with the reason.
void ensureKeyedFileOrThrow(const QString& path, const QString& firstSection);

} // namespace velor

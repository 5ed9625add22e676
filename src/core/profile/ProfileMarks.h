#pragma once

#include "profile/Profile.h"

#include <QByteArray>
#include <QString>

namespace velor {

extern const QString kMarksCannotCreateMessage;

// Loads marks (".lmr" or a mark set ".asw") into the profile: every leaf takes status, tabmin
// and tabmax from the section of its id (defaults 0, 0, 10; a status outside 0..2 reads as
// 0), then every folder is aggregated. False (nothing changed) when the file does not exist.
bool ReadProfileMarks(TProfil& p, const QString& path);

// The complete marks file: "[~Baumknoten]" with one entry per leaf (its position in the
// tree = its id) and "anzahl", then a section per leaf id with status, tabmin and tabmax.
QByteArray SerializeProfileMarks(const TProfil& p);

// Replaces the marks file in one atomic write. Nothing is written (and true returned) when
// the profile's tree could not be read, so a missing tree never wipes the stored marks.
// False when the file cannot be written.
bool WriteProfileMarks(const TProfil& p, const QString& path);

} // namespace velor

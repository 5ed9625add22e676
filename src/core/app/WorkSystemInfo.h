#pragma once

#include <QString>

namespace velor {

// [Arbeitssystem] APlatz of the work system's apinfo.dat; empty when the file or key is missing.
QString WorkSystemName(const QString& workSystemDir);
// workSystemDir + "Bilder/" + [Bild] datei of apinfo.dat when that value is a bare file name
// longer than 4 characters; empty otherwise.
QString WorkSystemPicturePath(const QString& workSystemDir);
// The same from a [Bild] datei value already read.
QString WorkSystemPictureOf(const QString& workSystemDir, const QString& datei);
// [Kopfdaten] beschreibung of an assessment file; empty when missing.
QString AssessmentDescription(const QString& assessmentDatPath);

} // namespace velor

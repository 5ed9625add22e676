#pragma once

#include <QString>
#include <QStringList>

namespace velor {

// The two person lists of a work system: plain text files in its directory, one entry per
// line, offered as choices for the responsible person and the inspector of a measure.
inline constexpr const char* kResponsibleListFile = "Verantw.txt";
inline constexpr const char* kInspectorListFile = "Pruefer.txt";

// The lines of a list file in the work-system directory (name found whatever its case).
// A missing or unreadable file gives an empty list; a final line break adds no entry.
QStringList ReadPersonList(const QString& workSystemDir, const QString& fileName);

} // namespace velor

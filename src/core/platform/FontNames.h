#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace velor {

// Font names are stored as the user chose them ("Arial", "MS Sans Serif", ...). This maps
// such a name to the family that is drawn: the common document fonts to their
// metric-compatible look-alikes ("Arial" -> "Liberation Sans", "Times New Roman" ->
// "Liberation Serif", "Courier New" -> "Liberation Mono"), a family that is installed to
// itself, and any other name (old UI font names such as "MS Sans Serif" included) to the
// system's sans font. Names are compared without regard to case. Needs a QGuiApplication.
QString ResolveFontFamily(const QString& storedName);

// The common document font names that files and settings written on other machines carry
// ("Arial", "Times New Roman", "Courier New", "MS Sans Serif"); font choosers offer them
// beside the installed families so a stored name keeps its spelling.
QStringList CommonDocumentFontNames();

// A font of the stored name and point size (at least 1) with the resolved family.
QFont FontFromStoredName(const QString& storedName, double pointSize);

} // namespace velor

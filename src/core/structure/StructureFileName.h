#pragma once

#include <QString>

namespace velor {

// The name the main window hands to the assignment window as the base of the proposed export
// names: with no ".SKT" file in the structure directory that directory + "betrieb.skt"; with
// exactly one, its name in upper case without directory; with several, an empty name.
QString StructureFileNameFor(const QString& bzopfad);

} // namespace velor

#pragma once

#include <QString>
#include <QUrl>

namespace velor {

// The HTML manual in the program directory.
QString HelpFile();

// Opens the manual (at an anchor when given) with the desktop's browser; a missing manual
// is reported in an information message. False when nothing was opened.
bool OpenHelp(const QString& anchor = QString());

} // namespace velor

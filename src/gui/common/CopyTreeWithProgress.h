#pragma once

#include <QString>

class QWidget;

namespace velor {

// CopyDirectoryTree with the progress window; "Abbrechen" stops the copy (no success).
bool CopyDirectoryTreeWithProgress(QWidget* parent, const QString& source, const QString& destination,
                                   const QString& heading);

} // namespace velor

#pragma once

#include "app/FileHelpers.h"

#include <QString>
#include <functional>

class QWidget;

namespace velor {

// CopyDirectoryTree with the progress window; "Abbrechen" stops the copy (no success).
bool CopyDirectoryTreeWithProgress(QWidget* parent, const QString& source, const QString& destination,
                                   const QString& heading);

// Runs a copy (given the progress callback to pass on) under the progress window; "Abbrechen"
// makes the callback return false.
bool RunCopyWithProgress(QWidget* parent, const QString& heading,
                         const std::function<bool(const CopyProgress& progress)>& copy);

} // namespace velor

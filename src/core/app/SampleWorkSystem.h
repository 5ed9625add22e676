#pragma once

#include <QString>

namespace velor {

// Name of the directory beside the executable that holds the shipped sample work system.
inline QString SampleDirectoryName()
{
    return QStringLiteral("Beispiel");
}

// Copies the shipped sample work system into the data root, so that a new user has
// something to look at: only when the data root holds no work system yet (no five-digit
// directory), under the first free five-digit name, never over an existing directory.
// Returns the new work-system directory, empty when nothing was copied.
QString InstallSampleWorkSystem(const QString& sampleDir, const QString& dataRoot);

} // namespace velor

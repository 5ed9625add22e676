#pragma once

#include <QString>
#include <QStringList>

namespace velor::Path {

// Joins two parts with exactly one "/" between them.
QString join(const QString& base, const QString& name);
template <typename... Rest>
QString join(const QString& base, const QString& name, const Rest&... rest)
{
    return join(join(base, name), rest...);
}
// A directory string ends with "/".
QString dir(const QString& path);
// Backslashes of a stored relative value become "/".
QString fromStored(const QString& stored);
// Directory part (with final "/"), file name, base name without extension, extension with dot.
QString directoryOf(const QString& path);
QString fileName(const QString& path);
QString baseName(const QString& fileName);
QString extension(const QString& fileName);
// Replaces the extension (including its dot) of a path.
QString withExtension(const QString& path, const QString& ext);

// A file name read from a data file is used only when it is a bare name: not empty,
// no "/" or "\", not "." or "..", no drive prefix, no control character.
bool isBareName(const QString& name);

// True when the path names a location on a Windows system (drive letter or UNC); such a
// stored path is only a hint for a dialog's start folder.
bool isForeignAbsolute(const QString& path);

} // namespace velor::Path

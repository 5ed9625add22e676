/*
 * Lists the structure directory, keeps only regular files whose upper-cased name ends in ".SKT" (a
 * directory with that ending does not count) and picks the name from how many were found.
 */
#include "structure/StructureFileName.h"

#include "platform/FileSystem.h"
#include "platform/Path.h"

namespace velor {

QString StructureFileNameFor(const QString& bzopfad)
{
    QStringList found;
    for (const QString& name : Fs::entries(bzopfad))
        if (name.toUpper().endsWith(QStringLiteral(".SKT")) &&
            Fs::isFile(Path::join(bzopfad, name)))
            found.append(name);
    if (found.isEmpty())
        return Path::join(bzopfad, QStringLiteral("betrieb.skt"));
    return found.size() == 1 ? found.front().toUpper() : QString();
}

} // namespace velor

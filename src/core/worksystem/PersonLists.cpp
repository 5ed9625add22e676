/*
 * Reads one person list from a work-system directory, resolving the file name and splitting its
 * CP1252-decoded text into lines; empty directory or unreadable file gives none.
 */
#include "core/worksystem/PersonLists.h"

#include "core/platform/Cp1252.h"
#include "core/platform/FileSystem.h"
#include "core/platform/Path.h"

namespace velor {

QStringList ReadPersonList(const QString& workSystemDir, const QString& fileName)
{
    if (workSystemDir.isEmpty())
        return {};
    const auto data = Fs::readAll(Fs::resolve(Path::join(workSystemDir, fileName)));
    if (!data)
        return {};
    return Cp1252::splitLines(Cp1252::decode(*data));
}

} // namespace velor

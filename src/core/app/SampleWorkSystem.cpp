/*
 * Seeds an empty data root with the shipped sample: the sample must hold apinfo.dat and the root
 * no work-system directory. The next free numbered directory is created and the sample tree copied
 * into it; a failed copy deletes that directory again and gives an empty result.
 */
#include "app/SampleWorkSystem.h"

#include "app/FileHelpers.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "worksystem/WorkSystemLifecycle.h"

namespace velor {

QString InstallSampleWorkSystem(const QString& sampleDir, const QString& dataRoot)
{
    const QString root = Path::dir(dataRoot);
    if (!Fs::isFile(Path::join(sampleDir, QStringLiteral("apinfo.dat"))) || !Fs::isDir(root))
        return QString();
    for (const QString& name : Fs::entries(root))
        if (IsWorkSystemDirName(name) && Fs::isDir(Path::join(root, name)))
            return QString();
    const QString dir = NextFreeNumberedDir(root);
    // A plain mkdir: a directory somebody else created meanwhile is never copied into.
    if (dir.isEmpty() || Fs::makeDir(dir) != 0)
        return QString();
    if (!CopyDirectoryTree(sampleDir, dir)) {
        DeleteWorkSystemDirectory(root, dir);
        return QString();
    }
    return Path::dir(dir);
}

} // namespace velor

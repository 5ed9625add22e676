/*
 * Runs a copy function under the progress window: it receives a callback that passes done and
 * total to the window and returns the result of processEvents, which the header describes as false
 * after Abbrechen, so cancelling stops the copy. CopyDirectoryTreeWithProgress plugs
 * CopyDirectoryTree into this.
 */
#include "gui/common/CopyTreeWithProgress.h"

#include "app/FileHelpers.h"
#include "gui/common/TFFortschr.h"

namespace velor {

bool RunCopyWithProgress(QWidget* parent, const QString& heading,
                         const std::function<bool(const CopyProgress& progress)>& copy)
{
    TFFortschr progress(parent);
    progress.setRange(0, 100);
    progress.start(heading);
    const bool ok = copy([&](qint64 done, qint64 total) {
        progress.setProgress(done, total);
        return progress.processEvents();
    });
    progress.finish();
    return ok;
}

bool CopyDirectoryTreeWithProgress(QWidget* parent, const QString& source, const QString& destination,
                                   const QString& heading)
{
    return RunCopyWithProgress(parent, heading, [&](const CopyProgress& progress) {
        return CopyDirectoryTree(source, destination, progress);
    });
}

} // namespace velor

#include "gui/common/CopyTreeWithProgress.h"

#include "app/FileHelpers.h"
#include "gui/common/TFFortschr.h"

namespace velor {

bool CopyDirectoryTreeWithProgress(QWidget* parent, const QString& source, const QString& destination,
                                   const QString& heading)
{
    TFFortschr progress(parent);
    progress.setRange(0, 100);
    progress.start(heading);
    const bool ok = CopyDirectoryTree(source, destination, [&](qint64 done, qint64 total) {
        progress.setProgress(done, total);
        return progress.processEvents();
    });
    progress.finish();
    return ok;
}

} // namespace velor

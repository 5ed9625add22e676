/*
 * Finds the HTML manual velor.html in the program directory and opens it in the desktop's browser,
 * optionally at an anchor; a missing file is reported in a message instead.
 */
#include "gui/app/Help.h"

#include "app/PrgSettings.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"

namespace velor {

QString HelpFile() { return Path::join(prg().prgpfad, QStringLiteral("velor.html")); }

bool OpenHelp(const QString& anchor)
{
    const QString file = HelpFile();
    if (!Fs::isFile(file)) {
        services().information(QStringLiteral("Die Hilfedatei ") + file +
                               QStringLiteral(" kann nicht gefunden werden."));
        return false;
    }
    // The fragment is added only for a non-empty anchor.
    QUrl url = QUrl::fromLocalFile(Fs::resolve(file));
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    return services().openWithDesktop(url);
}

} // namespace velor

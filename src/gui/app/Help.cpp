#include "gui/app/Help.h"

#include "app/PrgSettings.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"

#include <QDesktopServices>

namespace velor {
namespace {

bool desktopOpener(const QUrl& url) { return QDesktopServices::openUrl(url); }

UrlOpener g_opener = desktopOpener;

} // namespace

QString HelpFile() { return Path::join(prg().prgpfad, QStringLiteral("velor.html")); }

bool OpenHelp(const QString& anchor)
{
    const QString file = HelpFile();
    if (!Fs::isFile(file)) {
        services().information(QStringLiteral("Die Hilfedatei ") + file +
                               QStringLiteral(" kann nicht gefunden werden."));
        return false;
    }
    QUrl url = QUrl::fromLocalFile(Fs::resolve(file));
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    return g_opener(url);
}

UrlOpener setUrlOpener(UrlOpener opener)
{
    const UrlOpener previous = g_opener;
    g_opener = opener ? opener : desktopOpener;
    return previous;
}

} // namespace velor

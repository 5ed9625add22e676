/*
 * Adds each common document font name that matches no installed family (ignoring case), then sorts
 * the merged list without regard to case.
 */
#include "gui/text/ScreenFonts.h"

#include "platform/FontNames.h"

#include <QFontDatabase>
#include <algorithm>

namespace velor {

QStringList ScreenFontNames()
{
    QStringList names = QFontDatabase::families();
    for (const QString& a : CommonDocumentFontNames()) {
        if (!names.contains(a, Qt::CaseInsensitive))
            names.append(a);
    }
    std::sort(names.begin(), names.end(), [](const QString& x, const QString& y) {
        return QString::compare(x, y, Qt::CaseInsensitive) < 0;
    });
    return names;
}

} // namespace velor

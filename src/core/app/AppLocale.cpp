/*
 * Keeps one program-wide locale, created on first use. That locale is the system locale, or German
 * (Germany) when the system reports C. setAppLocale can replace it at any time.
 */
#include "app/AppLocale.h"

#include <optional>

namespace velor {
namespace {

std::optional<QLocale>& stored()
{
    static std::optional<QLocale> locale;
    return locale;
}

} // namespace

const QLocale& appLocale()
{
    auto& l = stored();
    if (!l) {
        const QLocale system = QLocale::system();
        if (system.language() == QLocale::C)
            l = QLocale(QLocale::German, QLocale::Germany);
        else
            l = system;
    }
    return *l;
}

void setAppLocale(const QLocale& locale) { stored() = locale; }

} // namespace velor

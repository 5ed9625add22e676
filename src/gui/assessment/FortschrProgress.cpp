/*
 * Turns a TFFortschr window into a progress callback that captures the window by reference, so the
 * window must outlive the returned function.
 */
#include "gui/assessment/FortschrProgress.h"

#include "gui/common/TFFortschr.h"

#include <QLabel>

namespace velor {

ProgressFn fortschrProgress(TFFortschr& window)
{
    return [&window](const QString& text, int percent) {
        if (window.LabelFunktion->text() != text)
            window.setHeading(text);
        window.setPosition(percent);
        window.processEvents(percent >= 100);
    };
}

} // namespace velor

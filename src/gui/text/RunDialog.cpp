/*
 * Keeps one process-wide runner which, while set, replaces QDialog::exec for every dialog shown
 * through runDialog.
 */
#include "gui/text/RunDialog.h"

#include <QDialog>

namespace velor {
namespace {
DialogRunner& runnerSlot()
{
    static DialogRunner runner;
    return runner;
}
} // namespace

int runDialog(QDialog& dialog)
{
    if (const DialogRunner& r = runnerSlot())
        return r(dialog);
    return dialog.exec();
}

DialogRunner setDialogRunner(DialogRunner runner)
{
    // Moving out first leaves the slot empty before the new runner goes in.
    DialogRunner previous = std::move(runnerSlot());
    runnerSlot() = std::move(runner);
    return previous;
}

} // namespace velor

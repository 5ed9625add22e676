#pragma once

#include <functional>

class QDialog;

namespace velor {

// Shows a dialog modally and returns its result. The text-module dialogs and the editors
// open their sub-dialogs through this, so tests can drive those dialogs instead of blocking
// in exec().
int runDialog(QDialog& dialog);

using DialogRunner = std::function<int(QDialog&)>;
// Installs a runner (empty: exec()); returns the previous one.
DialogRunner setDialogRunner(DialogRunner runner);

} // namespace velor

// The backup command of the main window.
#include "gui/app/TFMain.h"
#include "gui/worksystem/TFBackup.h"

#include <QAction>

namespace velor {

void TFMain::wireBackup()
{
    wire(DateiBackupItem, &TFMain::DateiBackupItemClick);
    runBackupDialog = [](TFBackup& dlg) { return dlg.exec(); };
}

void TFMain::DateiBackupItemClick()
{
    // Only while no work system is open (the command is off otherwise); the result is not used.
    TFBackup dlg(this);
    runBackupDialog(dlg);
}

} // namespace velor

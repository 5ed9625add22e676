// The main window's command for the hazard profile of an assessment.
#include "gui/app/TFMain.h"
#include "gui/profile/TFProfil.h"
#include "gui/text/RunDialog.h"

namespace velor {

void TFMain::BewertungProfilItemClick()
{
    const TBewertungsBefehl befehl = TBewertungsBefehl::standard(true, true);
    const QString key = ChooseAssessment(befehl);
    if (key.isEmpty())
        return;
    showProfile(key, this);
}

void TFMain::showProfile(const QString& key, QWidget* owner)
{
    TFProfil dlg(owner);
    dlg.bewertungsid = key;
    runDialog(dlg);
}

} // namespace velor

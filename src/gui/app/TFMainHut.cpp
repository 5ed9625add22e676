// The main window's command for the key indicator method of an assessment.
#include "gui/app/TFMain.h"
#include "gui/special/TFHut_LMM.h"
#include "gui/text/RunDialog.h"

namespace velor {

void TFMain::BewertungHUTItemClick()
{
    const TBewertungsBefehl befehl = TBewertungsBefehl::standard(true, true);
    const QString key = ChooseAssessment(befehl);
    if (key.isEmpty())
        return;
    TFHut_LMM dlg(this);
    dlg.bewertungsid = key;
    runDialog(dlg);
}

} // namespace velor

// The main window's command for the key indicator method of an assessment.
#include "gui/app/TFMain.h"
#include "gui/special/TFHut_LMM.h"
#include "gui/text/RunDialog.h"

namespace velor {

void TFMain::BewertungHUTItemClick()
{
    TBewertungsBefehl befehl;
    befehl.fehlerMeldung = QStringLiteral("Dieses Arbeitssystem hat noch keine Bewertung. "
                                          "\r\n\r\nBitte legen Sie erst eine Bewertung an.");
    befehl.neueBewertung = true;
    befehl.weiter = true;
    befehl.dublettenPruefung = true;
    const QString key = ChooseAssessment(befehl);
    if (key.isEmpty())
        return;
    TFHut_LMM dlg(this);
    dlg.bewertungsid = key;
    runDialog(dlg);
}

} // namespace velor

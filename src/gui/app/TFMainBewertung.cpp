// The main window's command for rating the hazards of an assessment.
#include "gui/app/TFMain.h"
#include "gui/assessment/TFBewertung.h"
#include "gui/text/RunDialog.h"

namespace velor {

void TFMain::BewertungOeffnenItemClick()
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
    TFBewertung dlg(this);
    dlg.bewertungsschluessel = key;
    // The profile opens over the editor and reads its working copies.
    connect(&dlg, &TFBewertung::profilRequested, this,
            [this, &dlg](const QString& k) { showProfile(k, &dlg); });
    runDialog(dlg);
}

} // namespace velor

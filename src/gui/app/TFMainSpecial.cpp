// The main window's commands for the substance table and the protective equipment sheet.
#include "gui/app/TFMain.h"
#include "gui/special/TFGefStoffTabelle.h"
#include "gui/special/TFPSAMaennchen.h"
#include "gui/text/RunDialog.h"

namespace velor {
namespace {

TBewertungsBefehl specialCommand()
{
    TBewertungsBefehl befehl;
    befehl.fehlerMeldung = QStringLiteral("Dieses Arbeitssystem hat noch keine Bewertung. "
                                          "\r\n\r\nBitte legen Sie erst eine Bewertung an.");
    befehl.neueBewertung = true;
    befehl.weiter = true;
    befehl.dublettenPruefung = true;
    return befehl;
}

} // namespace

void TFMain::BewertungGefStoffeItemClick()
{
    const QString key = ChooseAssessment(specialCommand());
    if (key.isEmpty())
        return;
    TFGefStoffTabelle dlg(this);
    dlg.bewertungsid = key;
    runDialog(dlg);
}

void TFMain::BewertungPSAItemClick()
{
    const QString key = ChooseAssessment(specialCommand());
    if (key.isEmpty())
        return;
    TFPSAMaennchen dlg(this);
    dlg.bewertungsid = key;
    runDialog(dlg);
}

} // namespace velor

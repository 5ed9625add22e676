// The main window's commands for the substance table and the protective equipment sheet.
#include "gui/app/TFMain.h"
#include "gui/special/TFGefStoffTabelle.h"
#include "gui/special/TFPSAMaennchen.h"
#include "gui/text/RunDialog.h"

namespace velor {
void TFMain::BewertungGefStoffeItemClick()
{
    const QString key = ChooseAssessment(TBewertungsBefehl::standard(true, true));
    if (key.isEmpty())
        return;
    TFGefStoffTabelle dlg(this);
    dlg.bewertungsid = key;
    runDialog(dlg);
}

void TFMain::BewertungPSAItemClick()
{
    const QString key = ChooseAssessment(TBewertungsBefehl::standard(true, true));
    if (key.isEmpty())
        return;
    TFPSAMaennchen dlg(this);
    dlg.bewertungsid = key;
    runDialog(dlg);
}

} // namespace velor

// The main window's command for the measures overview across work systems: the user ticks
// assessments of any work systems, then their measures are listed in one table.
#include "gui/app/TFMain.h"

#include "app/PrgSettings.h"
#include "gui/measures/TFMultiAPAuswahl.h"
#include "gui/measures/TFMultiMassnAuflistung.h"
#include "gui/text/RunDialog.h"
#include "platform/Path.h"
#include "platform/Services.h"

namespace velor {

void TFMain::wireMultiMassn()
{
    wire(DateiMassnItem, &TFMain::DateiMassnItemClick);
}

void TFMain::DateiMassnItemClick()
{
    QStringList chosen;
    {
        TFMultiAPAuswahl dlg(this);
        dlg.stammpfad = prg().projektpfad;
        // The list is filled on cancel too; only OK hands it on.
        if (runDialog(dlg) != mrOk)
            return;
        chosen = dlg.MarkBewListe;
    }
    if (chosen.isEmpty()) {
        services().information(QStringLiteral("Es wurde keine Bewertung ausgewählt."));
        return;
    }
    TFMultiMassnAuflistung dlg(this);
    dlg.stammpfad = Path::dir(prg().projektpfad);
    dlg.BewListe = chosen;
    runDialog(dlg);
}

} // namespace velor

// The routing-slip commands of the main window: the slip of one assessment and the list of
// all slips, from which another work system can be opened.
#include "app/PrgSettings.h"
#include "gui/app/TFMain.h"
#include "gui/text/RunDialog.h"
#include "gui/worksystem/TFLaufzettel.h"
#include "gui/worksystem/TFLaufzettelListe.h"
#include "platform/Path.h"
#include "platform/Services.h"
#include "worksystem/WorkSystemLifecycle.h"

#include <QPushButton>

namespace velor {

void TFMain::wireLaufzettel()
{
    wire(BewertungLaufzettelItem, &TFMain::BewertungLaufzettelItemClick);
    wire(DateiLaufzettelItem, &TFMain::DateiLaufzettelItemClick);
}

void TFMain::BewertungLaufzettelItemClick()
{
    // Without an assessment one is created first; the command then stops.
    const QString key = ChooseAssessment(TBewertungsBefehl::standard(false, false));
    if (key.isEmpty())
        return;
    TFLaufzettel dlg(this);
    dlg.bewertungsid = key;
    runDialog(dlg);
}

void TFMain::DateiLaufzettelItemClick()
{
    TPrgSettings& s = prg();
    TFLaufzettelListe dlg(this);
    dlg.stammpfad = s.projektpfad;
    if (runDialog(dlg) != mrOk || dlg.projekt.isEmpty())
        return;
    openSlipWorkSystem(dlg.projekt, dlg.bewertung, dlg.beschr, dlg.datum);
}

void TFMain::openSlipWorkSystem(const QString& projekt, const QString& bewertung,
                                const QString& beschr, const QString& datum)
{
    TPrgSettings& s = prg();
    // The lock that goes is the work system's, not an open archive's.
    leaveArchive();
    if (s.aktprojekt.size() >= 2)
        RemoveLockFile(s.aktprojekt);
    s.aktprojekt.clear();
    s.isarchiv = false;
    clearMerkzettel();
    if (!openWorkSystem(Path::join(s.projektpfad, projekt))) {
        workSystemClosed();
        return;
    }
    m_started = true;
    UpdateMenuState();
    const QString key = DefaultAssessmentOf(s.aktprojekt);
    if (key.size() >= 1 && key.size() <= 4)
        fillMerkzettel(bewertung, beschr, datum);
    else
        BtnMerkzettelAdd->setEnabled(false);
    setLastStatusPanel(QStringLiteral(" Arbeitssystem: ") + s.aktprojekt);
}

} // namespace velor

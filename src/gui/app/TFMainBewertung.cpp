// The main window's commands for creating an assessment and rating its hazards.
#include "app/PrgSettings.h"
#include "assessment/Templates.h"
#include "gui/app/TFMain.h"
#include "gui/assessment/SaveTreeAsTemplate.h"
#include "gui/assessment/TFBewertung.h"
#include "gui/common/ErrorGuard.h"
#include "gui/text/RunDialog.h"
#include "platform/Services.h"

#include <QPushButton>

namespace velor {

void TFMain::BewertungOeffnenItemClick()
{
    const TBewertungsBefehl befehl = TBewertungsBefehl::standard(true, true);
    const QString key = ChooseAssessment(befehl);
    if (key.isEmpty())
        return;
    editAssessment(key);
}

void TFMain::editAssessment(const QString& key)
{
    TFBewertung dlg(this);
    dlg.bewertungsschluessel = key;
    connect(&dlg, &TFBewertung::vorlageRequested, this,
            [&dlg] { runGuarded([&] { SaveTreeAsTemplate(dlg); }); });
    // The profile opens over the editor and reads its working copies.
    connect(&dlg, &TFBewertung::profilRequested, this,
            [this, &dlg](const QString& k) { showProfile(k, &dlg); });
    runDialog(dlg);
}

void TFMain::BewertungNeuItemClick()
{
    NewAssessment(true);
}

QString TFMain::NewAssessment(bool fromMenu)
{
    const TPrgSettings& s = prg();
    // An archive is a frozen copy: nothing is added to it.
    if (s.isarchiv) {
        services().information(
            QStringLiteral("In einem Archiv können keine neuen Bewertungen angelegt werden."));
        return QString();
    }
    services().information(
        QStringLiteral("Bitte wählen Sie zunächst die Vorlage, nach deren Muster die neue "
                       "Bewertung angelegt werden soll."));
    const QString templateDir = chooseTemplate ? chooseTemplate() : QString();
    if (templateDir.isEmpty())
        return QString();
    const QString key = CreateAssessmentFromTemplate(templateDir, s.aktprojekt);
    if (key.isEmpty())
        return QString();
    // Several assessments and none noted: the Merkzettel can take one now.
    const QString current = DefaultAssessmentOf(s.aktprojekt);
    if (current.size() >= 1 && current.size() <= 4)
        BtnMerkzettelAdd->setEnabled(true);
    if (fromMenu)
        editAssessment(key);
    return key;
}

} // namespace velor

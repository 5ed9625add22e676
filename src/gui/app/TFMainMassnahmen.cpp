// The main window's commands for the measures lists of an assessment.
#include "gui/app/TFMain.h"
#include "gui/measures/TFMassnAuflistung.h"
#include "gui/measures/TFWVorlage.h"
#include "gui/text/RunDialog.h"
#include "platform/Services.h"

#include <QLabel>

namespace velor {

// With no assessment one is created first and the command stops; for a follow-up list the date
// dialog is asked first, and cancelling it stops too.
void TFMain::showMeasures(const QString& caption, bool offene, bool erledigte, bool followUp)
{
    const QString key = ChooseAssessment(TBewertungsBefehl::standard(false, false));
    if (key.isEmpty())
        return;
    // Stay 0 for ordinary lists; only the follow-up list sets a date and type.
    int datum = 0;
    int typ = 0;
    if (followUp) {
        TFWVorlage ask(this);
        if (runDialog(ask) != mrOk)
            return;
        // The chosen follow-up date is handed on as a day number.
        datum = dayNumberOf(ask.wvorldat);
        typ = ask.wvTyp();
    }
    TFMassnAuflistung dlg(this);
    dlg.setWindowTitle(caption);
    dlg.bewertungsid = key;
    dlg.einschl_offene = offene;
    dlg.einschl_erledigte = erledigte;
    dlg.wiedervorlage = followUp;
    dlg.wv_datum = datum;
    dlg.wv_typ = typ;
    dlg.StatusPanel1->setText(QStringLiteral(" Arbeitssystem: ") + workSystemTitle());
    runDialog(dlg);
}

// Alle lists open and done measures, Offene only open, Erledigte only done, and Wiedervorlage both
// plus the follow-up filter.
void TFMain::BewertungAlleMItemClick()
{
    showMeasures(QStringLiteral("Alle Maßnahmen"), true, true, false);
}
void TFMain::BewertungOffeneMItemClick()
{
    showMeasures(QStringLiteral("Offene Maßnahmen"), true, false, false);
}
void TFMain::BewertungErledigteMItemClick()
{
    showMeasures(QStringLiteral("Erledigte Maßnahmen"), false, true, false);
}
void TFMain::BewertungWiedervorlageItemClick()
{
    showMeasures(QStringLiteral("Wiedervorlage"), true, true, true);
}

} // namespace velor

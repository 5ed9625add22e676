#include "gui/assessment/SaveTreeAsTemplate.h"

#include "app/PrgSettings.h"
#include "assessment/HazardTreeFile.h"
#include "assessment/Templates.h"
#include "gui/assessment/TFBewertung.h"
#include "platform/Services.h"

#include <QLineEdit>

namespace velor {

void SaveTreeAsTemplate(TFBewertung& dlg)
{
    if (services().confirm(
            QStringLiteral("Wollen Sie diesen Gefährdungsbaum einschl. der Bewertungshinweise als "
                           "Vorlage für neue Bewertungen speichern?"),
            MsgButtons::YesNoCancel) != mrYes)
        return;
    const auto answer = services().inputBox(QStringLiteral("Als neue Vorlage speichern"),
                                            QStringLiteral("Bitte geben Sie eine Beschreibung an:"),
                                            dlg.EditBeschreibung->text());
    if (!answer)
        return;
    // A description of blanks would be saved but never listed by the template chooser.
    if (!IsUsableTemplateDescription(*answer)) {
        services().information(
            QStringLiteral("Es kann keine neue Vorlage ohne Beschreibung angelegt werden."));
        return;
    }
    AssessmentEditor& editor = dlg.editor();
    bool saved = false;
    {
        // Nothing in the editor can be pressed while its tree is written.
        dlg.setEnabled(false);
        struct Enable {
            TFBewertung& d;
            ~Enable() { d.setEnabled(true); }
        } enable{dlg};
        // Hint texts typed into the fields of the node shown belong to the tree as well.
        editor.storeHints();
        saved = SaveHazardTree(editor.tree(), editor.baumdatei, editor.bewdatei);
    }
    // A tree that could not be written (after its message) never becomes a template.
    if (!saved)
        return;
    StoreTreeAsTemplate(prg().prgpfad + QStringLiteral("Vorlagen"), editor.baumdatei, *answer);
}

} // namespace velor

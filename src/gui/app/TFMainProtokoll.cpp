// The main window's commands for the protocol of an assessment: printer and PDF.
#include "app/PrgSettings.h"
#include "gui/app/TFMain.h"
#include "gui/protocol/TFProtokollDlg.h"
#include "gui/text/RunDialog.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"

namespace velor {

namespace {

void showProtocolDialog(QWidget* parent, const QString& key, bool pdf)
{
    TFProtokollDlg dlg(parent);
    dlg.druckdatei = key;
    dlg.ispdf = pdf;
    runDialog(dlg);
}

} // namespace

void TFMain::BewertungProtokollDruckItemClick()
{
    const QString key = ChooseAssessment(TBewertungsBefehl::standard(true, true));
    if (key.isEmpty())
        return;
    showProtocolDialog(this, key, false);
}

void TFMain::BewertungProtokollPDFItemClick()
{
    const QString key = ChooseAssessment(TBewertungsBefehl::standard(true, true));
    if (key.isEmpty())
        return;
    // The PDF folder of the work system (an open archive's PDFs go to its work system).
    const TPrgSettings& s = prg();
    const QString home = s.isarchiv && s.archivpfad.size() >= 2 ? s.archivpfad : s.aktprojekt;
    if (!Fs::makePath(Path::join(home, QStringLiteral("PDF")))) {
        services().error(
            QStringLiteral("Das Verzeichnis für die PDF-Protokolle konnte nicht angelegt werden."
                           "\r\n\r\nBitte wenden Sie sich an Ihren Systemadministrator."));
        return;
    }
    showProtocolDialog(this, key, true);
}

} // namespace velor

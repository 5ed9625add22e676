// Save as copy and the archive commands of the main window: the archive panel, archiving an
// assessment, opening and closing an archive.
#include "gui/app/TFMain.h"

#include "app/FileHelpers.h"
#include "app/PrgSettings.h"
#include "gui/app/TFOpenBewertung.h"
#include "gui/common/CopyTreeWithProgress.h"
#include "gui/common/HourglassCursor.h"
#include "gui/worksystem/TFSpeichernUnter.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"
#include "worksystem/Archive.h"
#include "worksystem/WorkSystemCopy.h"
#include "worksystem/WorkSystemLifecycle.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace velor {
namespace {

// Filled panels take the tooltip background colour and empty ones the button colour; the colour is
// visible only because the panel builder turns on autoFillBackground.
void setArchivPanelColour(QLabel* panel, bool filled)
{
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, filled ? QApplication::palette().color(QPalette::ToolTipBase)
                                          : QApplication::palette().color(QPalette::Button));
    panel->setPalette(pal);
}

// Shown both when the pre-check finds a non-empty target directory and when the copy itself
// reports TargetExists.
const QString kTargetExists = QStringLiteral(
    "In dem angegebenen Zielverzeichnis existiert schon ein Arbeitssystem. Bitte löschen Sie dieses, bevor Sie "
    "in das Verzeichnis speichern.");

} // namespace

QWidget* TFMain::buildArchivPanel()
{
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("PanelArchiv"));
    auto* row = new QHBoxLayout(box);
    row->addWidget(new QLabel(QStringLiteral("Archiv:"), box));
    // Each archive label is framed, fills its own background and starts in the empty colour; only
    // the description gets stretch 3, so it takes the spare width of the row.
    auto panel = [&](const char* name, int stretch, int minWidth) {
        auto* p = new QLabel(box);
        p->setObjectName(QString::fromLatin1(name));
        p->setFrameShape(QFrame::StyledPanel);
        p->setAutoFillBackground(true);
        p->setMinimumWidth(minWidth);
        setArchivPanelColour(p, false);
        row->addWidget(p, stretch);
        return p;
    };
    PanelAVerzeichnis = panel("PanelAVerzeichnis", 0, 60);
    PanelAKodierung = panel("PanelAKodierung", 0, 80);
    PanelABeschreibung = panel("PanelABeschreibung", 3, 120);
    PanelAStand = panel("PanelAStand", 0, 90);
    PanelADatum = panel("PanelADatum", 0, 120);
    BtnCloseArchiv = new QPushButton(QStringLiteral("Archiv schließen"), box);
    BtnCloseArchiv->setObjectName(QStringLiteral("BtnCloseArchiv"));
    // Starts disabled; the enabledChanged connection in wireArchiv then keeps it in step with the
    // close-archive command.
    BtnCloseArchiv->setEnabled(false);
    row->addWidget(BtnCloseArchiv);
    return box;
}

void TFMain::wireArchiv()
{
    wire(DateiSpeichernunterItem, &TFMain::DateiSpeichernunterItemClick);
    wire(ArchivEinstellenItem, &TFMain::ArchivEinstellenItemClick);
    wire(ArchivOeffnenItem, &TFMain::ArchivOeffnenItemClick);
    wire(ArchivSchliessenItem, &TFMain::ArchivSchliessenItemClick);
    // The button triggers the menu action, so both run ArchivSchliessenItemClick with its isarchiv
    // guard.
    connect(BtnCloseArchiv, &QPushButton::clicked, ArchivSchliessenItem, &QAction::trigger);
    connect(ArchivSchliessenItem, &QAction::enabledChanged, BtnCloseArchiv, &QPushButton::setEnabled);
    runSaveAsDialog = [](TFSpeichernUnter& dlg) { return dlg.exec(); };
}

void TFMain::fillArchivPanel(const QStringList& values)
{
    QLabel* panels[] = {PanelAVerzeichnis, PanelAKodierung, PanelABeschreibung, PanelAStand, PanelADatum};
    // An empty list blanks all five panels in the empty colour; otherwise each gets a leading
    // space plus its value, and value(i) yields an empty string for missing entries, so a
    // three-item list leaves panels 4 and 5 as " " in the filled colour.
    for (int i = 0; i < 5; ++i) {
        if (values.isEmpty())
            panels[i]->clear();
        else
            panels[i]->setText(u' ' + values.value(i));
        setArchivPanelColour(panels[i], !values.isEmpty());
    }
}

void TFMain::DateiSpeichernunterItemClick()
{
    // A copy is made of the work system, never of an archive inside it.
    leaveArchive();
    TPrgSettings& s = prg();
    TFSpeichernUnter dlg(this);
    if (runSaveAsDialog(dlg) != mrOk)
        return;
    const int number = dlg.number();
    // Stops without copying when IsFreeNumber rejects the number for the scan the dialog made.
    if (!IsFreeNumber(dlg.scan, number))
        return;
    // The copy goes into the directory that contains projektpfad, under the name VerzText gives
    // the chosen number.
    const QString target = Path::join(Fs::resolve(Path::dir(s.projektpfad)), VerzText(number));
    // An existing but empty directory is accepted as target; only a non-empty one stops the
    // command.
    if (Fs::exists(target) && !IsEmptyDirectory(target)) {
        services().error(kTargetExists);
        return;
    }
    const QString source = s.aktprojekt;
    const TApKennung kennung = dlg.kennung();
    // Starts as Failed, so a copy that never reports a result ends in the error message.
    CopyAsResult result = CopyAsResult::Failed;
    // The source stays open and locked until the copy is complete.
    RunCopyWithProgress(this, QStringLiteral("Arbeitssystem wird kopiert ..."), [&](const CopyProgress& progress) {
        result = CopyWorkSystemAs(source, s.projektpfad, number, kennung, progress);
        return result == CopyAsResult::Ok;
    });
    if (result == CopyAsResult::TargetExists) {
        services().error(kTargetExists);
        return;
    }
    if (result != CopyAsResult::Ok) {
        services().error(QStringLiteral("Fehler beim Kopieren der Dateien. Die Kopie des Arbeitssystems wurde nicht "
                                        "angelegt.\r\n\r\nBitte fragen Sie Ihren Adminstrator."));
        return;
    }
    // Only after a successful copy is the source unlocked and closed, and only then is the target
    // opened; if opening fails the source stays closed.
    RemoveLockFile(source);
    workSystemClosed();
    if (!openWorkSystem(target))
        return;
    // Runs on s.aktprojekt after openWorkSystem has made the copy the open work system.
    ClearReadOnlyFlags(s.aktprojekt);
    UpdateMenuState();
    const QString key = DefaultAssessmentOf(s.aktprojekt);
    // Enabled for a result of 1 to 4 characters: a single key, or "123" for several assessments;
    // an empty result turns it off.
    BtnMerkzettelAdd->setEnabled(key.size() >= 1 && key.size() <= 4);
    setLastStatusPanel(QStringLiteral(" Arbeitssystem: ") + s.aktprojekt);
    services().information(QStringLiteral("Das Arbeitssystem wurde in das angegebene Verzeichnis kopiert. Diese "
                                          "KOPIE ist jetzt als aktuelles Arbeitssystem geöffnet."));
}

void TFMain::ArchivEinstellenItemClick()
{
    TPrgSettings& s = prg();
    // Archiving needs an open work system (path of at least two characters) and no archive open.
    if (s.isarchiv || s.aktprojekt.size() < 2)
        return;
    // Only the message is set: no quiet creation, no continuation and no duplicate check.
    TBewertungsBefehl befehl;
    befehl.fehlerMeldung =
        QStringLiteral("Dieses Arbeitssystem hat noch keine Bewertung. \r\n\r\nEin Archiv kann nicht angelegt werden.");
    const QString key = ChooseAssessment(befehl);
    if (key.isEmpty())
        return;
    // Only Yes continues; No and Cancel both stop.
    if (services().messageBox(QStringLiteral("Wollen Sie den aktuellen Stand dieser Bewertung in ein Archiv "
                                             "kopieren?\r\n\r\nSie können die Bewertung im Archiv jederzeit wieder "
                                             "ansehen, jedoch nicht mehr ändern."),
                              MsgIcon::Information, MsgButtons::YesNoCancel) != mrYes)
        return;
    TArchivErgebnis result;
    {
        // Scoped so the busy cursor is restored before the result message appears.
        HourglassCursor hourglass;
        result = CreateArchive(s.aktprojekt, key, services().now());
    }
    // Both outcomes use the same ArchiveResultMessage text; only the kind of message box differs.
    if (result.status == TArchivErgebnis::Ok)
        services().information(ArchiveResultMessage(result));
    else
        services().error(ArchiveResultMessage(result));
}

void TFMain::ArchivOeffnenItemClick()
{
    TPrgSettings& s = prg();
    if (s.isarchiv || s.aktprojekt.size() < 2)
        return;
    if (!HasArchiveDir(s.aktprojekt)) {
        services().information(QStringLiteral("Dieses Arbeitssystem hat kein Archiv, das geöffnet werden kann."));
        return;
    }
    TFOpenBewertung dlg(this);
    dlg.archivsuche = true;
    dlg.projektpfad = s.aktprojekt;
    dlg.statusText = QStringLiteral(" Arbeitssystem: ") + workSystemTitle();
    if (runChooser(dlg) != mrOk || dlg.auswahl.isEmpty())
        return;
    // The chosen entry is relative to the open work system and must be an existing directory.
    const QString archive = Path::join(s.aktprojekt, dlg.auswahl);
    if (!Fs::isDir(archive))
        return;
    // The Merkzettel refers to assessments of the work system, so it is emptied and both its
    // buttons are off while the archive is open.
    clearMerkzettel();
    PanelMZBeschreibung->setText(QStringLiteral(" "));
    PanelMZStand->setText(QStringLiteral(" "));
    BtnMerkzettelAdd->setEnabled(false);
    BtnMerkzettelLeeren->setEnabled(false);
    // The work-system path is kept in archivpfad while aktprojekt becomes the parent of the chosen
    // archive path; the PDF command relies on archivpfad to find the work system.
    s.archivpfad = s.aktprojekt;
    s.aktprojekt = Path::dir(archive);
    s.isarchiv = true;
    // Order matches the panels: directory, key, description, assessment date, archiving date.
    fillArchivPanel({dlg.auswahl, dlg.abeschr, dlg.archivbeschr, dlg.archivstand, dlg.archivdatum});
    // Runs after isarchiv is set, so the commands switch to the archive state.
    UpdateMenuState();
}

void TFMain::ArchivSchliessenItemClick()
{
    TPrgSettings& s = prg();
    // Does nothing when no archive is open, e.g. when the button is clicked in another state.
    if (!s.isarchiv)
        return;
    leaveArchive();
    // Re-evaluates the Merkzettel add button from the assessments of s.aktprojekt after
    // leaveArchive has run.
    const QString key = DefaultAssessmentOf(s.aktprojekt);
    BtnMerkzettelAdd->setEnabled(key.size() >= 1 && key.size() <= 4);
}

} // namespace velor

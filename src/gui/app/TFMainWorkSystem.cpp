// The work-system commands of the main window: new, open, close, delete, and the choice of
// the assessment a command works on.
#include "gui/app/TFMain.h"

#include "app/FileHelpers.h"
#include "app/PrgSettings.h"
#include "gui/app/TFOpenBewertung.h"
#include "gui/assessment/TFDoppelteKnoten.h"
#include "gui/structure/TFZuordnung.h"
#include "gui/text/RunDialog.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"
#include "structure/StructureFileName.h"
#include "worksystem/WorkSystemLifecycle.h"

#include <QLabel>
#include <QPushButton>

namespace velor {
namespace {

// Appended to each folder message in openWorkSystem, so the user reads the name of the folder that
// failed followed by this request to contact the administrator.
const QString kAdminSuffix =
    QStringLiteral(" konnte nicht angelegt werden.\r\n\r\nBitte wenden Sie sich an Ihren Systemadministrator.");

// Accepts a chosen path only if its last component passes IsWorkSystemDirName, its resolved parent
// matches the resolved work-systems root (both taken through Path::dir), and it exists as a
// directory. Trailing slashes are stripped first so the last component is the directory name:
// "/as/12345//" becomes "/as/12345", whose name is "12345" and whose parent is "/as".
bool isWorkSystemDir(const QString& dir)
{
    QString d = dir;
    while (d.endsWith(u'/'))
        d.chop(1);
    if (!IsWorkSystemDirName(Path::fileName(d)))
        return false;
    const QString root = Fs::resolve(Path::dir(prg().projektpfad));
    return Path::dir(Fs::resolve(Path::directoryOf(d))) == Path::dir(root) && Fs::isDir(d);
}

} // namespace

// The key is derived from the work-system directory together with the code currently shown in
// PanelMZKodierung.
QString TFMain::DefaultAssessmentOf(const QString& dir) const
{
    return velor::DefaultAssessmentOf(dir, PanelMZKodierung->text());
}

// Returns the key a command works on, or an empty string when the command must not run. An empty
// default key either stops with befehl.fehlerMeldung or, when the command allows a new assessment,
// the quiet-creation hook is set and no archive is open, creates one and reads the default key
// again. A key shorter than six characters is replaced by the user's pick in TFOpenBewertung; "in
// Merkzettel" also adds the pick to the note list and still returns it. The duplicate-node check
// runs last, only when the command asks for it.
QString TFMain::ChooseAssessment(const TBewertungsBefehl& befehl)
{
    const TPrgSettings& s = prg();
    QString key = DefaultAssessmentOf(s.aktprojekt);
    if (key.isEmpty()) {
        // An archive is frozen: no assessment is created in it.
        if (!befehl.neueBewertung || !newAssessmentQuiet || s.isarchiv) {
            services().information(befehl.fehlerMeldung);
            return QString();
        }
        if (!newAssessmentQuiet() || !befehl.weiter)
            return QString();
        key = DefaultAssessmentOf(s.aktprojekt);
        if (key.isEmpty())
            return QString();
    }
    // E.g. a default key "12" (size 2) opens the chooser, while a six-character key is returned
    // without asking.
    if (key.size() < 6) {
        TFOpenBewertung dlg(this);
        dlg.projektpfad = s.aktprojekt;
        dlg.statusText = QStringLiteral(" Arbeitssystem: ") + workSystemTitle();
        const int result = runChooser(dlg);
        if (result == mrYes)
            fillMerkzettel(dlg.auswahl, dlg.abeschr, dlg.astand);
        else if (result != mrOk)
            return QString();
        // Only OK and Yes get here; an empty selection, as from an empty list, still ends the
        // command.
        key = dlg.auswahl;
        if (key.isEmpty())
            return QString();
    }
    if (befehl.dublettenPruefung)
        CheckDuplicateNodeIds(this, key);
    return key;
}

// Adds an assessment to the note list without running a command: both OK and "in Merkzettel"
// count, and the pick is checked for duplicate node ids before it is added.
void TFMain::BtnMerkzettelAddClick()
{
    TFOpenBewertung dlg(this);
    dlg.projektpfad = prg().aktprojekt;
    dlg.statusText = QStringLiteral(" Arbeitssystem: ") + workSystemTitle();
    const int result = runChooser(dlg);
    if ((result != mrOk && result != mrYes) || dlg.auswahl.isEmpty())
        return;
    CheckDuplicateNodeIds(this, dlg.auswahl);
    fillMerkzettel(dlg.auswahl, dlg.abeschr, dlg.astand);
}

// While an archive is open, archivpfad holds the work-system path; leaving puts it back into
// aktprojekt, so callers that remove the lock file or compare paths afterwards see the work system
// and not the archive.
void TFMain::leaveArchive()
{
    TPrgSettings& s = prg();
    if (!s.isarchiv)
        return;
    s.aktprojekt = s.archivpfad;
    s.archivpfad.clear();
    s.isarchiv = false;
    fillArchivPanel({});
    UpdateMenuState();
}

// Resets the window to the state without a work system; the lock file is not touched here, so
// callers remove it before calling, while aktprojekt still holds the path.
void TFMain::workSystemClosed()
{
    TPrgSettings& s = prg();
    s.aktprojekt.clear();
    s.isarchiv = false;
    UpdateMenuState();
    clearMerkzettel();
    BtnMerkzettelAdd->setEnabled(false);
    setLastStatusPanel(QStringLiteral(" Heimatverzeichnis: ") + s.prgpfad);
}

// CreateWorkSystem returns an empty path on failure or cancel; then only the menu is refreshed and
// the current work system stays as it was.
void TFMain::DateiNeuItemClick()
{
    TPrgSettings& s = prg();
    const QString dir = CreateWorkSystem(s.projektpfad);
    if (dir.isEmpty()) {
        UpdateMenuState();
        return;
    }
    s.aktprojekt = dir;
    s.isarchiv = false;
    m_started = true;
    clearMerkzettel();
    BtnMerkzettelAdd->setEnabled(false);
    UpdateMenuState();
    // On a new work system the data command runs right away when it is wired, and the menu is
    // refreshed again since that command may change what is enabled.
    if (isWired(BearbAPDatenItem)) {
        BearbAPDatenItem->trigger();
        UpdateMenuState();
    }
    setLastStatusPanel(QStringLiteral(" Arbeitssystem: ") + s.aktprojekt);
}

// Makes dir the current work system: resolves it, creates the missing picture and file folders (a
// failure is only reported and opening goes on) and writes the lock file. Only a failed lock file
// aborts: aktprojekt is cleared and false tells callers to skip the rest of opening.
bool TFMain::openWorkSystem(const QString& dir)
{
    TPrgSettings& s = prg();
    s.isarchiv = false;
    s.aktprojekt = Path::dir(Fs::resolve(dir));
    const struct {
        const char* sub;
        const char* message;
    } dirs[] = {
        {"Bilder", "Das Verzeichnis für die Bilddateien"},
        {"Bilder/Org", "Das Org-Verzeichnis für die Bilder"},
        {"Dateien", "Das Verzeichnis für die verknüpften Dateien"},
    };
    for (const auto& d : dirs) {
        const QString path = Path::join(s.aktprojekt, QString::fromLatin1(d.sub));
        if (!Fs::isDir(path) && !Fs::makePath(path))
            services().error(QString::fromUtf8(d.message) + kAdminSuffix);
    }
    if (!WriteLockFile(s.aktprojekt)) {
        // A work system on a medium we cannot write to is not left half open.
        services().error(QStringLiteral("In ") + Path::join(s.aktprojekt, LockFileName()) +
                         QStringLiteral(" kann nicht geschrieben werden"));
        s.aktprojekt.clear();
        UpdateMenuState();
        return false;
    }
    return true;
}

void TFMain::DateiOeffnenItemClick()
{
    // Without a chooser hook the call behaves like a cancelled choice.
    openChosenWorkSystem(chooseWorkSystem ? chooseWorkSystem() : QString());
}

// An empty choice keeps the current work system and only refreshes its state below; a non-empty
// one must pass isWorkSystemDir and openWorkSystem, and only then is the note list cleared and
// m_started set.
void TFMain::openChosenWorkSystem(const QString& chosen)
{
    TPrgSettings& s = prg();
    if (!chosen.isEmpty()) {
        if (!isWorkSystemDir(chosen)) {
            services().information(QStringLiteral("Bitte wählen Sie ein Arbeitssystem aus: ein fünfstelliges "
                                                  "Verzeichnis direkt im Verzeichnis der Arbeitssysteme\r\n") +
                                   s.projektpfad);
            return;
        }
        if (!openWorkSystem(chosen))
            return;
        clearMerkzettel();
        m_started = true;
    }
    // After a cancelled choice nothing runs on an empty work-system path.
    if (s.aktprojekt.size() < 2) {
        UpdateMenuState();
        return;
    }
    ClearReadOnlyFlags(s.aktprojekt);
    UpdateMenuState();
    const QString key = DefaultAssessmentOf(s.aktprojekt);
    // The add button is enabled only for a default key of one to four characters: size 3 enables
    // it, sizes 0 and 5 do not.
    BtnMerkzettelAdd->setEnabled(key.size() >= 1 && key.size() <= 4);
    setLastStatusPanel(QStringLiteral(" Arbeitssystem: ") + s.aktprojekt);
}

void TFMain::DateiBetriebItemClick()
{
    TPrgSettings& s = prg();
    TFZuordnung dlg(this);
    dlg.strukturdateiname = StructureFileNameFor(s.bzopfad);
    runDialog(dlg);
    if (dlg.auswahl.isEmpty())
        return;
    // "Arb.-System öffnen": the chosen work system replaces the open one.
    const QString chosen = Path::dir(Fs::resolve(dlg.auswahl));
    // Only an open work system is closed first; choosing the one already open keeps it open with
    // its lock file and only refreshes the menu.
    if (s.aktprojekt.size() >= 2) {
        leaveArchive();
        if (Path::dir(Fs::resolve(s.aktprojekt)) == chosen && !s.isarchiv) {
            UpdateMenuState();
            return;
        }
        // The lock file goes before workSystemClosed, because that call clears aktprojekt.
        RemoveLockFile(s.aktprojekt);
        workSystemClosed();
    }
    openChosenWorkSystem(chosen);
}

void TFMain::DateiSchliessenItemClick()
{
    if (services().confirm(QStringLiteral("Wollen Sie das aktuelle Arbeitssystem wirklich schließen?"),
                           MsgButtons::YesNoCancel) != mrYes)
        return;
    // leaveArchive runs first so the lock file is removed from the work-system directory rather
    // than from the archive path.
    leaveArchive();
    RemoveLockFile(prg().aktprojekt);
    workSystemClosed();
}

void TFMain::DateiLoeschenItemClick()
{
    if (services().confirm(QStringLiteral("Soll das aktuelle Arbeitssystem wirklich endgültig gelöscht werden ?"),
                           MsgButtons::YesNoCancel) != mrYes)
        return;
    // Deletion needs three answers in a row; anything but Yes here or above, or a cancelled or
    // non-matching input below, leaves the work system untouched.
    if (services().messageBox(
            QStringLiteral("Das Löschen kann nicht rückgängig gemacht werden. \r\n\r\nSIND SIE SICHER ?"),
            MsgIcon::Warning, MsgButtons::YesNoCancel) != mrYes)
        return;
    const auto answer = services().inputBox(QStringLiteral("Letzte Sicherheitsabfrage vor dem Löschen"),
                                            QStringLiteral("Bitte geben Sie die Zahlenfolge 1..6 ein"), QString());
    if (!answer || *answer != QStringLiteral("081279")) {
        services().information(
            QStringLiteral("Falsche Eingabe der Zahlenfolge.\r\n\r\nDas Arbeitssystem wurde NICHT verändert."));
        return;
    }
    leaveArchive();
    TPrgSettings& s = prg();
    RemoveLockFile(s.aktprojekt);
    // The path is copied because workSystemClosed clears aktprojekt; the directory is deleted only
    // after its lock file is gone and the window no longer points at it.
    const QString dir = s.aktprojekt;
    workSystemClosed();
    const bool deleted = DeleteWorkSystemDirectory(s.projektpfad, dir);
    services().messageBox(deleted ? QStringLiteral("Das Arbeitssystem konnte gelöscht werden.")
                                  : QStringLiteral("Das Arbeitssystem konnte NICHT gelöscht werden."),
                          MsgIcon::None, MsgButtons::Ok);
}

} // namespace velor

#pragma once

#include <QString>
#include <vector>

namespace velor {

// Lock file of an open work system; advisory: it tells other users the work system is in
// use and never stops anyone from opening it.
inline QString LockFileName() { return QStringLiteral("gesperrt.flg"); }
// Creates or overwrites the lock file with "Arbeitsplatz ist in Benutzung.". False when it
// cannot be written.
bool WriteLockFile(const QString& workSystemDir);
// Deletes the lock file when present; a file that cannot be deleted is left silently.
void RemoveLockFile(const QString& workSystemDir);
bool IsLocked(const QString& workSystemDir);

// The assessment a command works on: the key noted in the Merkzettel (panel text " " + key,
// at least 4 characters), else the only "*.tre" of the directory in lower case without
// extension, else "123" when there are several, else empty.
QString DefaultAssessmentOf(const QString& workSystemDir, const QString& merkzettelPanel);

// One row of the assessment chooser.
struct TBewertungZeile {
    QString kodierung;    // file name in lower case without ".tre"
    QString beschreibung; // "(Keine Beschreibung vorhanden)" when missing
    QString bewertung;    // "Nohl", "MRL", "Talvik"
    QString stand;        // "(ohne Datum)" when missing or shorter than 5 characters
};
// Rows for every "*.tre" of the directory, sorted by file name in lower case.
std::vector<TBewertungZeile> AssessmentRows(const QString& workSystemDir);
// One row of the archive chooser: the assessment row of the archive's first ".tre" (in sorted
// order; "(Keine Bewer" when there is none) plus the archive's name and archiving date.
struct TArchivZeile {
    QString archiv;     // directory name ("_00001")
    TBewertungZeile bewertung;
    QString archiviert; // first line of archiv.flg, "(ohne Datum)" when missing or shorter than 5
};
// Rows for every directory of the work system whose name begins with "_", sorted by name.
// An archive without ".tre" takes `placeholder` as its file name (cut like one).
std::vector<TArchivZeile> ArchiveRows(const QString& workSystemDir,
                                      const QString& placeholder = QStringLiteral("(Keine Bewertung"));
// The chooser row of one assessment: base is the file name without ".tre".
TBewertungZeile AssessmentRowOf(const QString& dir, const QString& base);
// Method label of the chooser: "1" MRL, "2" Talvik, anything else Nohl.
QString MethodLabel(int method);

// New work system: the first free five-digit directory below the data root with its picture
// directories, the lock file and apinfo.dat holding "[Arbeitssystem]" and "APlatz=namenlos".
// The messages of each failure are shown; a directory left empty by a failure is removed
// again. Returns the directory (with "/") or empty.
QString CreateWorkSystem(const QString& dataRoot);

// A work-system directory is named by five decimal digits ("00001" ...).
bool IsWorkSystemDirName(const QString& name);

// Removes a work-system directory with everything below it. Only a direct child of the data
// root with a five-digit name is touched; symbolic links are removed, never followed. True
// when the directory no longer exists.
bool DeleteWorkSystemDirectory(const QString& dataRoot, const QString& workSystemDir);

} // namespace velor

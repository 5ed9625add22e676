#pragma once

#include <QString>
#include <vector>

namespace velor {

// One row of a linked-file list: a document copied into the work system's "Dateien"
// directory, with the program that opens it.
struct TVerknuepfung {
    QString bezeichnung; // description (ZelleA)
    QString dateiname;   // copy name in "Dateien" (ZelleB)
    QString applikation; // path of the program that opens it (ZelleC)
};

// Status column: "ok", "Keine Applikation", "Applikation nicht gefunden", or "Datei nicht
// gefunden" when the copy is missing (this test wins). A copy name that is not a bare name
// counts as missing.
QString LinkedFileStatus(const TVerknuepfung& row, const QString& filesDir);
// Full path of a row's copy, empty when the stored name is not a bare name.
QString LinkedFileCopyPath(const TVerknuepfung& row, const QString& filesDir);

// A list stored as a row table in its own section ("SGD" + grid name in dateien.dat).
std::vector<TVerknuepfung> ReadLinkedFiles(const QString& file, const QString& section);
// Erases the section and writes the rows; a list whose only row is empty writes nothing
// more. False (after the message) when the file cannot be created.
bool WriteLinkedFiles(const QString& file, const QString& section,
                      const std::vector<TVerknuepfung>& rows, const QString& failureMessage);

// Name for a new copy of `fileName` in the files directory: the name in lower case, or,
// while a file of that name exists (under any case), with 1, 2, ... inserted before the
// extension ("bericht1.pdf"). Empty when fileName is not a bare name.
QString NextLinkedCopyName(const QString& filesDir, const QString& fileName);

// A stored application is used only when it names an existing executable file on this
// machine (never a path of another system).
bool IsUsableApplication(const QString& application);

// Opens a linked document through the services: with the stored application when it is
// usable (started directly with the document as its only argument, in the application's
// directory, no shell), else with the desktop's default application for the document.
// False when nothing was started.
bool OpenLinkedDocument(const QString& application, const QString& document);

} // namespace velor

#pragma once

#include "worksystem/WorkSystemScan.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace velor {

// One assessment of the selection tree.
struct TSelBewertung {
    QString bewertungsid; // the assessment file's name as on disk, e.g. "ABCD1234.DAT"
    QString key;          // bewertungsid without its last 4 characters
    QString bezeichnung;  // "beschreibung" of the file's header; "namenlos" when empty
};

// One work system of the selection tree with its assessments in sorted order.
struct TSelArbeitssystem {
    QString verzeichnis; // directory name as on disk (upper case on Windows-written roots)
    QString bezeichnung; // "APlatz"
    QString bilddatei;   // full path of the work-system picture; empty when none
    std::vector<TSelBewertung> bewertungen;
};

// The work systems of a root as the assessment selection shows them: every subdirectory (of
// any name) whose apinfo.dat names an "APlatz" and which holds at least one ".dat" file of
// any case whose name begins with a character up to "9"; sorted by directory name without
// regard to case. Uses the browser's directory walk. `progress` gets (i, n) after each
// candidate and may return false to stop.
std::vector<TSelArbeitssystem>
ScanSelectionTree(const QString& root, const std::function<bool(int, int)>& progress = {});

// Caption of a work-system node: "APlatz", or directory + " - " + "APlatz".
QString SelectionWorkSystemCaption(const TSelArbeitssystem& ws, bool showDirectory);
// Caption of an assessment node: the description, or "(" + key + ") " + description.
QString SelectionAssessmentCaption(const TSelBewertung& a, bool showKey);

// Tick state of a work system from its assessments: 0 none ticked, 2 all, 1 otherwise
// (0 for a work system without assessments).
int ParentTickState(int children, int ticked);

// The entry of a ticked assessment in a selection file: directory + "\" + file name.
QString SelectionFileEntry(const QString& verzeichnis, const QString& bewertungsid);
// The entry handed to the measures overview: directory + "\" + key (the file name without
// its last 4 characters).
QString BewListeEntry(const QString& verzeichnis, const QString& bewertungsid);

// Entries "0" .. "itemcount" of section "OpenMultiAP" of a selection file; a missing entry
// reads as "#" (matches nothing). Empty for a missing file.
QStringList ReadSelectionFile(const QString& path);
// Writes the entries (directory + "\" + file name): creates a missing file as
// "[OpenMultiAP]", erases the section, writes "itemcount" (entries - 1) and "0" .. in one
// rewrite. Nothing is written for an empty list (returns false without a message). A file
// that cannot be created shows kSelectionCannotCreateMessage and returns false.
bool WriteSelectionFile(const QString& path, const QStringList& entries);
extern const QString kSelectionCannotCreateMessage;

// Entries of a selection matched whatever their case and with "\" or "/" between directory
// and file name.
class SelectionSet {
public:
    explicit SelectionSet(const QStringList& entries);
    bool contains(const QString& verzeichnis, const QString& bewertungsid) const;
    bool isEmpty() const { return m_entries.isEmpty(); }

private:
    static QString normalized(const QString& entry);
    QSet<QString> m_entries;
};

// Every assessment of the tree in selection-file form (for "velor-cli overview" without a
// selection file) and in BewListe form.
QStringList AllBewListeEntries(const std::vector<TSelArbeitssystem>& tree);
// The BewListe entries of the tree's assessments that a selection names, in tree order.
QStringList SelectedBewListeEntries(const std::vector<TSelArbeitssystem>& tree,
                                    const SelectionSet& selection);

} // namespace velor

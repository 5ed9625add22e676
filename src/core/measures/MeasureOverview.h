#pragma once

#include "measures/MeasureList.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

namespace velor {

// Number of selectable columns of the measures overview ("AS-Verzeichnis" .. "Anmerkung").
inline constexpr int kOverviewColumnCount = 25;

// One measure of the overview.
struct TMassnID {
    int gridzeile = -1;      // table row (from 1) showing the record, -1 when the filter hides it
    QString verzeichnis;     // work-system directory (the BewListe entry before its "\")
    QString bewertung;       // the key followed by six blanks, at most 255 characters
    QString beschrbewertung; // [Kopfdaten] "Beschreibung" of the assessment file
    int knotenid = 0;
    QString geffaktor;     // node caption, "(keine Beschreibung)" when absent
    QString gefbeschr;     // hazard description lines, each after a blank, at most 255
    QString mbeschreibung; // measure description, joined the same way
    int top = 0;           // areas: 1 MTe, 2 MOrg, 4 MPer, 8 MZus1, 16 MZus2, 32 MZus3
    QString verantw;
    int festl_bis = 0; // day numbers of date texts longer than 8 characters, else 0
    int durchf_bis = 0;
    QString pruefer;
    int gepr_am = 0;
    bool erl = false;
    int wvorl = 0;      // stored follow-up day number
    QString manmerkung; // remark, joined the same way
    QString arbplatz;   // "APlatz", "(namenlos)" when absent; tabs as blanks
    QString kstelle;    // "Kostenstelle"; tabs as blanks
    int gm = -1;        // grid class under the assessment's own method
    int dauer = -1;     // "zeile", negative values as -1
    int folgen = -1;    // "spalte", negative values as -1
    QString bilddatei;  // hazard picture file name
};

// A BewListe entry split at its "\" (or "/"): the directory before it, the key after it.
// Without a separator the directory is empty and the whole entry is the key.
struct TBewEintrag {
    QString verzeichnis;
    QString key;
};
TBewEintrag SplitBewEntry(const QString& entry);

// Lines of a text (CR LF between lines) each appended after one blank, as 8-bit text, cut
// to 255 characters: "a\r\nb" gives " a b".
QString JoinOverviewLines(const QString& text);
// Day number of a stored date text: DateTextToDayNumber when longer than 8 characters, else 0.
int OverviewDateValue(const QString& text);

// Gathers the measures of the assessments of `bewListe` (entries directory + "\" + key)
// below `stammpfad`, in list order and within an assessment in the order of the tree file's
// index (inner nodes included): every node whose rating holds a measure (HasMeasure, with
// ignored and marked nodes). Reads the committed ".tre" and ".dat" (never the working
// copies), each once, and apinfo.dat once per entry; each assessment is classified by its
// own method. A missing tree file gives no measures. `progress` is told (i, n) before
// entry i of n.
std::vector<TMassnID> GatherMeasures(const QString& stammpfad, const QStringList& bewListe,
                                     const std::function<void(int, int)>& progress = {});

// Position of the gather's progress bar before entry i of n: i * 100 / (n - 1), rounded
// (halves to even), when n >= 2; else 0.
int OverviewProgressPercent(int i, int n);

// Which records the overview shows.
enum class OverviewFilter { Alle, Offene, Erledigte };
bool PassesOverviewFilter(const TMassnID& m, OverviewFilter filter);
// Numbers the records in list order: a record that passes gets the next row from 1, every
// other -1. Returns the number of visible records.
int NumberOverviewRows(std::vector<TMassnID>& records, OverviewFilter filter);
// Follow-up filter of "velor-cli overview --due" (the measures list's rule): a stored date
// (strictly between 30000 and 50000) on or before `day` (typ 0), exactly on it (1), or on or
// after it (2).
bool PassesFollowUpFilter(int wvorl, int day, int typ);

// Settings of the overview: dfvpfad + "default.mmd".
struct TMultiMassnSpalten {
    std::array<QString, 3> mzusatz{QStringLiteral("(unbelegt)"), QStringLiteral("(unbelegt)"),
                                   QStringLiteral("(unbelegt)")};
    std::array<bool, kOverviewColumnCount> sichtbar; // "a0" .. "a24"
    int breitebeschr = 50; // characters shown of the three description columns, 1..255
    int breiteanm = 50;    // characters shown of the remark column, 1..255
    bool show = true;      // preview picture
    TMultiMassnSpalten() { sichtbar.fill(true); }
};
QString OverviewSettingsPath(const QString& dfvpfad);
// Widths as their absolute value capped at 255, 0 as 1 (no overflow for any stored number).
TMultiMassnSpalten ReadOverviewSettings(const QString& path);
// Creates a missing file as "[Spalten]", then writes "mzusatz1".."mzusatz3" ("Kopfdaten"),
// "a0".."a24", "breitebeschr", "breiteanm" ("Spalten"), "show" ("Preview") in that order, in
// one rewrite. False after kMeasureSettingsCannotCreateMessage when it cannot be created.
bool WriteOverviewSettings(const QString& path, const TMultiMassnSpalten& settings);

// Caption of a column 0..24 (14..16 are the settings' area names); -1 gives "Pos.".
QString OverviewColumnCaption(int column, const TMultiMassnSpalten& settings);
// 0 left, 1 centred; -1 ("Pos.") centred.
int OverviewColumnAlignment(int column);
// Text of a column 0..24 for a record under the settings (cuts, "- -", dates, "X").
QString OverviewCell(const TMassnID& m, int column, const TMultiMassnSpalten& settings);

// The table as shown: "Pos." and the visible columns; one row per record with gridzeile
// above 0, in row order, "Pos." holding the row number. The table's `columns` hold the
// overview column numbers (-1 for "Pos."); its alignment and cell kinds are set for the
// overview, so MeasureExportText, MeasureClipboardText and WriteMeasuresXlsx take it as is.
MeasureTable BuildOverviewTable(const std::vector<TMassnID>& records,
                                const TMultiMassnSpalten& settings);

} // namespace velor

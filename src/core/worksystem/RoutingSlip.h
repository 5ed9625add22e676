#pragma once

#include "assessment/Progress.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace velor {

// The routing slip of an assessment: section [Laufzettel] of its ".dat", one row per
// revision ("ZelleA".."ZelleE" + n: date, reason, changes, editor, comment; row 1 is the
// newest) and a follow-up date "wiedervorlage" as a day number (0: none).
inline QString RoutingSlipSection()
{
    return QStringLiteral("Laufzettel");
}
inline constexpr int kSlipColumns = 5;

struct TLaufzettel {
    std::vector<QStringList> zeilen; // kSlipColumns cells each
    int wiedervorlage = 0;
};

// Reads the slip of an assessment file; a missing file or section gives an empty slip. The
// follow-up value is read whether or not the slip has rows.
TLaufzettel ReadRoutingSlip(const QString& datPath);

// A row is kept when its date, reason or changes cell holds text; editor and comment alone
// do not keep it.
bool SlipRowKept(const QStringList& row);

// Saves the slip in one rewrite of the file: ensure-then-write with the header
// "[Laufzettel]" (false after the message when the file cannot be created), the section
// erased, the kept rows renumbered from 1, "Lines" and "wiedervorlage". The file is found
// whatever the case of its name.
bool WriteRoutingSlip(const QString& datPath, const TLaufzettel& slip);

// The last day a follow-up value can stand for: 31.12.9999.
inline constexpr int kLastFollowUpDay = 2958465;
// The follow-up date as the slip dialog shows it: above 29999.
std::optional<QDate> SlipDialogDate(int wiedervorlage);
// The follow-up date as the slip list takes it: above 30000.
std::optional<QDate> SlipListDate(int wiedervorlage);

// Traffic light of a follow-up date, d = follow-up day - today: " vorbei" (d < 0),
// " aktuell" (0..29), " hat noch Zeit" (30 and more); empty without a date.
enum class SlipStatus { None, Vorbei, Aktuell, HatNochZeit };
SlipStatus SlipStatusOf(int wiedervorlage, int todayDayNumber);
QString SlipStatusText(SlipStatus status);

// One slip found by the scan of the data root.
struct TLaufzettelEintrag {
    QString pfad;         // the slip's ".dat"
    QString verzeichnis;  // its work-system directory (ending with "/")
    QString projekt;      // the work-system directory's name (its last 5 characters)
    QString bewertung;    // the assessment key: the file name without ".dat"
    QString arbeitsplatz; // [Arbeitssystem] APlatz of apinfo.dat, "- - -" by default
    QString beschreibung; // [Kopfdaten] beschreibung, " - - -" by default
    QString datum;        // [Kopfdaten] datum, " - - -" by default
    int wiedervorlage = 0;
    bool gesperrt = false; // the work system holds the lock file
    QString sortKey;       // "00000000" or "yyyymmdd" of the follow-up date, then the path
};

// The phases of the scan, for the progress window.
struct TLaufzettelScanProgress {
    // Phase 1: count of candidate directories found so far.
    std::function<void(int candidates)> candidates;
    // Phase 2: count of slips found so far.
    std::function<void(int slips)> slips;
    // Phases 3 and 4: a sub-heading and a position 0..100.
    std::function<void(const QString& text, int percent)> step;
};

// Every slip below the data root: the entries whose names have exactly 5 characters, in
// each every "*.dat" (any case) whose [Laufzettel] holds at least one row. Each file is read
// once; apinfo.dat only for work systems that hold slips. Sorted by sortKey, case-insensitive.
std::vector<TLaufzettelEintrag> ScanRoutingSlips(const QString& root,
                                                 const TLaufzettelScanProgress& progress = {});

// The five cells of the slip list: status, follow-up date, work system, assessment, access.
QStringList SlipListRow(const TLaufzettelEintrag& slip, int todayDayNumber);

// The rows of "Vorhandene Archive" beside a slip: the archive list of the work system, with
// "(Keine Bewert" for an archive without ".tre" and only the labels "MRL" ("1") and "Nohl".
// Six cells each: archive, key, description, method, date, archived.
std::vector<QStringList> SlipArchiveRows(const QString& workSystemDir);

} // namespace velor

#pragma once

#include "assessment/SectionTable.h"

#include <QDate>
#include <QString>
#include <array>
#include <optional>
#include <span>

namespace velor {

class IniFile;

extern const QString kAssessmentCannotCreateMessage;
extern const QString kNodeIdUnknownSaveMessage;
extern const QString kNodeIdUnknownLoadMessage;

// Header of an assessment file (sections "Kopfdaten" and "Ansicht").
struct AssessmentHeader {
    QString datum = QStringLiteral("  .  .    "); // as typed in the date mask
    QString beschreibung;
    std::array<QString, 3> mzusatz = {QStringLiteral("(unbelegt)"), QStringLiteral("(unbelegt)"),
                                      QStringLiteral("(unbelegt)")}; // extra measure areas
    int bewertung = 0;                                               // rating method 0..2
    int erlHoehe = 0; // height of the editor's hint area, written only
};

// Rating, hazard description, picture and measure of one node (section named by its id).
// Multi-line texts use CR LF line breaks.
struct NodeRating {
    QString gefBeschreibung;
    QString bilddatei;    // picture copy in the work system's picture directory; empty: none
    QString orgbilddatei; // path the user chose
    bool mte = false;
    bool morg = false;
    bool mper = false;
    std::array<bool, 3> mzus = {false, false, false};
    bool untThema = false;
    QString mverantwortlich;
    QString mpruefer;
    QString mfestlegen;
    QString mdurchfuehren;
    QString mgeprueft;
    bool merledigt = false;
    int mwiedervorlage = 0; // day number as stored; a date only strictly inside 30000..50000
    QString mbeschreibung;
    QString manmerkung;
    int zeile = -1;
    int spalte = -1;
    int severity = -1;
    int likelihood = -1;

    bool hasPicture() const { return !bilddatei.isEmpty(); }
};

AssessmentHeader ReadAssessmentHeader(const QString& path);
AssessmentHeader ReadAssessmentHeader(const SectionTable& file);
// The same from the entries of [Kopfdaten] and [Ansicht] already taken from the file.
AssessmentHeader ReadAssessmentHeader(std::span<const RawEntry> kopfdaten,
                                      std::span<const RawEntry> ansicht = {});
// Creates a missing file as "[Kopfdaten]" first; false after the failure message.
bool WriteAssessmentHeader(const QString& path, const AssessmentHeader& header);

// Reads a node's section with the defaults; legacy single-value texts come first.
NodeRating ReadNodeRating(const QString& path, int nodeId);
NodeRating ReadNodeRating(const IniFile& file, const QString& section);
// The rating held by the entries of one section (first entry of a key wins).
NodeRating ParseNodeRating(std::span<const RawEntry> entries);
// Writes a node's section in one rewrite of the file (legacy keys and old line keys are
// removed) and erases the scratch section. An id of 0 or below writes nothing and shows
// the message; so does a file that cannot be created.
bool WriteNodeRating(const QString& path, int nodeId, const NodeRating& rating);

// Line lists "<prefix>lines" + "<prefix>1".."<prefix>N" (read with the node rating; the
// count follows the rule of LineList). Writing removes nothing (the caller deletes the old
// lines first).
void WriteLineList(IniFile& file, const QString& section, const QString& prefix,
                   const QString& text);
// Removes "<prefix>lines" and the line keys it counts.
void DeleteLineList(IniFile& file, const QString& section, const QString& prefix);

// A stored follow-up day number as a date: only strictly between 30000 and 50000.
std::optional<QDate> FollowUpDate(int dayNumber);
// "dd.mm.yyyy" or empty.
QString FollowUpText(int dayNumber);

} // namespace velor

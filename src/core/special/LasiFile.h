#pragma once

#include "special/LasiScoring.h"

#include <QString>

namespace velor {

class IniFile;

// The key indicator method in the assessment file: [LASI] with zw1, zw2, zw3, last,
// aufschlag, haltung, ausf, and the remarks as a line list in section "LASImemo".
namespace LasiFile {

inline const QString kSection = QStringLiteral("LASI");
inline const QString kMemoSection = QStringLiteral("LASImemo");

// Reads [LASI]; missing keys read as 0. A list position below 0 or beyond its list reads as
// 0, a posture outside 0..3 reads as 0, a surcharge outside -3..3 reads as 0 (a surcharge of
// -3..-1 is kept).
TLasiEingabe read(const IniFile& file);
// Remarks with "\n" between the lines.
QString readMemo(const IniFile& file);

// Writes the seven keys and rewrites the remarks section (erased first; an empty text
// leaves it absent), in one rewrite of the file. Throws WriteError when the file cannot be
// written.
void write(IniFile& file, const TLasiEingabe& in, const QString& memo);

} // namespace LasiFile

// What the protocol prints of the key indicator method of one assessment.
struct THutDaten {
    TLasiEingabe eingabe;
    TLasiErgebnis ergebnis;
    QString zeitText[3]; // chosen entry of each time list, empty at position 0
    QString lastText;    // chosen load entry, empty at position 0
    QString ausfText;    // chosen execution entry
    int haltung = 0;     // posture position 0..3
    int aufschlag = 0;
    // Points as shown: time (the largest), load men / women, posture, execution.
    QString punkteZeit, punkteLastM, punkteLastF, punkteHaltung, punkteAusf;
    QString summeM, summeF;
    QString punktwertM, punktwertF;           // number or "-"
    QString bereichCaptionM, bereichCaptionF; // "Risikobereich: " ...
    QString bereichTextM, bereichTextF;
    QString bemerkungen; // remarks, "\n" between lines
};

// Loads [LASI] and the remarks of an assessment file (or its working copy) and computes the
// result. A missing file gives the empty form.
THutDaten ReadHUTdaten(const QString& bewdatei);
THutDaten HutDatenOf(const TLasiEingabe& eingabe, const QString& bemerkungen = QString());

// The file a printed posture picture is taken from: vorlagenpfad + "LASI" + (posture + 1)
// + ".bmp".
QString PosturePictureFile(const QString& vorlagenpfad, int haltung);

} // namespace velor

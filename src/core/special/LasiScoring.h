#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

namespace velor {

// Key indicator method for manual handling of loads (lifting or moving, holding, carrying).
// The inputs are list positions; everything here is a pure function of them.

// The seven inputs as stored in [LASI] of the assessment file.
struct TLasiEingabe {
    int zw1 = 0;       // time rating "Heben oder Umsetzen (< 5 s)", position 0..6
    int zw2 = 0;       // time rating "Halten (> 5 s)", position 0..6
    int zw3 = 0;       // time rating "Tragen (> 5 m)", position 0..6
    int last = 0;      // effective load, position 0..8
    int aufschlag = 0; // posture surcharge, -3..3
    int haltung = 0;   // posture picture, 0..3
    int ausf = 0;      // execution conditions, position 0..4
    bool operator==(const TLasiEingabe&) const = default;
};

// Points, sums, scores and risk ranges for men and women.
struct TLasiErgebnis {
    int zeit = 0;                 // T: the largest of the three time lists
    int zeitListe[3] = {0, 0, 0}; // the points of each time list
    int lastM = 0, lastF = 0;
    int haltung = 1; // base + surcharge, at least 1
    int ausf = 0;
    int summeM = 0, summeF = 0;
    bool vollstaendig = false;          // time and load chosen
    int punktwertM = 0, punktwertF = 0; // only meaningful when complete
    int bereichM = 0, bereichF = 0;     // 1..4; 0 when incomplete
};

namespace Lasi {

constexpr int kZeitEintraege = 7;
constexpr int kLastEintraege = 9;
constexpr int kHaltungen = 4;
constexpr int kAusfEintraege = 5;
constexpr int kAufschlagMin = -3;
constexpr int kAufschlagMax = 3;

// The entries of the lists as the window shows them (leading blanks included).
// list: 0 "Heben oder Umsetzen", 1 "Halten", 2 "Tragen".
const QStringList& zeitTexte(int list);
const QStringList& lastTexte();
const QStringList& ausfTexte();
// The captions of the three time lists and their hints.
const QStringList& zeitCaptions();
const QStringList& zeitHints();

// Points of one entry; a position outside its list counts as 0.
int zeitPunkte(int position);
int lastPunkteM(int position);
int lastPunkteF(int position);
int haltungBasis(int haltung);
// Base points of the posture plus the surcharge, at least 1. Out-of-range values count as 0.
int haltungPunkte(int haltung, int aufschlag);
int ausfPunkte(int position);

// An input with every value inside its range: positions beyond their lists, a posture
// outside 0..3 and a surcharge outside -3..3 become 0.
TLasiEingabe bereinigt(const TLasiEingabe& in);

// The whole computation.
TLasiErgebnis berechne(const TLasiEingabe& in);

// 1 below 10, 2 from 10, 3 from 25, 4 from 50.
int risikobereich(int punktwert);
// "Risikobereich: " + range, or "Risikobereich: - -" for 0.
QString bereichCaption(int bereich);
// Classification text of a range; 0 gives the text for incomplete input.
QString bereichText(int bereich);
// Colour of the classification box: lime, yellow, orange, red; for 0 the button face as
// drawn in print.
QColor bereichFarbe(int bereich);
// A score as shown: the number, or "-" when the input is incomplete.
QString punktwertText(const TLasiErgebnis& r, bool maenner);

} // namespace Lasi
} // namespace velor

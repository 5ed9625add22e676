/*
 * Scores the key indicator method for manual handling. Each list position maps to points through
 * fixed tables: time is the largest of three list scores, load has separate men's and women's
 * tables, and posture is a base plus a surcharge. The sums multiplied by the time points give the
 * point value, which risikobereich maps to ranges 1 to 4, each with a caption, text and colour.
 * Out-of-range positions never index a table: lookups return 0 and bereinigt resets inputs to 0.
 */
#include "special/LasiScoring.h"

#include <algorithm>
#include <array>

namespace velor::Lasi {
namespace {

// Indexed by list position; position 0 (no entry given) scores 0 in the time, load and execution
// tables.
constexpr std::array<int, kZeitEintraege> kZeitPunkte = {0, 1, 2, 4, 6, 8, 10};
constexpr std::array<int, kLastEintraege> kLastM = {0, 1, 1, 2, 2, 4, 4, 7, 25};
constexpr std::array<int, kLastEintraege> kLastF = {0, 1, 2, 4, 7, 7, 25, 25, 25};
constexpr std::array<int, kHaltungen> kHaltungBasis = {1, 2, 4, 8};
constexpr std::array<int, kAusfEintraege> kAusf = {0, 1, 1, 2, 2};

// Returns 0 instead of indexing out of bounds: position 9 of a nine-entry table gives 0.
template <size_t N> int at(const std::array<int, N>& table, int position)
{
    return position >= 0 && position < static_cast<int>(N) ? table[static_cast<size_t>(position)]
                                                           : 0;
}

// Maps an invalid position to 0, the first list entry.
int inRange(int value, int count)
{
    return value >= 0 && value < count ? value : 0;
}

} // namespace

const QStringList& zeitTexte(int list)
{
    static const QStringList lists[3] = {
        {QStringLiteral(" (keine Angabe)"), QStringLiteral(" < 10"), QStringLiteral(" 10 bis < 40"),
         QStringLiteral(" 40 bis < 200"), QStringLiteral(" 200 bis < 500"),
         QStringLiteral(" 500 bis < 1000"), QStringLiteral(" >= 1000")},
        {QStringLiteral(" (keine Angabe)"), QStringLiteral(" < 5 min"),
         QStringLiteral(" 5 bis 15 min"), QStringLiteral(" 15 min bis < 1 Std."),
         QStringLiteral(" 1 Std. bis < 2 Std."), QStringLiteral(" 2 Std. bis < 4 Std."),
         QStringLiteral(" >= 4 Std.")},
        {QStringLiteral(" (keine Angabe)"), QStringLiteral(" < 300 m"),
         QStringLiteral(" 300 m bis < 1 km"), QStringLiteral(" 1 km bis < 4 km"),
         QStringLiteral(" 4 km bis < 8 km"), QStringLiteral(" 8 km bis < 16 km"),
         QStringLiteral(" >= 16 km")},
    };
    // The list index is clamped, so -1 gives the first list and 5 gives the third.
    return lists[std::clamp(list, 0, 2)];
}

const QStringList& lastTexte()
{
    static const QStringList texts = {
        QStringLiteral(" (keine Angabe)"), QStringLiteral(" < 5 kg"),
        QStringLiteral(" 5 bis < 10 kg"),  QStringLiteral(" 10 bis < 15 kg"),
        QStringLiteral(" 15 bis < 20 kg"), QStringLiteral(" 20 bis < 25 kg"),
        QStringLiteral(" 25 bis < 30 kg"), QStringLiteral(" 30 bis < 40 kg"),
        QStringLiteral("  >= 40 kg")};
    return texts;
}

const QStringList& ausfTexte()
{
    static const QStringList texts = {QStringLiteral(" gute ergonomische Bedingungen"),
                                      QStringLiteral(" ungünstige ergonomische Bedingungen"),
                                      QStringLiteral(" Einschränkung der Bewegungsfreiheit"),
                                      QStringLiteral(" Instabilität des Lastschwerpunktes"),
                                      QStringLiteral(" stark eingeschränkte Bewegungsfreiheit")};
    return texts;
}

const QStringList& zeitCaptions()
{
    static const QStringList texts = {QStringLiteral("Heben oder Umsetzen (< 5 s)"),
                                      QStringLiteral("Halten (> 5 s)"),
                                      QStringLiteral("Tragen (> 5 m)")};
    return texts;
}

const QStringList& zeitHints()
{
    static const QStringList texts = {QStringLiteral("Anzahl am Arbeitstag"),
                                      QStringLiteral("Gesamtdauer am Arbeitstag"),
                                      QStringLiteral("Gesamtweg am Arbeitstag")};
    return texts;
}

int zeitPunkte(int position)
{
    return at(kZeitPunkte, position);
}
int lastPunkteM(int position)
{
    return at(kLastM, position);
}
int lastPunkteF(int position)
{
    return at(kLastF, position);
}
int haltungBasis(int haltung)
{
    // A posture outside the range takes the base of posture 0, which is 1.
    return at(kHaltungBasis, inRange(haltung, kHaltungen));
}
int ausfPunkte(int position)
{
    return at(kAusf, position);
}

int haltungPunkte(int haltung, int aufschlag)
{
    // An out-of-range surcharge is ignored. The result is at least 1: base 1 with surcharge -3
    // gives 1, base 8 with +2 gives 10.
    if (aufschlag < kAufschlagMin || aufschlag > kAufschlagMax)
        aufschlag = 0;
    return std::max(1, haltungBasis(haltung) + aufschlag);
}

TLasiEingabe bereinigt(const TLasiEingabe& in)
{
    // Built fresh, so every field of the result passes through a range check.
    TLasiEingabe out;
    out.zw1 = inRange(in.zw1, kZeitEintraege);
    out.zw2 = inRange(in.zw2, kZeitEintraege);
    out.zw3 = inRange(in.zw3, kZeitEintraege);
    out.last = inRange(in.last, kLastEintraege);
    out.aufschlag =
        in.aufschlag >= kAufschlagMin && in.aufschlag <= kAufschlagMax ? in.aufschlag : 0;
    out.haltung = inRange(in.haltung, kHaltungen);
    out.ausf = inRange(in.ausf, kAusfEintraege);
    return out;
}

TLasiErgebnis berechne(const TLasiEingabe& raw)
{
    const TLasiEingabe in = bereinigt(raw);
    TLasiErgebnis r;
    r.zeitListe[0] = zeitPunkte(in.zw1);
    r.zeitListe[1] = zeitPunkte(in.zw2);
    r.zeitListe[2] = zeitPunkte(in.zw3);
    // Only the largest time score counts: zw1=2 (2 points) and zw2=5 (8 points) give 8.
    r.zeit = std::max({r.zeitListe[0], r.zeitListe[1], r.zeitListe[2]});
    r.lastM = lastPunkteM(in.last);
    r.lastF = lastPunkteF(in.last);
    r.haltung = haltungPunkte(in.haltung, in.aufschlag);
    r.ausf = ausfPunkte(in.ausf);
    r.summeM = r.lastM + r.haltung + r.ausf;
    r.summeF = r.lastF + r.haltung + r.ausf;
    // kLastM and kLastF are 0 only at position 0, so checking lastM also covers the women's load.
    r.vollstaendig = r.zeit > 0 && r.lastM > 0;
    if (r.vollstaendig) {
        // Example: zw1=3 gives time 4, last=3 gives M 2 and F 4, posture 1 gives 2, ausf 1 gives
        // 1. So summeM=5 and summeF=7, giving point values 20 and 28 and ranges 2 and 3.
        r.punktwertM = r.summeM * r.zeit;
        r.punktwertF = r.summeF * r.zeit;
        r.bereichM = risikobereich(r.punktwertM);
        r.bereichF = risikobereich(r.punktwertF);
    }
    return r;
}

int risikobereich(int punktwert)
{
    // Thresholds: 9 gives 1, 10 to 24 give 2, 25 to 49 give 3, 50 and above give 4.
    if (punktwert >= 50)
        return 4;
    if (punktwert >= 25)
        return 3;
    if (punktwert >= 10)
        return 2;
    return 1;
}

QString bereichCaption(int bereich)
{
    return QStringLiteral("Risikobereich: ") +
           (bereich >= 1 && bereich <= 4 ? QString::number(bereich) : QStringLiteral("- -"));
}

QString bereichText(int bereich)
{
    switch (bereich) {
    case 1:
        return QStringLiteral("Geringe Beanspruchung. Gesundheitsgefährdung durch körperliche "
                              "Überbeanspruchung ist unwahrscheinlich.");
    case 2:
        return QStringLiteral("Erhöhte Belastung. Eine körperliche Überbeanspruchung ist bei "
                              "vermindert belastbaren Personen möglich. Für diesen Personenkreis "
                              "sind Gestaltungsmaßnahmen sinnvoll.");
    case 3:
        return QStringLiteral("Wesentlich erhöhte Belastung. Körperliche Überbeanspruchung ist "
                              "auch für normal belastbare Personen möglich. Gestaltungsmaßnahmen "
                              "sind angezeigt.");
    case 4:
        return QStringLiteral("Hohe Belastung. Körperliche Überbeanspruchung ist wahrscheinlich. "
                              "Gestaltungsmaßnahmen sind erforderlich.");
    // Every range other than 1 to 4 gets the incomplete-input text.
    default:
        return QStringLiteral("Die Eingaben sind unvollständig. Es ist keine Einstufung möglich.");
    }
}

QColor bereichFarbe(int bereich)
{
    switch (bereich) {
    case 1:
        return QColor(0, 255, 0);
    case 2:
        return QColor(255, 255, 0);
    case 3:
        return QColor(255, 128, 0);
    case 4:
        return QColor(255, 0, 0);
    // Any other range gets a neutral grey.
    default:
        return QColor(0xF0, 0xF0, 0xF0);
    }
}

QString punktwertText(const TLasiErgebnis& r, bool maenner)
{
    // An incomplete input shows "-" for both men and women.
    if (!r.vollstaendig)
        return QStringLiteral("-");
    return QString::number(maenner ? r.punktwertM : r.punktwertF);
}

} // namespace velor::Lasi

#pragma once

#include <QString>

namespace velor {

// Print settings of the hazard profile: section "Profil" of the assessment's key + ".lmd"
// (the file that also holds [PSA] of the protective-equipment sheet), of a print format
// ".dfd" in the print formats directory, and (written only) of the assessment file.
inline const QString kProfilSection = QStringLiteral("Profil");

struct TProfilDruck {
    int randL = 25; // margins in mm, 0..99
    int randR = 20;
    int randO = 20;
    int randU = 20;
    bool farbe = true;    // colour printout; false = black and white
    bool preview = false; // "Drucken" goes to the preview
    // Name of the logo's copy in the print formats' "Bilder"; empty = no logo. Read values
    // that name no copy (shorter than 4 characters, beginning with "(") read as empty.
    QString logoLDatei;
    bool logoLDruck = true;
    int logoLBreite = 0; // maximum width in mm, 0 = automatic
    QString logoRDatei;
    bool logoRDruck = true;
    int logoRBreite = 0;
    QString titel = QStringLiteral("Analysebericht");
    bool werk = true;     // print "Betrieb / Werk"
    bool bbereich = true; // print "Betriebsbereich"
    bool abereich = true; // print "Arbeitsbereich"
    bool printVT = true;  // distribution chart
    bool printBem = true; // work system's remarks
    bool printGK = true;  // hazard index GK
    bool anlLMM = false;  // stored and restored only
    bool anlMW = false;   // stored and restored only

    bool operator==(const TProfilDruck&) const = default;
};

// Standard margins of "Standard-Ränder setzen": L 25, R 20, O 20, U 20.
void SetStandardMargins(TProfilDruck& d);

// Reads section "Profil" of `path` (a missing file or key gives the default). `LogoLDruck` /
// `LogoRDruck` are read only when that logo's copy exists in `logoDir` (the print formats'
// "Bilder"); otherwise the flag keeps its value from `current`. Margins are clamped to 0..99,
// logo widths to 0..210. Logo names are returned as stored (the window shows them in lower
// case).
TProfilDruck LoadProfilePrintSettings(const QString& path, const QString& logoDir,
                                      const TProfilDruck& current = TProfilDruck());

// Writes all 21 keys of section "Profil" in the order RandR, RandL, RandO, RandU, Farbe,
// Preview, LogoLDatei, LogoLDruck, LogoLBreite, LogoRDatei, LogoRDruck, LogoRBreite, Titel,
// Werk, BBereich, ABereich, PrintVT, PrintBem, PrintGK, AnlLMM, AnlMW with one rewrite of the
// file (booleans as 1 / 0, logo names in lower case, no logo as an empty value). A missing file
// is first created holding the line "[Profil]". False when that fails, with the message to
// show (error icon, OK) in `message`: the creation error by number when the system gave one,
// else "Die Datei zur Sicherung des Druckformates kann nicht angelegt werden. ...". Nothing is
// written then. A refused write of an existing file raises WriteError.
bool SaveProfilePrintSettings(const QString& path, const TProfilDruck& d,
                              QString* message = nullptr);

// The same section into the assessment file `bewdatei` (the ".~da" working copy or the
// ".dat" the profile read). A missing file is created holding "[Profil]"; when it still does
// not exist, false with "Die Datei zur Speicherung der Profil-Einstellungen kann nicht
// angelegt werden. ..." in `message` and nothing written.
bool SaveProfileSettingsToAssessment(const QString& bewdatei, const TProfilDruck& d,
                                     QString* message = nullptr);

inline const QString kProfilDruckCannotCreate =
    QStringLiteral("Die Datei zur Sicherung des Druckformates kann nicht angelegt werden.\r\n\r\n"
                   "Bitte sprechen Sie mit ihrem Administrator.");
inline const QString kProfilSettingsCannotCreate = QStringLiteral(
    "Die Datei zur Speicherung der Profil-Einstellungen kann nicht angelegt werden.\r\n\r\n"
    "Bitte sprechen Sie mit ihrem Administrator.");

// A print format ".dfd" is loaded and saved only directly in `dfvpfad` (folders compared
// without regard to case). Empty when `file` lies there; otherwise the load refusal
// "Die Datei mit dem Druckformat muß im Verzeichnis ... liegen. ..." (error, OK), which the
// window shows for "Druckformat laden ..." and for a save outside the folder alike.
QString ProfileFormatRefusal(const QString& file, const QString& dfvpfad);

} // namespace velor

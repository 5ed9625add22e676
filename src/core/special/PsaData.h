#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace velor {

class IniFile;

// Personal protective equipment of an assessment: nine body regions, each with the items
// worn there. A worn item beginning with "~" is worn permanently (shown red, without the
// "~"); any other item is worn for certain work only (shown green).
inline constexpr int kPsaRegionen = 9;
// "Augenschutz", "Kopfschutz", ... in the order of the region codes "00" to "08".
const std::array<QString, kPsaRegionen>& PsaRegionCaptions();
QString PsaRegionCode(int region); // "00".."08"

bool PsaIsPermanent(const QString& item);
// The text shown for an item (without the leading "~").
QString PsaItemText(const QString& item);
// The item as worn permanently ("~" + text) or occasionally (text).
QString PsaWithKind(const QString& item, bool permanent);

// The copy rules of the catalogue: an item is never listed twice; copying an item again in
// the other kind switches the listed one.
void PsaCopyPermanent(QStringList& worn, const QString& item);
void PsaCopyOccasional(QStringList& worn, const QString& item);
// An answer of an add box that adds something: not empty, not blank and not the box's default.
bool PsaIsNewAnswer(const QString& answer, const QString& defaultText);

// The program-wide selection list "PSAliste.ini": one section per region code, "lines" = N
// and "zeile1".."zeileN".
QString PsaCatalogueFile(const QString& prgpfad, const QString& psalistendatei);
QStringList ReadPsaCatalogue(const QString& file, const QString& code);
inline const QString kPsaCannotCreate = QStringLiteral(
    "Die Datei zur Speicherung der Persönlichen Schutzausrüstung kann nicht angelegt werden."
    "\r\n\r\nBitte sprechen Sie mit ihrem Administrator.");
// Erases the region's section and writes the entries and "lines" (also 0) with one rewrite.
// False when the file cannot be created.
bool WritePsaCatalogue(const QString& file, const QString& code, const QStringList& entries);

// The sheet's data in the assessment file or a template (".psa"): section "PSA" with
// "psa0" + r + "items" = N and "psa0" + r + "item" + j, and the remarks in [APDMemoBem].
struct TPsaBlatt {
    std::array<QStringList, kPsaRegionen> regionen;
    QString bemerkungen; // lines separated by CR LF
};
inline const QString kPsaSection = QStringLiteral("PSA");
inline const QString kPsaRemarksSection = QStringLiteral("APDMemoBem");
inline const QString kPsaMemoSection = QStringLiteral("APDMemoPSA");
inline const QString kPsaDocSection = QStringLiteral("SGDStringGridPSAD");

// Empty items are skipped.
TPsaBlatt ReadPsaBlatt(const QString& file);
// Creates a missing file holding "[PSA]"; for each region deletes the item keys 1 to 20 and
// writes the items and the count; then the remarks as a line list (an empty text leaves no
// section). One rewrite. False when the file cannot be created.
bool WritePsaBlatt(const QString& file, const TPsaBlatt& blatt);

// Print settings of the sheet: section "PSA" of key + ".lmd" or of a print format ".dfd".
struct TPsaDruck {
    QString logoLDatei; // name of the copy in the print formats' "Bilder"; empty: none
    bool logoLDruck = true;
    int logoLBreite = 0;
    QString logoRDatei;
    bool logoRDruck = true;
    int logoRBreite = 0;
    QString redcaption = QStringLiteral("rot: ständig getragene PSA");
    QString greencaption = QStringLiteral("grün: bei bestimmten Arbeiten getragene PSA");
    QString genehmigt = QStringLiteral("Genehmigt");
    QString vorgesetzter = QStringLiteral("Vorgesetzter");
    QString sifa = QStringLiteral("Sicherheitsfachkraft");
    bool preview = true;
    bool notes = true;
    bool footer = true;
    int randR = 20;
    int randL = 25;
    int randO = 20;
    int randU = 20;
};
inline const QString kNoLogo = QStringLiteral("(kein Bild verknüpft)");
// A logo value names a copy only when it has at least 4 characters and does not begin with "(".
bool LogoIsSet(const QString& value);
TPsaDruck ReadPsaDruck(const QString& file);
inline const QString kPsaDruckCannotCreate = QStringLiteral(
    "Die Datei zur Sicherung des Druckformates kann nicht angelegt werden.\r\n\r\n"
    "Bitte sprechen Sie mit ihrem Administrator.");
// Creates a missing file holding "[PSA]" and writes all keys with one rewrite. False when the
// file cannot be created.
bool WritePsaDruck(const QString& file, const TPsaDruck& druck);

// A print format must lie directly in the print formats directory (compared without regard
// to case).
bool IsInPrintFormatDir(const QString& file, const QString& dfvpfad);
QString PrintFormatDirMessage(const QString& dfvpfad);

} // namespace velor

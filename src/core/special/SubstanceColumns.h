#pragma once

#include <QString>
#include <array>
#include <vector>

namespace velor {

class IniFile;

// The columns of an assessment's hazardous-substance table, shared by the substance table
// window, the protocol dialog and the protocol's substance table. Entry 0 is the position
// column (no key, "Pos.", right-aligned); entries 1 to 29 are the data columns in their
// fixed order.
struct TSpalte {
    QString inischluessel; // key prefix of the cells ("ZelleA" ...), empty for entry 0
    QString titel;
    int bkfarbe = static_cast<int>(0xFF000005u); // window colour
    int ausrichtung = 0;                         // 0 left, 1 centred, 2 right
    bool visible = true;
    int spindex = -1;
};

inline constexpr int kSubstanceColumnCount = 29;

// A column as the protocol offers it: key prefix, caption, default print alignment.
struct TSubstanceColumn {
    const char* key;
    const char* caption;
    int ausrichtung;
};
// The 29 data columns in their fixed order.
const std::array<TSubstanceColumn, kSubstanceColumnCount>& SubstanceColumns();

using SubstanceColumnTable = std::array<TSpalte, kSubstanceColumnCount + 1>;

// The table with its defaults ("Schutzstufe" centred, all visible).
const SubstanceColumnTable& DefaultSubstanceColumns();
// Position 1..29 of a key prefix compared without regard to case; -1 when none.
int SubstanceColumnOf(const QString& key);

inline const QString kSubstanceSection = QStringLiteral("GStoffTabelle");

// For each of the 29 columns (in SubstanceColumns() order) the number of substances of the
// assessment file with a non-empty value; all 0 when the file or the table is missing.
std::vector<int> SubstanceEntryCounts(const QString& assessmentFile);
// For every data column the number of stored substances (rows 1 to "Lines" of the
// assessment file's substance table) with a non-empty cell; entry 0 stays 0.
std::array<int, kSubstanceColumnCount + 1> CountSubstanceEntries(const IniFile& assessmentFile);
// Number of stored rows ("Lines").
int SubstanceRowCount(const IniFile& assessmentFile);

// Column profile (".gsp"): a keyed file beginning with "[Spalten]", key "anzahl" = 29 and one
// section "Spalte" + position (0 to 29) per column with "titel", "visible", "key", "bgcolor"
// and "ausrichtg".
namespace ColumnProfile {

inline const QString kNotAProfile =
    QStringLiteral("Die gewählte Datei ist kein gültiges Spaltenprofil.");
inline const QString kCannotCreate = QStringLiteral(
    "Die Datei zur Speicherung des Spaltenprofils kann nicht angelegt werden.\r\n\r\n"
    "Bitte sprechen Sie mit ihrem Administrator.");

// Writes the whole profile (any earlier content of the file is replaced). False when the
// file cannot be created or written; nothing is shown.
bool save(const QString& path, const SubstanceColumnTable& columns);
// Reads a profile into `columns`: for every section "Spalte" 0 to "anzahl" whose key names a
// column (any case), that column's caption, visible flag, colour and alignment are read from
// the section of the column's own position, each keeping its value when absent. False (and
// nothing changed) when "anzahl" is missing or below 1.
bool load(const QString& path, SubstanceColumnTable& columns);

} // namespace ColumnProfile

} // namespace velor

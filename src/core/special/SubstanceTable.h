#pragma once

#include "special/SubstanceColumns.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class QLocale;

namespace velor {

class IniFile;

// The rows of an assessment's hazardous-substance table, kept in section "GStoffTabelle" of
// the assessment file: "Lines" = N, per row n and column its key prefix followed by n, and
// per column its prefix followed by "_vis" (absent reads as visible). Cells are indexed 0 to
// 28 in the fixed column order of SubstanceColumns().
struct TGefStoffZeile {
    std::array<QString, kSubstanceColumnCount> zellen;
    // A row is kept as long as any of its cells holds text.
    bool leer() const;
};
using SubstanceRows = std::vector<TGefStoffZeile>;
using SubstanceVisibility = std::array<bool, kSubstanceColumnCount>;

struct TGefStoffTabelle {
    SubstanceVisibility visible;
    SubstanceRows rows;
    TGefStoffTabelle() { visible.fill(true); }
};

inline const QString kSubstanceCannotCreate = QStringLiteral(
    "Die Datei zur Speicherung der Gefahrstofftabelle kann nicht angelegt werden.\r\n\r\n"
    "Bitte sprechen Sie mit ihrem Administrator.");
// The text a freshly inserted row shows as substance name.
inline const QString kSubstanceNoEntry = QStringLiteral("(keine Angabe)");

// Reads the whole table in one pass over the section. At most as many rows as the file holds
// up to its highest row index.
TGefStoffTabelle ReadSubstanceTable(const IniFile& file);
// Rewrites the section with one rewrite of the file: the 29 visible flags, then the rows that
// hold any text, renumbered from 1, and "Lines". Returns the number of rows written.
int WriteSubstanceTable(IniFile& file, const TGefStoffTabelle& table);
// Writes the 29 "_vis" keys only (the column choice takes effect at once).
void WriteSubstanceVisibility(IniFile& file, const SubstanceVisibility& visible);

// The rows that hold any text, in order.
SubstanceRows KeptSubstanceRows(const SubstanceRows& rows);
// A new row above `at` (at the end when at >= size), empty but for the substance name
// "(keine Angabe)". Rows are moved as wholes.
void InsertSubstanceRow(SubstanceRows& rows, int at);
// Removes row `at` (nothing when out of range).
void DeleteSubstanceRow(SubstanceRows& rows, int at);

// Sort key part of one cell: each character upper-cased on its own, cut or padded with
// blanks to exactly 20 characters.
QString SubstanceSortPart(const QString& cell);
// Sorts by up to three columns (cell indexes 0..28, -1 for none): empty rows disappear, the
// others are ordered by their keys compared without regard to case under the locale; equal
// keys keep their previous order; descending reverses the whole order, ties included.
void SortSubstanceRows(SubstanceRows& rows, const std::array<int, 3>& columns, bool ascending,
                       const QLocale& locale);

// Per data column the number of rows with a non-empty cell.
std::array<int, kSubstanceColumnCount> CountSubstanceCells(const SubstanceRows& rows);
// The check-list text of a column on the settings tab: the caption followed by "  (leer)",
// "  (1 Eintrag)" or "  (n Einträge)" for columns 1 to 26; the last three show their caption
// only.
QString SubstanceColumnCountText(int column, const QString& caption, int count);

// Moves the substance data of older versions into the assessment file once: only when the
// assessment file has no rows of its own and apinfo.dat holds a table with rows. The table
// ("ZelleA".."ZelleZ" + n), the description [APDMemoGefStoffe] from apinfo.dat and the linked
// documents [SGDStringGridGStoffeD] from dateien.dat are written to the assessment file first;
// the old sections are erased only after that write succeeded. True when data was moved.
bool MigrateSubstanceData(const QString& assessmentFile, const QString& apinfoFile,
                          const QString& dateienFile);

inline const QString kSubstanceMemoSection = QStringLiteral("APDMemoGefStoffe");
inline const QString kSubstanceDocSection = QStringLiteral("SGDStringGridGStoffeD");

} // namespace velor

#pragma once

#include "special/SubstanceTable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace velor {

// The company's register of hazardous substances: every stored substance row (with any text)
// of every assessment of the given work systems, with where it comes from.
struct TSubstanceRegisterRow {
    QString verzeichnis;  // five-digit work-system directory name
    QString arbeitsplatz; // aplatz of apinfo.dat
    QString bewertung;    // assessment key
    QString beschreibung; // description of the assessment
    TGefStoffZeile zeile;
};

// Work systems in the order given; their assessments by key.
std::vector<TSubstanceRegisterRow> CollectSubstanceRegister(const QStringList& workSystemDirs);
// "AS-Verzeichnis", "Arbeitsplatz", "Bewertungs-ID", "Beschreibung der Bewertung" and the 29
// column captions.
QStringList SubstanceRegisterHeader();
QStringList SubstanceRegisterCells(const TSubstanceRegisterRow& row);
// The spreadsheet export: Windows-1252, every cell followed by a tab, lines ending in CR LF,
// the header first. Line breaks inside a cell become blanks.
QByteArray SubstanceRegisterXls(const std::vector<TSubstanceRegisterRow>& rows);

} // namespace velor

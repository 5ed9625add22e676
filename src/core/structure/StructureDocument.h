#pragma once

#include "structure/AssignmentFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace velor {

class HazardTree;

// The five columns of the structure documentation, in order: place, plant, operating area,
// working area, cost centre. A choice of columns is a mask in this order.
using StructureColumns = std::array<bool, kAssignmentValueCount>;
inline constexpr StructureColumns kAllStructureColumns = {true, true, true, true, true};
// "Arbeitsplatz", "Betrieb / Werk", "Betriebsbereich", "Arbeitsbereich", "Kostenstelle"
const std::array<QString, kAssignmentValueCount>& StructureColumnCaptions();
// The keys of the columns in settings and on the command line: "AP", "BW", "BB", "AB", "KST".
const std::array<QString, kAssignmentValueCount>& StructureColumnKeys();

// A unit that has assigned work systems: its title (the captions from the top level down,
// joined with " - ") and one row of five values per assignment.
struct StructureDocUnit {
    QString title;
    std::vector<WorkSystemValues> rows;
};
// The units with assignments in depth-first order of the tree; units without assignments
// are left out.
using StructureDocument = std::vector<StructureDocUnit>;

// Builds the documentation content: for every unit (in depth-first order, no recursion) the
// entries of its section in the assignment file; per entry the place = the work system's
// "APlatz" when longer than one character, else the stored "arbplatz" (or "(Arbeitssystem
// nicht gefunden)" when that is empty), and plant, areas and cost centre from apinfo.dat (a
// single blank when the file or value is missing). Every apinfo.dat is read once, however
// often its work system is assigned. Tabs and line breaks in titles and values become blanks.
StructureDocument BuildStructureDocument(const HazardTree& tree, const AssignmentFile& assignments,
                                         const QString& projektpfad);

// An assignment line: five blanks, then the value of every chosen column followed by " - ",
// the last three characters removed (no column chosen: two blanks).
QString StructureAssignmentLine(const WorkSystemValues& row, const StructureColumns& columns);
// Room the line needs at most (five blanks, every chosen value and its separator).
qsizetype StructureAssignmentLineSize(const WorkSystemValues& row, const StructureColumns& columns);
// The same line appended to `out` (no temporary string per line).
void AppendStructureAssignmentLine(const WorkSystemValues& row, const StructureColumns& columns,
                                   QString& out);

// The export files. Text: Windows-1252 lines ending in CR LF. Spreadsheet (".xls"): tab-
// separated Windows-1252 text, a heading "Betriebsteil" + the chosen captions, then one line
// per assignment: the unit's title and the chosen values; no line ends with a tab. CSV: the
// same table as UTF-8 with byte-order mark, fields separated by ";" and quoted after RFC 4180
// where needed, every record ending in CR LF.
QByteArray StructureTextFile(const StructureDocument& doc, const StructureColumns& columns);
QByteArray StructureXlsFile(const StructureDocument& doc, const StructureColumns& columns);
QByteArray StructureCsvFile(const StructureDocument& doc, const StructureColumns& columns);

// One CSV field after RFC 4180: enclosed in double quotes (inner quotes doubled) when it
// holds the separator, a double quote, a line break or an edge blank.
QString CsvField(const QString& text);

} // namespace velor

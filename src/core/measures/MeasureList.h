#pragma once

#include "assessment/AssessmentFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace velor {

// Number of optional columns of the measures list ("Gefährdungsfaktor" .. "Folgen").
inline constexpr int kMeasureColumnCount = 21;

// Column settings of the measures list of one assessment: section "Spalten" of the key's
// ".mcd" file in the work-system directory.
struct TMassnSpalten {
    std::array<bool, kMeasureColumnCount> sichtbar; // "a0" .. "a20"
    int breitebeschr = 50;                          // characters shown of the description, 1..255
    int breiteanm = 50;                             // characters shown of the remark, 1..255
    bool nodeign = true;                            // ignored nodes are listed too
    bool nodemark = true;                           // marked nodes are listed too
    TMassnSpalten() { sichtbar.fill(true); }
};

// A width as read: absolute value, at most 255, 0 becomes 1.
int MeasureWidthValue(int stored);
QString MeasureSettingsPath(const QString& workSystemDir, const QString& key);
TMassnSpalten ReadMeasureSettings(const QString& path);
// Creates a missing file as "[Spalten]" first; false after the failure message.
bool WriteMeasureSettings(const QString& path, const TMassnSpalten& settings);
extern const QString kMeasureSettingsCannotCreateMessage;

// Which measures are listed.
struct MeasureFilter {
    bool offene = true;         // einschl_offene
    bool erledigte = true;      // einschl_erledigte
    bool wiedervorlage = false; // follow-up mode
    int wvDatum = 0;            // follow-up day number
    int wvTyp = 0;              // 0 the day and earlier, 1 exactly the day, 2 the day and later
    bool nodeign = true;
    bool nodemark = true;
};

// A node holds a measure: a responsible person or inspector longer than 3 characters, or a
// remark or measure description of more than one line or of one line longer than 4.
bool HasMeasure(const NodeRating& rating);
// Whether a node with a measure stays in the list under the filter.
bool PassesMeasureFilter(const NodeRating& rating, const MeasureFilter& filter);

// The tree and assessment files the list reads: the working copies ".~tr" / ".~da" when they
// exist, else the key's ".tre" / ".dat" (each found whatever its case).
struct MeasureFiles {
    QString baumdatei;
    QString bewdatei;
};
MeasureFiles MeasureFilesOf(const QString& workSystemDir, const QString& key);

// Work-system values shown in every row.
struct MeasureWorkSystem {
    QString arbeitsplatz = QStringLiteral("(namenlos)");
    QString kostenstelle;
};
MeasureWorkSystem ReadMeasureWorkSystem(const QString& workSystemDir);

// One listed measure: its node id and the texts of all 21 columns.
struct MeasureRow {
    int nodeId = -1;
    std::array<QString, kMeasureColumnCount> cells;
    int wiedervorlage = 0; // the stored follow-up day number
};

struct MeasureListing {
    AssessmentHeader header;
    std::vector<MeasureRow> rows; // in tree order; their ids form KnotenListe
    std::vector<int> knotenListe() const;
};

// Lists the measures of an assessment: every node of the tree (inner nodes included) in tree
// order that holds a measure and passes the filter. Each assessment is classified by its own
// method; a negative class shows "- -".
MeasureListing ListMeasures(const MeasureFiles& files, const MeasureFilter& filter,
                            const TMassnSpalten& settings, const MeasureWorkSystem& workSystem);

// Caption of an optional column (the extra areas are named by the header).
QString MeasureColumnCaption(int column, const AssessmentHeader& header);
// 0 left, 1 centred (per optional column).
int MeasureColumnAlignment(int column);

// The table as shown: "Pos." and the visible columns; rows numbered from 1.
struct MeasureTable {
    QStringList captions;
    std::vector<int> columns; // optional column of each table column, -1 for "Pos."
    std::vector<QStringList> rows;
    // Tables of other lists (the overview across assessments) set their own alignment and
    // cell kinds per table column; empty: taken from the measures list's column numbers.
    std::vector<int> ausrichtung;
    std::vector<int> zellart; // MeasureCellKind per table column
    std::vector<int> alignment() const;
    int cellKind(size_t tableColumn) const;
};
// How a workbook writes a column's cells.
enum MeasureCellKind : int { CellText = 0, CellNumber = 1, CellDate = 2, CellLongText = 3 };
MeasureTable BuildMeasureTable(const MeasureListing& listing, const TMassnSpalten& settings);

// A cell that holds nothing but the empty date mask ("  .  .    ", trimmed ".  .").
bool IsEmptyDateMask(const QString& cell);
// The ".xls" export: Windows-1252 text, the header line with every caption followed by a tab,
// one line per row with every cell followed by a tab, tabs inside cells as blanks, cells
// holding only the empty date mask written empty; lines end in CR LF.
QByteArray MeasureExportText(const MeasureTable& table);
// The clipboard copy: every row, header included, cells joined by tabs, each line ended by CR LF.
QString MeasureClipboardText(const MeasureTable& table);

} // namespace velor

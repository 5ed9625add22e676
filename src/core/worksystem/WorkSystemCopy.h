#pragma once

#include "app/FileHelpers.h"

#include <QString>
#include <QStringList>
#include <array>

namespace velor {

// Highest directory number a work system can have; numbers reach a path only as five digits.
inline constexpr int kMaxVerz = 99999;

// Numbers in use below the data root and the number proposed for a copy.
struct TVerzScan {
    QStringList vorhanden; // five-digit texts, sorted
    int minverz = 1;       // first free number above the lowest one in use
    int maxverz = 0;       // highest number in use, 0 when none
    bool listed(int n) const;
};

// Scan of the data root: every entry (files and directories) whose name read as a loose
// number and rounded lies in 1..99999 counts; "_00004" counts as 4.
TVerzScan ScanNumbersInUse(const QString& dataRoot);
// The same from the names alone (the listing step taken out for tests and callers).
TVerzScan ScanNumbersOfNames(const QStringList& names);

// Five-digit text of a number.
QString VerzText(int n);
// Leaving the number field: empty gives 1, the number is rounded and raised to minverz.
// Texts beyond five digits give 0 (no usable number).
int NumberFieldValue(const QString& text, int minverz);
// Spin up: the first number above current that is not listed, up to 99999; current when none.
int SpinUpNumber(const TVerzScan& scan, int current);
// Spin down: the first number below current that is neither listed nor below minverz;
// current when none.
int SpinDownNumber(const TVerzScan& scan, int current);
// "höchste Nummer": maxverz + 1, or the first free number when that would pass 99999 (0 when
// every number is taken).
int HighestNumberProposal(const TVerzScan& scan);
// True when n can name a new work system: 1..99999 and not listed.
bool IsFreeNumber(const TVerzScan& scan, int n);

// The six identifying values of a work system ([Arbeitssystem] of apinfo.dat).
struct TApKennung {
    std::array<QString, 6> werte; // APlatz, Betrieb, BBereich, ABereich, Kostenstelle, Beschaffenheit
};
const std::array<QString, 6>& ApKennungKeys();
TApKennung ReadApKennung(const QString& workSystemDir);

enum class CopyAsResult { Ok, TargetExists, Failed };

// Copies a work system to dataRoot + number (five digits) completely or not at all: the tree
// without lock, working copies and temporary files is built beside the target, the six
// values are written into its apinfo.dat (other keys kept), and it is renamed into place.
// TargetExists: the target is a file or a directory that is not empty (nothing written).
CopyAsResult CopyWorkSystemAs(const QString& sourceDir, const QString& dataRoot, int number,
                              const TApKennung& kennung, const CopyProgress& progress = {});

} // namespace velor

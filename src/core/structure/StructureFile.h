#pragma once

#include "assessment/HazardTree.h"
#include "assessment/Progress.h"

#include <QByteArray>
#include <QString>
#include <bitset>
#include <optional>

namespace velor {

class AssignmentFile;

// The company structure is a HazardTree: a node's caption is the unit's name, its record's
// `schluessel` the unit's id (the other record fields stay unused). The file "betrieb.skt"
// has the layout of a hazard tree file.

// The structure of an installation without file: one top-level unit "Betrieb".
inline constexpr int kDefaultStructureId = 861202;
inline const QString kDefaultStructureCaption = QStringLiteral("Betrieb");
// Ids of units are drawn from 1..kMaxStructureId.
inline constexpr int kMaxStructureId = 99999;

extern const QString
    kStructureCannotCreateMessage; // "Die Datei zur Sicherung der Betriebsstruktur ..."
extern const QString kNoFreeStructureIdMessage;

// Reads a structure file with the loading rules of a tree file ("(leer)" for the first
// node without caption, "(namenlos)" for the others, a node of level L below the latest
// node of level L - 1, else below the first node). A missing file gives the default
// structure; a file without nodes an empty tree. Progress: "Lade Betriebsstruktur ...".
HazardTree LoadStructure(const QString& path, const ProgressFn& progress = {});

// Rewrites the structure file (atomically). A node without record or with an id below 1 is
// written under a fresh id (see StructureIdPool) for this file only. A path of at most three
// characters writes nothing (true). False after kStructureCannotCreateMessage when the file
// cannot be written; the old file then stays. Progress: "Sichere Betriebsstruktur ...".
bool SaveStructure(const HazardTree& tree, const QString& path,
                   const AssignmentFile* assignments = nullptr, const ProgressFn& progress = {});

// The complete bytes SaveStructure writes (ids replaced as described); empty optional when
// no id is left.
std::optional<QByteArray> SerializeStructure(const HazardTree& tree,
                                             const AssignmentFile* assignments = nullptr,
                                             const ProgressFn& progress = {});

// Draws unit ids uniformly from 1..99999 that are free: never 0, never the reserved
// 81279, never an id of the tree, never an id with a section in the assignment file (a new
// unit must not inherit the work systems of a deleted one), never one drawn before from the
// same pool.
class StructureIdPool {
public:
    explicit StructureIdPool(const HazardTree& tree, const AssignmentFile* assignments = nullptr);
    void exclude(int id);
    bool isFree(int id) const;
    // A fresh id; -1 after kNoFreeStructureIdMessage when none is left.
    int draw();

private:
    std::bitset<kMaxStructureId + 1> m_taken;
};

// One fresh id for a new unit of the tree; -1 when none is left.
int NewStructureId(const HazardTree& tree, const AssignmentFile* assignments = nullptr);

// Title of a unit: the captions of its ancestors and its own, top level first, joined
// with " - ". Walks up the parent links (no recursion).
QString StructureTitle(const HazardNode* node);

} // namespace velor

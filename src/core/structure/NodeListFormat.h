#pragma once

#include "assessment/HazardTree.h"
#include "structure/StructureEditing.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace velor {

// The clipboard of the structure editor ("KnotenListe"): one entry per copied unit in
// depth-first order, each the depth relative to the copied unit as two decimal digits, the id
// as ten digits with leading zeros and the caption: characters 1-2 hold the depth, 3-12 the
// id, the caption starts at character 13. Depths beyond 99 are written as 99.
struct TKnotenEintrag {
    int depth = 0;
    int id = 0;
    QString caption;
};

QString FormatNodeListEntry(const TKnotenEintrag& entry);
// nullopt for a text too short to hold depth and id or with digits missing there.
std::optional<TKnotenEintrag> ParseNodeListEntry(const QString& text);

// The unit and every unit below it (no recursion).
QStringList CopyNodeList(const HazardTree& tree, const HazardNode* node);

// Where "Eintrag einfügen" puts the copied units relative to the selected unit.
enum class PastePlacement {
    Above, // "Oberhalb des markierten Zieleintrages, auf gleicher Ebene"
    Below, // "Unterhalb des markierten Zieleintrages, auf gleicher Ebene"
    Child, // "Als Untereintrag eine Ebene unter dem markierten Eintrag"
};

// Inserts the copied units. The first entry becomes a new unit with its caption: before the
// selected unit, after it, or as its last child (without selection: the last top-level unit).
// It keeps the copied id when that id is positive, not the reserved id and free (by `idFree`;
// without it: not used in the tree); otherwise it gets one from newId. Every further entry gets a
// new id and becomes the last child of the latest entry one level up, at any depth. Returns the
// first new unit, or nullptr when nothing was inserted (empty list, unreadable first entry, no id
// left).
HazardNode* PasteNodeList(HazardTree& tree, HazardNode* selected, PastePlacement placement,
                          const QStringList& list, const UnitIdSource& newId,
                          const std::function<bool(int)>& idFree = {});

} // namespace velor

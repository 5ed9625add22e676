/*
 * Writes a subtree of the structure tree as a flat list of fixed-width text entries, and rebuilds
 * units from such a list. CopyNodeList walks the index range from the copied node through its
 * descendants, storing each depth relative to that node. PasteNodeList inserts the first entry at
 * the chosen place. It then hangs each further entry under the latest unit one level up, which is
 * tracked as a chain of the last units per depth.
 */
#include "structure/NodeListFormat.h"

#include <algorithm>

namespace velor {

namespace {

constexpr int kMaxDepthField = 99;

} // namespace

QString FormatNodeListEntry(const TKnotenEintrag& entry)
{
    // Example: depth 3, id 42 and caption "Halle" give "030000000042Halle"; a depth of 150 is
    // written as 99 and a negative one as 00.
    const int depth = std::clamp(entry.depth, 0, kMaxDepthField);
    return QStringLiteral("%1%2")
               .arg(depth, 2, 10, QLatin1Char('0'))
               .arg(entry.id, 10, 10, QLatin1Char('0')) +
           entry.caption;
}

std::optional<TKnotenEintrag> ParseNodeListEntry(const QString& text)
{
    // Twelve characters are the two depth digits plus the ten id digits, so anything shorter
    // cannot be read.
    if (text.size() < 12)
        return std::nullopt;
    bool okDepth = false;
    bool okId = false;
    TKnotenEintrag entry;
    entry.depth = text.left(2).toInt(&okDepth);
    entry.id = text.mid(2, 10).toInt(&okId);
    if (!okDepth || !okId)
        return std::nullopt;
    entry.caption = text.mid(12);
    return entry;
}

QStringList CopyNodeList(const HazardTree& tree, const HazardNode* node)
{
    QStringList list;
    if (!node || node->tree() != &tree)
        return list;
    const int first = node->absoluteIndex();
    const int last = first + node->descendantCount();
    list.reserve(last - first + 1);
    for (int i = first; i <= last; ++i) {
        const HazardNode* n = tree.at(i);
        list.append(FormatNodeListEntry({n->level() - node->level(), n->id(), n->caption}));
    }
    return list;
}

HazardNode* PasteNodeList(HazardTree& tree, HazardNode* selected, PastePlacement placement,
                          const QStringList& list, const UnitIdSource& newId,
                          const std::function<bool(int)>& idFree)
{
    if (list.isEmpty())
        return nullptr;
    const std::optional<TKnotenEintrag> head = ParseNodeListEntry(list.front());
    if (!head)
        return nullptr;

    int rootId = head->id;
    // The copied id is reused only when it is positive, is not the scratch id and is not taken. A
    // given idFree callback replaces the scan over the tree.
    bool keep = rootId > 0 && rootId != kScratchNodeId;
    if (keep && idFree)
        keep = idFree(rootId);
    else if (keep)
        for (const HazardNode* n : tree.nodes())
            if (n->id() == rootId) {
                keep = false;
                break;
            }
    // The id source is asked only when the copied id cannot be kept. A negative answer means no
    // id, so nothing is inserted.
    if (!keep && (rootId = newId()) < 0)
        return nullptr;

    HazardNode* root = nullptr;
    if (!selected) {
        root = tree.appendTopLevel(head->caption);
    } else {
        switch (placement) {
        case PastePlacement::Above:
            root = tree.insertBefore(selected, head->caption);
            break;
        case PastePlacement::Below:
            if (HazardNode* next = NextSibling(tree, selected))
                root = tree.insertBefore(next, head->caption);
            else
                root = tree.appendChild(selected->parent(), head->caption);
            break;
        case PastePlacement::Child:
            selected->expanded = true;
            root = tree.appendChild(selected, head->caption);
            break;
        }
    }
    root->data = NewUnitRecord(rootId);
    root->expanded = true;

    // lastAt[d] is the latest unit inserted at relative depth d.
    std::vector<HazardNode*> lastAt{root};
    for (qsizetype i = 1; i < list.size(); ++i) {
        const std::optional<TKnotenEintrag> entry = ParseNodeListEntry(list[i]);
        // Unreadable entries and entries at depth 0 are skipped, so only the first entry can
        // become the root.
        if (!entry || entry->depth < 1)
            continue;
        const int id = newId();
        if (id < 0)
            break;
        // A depth beyond the chain is clamped to the deepest unit. Example: with the chain root,
        // A, B, depth 5 gives index min(4, 2) = 2, that is B, and depth 1 gives the root.
        const size_t parentDepth =
            std::min<size_t>(static_cast<size_t>(entry->depth) - 1, lastAt.size() - 1);
        HazardNode* node = tree.appendChild(lastAt[parentDepth], entry->caption);
        node->data = NewUnitRecord(id);
        node->expanded = true;
        // Deeper units of the previous branch are dropped from the chain, so a later, shallower
        // entry never hangs under them.
        lastAt.resize(parentDepth + 1);
        lastAt.push_back(node);
    }
    return root;
}

} // namespace velor

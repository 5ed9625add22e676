/*
 * Loads, serializes and saves the company structure, a HazardTree whose node records carry unit
 * ids, and hands out fresh ids. LoadStructure wraps the hazard tree loader and rescales its
 * progress under the structure's own text; SaveStructure checks the target, calls
 * SerializeStructure and writes the bytes atomically. SerializeStructure builds one id per node in
 * tree.nodes() order and draws from a StructureIdPool only for nodes without a usable id. The pool
 * keeps a bitset of taken ids: 0, the scratch id, the tree's ids, the assignment file's section
 * ids and each id it has drawn. StructureTitle joins captions from the top-level ancestor down.
 */
#include "structure/StructureFile.h"

#include "assessment/HazardTreeFile.h"
#include "platform/FileSystem.h"
#include "platform/Services.h"
#include "structure/AssignmentFile.h"

#include <vector>

namespace velor {

const QString kStructureCannotCreateMessage = QStringLiteral(
    "Die Datei zur Sicherung der Betriebsstruktur kann nicht angelegt werden.\r\n\r\n"
    "Bitte sprechen Sie mit ihrem Administrator.");
const QString kNoFreeStructureIdMessage =
    QStringLiteral("Es ist keine freie ID für einen Betriebsteil mehr vorhanden.");

namespace {
const QString kLoadText = QStringLiteral("Lade Betriebsstruktur ...");
const QString kSaveText = QStringLiteral("Sichere Betriebsstruktur ...");
constexpr int kRandomTries = 64;
} // namespace

HazardTree LoadStructure(const QString& path, const ProgressFn& progressFn)
{
    if (!Fs::isFile(path)) {
        HazardTree tree;
        // Without a file the caller still gets a non-empty tree: one top-level node with the
        // default caption and id.
        HazardNode* node = tree.appendTopLevel(kDefaultStructureCaption);
        node->data = std::make_unique<TKnoten>();
        node->data->schluessel = kDefaultStructureId;
        return tree;
    }
    // The tree loader reports 0..100 over the nodes; the structure shows 10 once the ids are
    // read and spreads the nodes over the rest.
    ProgressFn mapped;
    if (progressFn)
        mapped = [&progressFn](const QString&, int percent) {
            // The +50 rounds to the nearest step: percent 0 gives 10, 50 gives 10 + (4500 + 50) /
            // 100 = 55, and 100 gives 10 + 9050 / 100 = 100.
            progressFn(kLoadText, 10 + (percent * 90 + 50) / 100);
        };
    HazardTree tree = LoadHazardTree(path, mapped);
    if (progressFn)
        progressFn(kLoadText, 100);
    return tree;
}

std::optional<QByteArray> SerializeStructure(const HazardTree& tree,
                                             const AssignmentFile* assignments,
                                             const ProgressFn& progressFn)
{
    // Filled in the order of tree.nodes(), exactly one entry per node.
    std::vector<int> ids;
    ids.reserve(static_cast<size_t>(tree.size()));
    // Built only when the first node needs an id, since building it scans the whole tree and the
    // assignment file.
    std::optional<StructureIdPool> pool;
    for (const HazardNode* n : tree.nodes()) {
        // Ids of 1 or more are kept as they stand, also above kMaxStructureId; only a missing
        // record or an id of 0 or less gets a drawn id.
        if (n->data && n->data->schluessel >= 1) {
            ids.push_back(n->data->schluessel);
            continue;
        }
        if (!pool)
            pool.emplace(tree, assignments);
        // draw excludes what it returns, so two nodes without id get different ids; the tree
        // itself is const and keeps its ids.
        const int id = pool->draw();
        // The whole serialization stops with nullopt; draw has already shown
        // kNoFreeStructureIdMessage.
        if (id < 0)
            return std::nullopt;
        ids.push_back(id);
    }
    if (progressFn)
        progressFn(kSaveText, 0);
    return SerializeHazardTree(tree, ids, progressFn, kSaveText, 100);
}

bool SaveStructure(const HazardTree& tree, const QString& path, const AssignmentFile* assignments,
                   const ProgressFn& progressFn)
{
    if (path.size() <= 3)
        return true;
    // A file that exists but cannot be read is never replaced.
    if (Fs::readFile(path, 0).status == Fs::ReadStatus::Unreadable) {
        services().error(kStructureCannotCreateMessage);
        return false;
    }
    // Serialized after the readability check and before writing, so when no id is left the old
    // file stays and no second message appears.
    const auto bytes = SerializeStructure(tree, assignments, progressFn);
    if (!bytes)
        return false;
    if (!Fs::writeAtomic(path, *bytes)) {
        services().error(kStructureCannotCreateMessage);
        return false;
    }
    return true;
}

StructureIdPool::StructureIdPool(const HazardTree& tree, const AssignmentFile* assignments)
{
    // 0 and kScratchNodeId are taken from the start, so neither is drawn even when no node holds
    // it.
    m_taken.set(0);
    m_taken.set(kScratchNodeId);
    for (const HazardNode* n : tree.nodes())
        if (n->data)
            exclude(n->data->schluessel);
    if (assignments)
        for (const int id : assignments->sectionIds())
            exclude(id);
}

void StructureIdPool::exclude(int id)
{
    // Ids outside 0..kMaxStructureId are ignored: they can never be drawn, and the bound keeps the
    // bitset index in range.
    if (id >= 0 && id <= kMaxStructureId)
        m_taken.set(static_cast<size_t>(id));
}

bool StructureIdPool::isFree(int id) const
{
    // Checks the range itself, so any int, also a negative one, can be asked.
    return id > 0 && id <= kMaxStructureId && id != kScratchNodeId &&
           !m_taken.test(static_cast<size_t>(id));
}

int StructureIdPool::draw()
{
    // Redraw while taken, a bounded number of times; then pick uniformly among the free ids.
    for (int i = 0; i < kRandomTries; ++i) {
        // A draw of 0 or of a taken id is rejected by isFree and costs one of the 64 tries.
        const int id = static_cast<int>(services().random(kMaxStructureId + 1));
        if (isFree(id)) {
            exclude(id);
            return id;
        }
    }
    // After 64 misses every free id is collected, so an almost full pool still yields an id
    // whenever one exists.
    std::vector<int> free;
    for (int id = 1; id <= kMaxStructureId; ++id)
        if (isFree(id))
            free.push_back(id);
    if (free.empty()) {
        services().error(kNoFreeStructureIdMessage);
        return -1;
    }
    // The modulo keeps the index inside free whatever services().random returns.
    const int id = free[services().random(static_cast<quint32>(free.size())) % free.size()];
    exclude(id);
    return id;
}

int NewStructureId(const HazardTree& tree, const AssignmentFile* assignments)
{
    // A temporary pool: two calls on the same unchanged tree can return the same id, since nothing
    // of the first draw is kept.
    return StructureIdPool(tree, assignments).draw();
}

QString StructureTitle(const HazardNode* node)
{
    std::vector<const HazardNode*> chain;
    // The node and its ancestors, nearest first; a null node gives an empty title.
    for (const HazardNode* n = node; n; n = n->parent())
        chain.push_back(n);
    QString title;
    // From the top-level ancestor down: a node "Halle" below "Betrieb" gives "Betrieb - Halle".
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (it != chain.rbegin())
            title += QStringLiteral(" - ");
        title += (*it)->caption;
    }
    return title;
}

} // namespace velor

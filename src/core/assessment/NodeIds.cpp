/*
 * Hands out node ids from 1..9999 for a hazard tree while avoiding ids already in use. NodeIdPool
 * marks taken ids in a bitset when it is built, from the tree's node records and from the numeric
 * section names of the assessment file. Each draw marks its result as taken, so one pool never
 * repeats an id. NewNodeId builds a throwaway pool for every call.
 */
#include "assessment/NodeIds.h"

#include "ini/IniFile.h"
#include "platform/FileSystem.h"
#include "platform/Services.h"

#include <vector>

namespace velor {

const QString kNoFreeNodeIdMessage =
    QStringLiteral("Es ist keine freie Knoten-ID mehr vorhanden.\r\n\r\nBitte teilen Sie den "
                   "Gefährdungsbaum auf.");

namespace {
constexpr int kIdRange = 10000;
constexpr int kRandomTries = 64;
} // namespace

NodeIdPool::NodeIdPool(const HazardTree& tree, const QString& assessmentPath)
{
    // Bit 0 is set so that id 0 is never free, and the fallback scan cannot pick it either.
    m_taken.set(0);
    for (const HazardNode* n : tree.nodes())
        if (n->data)
            exclude(n->data->schluessel);
    if (!assessmentPath.isEmpty() && Fs::isFile(assessmentPath)) {
        const IniFile ini(assessmentPath);
        for (const QString& name : ini.readSections()) {
            bool ok = false;
            // A name such as "0042" parses to 42 but excludes nothing, because it differs from
            // "42".
            const int id = name.toInt(&ok);
            // Only the decimal spelling this program writes names the node's section.
            if (ok && QString::number(id) == name)
                exclude(id);
        }
    }
}

void NodeIdPool::exclude(int id)
{
    // Ids outside 0..9999 are ignored, which keeps set() inside the 10000 bits of the bitset.
    if (id >= 0 && id < kIdRange)
        m_taken.set(static_cast<size_t>(id));
}

bool NodeIdPool::isFree(int id) const
{
    return id > 0 && id < kIdRange && id != kScratchNodeId &&
           !m_taken.test(static_cast<size_t>(id));
}

int NodeIdPool::draw()
{
    // Redraw while taken, a bounded number of times; then pick uniformly among the free ids,
    // which keeps the draw uniform over them.
    for (int i = 0; i < kRandomTries; ++i) {
        const int id = static_cast<int>(services().random(kIdRange));
        if (isFree(id)) {
            exclude(id);
            return id;
        }
    }
    std::vector<int> free;
    for (int id = 1; id < kIdRange; ++id)
        if (isFree(id))
            free.push_back(id);
    if (free.empty()) {
        services().error(kNoFreeNodeIdMessage);
        return -1;
    }
    // The modulo keeps the index inside the list whatever random() returns; with 3 free ids this
    // is random(3) % 3.
    const int id = free[services().random(static_cast<quint32>(free.size())) % free.size()];
    exclude(id);
    return id;
}

int NewNodeId(const HazardTree& tree, const QString& assessmentPath)
{
    // The pool lasts only for this call, so a second call can draw the same id again unless the
    // tree holds the first id by then.
    return NodeIdPool(tree, assessmentPath).draw();
}

} // namespace velor

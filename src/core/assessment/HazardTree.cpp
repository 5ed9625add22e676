/*
 * Keeps an ordered forest whose nodes live in blocks the tree owns: m_storage lists the live nodes
 * by slot, m_free holds reset rooms for reuse, and parent child lists plus m_roots give the shape.
 * Every shape change only edits those lists and marks the pre-order array stale. The next call to
 * at, nodes, absoluteIndex, descendantCount or removeSubtree rebuilds m_order in ensureOrder,
 * which also stores each node's index and descendant count. A move hands the blocks over and
 * repoints each node's m_tree.
 */
#include "assessment/HazardTree.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace velor {

int HazardNode::absoluteIndex() const
{
    // The index is only valid after a rebuild, so a stale order is recomputed first.
    m_tree->ensureOrder();
    return m_index;
}

int HazardNode::descendantCount() const
{
    m_tree->ensureOrder();
    return m_descendants;
}

HazardTree::HazardTree(HazardTree&& other) noexcept
{
    *this = std::move(other);
}

HazardTree& HazardTree::operator=(HazardTree&& other) noexcept
{
    if (this == &other)
        return *this;
    // Moving the block pointers keeps every node at its address, so HazardNode pointers held
    // elsewhere stay valid.
    m_storage = std::move(other.m_storage);
    m_blocks = std::move(other.m_blocks);
    m_blockUsed = std::exchange(other.m_blockUsed, 0);
    m_blockSize = std::exchange(other.m_blockSize, 0);
    m_free = std::move(other.m_free);
    m_roots = std::move(other.m_roots);
    m_order = std::move(other.m_order);
    m_orderValid = other.m_orderValid;
    // Nodes reach their tree through m_tree (absoluteIndex calls ensureOrder on it), so each must
    // point at the new owner.
    for (HazardNode* n : m_storage)
        n->m_tree = this;
    other.m_storage.clear();
    other.m_blocks.clear();
    other.m_free.clear();
    other.m_roots.clear();
    other.m_order.clear();
    // The emptied source has no nodes, so its order counts as built and is never rebuilt.
    other.m_orderValid = true;
    return *this;
}

HazardTree::~HazardTree() = default;

HazardNode* HazardTree::at(int index) const
{
    ensureOrder();
    if (index < 0 || index >= static_cast<int>(m_order.size()))
        return nullptr;
    return m_order[static_cast<size_t>(index)];
}

const std::vector<HazardNode*>& HazardTree::nodes() const
{
    ensureOrder();
    return m_order;
}

HazardNode* HazardTree::create(HazardNode* parent, int level, QString caption)
{
    HazardNode* node = nullptr;
    if (!m_free.empty()) {
        node = m_free.back();
        m_free.pop_back();
    } else {
        // Both counters start at 0, so the first create also allocates the first block of 16.
        if (m_blockUsed == m_blockSize) {
            // Blocks grow with the tree: 16 nodes, then as many as the tree holds, at most 256
            // (some 30 kB: room the allocator reuses rather than fresh pages of the system).
            m_blockSize = std::clamp<size_t>(m_storage.size(), 16, 256);
            m_blocks.push_back(std::make_unique<HazardNode[]>(m_blockSize));
            m_blockUsed = 0;
        }
        // Blocks are only freed by clear or destruction, so a node's address never changes while
        // it lives.
        node = &m_blocks.back()[m_blockUsed++];
    }
    node->caption = std::move(caption);
    node->m_tree = this;
    node->m_parent = parent;
    node->m_level = level;
    node->m_slot = m_storage.size();
    m_storage.push_back(node);
    m_orderValid = false;
    return node;
}

void HazardTree::release(HazardNode* node)
{
    const size_t slot = node->m_slot;
    // Swap-with-last removal: with storage [a,b,c], releasing a (slot 0) gives [c,b] and c takes
    // slot 0.
    if (slot + 1 != m_storage.size()) {
        std::swap(m_storage[slot], m_storage.back());
        m_storage[slot]->m_slot = slot;
    }
    m_storage.pop_back();
    // Its record, caption and child list go now, as with a node of its own.
    *node = HazardNode();
    m_free.push_back(node);
}

HazardNode* HazardTree::appendTopLevel(QString caption)
{
    HazardNode* n = create(nullptr, 0, std::move(caption));
    m_roots.push_back(n);
    return n;
}

HazardNode* HazardTree::appendChild(HazardNode* parent, QString caption)
{
    if (!parent)
        return appendTopLevel(std::move(caption));
    HazardNode* n = create(parent, parent->m_level + 1, std::move(caption));
    parent->m_children.push_back(n);
    return n;
}

HazardNode* HazardTree::insertBefore(HazardNode* sibling, QString caption)
{
    if (!sibling)
        return appendTopLevel(std::move(caption));
    HazardNode* parent = sibling->m_parent;
    HazardNode* n = create(parent, sibling->m_level, std::move(caption));
    auto& list = parent ? parent->m_children : m_roots;
    list.insert(std::find(list.begin(), list.end(), sibling), n);
    return n;
}

bool HazardTree::removeLeaf(HazardNode* node)
{
    if (!node || node->hasChildren())
        return false;
    auto& list = node->m_parent ? node->m_parent->m_children : m_roots;
    list.erase(std::find(list.begin(), list.end(), node));
    release(node);
    m_orderValid = false;
    return true;
}

void HazardTree::removeSubtree(HazardNode* node)
{
    if (!node)
        return;
    ensureOrder();
    const int first = node->m_index;
    const int last = first + node->m_descendants;
    // Pre-order keeps a subtree contiguous: a node at index 3 with 2 descendants owns indices 3 to
    // 5.
    std::vector<HazardNode*> doomed(m_order.begin() + first, m_order.begin() + last + 1);
    auto& list = node->m_parent ? node->m_parent->m_children : m_roots;
    list.erase(std::find(list.begin(), list.end(), node));
    // Free the slots from the highest down, so that every swap moves a surviving node.
    std::sort(doomed.begin(), doomed.end(),
              [](const HazardNode* a, const HazardNode* b) { return a->m_slot > b->m_slot; });
    for (HazardNode* n : doomed)
        release(n);
    m_orderValid = false;
}

bool HazardTree::isWithin(const HazardNode* node, const HazardNode* ancestor)
{
    for (const HazardNode* n = node; n; n = n->m_parent)
        if (n == ancestor)
            return true;
    return false;
}

bool HazardTree::moveNode(HazardNode* node, HazardNode* newParent, HazardNode* before)
{
    // Refuses a move into the node's own subtree, which would make a cycle; a null newParent is
    // never within the node.
    if (!node || node->m_tree != this || isWithin(newParent, node))
        return false;
    // A `before` that is not a child of the new parent would give no valid position, so nothing is
    // moved.
    if (before && (before == node || before->m_parent != newParent))
        return false;
    auto& from = node->m_parent ? node->m_parent->m_children : m_roots;
    from.erase(std::find(from.begin(), from.end(), node));
    auto& to = newParent ? newParent->m_children : m_roots;
    to.insert(before ? std::find(to.begin(), to.end(), before) : to.end(), node);
    node->m_parent = newParent;
    // New depths for the node and everything below it, without recursion.
    std::vector<HazardNode*> pending{node};
    while (!pending.empty()) {
        HazardNode* n = pending.back();
        pending.pop_back();
        // A child is pushed only after its parent's level is set, so the parent's new depth is
        // always ready.
        n->m_level = n->m_parent ? n->m_parent->m_level + 1 : 0;
        pending.insert(pending.end(), n->m_children.begin(), n->m_children.end());
    }
    m_orderValid = false;
    return true;
}

void HazardTree::clear()
{
    m_roots.clear();
    m_order.clear();
    m_storage.clear();
    m_free.clear();
    // Freeing the blocks destroys every node, so all node pointers from this tree become dangling.
    m_blocks.clear();
    m_blockUsed = m_blockSize = 0;
    m_orderValid = true;
}

void HazardTree::ensureOrder() const
{
    if (m_orderValid)
        return;
    m_order.clear();
    m_order.reserve(m_storage.size());
    // Iterative pre-order walk; each stack entry is a node whose subtree is still open.
    std::vector<std::pair<HazardNode*, size_t>> stack;
    auto close = [&](HazardNode* n) {
        // Nodes appended since n are exactly its descendants: a root at 0 with children at 1 and 2
        // closes at size 3 with 3 - 0 - 1 = 2.
        n->m_descendants = static_cast<int>(m_order.size()) - n->m_index - 1;
    };
    for (HazardNode* root : m_roots) {
        root->m_index = static_cast<int>(m_order.size());
        m_order.push_back(root);
        stack.emplace_back(root, 0);
        while (!stack.empty()) {
            auto& [node, next] = stack.back();
            if (next < node->m_children.size()) {
                HazardNode* child = node->m_children[next++];
                child->m_index = static_cast<int>(m_order.size());
                m_order.push_back(child);
                stack.emplace_back(child, 0);
            } else {
                close(node);
                stack.pop_back();
            }
        }
    }
    // Only after the full walk do indices and counts agree, so the flag is set last.
    m_orderValid = true;
}

} // namespace velor

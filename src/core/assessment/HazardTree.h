#pragma once

#include <QString>
#include <array>
#include <memory>
#include <vector>

namespace velor {

// Id of the scratch section of the assessment file; it never names a real node.
inline constexpr int kScratchNodeId = 81279;
// The scratch section's name, always written with its leading zero.
inline const QString kScratchSection = QStringLiteral("081279");

// A hint text as stored: up to eight pieces; piece n (1..8) is element n - 1. The pieces
// take room only once one is written to (most records have no hints at all: every unit of the
// company structure, every fresh node); reading an unwritten piece gives an empty text.
class HintPieces {
public:
    using Pieces = std::array<QString, 8>;
    HintPieces() = default;
    HintPieces(const HintPieces& other)
        : m_pieces(other.m_pieces ? std::make_unique<Pieces>(*other.m_pieces) : nullptr)
    {
    }
    HintPieces& operator=(const HintPieces& other)
    {
        if (this != &other)
            m_pieces = other.m_pieces ? std::make_unique<Pieces>(*other.m_pieces) : nullptr;
        return *this;
    }
    HintPieces(HintPieces&&) noexcept = default;
    HintPieces& operator=(HintPieces&&) noexcept = default;

    static constexpr size_t size() { return 8; }
    const QString& operator[](size_t i) const { return all()[i]; }
    QString& operator[](size_t i) { return written()[i]; }
    const QString* begin() const { return all().data(); }
    const QString* end() const { return all().data() + size(); }
    QString* begin() { return written().data(); }
    QString* end() { return written().data() + size(); }
    bool operator==(const HintPieces& other) const { return all() == other.all(); }
    // False when no piece was ever written to: every piece is then empty.
    bool hasRoom() const { return m_pieces != nullptr; }

private:
    const Pieces& all() const
    {
        static const Pieces none;
        return m_pieces ? *m_pieces : none;
    }
    Pieces& written()
    {
        if (!m_pieces)
            m_pieces = std::make_unique<Pieces>();
        return *m_pieces;
    }
    std::unique_ptr<Pieces> m_pieces;
};

// Node record: the id, the rating of the node and its three hint texts.
struct TKnoten {
    int schluessel = -1; // node id, names the node's sections in the tree and assessment files
    int parent = -1;     // kept for the file format only
    int zeile = -1;      // rating row of the grid methods
    int spalte = -1;     // rating column or code (-1 unrated, -2 marked, -3 ignored)
    int severity = -1;   // severity of the product method or a code as for spalte
    int likelihood = -1; // likelihood of the product method
    HintPieces erlaeuterung;
    HintPieces einstufung;
    HintPieces erschwernis;
    int gm = -1; // class computed from the rating fields; never stored
};

enum class NodePicture { Leaf, OpenFolder, ClosedFolder };

// Display states of a node (indices into the tree's state images).
enum NodeState : int {
    StatePartlyRated = 1,
    StateBand1 = 2,
    StateBand3 = 3,
    StateBand2 = 5,
    StateUnrated = 6,
    StateBand4 = 8,
    StateMarked = 9,
    StateIgnored = 10,
};

class HazardTree;

class HazardNode {
public:
    QString caption;
    NodePicture picture = NodePicture::Leaf;
    int state = StateUnrated;
    bool expanded = false;
    std::unique_ptr<TKnoten> data; // may be empty

    // Depth in the tree: 0 for top-level nodes.
    int level() const { return m_level; }
    HazardNode* parent() const { return m_parent; }
    const std::vector<HazardNode*>& children() const { return m_children; }
    bool hasChildren() const { return !m_children.empty(); }
    // Position in depth-first pre-order, 0-based.
    int absoluteIndex() const;
    // Number of nodes below this one (all levels).
    int descendantCount() const;
    HazardTree* tree() const { return m_tree; }
    // Id of the record, or -1 without one.
    int id() const { return data ? data->schluessel : -1; }

private:
    friend class HazardTree;
    HazardTree* m_tree = nullptr;
    HazardNode* m_parent = nullptr;
    std::vector<HazardNode*> m_children;
    int m_level = 0;
    size_t m_slot = 0;             // position in the tree's owning storage
    mutable int m_index = 0;       // pre-order index, valid while the tree's order is
    mutable int m_descendants = 0; // likewise
};

// Ordered forest of hazard nodes. The tree owns its nodes; the depth-first order is kept
// in an array rebuilt after a change of shape, so a node's absolute index and the node at
// an index are found in constant time. No operation recurses, so a degenerate file of any
// depth is handled.
class HazardTree {
public:
    HazardTree() = default;
    HazardTree(const HazardTree&) = delete;
    HazardTree& operator=(const HazardTree&) = delete;
    HazardTree(HazardTree&&) noexcept;
    HazardTree& operator=(HazardTree&&) noexcept;
    ~HazardTree();

    int size() const { return static_cast<int>(m_storage.size()); }
    bool empty() const { return m_storage.empty(); }
    // Node at an absolute index, nullptr when out of range.
    HazardNode* at(int index) const;
    HazardNode* first() const { return m_roots.empty() ? nullptr : m_roots.front(); }
    const std::vector<HazardNode*>& topLevel() const { return m_roots; }
    // All nodes in depth-first order.
    const std::vector<HazardNode*>& nodes() const;

    // Shape changes. A new node has no record, the leaf picture and the unrated state.
    HazardNode* appendTopLevel(QString caption);
    HazardNode* appendChild(HazardNode* parent, QString caption);
    // New sibling directly before `sibling` (same parent).
    HazardNode* insertBefore(HazardNode* sibling, QString caption);
    // Removes a node without children; false for a node with children.
    bool removeLeaf(HazardNode* node);
    // Removes a node with every node below it.
    void removeSubtree(HazardNode* node);
    // Moves a node with its sub-tree to `newParent` (nullptr: top level), directly before
    // `before` (one of the new parent's children; nullptr: as the last one). False (nothing
    // moved) when the new parent is the node itself or lies below it.
    bool moveNode(HazardNode* node, HazardNode* newParent, HazardNode* before = nullptr);
    // Whether `node` is `ancestor` or lies below it.
    static bool isWithin(const HazardNode* node, const HazardNode* ancestor);
    void clear();

private:
    friend class HazardNode;
    HazardNode* create(HazardNode* parent, int level, QString caption);
    // Takes the node out of the storage slot it holds and keeps its room for a new node.
    void release(HazardNode* node);
    void ensureOrder() const;

    // The nodes of the tree, by slot. Nodes live in blocks of the tree's own (a tree of
    // thousands of nodes is built with a handful of allocations); the room of a removed
    // node is reset and given to the next new one.
    std::vector<HazardNode*> m_storage;
    std::vector<std::unique_ptr<HazardNode[]>> m_blocks;
    size_t m_blockUsed = 0; // nodes taken from the last block
    size_t m_blockSize = 0; // nodes the last block holds
    std::vector<HazardNode*> m_free;
    std::vector<HazardNode*> m_roots;
    mutable std::vector<HazardNode*> m_order;
    mutable bool m_orderValid = true;
};

} // namespace velor

#include "assessment/HazardTreeFile.h"

#include "assessment/NodeIds.h"
#include "assessment/SectionTable.h"
#include "ini/IniDocument.h"
#include "ini/IniFile.h"
#include "ini/LineList.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "platform/Services.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <utility>

namespace velor {

const QString kTreeIndexSection = QStringLiteral("~Baumknoten");
const QString kTreeCannotCreateMessage = QStringLiteral(
    "Die Datei zur Sicherung des Gefährdungsbaumes kann nicht angelegt werden.\r\n\r\n"
    "Bitte sprechen Sie mit ihrem Administrator.");

namespace {

const QString kLoadText = QStringLiteral("Lade Gefährdungsbaum ...");
const QString kSaveText = QStringLiteral("Sichere Gefährdungsbaum ...");

const std::array<QString, 3> kHintKeys = {
    QStringLiteral("erlaeuterung"), QStringLiteral("einstufung"), QStringLiteral("erschwernis")};

QString hintKey(int kind, int piece)
{
    return piece == 1 ? kHintKeys[static_cast<size_t>(kind)]
                      : kHintKeys[static_cast<size_t>(kind)] + QString::number(piece);
}

HintPieces& hintOf(TKnoten& k, int kind)
{
    return kind == 0 ? k.erlaeuterung : kind == 1 ? k.einstufung : k.erschwernis;
}

// Reading a piece never takes room for the pieces.
const HintPieces& hintOf(const TKnoten& k, int kind)
{
    return kind == 0 ? k.erlaeuterung : kind == 1 ? k.einstufung : k.erschwernis;
}

// The sections of a tree file being built in memory, in first-write order: the index section
// first, then one section per node id (nodes sharing an id share it, a later write of a key
// replacing its value in place, as a keyed-file write does). Keys are kept in first-write
// order within their section.
class FileBuilder {
public:
    using Entry = std::pair<QByteArray, QByteArray>;
    struct Sec {
        QByteArray name;
        std::vector<Entry> entries;
    };

    explicit FileBuilder(int nodes)
    {
        m_sections.reserve(static_cast<size_t>(nodes) + 1);
        m_byId.reserve(static_cast<size_t>(nodes));
        m_sections.push_back({Cp1252::encode(kTreeIndexSection), {}});
        m_sections.front().entries.reserve(static_cast<size_t>(nodes) + 1);
    }
    // The index keys ("anzahl", "0" .. "N-1") are each written once.
    void appendIndex(QByteArray key, QByteArray value)
    {
        m_sections.front().entries.emplace_back(std::move(key), std::move(value));
    }
    Sec& nodeSection(int id)
    {
        const auto [it, added] = m_byId.try_emplace(id, m_sections.size());
        if (added)
            m_sections.push_back({QByteArray::number(id), {}});
        return m_sections[it->second];
    }
    // Node sections hold a handful of keys: a linear scan finds a repeated one.
    static void set(Sec& s, const QByteArray& key, QStringView value)
    {
        QByteArray v = IniDocument::protectValue(value);
        for (Entry& e : s.entries)
            if (e.first == key) {
                e.second = std::move(v);
                return;
            }
        s.entries.emplace_back(key, std::move(v));
    }
    QByteArray bytes() const
    {
        qsizetype size = 0;
        for (const Sec& s : m_sections) {
            size += s.name.size() + 4;
            for (const auto& [k, v] : s.entries)
                size += k.size() + v.size() + 3;
        }
        QByteArray out;
        out.reserve(size);
        for (const Sec& s : m_sections) {
            out += '[';
            out += s.name;
            out += "]\r\n";
            for (const auto& [k, v] : s.entries) {
                out += k;
                out += '=';
                out += v;
                out += "\r\n";
            }
        }
        return out;
    }

private:
    std::vector<Sec> m_sections;
    std::unordered_map<int, size_t> m_byId;
};

} // namespace

namespace {

// The index section: the count and the first value of each index key.
struct TreeIndex {
    int count = 0;
    // By entry number; entries numbered at or above the greatest count are never read.
    std::vector<std::optional<QByteArrayView>> entries;
    std::optional<QByteArrayView> entry(int i) const
    {
        return static_cast<size_t>(i) < entries.size() ? entries[static_cast<size_t>(i)]
                                                       : std::nullopt;
    }
};

// Gathers the index from the entries of the index section, in file order.
class TreeIndexReader {
public:
    void add(QByteArrayView key, QByteArrayView value)
    {
        if (keyEquals(key, "anzahl")) {
            if (!m_anzahl)
                m_anzahl = value;
            return;
        }
        const int idx = LineList::itemIndex(key);
        if (idx < 0)
            return;
        m_highest = std::max(m_highest, idx);
        if (idx >= LineList::kMaxItems)
            return;
        auto& entries = m_index.entries;
        if (static_cast<size_t>(idx) == entries.size())
            entries.emplace_back(); // the usual case: entries in order
        else if (static_cast<size_t>(idx) > entries.size())
            entries.resize(static_cast<size_t>(idx) + 1);
        if (!entries[static_cast<size_t>(idx)])
            entries[static_cast<size_t>(idx)] = value;
    }
    TreeIndex finish()
    {
        // Entries 0 .. anzahl - 1, counted by the one rule of every counted list.
        m_index.count =
            LineList::countedItems(m_anzahl ? entryInteger(*m_anzahl, 0) : 0, m_highest, 0);
        return std::move(m_index);
    }

private:
    TreeIndex m_index;
    std::optional<QByteArrayView> m_anzahl;
    int m_highest = -1;
};

TreeIndex readIndex(const SectionTable& table)
{
    TreeIndexReader reader;
    for (const RawEntry& e : table.find(kTreeIndexSection))
        reader.add(e.key, e.value);
    return reader.finish();
}

QString indexEntry(const TreeIndex& index, int i)
{
    const auto raw = index.entry(i);
    const QString text = !raw ? QStringLiteral("0") : IniFile::decodeValue(*raw).trimmed();
    return text.isEmpty() ? QStringLiteral("0") : text;
}

// An index entry whose stored value is a plain decimal number (at most nine digits, as the
// program writes ids) names its section by these very bytes and reads as that number; the
// general rule (decoded, trimmed, "0" when empty) gives the same for them.
bool plainId(QByteArrayView raw, int* id)
{
    if (raw.isEmpty() || raw.size() > 9)
        return false;
    int v = 0;
    for (const char c : raw) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    *id = v;
    return true;
}

std::vector<int> idsOf(const TreeIndex& index)
{
    std::vector<int> ids;
    ids.reserve(static_cast<size_t>(index.count));
    for (int i = 0; i < index.count; ++i)
        ids.push_back(IniFile::parseInteger(indexEntry(index, i)).value_or(0));
    return ids;
}

// Hint key to (kind, piece): "erlaeuterung" is piece 1, "erlaeuterung2" piece 2, ...
bool hintField(QByteArrayView key, int* kind, int* piece)
{
    static const std::array<QByteArrayView, 3> names = {"erlaeuterung", "einstufung",
                                                        "erschwernis"};
    for (int k = 0; k < 3; ++k) {
        const QByteArrayView name = names[static_cast<size_t>(k)];
        if (key.size() == name.size() && keyEquals(key, name)) {
            *kind = k;
            *piece = 1;
            return true;
        }
        if (key.size() == name.size() + 1 && keyEquals(key.first(name.size()), name) &&
            key.back() >= '2' && key.back() <= '8') {
            *kind = k;
            *piece = key.back() - '0';
            return true;
        }
    }
    return false;
}

} // namespace

namespace {

// What a tree file holds for building its nodes, taken in one pass over its bytes: the index
// and, per section (the first of each name), the first caption, the first level and the hint
// entries in file order. Only the views into the bytes are kept, no entry table.
class TreeFileSections {
public:
    struct Hint {
        qint32 off;
        qint32 len;
        qint8 kind;
        qint8 piece;
    };
    struct Section {
        QByteArrayView name; // as the header gives it (blanks trimmed)
        std::optional<QByteArrayView> caption;
        std::optional<QByteArrayView> level;
        quint32 hintBegin = 0;
        quint32 hintEnd = 0;
    };

    explicit TreeFileSections(QByteArray bytes) : m_bytes(std::move(bytes))
    {
        // Sections of a tree file are some 60 bytes each.
        const auto guess = static_cast<size_t>(m_bytes.size() / 48 + 16);
        m_names.reserve(guess);
        m_sections.reserve(guess);
        Section* current = nullptr;
        bool inIndex = false;
        IniDocument::walkSectionsOf(
            m_bytes,
            [&](QByteArrayView name) {
                bool added = false;
                m_names.add(name, &added);
                current = nullptr;
                inIndex = false;
                if (!added)
                    return;
                m_sections.emplace_back();
                current = &m_sections.back();
                current->name = name;
                current->hintBegin = current->hintEnd = static_cast<quint32>(m_hints.size());
                inIndex = !m_indexSeen && keyEquals(name, "~baumknoten");
                m_indexSeen = m_indexSeen || inIndex;
            },
            [&](QByteArrayView key, QByteArrayView value) {
                if (!current)
                    return;
                if (inIndex)
                    m_index.add(key, value);
                if (key.isEmpty())
                    return;
                // Only the names that can match are compared: the first letter picks them.
                const unsigned char first = Cp1252::foldByte(static_cast<unsigned char>(key.front()));
                int kind = 0;
                int piece = 0;
                if (first == 'c' && keyEquals(key, "caption")) {
                    if (!current->caption)
                        current->caption = value;
                } else if (first == 'l' && keyEquals(key, "level")) {
                    if (!current->level)
                        current->level = value;
                } else if (first == 'e' && hintField(key, &kind, &piece)) {
                    m_hints.push_back({static_cast<qint32>(value.data() - m_bytes.constData()),
                                       static_cast<qint32>(value.size()), static_cast<qint8>(kind),
                                       static_cast<qint8>(piece)});
                    current->hintEnd = static_cast<quint32>(m_hints.size());
                }
            });
    }
    TreeIndex index() { return m_index.finish(); }
    // The section of a folded name; nullptr when the file has none.
    const Section* find(std::string_view folded) const
    {
        const int at = m_names.findFolded(folded);
        return at < 0 ? nullptr : &m_sections[static_cast<size_t>(at)];
    }
    // The same for a name that is its own folded form (digits), tried first at the section
    // after the one found last (a written file holds its node sections in index order): a
    // section whose name is these very bytes is the first of its name, so it is the one
    // find() gives.
    const Section* findInOrder(QByteArrayView folded, size_t& next) const
    {
        if (next < m_sections.size() && m_sections[next].name == folded)
            return &m_sections[next++];
        const int at =
            m_names.findFolded(std::string_view(folded.data(), static_cast<size_t>(folded.size())));
        if (at < 0)
            return nullptr;
        next = static_cast<size_t>(at) + 1;
        return &m_sections[static_cast<size_t>(at)];
    }
    void readHints(const Section& s, TKnoten& record) const
    {
        std::array<std::array<bool, 8>, 3> seen{};
        for (quint32 h = s.hintBegin; h < s.hintEnd; ++h) {
            const Hint& hint = m_hints[h];
            bool& done = seen[static_cast<size_t>(hint.kind)][static_cast<size_t>(hint.piece - 1)];
            if (done)
                continue;
            done = true;
            hintOf(record, hint.kind)[static_cast<size_t>(hint.piece - 1)] =
                IniFile::decodeValue(QByteArrayView(m_bytes.constData() + hint.off, hint.len));
        }
    }

private:
    QByteArray m_bytes;
    SectionNames m_names;
    std::vector<Section> m_sections; // by name number
    std::vector<Hint> m_hints;
    TreeIndexReader m_index;
    bool m_indexSeen = false;
};

} // namespace

HazardTree LoadHazardTree(const QString& path, const ProgressFn& progressFn)
{
    HazardTree tree;
    if (!Fs::isFile(path))
        return tree;
    ProgressReporter progress(progressFn);
    progress(kLoadText, 0);
    Fs::ReadResult file = Fs::readFile(path);
    TreeFileSections sections(file.ok() ? std::move(file.data) : QByteArray());
    const TreeIndex index = sections.index();
    const int count = index.count;
    if (count <= 0)
        return tree;

    // The latest node built at each depth; a node of level L goes below the one of L - 1.
    std::vector<HazardNode*> latestAtDepth;
    HazardNode* firstNode = nullptr;
    std::string folded;
    size_t nextSection = 0;
    for (int i = 0; i < count; ++i) {
        auto record = std::make_unique<TKnoten>();
        const TreeFileSections::Section* section = nullptr;
        const auto raw = index.entry(i);
        int plain = 0;
        if (raw && plainId(*raw, &plain)) {
            // Digits are their own folded form.
            record->schluessel = plain;
            section = sections.findInOrder(*raw, nextSection);
        } else {
            const QString entry = indexEntry(index, i);
            record->schluessel = IniFile::parseInteger(entry).value_or(0);
            foldedSectionName(entry, folded);
            section = sections.find(folded);
        }

        std::optional<QByteArrayView> captionValue;
        std::optional<QByteArrayView> levelValue;
        if (section) {
            captionValue = section->caption;
            levelValue = section->level;
            sections.readHints(*section, *record);
        }

        HazardNode* node = nullptr;
        if (i == 0) {
            node = tree.appendTopLevel(captionValue ? IniFile::decodeValue(*captionValue)
                                                    : QStringLiteral("(leer)"));
            node->picture = NodePicture::ClosedFolder;
            record->parent = -1;
            firstNode = node;
        } else {
            const int level = std::max(0, levelValue ? entryInteger(*levelValue, 0) : 0);
            QString caption =
                captionValue ? IniFile::decodeValue(*captionValue) : QStringLiteral("(namenlos)");
            if (level == 0) {
                node = tree.appendTopLevel(std::move(caption));
                record->parent = firstNode->id();
            } else {
                HazardNode* parent = static_cast<size_t>(level - 1) < latestAtDepth.size()
                                         ? latestAtDepth[static_cast<size_t>(level - 1)]
                                         : nullptr;
                if (!parent)
                    parent = firstNode;
                parent->picture = NodePicture::ClosedFolder;
                node = tree.appendChild(parent, std::move(caption));
                record->parent = parent->id();
            }
            node->picture = NodePicture::Leaf;
        }
        node->state = StateUnrated;
        node->data = std::move(record);
        const auto depth = static_cast<size_t>(node->level());
        if (latestAtDepth.size() <= depth)
            latestAtDepth.resize(depth + 1, nullptr);
        latestAtDepth[depth] = node;
        if (progress)
            progress(kLoadText, progressPosition(i, count, 100));
    }
    return tree;
}

std::vector<int> TreeIndexIdsOf(const QByteArray& bytes)
{
    // One pass over bytes already in memory; the first [~Baumknoten] is the index.
    const IniDocument doc(bytes);
    const char* index = nullptr;
    const char* current = nullptr;
    bool inIndex = false;
    TreeIndexReader reader;
    doc.forEachEntry([&](QByteArrayView section, QByteArrayView key, QByteArrayView value) {
        if (section.data() != current) {
            current = section.data();
            if (!index && keyEquals(section, "~baumknoten"))
                index = current;
            inIndex = current == index;
        }
        if (inIndex)
            reader.add(key, value);
    });
    return idsOf(reader.finish());
}

std::vector<int> ReadTreeIndexIds(const QString& path)
{
    std::vector<int> ids;
    if (!Fs::isFile(path))
        return ids;
    const IniFile ini(path);
    const SectionTable table(ini, {kTreeIndexSection});
    return idsOf(readIndex(table));
}

std::optional<std::vector<int>> FileIdsForSave(const HazardTree& tree,
                                               const QString& assessmentPath)
{
    std::vector<int> ids;
    ids.reserve(static_cast<size_t>(tree.size()));
    std::optional<NodeIdPool> pool;
    for (const HazardNode* n : tree.nodes()) {
        if (n->data && n->data->schluessel >= 1) {
            ids.push_back(n->data->schluessel);
            continue;
        }
        if (!pool)
            pool.emplace(tree, assessmentPath);
        const int id = pool->draw();
        if (id < 0)
            return std::nullopt;
        ids.push_back(id);
    }
    return ids;
}

namespace {

// Writes to the end of a byte array through a pointer into room reserved ahead (the array
// holds the room as content until paused: pause() cuts it off for appends of the array's
// own, resume() takes room again).
class ByteSink {
public:
    ByteSink(QByteArray& out, qsizetype room) : m_out(out) { resume(room); }
    void ensure(qsizetype n)
    {
        if (m_end - m_p < n) {
            const qsizetype used = m_p - m_out.data();
            m_out.resize(used + std::max<qsizetype>(n, 256));
            m_p = m_out.data() + used;
            m_end = m_out.data() + m_out.size();
        }
    }
    // The pieces must fit the room ensured before.
    void put(char c) { *m_p++ = c; }
    void put(const char* text, size_t size)
    {
        std::memcpy(m_p, text, size);
        m_p += size;
    }
    void number(qint64 v) { m_p = std::to_chars(m_p, m_end, v).ptr; }
    // A value as the writer protects it; needs room for value.size() + 2 bytes.
    void value(QStringView v) { m_p += IniDocument::protectValueInto(v, m_p); }
    QByteArray& pause()
    {
        m_out.truncate(m_p - m_out.data());
        m_p = m_end = nullptr;
        return m_out;
    }
    void resume(qsizetype room)
    {
        const qsizetype used = m_out.size();
        m_out.resize(used + std::max<qsizetype>(room, 64));
        m_p = m_out.data() + used;
        m_end = m_out.data() + m_out.size();
    }

private:
    QByteArray& m_out;
    char* m_p = nullptr;
    char* m_end = nullptr;
};

// The file of a tree whose ids are all different: every node has a section of its own, so
// the sections are written out in order with no key written twice.
QByteArray serializeDistinct(const std::vector<HazardNode*>& nodes, const std::vector<int>& fileIds,
                             ProgressReporter& progress, const QString& progressText,
                             int progressSpan)
{
    static const std::array<std::array<QByteArray, 8>, 3> hintKeys = [] {
        std::array<std::array<QByteArray, 8>, 3> keys;
        for (int kind = 0; kind < 3; ++kind)
            for (int piece = 1; piece <= 8; ++piece)
                keys[static_cast<size_t>(kind)][static_cast<size_t>(piece - 1)] =
                    hintKey(kind, piece).toLatin1();
        return keys;
    }();
    const int n = static_cast<int>(nodes.size());
    QByteArray out;
    qsizetype estimate = 40 + qsizetype(n) * 24;
    for (const HazardNode* node : nodes)
        estimate += node->caption.size() + 48;
    out.reserve(estimate);
    out += '[';
    out += Cp1252::encode(kTreeIndexSection);
    out += "]\r\nanzahl=";
    out += QByteArray::number(n);
    out += "\r\n";
    // The fixed parts are written through a pointer into the array's room (an append call
    // per piece costs more than the piece); values go through the writer's protection.
    ByteSink sink(out, estimate - out.size());
    for (int i = 0; i < n; ++i) {
        sink.ensure(32);
        sink.number(i);
        sink.put('=');
        sink.number(fileIds[static_cast<size_t>(i)]);
        sink.put("\r\n", 2);
    }
    for (int i = 0; i < n; ++i) {
        const HazardNode* node = nodes[static_cast<size_t>(i)];
        sink.ensure(32);
        sink.put('[');
        sink.number(fileIds[static_cast<size_t>(i)]);
        sink.put("]\r\n", 3);
        const TKnoten* record = node->data.get();
        // Most records hold no hint (never written to): their 24 pieces are not visited.
        if (record && (record->erlaeuterung.hasRoom() || record->einstufung.hasRoom() ||
                       record->erschwernis.hasRoom())) {
            for (int piece = 1; piece <= 8; ++piece)
                for (int kind = 0; kind < 3; ++kind) {
                    const QString& text = hintOf(*record, kind)[static_cast<size_t>(piece - 1)];
                    if (text.isEmpty())
                        continue;
                    const QByteArray& key =
                        hintKeys[static_cast<size_t>(kind)][static_cast<size_t>(piece - 1)];
                    sink.ensure(key.size() + text.size() + 5);
                    sink.put(key.constData(), static_cast<size_t>(key.size()));
                    sink.put('=');
                    sink.value(text);
                    sink.put("\r\n", 2);
                }
        }
        sink.ensure(node->caption.size() + 64);
        sink.put("caption=", 8);
        sink.value(node->caption);
        sink.put("\r\nlevel=", 8);
        sink.number(node->level());
        sink.put("\r\nparent=", 9);
        const HazardNode* before = i > 0 ? nodes[static_cast<size_t>(i - 1)] : nullptr;
        sink.number(before && before->data ? before->data->schluessel : -1);
        sink.put("\r\n", 2);
        if (progress)
            progress(progressText, progressPosition(i, n, progressSpan));
    }
    sink.pause();
    return out;
}

bool allDistinct(const std::vector<int>& ids)
{
    // A flat set of the ids seen (open addressing; the slot value 0 stands for "empty", the
    // id 0 is tracked apart).
    size_t cap = 16;
    while (cap < ids.size() * 2)
        cap <<= 1;
    std::vector<int> slots(cap, 0);
    bool zeroSeen = false;
    for (const int id : ids) {
        if (id == 0) {
            if (zeroSeen)
                return false;
            zeroSeen = true;
            continue;
        }
        size_t slot = (static_cast<quint32>(id) * 2654435761u) & (cap - 1);
        for (; slots[slot] != 0; slot = (slot + 1) & (cap - 1))
            if (slots[slot] == id)
                return false;
        slots[slot] = id;
    }
    return true;
}

} // namespace

namespace {

QByteArray serializeShared(const std::vector<HazardNode*>& nodes, const std::vector<int>& fileIds,
                           ProgressReporter& progress, const QString& progressText,
                           int progressSpan)
{
    const int n = static_cast<int>(nodes.size());
    FileBuilder file(n);
    static const QByteArray caption = "caption";
    static const QByteArray level = "level";
    static const QByteArray parent = "parent";
    static const std::array<std::array<QByteArray, 8>, 3> hintKeys = [] {
        std::array<std::array<QByteArray, 8>, 3> keys;
        for (int kind = 0; kind < 3; ++kind)
            for (int piece = 1; piece <= 8; ++piece)
                keys[static_cast<size_t>(kind)][static_cast<size_t>(piece - 1)] =
                    hintKey(kind, piece).toLatin1();
        return keys;
    }();
    file.appendIndex("anzahl", QByteArray::number(n));
    for (int i = 0; i < n; ++i) {
        const HazardNode* node = nodes[static_cast<size_t>(i)];
        const int id = fileIds[static_cast<size_t>(i)];
        FileBuilder::Sec& section = file.nodeSection(id);
        if (node->data) {
            for (int piece = 1; piece <= 8; ++piece)
                for (int kind = 0; kind < 3; ++kind) {
                    const QString& text = hintOf(std::as_const(*node->data), kind)[static_cast<size_t>(piece - 1)];
                    if (!text.isEmpty())
                        FileBuilder::set(
                            section,
                            hintKeys[static_cast<size_t>(kind)][static_cast<size_t>(piece - 1)],
                            text);
                }
        }
        file.appendIndex(QByteArray::number(i), QByteArray::number(id));
        FileBuilder::set(section, caption, node->caption);
        FileBuilder::set(section, level, QString::number(node->level()));
        const HazardNode* before = i > 0 ? nodes[static_cast<size_t>(i - 1)] : nullptr;
        FileBuilder::set(section, parent,
                         QString::number(before && before->data ? before->data->schluessel : -1));
        if (progress)
            progress(progressText, progressPosition(i, n, progressSpan));
    }
    return file.bytes();
}

} // namespace

QByteArray SerializeHazardTree(const HazardTree& tree, const std::vector<int>& fileIds,
                               const ProgressFn& progressFn, const QString& progressText,
                               int progressSpan)
{
    ProgressReporter progress(progressFn);
    const auto& nodes = tree.nodes();
    if (allDistinct(fileIds))
        return serializeDistinct(nodes, fileIds, progress, progressText, progressSpan);
    return serializeShared(nodes, fileIds, progress, progressText, progressSpan);
}

bool SaveHazardTree(const HazardTree& tree, const QString& path, const QString& assessmentPath,
                    const ProgressFn& progressFn)
{
    // A file that exists but cannot be read is never replaced: what it holds was not what
    // the tree was built from.
    if (Fs::readFile(path, 0).status == Fs::ReadStatus::Unreadable) {
        services().error(kTreeCannotCreateMessage);
        return false;
    }
    const auto ids = FileIdsForSave(tree, assessmentPath);
    if (!ids)
        return false;
    if (progressFn)
        progressFn(kSaveText, 0);
    const QByteArray bytes = SerializeHazardTree(tree, *ids, progressFn, kSaveText, 100);
    if (!Fs::writeAtomic(path, bytes)) {
        services().error(kTreeCannotCreateMessage);
        return false;
    }
    return true;
}

int progressPosition(int i, int n, int span)
{
    if (n <= 0)
        return span;
    // (i + 1) * span / n rounded half to even, in integers.
    const long long num = (static_cast<long long>(i) + 1) * span;
    long long q = num / n;
    const long long r = num % n;
    if (2 * r > n || (2 * r == n && q % 2 != 0))
        ++q;
    return static_cast<int>(q);
}

} // namespace velor

#include "assessment/HazardTreeFile.h"

#include "assessment/NodeIds.h"
#include "assessment/SectionTable.h"
#include "ini/IniDocument.h"
#include "ini/IniFile.h"
#include "ini/LineList.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "platform/Services.h"

#include <QHash>
#include <algorithm>
#include <charconv>
#include <optional>
#include <unordered_map>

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
    QHash<int, QByteArrayView> entries;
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
        if (!m_index.entries.contains(idx))
            m_index.entries.insert(idx, value);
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
    const auto it = index.entries.constFind(i);
    const QString text =
        it == index.entries.cend() ? QStringLiteral("0") : IniFile::decodeValue(*it).trimmed();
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

HazardTree LoadHazardTree(const QString& path, const ProgressFn& progressFn)
{
    HazardTree tree;
    if (!Fs::isFile(path))
        return tree;
    ProgressReporter progress(progressFn);
    progress(kLoadText, 0);
    Fs::ReadResult file = Fs::readFile(path);
    const SectionTable table(file.ok() ? std::move(file.data) : QByteArray());
    const TreeIndex index = readIndex(table);
    const int count = index.count;
    if (count <= 0)
        return tree;

    // The latest node built at each depth; a node of level L goes below the one of L - 1.
    std::vector<HazardNode*> latestAtDepth;
    HazardNode* firstNode = nullptr;
    for (int i = 0; i < count; ++i) {
        auto record = std::make_unique<TKnoten>();
        std::span<const RawEntry> entries;
        const auto raw = index.entries.constFind(i);
        int plain = 0;
        if (raw != index.entries.cend() && plainId(*raw, &plain)) {
            record->schluessel = plain;
            entries = table.findFolded(std::string_view(raw->data(), static_cast<size_t>(raw->size())));
        } else {
            const QString entry = indexEntry(index, i);
            record->schluessel = IniFile::parseInteger(entry).value_or(0);
            entries = table.find(entry);
        }

        std::optional<QByteArrayView> captionValue;
        std::optional<QByteArrayView> levelValue;
        std::array<std::array<bool, 8>, 3> pieceSeen{};
        for (const RawEntry& e : entries) {
            int kind = 0;
            int piece = 0;
            if (keyEquals(e.key, "caption")) {
                if (!captionValue)
                    captionValue = e.value;
            } else if (keyEquals(e.key, "level")) {
                if (!levelValue)
                    levelValue = e.value;
            } else if (hintField(e.key, &kind, &piece)) {
                bool& seen = pieceSeen[static_cast<size_t>(kind)][static_cast<size_t>(piece - 1)];
                if (!seen) {
                    seen = true;
                    hintOf(*record, kind)[static_cast<size_t>(piece - 1)] =
                        IniFile::decodeValue(e.value);
                }
            }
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
            const QString caption =
                captionValue ? IniFile::decodeValue(*captionValue) : QStringLiteral("(namenlos)");
            if (level == 0) {
                node = tree.appendTopLevel(caption);
                record->parent = firstNode->id();
            } else {
                HazardNode* parent = static_cast<size_t>(level - 1) < latestAtDepth.size()
                                         ? latestAtDepth[static_cast<size_t>(level - 1)]
                                         : nullptr;
                if (!parent)
                    parent = firstNode;
                parent->picture = NodePicture::ClosedFolder;
                node = tree.appendChild(parent, caption);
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
    char number[16];
    auto appendNumber = [&](qint64 v) {
        const auto r = std::to_chars(number, number + sizeof number, v);
        out.append(number, r.ptr - number);
    };
    for (int i = 0; i < n; ++i) {
        appendNumber(i);
        out += '=';
        appendNumber(fileIds[static_cast<size_t>(i)]);
        out += "\r\n";
    }
    for (int i = 0; i < n; ++i) {
        const HazardNode* node = nodes[static_cast<size_t>(i)];
        out += '[';
        appendNumber(fileIds[static_cast<size_t>(i)]);
        out += "]\r\n";
        if (node->data) {
            for (int piece = 1; piece <= 8; ++piece)
                for (int kind = 0; kind < 3; ++kind) {
                    const QString& text = hintOf(*node->data, kind)[static_cast<size_t>(piece - 1)];
                    if (text.isEmpty())
                        continue;
                    out += hintKeys[static_cast<size_t>(kind)][static_cast<size_t>(piece - 1)];
                    out += '=';
                    IniDocument::protectValueAppend(text, out);
                    out += "\r\n";
                }
        }
        out += "caption=";
        IniDocument::protectValueAppend(node->caption, out);
        out += "\r\nlevel=";
        appendNumber(node->level());
        out += "\r\nparent=";
        const HazardNode* before = i > 0 ? nodes[static_cast<size_t>(i - 1)] : nullptr;
        appendNumber(before && before->data ? before->data->schluessel : -1);
        out += "\r\n";
        if (progress)
            progress(progressText, progressPosition(i, n, progressSpan));
    }
    return out;
}

bool allDistinct(std::vector<int> ids)
{
    std::sort(ids.begin(), ids.end());
    return std::adjacent_find(ids.begin(), ids.end()) == ids.end();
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
                    const QString& text = hintOf(*node->data, kind)[static_cast<size_t>(piece - 1)];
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

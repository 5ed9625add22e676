// Randomized comparisons of the tree file's one-pass loader with the loader it replaced (a
// table of every section's entries, looked up per node), kept here as the reference, and of
// the structure file's bytes with the keyed writes they stand for.
#include "assessment/HazardTreeFile.h"

#include "TempDir.h"
#include "assessment/SectionTable.h"
#include "ini/IniDocument.h"
#include "ini/IniFile.h"
#include "ini/LineList.h"
#include "platform/FileSystem.h"
#include "structure/StructureFile.h"

#include <gtest/gtest.h>
#include <map>
#include <random>

using namespace velor;
using velor::test::TempDir;

namespace {

// ---- The previous loader: every section in a table, the index in a map. ----

bool refHintField(QByteArrayView key, int* kind, int* piece)
{
    // Kinds 0, 1 and 2 follow this order of names, which refHintOf maps back to the three hint
    // members of a record.
    static const std::array<QByteArrayView, 3> names = {"erlaeuterung", "einstufung", "erschwernis"};
    for (int k = 0; k < 3; ++k) {
        const QByteArrayView name = names[static_cast<size_t>(k)];
        // A bare name is piece 1. The length test comes first, so keyEquals only compares keys as
        // long as the name.
        if (key.size() == name.size() && keyEquals(key, name)) {
            *kind = k;
            *piece = 1;
            return true;
        }
        // A name plus one digit from 2 to 8 is that piece. For example, "einstufung8" gives kind
        // 1, piece 8, while "erschwernis9" matches no name and the key is ignored.
        if (key.size() == name.size() + 1 && keyEquals(key.first(name.size()), name) &&
            key.back() >= '2' && key.back() <= '8') {
            *kind = k;
            *piece = key.back() - '0';
            return true;
        }
    }
    return false;
}

// Any kind other than 0 or 1 selects erschwernis, so callers pass only kinds that refHintField
// produced.
HintPieces& refHintOf(TKnoten& k, int kind)
{
    return kind == 0 ? k.erlaeuterung : kind == 1 ? k.einstufung : k.erschwernis;
}

// Reference loader: all sections are read into a SectionTable and the numbered entries of the
// index section are collected. It then creates count nodes in index order, each read from the
// section its entry names.
HazardTree referenceLoad(const QByteArray& bytes)
{
    HazardTree tree;
    const SectionTable table(bytes);
    std::optional<QByteArrayView> anzahl;
    std::map<int, QByteArrayView> entries;
    int highest = -1;
    for (const RawEntry& e : table.find(u"~Baumknoten")) {
        // Only the first anzahl entry of the index section counts; later ones are skipped.
        if (keyEquals(e.key, "anzahl")) {
            if (!anzahl)
                anzahl = e.value;
            continue;
        }
        // Keys for which itemIndex gives a negative index are neither counted nor stored.
        const int idx = LineList::itemIndex(e.key);
        if (idx < 0)
            continue;
        highest = std::max(highest, idx);
        // The highest index is raised even when a duplicate key loses, since try_emplace keeps the
        // first value stored for an index.
        entries.try_emplace(idx, e.value);
    }
    // An absent anzahl passes 0; otherwise entryInteger reads it with 0 as its fallback.
    // countedItems then turns the stated count and the highest index into the number of nodes
    // built.
    const int count = LineList::countedItems(anzahl ? entryInteger(*anzahl, 0) : 0, highest, 0);
    std::vector<HazardNode*> latestAtDepth;
    HazardNode* firstNode = nullptr;
    for (int i = 0; i < count; ++i) {
        auto record = std::make_unique<TKnoten>();
        const auto it = entries.find(i);
        // An index without an entry, or an entry that is blank after decoding and trimming, names
        // section "0". The node is still created and reads its fields from that section if it
        // exists.
        QString entry = it == entries.end() ? QStringLiteral("0") : IniFile::decodeValue(it->second).trimmed();
        if (entry.isEmpty())
            entry = QStringLiteral("0");
        // The section name doubles as the node's key, and a name that is not an integer gives 0.
        record->schluessel = IniFile::parseInteger(entry).value_or(0);
        std::optional<QByteArrayView> captionValue;
        std::optional<QByteArrayView> levelValue;
        // Marks which hint pieces were already taken, per kind and piece, so that, as with caption
        // and level, the first occurrence in the section wins.
        std::array<std::array<bool, 8>, 3> seen{};
        for (const RawEntry& e : table.find(entry)) {
            int kind = 0;
            int piece = 0;
            if (keyEquals(e.key, "caption")) {
                if (!captionValue)
                    captionValue = e.value;
            } else if (keyEquals(e.key, "level")) {
                if (!levelValue)
                    levelValue = e.value;
            } else if (refHintField(e.key, &kind, &piece) && !seen[kind][piece - 1]) {
                seen[kind][piece - 1] = true;
                refHintOf(*record, kind)[piece - 1] = IniFile::decodeValue(e.value);
            }
        }
        HazardNode* node = nullptr;
        // Node 0 is always a top-level closed folder with record parent -1. Its level entry is
        // never read, and a missing caption becomes "(leer)".
        if (i == 0) {
            node = tree.appendTopLevel(captionValue ? IniFile::decodeValue(*captionValue) : QStringLiteral("(leer)"));
            node->picture = NodePicture::ClosedFolder;
            record->parent = -1;
            firstNode = node;
        } else {
            // A negative or missing level counts as 0. A level-0 node after the first becomes
            // top-level, with the first node's id as its record parent.
            const int level = std::max(0, levelValue ? entryInteger(*levelValue, 0) : 0);
            const QString caption = captionValue ? IniFile::decodeValue(*captionValue) : QStringLiteral("(namenlos)");
            if (level == 0) {
                node = tree.appendTopLevel(caption);
                record->parent = firstNode->id();
            } else {
                // The parent is the latest node at depth level-1, or the first node when that
                // depth was never reached. Example: level 4 right after node 0 finds latestAtDepth
                // of size 1 and becomes a depth-1 child of node 0.
                HazardNode* parent = static_cast<size_t>(level - 1) < latestAtDepth.size() ? latestAtDepth[level - 1] : nullptr;
                if (!parent)
                    parent = firstNode;
                // A node that receives a child turns into a closed folder; every node after the
                // first starts as a leaf.
                parent->picture = NodePicture::ClosedFolder;
                node = tree.appendChild(parent, caption);
                record->parent = parent->id();
            }
            node->picture = NodePicture::Leaf;
        }
        node->state = StateUnrated;
        node->data = std::move(record);
        // The depth comes from the node's actual place, not the requested level. Deeper slots are
        // left as they were, so a later node may still attach to a deeper node seen before a
        // shallower one.
        const auto depth = static_cast<size_t>(node->level());
        if (latestAtDepth.size() <= depth)
            latestAtDepth.resize(depth + 1, nullptr);
        latestAtDepth[depth] = node;
    }
    return tree;
}

// Everything a loaded tree holds, one line per node.
QStringList describe(const HazardTree& tree)
{
    QStringList out;
    for (const HazardNode* n : tree.nodes()) {
        // Level, caption, picture, state and pre-order index come first, then the parent's index,
        // or -1 for top-level nodes. Two trees compare equal only if every line matches in order.
        QString line = QStringLiteral("%1|%2|%3|%4|%5").arg(n->level()).arg(n->caption).arg(int(n->picture)).arg(n->state).arg(n->absoluteIndex());
        line += QStringLiteral("|p%1").arg(n->parent() ? n->parent()->absoluteIndex() : -1);
        if (const TKnoten* k = n->data.get()) {
            // Record fields and all hint pieces follow only for nodes with a record, so a missing
            // record and an empty one give different lines.
            line += QStringLiteral("|id%1|par%2|%3|%4|%5|%6").arg(k->schluessel).arg(k->parent).arg(k->zeile).arg(k->spalte).arg(k->severity).arg(k->likelihood);
            for (const HintPieces* h : {&k->erlaeuterung, &k->einstufung, &k->erschwernis})
                for (const QString& piece : *h)
                    line += u'|' + piece;
        }
        out << line;
    }
    return out;
}

// Pieces a random tree file is made of: the nasty cases of keyed files.
const std::vector<QByteArray> kNames = {"5", "7", "12", "05", " 7 ", "~Baumknoten", "~BAUMKNOTEN", "x\xE4", "X\xC4", "\x80\x9F", "", "0"};
const std::vector<QByteArray> kIndexValues = {"5", "7", "12", "05", " 7", "\"12\"", "", "x\xE4", "X\xC4", "-3", "1a", "\x80\x9F", "99999999999"};
const std::vector<QByteArray> kKeys = {"caption", "Caption", "LEVEL", "level", "erlaeuterung", "Erlaeuterung3", "einstufung8", "erschwernis2", "erschwernis9", "parent", "x"};
const std::vector<QByteArray> kValues = {"Werk", "", " Rand ", "\"zitiert\"", "\"", "Gef\xE4hrdung", "\x80\x85\x9F", "3", "-2", " 1", "100000", "a=b"};
// Four of the six line breaks are CRLF, so lone LF or CR ends about a third of the lines.
const std::vector<QByteArray> kBreaks = {"\r\n", "\r\n", "\r\n", "\r\n", "\n", "\r"};

QByteArray randomTreeFile(std::mt19937& rng)
{
    auto pick = [&rng](const std::vector<QByteArray>& from) { return from[rng() % from.size()]; };
    QByteArray bytes;
    // About one file in eight has an entry before any section header.
    if (rng() % 8 == 0)
        bytes += "caption=davor" + pick(kBreaks);
    const int sections = std::uniform_int_distribution<int>(0, 12)(rng);
    bool indexWritten = false;
    for (int s = 0; s < sections; ++s) {
        // The first index section appears with chance 1/2 per section and any further one with
        // 1/8, so some files hold the index section twice.
        const bool index = !indexWritten ? rng() % 2 == 0 : rng() % 8 == 0;
        if (index) {
            indexWritten = true;
            // One header in four is lowercase with inner spaces, so loaders must match the section
            // name the same way.
            bytes += (rng() % 4 == 0 ? "[ ~baumknoten ]" : "[~Baumknoten]") + pick(kBreaks);
            const int entries = std::uniform_int_distribution<int>(0, 10)(rng);
            for (int e = 0; e < entries; ++e) {
                const int what = std::uniform_int_distribution<int>(0, 9)(rng);
                // Ten outcomes: 0 writes Anzahl from -1 to 12, and 1 writes anzahl with any listed
                // value. 2 writes a zero-padded key from "00" to "08", and the rest a plain key 0
                // to 10, sometimes with spaces around the equals sign.
                if (what == 0)
                    bytes += "Anzahl=" + QByteArray::number(std::uniform_int_distribution<int>(-1, 12)(rng));
                else if (what == 1)
                    bytes += "anzahl=" + pick(kValues);
                else if (what == 2)
                    bytes += "0" + QByteArray::number(rng() % 9) + "=" + pick(kIndexValues);
                else
                    bytes += QByteArray::number(rng() % 11) + (rng() % 6 == 0 ? " = " : "=") + pick(kIndexValues);
                bytes += pick(kBreaks);
            }
            continue;
        }
        // Other sections take their names from kNames, which include the index name in other
        // cases, blanks and non-ASCII bytes, sometimes after leading spaces.
        bytes += (rng() % 6 == 0 ? "  [" : "[") + pick(kNames) + "]" + pick(kBreaks);
        const int entries = std::uniform_int_distribution<int>(0, 6)(rng);
        for (int e = 0; e < entries; ++e)
            bytes += pick(kKeys) + (rng() % 5 == 0 ? " =" : "=") + pick(kValues) + pick(kBreaks);
    }
    return bytes;
}

TEST(HazardTreeLoadEquivalenceTest, RandomFilesLoadAsWithTheSectionTable)
{
    TempDir dir;
    std::mt19937 rng(20261213);
    for (int round = 0; round < 3000; ++round) {
        SCOPED_TRACE(round);
        const QByteArray bytes = randomTreeFile(rng);
        // Only seven file names are used, so most rounds overwrite a file an earlier round loaded,
        // and each load must see the new bytes.
        const QString path = dir.write(QStringLiteral("t%1.tre").arg(round % 7), bytes);
        // LoadHazardTree reads from disk while the reference parses the same bytes in memory. On a
        // mismatch the file's bytes are printed.
        EXPECT_EQ(describe(LoadHazardTree(path)), describe(referenceLoad(bytes))) << bytes.toStdString();
    }
}

// ---- Structure files: the bytes are the keyed writes of every unit. ----

HazardNode* unit(HazardTree& tree, HazardNode* parent, const QString& caption, int id)
{
    // A null parent makes a top-level node. Every node gets a record whose key is the given id.
    HazardNode* n = parent ? tree.appendChild(parent, caption) : tree.appendTopLevel(caption);
    n->data = std::make_unique<TKnoten>();
    n->data->schluessel = id;
    return n;
}

// Builds the expected structure file through IniDocument. It writes the anzahl entry, then, for
// each node in pre-order, an index entry naming its id and a section with caption, level and
// parent.
QByteArray keyedWrites(const HazardTree& tree)
{
    IniDocument doc;
    const auto& nodes = tree.nodes();
    doc.set(u"~Baumknoten", u"anzahl", QString::number(nodes.size()));
    for (size_t i = 0; i < nodes.size(); ++i) {
        const QString section = QString::number(nodes[i]->id());
        doc.set(u"~Baumknoten", QString::number(i), section);
        doc.set(section, u"caption", nodes[i]->caption);
        doc.set(section, u"level", QString::number(nodes[i]->level()));
        // The parent entry holds the id of the preceding node in pre-order, and -1 for the first.
        doc.set(section, u"parent", QString::number(i > 0 ? nodes[i - 1]->id() : -1));
    }
    return doc.serialize();
}

TEST(HazardTreeLoadEquivalenceTest, StructuresSaveAsKeyedWritesAndLoadBack)
{
    TempDir dir;
    std::mt19937 rng(861202);
    const std::vector<QString> captions = {"Werk", "", " Rand", "\"zitiert\"", QString::fromUtf8("Gefährdung €"),
                                           "zwei\r\nZeilen", "Tab\t", QString::fromUtf8("𝄞 außerhalb")};
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        HazardTree tree;
        std::vector<HazardNode*> built;
        // Shapes: a chain, a fan-out of 20, random.
        const int shape = round % 3;
        // Rounds 0 to 2 build 3000 nodes, one round per shape; later rounds use 1 to 300 nodes.
        const int n = round < 3 ? 3000 : std::uniform_int_distribution<int>(1, 300)(rng);
        std::vector<int> ids(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            ids[static_cast<size_t>(i)] = round % 2 == 0 ? i + 1 : 99999 - i;
        std::shuffle(ids.begin(), ids.end(), rng);
        for (int i = 0; i < n; ++i) {
            const QString caption = captions[rng() % captions.size()] + QString::number(i);
            HazardNode* parent = nullptr;
            if (shape == 0)
                parent = built.empty() ? nullptr : built.back();
            else if (shape == 1)
                parent = i == 0 ? nullptr : built[static_cast<size_t>((i - 1) / 20)];
            else
                parent = built.empty() || rng() % 5 == 0 ? nullptr : built[rng() % built.size()];
            built.push_back(unit(tree, parent, caption, ids[static_cast<size_t>(i)]));
        }
        const QString path = dir.file("betrieb.skt");
        ASSERT_TRUE(SaveStructure(tree, path));
        // An unreadable file gives "-", which never equals the keyed writes.
        const QByteArray written = Fs::readAll(path).value_or("-");
        EXPECT_EQ(written, keyedWrites(tree));
        const HazardTree back = LoadStructure(path);
        // LoadStructure must agree with the reference reading of the same saved bytes.
        EXPECT_EQ(describe(back), describe(referenceLoad(written)));
        ASSERT_EQ(back.size(), tree.size());
        // Ids and levels must also round-trip position by position against the tree that was
        // saved.
        for (int i = 0; i < tree.size(); ++i) {
            EXPECT_EQ(back.at(i)->id(), tree.at(i)->id());
            EXPECT_EQ(back.at(i)->level(), tree.at(i)->level());
        }
    }
}

} // namespace

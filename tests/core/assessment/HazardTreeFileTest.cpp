/*
 * Tests reading and writing hazard tree files: an index section ~Baumknoten with a count anzahl
 * and position=id entries, then one section per id holding caption, level, parent and numbered
 * hint keys. treeFile builds such input from rows, and shape renders a loaded tree as dotted
 * captions, so most checks compare a whole tree as one string. The cases cover how stored levels
 * decide the shape, the count and spelling rules of the index, and the exact saved bytes. They
 * also cover shared ids, the replacement of id 0, failed reads and writes that must leave the file
 * as it was, progress reports and very large inputs. A seeded random test compares
 * SerializeHazardTree with the same content set key by key through IniDocument.
 */
#include "assessment/HazardTreeFile.h"

#include "ScriptedServices.h"
#include "TempDir.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"

#include "ini/IniDocument.h"

#include <array>
#include <climits>
#include <random>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

// A tree file from (id, level, caption) rows; a null caption leaves the key out.
QByteArray treeFile(std::initializer_list<std::tuple<int, int, const char*>> rows,
                    int anzahl = INT_MIN)
{
    // INT_MIN means no count was given, so the row count is written; any other value, 0 or
    // negative included, is written as it stands.
    QByteArray index = "[~Baumknoten]\r\nanzahl=" +
                       QByteArray::number(anzahl == INT_MIN ? int(rows.size()) : anzahl) + "\r\n";
    QByteArray sections;
    int i = 0;
    for (const auto& [id, level, caption] : rows) {
        index += QByteArray::number(i++) + "=" + QByteArray::number(id) + "\r\n";
        sections += "[" + QByteArray::number(id) + "]\r\n";
        if (caption)
            sections += QByteArray("caption=") + caption + "\r\n";
        sections += "level=" + QByteArray::number(level) + "\r\n";
    }
    return index + sections;
}

// Shape as "caption(level)" in depth-first order, children in brackets.
QString shape(const HazardTree& tree)
{
    QStringList parts;
    // Each node's level gives that many leading dots, in the order nodes() returns, so A at 0, B
    // at 1 and C at 0 read "A .B C".
    for (const HazardNode* n : tree.nodes())
        parts << QString(n->level(), u'.') + n->caption;
    return parts.join(u' ');
}

class HazardTreeFileTest : public ::testing::Test {
protected:
    void SetUp() override { IniFile::dropCache(); }
    TempDir dir;
};

TEST_F(HazardTreeFileTest, LevelsDecideTheShape)
{
    struct Case {
        const char* name;
        QByteArray file;
        const char* shape;
    };
    // A level attaches below the latest node one level up, even when a shallower node came after
    // it: D at level 2 goes under B, not the later top-level C, and F under E.
    const Case cases[] = {
        {"first entry of level 2 is still top level",
         treeFile({{1, 2, "A"}, {2, 1, "B"}, {3, 0, "C"}}), "A .B C"},
        {"level 2 after level-0 nodes goes below the first node",
         treeFile({{1, 0, "A"}, {2, 0, "B"}, {3, 2, "C"}}), "A .C B"},
        {"levels take the latest node of the level above",
         treeFile({{1, 0, "A"}, {2, 1, "B"}, {3, 0, "C"}, {4, 2, "D"}, {5, 1, "E"}, {6, 2, "F"}}),
         "A .B ..D C .E ..F"},
        {"a stored level 3 gives a fourth level",
         treeFile({{1, 0, "A"}, {2, 1, "B"}, {3, 2, "C"}, {4, 3, "D"}}), "A .B ..C ...D"},
        {"a negative level reads as 0", treeFile({{1, 0, "A"}, {2, 1, "B"}, {3, -4, "C"}}),
         "A .B C"},
        {"missing captions", treeFile({{1, 0, nullptr}, {2, 1, nullptr}}), "(leer) .(namenlos)"},
        {"zero count", treeFile({{1, 0, "A"}}, 0), ""},
        {"negative count", treeFile({{1, 0, "A"}}, -3), ""},
        {"hostile count is clamped to the entries",
         treeFile({{1, 0, "A"}, {2, 1, "B"}}, 2000000000), "A .B"},
    };
    for (const Case& c : cases) {
        const QString path = dir.write("t.tre", c.file);
        const HazardTree tree = LoadHazardTree(path);
        EXPECT_EQ(shape(tree).toStdString(), c.shape) << c.name;
    }
    EXPECT_TRUE(LoadHazardTree(dir.file("fehlt.tre")).empty());
}

TEST_F(HazardTreeFileTest, LoadsRecordsPicturesAndHints)
{
    const QString path = dir.write(
        "t.tre", "[~Baumknoten]\r\nanzahl=3\r\n0=10\r\n1=0x14\r\n2=30\r\n"
                 "[10]\r\ncaption=A\r\nerlaeuterung=e1\r\nerlaeuterung2=e2\r\neinstufung8=s8\r\n"
                 "[0x14]\r\ncaption=B\r\nlevel=1\r\n[30]\r\ncaption=C\r\nlevel=abc\r\n");
    // The index entry 0x14 gives id 20 while the node still takes caption B from section [0x14];
    // level abc reads as 0.
    const HazardTree tree = LoadHazardTree(path);
    ASSERT_EQ(tree.size(), 3);
    const HazardNode* a = tree.at(0);
    EXPECT_EQ(a->id(), 10);
    EXPECT_EQ(a->data->parent, -1);
    // An unnumbered hint key is piece 1 at index 0, so erlaeuterung2 lands at index 1 and
    // einstufung8 at 7.
    EXPECT_EQ(a->data->erlaeuterung[0], "e1");
    EXPECT_EQ(a->data->erlaeuterung[1], "e2");
    EXPECT_EQ(a->data->einstufung[7], "s8");
    EXPECT_EQ(a->data->gm, -1);
    // A has a child and shows as a closed folder; B has none and shows as a leaf.
    EXPECT_EQ(a->picture, NodePicture::ClosedFolder);
    EXPECT_EQ(tree.at(1)->id(), 20);
    EXPECT_EQ(tree.at(1)->caption, "B");
    EXPECT_EQ(tree.at(1)->picture, NodePicture::Leaf);
    EXPECT_EQ(tree.at(2)->level(), 0);
    // C is top level, yet its parent field reads 10, the id of A.
    EXPECT_EQ(tree.at(2)->data->parent, 10);
    for (const HazardNode* n : tree.nodes())
        EXPECT_EQ(n->state, StateUnrated);
}

TEST_F(HazardTreeFileTest, SavedLayout)
{
    HazardTree tree;
    HazardNode* a = tree.appendTopLevel("Mechanik");
    a->data = std::make_unique<TKnoten>();
    a->data->schluessel = 17;
    a->data->erlaeuterung[0] = "Teil 1";
    a->data->erschwernis[0] = "x";
    a->data->einstufung[1] = "y";
    HazardNode* b = tree.appendChild(a, " Quetschen ");
    b->data = std::make_unique<TKnoten>();
    b->data->schluessel = 4711;
    HazardNode* c = tree.appendTopLevel("Elektrik");
    c->data = std::make_unique<TKnoten>();
    c->data->schluessel = 5;

    const QString path = dir.file("t.tre");
    ASSERT_TRUE(SaveHazardTree(tree, path));
    // Hint keys come first, piece by piece with piece 1 unnumbered, so erschwernis precedes
    // einstufung2; then caption, level and parent. Parent holds the id of the node before in
    // order, so top-level Elektrik stores 4711, and a caption with outer spaces is quoted.
    EXPECT_EQ(dir.read("t.tre"), "[~Baumknoten]\r\nanzahl=3\r\n0=17\r\n1=4711\r\n2=5\r\n"
                                 "[17]\r\nerlaeuterung=Teil 1\r\nerschwernis=x\r\neinstufung2=y\r\n"
                                 "caption=Mechanik\r\nlevel=0\r\nparent=-1\r\n"
                                 "[4711]\r\ncaption=\" Quetschen \"\r\nlevel=1\r\nparent=17\r\n"
                                 "[5]\r\ncaption=Elektrik\r\nlevel=0\r\nparent=4711\r\n");
    // Read back: same shape, captions and hints.
    const HazardTree back = LoadHazardTree(path);
    // Reading strips the quotes but keeps the spaces, hence the double space before Elektrik.
    EXPECT_EQ(shape(back), "Mechanik . Quetschen  Elektrik");
    EXPECT_EQ(back.at(0)->data->einstufung[1], "y");

    ASSERT_TRUE(SaveHazardTree(HazardTree(), path));
    EXPECT_EQ(dir.read("t.tre"), "[~Baumknoten]\r\nanzahl=0\r\n");
}

TEST_F(HazardTreeFileTest, DuplicateIdsShareOneSectionTheLaterWinning)
{
    const QString path = dir.write("t.tre", "[~Baumknoten]\r\nanzahl=2\r\n0=42\r\n1=42\r\n"
                                            "[42]\r\ncaption=Eins\r\nlevel=0\r\n");
    const HazardTree tree = LoadHazardTree(path);
    ASSERT_EQ(tree.size(), 2);
    // Both nodes share section 42, so the later node's caption is saved, and its parent is 42, the
    // id of the node before it.
    tree.at(1)->caption = "Zwei";
    ASSERT_TRUE(SaveHazardTree(tree, path));
    EXPECT_EQ(dir.read("t.tre"), "[~Baumknoten]\r\nanzahl=2\r\n0=42\r\n1=42\r\n"
                                 "[42]\r\ncaption=Zwei\r\nlevel=0\r\nparent=42\r\n");
}

TEST_F(HazardTreeFileTest, NodeWithIdZeroIsSavedUnderAFreshId)
{
    ScriptedServices script;
    // 0 and 9 are taken (9 has a rating section), 8 is free.
    script.setRandom({0, 9, 8});
    HazardTree tree;
    HazardNode* a = tree.appendTopLevel("A");
    a->data = std::make_unique<TKnoten>();
    a->data->schluessel = 0;
    tree.appendTopLevel("ohne Datensatz");
    const QString dat = dir.write("t.dat", "[Kopfdaten]\r\n[9]\r\nzeile=1\r\n");
    // The assessment file is passed so ids with a rating section count as taken.
    ASSERT_TRUE(SaveHazardTree(tree, dir.file("t.tre"), dat));
    const std::vector<int> ids = ReadTreeIndexIds(dir.file("t.tre"));
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0], 8);
    // The node without a record also gets a fresh positive id, different from 8.
    EXPECT_NE(ids[1], 8);
    EXPECT_GT(ids[1], 0);
    // Saving leaves the tree's own record at 0; only the file gets the new id.
    EXPECT_EQ(a->data->schluessel, 0);
}

TEST_F(HazardTreeFileTest, FailedSaveKeepsTheOldFile)
{
    ScriptedServices script;
    script.expectMessage(
        "Die Datei zur Sicherung des Gefährdungsbaumes kann nicht angelegt werden.");
    const QString path = dir.write("t.tre", "[~Baumknoten]\r\nanzahl=0\r\n");
    // Every write fails, so not even the backup can be made; the save reports false and the old
    // bytes stay.
    Fs::setWriteFaultHook([](const QString&) { return 28; });
    HazardTree tree;
    tree.appendTopLevel("A");
    const bool saved = SaveHazardTree(tree, path);
    Fs::setWriteFaultHook(nullptr);
    EXPECT_FALSE(saved);
    EXPECT_EQ(dir.read("t.tre"), "[~Baumknoten]\r\nanzahl=0\r\n");
}

TEST_F(HazardTreeFileTest, FileThatCannotBeReadIsNeverReplaced)
{
    // Loading such a file gives an empty tree; saving that tree must not wipe the file.
    ScriptedServices script;
    script.expectMessage(
        "Die Datei zur Sicherung des Gefährdungsbaumes kann nicht angelegt werden.");
    const QByteArray bytes = treeFile({{1, 0, "A"}, {2, 1, "B"}});
    const QString path = dir.write("t.tre", bytes);
    // With every read failing, the load gives an empty tree, and the save fails with the expected
    // message instead of writing that empty tree over the file.
    Fs::setReadFaultHook([](const QString&) { return 13; });
    HazardTree tree = LoadHazardTree(path);
    EXPECT_TRUE(tree.empty());
    const bool saved = SaveHazardTree(tree, path);
    Fs::setReadFaultHook(nullptr);
    EXPECT_FALSE(saved);
    EXPECT_EQ(dir.read("t.tre"), bytes);
    EXPECT_TRUE(script.allUsed());
}

TEST_F(HazardTreeFileTest, ProgressIsReported)
{
    HazardTree tree;
    for (int i = 0; i < 4; ++i) {
        HazardNode* n = tree.appendTopLevel("n");
        n->data = std::make_unique<TKnoten>();
        n->data->schluessel = i + 1;
    }
    std::vector<int> positions;
    ASSERT_TRUE(SaveHazardTree(tree, dir.file("t.tre"), {}, [&](const QString& text, int p) {
        EXPECT_EQ(text, "Sichere Gefährdungsbaum ...");
        positions.push_back(p);
    }));
    // Four nodes give 0, 25, 50 and 75 percent, then 100 at the end.
    EXPECT_EQ(positions, (std::vector<int>{0, 25, 50, 75, 100}));
    positions.clear();
    LoadHazardTree(dir.file("t.tre"), [&](const QString& text, int p) {
        EXPECT_EQ(text, "Lade Gefährdungsbaum ...");
        positions.push_back(p);
    });
    EXPECT_EQ(positions.back(), 100);
}

TEST_F(HazardTreeFileTest, DegenerateFilesLoad)
{
    // 20000 nodes, each one level deeper than the one before, then 20000 flat ones.
    QByteArray index = "[~Baumknoten]\r\nanzahl=40000\r\n";
    QByteArray sections;
    for (int i = 0; i < 40000; ++i) {
        // Ids repeat every 5000 entries and only ids 0 to 4999 get a section, with a level equal
        // to the id, so entry 4999 sits 4999 levels deep.
        index += QByteArray::number(i) + "=" + QByteArray::number(i % 5000) + "\r\n";
        if (i < 5000)
            sections +=
                "[" + QByteArray::number(i) + "]\r\nlevel=" + QByteArray::number(i) + "\r\n";
    }
    const HazardTree tree = LoadHazardTree(dir.write("t.tre", index + sections));
    ASSERT_EQ(tree.size(), 40000);
    EXPECT_EQ(tree.at(4999)->level(), 4999);
    // All 40000 entries load, the last keeps absolute index 39999, and the tree saves.
    EXPECT_EQ(tree.at(39999)->absoluteIndex(), 39999);
    EXPECT_TRUE(SaveHazardTree(tree, dir.file("u.tre")));
}

} // namespace

TEST_F(HazardTreeFileTest, IndexIdsFollowTheReadRules)
{
    // The second case reads {0, 8}: the lower-case section and Anzahl key are still found, 00 and
    // +2 are no entries, so count 3 is cut to entry 1, entry 0 reads 0 and " 8 " reads 8.
    const struct {
        const char* file;
        std::vector<int> ids;
    } cases[] = {
        // Count clamped to the highest entry; a missing entry reads 0; the first key wins.
        {"[~Baumknoten]\r\nanzahl=5\r\n0=11\r\n2=0x10\r\n0=99\r\n", {11, 0, 16}},
        // Only the writer's spelling names an entry or raises the count (the count rule of
        // every counted list).
        {"[~baumknoten]\r\nAnzahl=3\r\n00=7\r\n1= 8 \r\n+2=9\r\n", {0, 8}},
        // The first section of the name wins; a later one is never read.
        {"[~Baumknoten]\r\nanzahl=1\r\n0=4\r\n[~Baumknoten]\r\nanzahl=2\r\n1=5\r\n", {4}},
        {"[~Baumknoten]\r\nanzahl=0\r\n0=4\r\n", {}},
        {"[~Baumknoten]\r\nanzahl=x\r\n0=4\r\n", {}},
        {"[Andere]\r\nanzahl=1\r\n0=4\r\n", {}},
    };
    for (const auto& c : cases) {
        // TreeIndexIdsOf parses bytes in memory and ReadTreeIndexIds reads a file; both must give
        // the same ids.
        EXPECT_EQ(TreeIndexIdsOf(QByteArray(c.file)), c.ids) << c.file;
        EXPECT_EQ(ReadTreeIndexIds(dir.write("i.tre", c.file)), c.ids) << c.file;
    }
    EXPECT_TRUE(ReadTreeIndexIds(dir.file("missing.tre")).empty());
}

// The file of a tree is the one keyed writes of its sections give, whether its ids are all
// different (written in one pass) or shared by several nodes.
TEST(HazardTreeFileSerializeTest, MatchesKeyedWrites)
{
    std::mt19937 rng(81279);
    // The texts include an empty one, outer spaces, quotes, a line break and a tab, so the
    // compared output covers quoting.
    const std::vector<QString> texts = {"Werk", "", " Rand", "\"zitiert\"", QString::fromUtf8("Gefährdung"),
                                        "zwei\r\nZeilen", "Tab\t"};
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        HazardTree tree;
        std::vector<HazardNode*> built;
        const int n = std::uniform_int_distribution<int>(0, 30)(rng);
        for (int i = 0; i < n; ++i) {
            const QString caption = texts[rng() % texts.size()];
            // A node goes to the top level when none exist yet or one time in four; otherwise it
            // joins a random earlier node.
            HazardNode* parent = built.empty() || rng() % 4 == 0 ? nullptr : built[rng() % built.size()];
            HazardNode* node = parent ? tree.appendChild(parent, caption) : tree.appendTopLevel(caption);
            // Seven nodes in eight get a record, with a one-in-three chance per hint kind of one
            // random piece.
            if (rng() % 8 != 0) {
                node->data = std::make_unique<TKnoten>();
                node->data->schluessel = static_cast<int>(rng() % 100000);
                for (int k = 0; k < 3; ++k)
                    if (rng() % 3 == 0)
                        (k == 0 ? node->data->erlaeuterung : k == 1 ? node->data->einstufung : node->data->erschwernis)
                            [rng() % 8] = texts[rng() % texts.size()];
            }
            built.push_back(node);
        }
        const auto& nodes = tree.nodes();
        std::vector<int> ids;
        // Even rounds draw ids from 1 to 6, so several nodes write into one section and later
        // values replace earlier ones; odd rounds number the nodes 1 to n.
        const bool shared = round % 2 == 0;
        for (size_t i = 0; i < nodes.size(); ++i)
            ids.push_back(shared ? static_cast<int>(rng() % 6) + 1 : static_cast<int>(i) + 1);
        IniDocument doc;
        doc.set(u"~Baumknoten", u"anzahl", QString::number(nodes.size()));
        static const std::array<QString, 3> hintNames = {"erlaeuterung", "einstufung", "erschwernis"};
        // Keys are set in the order the saved file shows: the hint pieces piece by piece, then the
        // index entry, caption, level and parent.
        for (size_t i = 0; i < nodes.size(); ++i) {
            const QString section = QString::number(ids[i]);
            if (const TKnoten* k = nodes[i]->data.get())
                for (int piece = 1; piece <= 8; ++piece)
                    for (int kind = 0; kind < 3; ++kind) {
                        const QString& text = (kind == 0 ? k->erlaeuterung : kind == 1 ? k->einstufung : k->erschwernis)[piece - 1];
                        if (!text.isEmpty())
                            doc.set(section, piece == 1 ? hintNames[kind] : hintNames[kind] + QString::number(piece), text);
                    }
            doc.set(u"~Baumknoten", QString::number(i), QString::number(ids[i]));
            doc.set(section, u"caption", nodes[i]->caption);
            doc.set(section, u"level", QString::number(nodes[i]->level()));
            const HazardNode* before = i > 0 ? nodes[i - 1] : nullptr;
            // Parent is the previous node's record id, or -1 for the first node or when the
            // previous node has no record.
            doc.set(section, u"parent", QString::number(before && before->data ? before->data->schluessel : -1));
        }
        EXPECT_EQ(SerializeHazardTree(tree, ids), doc.serialize());
    }
}

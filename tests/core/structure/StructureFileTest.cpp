/*
 * Tests loading and saving of the structure file. An index section [~Baumknoten] lists node ids in
 * tree order, and each id has its own section with caption, level and, once saved, parent. Loading
 * rebuilds the hierarchy from the levels, and saving reports progress and refuses to replace a
 * file it cannot read or write. Ids are drawn from a random source and skip values used by the
 * tree or the assignment file.
 */
#include "structure/StructureFile.h"

#include "ScriptedServices.h"
#include "TempDir.h"
#include "assessment/HazardTreeFile.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"
#include "structure/AssignmentFile.h"

#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

QString shape(const HazardTree& tree)
{
    QStringList parts;
    for (const HazardNode* n : tree.nodes())
        parts << QString(n->level(), u'.') + n->caption + u'#' + QString::number(n->id());
    return parts.join(u' ');
}

HazardNode* unit(HazardTree& tree, HazardNode* parent, const QString& caption, int id)
{
    HazardNode* n = parent ? tree.appendChild(parent, caption) : tree.appendTopLevel(caption);
    n->data = std::make_unique<TKnoten>();
    n->data->schluessel = id;
    return n;
}

class StructureFileTest : public ::testing::Test {
protected:
    void SetUp() override { IniFile::dropCache(); }
    TempDir dir;
};

TEST_F(StructureFileTest, LoadingRules)
{
    struct Case {
        const char* name;
        QByteArray file;
        const char* shape;
    };
    // The first node is top-level whatever its level, and a later level 0 starts a new top-level
    // unit. In the second case, level 3 after level 1 leaves C beside B. Ids 5 and 6 have no
    // sections and get the two placeholder captions shown.
    const Case cases[] = {
        {"first node of level 2 and a later level 0 give two top-level units",
         "[~Baumknoten]\r\nanzahl=3\r\n0=5\r\n1=6\r\n2=7\r\n[5]\r\ncaption=A\r\nlevel=2\r\n"
         "[6]\r\ncaption=B\r\nlevel=1\r\n[7]\r\ncaption=C\r\nlevel=0\r\n",
         "A#5 .B#6 C#7"},
        {"level 3 after level 1 goes below the first node",
         "[~Baumknoten]\r\nanzahl=3\r\n0=5\r\n1=6\r\n2=7\r\n[5]\r\ncaption=A\r\n"
         "[6]\r\ncaption=B\r\nlevel=1\r\n[7]\r\ncaption=C\r\nlevel=3\r\n",
         "A#5 .B#6 .C#7"},
        {"missing captions", "[~Baumknoten]\r\nanzahl=2\r\n0=5\r\n1=6\r\n",
         "(leer)#5 (namenlos)#6"},
        {"empty file gives an empty tree", "", ""},
        {"no nodes", "[~Baumknoten]\r\nanzahl=0\r\n", ""},
    };
    for (const Case& c : cases) {
        // All cases are written to the same path, so the cache is dropped each time.
        IniFile::dropCache();
        const QString path = dir.write("betrieb.skt", c.file);
        EXPECT_EQ(shape(LoadStructure(path)).toStdString(), c.shape) << c.name;
    }
    // A missing file yields one default top-level unit, Betrieb with id 861202, rather than an
    // empty tree.
    EXPECT_EQ(shape(LoadStructure(dir.file("fehlt.skt"))), "Betrieb#861202");
}

TEST_F(StructureFileTest, SaveBytesAndRoundTrip)
{
    HazardTree tree;
    HazardNode* a = unit(tree, nullptr, "Werk Süd", 861202);
    HazardNode* b = unit(tree, a, "Halle 1", 12);
    unit(tree, b, "Presse", 99999);
    unit(tree, nullptr, "Verwaltung", 3);
    std::vector<QString> texts;
    std::vector<int> positions;
    const QString path = dir.file("betrieb.skt");
    ASSERT_TRUE(SaveStructure(tree, path, nullptr, [&](const QString& t, int p) {
        texts.push_back(t);
        positions.push_back(p);
    }));
    // The index comes first, then one section per node in depth-first order, each with level and
    // parent; the first top-level unit has parent -1.
    EXPECT_EQ(dir.read("betrieb.skt"),
              "[~Baumknoten]\r\nanzahl=4\r\n0=861202\r\n1=12\r\n2=99999\r\n3=3\r\n"
              "[861202]\r\ncaption=Werk S\xFC"
              "d\r\nlevel=0\r\nparent=-1\r\n"
              "[12]\r\ncaption=Halle 1\r\nlevel=1\r\nparent=861202\r\n"
              "[99999]\r\ncaption=Presse\r\nlevel=2\r\nparent=12\r\n"
              "[3]\r\ncaption=Verwaltung\r\nlevel=0\r\nparent=99999\r\n");
    EXPECT_EQ(texts.front(), "Sichere Betriebsstruktur ...");
    // Saving ends its progress at 100. Loading reports its own text, starting at 10 or more and
    // ending at 100.
    EXPECT_EQ(positions.back(), 100);
    // Reloading reproduces captions, ids and depths.
    EXPECT_EQ(shape(LoadStructure(path)), shape(tree));

    std::vector<int> loadPositions;
    LoadStructure(path, [&](const QString& t, int p) {
        EXPECT_EQ(t, "Lade Betriebsstruktur ...");
        loadPositions.push_back(p);
    });
    EXPECT_EQ(loadPositions.back(), 100);
    EXPECT_GE(loadPositions.front(), 10);

    // A path of at most three characters writes nothing.
    EXPECT_TRUE(SaveStructure(tree, "a.s"));
    EXPECT_FALSE(Fs::exists("a.s"));
}

TEST_F(StructureFileTest, FailedSaveIsReportedAndKeepsTheFile)
{
    ScriptedServices script;
    script.expectMessage(
        "Die Datei zur Sicherung der Betriebsstruktur kann nicht angelegt werden.");
    const QString path = dir.write("betrieb.~sk", "[~Baumknoten]\r\nanzahl=0\r\n");
    HazardTree tree;
    unit(tree, nullptr, "A", 1);
    // With the write hook returning nonzero, the message is shown, save returns false and the old
    // bytes survive.
    Fs::setWriteFaultHook([](const QString&) { return 28; });
    const bool saved = SaveStructure(tree, path);
    Fs::setWriteFaultHook(nullptr);
    EXPECT_FALSE(saved);
    EXPECT_EQ(dir.read("betrieb.~sk"), "[~Baumknoten]\r\nanzahl=0\r\n");

    // A file that cannot be read is not replaced either.
    script.expectMessage(
        "Die Datei zur Sicherung der Betriebsstruktur kann nicht angelegt werden.");
    // A failing read of the existing file also stops the save before anything is replaced.
    Fs::setReadFaultHook([](const QString&) { return 13; });
    const bool replaced = SaveStructure(tree, path);
    Fs::setReadFaultHook(nullptr);
    EXPECT_FALSE(replaced);
    EXPECT_EQ(dir.read("betrieb.~sk"), "[~Baumknoten]\r\nanzahl=0\r\n");
}

TEST_F(StructureFileTest, IdsAreDrawnFreeOfTreeReservedAndAssignedIds)
{
    ScriptedServices script;
    HazardTree tree;
    unit(tree, nullptr, "A", 500);
    const QString amo =
        dir.write("betrieb.amo", "[~VELOR]\r\n[700]\r\nanzahl=0\r\n[00800]\r\nanzahl=0\r\n");
    const AssignmentFile links = AssignmentFile::load(amo);
    // 0, the reserved id, a tree id and an assigned id are skipped; "00800" is no id.
    script.setRandom({0, 81279, 500, 700, 800});
    StructureIdPool pool(tree, &links);
    // draw takes the random values in turn until one is free, then marks it as taken, so
    // isFree(800) turns false.
    EXPECT_EQ(pool.draw(), 800);
    EXPECT_FALSE(pool.isFree(800));
    // 100000 is not free, while 99999 below can still be drawn.
    EXPECT_FALSE(pool.isFree(100000));
    script.setRandom({99999});
    EXPECT_EQ(NewStructureId(tree, &links), 99999);

    // Records without id or with id 0 are saved under fresh, distinct, free ids; the records
    // keep their ids.
    HazardNode* z = unit(tree, nullptr, "Null", 0);
    tree.appendTopLevel("ohne Datensatz");
    // Random values for the two id-less nodes: 700 is assigned and 0 is excluded. 42 goes to the
    // first node, the repeated 42 is now taken, and the second node gets 43.
    script.setRandom({700, 0, 42, 42, 43});
    ASSERT_TRUE(SaveStructure(tree, dir.file("betrieb.skt"), &links));
    // The index holds the three tree nodes in order, with the two fresh ids in place of the
    // missing ones.
    EXPECT_EQ(ReadTreeIndexIds(dir.file("betrieb.skt")), (std::vector<int>{500, 42, 43}));
    EXPECT_EQ(z->data->schluessel, 0);
}

TEST_F(StructureFileTest, DeepChainLoadsAndSavesWithoutRecursion)
{
    HazardTree tree;
    HazardNode* parent = nullptr;
    // Each new unit is a child of the previous one, giving a chain 20000 levels deep.
    for (int i = 1; i <= 20000; ++i)
        parent = unit(tree, parent, QStringLiteral("E%1").arg(i), i);
    const QString path = dir.file("betrieb.skt");
    ASSERT_TRUE(SaveStructure(tree, path));
    const HazardTree back = LoadStructure(path);
    ASSERT_EQ(back.size(), 20000);
    // at(19999) is the last node in tree order, at depth 19999.
    EXPECT_EQ(back.at(19999)->level(), 19999);
    // StructureTitle joins captions from the top down with " - ", so the deepest title ends with
    // its parent's caption and then its own.
    EXPECT_TRUE(StructureTitle(back.at(19999)).endsWith("E19999 - E20000"));
}

} // namespace

/*
 * Checks that node ids held by more than one node of a hazard tree are found and replaced, and
 * that the repair carries each old id's rating section, picture files and marks over to the new
 * ids. The fixture writes one project folder. Its tree has positions 3 and 7 sharing id 42 and
 * positions 5 and 6 sharing id 9. Its assessment file has sections for 42 and 9, its marks file
 * has an entry for 42, and there is a picture with its original. ScriptedServices supplies the
 * random ids and the expected messages. The Fs write fault hook makes chosen writes fail, so the
 * failure tests can check that every file comes back byte for byte.
 */
#include "assessment/DuplicateRepair.h"

#include "ScriptedServices.h"
#include "TempDir.h"
#include "assessment/HazardTreeFile.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

class DuplicateRepairTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears the IniFile cache so no parse from an earlier test answers for these freshly
        // written files.
        IniFile::dropCache();
        // Nodes 3 and 7 (absolute order) both carry id 42; node 5 carries 9 twice with node 6.
        tre = dir.write(
            "00001/ABCD0001.tre",
            "[~Baumknoten]\r\nanzahl=8\r\n0=1\r\n1=2\r\n2=3\r\n3=42\r\n4=4\r\n5=9\r\n6=9\r\n"
            "7=42\r\n[1]\r\ncaption=Mechanik\r\nlevel=0\r\n[2]\r\ncaption=Quetschen\r\nlevel=1\r\n"
            "erlaeuterung=Hinweis|Zeile 2\r\neinstufung3=drei\r\n[3]\r\ncaption=Ordner\r\n"
            "level=1\r\n[42]\r\ncaption=Doppelt\r\nlevel=2\r\n[4]\r\ncaption=Elektrik\r\n"
            "level=0\r\n[9]\r\ncaption=Neun\r\nlevel=1\r\n");
        // Section 77 belongs to no tree node, so id 77 counts as taken; LASI has no node id at all
        // and must survive the repair.
        dat = dir.write(
            "00001/ABCD0001.dat",
            "[Kopfdaten]\r\nBewertung=0\r\n[42]\r\nzeile=2\r\nspalte=3\r\nbilddatei=0000abcd."
            "jpg\r\n"
            "MAnmerkunglines=1\r\nMAnmerkung1=Notiz\r\n[9]\r\nzeile=1\r\n[77]\r\nzeile=5\r\n"
            "[LASI]\r\nx=1\r\n");
        lmr =
            dir.write("00001/ABCD0001.lmr", "[~Baumknoten]\r\nanzahl=2\r\n3=42\r\n7=42\r\n[42]\r\n"
                                            "status=1\r\ntabmin=2\r\ntabmax=8\r\n");
        // The picture and its copy under Org are what the second holder of id 42 must get copies
        // of under a name of its own.
        dir.write("00001/Bilder/0000ABCD.jpg", "bild");
        dir.write("00001/Bilder/Org/0000ABCD.jpg", "original");
    }

    TempDir dir;
    QString tre, dat, lmr;
};

TEST_F(DuplicateRepairTest, FindsRepeatedIds)
{
    // Both overloads, from a path and from a loaded tree, give each repeated id once; a missing
    // file gives an empty list.
    EXPECT_EQ(FindDuplicateNodeIds(tre), (QStringList{"9", "42"}));
    EXPECT_EQ(FindDuplicateNodeIds(LoadHazardTree(tre)), (QStringList{"9", "42"}));
    EXPECT_TRUE(FindDuplicateNodeIds(dir.file("fehlt.tre")).isEmpty());
}

TEST_F(DuplicateRepairTest, RepairsTreeAssessmentPicturesAndMarks)
{
    ScriptedServices script;
    script.setNow(QDateTime(QDate(2025, 3, 1), QTime(12, 0)));
    // 42 (taken), 77 (has a rating section), 0 and 81279-range values are drawn again.
    script.setRandom({42, 77, 0, 100, 101, 102, 103});
    HazardTree tree = LoadHazardTree(tre);
    ASSERT_TRUE(RepairDuplicateNodeIds(tree, FindDuplicateNodeIds(tree), tre));

    const std::vector<int> ids = ReadTreeIndexIds(tre);
    ASSERT_EQ(ids.size(), 8u);
    // After the rejected draws, the holders at positions 3, 5, 6 and 7 take 100 to 103 in that
    // order, so no holder keeps its old id, not even the first.
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 100, 4, 101, 102, 103}));
    // A successful repair leaves no .trx file behind.
    EXPECT_FALSE(QFile::exists(dir.file("00001/ABCD0001.trx")));

    // Captions, levels and hint texts survive.
    const HazardTree back = LoadHazardTree(tre);
    // Both holders of 42 were read from one shared section, so each new section starts with that
    // caption and level.
    EXPECT_EQ(back.at(3)->caption, "Doppelt");
    EXPECT_EQ(back.at(3)->level(), 2);
    EXPECT_EQ(back.at(7)->level(), 2);
    EXPECT_EQ(back.at(1)->data->erlaeuterung[0], "Hinweis|Zeile 2");
    EXPECT_EQ(back.at(1)->data->einstufung[2], "drei");
    // The tree object handed to the repair carries the new ids too.
    EXPECT_EQ(tree.at(3)->id(), 100);

    IniFile ini(dat);
    // The old sections go, the taken 77 and LASI stay, and both holders of 42 get a full copy of
    // its rating.
    EXPECT_FALSE(ini.sectionExists("42"));
    EXPECT_FALSE(ini.sectionExists("9"));
    EXPECT_TRUE(ini.sectionExists("77"));
    EXPECT_TRUE(ini.sectionExists("LASI"));
    for (const QString s : {"100", "103"}) {
        EXPECT_EQ(ini.readInteger(s, "zeile", -1), 2);
        EXPECT_EQ(ini.readString(s, "MAnmerkung1"), "Notiz");
    }
    EXPECT_EQ(ini.readInteger("102", "zeile", -1), 1);
    EXPECT_EQ(ini.readInteger("101", "zeile", -1), 1);
    // The first holder keeps the picture, the second has copies under a name of its own.
    EXPECT_EQ(ini.readString("100", "bilddatei"), "0000abcd.jpg");
    const QString copy = ini.readString("103", "bilddatei");
    EXPECT_NE(copy.toLower(), "0000abcd.jpg");
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{8}\\.jpg$").match(copy).hasMatch())
        << copy.toStdString();
    EXPECT_EQ(*Fs::readAll(dir.file("00001/Bilder/" + copy)), "bild");
    EXPECT_EQ(*Fs::readAll(dir.file("00001/Bilder/Org/" + copy)), "original");
    // The shared picture file itself stays under its old name.
    EXPECT_EQ(*Fs::readAll(dir.file("00001/Bilder/0000ABCD.jpg")), "bild");

    IniFile marks(lmr);
    EXPECT_FALSE(marks.sectionExists("42"));
    EXPECT_EQ(marks.readInteger("100", "status", 0), 1);
    EXPECT_EQ(marks.readInteger("103", "tabmax", 0), 8);
    // The marks file's own index is rewritten at positions 3 and 7 to the new ids.
    EXPECT_EQ(marks.readInteger("~Baumknoten", "3", 0), 100);
    EXPECT_EQ(marks.readInteger("~Baumknoten", "7", 0), 103);
    EXPECT_TRUE(FindDuplicateNodeIds(tre).isEmpty());
}

TEST_F(DuplicateRepairTest, FailedTreeReplacementLeavesTheAssessmentFileAlone)
{
    ScriptedServices script;
    script.expectMessage("Die Datei mit dem neuen Gefährdungsbaumes kann nicht angelegt werden:");
    const QByteArray treBefore = *Fs::readAll(tre);
    const QByteArray datBefore = *Fs::readAll(dat);
    // Static so the capture-less lambda handed to the hook can reach it; resolve gives the path in
    // the form compared against the hook's target.
    static QString failing;
    failing = Fs::resolve(tre);
    Fs::setWriteFaultHook([](const QString& target) { return target == failing ? 13 : 0; });
    HazardTree tree = LoadHazardTree(tre);
    const bool repaired = RepairDuplicateNodeIds(tree, FindDuplicateNodeIds(tree), tre);
    Fs::setWriteFaultHook(nullptr);
    EXPECT_FALSE(repaired);
    EXPECT_EQ(*Fs::readAll(tre), treBefore);
    EXPECT_EQ(*Fs::readAll(dat), datBefore);
    // A failed repair leaves the in-memory ids unchanged as well.
    EXPECT_EQ(tree.at(3)->id(), 42);
}

TEST_F(DuplicateRepairTest, FailedTrxLeavesEverythingAlone)
{
    ScriptedServices script;
    script.expectMessage("Die Datei mit dem neuen Gefährdungsbaum kann nicht angelegt werden:");
    const QByteArray treBefore = *Fs::readAll(tre);
    Fs::setWriteFaultHook([](const QString& target) { return target.endsWith(".trx") ? 28 : 0; });
    HazardTree tree = LoadHazardTree(tre);
    const bool repaired = RepairDuplicateNodeIds(tree, FindDuplicateNodeIds(tree), tre);
    Fs::setWriteFaultHook(nullptr);
    EXPECT_FALSE(repaired);
    EXPECT_EQ(*Fs::readAll(tre), treBefore);
    EXPECT_TRUE(IniFile(dat).sectionExists("42"));
}

TEST_F(DuplicateRepairTest, FailedRatingsWritePutsTheOldTreeBack)
{
    // The tree is replaced first; when the ratings (or the marks) cannot follow, every node
    // would lose its rating, measure and picture. The files must come back as they were.
    for (const char* failingExtension : {".dat", ".lmr"}) {
        SCOPED_TRACE(failingExtension);
        // Each pass reads files the previous pass wrote and put back, so the cache is cleared
        // first.
        IniFile::dropCache();
        ScriptedServices script;
        script.expectMessage("Die Bewertungen können nicht auf die neuen ID-Nummern umgestellt");
        const QByteArray treBefore = *Fs::readAll(tre);
        const QByteArray datBefore = *Fs::readAll(dat);
        const QByteArray lmrBefore = *Fs::readAll(lmr);
        static QByteArray failing;
        failing = failingExtension;
        Fs::setWriteFaultHook(
            [](const QString& target) { return target.endsWith(QString::fromLatin1(failing)) ? 5 : 0; });
        HazardTree tree = LoadHazardTree(tre);
        // Starts true so that a throw, caught by EXPECT_NO_THROW, also fails the check below.
        bool repaired = true;
        EXPECT_NO_THROW(repaired = RepairDuplicateNodeIds(tree, FindDuplicateNodeIds(tree), tre));
        Fs::setWriteFaultHook(nullptr);
        EXPECT_FALSE(repaired);
        EXPECT_EQ(*Fs::readAll(tre), treBefore);
        EXPECT_EQ(*Fs::readAll(dat), datBefore);
        EXPECT_EQ(*Fs::readAll(lmr), lmrBefore);
        EXPECT_EQ(tree.at(3)->id(), 42);
        EXPECT_FALSE(QFile::exists(dir.file("00001/ABCD0001.trx")));
        // The copy made for the second holder of the shared picture is gone again.
        EXPECT_EQ(Fs::entries(dir.file("00001/Bilder")), (QStringList{"0000ABCD.jpg", "Org"}));
        EXPECT_EQ(Fs::entries(dir.file("00001/Bilder/Org")), QStringList{"0000ABCD.jpg"});
        // The expected message has been used up, so the failure was reported.
        EXPECT_TRUE(script.allUsed());
    }
}

} // namespace

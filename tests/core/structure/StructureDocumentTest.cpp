/*
 * Tests how BuildStructureDocument turns a hazard tree plus an assignment file into titled
 * sections of work-system rows. It also checks how those sections are exported as text,
 * tab-separated XLS and CSV bytes. The fixture writes two apinfo.dat files and an assignment file.
 * Its entries point at a full directory, one whose APlatz is a single character, and two missing
 * ones, so each row rule has a case.
 */
#include "structure/StructureDocument.h"

#include "TempDir.h"
#include "assessment/HazardTree.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

using namespace velor;
using velor::test::TempDir;

namespace {

// Attaches a unit with a TKnoten record whose schluessel is id; a null parent makes it top-level.
HazardNode* unit(HazardTree& tree, HazardNode* parent, const QString& caption, int id)
{
    HazardNode* n = parent ? tree.appendChild(parent, caption) : tree.appendTopLevel(caption);
    n->data = std::make_unique<TKnoten>();
    n->data->schluessel = id;
    return n;
}

std::string str(const QByteArray& b)
{
    return b.toStdString();
}

class StructureDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IniFile::dropCache();
        root = dir.path() + "/daten/";
        dir.write("daten/00001/apinfo.dat",
                  "[Arbeitssystem]\r\nAPlatz=Dreherei\r\nBetrieb=Werk 1\r\nBBereich=Fertigung\r\n"
                  "ABereich=Halle\tA\r\nKostenstelle=4711\r\n");
        // APlatz here is a single character, and Betrieb holds a semicolon and quotes, to exercise
        // the stored-name fallback and CSV quoting.
        dir.write("daten/00002/apinfo.dat",
                  "[Arbeitssystem]\r\nAPlatz=X\r\nBetrieb=M\xFChle; \"Nord\"\r\n");
        // "Betrieb" has no list; its child has three entries; "Lager" one.
        HazardNode* betrieb = unit(tree, nullptr, "Betrieb", 861202);
        HazardNode* werk = unit(tree, betrieb, "Werk S\u00fcd", 10);
        unit(tree, werk, "ohne", 11);
        unit(tree, nullptr, "Lager", 20);
        // Unit 11 has no section and 861202 has anzahl=0, so neither yields a document section.
        amo = dir.write("betrieb.~am",
                        "[~VELOR]\r\n[861202]\r\nanzahl=0\r\n"
                        "[10]\r\nanzahl=3\r\ndatei1=D:\\VELOR\\daten\\00001\\\r\narbplatz1=alt\r\n"
                        "datei2=" +
                            root.toUtf8() +
                            "00002/\r\narbplatz2=Gespeichert\r\n"
                            "datei3=D:\\VELOR\\daten\\00003\\\r\narbplatz3=Weg\r\n"
                            "[20]\r\nanzahl=1\r\ndatei1=D:\\x\\00009\\\r\n");
    }
    TempDir dir;
    QString root;
    QString amo;
    HazardTree tree;
};

TEST_F(StructureDocumentTest, ContentModel)
{
    const StructureDocument doc = BuildStructureDocument(tree, AssignmentFile::load(amo), root);
    // Only units with at least one entry give a section, in tree order. The title joins the
    // captions from the top-level unit down with " - ".
    ASSERT_EQ(doc.size(), 2u);
    EXPECT_EQ(doc[0].title, QString::fromUtf8("Betrieb - Werk Süd"));
    ASSERT_EQ(doc[0].rows.size(), 3u);
    // apinfo values; a tab in a value becomes a blank.
    EXPECT_EQ(doc[0].rows[0],
              (WorkSystemValues{"Dreherei", "Werk 1", "Fertigung", "Halle A", "4711"}));
    // A one-character APlatz keeps the stored name; missing keys read as a blank.
    EXPECT_EQ(doc[0].rows[1], (WorkSystemValues{"Gespeichert", QString::fromUtf8("Mühle; \"Nord\""),
                                                " ", " ", " "}));
    // Missing apinfo.dat: the stored name, blanks.
    EXPECT_EQ(doc[0].rows[2], (WorkSystemValues{"Weg", " ", " ", " ", " "}));
    EXPECT_EQ(doc[1].title, "Lager");
    // An entry with no stored arbplatz and no apinfo.dat shows this placeholder in the first
    // column.
    EXPECT_EQ(doc[1].rows[0][0], "(Arbeitssystem nicht gefunden)");
}

TEST_F(StructureDocumentTest, EveryApInfoIsReadOnce)
{
    // Static so the capture-less hook lambda can count into it. It is reset because a static keeps
    // its value between runs.
    static int reads = 0;
    reads = 0;
    Fs::setReadFaultHook([](const QString& path) {
        if (path.endsWith("apinfo.dat"))
            ++reads;
        return 0;
    });
    AssignmentFile links = AssignmentFile::load(amo);
    // Fifty entries for unit 11 all name directory 00001. Together with the fixture entries only
    // two apinfo.dat reads happen, so each directory is read at most once per build.
    std::vector<Assignment> many(50, Assignment{"D:\\VELOR\\daten\\00001\\", {}});
    links.setList(11, many);
    const StructureDocument doc = BuildStructureDocument(tree, links, root);
    Fs::setReadFaultHook(nullptr);
    // Unit 11 now has entries, so its section comes second, between the Werk Süd section and
    // Lager.
    EXPECT_EQ(doc[1].rows.size(), 50u);
    EXPECT_EQ(reads, 2); // 00001 and 00002; 00003 and 00009 do not exist
}

TEST_F(StructureDocumentTest, ExportBytes)
{
    const StructureDocument doc = BuildStructureDocument(tree, AssignmentFile::load(amo), root);
    // The five flags choose columns in header order, from Arbeitsplatz to Kostenstelle; here the
    // first and the last.
    const StructureColumns apKst = {true, false, false, false, true};
    // Each title stands on its own line, and each row follows indented by five blanks with the
    // chosen values joined by " - ". A blank value gives the trailing blanks after Gespeichert.
    EXPECT_EQ(str(StructureTextFile(doc, apKst)), "Betrieb - Werk S\xFC"
                                                  "d\r\n"
                                                  "     Dreherei - 4711\r\n"
                                                  "     Gespeichert -  \r\n"
                                                  "     Weg -  \r\n"
                                                  "Lager\r\n"
                                                  "     (Arbeitssystem nicht gefunden) -  \r\n");
    const StructureColumns none = {false, false, false, false, false};
    // With no column chosen, every row still produces a line of two blanks.
    EXPECT_EQ(str(StructureTextFile(doc, none)), "Betrieb - Werk S\xFC"
                                                 "d\r\n  \r\n  \r\n  \r\nLager\r\n  \r\n");
    // XLS output starts with the header row; with no columns, each row is reduced to its section
    // title.
    EXPECT_EQ(str(StructureXlsFile(doc, none)), "Betriebsteil\r\nBetrieb - Werk S\xFC"
                                                "d\r\nBetrieb - Werk S\xFC"
                                                "d\r\nBetrieb - Werk S\xFC"
                                                "d\r\nLager\r\n");
    const std::string xlsStart =
        "Betriebsteil\tArbeitsplatz\tBetrieb / Werk\tBetriebsbereich\tArbeitsbereich\t"
        "Kostenstelle\r\n"
        "Betrieb - Werk S\xFC"
        "d\tDreherei\tWerk 1\tFertigung\tHalle A\t4711\r\n"
        "Betrieb - Werk S\xFC"
        "d\tGespeichert\tM\xFC"
        "hle; \"No";
    // Only a prefix of the full export is compared.
    EXPECT_EQ(str(StructureXlsFile(doc, kAllStructureColumns)).substr(0, xlsStart.size()),
              xlsStart);
    const StructureColumns apBw = {true, true, false, false, false};
    // CSV is UTF-8 behind a three-byte prefix, with fields separated by semicolons. A value
    // holding a semicolon or quote is quoted with inner quotes doubled, and so is a single blank.
    // "Werk 1" shows that an inner blank alone does not force quotes.
    EXPECT_EQ(StructureCsvFile(doc, apBw),
              QByteArray("\xEF\xBB\xBF") +
                  QString::fromUtf8("Betriebsteil;Arbeitsplatz;Betrieb / Werk\r\n"
                                    "Betrieb - Werk Süd;Dreherei;Werk 1\r\n"
                                    "Betrieb - Werk Süd;Gespeichert;\"Mühle; \"\"Nord\"\"\"\r\n"
                                    "Betrieb - Werk Süd;Weg;\" \"\r\n"
                                    "Lager;(Arbeitssystem nicht gefunden);\" \"\r\n")
                      .toUtf8());
    // Plain and empty text stays unquoted.
    EXPECT_EQ(CsvField("a\"b"), "\"a\"\"b\"");
    EXPECT_EQ(CsvField("plain"), "plain");
    EXPECT_EQ(CsvField(""), "");
}

TEST_F(StructureDocumentTest, NoAssignmentsNoOutput)
{
    // A default AssignmentFile has no sections, so nothing is built. Text output is then empty,
    // while XLS still writes its header.
    const StructureDocument doc = BuildStructureDocument(tree, AssignmentFile(), root);
    EXPECT_TRUE(doc.empty());
    EXPECT_TRUE(StructureTextFile(doc, kAllStructureColumns).isEmpty());
    EXPECT_EQ(str(StructureXlsFile(doc, kAllStructureColumns)),
              "Betriebsteil\tArbeitsplatz\tBetrieb / Werk\tBetriebsbereich\tArbeitsbereich\t"
              "Kostenstelle\r\n");
}

} // namespace

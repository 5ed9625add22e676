// The templates and the sample work system shipped in data/: what a new user starts from.
#include "app/PrgSettings.h"
#include "assessment/AssessmentFile.h"
#include "assessment/Classification.h"
#include "assessment/HazardTreeFile.h"
#include "assessment/HintText.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace velor;

namespace {

// Points at the source tree's data directory through the build's VELOR_SOURCE_DIR definition, so
// the tests read the files as shipped.
const QString kData = QStringLiteral(VELOR_SOURCE_DIR "/data/");

// A template directory below data/ and the least number of leaves its tree must have.
struct Shipped {
    const char* dir;
    int minLeaves;
};

} // namespace

TEST(ShippedTemplatesTest, EveryLeafCarriesItsThreeHintTexts)
{
    for (const Shipped& t : {Shipped{"Vorlagen/Allgemein", 40}, Shipped{"Vorlagen/Buero", 12}}) {
        SCOPED_TRACE(t.dir);
        const QString dir = kData + QString::fromLatin1(t.dir) + u'/';
        // Not a five-digit name: a build lays data/ over the program directory and must never
        // replace a template the user saved.
        EXPECT_FALSE(QRegularExpression("^[0-9]{5}$").match(QDir(dir).dirName()).hasMatch());
        // Each template names its work system in apinfo.dat.
        EXPECT_FALSE(
            IniFile(dir + "apinfo.dat").readString("Arbeitssystem", "APlatz").trimmed().isEmpty());
        const HazardTree tree = LoadHazardTree(dir + "default.tre");
        QSet<int> ids;
        int leaves = 0;
        // Every node needs a record and a positive, unique id, and the tree is at most three
        // levels deep.
        for (const HazardNode* n : tree.nodes()) {
            ASSERT_TRUE(n->data);
            EXPECT_GT(n->id(), 0);
            EXPECT_NE(n->id(), 81279);
            EXPECT_FALSE(ids.contains(n->id())) << n->caption.toStdString();
            ids.insert(n->id());
            EXPECT_LE(n->level(), 2);
            if (n->hasChildren())
                continue;
            ++leaves;
            for (const HintPieces* p :
                 {&n->data->erlaeuterung, &n->data->einstufung, &n->data->erschwernis})
                EXPECT_GT(JoinHintText(*p).size(), 20) << n->caption.toStdString();
        }
        EXPECT_GE(leaves, t.minLeaves);
        // A node count equal to the number of distinct ids confirms that no id repeats.
        EXPECT_TRUE(ids.size() == tree.size());
    }
}

TEST(ShippedTemplatesTest, SampleAssessmentRatesItsOwnTree)
{
    const QString ws = kData + "Beispiel/";
    EXPECT_EQ(IniFile(ws + "apinfo.dat").readString("Arbeitssystem", "APlatz"),
              "Beispiel: Werkstatt");
    const QString picture = IniFile(ws + "apinfo.dat").readString("Bild", "Datei");
    EXPECT_TRUE(Fs::isFile(ws + "Bilder/" + picture));
    // The sample holds exactly one tree, and its base name also names the ratings file.
    const QStringList trees = Fs::glob(ws, "*.tre");
    ASSERT_EQ(trees.size(), 1);
    const QString base = ws + Path::baseName(trees.front());
    const HazardTree tree = LoadHazardTree(base + ".tre");
    QSet<int> ids;
    for (const HazardNode* n : tree.nodes())
        ids.insert(n->id());
    const IniFile dat(base + ".dat");
    int rated = 0;
    int measures = 0;
    int pictures = 0;
    // Every ratings section other than the header and view sections must name a node of the tree.
    for (const QString& section : dat.readSections()) {
        if (section == "Kopfdaten" || section == "Ansicht")
            continue;
        EXPECT_TRUE(ids.contains(section.toInt())) << section.toStdString();
        const NodeRating r = ReadNodeRating(base + ".dat", section.toInt());
        // A rating counts when GridClass places its column and row in a class. A measure counts
        // only when both mbeschreibung and mverantwortlich are set.
        rated += GridClass(0, r.spalte, r.zeile) >= 0;
        measures += !r.mbeschreibung.isEmpty() && !r.mverantwortlich.isEmpty();
        if (r.hasPicture()) {
            ++pictures;
            // A rated picture must exist both in Bilder and in Bilder/Org.
            EXPECT_TRUE(Fs::isFile(ws + "Bilder/" + r.bilddatei));
            EXPECT_TRUE(Fs::isFile(ws + "Bilder/Org/" + r.bilddatei));
        }
    }
    EXPECT_GE(rated, 25);
    EXPECT_GE(measures, 8);
    EXPECT_GE(pictures, 1);
    EXPECT_EQ(ReadAssessmentHeader(base + ".dat").bewertung, 0);
}

// The key indicator method in the JSON of "velor-cli assessment".
#include "TempDir.h"
#include "platform/Cp1252.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::TempDir;

namespace {

// Runs assessment --json on 00001/ab12cd34 with a 60 second limit and returns its kim object. A
// failed run leaves an empty object, so the field checks fail with it, and the exit-status check
// prints stderr.
QJsonObject kimOf(const TempDir& home, const QStringList& extra = {})
{
    QProcess p;
    p.setProgram(QStringLiteral(VELOR_CLI));
    p.setArguments(QStringList{"--home", home.path(), "--data", home.file("daten"), "assessment",
                               "00001", "ab12cd34", "--json"} +
                   extra);
    p.start();
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object()["kim"].toObject();
}

} // namespace

TEST(KimCliTest, AssessmentJsonCarriesTheKeyIndicatorResult)
{
    TempDir home;
    home.write("daten/00001/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=Lager\r\n");
    home.write("daten/00001/AB12CD34.tre", "[~Baumknoten]\r\nanzahl=0\r\n");
    // [LASI] holds the inputs of the method and [LASImemo] the remarks text.
    home.write("daten/00001/AB12CD34.dat",
               Cp1252::encode(u"[Kopfdaten]\r\nbewertung=0\r\n[LASI]\r\nzw1=3\r\nzw2=0\r\nzw3=0\r\n"
                              u"last=4\r\naufschlag=0\r\nhaltung=1\r\nausf=3\r\n"
                              u"[LASImemo]\r\nLines=1\r\nLine1=Rollwagen nutzen\r\n"));
    const QJsonObject kim = kimOf(home);
    const QJsonObject inputs = kim["inputs"].toObject();
    EXPECT_EQ(inputs["zw1"].toInt(), 3);
    EXPECT_EQ(inputs["last"].toInt(), 4);
    EXPECT_EQ(inputs["haltung"].toInt(), 1);
    // last=4 maps to its weight text, and zw2=0 maps to an empty text.
    EXPECT_EQ(kim["texts"].toObject()["last"].toString(), " 15 bis < 20 kg");
    EXPECT_EQ(kim["texts"].toObject()["zw2"].toString(), "");
    const QJsonObject points = kim["points"].toObject();
    EXPECT_EQ(points["zeit"].toInt(), 4);
    EXPECT_EQ(points["lastMaenner"].toInt(), 2);
    EXPECT_EQ(points["lastFrauen"].toInt(), 7);
    EXPECT_EQ(points["haltung"].toInt(), 2);
    EXPECT_EQ(points["ausf"].toInt(), 2);
    EXPECT_EQ(kim["sums"].toObject()["frauen"].toInt(), 11);
    EXPECT_TRUE(kim["complete"].toBool());
    // The expected scores equal the sums times the time points: for women 7+2+2=11 and 11×4=44,
    // for men 2+2+2=6 and 6×4=24.
    EXPECT_EQ(kim["scores"].toObject()["maenner"].toInt(), 24);
    EXPECT_EQ(kim["scores"].toObject()["frauen"].toInt(), 44);
    EXPECT_EQ(kim["ranges"].toObject()["maenner"].toInt(), 2);
    EXPECT_EQ(kim["ranges"].toObject()["frauen"].toInt(), 3);
    EXPECT_TRUE(
        kim["classification"].toObject()["frauen"].toString().startsWith("Wesentlich erhöhte"));
    EXPECT_EQ(kim["remarks"].toString(), "Rollwagen nutzen");

    // The working copy, when asked for: incomplete there, so no scores and no ranges.
    home.write("daten/00001/ab12cd34.~da", "[LASI]\r\nzw2=3\r\n");
    // This copy holds only zw2=3 in [LASI].
    const QJsonObject copy = kimOf(home, {"--working-copy"});
    EXPECT_FALSE(copy["complete"].toBool());
    EXPECT_TRUE(copy["scores"].toObject()["maenner"].isNull());
    EXPECT_TRUE(copy["ranges"].toObject()["frauen"].isNull());
    // The points are still filled even though the result is incomplete.
    EXPECT_EQ(copy["points"].toObject()["zeit"].toInt(), 4);
    EXPECT_EQ(copy["classification"].toObject()["maenner"].toString(),
              "Die Eingaben sind unvollständig. Es ist keine Einstufung möglich.");
}

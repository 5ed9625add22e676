/*
 * Tests the [LASI] section of an assessment file. LasiFile reads its seven inputs with range
 * checks and writes them back together with the [LASImemo] remarks. ReadHUTdaten turns the inputs
 * into the texts and points a protocol prints. PosturePictures draws four posture images and finds
 * print copies in a template directory. The fixture writes test files in CP1252 and drops the
 * IniFile cache before each test.
 */
#include "special/LasiFile.h"

#include "TempDir.h"
#include "ini/IniFile.h"
#include "platform/Cp1252.h"
#include "special/PosturePictures.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::TempDir;

namespace {

class LasiFileTest : public ::testing::Test {
protected:
    void SetUp() override { IniFile::dropCache(); }
    // Encodes the text as CP1252 before writing, so umlauts reach the file as single bytes.
    QString write(const QString& name, QStringView text)
    {
        return dir.write(name, Cp1252::encode(text));
    }
    TempDir dir;
};

} // namespace

TEST_F(LasiFileTest, LoadingCleansValuesOutsideTheirRanges)
{
    struct Fall {
        const char* section;
        TLasiEingabe expected;
    };
    // The fields are zw1, zw2, zw3, last, aufschlag, haltung and ausf, the key order the write
    // test shows. Out-of-range values become 0: zw1 7, zw3 -1, ausf 5, last 9, haltung 4 and -1,
    // and aufschlag beyond -3..3. zw2 6, last 8, haltung 3 and aufschlag -2 stay.
    const Fall faelle[] = {
        {"zw1=7\r\nzw2=6\r\nzw3=-1\r\nlast=8\r\nausf=5\r\n", {0, 6, 0, 8, 0, 0, 0}},
        // A negative surcharge is a valid value and survives; beyond -3..3 it reads as 0.
        {"aufschlag=-2\r\nhaltung=3\r\n", {0, 0, 0, 0, -2, 3, 0}},
        {"aufschlag=-4\r\nhaltung=4\r\n", {0, 0, 0, 0, 0, 0, 0}},
        {"aufschlag=7\r\nhaltung=-1\r\nlast=9\r\n", {0, 0, 0, 0, 0, 0, 0}},
        {"zw1=abc\r\nlast=0x3\r\nausf= 4 \r\n", {0, 0, 0, 3, 0, 0, 4}},
    };
    // Text values read as 0 ("abc"), while "0x3" reads as 3 and " 4 " as 4.
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.section);
        const QString path = write("a.dat", QString(u"[Kopfdaten]\r\nbewertung=0\r\n[LASI]\r\n" +
                                                    QString::fromLatin1(f.section)));
        // The same path is rewritten for each case, so the cache is dropped to read the new
        // contents.
        IniFile::dropCache();
        EXPECT_EQ(LasiFile::read(IniFile(path)), f.expected);
    }
}

TEST_F(LasiFileTest, SavedSectionsKeepOtherDataAndTheirKeyOrder)
{
    const QString path =
        write("B.dat", u"[Kopfdaten]\r\nbewertung=1\r\n[LASImemo]\r\nLines=3\r\n"
                       u"Line1=alt\r\nLine2=alt\r\nLine3=alt\r\n[000001]\r\nwert=5\r\n");
    IniFile file(path);
    // Writing moves [LASI] and [LASImemo] after the file's other sections and writes memo lines
    // before Lines. The blank middle line is kept as an empty Line2, and Ü is encoded in CP1252.
    LasiFile::write(file, {3, 0, 0, 4, -1, 1, 3}, QStringLiteral("Kisten bis 18 kg\n\nÜber Kopf"));
    EXPECT_EQ(
        dir.read("B.dat"),
        Cp1252::encode(u"[Kopfdaten]\r\nbewertung=1\r\n[000001]\r\nwert=5\r\n"
                       u"[LASI]\r\nzw1=3\r\nzw2=0\r\nzw3=0\r\nlast=4\r\naufschlag=-1\r\n"
                       u"haltung=1\r\nausf=3\r\n"
                       u"[LASImemo]\r\nLine1=Kisten bis 18 kg\r\nLine2=\r\nLine3=Über Kopf\r\n"
                       u"Lines=3\r\n"));
    EXPECT_EQ(LasiFile::readMemo(file), "Kisten bis 18 kg\n\nÜber Kopf");

    // Empty remarks leave no section; the seven keys are updated in place.
    LasiFile::write(file, {}, QString());
    EXPECT_EQ(
        dir.read("B.dat"),
        "[Kopfdaten]\r\nbewertung=1\r\n[000001]\r\nwert=5\r\n"
        "[LASI]\r\nzw1=0\r\nzw2=0\r\nzw3=0\r\nlast=0\r\naufschlag=0\r\nhaltung=0\r\nausf=0\r\n");
}

TEST_F(LasiFileTest, ReadHUTdatenReturnsWhatTheProtocolPrints)
{
    // Written by another program: other case for section and count key.
    const QString path =
        write("c.dat", u"[lasi]\r\nZW1=3\r\nlast=4\r\nhaltung=1\r\nausf=3\r\n"
                       u"[LASIMemo]\r\nlines=2\r\nline1=Regal unten\r\nline2=Rollwagen\r\n");
    // zw1 3 gives 4 time points, and last 4 gives 2 (M) and 7 (F); haltung 1 and ausf 3 give 2
    // each. The sums are 2+2+2 = 6 and 7+2+2 = 11. The point values are time points times sum, 4 x
    // 6 = 24 and 4 x 11 = 44, falling in risk areas 2 and 3.
    const THutDaten d = ReadHUTdaten(path);
    EXPECT_EQ(d.zeitText[0], " 40 bis < 200");
    EXPECT_EQ(d.zeitText[1], "");
    EXPECT_EQ(d.zeitText[2], "");
    EXPECT_EQ(d.lastText, " 15 bis < 20 kg");
    EXPECT_EQ(d.ausfText, " Instabilität des Lastschwerpunktes");
    EXPECT_EQ(d.haltung, 1);
    EXPECT_EQ(d.aufschlag, 0);
    EXPECT_EQ(d.punkteZeit, "4");
    EXPECT_EQ(d.punkteLastM, "2");
    EXPECT_EQ(d.punkteLastF, "7");
    EXPECT_EQ(d.punkteHaltung, "2");
    EXPECT_EQ(d.punkteAusf, "2");
    EXPECT_EQ(d.summeM, "6");
    EXPECT_EQ(d.summeF, "11");
    EXPECT_EQ(d.punktwertM, "24");
    EXPECT_EQ(d.punktwertF, "44");
    EXPECT_EQ(d.bereichCaptionM, "Risikobereich: 2");
    EXPECT_EQ(d.bereichCaptionF, "Risikobereich: 3");
    EXPECT_TRUE(d.bereichTextM.startsWith("Erhöhte Belastung."));
    EXPECT_TRUE(d.bereichTextF.startsWith("Wesentlich erhöhte Belastung."));
    EXPECT_EQ(d.bemerkungen, "Regal unten\nRollwagen");

    // A missing file reads as all-zero inputs. Zero haltung and ausf still get a text and points,
    // but the point values show "-", the risk area shows "- -", and the text reports incomplete
    // input.
    const THutDaten leer = ReadHUTdaten(dir.file("fehlt.dat"));
    EXPECT_EQ(leer.eingabe, TLasiEingabe{});
    EXPECT_EQ(leer.lastText, "");
    EXPECT_EQ(leer.ausfText, " gute ergonomische Bedingungen");
    EXPECT_EQ(leer.punkteHaltung, "1");
    EXPECT_EQ(leer.punktwertM, "-");
    EXPECT_EQ(leer.bereichCaptionF, "Risikobereich: - -");
    EXPECT_EQ(leer.bereichTextM,
              "Die Eingaben sind unvollständig. Es ist keine Einstufung möglich.");
    EXPECT_EQ(leer.bemerkungen, "");
}

TEST_F(LasiFileTest, PosturePictures)
{
    QImage drawn[4];
    for (int i = 0; i < 4; ++i) {
        // Each picture is 220 x 115 with a white corner and over 800 dark pixels (gray below 80),
        // and no two pictures are equal.
        drawn[i] = PosturePictures::draw(i);
        EXPECT_EQ(drawn[i].size(), QSize(220, 115));
        // Dark silhouettes on a light ground.
        EXPECT_EQ(drawn[i].pixelColor(0, 0), QColor(Qt::white));
        int dark = 0;
        for (int y = 0; y < drawn[i].height(); ++y)
            for (int x = 0; x < drawn[i].width(); ++x)
                dark += qGray(drawn[i].pixel(x, y)) < 80;
        EXPECT_GT(dark, 800) << i;
        for (int j = 0; j < i; ++j)
            EXPECT_NE(drawn[i], drawn[j]);
    }
    // An index outside 0..3 draws picture 0.
    EXPECT_EQ(PosturePictures::draw(9), drawn[0]);

    // The shipped copies are the drawn pictures.
    for (int i = 0; i < 4; ++i) {
        const QImage shipped(
            QStringLiteral(VELOR_SOURCE_DIR "/data/Vorlagen/LASI%1.bmp").arg(i + 1));
        ASSERT_FALSE(shipped.isNull()) << i;
        // The shipped BMPs must match the drawing after conversion to RGB32.
        EXPECT_EQ(shipped.convertToFormat(QImage::Format_RGB32), drawn[i])
            << "renew with target lasi_pictures";
    }

    // Print takes the file of the template directory, and the drawing without one.
    const QString vorlagen = dir.path() + "/Vorlagen/";
    // Picture index 2 maps to LASI3.bmp, and with no such file forPrint falls back to the drawing.
    EXPECT_EQ(PosturePictureFile(vorlagen, 2), vorlagen + "LASI3.bmp");
    EXPECT_EQ(PosturePictures::forPrint(vorlagen, 2), drawn[2]);
    QImage own(220, 115, QImage::Format_RGB32);
    own.fill(Qt::blue);
    // Creates the Vorlagen directory first, since QImage::save does not create directories.
    dir.write("Vorlagen/placeholder", {});
    ASSERT_TRUE(own.save(dir.file("Vorlagen/lasi3.BMP"), "BMP")); // found whatever its case
    EXPECT_EQ(PosturePictures::forPrint(vorlagen, 2).pixelColor(5, 5), QColor(Qt::blue));
    // A file that is not an image also makes forPrint fall back to the drawing.
    dir.write("Vorlagen/LASI4.bmp", "kein Bild");
    EXPECT_EQ(PosturePictures::forPrint(vorlagen, 3), drawn[3]);
}

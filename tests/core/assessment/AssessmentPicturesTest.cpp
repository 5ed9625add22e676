/*
 * Tests the picture side of an assessment: which picture names its tree refers to, and the sizes
 * of a picture's working copy under Bilder and its full-size copy under Bilder/Org. It also covers
 * rebuilding working copies from the full-size copies at a chosen quality, singly or as a
 * cancellable batch with a summary text. The fixture builds one work system folder with a six-node
 * tree, its rating file and JPEGs of known sizes. Names are stored in mixed case while the files
 * on disk are upper case, and every lookup still finds them.
 */
#include "assessment/AssessmentPictures.h"

#include "TempDir.h"
#include "picture/Jpeg.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::TempDir;

namespace {

// Encodes a w x h gradient at quality 85, so each file has real JPEG headers for the size readers.
QByteArray jpegOf(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixelColor(x, y, QColor((x * 5) % 256, (y * 9) % 256, 40));
    return *encodeJpeg(img, 85);
}

// A work system with one assessment of five nodes: three pictures (one stored in lower
// case, on disk in upper case), a node without picture, one with the no-picture text.
struct AssessmentPicturesTest : ::testing::Test {
    void SetUp() override
    {
        // ws ends in a slash and is passed as the work system folder.
        ws = t.path() + QStringLiteral("/00001/");
        t.write(QStringLiteral("00001/AB12CD34.tre"),
                "[~Baumknoten]\r\nanzahl=6\r\n0=1\r\n1=2\r\n2=3\r\n3=4\r\n4=5\r\n5=6\r\n");
        // The rating file name is lower case while the tree's is upper case. Node 1 has no
        // section, node 4 holds the no-picture text and node 5 a path leaving the folder, so only
        // nodes 2, 3 and 6 yield picture names.
        t.write(QStringLiteral("00001/ab12cd34.dat"),
                "[Kopfdaten]\r\nBewertung=0\r\n[2]\r\nbilddatei=0a000001.jpg\r\n[3]\r\nbilddatei="
                "0A000002.JPG\r\n"
                "[4]\r\nbilddatei=(kein Bild verknüpft)\r\n[5]\r\nbilddatei=../apinfo.dat\r\n"
                "[6]\r\nbilddatei=0a000003.jpg\r\n");
        // Picture 1 has a large full-size copy and a smaller working copy, picture 2 a full-size
        // copy smaller than every target, and picture 3 only a working copy.
        t.write(QStringLiteral("00001/Bilder/Org/0A000001.JPG"), jpegOf(2000, 1500));
        t.write(QStringLiteral("00001/Bilder/0A000001.JPG"), jpegOf(200, 150));
        t.write(QStringLiteral("00001/Bilder/Org/0A000002.JPG"), jpegOf(400, 300));
        t.write(QStringLiteral("00001/Bilder/0A000002.JPG"), jpegOf(100, 75)); // reduced earlier
        t.write(QStringLiteral("00001/Bilder/0A000003.JPG"), jpegOf(64, 48));  // no full-size copy
    }
    QSize sizeOf(const QString& rel) const { return JpegFileSize(t.file(rel)).value_or(QSize()); }

    TempDir t;
    QString ws;
};

} // namespace

TEST(HasPictureName, TheOneRule)
{
    struct Case {
        const char* name;
        bool has;
    } cases[] = {{"0a1b2c3d.jpg", true},
                 {"abc", true},
                 {"ab", false},
                 {"", false},
                 {"(kein Bild verknüpft)", false},
                 {"(Kein Bild verknüpft)", false},
                 {"../x.jpg", false},
                 {"a\\b.jpg", false},
                 {"C:x.jpg", false}};
    for (const Case& c : cases)
        EXPECT_EQ(HasPictureName(QString::fromUtf8(c.name)), c.has) << c.name;
}

TEST_F(AssessmentPicturesTest, NamesInTreeOrderWithProgressPerNode)
{
    QStringList progress;
    const QStringList names =
        AssessmentPictureNames(ws, QStringLiteral("AB12CD34"), [&](int i, int n) {
            progress.append(QStringLiteral("%1/%2").arg(i).arg(n));
        });
    EXPECT_EQ(names, (QStringList{"0a000001.jpg", "0A000002.JPG", "0a000003.jpg"}));
    EXPECT_EQ(progress, (QStringList{"1/6", "2/6", "3/6", "4/6", "5/6", "6/6"}));
    // A missing tree and a name reaching outside the work system folder both give an empty list.
    EXPECT_TRUE(AssessmentPictureNames(ws, QStringLiteral("FEHLT000")).isEmpty());
    EXPECT_TRUE(AssessmentPictureNames(ws, QStringLiteral("../00001/AB12CD34")).isEmpty());
}

TEST_F(AssessmentPicturesTest, SizesFromHeadersAndTheMissingFullSizeCopyFilledIn)
{
    // Both sizes come from the JPEG headers of the two copies.
    PictureSizes s = ReadPictureSizes(ws, QStringLiteral("0a000001.jpg"), true);
    EXPECT_EQ(s.current, QSize(200, 150));
    EXPECT_EQ(s.original, QSize(2000, 1500));

    // Read-only (an archive): nothing is created.
    s = ReadPictureSizes(ws, QStringLiteral("0a000003.jpg"), false);
    EXPECT_EQ(s.current, QSize(64, 48));
    EXPECT_FALSE(s.original);
    EXPECT_FALSE(QFileInfo::exists(t.file(QStringLiteral("00001/Bilder/Org/0A000003.JPG"))));

    // With creation allowed, a missing full-size copy is filled in as a byte copy of the working
    // copy, with the same modification time.
    s = ReadPictureSizes(ws, QStringLiteral("0a000003.jpg"), true);
    EXPECT_EQ(s.original, QSize(64, 48));
    EXPECT_EQ(t.read(QStringLiteral("00001/Bilder/Org/0A000003.JPG")),
              t.read(QStringLiteral("00001/Bilder/0A000003.JPG")));
    EXPECT_EQ(QFileInfo(t.file(QStringLiteral("00001/Bilder/Org/0A000003.JPG"))).lastModified(),
              QFileInfo(t.file(QStringLiteral("00001/Bilder/0A000003.JPG"))).lastModified());

    // An unknown picture leaves both sizes empty.
    s = ReadPictureSizes(ws, QStringLiteral("0a000009.jpg"), true);
    EXPECT_FALSE(s.current);
    EXPECT_FALSE(s.original);
}

TEST_F(AssessmentPicturesTest, ConvertsEachQualityAndRestoresSmallPictures)
{
    struct Case {
        PictureQuality quality;
        QSize first;
    } cases[] = {{PictureQuality::Normal, QSize(529, 396)},
                 {PictureQuality::High, QSize(836, 627)},
                 {PictureQuality::Max, QSize(2000, 1500)}};
    for (const Case& c : cases) {
        EXPECT_EQ(ConvertPicture(ws, QStringLiteral("0a000001.jpg"), c.quality),
                  PictureConversion::Converted);
        EXPECT_EQ(sizeOf(QStringLiteral("00001/Bilder/0A000001.JPG")), c.first);
        // 400 x 300 is at most every target: restored unchanged from the full-size copy.
        EXPECT_EQ(ConvertPicture(ws, QStringLiteral("0a000002.jpg"), c.quality),
                  PictureConversion::Converted);
        EXPECT_EQ(t.read(QStringLiteral("00001/Bilder/0A000002.JPG")),
                  t.read(QStringLiteral("00001/Bilder/Org/0A000002.JPG")));
        // Picture 2's working copy is shrunk again, so the next quality has to restore it.
        t.write(QStringLiteral("00001/Bilder/0A000002.JPG"), jpegOf(100, 75));
    }
    // After Max, the working copy is a byte copy of the full-size one.
    EXPECT_EQ(t.read(QStringLiteral("00001/Bilder/0A000001.JPG")),
              t.read(QStringLiteral("00001/Bilder/Org/0A000001.JPG")));
    // No full-size copy: the working copy is left alone.
    const QByteArray before = t.read(QStringLiteral("00001/Bilder/0A000003.JPG"));
    EXPECT_EQ(ConvertPicture(ws, QStringLiteral("0a000003.jpg"), PictureQuality::Normal),
              PictureConversion::NoFullSize);
    EXPECT_EQ(t.read(QStringLiteral("00001/Bilder/0A000003.JPG")), before);
    // A damaged full-size copy is restored as it is.
    const QByteArray damaged = jpegOf(2000, 1500).left(20000);
    t.write(QStringLiteral("00001/Bilder/Org/0A000001.JPG"), damaged);
    EXPECT_EQ(ConvertPicture(ws, QStringLiteral("0a000001.jpg"), PictureQuality::Normal),
              PictureConversion::Converted);
    EXPECT_EQ(t.read(QStringLiteral("00001/Bilder/0A000001.JPG")), damaged);
}

TEST_F(AssessmentPicturesTest, CancelAfterTheFirstRowAndTheSummary)
{
    const QStringList names = AssessmentPictureNames(ws, QStringLiteral("AB12CD34"));
    const QByteArray second = t.read(QStringLiteral("00001/Bilder/0A000002.JPG"));
    // The cancel callback returns false for the second picture, so only the first is converted and
    // the second stays as it was.
    ConversionSummary s = ConvertPictures(ws, names, PictureQuality::Normal,
                                          [](int i, int, const QString&) { return i < 2; });
    EXPECT_TRUE(s.cancelled);
    EXPECT_EQ(s.converted, 1);
    EXPECT_EQ(sizeOf(QStringLiteral("00001/Bilder/0A000001.JPG")), QSize(529, 396));
    EXPECT_EQ(t.read(QStringLiteral("00001/Bilder/0A000002.JPG")), second);
    // The summary counts converted pictures against all names given.
    EXPECT_EQ(ConversionSummaryText(s), QStringLiteral("1 von 3 Bildern umgerechnet."));

    std::vector<PictureConversion> results;
    // Without a cancel callback every picture is tried and each result is reported; picture 3 has
    // no full-size copy.
    s = ConvertPictures(ws, names, PictureQuality::Normal, {},
                        [&](int, const QString&, PictureConversion r) { results.push_back(r); });
    EXPECT_EQ(results, (std::vector<PictureConversion>{PictureConversion::Converted,
                                                       PictureConversion::Converted,
                                                       PictureConversion::NoFullSize}));
    EXPECT_EQ(ConversionSummaryText(s), QStringLiteral("2 von 3 Bildern umgerechnet."));
    // Reading sizes with creation allowed gives picture 3 a full-size copy, after which all three
    // convert.
    ReadPictureSizes(ws, QStringLiteral("0a000003.jpg"), true);
    s = ConvertPictures(ws, names, PictureQuality::Normal);
    EXPECT_EQ(ConversionSummaryText(s), QStringLiteral("Alle Bilder umgerechnet."));
}

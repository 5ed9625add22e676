/*
 * Tests picture reduction: the pixel target of each quality, the width a picture is scaled to for
 * a target, the size text shown for a picture, reading a JPEG's size from its header, importing a
 * copy that is reduced only when larger than the target, and the PictureLedger that deletes copies
 * on commit or rollback. Test JPEGs are built in memory by jpegOf and written into a TempDir.
 */
#include "picture/PictureReduction.h"

#include "TempDir.h"
#include "picture/Jpeg.h"
#include "picture/PictureLedger.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::TempDir;

namespace {

// Builds a w x h image with a colour gradient, so the encoder gets varying content, and returns
// its JPEG bytes at quality 85.
QByteArray jpegOf(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixelColor(x, y, QColor((x * 7) % 256, (y * 3) % 256, 90));
    return *encodeJpeg(img, 85);
}

} // namespace

TEST(ReducedPictureWidth, ImportAndPrintQualities)
{
    const qint64 normal = QualityTargetPixels(PictureQuality::Normal);
    const qint64 high = QualityTargetPixels(PictureQuality::High);
    const qint64 max = QualityTargetPixels(PictureQuality::Max);
    // Normal and High are 0.2 and 0.5 of 1048576 pixels (209715.2 becomes 209715; 524288 is
    // exact); a target of 0 means no reduction, as the Max, zero and negative cases show.
    EXPECT_EQ(normal, 209715);
    EXPECT_EQ(high, 524288);
    EXPECT_EQ(max, 0);
    EXPECT_EQ(ResizeTargetPixels(2), 209715); // 209715.2 rounded
    EXPECT_EQ(ResizeTargetPixels(0), 0);
    EXPECT_EQ(ResizeTargetPixels(-1), 0);
    // Expected widths keep the aspect ratio at about the target pixel count: 2000x1500 at 209715
    // gives sqrt(209715 x 4 / 3) = 528.8, so 529. A picture already below the target (400x300 =
    // 120000 pixels) keeps its width, and a zero side gives 0.
    struct Case {
        QSize picture;
        qint64 target;
        int width;
    } cases[] = {
        {QSize(2000, 1500), normal, 529},
        {QSize(2000, 1500), high, 836},
        {QSize(2000, 1500), max, 2000},
        {QSize(400, 300), normal, 400},
        {QSize(400, 300), high, 400},
        {QSize(1000, 1000), ResizeTargetPixels(2), 458},
        {QSize(300, 400), ResizeTargetPixels(2), 300},
        {QSize(0, 400), normal, 0},
        {QSize(400, 0), max, 0},
        {QSize(60000, 60000), normal, 458}, // no 32-bit overflow of the pixel count
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReducedPictureWidth(c.picture, c.target), c.width)
            << c.picture.width() << "x" << c.picture.height() << " target " << c.target;
}

TEST(PictureSizeText, LocaleDecimalSeparatorAndMissingFiles)
{
    EXPECT_EQ(PictureSizeText(QSize(1024, 1024), QLocale::c()),
              QStringLiteral("1024 x 1024 (1.00 MPixel)"));
    EXPECT_EQ(PictureSizeText(QSize(1024, 1024), QLocale(QLocale::German, QLocale::Germany)),
              QStringLiteral("1024 x 1024 (1,00 MPixel)"));
    // MPixel is width x height / 1048576 with two decimals: 2000 x 1500 = 3000000 / 1048576 =
    // 2.86, and 100 x 100 gives 0.0095, which rounds to 0.01.
    EXPECT_EQ(PictureSizeText(QSize(2000, 1500), QLocale::c()),
              QStringLiteral("2000 x 1500 (2.86 MPixel)"));
    EXPECT_EQ(PictureSizeText(QSize(100, 100), QLocale::c()),
              QStringLiteral("100 x 100 (0.01 MPixel)"));
    // No group separator in large values.
    EXPECT_EQ(PictureSizeText(QSize(65000, 65000), QLocale(QLocale::German, QLocale::Germany)),
              QStringLiteral("65000 x 65000 (4029,27 MPixel)"));
    TempDir t;
    t.write(QStringLiteral("kein.jpg"), "kein JPEG");
    // A file that is not a JPEG and a file that does not exist both give the same text.
    EXPECT_EQ(PictureFileSizeText(t.file(QStringLiteral("kein.jpg")), QLocale::c()),
              QStringLiteral("( fehlt )"));
    EXPECT_EQ(PictureFileSizeText(t.file(QStringLiteral("fehlt.jpg")), QLocale::c()),
              QStringLiteral("( fehlt )"));
}

TEST(JpegFileSize, ReadsTheHeaderBehindLargeApplicationSegments)
{
    // Ten APP15 segments of almost 64 KiB each push the frame header past the first read.
    const QByteArray plain = jpegOf(33, 17);
    // plain.left(2) is the start-of-image marker. Each inserted segment is marker FF EF with
    // length FFFF, which counts its own two length bytes, so 65533 payload bytes follow.
    QByteArray big = plain.left(2);
    for (int i = 0; i < 10; ++i) {
        big += QByteArray("\xFF\xEF\xFF\xFF", 4);
        big += QByteArray(65533, 'x');
    }
    big += plain.mid(2);
    TempDir t;
    t.write(QStringLiteral("Gross.JPG"), big);
    t.write(QStringLiteral("klein.jpg"), plain);
    EXPECT_EQ(JpegFileSize(t.file(QStringLiteral("gross.jpg"))),
              QSize(33, 17)); // found under any case
    EXPECT_EQ(JpegFileSize(t.file(QStringLiteral("klein.jpg"))), QSize(33, 17));
    // A missing file yields an empty result.
    EXPECT_FALSE(JpegFileSize(t.file(QStringLiteral("fehlt.jpg"))));
}

TEST(ImportPicture, CopiesAndReducesToTheTargetPixels)
{
    TempDir t;
    const QString big = t.write(QStringLiteral("quelle/gross.jpg"), jpegOf(1000, 1000));
    const QString small = t.write(QStringLiteral("quelle/klein.jpg"), jpegOf(300, 400));
    // Only the first 3000 bytes of a full JPEG: a truncated picture.
    const QString broken =
        t.write(QStringLiteral("quelle/kaputt.jpg"), jpegOf(1000, 1000).left(3000));
    const qint64 target = ResizeTargetPixels(2);

    ASSERT_TRUE(ImportPicture(big, t.file(QStringLiteral("a.jpg")), target));
    // 1000x1000 = 1000000 pixels is above the target of 209715, so the copy becomes sqrt(209715) =
    // 457.9, i.e. 458 pixels square.
    EXPECT_EQ(JpegFileSize(t.file(QStringLiteral("a.jpg"))), QSize(458, 458));
    // Target 0 means no reduction: the copy equals the source byte for byte.
    ASSERT_TRUE(ImportPicture(big, t.file(QStringLiteral("b.jpg")), 0));
    EXPECT_EQ(t.read(QStringLiteral("b.jpg")), t.read(QStringLiteral("quelle/gross.jpg")));
    // 300x400 is already below the target, so the source bytes are copied unchanged and keep their
    // modification time.
    ASSERT_TRUE(ImportPicture(small, t.file(QStringLiteral("c.jpg")), target));
    EXPECT_EQ(t.read(QStringLiteral("c.jpg")), t.read(QStringLiteral("quelle/klein.jpg")));
    EXPECT_EQ(QFileInfo(t.file(QStringLiteral("c.jpg"))).lastModified(),
              QFileInfo(small).lastModified());
    // A damaged picture is copied as it is; a missing source is no copy.
    ASSERT_TRUE(ImportPicture(broken, t.file(QStringLiteral("d.jpg")), target));
    EXPECT_EQ(t.read(QStringLiteral("d.jpg")), t.read(QStringLiteral("quelle/kaputt.jpg")));
    EXPECT_FALSE(ImportPicture(t.file(QStringLiteral("quelle/fehlt.jpg")),
                               t.file(QStringLiteral("e.jpg")), target));
    EXPECT_FALSE(QFileInfo::exists(t.file(QStringLiteral("e.jpg"))));
}

TEST(PictureLedger, ImportFirstDeleteOnSaveUndoOnCancel)
{
    TempDir t;
    const QStringList dirs{t.file(QStringLiteral("Bilder")), t.file(QStringLiteral("Bilder/Org"))};
    // put writes a name both as the working copy in Bilder and as the full-size copy in
    // Bilder/Org; present counts how many of the two exist, 0 to 2.
    const auto put = [&](const QString& name) {
        t.write(QStringLiteral("Bilder/") + name, "w");
        t.write(QStringLiteral("Bilder/Org/") + name, "o");
    };
    const auto present = [&](const QString& name) {
        return QFileInfo::exists(t.file(QStringLiteral("Bilder/") + name)) +
               QFileInfo::exists(t.file(QStringLiteral("Bilder/Org/") + name));
    };
    put(QStringLiteral("AAAAAAAA.JPG"));
    put(QStringLiteral("BBBBBBBB.JPG"));

    // Node 1 replaces its committed picture, node 2 gets a new one; then cancel.
    PictureLedger ledger(dirs);
    put(QStringLiteral("11111111.JPG"));
    ledger.made(QStringLiteral("11111111.JPG"));
    ledger.givenUp(QStringLiteral("aaaaaaaa.jpg")); // stored lower case, on disk upper case
    put(QStringLiteral("22222222.JPG"));
    ledger.made(QStringLiteral("22222222.JPG"));
    // Rollback deletes the copies made since the last commit and keeps every given-up one.
    ledger.rollback();
    EXPECT_EQ(present(QStringLiteral("AAAAAAAA.JPG")), 2);
    EXPECT_EQ(present(QStringLiteral("11111111.JPG")), 0);
    EXPECT_EQ(present(QStringLiteral("22222222.JPG")), 0);

    // The same, saved: the given-up picture goes, the new ones stay; a copy replaced again
    // before the save goes at once; a name still in use is kept.
    put(QStringLiteral("11111111.JPG"));
    ledger.made(QStringLiteral("11111111.JPG"));
    ledger.givenUp(QStringLiteral("aaaaaaaa.jpg"));
    ledger.givenUp(QStringLiteral("bbbbbbbb.jpg"));
    put(QStringLiteral("33333333.JPG"));
    ledger.made(QStringLiteral("33333333.JPG"));
    // A name given up in the same session in which it was made is deleted at once, before any
    // commit.
    ledger.givenUp(QStringLiteral("33333333.jpg"));
    EXPECT_EQ(present(QStringLiteral("33333333.JPG")), 0);
    EXPECT_EQ(present(QStringLiteral("AAAAAAAA.JPG")), 2);
    // Commit deletes the given-up names except those in the list passed, which are still in use.
    ledger.commit({QStringLiteral("BBBBBBBB.jpg")});
    EXPECT_EQ(present(QStringLiteral("AAAAAAAA.JPG")), 0);
    EXPECT_EQ(present(QStringLiteral("BBBBBBBB.JPG")), 2);
    EXPECT_EQ(present(QStringLiteral("11111111.JPG")), 2);
    // After the save the new copy belongs to the committed state: a cancel keeps it.
    ledger.rollback();
    EXPECT_EQ(present(QStringLiteral("11111111.JPG")), 2);

    // Names that are no bare file names never reach a file outside the directories.
    const QString victim = t.write(QStringLiteral("apinfo.dat"), "x");
    // Taken relative to Bilder and to Bilder/Org, these names lead to the file in the TempDir
    // root.
    ledger.givenUp(QStringLiteral("../apinfo.dat"));
    ledger.made(QStringLiteral("../../apinfo.dat"));
    ledger.commit();
    ledger.rollback();
    EXPECT_TRUE(QFileInfo::exists(victim));
}

/*
 * Checks picture handling: bilinear resampling of small images, saving and loading JPEG files by
 * directory and name, refusing damaged or oversized files without touching them, decoding at a
 * reduced scale, and shrinking a picture to a maximum width. The helpers build grey or gradient
 * images in memory and encode them. withHeaderSize patches only the frame size in the header,
 * which makes headers that claim sizes the data does not have.
 */
#include "picture/Jpeg.h"

#include "TempDir.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::TempDir;

namespace {

// The width comes from the first row and the height from the number of rows; each value becomes an
// equal red, green and blue level.
QImage grey(const QList<QList<int>>& rows)
{
    QImage img(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()), QImage::Format_RGB888);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const int v = rows[y][x];
            img.setPixelColor(x, y, QColor(v, v, v));
        }
    return img;
}

// Red rises across the width and green down the height, with blue fixed at 128, so scaled results
// differ from pixel to pixel.
QByteArray jpegOf(int w, int h, int quality = 90)
{
    QImage img(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixelColor(x, y, QColor((x * 255) / std::max(1, w - 1), (y * 255) / std::max(1, h - 1), 128));
    return *encodeJpeg(img, quality);
}

// Rewrites the frame size in the SOF0 header.
QByteArray withHeaderSize(QByteArray jpeg, int w, int h)
{
    // Finds the first SOF0 marker. After its two marker bytes come a two-byte length and one
    // precision byte, then the big-endian height and width at offsets 5 to 8.
    const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    jpeg[sof + 5] = char(h >> 8);
    jpeg[sof + 6] = char(h & 0xFF);
    jpeg[sof + 7] = char(w >> 8);
    jpeg[sof + 8] = char(w & 0xFF);
    return jpeg;
}

} // namespace

TEST(ResampleBitmap, KnownPixelsOfATinyPicture)
{
    const QImage src = grey({{0, 100}, {200, 255}});
    const QImage dst = ResampleBitmap(src, QSize(4, 4));
    ASSERT_EQ(dst.size(), QSize(4, 4));
    // These values fit a source position of x*(2-1)/4 with linear blending. Column 1 lies at 0.25,
    // giving 25, and pixel (2,2) lies at (0.5, 0.5), averaging 0, 100, 200 and 255 to 138.75,
    // which becomes 138.
    struct Expect {
        int row, col, value;
    } expected[] = {{0, 0, 0}, {0, 1, 25}, {0, 2, 50}, {0, 3, 75}, {2, 0, 100}, {2, 2, 138}};
    for (const Expect& e : expected)
        EXPECT_EQ(qRed(dst.pixel(e.col, e.row)), e.value) << e.row << "," << e.col;
}

TEST(ResampleBitmap, ClampsTheLastColumnAndRowAndSizes)
{
    // One source column: the right neighbour is the column itself.
    const QImage column = grey({{0}, {255}});
    // Row 1 lies a third of the way from 0 to 255, giving 85. Every column repeats the single
    // source column.
    const QImage dst = ResampleBitmap(column, QSize(3, 3));
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(qRed(dst.pixel(x, 0)), 0);
        EXPECT_EQ(qRed(dst.pixel(x, 1)), 85);
    }
    const QImage single = ResampleBitmap(grey({{77}}), QSize(5, 2));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(qRed(single.pixel(x, y)), 77);
    // A requested size of zero still gives a 1×1 image.
    EXPECT_EQ(ResampleBitmap(single, QSize(0, 0)).size(), QSize(1, 1));
    const QImage same = ResampleBitmap(grey({{1, 2}, {3, 4}}), QSize(2, 2));
    EXPECT_EQ(qRed(same.pixel(1, 1)), 4);
    QImage untouched;
    // The overload that writes into a given image turns a null source into a 1×1 result.
    ResampleBitmap(QImage(), untouched);
    EXPECT_EQ(untouched.size(), QSize(1, 1));
}

TEST(Jpeg, SaveAndLoadRoundTrip)
{
    TempDir t;
    QImage img(16, 8, QImage::Format_ARGB32);
    img.fill(QColor(200, 40, 10));
    // The directory "neu/Bilder" does not exist beforehand; the save is expected to succeed and
    // the load to find the file there.
    ASSERT_TRUE(SaveBitmapAsJpeg(img, t.file(QStringLiteral("neu/Bilder")), QStringLiteral("A.JPG"), 95));
    QImage back;
    ASSERT_TRUE(LoadJpegIntoBitmap(back, t.file(QStringLiteral("neu/Bilder")), QStringLiteral("A.JPG")));
    EXPECT_EQ(back.size(), QSize(16, 8));
    // JPEG is lossy, so the colours are compared within 4 levels.
    EXPECT_NEAR(qRed(back.pixel(4, 4)), 200, 4);
    EXPECT_NEAR(qGreen(back.pixel(4, 4)), 40, 4);
    // Names from data files must be bare when a directory is given.
    EXPECT_FALSE(LoadJpegIntoBitmap(back, t.file(QStringLiteral("neu/Bilder/x")), QStringLiteral("../A.JPG")));
    // An empty name fails, as does a name that leads out of the given directory.
    EXPECT_FALSE(LoadJpegIntoBitmap(back, t.path(), QString()));
    EXPECT_FALSE(SaveBitmapAsJpeg(QImage(), t.path(), QStringLiteral("leer.jpg"), 75));
    EXPECT_FALSE(QFileInfo::exists(t.file(QStringLiteral("leer.jpg"))));
}

TEST(Jpeg, BrokenFilesFailWithoutHarm)
{
    TempDir t;
    // The cases: empty bytes, text, a cut header, zero or huge header sizes, and a file cut
    // halfway through its scan data. Only the last loads.
    const QByteArray good = jpegOf(64, 48);
    const struct {
        const char* name;
        QByteArray bytes;
        bool loads;
    } cases[] = {
        {"leer.jpg", QByteArray(), false},
        {"text.jpg", QByteArray("kein Bild"), false},
        {"kopf.jpg", good.left(20), false},
        {"null.jpg", withHeaderSize(good, 0, 0), false},
        {"riesig.jpg", withHeaderSize(good, 30000, 30000), false},
        {"halb.jpg", good.left((good.indexOf(QByteArray("\xFF\xDA", 2)) + good.size()) / 2), true},
    };
    // Every case is also given to ShrinkJpegToWidth with a width of 10. The bytes must come back
    // unchanged, including the half file, which would be wide enough to shrink.
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        t.write(name, c.bytes);
        QImage img;
        EXPECT_EQ(LoadJpegIntoBitmap(img, t.path(), name), c.loads) << c.name;
        // A damaged picture is shown as far as it goes but never rewritten.
        EXPECT_FALSE(ShrinkJpegToWidth(t.file(name), 10)) << c.name;
        EXPECT_EQ(t.read(name), c.bytes) << c.name;
    }
    // The size is read from the header alone, even though the data cannot fill it.
    EXPECT_EQ(jpegSize(withHeaderSize(good, 30000, 30000)), QSize(30000, 30000));
    // A huge picture can still be shown reduced.
    const QImage reduced = decodeJpegScaled(withHeaderSize(good, 30000, 30000), QSize(100, 100));
    // 30000 reduced by a factor of 8 gives 3750, the smallest size that decode reaches here,
    // although only 100 was asked for.
    EXPECT_EQ(reduced.size(), QSize(3750, 3750));
}

TEST(Jpeg, ScaledDecodeChoosesTheSmallestSufficientSize)
{
    const QByteArray data = jpegOf(800, 600);
    // Sizes go in eighths of 800×600: 1/8 gives 100×75, 2/8 gives 200×150, 5/8 gives 500×375, and
    // 8/8 the full picture. The smallest eighth that covers the request is used, and a request
    // above full size still gives full size.
    EXPECT_EQ(decodeJpegScaled(data, QSize(100, 75)).size(), QSize(100, 75));
    EXPECT_EQ(decodeJpegScaled(data, QSize(101, 75)).size(), QSize(200, 150));
    EXPECT_EQ(decodeJpegScaled(data, QSize(500, 10)).size(), QSize(500, 375));
    EXPECT_EQ(decodeJpegScaled(data, QSize(701, 10)).size(), QSize(800, 600));
    EXPECT_EQ(decodeJpegScaled(data, QSize(5000, 5000)).size(), QSize(800, 600));
}

TEST(ShrinkJpegToWidth, SizesAndUnchangedNarrowPictures)
{
    TempDir t;
    struct Case {
        int w, h, maxWidth;
        QSize expected; // invalid: unchanged
    } cases[] = {
        {2000, 1500, 529, QSize(529, 396)},
        {2000, 1500, 836, QSize(836, 627)},
        {2000, 1500, 1999, QSize(1999, 1499)},
        {2000, 1500, 2000, QSize()},
        {400, 300, 529, QSize()},
        {3000, 7, 100, QSize(100, 1)},
        {640, 480, 0, QSize()},
    };
    // Each case rewrites the same file. A changed result must have the expected size, and an
    // unchanged one the same bytes and the same modification time.
    for (const Case& c : cases) {
        const QString path = t.write(QStringLiteral("bild.jpg"), jpegOf(c.w, c.h));
        const QByteArray before = t.read(QStringLiteral("bild.jpg"));
        // The modification time shows whether the file was written again, even with the same
        // bytes.
        const QDateTime mtime = QFileInfo(path).lastModified();
        const bool changed = ShrinkJpegToWidth(path, c.maxWidth);
        EXPECT_EQ(changed, c.expected.isValid()) << c.w << "x" << c.h << " -> " << c.maxWidth;
        const QByteArray after = t.read(QStringLiteral("bild.jpg"));
        if (!c.expected.isValid()) {
            EXPECT_EQ(after, before);
            EXPECT_EQ(QFileInfo(path).lastModified(), mtime);
        } else {
            EXPECT_EQ(jpegSize(after), c.expected);
        }
    }
}

TEST(ShrinkJpegToWidth, ReducedPictureKeepsItsContent)
{
    // Left half red, right half blue: the reduced picture keeps the two halves.
    QImage img(1600, 1200, QImage::Format_RGB888);
    img.fill(QColor(255, 0, 0));
    for (int y = 0; y < 1200; ++y)
        for (int x = 800; x < 1600; ++x)
            img.setPixelColor(x, y, QColor(0, 0, 255));
    // Shrinking from 1600 to 160 keeps the 4:3 shape, giving 120 rows. The points tested lie well
    // inside each half, away from the blended border.
    const auto small = ShrinkJpegData(*encodeJpeg(img, 90), 160);
    ASSERT_TRUE(small);
    const QImage out = decodeJpeg(*small);
    ASSERT_EQ(out.size(), QSize(160, 120));
    EXPECT_GT(qRed(out.pixel(20, 60)), 200);
    EXPECT_LT(qBlue(out.pixel(20, 60)), 60);
    EXPECT_GT(qBlue(out.pixel(140, 60)), 200);
    EXPECT_LT(qRed(out.pixel(140, 60)), 60);
}

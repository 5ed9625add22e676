// velor-cli pictures: the print-quality conversion of an assessment's hazard pictures.
#include "TempDir.h"
#include "picture/Jpeg.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::TempDir;

namespace {

// Encodes a uniform-colour picture of the given size at JPEG quality 85 and returns the bytes.
QByteArray jpegOf(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB888);
    img.fill(QColor(200, 100, 50));
    return *encodeJpeg(img, 85);
}

struct PicRun {
    int code = -1;
    QString out;
    QString err;
};

class PicturesCommandTest : public ::testing::Test {
protected:
    TempDir home;

    void SetUp() override
    {
        // The data root is set through velor.cfg, so run passes only --home and no --data.
        home.write("velor.cfg",
                   "[PathSettings]\r\naspath=" + QFile::encodeName(home.file("daten")) + "\r\n");
        home.write("daten/00001/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=Halle\r\n");
        home.write("daten/00001/AB12CD34.TRE",
                   "[~Baumknoten]\r\nanzahl=3\r\n0=1\r\n1=2\r\n2=3\r\n");
        // Node 2 and node 3 name their pictures in lower case, while the files below are written
        // in upper case. The expected output shows they are still found.
        home.write("daten/00001/ab12cd34.dat",
                   "[Kopfdaten]\r\nBewertung=0\r\n[2]\r\nbilddatei=0a000001.jpg\r\n"
                   "[3]\r\nbilddatei=0a000002.jpg\r\n");
        // Moved from an old installation: no "Bilder/Org" at all.
        home.write("daten/00001/Bilder/0A000001.JPG", jpegOf(2000, 1500));
        // A picture small enough to stay 400 x 300 at normal quality.
        home.write("daten/00001/Bilder/0A000002.JPG", jpegOf(400, 300));
    }
    // Waits up to 60 s and returns whatever the process left, without killing it on timeout.
    PicRun run(const QStringList& args) const
    {
        QProcess p;
        p.setProgram(QStringLiteral(VELOR_CLI));
        p.setArguments(QStringList{"--home", home.path()} + args);
        p.start();
        p.waitForFinished(60000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    // Pixel size of the working picture in Bilder, or an empty QSize when the file cannot be read
    // as a JPEG.
    QSize working(const char* name) const
    {
        return JpegFileSize(home.file(QStringLiteral("daten/00001/Bilder/") + name))
            .value_or(QSize());
    }
};

} // namespace

TEST_F(PicturesCommandTest, ConvertsWithOneLinePerPicture)
{
    PicRun r = run({"pictures", "00001", "ab12cd34", "--quality", "normal"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // At normal quality 2000 x 1500 becomes 529 x 396, which keeps roughly the 4:3 shape, while
    // 400 x 300 is left as it is. Each picture is reported on its own line with its index out of
    // 2.
    EXPECT_EQ(r.out, "Berechne 1 von 2: 0a000001.jpg: 529 x 396\n"
                     "Berechne 2 von 2: 0a000002.jpg: 400 x 300\n"
                     "Alle Bilder umgerechnet.\n");
    // The full-size copies were made first and keep the pictures as they were.
    EXPECT_EQ(JpegFileSize(home.file("daten/00001/Bilder/Org/0A000001.JPG")), QSize(2000, 1500));
    EXPECT_EQ(working("0A000001.JPG"), QSize(529, 396));

    // Going back to max restores 2000 x 1500 after the first run shrank the working copy. So each
    // conversion starts from the copy in Bilder/Org, not from the working picture.
    r = run({"pictures", "00001", "AB12CD34", "--quality", "max"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(working("0A000001.JPG"), QSize(2000, 1500));
    r = run({"pictures", "00001", "AB12CD34"}); // normal by default
    EXPECT_EQ(working("0A000001.JPG"), QSize(529, 396));
}

TEST_F(PicturesCommandTest, RefusesLockedArchivedAndWrongCalls)
{
    // A lock file makes the command refuse with exit code 1 and name the file on stderr. The
    // picture is left unchanged.
    home.write("daten/00001/gesperrt.flg", "Arbeitsplatz ist in Benutzung.\r\n");
    PicRun r = run({"pictures", "00001", "AB12CD34", "--quality", "high"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("gesperrt.flg"));
    EXPECT_EQ(working("0A000001.JPG"), QSize(2000, 1500));
    // --force gets past the lock, and high quality gives 836 x 627.
    r = run({"pictures", "00001", "AB12CD34", "--quality", "high", "--force"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(working("0A000001.JPG"), QSize(836, 627));

    // An archive flag is refused even with --force.
    home.write("daten/00001/archiv.flg", "");
    EXPECT_EQ(run({"pictures", "00001", "AB12CD34", "--force"}).code, 1);
    EXPECT_EQ(run({"pictures", "00001", "AB12CD34", "--quality", "ultra"}).code, 2);
    EXPECT_EQ(run({"pictures", "00001"}).code, 2);
    EXPECT_EQ(run({"pictures", "00009", "AB12CD34"}).code, 2);
    // An assessment id that contains a path is a usage error, just like an unknown quality, a
    // missing id or an unknown work system.
    EXPECT_EQ(run({"pictures", "00001", "../00001/AB12CD34"}).code, 2);
    const PicRun help = run({"pictures", "--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains("--quality max|high|normal"));
}

TEST_F(PicturesCommandTest, MissingPicturesAreReportedWithExitOne)
{
    // In a fresh setup there is no Bilder/Org yet. Removing the working copy of the second picture
    // leaves nothing to make its original from.
    QFile::remove(home.file("daten/00001/Bilder/0A000002.JPG"));
    const PicRun r = run({"pictures", "00001", "AB12CD34"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.contains("Berechne 2 von 2: 0a000002.jpg: kein Original in Bilder/Org\n"))
        << r.out.toStdString();
    // One missing picture does not stop the others. The first is still converted, and the run ends
    // with exit code 1 and a count summary.
    EXPECT_TRUE(r.out.endsWith("1 von 2 Bildern umgerechnet.\n")) << r.out.toStdString();
}

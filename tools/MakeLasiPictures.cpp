// Writes the four posture pictures of the key indicator method as LASI1.bmp .. LASI4.bmp
// into a directory (the shipped copies live in data/Vorlagen; the build target
// "lasi_pictures" renews them from the drawing code).
#include "special/PosturePictures.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("Aufruf: velor_lasi_pictures VERZEICHNIS [--png]\n", stderr);
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const bool png = argc > 2 && QByteArray(argv[2]) == "--png";
    QDir().mkpath(dir);
    for (int n = 0; n < 4; ++n) {
        const QString file = dir + QStringLiteral("/LASI%1.%2").arg(n + 1).arg(png ? "png" : "bmp");
        if (!velor::PosturePictures::draw(n).save(file, png ? "PNG" : "BMP")) {
            std::fprintf(stderr, "%s kann nicht geschrieben werden\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}

// Draws the program icon (the logo's mark) as the PNG files of the desktop icon theme:
// MakeProgramIcons DIR writes DIR/velor-48.png and DIR/velor-256.png.
#include "gui/common/ProgramLogo.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: %s VERZEICHNIS\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    for (const int side : {48, 256}) {
        const QString file = dir.filePath(QStringLiteral("velor-%1.png").arg(side));
        if (!velor::programIcon(side).save(file, "PNG")) {
            std::fprintf(stderr, "%s kann nicht geschrieben werden\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}

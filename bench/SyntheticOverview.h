// A generated data root for the measures overview across work systems: `workSystems`
// directories "10000", "10001", ... each with an apinfo.dat and `assessmentsPer` assessments
// of `nodes` nodes (top folders of 100 nodes: 9 sub-folders with 10 leaves each), every leaf
// rated and described, `measurePercent` % of the nodes with a measure. The rating methods
// rotate 0, 1, 2 over the assessments.
#pragma once

#include "SyntheticAssessment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace velor::bench {

struct SyntheticOverview {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/velor-bench-XXXXXX")};
    QString root;         // the data root, with a trailing "/"
    QStringList bewListe; // directory + "\" + key of every assessment, in directory order
    QStringList files;    // every apinfo.dat, ".tre" and ".dat" written
    qint64 bytes = 0;
    int measures = 0; // nodes with a measure over all assessments

    SyntheticOverview(int workSystems, int assessmentsPer = 2, int nodes = 300,
                      int measurePercent = 40)
    {
        root = dir.path() + u'/';
        int serial = 0;
        for (int w = 0; w < workSystems; ++w) {
            const QString name = QString::number(10000 + w);
            QDir(dir.path()).mkdir(name);
            const QString wsDir = root + name + u'/';
            write(
                wsDir + QStringLiteral("apinfo.dat"),
                "[Arbeitssystem]\r\nAPlatz=Arbeitsplatz " + QByteArray::number(w) +
                    "\r\nBetrieb=Werk 1\r\nBBereich=Halle\r\nABereich=Montage\r\nKostenstelle=KS " +
                    QByteArray::number(w % 97) + "\r\n[Bild]\r\ndatei=\r\n");
            for (int a = 0; a < assessmentsPer; ++a, ++serial) {
                const QString key =
                    QStringLiteral("%1")
                        .arg(0x5F000000u + static_cast<unsigned>(serial), 8, 16, QLatin1Char('0'))
                        .toUpper();
                bewListe.append(name + u'\\' + key);
                writeAssessment(wsDir + key, serial, nodes, measurePercent);
            }
        }
    }

    void writeAssessment(const QString& base, int serial, int nodes, int measurePercent)
    {
        QByteArray index = "[~Baumknoten]\r\nanzahl=" + QByteArray::number(nodes) + "\r\n";
        QByteArray sections;
        QByteArray ratings = "[Kopfdaten]\r\ndatum=01.02.2025\r\nbeschreibung=Bewertung " +
                             QByteArray::number(serial) +
                             "\r\nMZusatz1=Extra\r\nBewertung=" + QByteArray::number(serial % 3) +
                             "\r\n";
        // Which nodes carry a measure: the first `want` leaves of every stretch, spread evenly.
        const int want = nodes * measurePercent / 100;
        int leavesTotal = 0;
        for (int i = 0; i < nodes; ++i)
            leavesTotal += (i % 100 != 0 && (i % 100 - 1) % 11 != 0) ? 1 : 0;
        int leaf = 0;
        int given = 0;
        for (int i = 0; i < nodes; ++i) {
            const int id = i + 1;
            const int inTop = i % 100;
            const int level = inTop == 0 ? 0 : (inTop - 1) % 11 == 0 ? 1 : 2;
            index += QByteArray::number(i) + '=' + QByteArray::number(id) + "\r\n";
            sections += '[' + QByteArray::number(id) + "]\r\nerlaeuterung=" + text(i, 120) +
                        "\r\neinstufung=" + text(i + 1, 60) + "\r\ncaption=Knoten " +
                        QByteArray::number(i) + "\r\nlevel=" + QByteArray::number(level) +
                        "\r\nparent=" + QByteArray::number(i) + "\r\n";
            if (level != 2)
                continue;
            // Bresenham spread of `want` measures over the leaves.
            const bool measure = leavesTotal > 0 && (leaf + 1) * want / leavesTotal > given;
            ++leaf;
            ratings += '[' + QByteArray::number(id) + "]\r\nGefBeschr1=" + text(i, 70) +
                       "\r\nGefBeschr2=" + text(i + 5, 50) + "\r\nGefBeschrlines=2\r\n";
            if (measure) {
                ++given;
                ratings +=
                    "MTe=1\r\nMOrg=0\r\nMPer=1\r\nMZus1=1\r\nMZus2=0\r\nMZus3=0\r\nUntThema=0\r\n"
                    "MVerantwortlich=Meier\r\nMPruefer=Schulz\r\nMFestlegen=01.03.2025\r\n"
                    "MDurchfuehren=01.04.2025\r\nMGeprueft=\r\nMErledigt=" +
                    QByteArray::number(i % 2) +
                    "\r\nMWiedervorlage=45800\r\nMBeschr1=" + text(i + 7, 60) +
                    "\r\nMBeschrlines=1\r\nMAnmerkung1=" + text(i + 9, 40) +
                    "\r\nMAnmerkunglines=1\r\n";
            }
            ratings += "zeile=" + QByteArray::number(i % 5 + 1) +
                       "\r\nspalte=" + QByteArray::number(i % 7 - 1) +
                       "\r\nseverity=" + QByteArray::number(i % 4) +
                       "\r\nlikelihood=" + QByteArray::number(i % 3) + "\r\n";
        }
        measures += given;
        write(base + QStringLiteral(".tre"), index + sections);
        write(base + QStringLiteral(".dat"), ratings);
    }

    void write(const QString& path, const QByteArray& data)
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(data);
        bytes += data.size();
        files.append(path);
    }
};

} // namespace velor::bench

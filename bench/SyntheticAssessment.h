// A generated assessment for benchmarks: top folders of 100 nodes (9 sub-folders with 10
// leaves each), full hint texts, and a rated, described leaf with a measure in every leaf
// position; about 1 KB per node over both files.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace velor::bench {

// Returns exactly `length` bytes taken in a cycle through `words`, starting at index seed modulo
// its size, so neighbouring seeds give shifted but similar texts; e.g. seed 3, length 5 gives the
// five bytes at indices 3 to 7, and length 0 gives an empty array.
inline QByteArray text(int seed, int length)
{
    // Built once on first call; the escaped bytes stay single raw bytes in a QByteArray, so the
    // files carry them unchanged.
    static const QByteArray words =
        "Gef\xe4hrdung durch bewegte Maschinenteile und scharfe Kanten, "
        "Quetsch- und Scherstellen an Zuf\xfchrungen ";
    QByteArray out;
    out.reserve(length);
    for (int i = 0; out.size() < length; ++i)
        out += words.at((seed + i) % words.size());
    return out.left(length);
}

// Both files live in `dir`, and QTemporaryDir deletes that directory with the object, so the files
// last only as long as this instance.
struct SyntheticAssessment {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/velor-bench-XXXXXX")};
    QString tre;
    QString dat;
    // Sum of the bytes handed to write, over both files.
    qint64 bytes = 0;
    // Number of level-2 nodes, each of which also gets a section in `dat`.
    int leaves = 0;

    // Top folders of 100 nodes: 9 sub-folders with 10 leaves each.
    explicit SyntheticAssessment(int nodes)
    {
        // The index file holds the count, the position-to-id lines and then one section per node;
        // the ratings file holds the header and one section per leaf.
        tre = dir.filePath(QStringLiteral("ABCD1234.tre"));
        dat = dir.filePath(QStringLiteral("ABCD1234.dat"));
        QByteArray index = "[~Baumknoten]\r\nanzahl=" + QByteArray::number(nodes) + "\r\n";
        QByteArray sections;
        QByteArray ratings =
            "[Kopfdaten]\r\ndatum=01.02.2025\r\nbeschreibung=Halle\r\nBewertung=0\r\n";
        for (int i = 0; i < nodes; ++i) {
            const int id = i + 1;
            const int inTop = i % 100;
            // inTop 0 gives level 0, inTop 1, 12, 23, ... 89 give level 1, and all other positions
            // give level 2; e.g. i = 112 has inTop 12 and (12 - 1) % 11 == 0, so level 1, while i
            // = 113 is a leaf. One top therefore has 1 + 9 + 90 = 100 nodes.
            const int level = inTop == 0 ? 0 : (inTop - 1) % 11 == 0 ? 1 : 2;
            index += QByteArray::number(i) + '=' + QByteArray::number(id) + "\r\n";
            // parent is written as i, which is the id of the preceding node (0 for the first).
            sections += '[' + QByteArray::number(id) + "]\r\nerlaeuterung=" + text(i, 250) +
                        "\r\neinstufung=" + text(i + 1, 120) +
                        "\r\nerschwernis=" + text(i + 2, 80) +
                        "\r\nerlaeuterung2=" + text(i + 3, 60) + "\r\ncaption=Knoten " +
                        QByteArray::number(i) + "\r\nlevel=" + QByteArray::number(level) +
                        "\r\nparent=" + QByteArray::number(i) + "\r\n";
            if (level == 2) {
                ++leaves;
                // zeile cycles 1 to 5 and spalte cycles -1 to 5 with the position, while severity
                // and likelihood are written as -1.
                ratings +=
                    '[' + QByteArray::number(id) + "]\r\nGefBeschr1=" + text(i, 70) +
                    "\r\nGefBeschr2=" + text(i + 5, 50) +
                    "\r\nGefBeschrlines=2\r\n"
                    "MTe=1\r\nMOrg=0\r\nMPer=1\r\nMZus1=0\r\nMZus2=0\r\nMZus3=0\r\nUntThema=0\r\n"
                    "MVerantwortlich=Meier\r\nMPruefer=Schulz\r\nMFestlegen=01.03.2025\r\n"
                    "MDurchfuehren=01.04.2025\r\nMGeprueft=\r\nMErledigt=0\r\nMWiedervorlage="
                    "45800\r\n"
                    "MBeschr1=" +
                    text(i + 7, 60) + "\r\nMBeschrlines=1\r\nMAnmerkung1=" + text(i + 9, 40) +
                    "\r\nMAnmerkunglines=1\r\nzeile=" + QByteArray::number(i % 5 + 1) +
                    "\r\nspalte=" + QByteArray::number(i % 7 - 1) +
                    "\r\nseverity=-1\r\nlikelihood=-1\r\n";
            }
        }
        // The index lines come before all node sections in the same file.
        write(tre, index + sections);
        write(dat, ratings);
    }

    // Opening with WriteOnly truncates an existing file, and `bytes` grows by the data size as
    // given.
    void write(const QString& path, const QByteArray& data)
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(data);
        bytes += data.size();
    }
};

} // namespace velor::bench

// The list of all routing slips beside its baseline in one run: 250 and 500 work systems,
// each with apinfo.dat and two assessment files of 250 KB (header first, ratings of every
// node, the slip at the end). The baseline lists the same directories and reads every
// ".dat" once without parsing it.
#include "worksystem/RoutingSlip.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>

namespace {

QTemporaryDir& root()
{
    // The root lies under the system temporary path and is created once. Both data sets, for 250
    // and 500 work systems, are built inside it.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/velor-slipbench-XXXXXX"));
    return dir;
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

// Builds a header section, then node sections with fixed entries until the size reaches 600 bytes
// short of 250 KB. The size is checked before each node, so the last node may cross that mark. It
// ends with the Laufzettel section: five rows of three cells, then Lines=5 and a wiedervorlage
// value from the seed.
QByteArray assessmentFile(int seed)
{
    QByteArray out = "[Kopfdaten]\r\nbeschreibung=Bewertung " + QByteArray::number(seed) +
                     "\r\nbewertung=0\r\ndatum=01.02.2026\r\n";
    for (int node = 0; out.size() < 250 * 1024 - 600; ++node) {
        out += "[" + QByteArray::number(100000 + node) +
               "]\r\nzeile=3\r\nspalte=2\r\n"
               "erlaeuterung=Gef\xe4hrdung durch bewegte Maschinenteile an der Zuf\xfchrung " +
               QByteArray::number(node) +
               "\r\nmbeschreibung=Schutzgitter montieren und pr\xfc"
               "fen\r\n"
               "mverantwortlich=Meier\r\nmwiedervorlage=46100\r\n";
    }
    out += "[Laufzettel]\r\n";
    for (int r = 1; r <= 5; ++r)
        out += "ZelleA" + QByteArray::number(r) + "=01.0" + QByteArray::number(r) +
               ".2026\r\nZelleB" + QByteArray::number(r) +
               "=Pr\xfc"
               "fung\r\nZelleC" +
               QByteArray::number(r) + "=Ma\xdfnahmen\r\n";
    // seed % 400 gives 400 different values across the files.
    out += "Lines=5\r\nwiedervorlage=" + QByteArray::number(46000 + seed % 400) + "\r\n";
    return out;
}

// Cached per work-system count. The folder tree is written only on the first call for that count;
// later calls return the stored path.
QString dataRoot(int workSystems)
{
    static std::map<int, QString> made;
    QString& dir = made[workSystems];
    if (!dir.isEmpty())
        return dir;
    dir = root().path() + QStringLiteral("/daten%1/").arg(workSystems);
    for (int i = 1; i <= workSystems; ++i) {
        // Folder names are five zero-padded digits, so i = 7 gives "00007".
        const QString ws = dir + QStringLiteral("%1/").arg(i, 5, 10, QLatin1Char('0'));
        QDir().mkpath(ws + QStringLiteral("Bilder"));
        write(ws + QStringLiteral("apinfo.dat"), "[Arbeitssystem]\r\nAPlatz=Arbeitsplatz " +
                                                     QByteArray::number(i) +
                                                     "\r\nBetrieb=Werk\r\n");
        for (int k = 0; k < 2; ++k)
            write(ws + QStringLiteral("%1.dat")
                           .arg(0x4A2F0000 + i * 2 + k, 8, 16, QLatin1Char('0'))
                           .toUpper(),
                  assessmentFile(i * 2 + k));
        // Only the first assessment of each work system gets a .tre file, with anzahl=0.
        write(
            ws +
                QStringLiteral("%1.tre").arg(0x4A2F0000 + i * 2, 8, 16, QLatin1Char('0')).toUpper(),
            "[~Baumknoten]\r\nanzahl=0\r\n");
    }
    return dir;
}

void BM_SlipList(benchmark::State& state)
{
    const QString dir = dataRoot(int(state.range(0)));
    size_t slips = 0;
    for (auto _ : state) {
        const auto found = velor::ScanRoutingSlips(dir);
        slips = found.size();
        // DoNotOptimize on the result keeps the scan from being dropped.
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["slips"] = double(slips);
}
// Real time is reported because most of the cost is file input and output, not processor time.
BENCHMARK(BM_SlipList)
    ->Arg(250)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

// Baseline: the same directories listed and every ".dat" read once.
void BM_SlipList_ReadEveryDat(benchmark::State& state)
{
    const QString dir = dataRoot(int(state.range(0)));
    for (auto _ : state) {
        qint64 bytes = 0;
        for (const QString& ws : QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QDir d(dir + ws);
            // The "*.dat" filter also matches apinfo.dat, so each work system reads three files.
            for (const QString& name : d.entryList({QStringLiteral("*.dat")}, QDir::Files)) {
                QFile f(d.filePath(name));
                if (f.open(QIODevice::ReadOnly))
                    bytes += f.readAll().size();
            }
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_SlipList_ReadEveryDat)
    ->Arg(250)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

} // namespace

// Unlike the other benchmark programs, this one needs no QGuiApplication, so the stock main is
// used.
BENCHMARK_MAIN();

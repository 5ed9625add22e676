// Measures list figures on a generated 10,000-node assessment (full hint texts, a rated leaf
// with a measure in every leaf position; about 1 KB per node over both files):
//  - BM_ReadBytesAndSplit: reading both files' bytes and splitting them into lines
//  - BM_LoadAssessment: loading tree and ratings and classifying (the floor for the list)
//  - BM_ListMeasuresAndExport: the measures list (ListMeasures, the table) plus the ".xls"
//    export written to a file
//  - BM_SideBySide: both of the previous in each iteration; the counter "ratio" is the list
//    and export time over the load time, in CPU time of the thread so that other load on a
//    shared machine does not skew it (files parsed afresh each time)
#include "assessment/AssessmentLoader.h"
#include "ini/IniFile.h"
#include "measures/MeasureList.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>

using namespace velor;

namespace {

QByteArray text(int seed, int length)
{
    static const QByteArray words =
        "Gef\xe4hrdung durch bewegte Maschinenteile und scharfe Kanten, "
        "Quetsch- und Scherstellen an Zuf\xfchrungen ";
    QByteArray out;
    out.reserve(length);
    for (int i = 0; out.size() < length; ++i)
        out += words.at((seed + i) % words.size());
    return out.left(length);
}

struct Assessment {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/velor-bench-XXXXXX")};
    QString tre;
    QString dat;
    QString xls;
    qint64 bytes = 0;
    int leaves = 0;

    // Top folders of 100 nodes: 9 sub-folders with 10 leaves each.
    explicit Assessment(int nodes)
    {
        tre = dir.filePath(QStringLiteral("ABCD1234.tre"));
        dat = dir.filePath(QStringLiteral("ABCD1234.dat"));
        xls = dir.filePath(QStringLiteral("Massn.xls"));
        QByteArray index = "[~Baumknoten]\r\nanzahl=" + QByteArray::number(nodes) + "\r\n";
        QByteArray sections;
        QByteArray ratings =
            "[Kopfdaten]\r\ndatum=01.02.2025\r\nbeschreibung=Halle\r\nBewertung=0\r\n";
        for (int i = 0; i < nodes; ++i) {
            const int id = i + 1;
            const int inTop = i % 100;
            const int level = inTop == 0 ? 0 : (inTop - 1) % 11 == 0 ? 1 : 2;
            index += QByteArray::number(i) + '=' + QByteArray::number(id) + "\r\n";
            sections += '[' + QByteArray::number(id) + "]\r\nerlaeuterung=" + text(i, 250) +
                        "\r\neinstufung=" + text(i + 1, 120) +
                        "\r\nerschwernis=" + text(i + 2, 80) +
                        "\r\nerlaeuterung2=" + text(i + 3, 60) + "\r\ncaption=Knoten " +
                        QByteArray::number(i) + "\r\nlevel=" + QByteArray::number(level) +
                        "\r\nparent=" + QByteArray::number(i) + "\r\n";
            if (level == 2) {
                ++leaves;
                ratings +=
                    '[' + QByteArray::number(id) + "]\r\nGefBeschr1=" + text(i, 70) +
                    "\r\nGefBeschr2=" + text(i + 5, 50) +
                    "\r\nGefBeschrlines=2\r\n"
                    "MTe=1\r\nMOrg=0\r\nMPer=1\r\nMZus1=0\r\nMZus2=0\r\nMZus3=0\r\nUntThema=0\r\n"
                    "MVerantwortlich=Meier\r\nMPruefer=Schulz\r\nMFestlegen=01.03.2025\r\n"
                    "MDurchfuehren=01.04.2025\r\nMGeprueft=\r\nMErledigt=0\r\nMWiedervorlage="
                    "45800\r\nMBeschr1=" +
                    text(i + 7, 60) + "\r\nMBeschrlines=1\r\nMAnmerkung1=" + text(i + 9, 40) +
                    "\r\nMAnmerkunglines=1\r\nzeile=" + QByteArray::number(i % 5 + 1) +
                    "\r\nspalte=" + QByteArray::number(i % 7 - 1) +
                    "\r\nseverity=-1\r\nlikelihood=-1\r\n";
            }
        }
        write(tre, index + sections);
        write(dat, ratings);
    }

    void write(const QString& path, const QByteArray& data)
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(data);
        bytes += data.size();
    }
};

Assessment& assessment()
{
    static Assessment a(10000);
    return a;
}

double loadOnce(const Assessment& a)
{
    IniFile::dropCache();
    const LoadedAssessment loaded = LoadAssessment(a.tre, a.dat);
    benchmark::DoNotOptimize(loaded.tree.at(loaded.tree.size() - 1)->state);
    return static_cast<double>(loaded.ratings.size());
}

qsizetype listAndExportOnce(const Assessment& a)
{
    IniFile::dropCache();
    const TMassnSpalten settings;
    const MeasureListing listing =
        ListMeasures({a.tre, a.dat}, MeasureFilter{}, settings, MeasureWorkSystem{});
    const MeasureTable table = BuildMeasureTable(listing, settings);
    const QByteArray bytes = MeasureExportText(table);
    Fs::writeAtomic(a.xls, bytes);
    return static_cast<qsizetype>(listing.rows.size());
}

double threadCpuNanos()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec);
}

void BM_ReadBytesAndSplit(benchmark::State& state)
{
    Assessment& a = assessment();
    for (auto _ : state) {
        qsizetype lines = 0;
        for (const QString& path : {a.tre, a.dat})
            lines += Fs::readAll(path)->split('\n').size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["MB"] = static_cast<double>(a.bytes) / 1e6;
}

void BM_LoadAssessment(benchmark::State& state)
{
    Assessment& a = assessment();
    for (auto _ : state)
        benchmark::DoNotOptimize(loadOnce(a));
    state.counters["MB"] = static_cast<double>(a.bytes) / 1e6;
}

void BM_ListMeasuresAndExport(benchmark::State& state)
{
    Assessment& a = assessment();
    Fs::setSyncWrites(false);
    qsizetype rows = 0;
    for (auto _ : state)
        rows = listAndExportOnce(a);
    Fs::setSyncWrites(true);
    if (rows != a.leaves)
        state.SkipWithError("not every leaf listed");
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_SideBySide(benchmark::State& state)
{
    Assessment& a = assessment();
    Fs::setSyncWrites(false);
    double load = 0;
    double list = 0;
    for (auto _ : state) {
        const double t0 = threadCpuNanos();
        loadOnce(a);
        const double t1 = threadCpuNanos();
        listAndExportOnce(a);
        const double t2 = threadCpuNanos();
        load += t1 - t0;
        list += t2 - t1;
    }
    Fs::setSyncWrites(true);
    state.counters["ratio"] = load > 0 ? list / load : 0;
}

} // namespace

BENCHMARK(BM_ReadBytesAndSplit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAssessment)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListMeasuresAndExport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SideBySide)->Unit(benchmark::kMillisecond)->MinTime(3.0);

BENCHMARK_MAIN();

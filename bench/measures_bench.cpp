// Measures list figures on a generated 10,000-node assessment (full hint texts, a rated leaf
// with a measure in every leaf position; about 1 KB per node over both files):
//  - BM_ReadBytesAndSplit: reading both files' bytes and splitting them into lines
//  - BM_LoadAssessment: loading tree and ratings and classifying (the floor for the list)
//  - BM_ListMeasuresAndExport: the measures list (ListMeasures, the table) plus the ".xls"
//    export written to a file
//  - BM_SideBySide: both of the previous in each iteration; the counter "ratio" is the list
//    and export time over the load time, in CPU time of the thread so that other load on a
//    shared machine does not skew it (files parsed afresh each time)
#include "SyntheticAssessment.h"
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

struct Assessment : bench::SyntheticAssessment {
    using SyntheticAssessment::SyntheticAssessment;
    QString xls = dir.filePath(QStringLiteral("Massn.xls"));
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

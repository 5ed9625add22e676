// Measures overview across assessments on a generated data root: 500 (and 1,000) work
// systems with 2 assessments of 300 nodes each, 40 % of the nodes with a measure.
//  - BM_ParseFiles: reading every apinfo.dat, ".tre" and ".dat" once and parsing it into a
//    SectionTable (the floor for any gather)
//  - BM_Gather: GatherMeasures over the whole selection
//  - BM_SideBySide: both in each iteration; the counter "ratio" is gather over parse, in CPU
//    time of the thread so that other load on a shared machine does not skew it;
//    "ratio_wall" the same in wall-clock time
//  - BM_SideBySideKeyed: the same with the files parsed through the keyed-file layer
//    (IniFile, then SectionTable over it), as the loaders of single assessments read them
//  - BM_Scale: the gather of 500 and of 1,000 work systems in each iteration; "ratio" is the
//    CPU time of 1,000 over the time of 500, "ratio_wall" the same in wall-clock time
#include "SyntheticOverview.h"
#include "assessment/SectionTable.h"
#include "ini/IniFile.h"
#include "measures/MeasureOverview.h"
#include "platform/FileSystem.h"

#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>

using namespace velor;

namespace {

bench::SyntheticOverview& root(int workSystems)
{
    static std::unique_ptr<bench::SyntheticOverview> r500;
    static std::unique_ptr<bench::SyntheticOverview> r1000;
    auto& r = workSystems == 500 ? r500 : r1000;
    if (!r)
        r = std::make_unique<bench::SyntheticOverview>(workSystems);
    return *r;
}

double threadCpuNanos()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec);
}

double wallNanos()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec);
}

size_t parseOnce(const bench::SyntheticOverview& r)
{
    size_t sections = 0;
    for (const QString& path : r.files) {
        std::optional<QByteArray> bytes = Fs::readAll(path);
        const SectionTable table(std::move(*bytes));
        sections += table.find(u"Kopfdaten").size();
    }
    return sections;
}

size_t parseKeyedOnce(const bench::SyntheticOverview& r)
{
    IniFile::dropCache();
    size_t sections = 0;
    for (const QString& path : r.files) {
        const IniFile ini(path);
        const SectionTable table(ini);
        sections += table.find(u"Kopfdaten").size();
    }
    IniFile::dropCache();
    return sections;
}

// The gathered records live on with the overview window; freeing them is not part of the
// gather, so callers free them outside their timed span.
std::vector<TMassnID> gatherOnce(const bench::SyntheticOverview& r)
{
    IniFile::dropCache();
    return GatherMeasures(r.root, r.bewListe);
}

void BM_ParseFiles(benchmark::State& state)
{
    const bench::SyntheticOverview& r = root(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(parseOnce(r));
    state.counters["MB"] = static_cast<double>(r.bytes) / 1e6;
}

void BM_Gather(benchmark::State& state)
{
    const bench::SyntheticOverview& r = root(static_cast<int>(state.range(0)));
    size_t n = 0;
    for (auto _ : state) {
        std::vector<TMassnID> records = gatherOnce(r);
        n = records.size();
        state.PauseTiming();
        records = {};
        state.ResumeTiming();
    }
    if (n != static_cast<size_t>(r.measures))
        state.SkipWithError("not every measure gathered");
    state.counters["records"] = static_cast<double>(n);
}

void BM_SideBySide(benchmark::State& state)
{
    const bench::SyntheticOverview& r = root(static_cast<int>(state.range(0)));
    double parse = 0;
    double gather = 0;
    double parseWall = 0;
    double gatherWall = 0;
    for (auto _ : state) {
        const double w0 = wallNanos();
        const double t0 = threadCpuNanos();
        benchmark::DoNotOptimize(parseOnce(r));
        const double w1 = wallNanos();
        const double t1 = threadCpuNanos();
        std::vector<TMassnID> records = gatherOnce(r);
        const double t2 = threadCpuNanos();
        const double w2 = wallNanos();
        benchmark::DoNotOptimize(records.size());
        records = {};
        parse += t1 - t0;
        gather += t2 - t1;
        parseWall += w1 - w0;
        gatherWall += w2 - w1;
    }
    state.counters["ratio"] = parse > 0 ? gather / parse : 0;
    state.counters["ratio_wall"] = parseWall > 0 ? gatherWall / parseWall : 0;
}

void BM_SideBySideKeyed(benchmark::State& state)
{
    const bench::SyntheticOverview& r = root(static_cast<int>(state.range(0)));
    double parse = 0;
    double gather = 0;
    for (auto _ : state) {
        const double t0 = threadCpuNanos();
        benchmark::DoNotOptimize(parseKeyedOnce(r));
        const double t1 = threadCpuNanos();
        std::vector<TMassnID> records = gatherOnce(r);
        const double t2 = threadCpuNanos();
        benchmark::DoNotOptimize(records.size());
        records = {};
        parse += t1 - t0;
        gather += t2 - t1;
    }
    state.counters["ratio"] = parse > 0 ? gather / parse : 0;
}

void BM_Scale(benchmark::State& state)
{
    const bench::SyntheticOverview& small = root(500);
    const bench::SyntheticOverview& large = root(1000);
    double t500 = 0;
    double t1000 = 0;
    double w500 = 0;
    double w1000 = 0;
    for (auto _ : state) {
        const double w0 = wallNanos();
        const double t0 = threadCpuNanos();
        std::vector<TMassnID> records = gatherOnce(small);
        const double w1 = wallNanos();
        const double t1 = threadCpuNanos();
        benchmark::DoNotOptimize(records.size());
        records = {};
        const double w1b = wallNanos();
        const double t1b = threadCpuNanos();
        records = gatherOnce(large);
        const double t2 = threadCpuNanos();
        const double w2 = wallNanos();
        benchmark::DoNotOptimize(records.size());
        records = {};
        t500 += t1 - t0;
        t1000 += t2 - t1b;
        w500 += w1 - w0;
        w1000 += w2 - w1b;
    }
    state.counters["ratio"] = t500 > 0 ? t1000 / t500 : 0;
    state.counters["ratio_wall"] = w500 > 0 ? w1000 / w500 : 0;
}

} // namespace

BENCHMARK(BM_ParseFiles)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gather)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SideBySide)->Arg(500)->Unit(benchmark::kMillisecond)->MinTime(5.0);
BENCHMARK(BM_SideBySideKeyed)->Arg(500)->Unit(benchmark::kMillisecond)->MinTime(5.0);
BENCHMARK(BM_Scale)->Unit(benchmark::kMillisecond)->MinTime(5.0);

BENCHMARK_MAIN();

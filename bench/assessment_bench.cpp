// Assessment figures on generated assessments (a tree with full hint texts and a rated,
// described leaf in every leaf position; about 1 KB per node over both files):
//  - BM_ReadBytesAndSplit/N: the floor, reading both files' bytes and splitting them into lines
//  - BM_LoadAndClassify/N: loading the tree, reading every rating, classifying and aggregating
//    (files parsed afresh in every iteration)
//  - BM_WriteNodeRating: one rating written into a 2 MB assessment file; the counter
//    "rewrites" is the number of file rewrites per write
#include "SyntheticAssessment.h"
#include "assessment/AssessmentFile.h"
#include "assessment/AssessmentLoader.h"
#include "assessment/HazardTreeFile.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>

using namespace velor;

namespace {

using Assessment = bench::SyntheticAssessment;

Assessment& assessment(int nodes)
{
    static std::map<int, std::unique_ptr<Assessment>> cache;
    auto& a = cache[nodes];
    if (!a)
        a = std::make_unique<Assessment>(nodes);
    return *a;
}

void BM_ReadBytesAndSplit(benchmark::State& state)
{
    Assessment& a = assessment(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        qsizetype lines = 0;
        for (const QString& path : {a.tre, a.dat}) {
            const auto bytes = Fs::readAll(path);
            lines += bytes->split('\n').size();
        }
        benchmark::DoNotOptimize(lines);
    }
    state.counters["MB"] = static_cast<double>(a.bytes) / 1e6;
}

void BM_LoadAndClassify(benchmark::State& state)
{
    Assessment& a = assessment(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        IniFile::dropCache();
        const LoadedAssessment loaded = LoadAssessment(a.tre, a.dat);
        benchmark::DoNotOptimize(loaded.tree.at(loaded.tree.size() - 1)->state);
    }
    state.counters["MB"] = static_cast<double>(a.bytes) / 1e6;
}

int g_rewrites = 0;

void BM_WriteNodeRating(benchmark::State& state)
{
    // About 2 MB: the ratings of a 3500-node assessment.
    static Assessment a(3500);
    const qint64 size = QFileInfo(a.dat).size();
    NodeRating r = ReadNodeRating(a.dat, 505);
    Fs::setSyncWrites(false);
    Fs::setWriteFaultHook([](const QString&) {
        ++g_rewrites;
        return 0;
    });
    g_rewrites = 0;
    int i = 0;
    for (auto _ : state) {
        r.manmerkung = QStringLiteral("Zeile %1\r\nZeile zwei\r\nZeile drei").arg(i++);
        r.zeile = i % 5 + 1;
        WriteNodeRating(a.dat, 505, r);
    }
    Fs::setWriteFaultHook(nullptr);
    Fs::setSyncWrites(true);
    state.counters["rewrites"] =
        static_cast<double>(g_rewrites) / static_cast<double>(state.iterations());
    state.counters["MB"] = static_cast<double>(size) / 1e6;
}

} // namespace

BENCHMARK(BM_ReadBytesAndSplit)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndClassify)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteNodeRating)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

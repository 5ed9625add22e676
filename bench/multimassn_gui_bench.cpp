// The measures overview across work systems, shown offscreen, next to its floor:
//  - parsing every apinfo.dat, ".tre" and ".dat" of the generated root once with SectionTable
//  - from OK in the selection to the shown table: gathering, the table model and the column
//    widths (the window's FormShow) plus the first paint
// on 500 work systems x 2 assessments x 300 nodes (40 % with a measure). The counter
// "ratio" of BM_OverviewShown is its time over the parse floor of the last run of
// BM_ParseOnce; BM_ShownSideBySide times both in each iteration (wall and CPU time).
#include "SyntheticOverview.h"
#include "app/PrgSettings.h"
#include "assessment/SectionTable.h"
#include "gui/measures/MultiMassnModel.h"
#include "gui/measures/TFMultiMassnAuflistung.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"
#include "platform/Services.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <ctime>

using namespace velor;

namespace {

bench::SyntheticOverview& data()
{
    static bench::SyntheticOverview gen(500, 2, 300, 40);
    return gen;
}

// Parse floor in seconds, measured by BM_ParseOnce (the median of its runs).
double g_parseSeconds = 0;

qint64 parseAll(const QStringList& files)
{
    qint64 sections = 0;
    for (const QString& path : files) {
        const SectionTable table(*Fs::readAll(path));
        sections += static_cast<qint64>(table.find(u"Kopfdaten").size());
    }
    return sections;
}

void BM_ParseOnce(benchmark::State& state)
{
    bench::SyntheticOverview& gen = data();
    std::vector<double> times;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(parseAll(gen.files));
        times.push_back(t.nsecsElapsed() / 1e9);
    }
    std::sort(times.begin(), times.end());
    g_parseSeconds = times[times.size() / 2];
    state.counters["files"] = static_cast<double>(gen.files.size());
}

// The gather alone, without a window.
void BM_GatherCore(benchmark::State& state)
{
    bench::SyntheticOverview& gen = data();
    for (auto _ : state) {
        IniFile::dropCache();
        benchmark::DoNotOptimize(GatherMeasures(gen.root, gen.bewListe).size());
    }
}

void BM_OverviewShown(benchmark::State& state)
{
    bench::SyntheticOverview& gen = data();
    prg().dfvpfad = gen.root + QStringLiteral("DruckFV/");
    prg().prgpfad = gen.root;
    Fs::makePath(prg().dfvpfad);
    std::vector<double> times;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        IniFile::dropCache();
        auto dlg = std::make_unique<TFMultiMassnAuflistung>();
        dlg->stammpfad = gen.root;
        dlg->BewListe = gen.bewListe;
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        dlg->show();
        QApplication::processEvents();
        times.push_back(t.nsecsElapsed() / 1e9);
        rows = dlg->model()->visibleCount();
        state.PauseTiming();
        dlg.reset();
        state.ResumeTiming();
    }
    if (rows != gen.measures)
        state.SkipWithError("the table does not show every measure");
    std::sort(times.begin(), times.end());
    const double shown = times[times.size() / 2];
    state.counters["rows"] = rows;
    if (g_parseSeconds > 0)
        state.counters["ratio"] = shown / g_parseSeconds;
}

double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// The floor and the user's action side by side in each iteration: parsing every file once,
// then OK to the shown table (creating the window, showing it: gather, model, widths, first
// row selected, preview, first paint). Counters: "ratio_wall" and "ratio_cpu" (thread CPU
// time) of the shown table over the parse, summed over the iterations of this run.
void BM_ShownSideBySide(benchmark::State& state)
{
    bench::SyntheticOverview& gen = data();
    prg().dfvpfad = gen.root + QStringLiteral("DruckFV/");
    prg().prgpfad = gen.root;
    Fs::makePath(prg().dfvpfad);
    double parseWall = 0, parseCpu = 0, shownWall = 0, shownCpu = 0;
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        double c0 = threadCpuSeconds();
        benchmark::DoNotOptimize(parseAll(gen.files));
        parseWall += static_cast<double>(t.nsecsElapsed()) / 1e9;
        parseCpu += threadCpuSeconds() - c0;
        IniFile::dropCache();
        t.start();
        c0 = threadCpuSeconds();
        auto dlg = std::make_unique<TFMultiMassnAuflistung>();
        dlg->stammpfad = gen.root;
        dlg->BewListe = gen.bewListe;
        dlg->show();
        QApplication::processEvents();
        shownWall += static_cast<double>(t.nsecsElapsed()) / 1e9;
        shownCpu += threadCpuSeconds() - c0;
        rows = dlg->model()->visibleCount();
        state.PauseTiming();
        dlg.reset();
        state.ResumeTiming();
    }
    if (rows != gen.measures)
        state.SkipWithError("the table does not show every measure");
    state.counters["rows"] = rows;
    state.counters["ratio_wall"] = parseWall > 0 ? shownWall / parseWall : 0;
    state.counters["ratio_cpu"] = parseCpu > 0 ? shownCpu / parseCpu : 0;
}

// A filter click on the shown overview: renumbering, the table and its widths (no file read).
void BM_FilterClick(benchmark::State& state)
{
    bench::SyntheticOverview& gen = data();
    prg().dfvpfad = gen.root + QStringLiteral("DruckFV/");
    Fs::makePath(prg().dfvpfad);
    IniFile::dropCache();
    TFMultiMassnAuflistung dlg;
    dlg.stammpfad = gen.root;
    dlg.BewListe = gen.bewListe;
    dlg.show();
    bool open = false;
    for (auto _ : state) {
        open = !open;
        if (open)
            dlg.BtnOffeneClick();
        else
            dlg.BtnAlleClick();
        QApplication::processEvents();
    }
    state.counters["rows"] = dlg.model()->visibleCount();
}

} // namespace

BENCHMARK(BM_ParseOnce)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_GatherCore)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_OverviewShown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ShownSideBySide)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FilterClick)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setExecutableName(QStringLiteral("velor"));
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}

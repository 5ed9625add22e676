// The measures overview across work systems, shown offscreen, next to its floor:
//  - parsing every apinfo.dat, ".tre" and ".dat" of the generated root once with SectionTable
//  - from OK in the selection to the shown table: gathering, the table model and the column
//    widths (the window's FormShow) plus the first paint
// on 500 work systems x 2 assessments x 300 nodes (40 % with a measure). The counter
// "ratio" of BM_OverviewShown is its time over the parse floor measured in the same run.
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

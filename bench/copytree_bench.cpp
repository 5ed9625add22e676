// Copying a work-system tree of 300 files of 3 MB with the program's merge copy and with
// "cp -a" of the same tree, in one run.
#include "app/FileHelpers.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

namespace {

// Times the program's `velor::CopyDirectoryTree` against "cp -a" on the same tree. `sourceTree()`
// builds the tree once: 300 files of 3 MiB spread over six work-system folders under one temporary
// directory. Each benchmark deletes its destination with timing paused, copies, then reports bytes
// per second.
QTemporaryDir& root()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/velor-copybench-XXXXXX"));
    return dir;
}

QString sourceTree()
{
    // The fixed seed and one generator give the same bytes on every run; the block is refilled for
    // each file, so no two files share content.
    static const QString src = [] {
        const QString s = root().path() + QStringLiteral("/quelle");
        std::mt19937 rng(7);
        QByteArray block(3 * 1024 * 1024, Qt::Uninitialized);
        for (int i = 0; i < 300; ++i) {
            for (auto& c : block)
                c = static_cast<char>(rng());
            // Fifty files per folder: i = 120 goes to folder "00002" and is named in hex as
            // "00000078.JPG".
            const QString sub = s + QStringLiteral("/%1").arg(i / 50, 5, 10, QLatin1Char('0')) + QStringLiteral("/Bilder");
            QDir().mkpath(sub);
            QFile f(sub + QStringLiteral("/%1.JPG").arg(i, 8, 16, QLatin1Char('0')));
            f.open(QIODevice::WriteOnly);
            f.write(block);
        }
        return s;
    }();
    return src;
}

void removeTree(const QString& path) { QDir(path).removeRecursively(); }

void BM_CopyDirectoryTree(benchmark::State& state)
{
    const QString src = sourceTree();
    const QString dst = root().path() + QStringLiteral("/ziel-velor");
    for (auto _ : state) {
        // The destination is removed outside the timing, so each copy starts with no destination
        // directory.
        state.PauseTiming();
        removeTree(dst);
        state.ResumeTiming();
        if (!velor::CopyDirectoryTree(src, dst))
            state.SkipWithError("copy failed");
    }
    removeTree(dst);
    // Each iteration counts 300 × 3 MiB = 943,718,400 bytes.
    state.SetBytesProcessed(state.iterations() * 300LL * 3 * 1024 * 1024);
}
BENCHMARK(BM_CopyDirectoryTree)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_CpA(benchmark::State& state)
{
    const QString src = sourceTree();
    const QString dst = root().path() + QStringLiteral("/ziel-cp");
    for (auto _ : state) {
        state.PauseTiming();
        removeTree(dst);
        state.ResumeTiming();
        // With `dst` absent, "cp -a src dst" creates `dst` as the copy of `src`, the same layout
        // as the program's copy.
        if (QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), src, dst}) != 0)
            state.SkipWithError("cp failed");
    }
    removeTree(dst);
    state.SetBytesProcessed(state.iterations() * 300LL * 3 * 1024 * 1024);
}
BENCHMARK(BM_CpA)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

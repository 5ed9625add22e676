// The substance table of an assessment with 1,000 and 2,000 rows x 29 cells:
//  - BM_ParseFileOnce: the floor for reading, the keyed file parsed once (one key read)
//  - BM_ReadTable: the whole table read as the window loads it
//  - BM_WriteFileOnce: the floor for saving, the file's bytes written once atomically
//  - BM_IntermediateSave: the table section rewritten in the working copy
//  - BM_FinalSaveAndCommit: the final save into the working copy as the window's OK makes it
//    (linked documents, table and description in one write) and its commit over the
//    assessment file
#include "ini/IniFile.h"
#include "ini/KeyedFile.h"
#include "ini/LineList.h"
#include "ini/WorkingCopy.h"
#include "platform/FileSystem.h"
#include "special/SubstanceTable.h"
#include "worksystem/LinkedFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace velor;

namespace {

struct Fixture {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/velor-bench-XXXXXX")};
    QString dat;
    QString copy;
    TGefStoffTabelle table;
    QByteArray bytes;

    explicit Fixture(int rows)
    {
        dat = dir.filePath(QStringLiteral("ABCD1234.dat"));
        copy = dir.filePath(QStringLiteral("ABCD1234.~da"));
        Fs::writeAtomic(dat, "[Kopfdaten]\r\nbeschreibung=Bewertung\r\n");
        table.rows.resize(static_cast<size_t>(rows));
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < kSubstanceColumnCount; ++c)
                table.rows[static_cast<size_t>(r)].zellen[static_cast<size_t>(c)] =
                    QStringLiteral("Stoff %1 Spalte %2 Lösemittel").arg(r).arg(c);
        IniFile f(dat);
        WriteSubstanceTable(f, table);
        bytes = *Fs::readAll(dat);
        IniFile::dropCache();
    }
};

void BM_ParseFileOnce(benchmark::State& state)
{
    Fixture fx(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        IniFile::dropCache();
        benchmark::DoNotOptimize(IniFile(fx.dat).readString(kSubstanceSection, QStringLiteral("Lines")));
    }
}

void BM_ReadTable(benchmark::State& state)
{
    Fixture fx(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        IniFile::dropCache();
        auto t = std::make_unique<TGefStoffTabelle>(ReadSubstanceTable(IniFile(fx.dat)));
        benchmark::DoNotOptimize(t->rows.size());
        // The rows live on with the window; freeing them is not part of reading.
        state.PauseTiming();
        t.reset();
        state.ResumeTiming();
    }
}

void BM_WriteFileOnce(benchmark::State& state)
{
    Fixture fx(static_cast<int>(state.range(0)));
    for (auto _ : state)
        Fs::writeAtomic(fx.copy, fx.bytes);
}

void BM_IntermediateSave(benchmark::State& state)
{
    Fixture fx(static_cast<int>(state.range(0)));
    Fs::writeAtomic(fx.copy, fx.bytes);
    IniFile file(fx.copy);
    for (auto _ : state)
        WriteSubstanceTable(file, fx.table);
}

void BM_FinalSaveAndCommit(benchmark::State& state)
{
    Fixture fx(static_cast<int>(state.range(0)));
    WorkingCopy wc(fx.dat);
    wc.open();
    IniFile file(wc.path());
    const std::vector<TVerknuepfung> docs = {{QStringLiteral("Sicherheitsdatenblatt Aceton"),
                                              QStringLiteral("sdb_aceton.pdf"), QString()}};
    const QString memo = QStringLiteral("Gefahrstoffe der Lackiererei\r\nStand: Juni");
    for (auto _ : state) {
        {
            IniFile::Batch batch(file);
            WriteLinkedFiles(wc.path(), kSubstanceDocSection, docs, FileMessages::kLinkedFiles);
            WriteSubstanceTable(file, fx.table);
            LineList::writeText(file, kSubstanceMemoSection, memo);
            batch.commit();
        }
        if (!wc.commit())
            state.SkipWithError("commit failed");
    }
}

} // namespace

BENCHMARK(BM_ParseFileOnce)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTable)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteFileOnce)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntermediateSave)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinalSaveAndCommit)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

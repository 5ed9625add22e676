// The work-system browser on generated data roots, each next to its floor:
//  - the core scan of 5,000 work systems vs. reading every apinfo.dat once
//  - showing the browser (both lists built and filled) vs. the core scan alone
//  - the filter over 500 work systems x 2 assessments of 300 nodes where nothing passes
//    vs. reading and splitting the bytes of every examined ".tre" and ".dat"
#include "app/PrgSettings.h"
#include "gui/worksystem/TFOpenAp.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"
#include "platform/Services.h"
#include "worksystem/WorkSystemFilter.h"
#include "worksystem/WorkSystemScan.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstring>

using namespace velor;

namespace {

// Creates the parent directory first, so callers can name files in directories that don't exist
// yet; it writes through QFile directly, not through Fs::writeAtomic.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

// Pads to five digits, e.g. 42 gives "00042", so lexical order of the directory names matches
// numeric order up to 99999.
QString number(int i) { return QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')); }

// 5,000 work systems (every other one locked, half of them in the second list) for the
// scan and the browser; 500 work systems with two unrated assessments each for the filter.
struct Roots {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/velor-wsbench-XXXXXX")};
    // Paths of the 5,000 apinfo.dat files in creation order, read one by one by the floor.
    QStringList apinfos;
    QStringList filterDirs;
    // 2,000 paths: 500 directories x 2 keys x (".tre" and ".dat").
    QStringList assessmentFiles;

    QString data() const { return dir.filePath(QStringLiteral("daten")); }
    QString filterRoot() const { return dir.filePath(QStringLiteral("filter")); }

    Roots()
    {
        // anzerl=2500 matches the erl entries added below: only odd i from 1 to 4999 are listed,
        // under keys erl0 (i = 1) to erl2499 (i = 4999).
        QByteArray cfg = "[OpenAP]\r\nanzerl=2500\r\n";
        for (int i = 1; i <= 5000; ++i) {
            const QString ws = data() + u'/' + number(i);
            const QByteArray a = "[Arbeitssystem]\r\nAPlatz=Arbeitsplatz " + QByteArray::number(i) +
                                 "\r\nBetrieb=Werk Nord\r\nBBereich=Montage\r\nABereich=Linie 3\r\n"
                                 "Kostenstelle=" + QByteArray::number(1000 + (i * 7919) % 5000) + "\r\n"
                                 "[APDMemoAufgabe]\r\nLines=3\r\nLine1=Bauteile montieren\r\nLine2=Pr\xfc"
                                 "fen\r\nLine3=Verpacken\r\n[Messwerte]\r\nLaermK=82\r\nLichtK=500\r\n";
            apinfos.append(ws + QStringLiteral("/apinfo.dat"));
            writeFile(apinfos.back(), a);
            writeFile(ws + QStringLiteral("/0000000A.tre"), "[~Baumknoten]\r\nanzahl=0\r\n");
            // Even-numbered systems are locked, odd ones go into the second list, so each half
            // holds 2,500 systems.
            if (i % 2 == 0)
                writeFile(ws + QStringLiteral("/gesperrt.flg"), "Arbeitsplatz ist in Benutzung.\r\n");
            if (i % 2 == 1)
                cfg += "erl" + QByteArray::number(i / 2) + '=' + number(i).toLatin1() + "\r\n";
        }
        writeFile(dir.filePath(QStringLiteral("velor.cfg")), cfg);

        const int nodes = 300;
        // Position n maps to id n + 1; each section below names id n as its parent and level n %
        // 3, so node 1 has parent 0 and level 0.
        QByteArray tre = "[~Baumknoten]\r\nanzahl=" + QByteArray::number(nodes) + "\r\n";
        for (int n = 0; n < nodes; ++n)
            tre += QByteArray::number(n) + '=' + QByteArray::number(n + 1) + "\r\n";
        // Every node has severity and likelihood -1, and the header has Bewertung=0; the filter
        // benchmark relies on this data to let no work system pass.
        QByteArray dat = "[Kopfdaten]\r\ndatum=01.02.2026\r\nbeschreibung=Erstbewertung\r\nBewertung=0\r\n";
        for (int n = 0; n < nodes; ++n) {
            tre += '[' + QByteArray::number(n + 1) + "]\r\nerlaeuterung=" + QByteArray(120, 'e') +
                   "\r\ncaption=Gef\xe4hrdung " + QByteArray::number(n) + "\r\nlevel=" +
                   QByteArray::number(n % 3) + "\r\nparent=" + QByteArray::number(n) + "\r\n";
            dat += '[' + QByteArray::number(n + 1) + "]\r\nGefBeschrlines=1\r\nGefBeschr1=" + QByteArray(80, 'g') +
                   "\r\nMVerantwortlich=Meier\r\nMErledigt=0\r\nzeile=-1\r\nspalte=-1\r\nseverity=-1\r\n"
                   "likelihood=-1\r\n";
        }
        // Both assessments of every directory share the same .tre and .dat bytes, built once
        // above.
        for (int i = 1; i <= 500; ++i) {
            const QString ws = filterRoot() + u'/' + number(i);
            filterDirs.append(ws);
            writeFile(ws + QStringLiteral("/apinfo.dat"), "[Arbeitssystem]\r\nAPlatz=x\r\n");
            for (const char* key : {"AB12CD34", "AB12CD35"}) {
                const QString base = ws + u'/' + QString::fromLatin1(key);
                writeFile(base + QStringLiteral(".tre"), tre);
                writeFile(base + QStringLiteral(".dat"), dat);
                assessmentFiles << base + QStringLiteral(".tre") << base + QStringLiteral(".dat");
            }
        }
    }
};

Roots& roots()
{
    // Built on first call, which happens before a benchmark's timed loop; all benchmarks share it,
    // and the temporary directory goes away at exit.
    static Roots r;
    return r;
}

// The floor for BM_CoreScan: bytes of every apinfo.dat read once, with no parsing.
void BM_ReadEveryApinfo(benchmark::State& state)
{
    Roots& r = roots();
    for (auto _ : state)
        for (const QString& path : r.apinfos)
            benchmark::DoNotOptimize(Fs::readAll(path));
}

void BM_CoreScan(benchmark::State& state)
{
    Roots& r = roots();
    for (auto _ : state) {
        // Dropping the cache makes every round parse the files afresh instead of reusing the
        // previous round's results.
        IniFile::dropCache();
        benchmark::DoNotOptimize(ScanWorkSystems(r.data(), ScanScope::WorkSystems));
    }
}

void BM_BrowserShow(benchmark::State& state)
{
    Roots& r = roots();
    prg().prgpfad = r.dir.path() + u'/';
    prg().projektpfad = r.data() + u'/';
    // Kept before the loop so closing the browser can't change what the next round reads.
    const QByteArray cfg = *Fs::readAll(r.dir.filePath(QStringLiteral("velor.cfg")));
    for (auto _ : state) {
        IniFile::dropCache();
        TFOpenAp dlg;
        dlg.stammpfad = prg().projektpfad;
        dlg.FormShow();
        // Summing both sizes keeps both lists in use, so neither build can be dropped as dead
        // work.
        benchmark::DoNotOptimize(dlg.AktivNrListe.size() + dlg.ErlNrListe.size());
        // Closing and restoring the settings file are both left out of the timing, so only
        // building and filling the lists is measured.
        state.PauseTiming();
        // The settings written at closing stay as they were for the next round.
        dlg.done(mrCancel);
        Fs::writeAtomic(r.dir.filePath(QStringLiteral("velor.cfg")), cfg);
        state.ResumeTiming();
    }
}

// Reading and splitting the bytes: every line found, every key separated from its value.
void BM_ReadAndSplitAssessments(benchmark::State& state)
{
    Roots& r = roots();
    for (auto _ : state) {
        // Counts key/value lines only to give the loop a result that can't be optimised away.
        qint64 pairs = 0;
        for (const QString& path : r.assessmentFiles) {
            const auto bytes = Fs::readAll(path);
            const char* p = bytes->constData();
            const char* end = p + bytes->size();
            while (p < end) {
                // The last line may lack a newline; then the search fails and the line runs to the
                // end of the buffer.
                const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
                if (!eol)
                    eol = end;
                // A line counts as a pair if it holds '=' anywhere; section headers such as "[12]"
                // don't.
                if (std::memchr(p, '=', static_cast<size_t>(eol - p)))
                    ++pairs;
                p = eol + 1;
            }
        }
        benchmark::DoNotOptimize(pairs);
    }
}

void BM_FilterNothingPasses(benchmark::State& state)
{
    Roots& r = roots();
    for (auto _ : state) {
        IniFile::dropCache();
        int passed = 0;
        for (const QString& dir : r.filterDirs)
            passed += WorkSystemPassesFilter(dir, {0, 10}) ? 1 : 0;
        // A passing work system would mean different data or different work, so the run is marked
        // as failed instead of reporting a misleading time.
        if (passed != 0)
            state.SkipWithError("a work system passed");
    }
}

} // namespace

// Real time is measured because much of the work waits on file I/O, which CPU time would not show.
BENCHMARK(BM_ReadEveryApinfo)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CoreScan)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BrowserShow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadAndSplitAssessments)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FilterNothingPasses)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // Set before QApplication is constructed, so windows can be created without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setExecutableName(QStringLiteral("velor"));
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}

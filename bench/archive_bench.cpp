// Save as copy, archiving and the archive list, each beside its plain-tool baseline in one
// run. The work system of the copy is 2 GB in 20,000 files at full size (300 pictures of
// 3-6 MB, the rest 4-64 KB); the argument divides that size (8: one eighth, 4: one quarter),
// so that doubling the files shows how the time grows. Archiving takes 300 x 3 MB in "Bilder"
// (as many in "Bilder/Org", which archives leave out) divided the same way; the list reads
// 1,000 or 2,000 archives with ".dat" files of 250 KB.
#include "app/FileHelpers.h"
#include "worksystem/Archive.h"
#include "worksystem/WorkSystemCopy.h"
#include "worksystem/WorkSystemLifecycle.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <random>

namespace {

// One temporary directory shared by every benchmark in the process; the function-local static
// creates it on first use and removes it with its contents at exit.
QTemporaryDir& root()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/velor-archivebench-XXXXXX"));
    return dir;
}

// Writes `size` bytes in chunks of the 1 MiB block, each chunk starting at the same offset of 0 to
// 1023; e.g. a 3 MiB file at offset 100 takes chunks of 1,048,476 bytes three times and then 300
// bytes.
void writeFile(const QString& path, qint64 size, std::mt19937& rng)
{
    // The block is filled once from a fixed seed, so file contents repeat from run to run.
    static QByteArray block = [] {
        QByteArray b(1 << 20, Qt::Uninitialized);
        std::mt19937 r(3);
        for (auto& c : b)
            c = static_cast<char>(r());
        return b;
    }();
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    // Drawing the offset advances the caller's generator, so the sizes drawn after it depend on
    // this order of draws.
    const qint64 offset = rng() % 1024;
    while (size > 0) {
        const qint64 n = std::min<qint64>(size, block.size() - offset);
        f.write(block.constData() + offset, n);
        size -= n;
    }
}

// Work system for the copy: at 1/divisor of 300 pictures and 19,700 small files.
QString copySource(int divisor)
{
    // Each divisor's tree is generated once and reused by every later call, including the cp
    // baseline with the same argument.
    static std::map<int, QString> made;
    auto& s = made[divisor];
    if (!s.isEmpty())
        return s;
    // The source is number 00001 under "daten", so its parent directory is where the copies 00002
    // and 00003 are placed.
    s = root().path() + QStringLiteral("/copy%1/daten/00001").arg(divisor);
    std::mt19937 rng(11);
    QDir().mkpath(s + QStringLiteral("/Bilder/Org"));
    QDir().mkpath(s + QStringLiteral("/Dateien"));
    QFile a(s + QStringLiteral("/apinfo.dat"));
    a.open(QIODevice::WriteOnly);
    a.write("[Arbeitssystem]\r\nAPlatz=Bench\r\n");
    a.close();
    // Picture sizes are 3 MiB plus up to 3 MiB - 1; with integer division, divisor 8 gives 37
    // pictures and divisor 4 gives 75.
    for (int i = 0; i < 300 / divisor; ++i)
        writeFile(s + QStringLiteral("/Bilder/Org/%1.JPG").arg(i, 8, 16, QLatin1Char('0')),
                  (3 << 20) + qint64(rng() % (3 << 20)), rng);
    // Sizes run from 4,096 to 65,535 bytes; every third file goes into "Dateien" and the rest into
    // the work system's top directory, e.g. 2,462 files at divisor 8.
    for (int i = 0; i < 19700 / divisor; ++i) {
        const QString dir = s + (i % 3 == 0 ? QStringLiteral("/Dateien") : QString());
        writeFile(dir + QStringLiteral("/%1.dat").arg(i, 8, 16, QLatin1Char('0')), 4096 + qint64(rng() % 61440), rng);
    }
    return s;
}

// Times CopyWorkSystemAs into number 2 of the same data directory; the target is removed with the
// timer paused, so each iteration copies into an absent directory.
void BM_SaveAsCopy(benchmark::State& state)
{
    const QString src = copySource(int(state.range(0)));
    const QString data = QDir::cleanPath(src + QStringLiteral("/.."));
    for (auto _ : state) {
        state.PauseTiming();
        QDir(data + QStringLiteral("/00002")).removeRecursively();
        state.ResumeTiming();
        if (velor::CopyWorkSystemAs(src, data, 2, velor::TApKennung{}) != velor::CopyAsResult::Ok)
            state.SkipWithError("copy failed");
    }
    // Removed after the last iteration so that the copies of one argument do not pile up under the
    // shared root next to those of the next.
    QDir(data + QStringLiteral("/00002")).removeRecursively();
}
// Three fixed iterations per argument, and wall-clock time rather than CPU time of this thread.
BENCHMARK(BM_SaveAsCopy)->Arg(8)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The baseline copies to 00003, so it never collides with the 00002 of BM_SaveAsCopy; any non-zero
// exit code of cp marks the run as failed.
void BM_SaveAsCopy_CpA(benchmark::State& state)
{
    const QString src = copySource(int(state.range(0)));
    const QString dst = QDir::cleanPath(src + QStringLiteral("/../00003"));
    for (auto _ : state) {
        state.PauseTiming();
        QDir(dst).removeRecursively();
        state.ResumeTiming();
        if (QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), src, dst}) != 0)
            state.SkipWithError("cp failed");
    }
    QDir(dst).removeRecursively();
}
BENCHMARK(BM_SaveAsCopy_CpA)->Arg(8)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Work system for archiving: 300/divisor pictures of 3 MB in "Bilder" and in "Bilder/Org".
QString archiveSource(int divisor)
{
    static std::map<int, QString> made;
    auto& s = made[divisor];
    if (!s.isEmpty())
        return s;
    // Pictures here have a fixed 3 MiB, and the same generator seed gives the same offsets on
    // every run.
    s = root().path() + QStringLiteral("/archive%1").arg(divisor);
    std::mt19937 rng(5);
    QDir().mkpath(s + QStringLiteral("/Bilder/Org"));
    // Four work-system files of 20,000 bytes each stand beside the pictures.
    for (const char* name : {"/apinfo.dat", "/AAAA0001.tre", "/AAAA0001.dat", "/Vorgaenge.txt"})
        writeFile(s + QString::fromLatin1(name), 20000, rng);
    for (int i = 0; i < 300 / divisor; ++i) {
        const QString n = QStringLiteral("/%1.JPG").arg(i, 8, 16, QLatin1Char('0'));
        writeFile(s + QStringLiteral("/Bilder") + n, 3 << 20, rng);
        writeFile(s + QStringLiteral("/Bilder/Org") + n, 3 << 20, rng);
    }
    return s;
}

// "_00001" is cleared with the timer paused before each CreateArchive call, which gets the work
// system, the key "AAAA0001" and the current time; only status Ok counts as success.
void BM_Archive(benchmark::State& state)
{
    const QString ws = archiveSource(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        QDir(ws + QStringLiteral("/_00001")).removeRecursively();
        state.ResumeTiming();
        if (velor::CreateArchive(ws, QStringLiteral("AAAA0001"), QDateTime::currentDateTime()).status !=
            velor::TArchivErgebnis::Ok)
            state.SkipWithError("archive failed");
    }
    QDir(ws + QStringLiteral("/_00001")).removeRecursively();
}
// Divisor 2 gives 150 pictures in each folder and divisor 1 gives 300.
BENCHMARK(BM_Archive)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same files with cp: the work-system files and the pictures of "Bilder".
void BM_Archive_Cp(benchmark::State& state)
{
    // The file lists are built before the loop, so listing "Bilder" is not timed, and "Bilder/Org"
    // is left out just as the archive leaves it out.
    const QString ws = archiveSource(int(state.range(0)));
    const QString dst = root().path() + QStringLiteral("/cp-archive");
    QStringList top;
    for (const char* name : {"apinfo.dat", "AAAA0001.tre", "AAAA0001.dat", "Vorgaenge.txt"})
        top.append(ws + u'/' + QString::fromLatin1(name));
    QStringList pictures;
    for (const QString& n : QDir(ws + QStringLiteral("/Bilder")).entryList(QDir::Files))
        pictures.append(ws + QStringLiteral("/Bilder/") + n);
    for (auto _ : state) {
        state.PauseTiming();
        QDir(dst).removeRecursively();
        state.ResumeTiming();
        // Creating the target is timed; if the first cp fails, || skips the second.
        QDir().mkpath(dst + QStringLiteral("/Bilder"));
        if (QProcess::execute(QStringLiteral("cp"), QStringList{QStringLiteral("-p")} + top + QStringList{dst}) != 0 ||
            QProcess::execute(QStringLiteral("cp"),
                              QStringList{QStringLiteral("-p")} + pictures + QStringList{dst + QStringLiteral("/Bilder")}) != 0)
            state.SkipWithError("cp failed");
    }
    QDir(dst).removeRecursively();
}
BENCHMARK(BM_Archive_Cp)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A work system with `count` archives, each with a 250 KB ".dat".
QString archiveList(int count)
{
    // Each count's tree is built once and shared by both list benchmarks with that argument.
    static std::map<int, QString> made;
    auto& s = made[count];
    if (!s.isEmpty())
        return s;
    s = root().path() + QStringLiteral("/list%1").arg(count);
    QByteArray dat = "[Kopfdaten]\r\nbeschreibung=Bewertung\r\nbewertung=1\r\ndatum=01.02.2025\r\n";
    // Whole sections are appended until the size reaches 250 KiB, so the file ends slightly above
    // 256,000 bytes.
    for (int i = 0; dat.size() < 250 * 1024; ++i)
        dat += "[" + QByteArray::number(100000 + i) + "]\r\nschwere=2\r\nwahrscheinlichkeit=3\r\nmassnahme=Text der "
               "Massnahme mit etwas Laenge\r\n";
    for (int i = 1; i <= count; ++i) {
        // Directory names run "_00001", "_00002", ..., zero-padded to five digits.
        const QString dir = s + QStringLiteral("/_%1").arg(i, 5, 10, QLatin1Char('0'));
        QDir().mkpath(dir);
        // Opening the temporary QFile with WriteOnly leaves an empty ".tre"; the file closes when
        // the temporary is destroyed.
        QFile(dir + QStringLiteral("/AAAA0001.tre")).open(QIODevice::WriteOnly);
        QFile d(dir + QStringLiteral("/AAAA0001.dat"));
        d.open(QIODevice::WriteOnly);
        d.write(dat);
        QFile f(dir + QStringLiteral("/archiv.flg"));
        f.open(QIODevice::WriteOnly);
        f.write("01.02.2025 10:00\r\n");
    }
    return s;
}

void BM_ArchiveRows(benchmark::State& state)
{
    const QString ws = archiveList(int(state.range(0)));
    for (auto _ : state) {
        // ArchiveRows must return one row per generated archive directory; any other count marks
        // the run as failed.
        const auto rows = velor::ArchiveRows(ws);
        if (rows.size() != size_t(state.range(0)))
            state.SkipWithError("rows missing");
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_ArchiveRows)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The floor reads the same ".dat" and "archiv.flg" bytes of every archive in name order; the empty
// ".tre" is not read.
void BM_ArchiveRows_ReadFiles(benchmark::State& state)
{
    const QString ws = archiveList(int(state.range(0)));
    for (auto _ : state) {
        qint64 bytes = 0;
        for (const QString& name : QDir(ws).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            for (const char* file : {"/AAAA0001.dat", "/archiv.flg"}) {
                QFile f(ws + u'/' + name + QString::fromLatin1(file));
                f.open(QIODevice::ReadOnly);
                bytes += f.readAll().size();
            }
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ArchiveRows_ReadFiles)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

// Supplies main, which parses the benchmark flags and runs every registered benchmark.
BENCHMARK_MAIN();

// Backups on generated data roots, each next to its floor in the same run:
//  - 200 work systems (20,000 files, 2 GB unless VELOR_BENCH_BACKUP_MB says otherwise) into
//    an empty folder vs. "cp -a" of the same directories
//    (and "cp -a" followed by "sync", the floor of a copy that is on disk when it ends;
//    and both alternating within each iteration, for ratios that see the same load)
//  - the same again onto that backup vs. "cp -a" onto its copy
//  - showing the backup dialog (scan with sizes, list and details) on 1,000 work systems
//    with 100,000 files vs. "du -sb" of the data root
// Each at two sizes (half and full) to show that the time grows linearly.
#include "app/PrgSettings.h"
#include "gui/worksystem/TFBackup.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"
#include "worksystem/Backup.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace velor;

namespace {

QString number(int i)
{
    return QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
}

void writeFile(const QString& path, qint64 size)
{
    static const QByteArray block = [] {
        QByteArray b(1 << 20, Qt::Uninitialized);
        for (int i = 0; i < b.size(); ++i)
            b[i] = static_cast<char>((i * 131) ^ (i >> 9));
        return b;
    }();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    while (size > 0) {
        const qint64 n = std::min<qint64>(size, block.size());
        f.write(block.constData(), n);
        size -= n;
    }
}

QByteArray apinfo(int i)
{
    return "[Arbeitssystem]\r\nAPlatz=Arbeitsplatz " + QByteArray::number(i) +
           "\r\nBetrieb=Werk Nord\r\nBBereich=Montage\r\nABereich=Linie 3\r\n";
}

QTemporaryDir& base()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/velor-backupbench-XXXXXX"));
    return dir;
}

// 200 work systems of 100 files each: every tenth file ten times the size of the others.
struct CopyRoot {
    QString root = base().filePath(QStringLiteral("daten")) + u'/';
    QStringList names;
    CopyRoot()
    {
        const qint64 megabytes = qEnvironmentVariableIsSet("VELOR_BENCH_BACKUP_MB")
                                     ? qEnvironmentVariableIntValue("VELOR_BENCH_BACKUP_MB")
                                     : 2048;
        const qint64 perWorkSystem = megabytes * 1024 * 1024 / 200;
        const qint64 unit = perWorkSystem / (10 * 10 + 89); // 10 large files, 89 small ones
        for (int i = 1; i <= 200; ++i) {
            const QString ws = root + number(i);
            names.append(number(i));
            QDir().mkpath(ws);
            QFile a(ws + QStringLiteral("/apinfo.dat"));
            a.open(QIODevice::WriteOnly);
            a.write(apinfo(i));
            for (int k = 1; k < 100; ++k) {
                const bool large = k % 10 == 0;
                const QString path =
                    large ? ws + QStringLiteral("/Bilder/%1.JPG").arg(k, 8, 16, QLatin1Char('0'))
                          : ws + QStringLiteral("/Dateien/datei%1.txt").arg(k);
                writeFile(path, large ? 10 * unit : unit);
            }
        }
    }
};

CopyRoot& copyRoot()
{
    static CopyRoot r;
    return r;
}

QString target(const char* name)
{
    return base().filePath(QString::fromLatin1(name));
}

// CPU time (user + system) of finished child processes so far, in milliseconds: the floors
// run as child processes, whose time the CPU column of the benchmark does not hold.
double childCpuMs()
{
    struct rusage u;
    ::getrusage(RUSAGE_CHILDREN, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// Reports the child processes' CPU time per iteration as the counter "child_cpu_ms".
struct ChildCpu {
    benchmark::State& state;
    double start = childCpuMs();
    ~ChildCpu()
    {
        state.counters["child_cpu_ms"] = benchmark::Counter(
            childCpuMs() - start, benchmark::Counter::kAvgIterations);
    }
};

bool cpA(const QStringList& names, const QString& dst)
{
    QStringList args{QStringLiteral("-a")};
    for (const QString& n : names)
        args.append(copyRoot().root + n);
    args.append(dst);
    QDir().mkpath(dst);
    return QProcess::execute(QStringLiteral("cp"), args) == 0;
}

// Milliseconds the runs spent noting the time in the sources (between the log lines that
// open and close that step), for the counter "stamps_ms".
double g_stampMs = 0;

bool backup(const QStringList& names, const QString& dst)
{
    IniFile::dropCache();
    QElapsedTimer clock;
    const auto log = [&](const QString& line, BackupFarbe) {
        if (line.startsWith(QStringLiteral("    Vermerke Zeitpunkt")))
            clock.start();
        else if (line.startsWith(QStringLiteral("    Zeitpunkt eintragen beendet")))
            g_stampMs += clock.nsecsElapsed() / 1e6;
    };
    const TBackupErgebnis r = RunBackup({copyRoot().root, names, dst}, log);
    return r.finished() && r.failed.isEmpty();
}

QStringList first(int n)
{
    return copyRoot().names.mid(0, n);
}

void BM_BackupIntoEmptyFolder(benchmark::State& state)
{
    const QStringList names = first(static_cast<int>(state.range(0)));
    const QString dst = target("leer-velor");
    g_stampMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QDir(dst).removeRecursively();
        ::sync();
        state.ResumeTiming();
        if (!backup(names, dst))
            state.SkipWithError("backup failed");
    }
    state.counters["stamps_ms"] = benchmark::Counter(g_stampMs, benchmark::Counter::kAvgIterations);
    QDir(dst).removeRecursively();
}

void BM_CpAIntoEmptyFolder(benchmark::State& state)
{
    const QStringList names = first(static_cast<int>(state.range(0)));
    const QString dst = target("leer-cp");
    const ChildCpu cpu{state};
    for (auto _ : state) {
        state.PauseTiming();
        QDir(dst).removeRecursively();
        ::sync();
        state.ResumeTiming();
        if (!cpA(names, dst))
            state.SkipWithError("cp failed");
    }
    QDir(dst).removeRecursively();
}

double threadCpuMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Floor and backup alternating in each iteration, so that both see the same load of the
// machine: counters with the wall and CPU times of each and their ratios (sums over the
// iterations). The time of the row is the backup's.
void BM_BackupVsCpAIntoEmptyFolder(benchmark::State& state)
{
    const QStringList names = first(static_cast<int>(state.range(0)));
    const QString cpDst = target("paar-cp");
    const QString velorDst = target("paar-velor");
    double cpWall = 0, cpCpu = 0, velorWall = 0, velorCpu = 0;
    auto fresh = [](const QString& dir) {
        QDir(dir).removeRecursively();
        ::sync();
    };
    for (auto _ : state) {
        fresh(cpDst);
        QElapsedTimer clock;
        double cpu = childCpuMs();
        clock.start();
        if (!cpA(names, cpDst))
            state.SkipWithError("cp failed");
        cpWall += clock.nsecsElapsed() / 1e6;
        cpCpu += childCpuMs() - cpu;
        fresh(cpDst);

        fresh(velorDst);
        cpu = threadCpuMs();
        clock.start();
        if (!backup(names, velorDst))
            state.SkipWithError("backup failed");
        const double wall = clock.nsecsElapsed() / 1e6;
        velorWall += wall;
        velorCpu += threadCpuMs() - cpu;
        state.SetIterationTime(wall / 1e3);
        fresh(velorDst);
    }
    state.counters["cp_ms"] = benchmark::Counter(cpWall, benchmark::Counter::kAvgIterations);
    state.counters["velor_ms"] = benchmark::Counter(velorWall, benchmark::Counter::kAvgIterations);
    state.counters["wall_ratio"] = velorWall / cpWall;
    state.counters["cpu_ratio"] = velorCpu / cpCpu;
}

// The same copy made durable ("cp -a; sync"), for comparison: a full flush at the end of a
// backup would also write out the copied data that "cp -a" leaves in the cache.
void BM_CpAThenSyncIntoEmptyFolder(benchmark::State& state)
{
    const QStringList names = first(static_cast<int>(state.range(0)));
    const QString dst = target("leer-cp-sync");
    const ChildCpu cpu{state};
    for (auto _ : state) {
        state.PauseTiming();
        QDir(dst).removeRecursively();
        ::sync();
        state.ResumeTiming();
        if (!cpA(names, dst))
            state.SkipWithError("cp failed");
        ::sync();
    }
    QDir(dst).removeRecursively();
}

void BM_BackupOntoBackup(benchmark::State& state)
{
    const QStringList names = first(static_cast<int>(state.range(0)));
    const QString dst = target("wieder-velor");
    QDir(dst).removeRecursively();
    backup(names, dst);
    g_stampMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ::sync();
        state.ResumeTiming();
        if (!backup(names, dst))
            state.SkipWithError("backup failed");
    }
    state.counters["stamps_ms"] = benchmark::Counter(g_stampMs, benchmark::Counter::kAvgIterations);
    QDir(dst).removeRecursively();
}

void BM_CpAOntoCopy(benchmark::State& state)
{
    const QStringList names = first(static_cast<int>(state.range(0)));
    const QString dst = target("wieder-cp");
    QDir(dst).removeRecursively();
    cpA(names, dst);
    const ChildCpu cpu{state};
    for (auto _ : state) {
        state.PauseTiming();
        ::sync();
        state.ResumeTiming();
        if (!cpA(names, dst))
            state.SkipWithError("cp failed");
    }
    QDir(dst).removeRecursively();
}

// Data roots of n work systems with 100 small files each for the dialog.
QString scanRoot(int n)
{
    const QString root = base().filePath(QStringLiteral("scan%1").arg(n)) + u'/';
    if (QFileInfo::exists(root))
        return root;
    for (int i = 1; i <= n; ++i) {
        const QString ws = root + number(i);
        QDir().mkpath(ws + QStringLiteral("/Bilder"));
        QDir().mkpath(ws + QStringLiteral("/Dateien"));
        QFile a(ws + QStringLiteral("/apinfo.dat"));
        a.open(QIODevice::WriteOnly);
        a.write(apinfo(i) + "Last Backup=45352,5869097\r\n");
        for (int k = 1; k < 100; ++k) {
            QFile f(ws +
                    (k % 2 ? QStringLiteral("/Bilder/b%1.jpg") : QStringLiteral("/Dateien/d%1.txt"))
                        .arg(k));
            f.open(QIODevice::WriteOnly);
            f.write(QByteArray(1000 + k, 'x'));
        }
    }
    return root;
}

void BM_BackupDialogShow(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    prg().projektpfad = scanRoot(n);
    for (auto _ : state) {
        IniFile::dropCache();
        TFBackup dlg;
        dlg.FormShow();
        if (dlg.CheckListBoxAS->count() != n)
            state.SkipWithError("wrong count");
    }
}

void BM_DuSb(benchmark::State& state)
{
    const QString root = scanRoot(static_cast<int>(state.range(0)));
    const ChildCpu cpu{state};
    for (auto _ : state) {
        QProcess p;
        p.start(QStringLiteral("du"), {QStringLiteral("-sb"), root});
        p.waitForFinished(-1);
        if (p.exitCode() != 0)
            state.SkipWithError("du failed");
    }
}

BENCHMARK(BM_CpAIntoEmptyFolder)
    ->Arg(100)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(BM_BackupIntoEmptyFolder)
    ->Arg(100)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(BM_BackupVsCpAIntoEmptyFolder)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();
BENCHMARK(BM_CpAThenSyncIntoEmptyFolder)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(BM_CpAOntoCopy)
    ->Arg(100)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(BM_BackupOntoBackup)
    ->Arg(100)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(BM_DuSb)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BackupDialogShow)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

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

// Backups on generated data roots, each next to its floor in the same run:
//  - 200 work systems (20,000 files, 2 GB unless VELOR_BENCH_BACKUP_MB says otherwise) into
//    an empty folder vs. "cp -a" of the same directories
//    (and "cp -a" followed by "sync", the floor of a copy that is on disk when it ends)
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
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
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

bool cpA(const QStringList& names, const QString& dst)
{
    QStringList args{QStringLiteral("-a")};
    for (const QString& n : names)
        args.append(copyRoot().root + n);
    args.append(dst);
    QDir().mkpath(dst);
    return QProcess::execute(QStringLiteral("cp"), args) == 0;
}

bool backup(const QStringList& names, const QString& dst)
{
    IniFile::dropCache();
    const TBackupErgebnis r = RunBackup({copyRoot().root, names, dst}, {});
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
    for (auto _ : state) {
        state.PauseTiming();
        QDir(dst).removeRecursively();
        ::sync();
        state.ResumeTiming();
        if (!backup(names, dst))
            state.SkipWithError("backup failed");
    }
    QDir(dst).removeRecursively();
}

void BM_CpAIntoEmptyFolder(benchmark::State& state)
{
    const QStringList names = first(static_cast<int>(state.range(0)));
    const QString dst = target("leer-cp");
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

// The same copy made durable: the backup run ends with flushed stamp writes, which on a
// journalling file system also write out the copied data that "cp -a" leaves in the cache.
void BM_CpAThenSyncIntoEmptyFolder(benchmark::State& state)
{
    const QStringList names = first(static_cast<int>(state.range(0)));
    const QString dst = target("leer-cp-sync");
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
    for (auto _ : state) {
        state.PauseTiming();
        ::sync();
        state.ResumeTiming();
        if (!backup(names, dst))
            state.SkipWithError("backup failed");
    }
    QDir(dst).removeRecursively();
}

void BM_CpAOntoCopy(benchmark::State& state)
{
    const QStringList names = first(static_cast<int>(state.range(0)));
    const QString dst = target("wieder-cp");
    QDir(dst).removeRecursively();
    cpA(names, dst);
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

// Timed runs of velor-cli on generated data roots, each next to the floor `cat` gives:
//  - list over 5,000 work systems vs. cat of every apinfo.dat
//  - assessment --json of a 10,000-node assessment vs. cat of its two files
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Builds one generated data root, then times velor-cli against `cat` of the files that each
// command reads. `root()` creates the shared `Root` on its first call, before the first benchmark
// loop, so the setup is not timed. `Root` holds 5,000 work systems, each with an apinfo.dat and an
// empty tree file, plus one large assessment in 00001. Every benchmark starts one child process
// per iteration through `runProgram` and waits for it to end. The `QTemporaryDir` member removes
// the whole root when the static `Root` is destroyed at exit.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

// `dir` is declared first, so the temporary directory exists before the constructor body writes
// into it; `apinfos` keeps every apinfo.dat path in the order written, ready to pass to `cat` as
// arguments.
struct Root {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/velor-clibench-XXXXXX")};
    QStringList apinfos;
    QString tre, dat;

    Root()
    {
        const QString data = dir.filePath(QStringLiteral("daten"));
        for (int i = 1; i <= 5000; ++i) {
            // Work-system folders are zero-padded to five digits, e.g. i = 7 gives "00007", so
            // "00001" below names the first one.
            const QString ws = data + QStringLiteral("/%1").arg(i, 5, 10, QLatin1Char('0'));
            QByteArray a = "[Arbeitssystem]\r\nAPlatz=Arbeitsplatz " + QByteArray::number(i) +
                           "\r\nBetrieb=Werk Nord\r\nBBereich=Montage\r\nABereich=Linie 3\r\n"
                           "Kostenstelle=" + QByteArray::number(1000 + i) + "\r\n"
                           "[APDMemoAufgabe]\r\nLines=3\r\nLine1=Bauteile montieren\r\nLine2=Pr\xfc"
                           "fen\r\nLine3=Verpacken\r\n[Messwerte]\r\nLaermK=82\r\nLichtK=500\r\n";
            apinfos.append(ws + QStringLiteral("/apinfo.dat"));
            writeFile(apinfos.back(), a);
            // Each work system gets a tree file with `anzahl=0`; only 00001 additionally gets the
            // large assessment.
            writeFile(ws + QStringLiteral("/0000000A.tre"), "[~Baumknoten]\r\nanzahl=0\r\n");
        }
        // One large assessment in the first work system.
        const int n = 10000;
        // The index lines map position i to node id i + 1; the loop below appends one section per
        // node to the same buffer after the index.
        QByteArray t = "[~Baumknoten]\r\nanzahl=" + QByteArray::number(n) + "\r\n";
        for (int i = 0; i < n; ++i)
            t += QByteArray::number(i) + '=' + QByteArray::number(i + 1) + "\r\n";
        QByteArray d = "[Kopfdaten]\r\ndatum=01.02.2026\r\nbeschreibung=Gro\xdf\r\nBewertung=0\r\n";
        for (int i = 0; i < n; ++i) {
            // Level 0 when i % 10 == 0, level 1 when i % 5 == 0, else 2: i = 20 gives 0, i = 15
            // gives 1, i = 13 gives 2, so each ten nodes hold eight leaves.
            const int level = i % 10 == 0 ? 0 : (i % 5 == 0 ? 1 : 2);
            t += '[' + QByteArray::number(i + 1) + "]\r\nerlaeuterung=" + QByteArray(200, 'e') +
                 "\r\neinstufung=" + QByteArray(200, 'i') + "\r\nerschwernis=" + QByteArray(200, 's') +
                 "\r\ncaption=Gef\xe4hrdung " + QByteArray::number(i) + "\r\nlevel=" +
                 QByteArray::number(level) + "\r\nparent=" + QByteArray::number(i) + "\r\n";
            // Only level-2 nodes get a section in the .dat file, 8,000 of the 10,000.
            if (level == 2)
                d += '[' + QByteArray::number(i + 1) + "]\r\nGefBeschrlines=2\r\nGefBeschr1=" + QByteArray(120, 'g') +
                     "\r\nGefBeschr2=zweite Zeile\r\nMTe=1\r\nMVerantwortlich=Meier\r\nMErledigt=0\r\n"
                     "MWiedervorlage=46000\r\nMBeschrlines=1\r\nMBeschr1=" + QByteArray(120, 'm') +
                     "\r\nzeile=" + QByteArray::number(i % 5) + "\r\nspalte=" + QByteArray::number(i % 5) +
                     "\r\nseverity=-1\r\nlikelihood=-1\r\n";
        }
        tre = data + QStringLiteral("/00001/ABCD0001.tre");
        dat = data + QStringLiteral("/00001/ABCD0001.dat");
        writeFile(tre, t);
        writeFile(dat, d);
    }
    QString data() const { return dir.filePath(QStringLiteral("daten")); }
};

Root& root()
{
    static Root r;
    return r;
}

void runProgram(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    // Output goes to the null device so terminal or pipe writing is not part of the timing;
    // `waitForFinished(-1)` waits without a timeout.
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start();
    p.waitForFinished(-1);
    benchmark::DoNotOptimize(p.exitCode());
}

// One `cat` process over all 5,000 apinfo.dat files, the floor for `list`.
void BM_CatApinfos(benchmark::State& state)
{
    Root& r = root();
    for (auto _ : state)
        runProgram(QStringLiteral("cat"), r.apinfos);
}

void BM_CliList(benchmark::State& state)
{
    Root& r = root();
    for (auto _ : state)
        runProgram(QStringLiteral(VELOR_CLI), {"--data", r.data(), "list"});
}

void BM_CatAssessment(benchmark::State& state)
{
    Root& r = root();
    for (auto _ : state)
        runProgram(QStringLiteral("cat"), {r.tre, r.dat});
}

void BM_CliAssessmentJson(benchmark::State& state)
{
    Root& r = root();
    // The work system "00001" and the name "ABCD0001" match the .tre/.dat pair that `Root` wrote.
    for (auto _ : state)
        runProgram(QStringLiteral(VELOR_CLI), {"--data", r.data(), "assessment", "00001", "ABCD0001", "--json"});
}

} // namespace

// The work happens in child processes, so wall-clock time is reported rather than this process's
// CPU time.
BENCHMARK(BM_CatApinfos)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CliList)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CatAssessment)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CliAssessmentJson)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();

// Assessment figures on generated assessments (a tree with full hint texts and a rated,
// described leaf in every leaf position; about 1 KB per node over both files):
//  - BM_ReadBytesAndSplit/N: the floor, reading both files' bytes and splitting them into lines
//  - BM_LoadAndClassify/N: loading the tree, reading every rating, classifying and aggregating
//    (files parsed afresh in every iteration)
//  - BM_WriteNodeRating: one rating written into a 2 MB assessment file; the counter
//    "rewrites" is the number of file rewrites per write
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

QByteArray text(int seed, int length)
{
    static const QByteArray words =
        "Gef\xe4hrdung durch bewegte Maschinenteile und scharfe Kanten, "
        "Quetsch- und Scherstellen an Zuf\xfchrungen ";
    QByteArray out;
    out.reserve(length);
    for (int i = 0; out.size() < length; ++i)
        out += words.at((seed + i) % words.size());
    return out.left(length);
}

struct Assessment {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/velor-bench-XXXXXX")};
    QString tre;
    QString dat;
    qint64 bytes = 0;

    // Top folders of 100 nodes: 9 sub-folders with 10 leaves each.
    explicit Assessment(int nodes)
    {
        tre = dir.filePath(QStringLiteral("ABCD1234.tre"));
        dat = dir.filePath(QStringLiteral("ABCD1234.dat"));
        QByteArray index = "[~Baumknoten]\r\nanzahl=" + QByteArray::number(nodes) + "\r\n";
        QByteArray sections;
        QByteArray ratings =
            "[Kopfdaten]\r\ndatum=01.02.2025\r\nbeschreibung=Halle\r\nBewertung=0\r\n";
        for (int i = 0; i < nodes; ++i) {
            const int id = i + 1;
            const int inTop = i % 100;
            const int level = inTop == 0 ? 0 : (inTop - 1) % 11 == 0 ? 1 : 2;
            index += QByteArray::number(i) + '=' + QByteArray::number(id) + "\r\n";
            sections += '[' + QByteArray::number(id) + "]\r\nerlaeuterung=" + text(i, 250) +
                        "\r\neinstufung=" + text(i + 1, 120) +
                        "\r\nerschwernis=" + text(i + 2, 80) +
                        "\r\nerlaeuterung2=" + text(i + 3, 60) + "\r\ncaption=Knoten " +
                        QByteArray::number(i) + "\r\nlevel=" + QByteArray::number(level) +
                        "\r\nparent=" + QByteArray::number(i) + "\r\n";
            if (level == 2) {
                ratings +=
                    '[' + QByteArray::number(id) + "]\r\nGefBeschr1=" + text(i, 70) +
                    "\r\nGefBeschr2=" + text(i + 5, 50) +
                    "\r\nGefBeschrlines=2\r\n"
                    "MTe=1\r\nMOrg=0\r\nMPer=1\r\nMZus1=0\r\nMZus2=0\r\nMZus3=0\r\nUntThema=0\r\n"
                    "MVerantwortlich=Meier\r\nMPruefer=Schulz\r\nMFestlegen=01.03.2025\r\n"
                    "MDurchfuehren=01.04.2025\r\nMGeprueft=\r\nMErledigt=0\r\nMWiedervorlage="
                    "45800\r\n"
                    "MBeschr1=" +
                    text(i + 7, 60) + "\r\nMBeschrlines=1\r\nMAnmerkung1=" + text(i + 9, 40) +
                    "\r\nMAnmerkunglines=1\r\nzeile=" + QByteArray::number(i % 5 + 1) +
                    "\r\nspalte=" + QByteArray::number(i % 7 - 1) +
                    "\r\nseverity=-1\r\nlikelihood=-1\r\n";
            }
        }
        write(tre, index + sections);
        write(dat, ratings);
    }

    void write(const QString& path, const QByteArray& data)
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(data);
        bytes += data.size();
    }
};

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

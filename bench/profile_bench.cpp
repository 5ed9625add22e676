// Hazard profile figures on a generated 2,000-node assessment (top folders of 100 nodes with
// 9 sub-folders of 10 rated, described leaves; full hint texts), files parsed afresh each time:
//  - BM_LoadAssessment: the floor, LoadAssessment of the same files
//  - BM_BaueProfilAuf: building the profile with its rows (records, folders, N, GK, rows)
//  - BM_AtomicWrite: one atomic write of the bytes of the marks file
//  - BM_WriteProfileMarks: writing the marks file of the profile (about 1,800 leaves)
//  - BM_SerializeProfileMarks: only building the bytes of that file
// Targets: BaueProfilAuf <= 1.3 x LoadAssessment; WriteProfileMarks <= 2 x AtomicWrite.
#include "assessment/AssessmentLoader.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"
#include "profile/Profile.h"
#include "profile/ProfileMarks.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace velor;

namespace {

// text builds length bytes by cycling through words, starting at offset seed. For example, seed 3
// with length 5 takes bytes 3 to 7, and different seeds give shifted texts.
QByteArray text(int seed, int length)
{
    static const QByteArray words =
        "Gef\xe4hrdung durch bewegte Maschinenteile und scharfe Kanten, "
        "Quetsch- und Scherstellen an Zuf\xfchrungen ";
    QByteArray out;
    for (int i = 0; out.size() < length; ++i)
        out += words.at((seed + i) % words.size());
    return out.left(length);
}

struct Fixture {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/velor-profile-bench-XXXXXX")};
    QString tre, dat;

    // The nodes form blocks of 100. The first node of each block is a top folder at level 0. Where
    // (inTop - 1) % 11 == 0, that is inTop = 1, 12, ..., 89, there are 9 sub-folders at level 1.
    // The other 90 nodes are level 2 leaves, 10 under each sub-folder.
    explicit Fixture(int nodes)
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
            // Worked example: i = 112 gives inTop = 12, and 11 % 11 == 0, so level 1. i = 113
            // gives level 2.
            const int level = inTop == 0 ? 0 : (inTop - 1) % 11 == 0 ? 1 : 2;
            // The index maps the position i to the section id i + 1, so section ids start at 1.
            index += QByteArray::number(i) + '=' + QByteArray::number(id) + "\r\n";
            sections += '[' + QByteArray::number(id) + "]\r\nerlaeuterung=" + text(i, 250) +
                        "\r\neinstufung=" + text(i + 1, 120) + "\r\ncaption=Knoten " +
                        QByteArray::number(i) + "\r\nlevel=" + QByteArray::number(level) + "\r\n";
            // Only leaves get a rating section. zeile ranges from 1 to 5 and spalte from -1 to 5,
            // so the leaves spread across several cells.
            if (level == 2)
                ratings += '[' + QByteArray::number(id) + "]\r\nGefBeschr1=" + text(i, 70) +
                           "\r\nGefBeschrlines=1\r\nMTe=1\r\nMVerantwortlich=Meier\r\nMBeschr1=" +
                           text(i + 7, 60) +
                           "\r\nMBeschrlines=1\r\nzeile=" + QByteArray::number(i % 5 + 1) +
                           "\r\nspalte=" + QByteArray::number(i % 7 - 1) +
                           "\r\nseverity=-1\r\nlikelihood=-1\r\n";
        }
        // The ".tre" file holds the index first, followed by every node section.
        write(tre, index + sections);
        write(dat, ratings);
        write(dir.filePath(QStringLiteral("apinfo.dat")), "[Arbeitssystem]\r\nAPlatz=Halle\r\n");
    }
    static void write(const QString& path, const QByteArray& data)
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(data);
    }
};

Fixture& fixture()
{
    // 2,000 nodes give 20 top folders and 1,800 leaves, which is the "about 1,800 leaves" in the
    // marks file.
    static Fixture f(2000);
    return f;
}

void BM_LoadAssessment(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        // The cache is dropped in every iteration, so each load parses the files afresh.
        IniFile::dropCache();
        const LoadedAssessment a = LoadAssessment(f.tre, f.dat);
        benchmark::DoNotOptimize(a.tree.size());
    }
}

void BM_BaueProfilAuf(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        IniFile::dropCache();
        TProfil p = BaueProfilAuf(f.dir.path(), QStringLiteral("ABCD1234"));
        // Building the rows is inside the timed loop, so BaueProfilAuf is compared to
        // LoadAssessment including its rows.
        BuildProfileRows(p);
        benchmark::DoNotOptimize(p.FaktorenListe.size());
    }
}

void BM_AtomicWrite(benchmark::State& state)
{
    Fixture& f = fixture();
    // The profile and its bytes are built before the loop, so only writeAtomic is timed. The
    // separate name "plain.lmr" keeps it apart from the marks file.
    const TProfil p = BaueProfilAuf(f.dir.path(), QStringLiteral("ABCD1234"));
    const QByteArray bytes = SerializeProfileMarks(p);
    const QString path = f.dir.filePath(QStringLiteral("plain.lmr"));
    for (auto _ : state)
        benchmark::DoNotOptimize(Fs::writeAtomic(path, bytes));
    state.counters["KB"] = static_cast<double>(bytes.size()) / 1e3;
}

void BM_WriteProfileMarks(benchmark::State& state)
{
    Fixture& f = fixture();
    // This time covers serializing and writing together, and it is checked against the 2 x
    // AtomicWrite target.
    const TProfil p = BaueProfilAuf(f.dir.path(), QStringLiteral("ABCD1234"));
    const QString path = f.dir.filePath(QStringLiteral("ABCD1234.lmr"));
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteProfileMarks(p, path));
}

void BM_SerializeProfileMarks(benchmark::State& state)
{
    Fixture& f = fixture();
    const TProfil p = BaueProfilAuf(f.dir.path(), QStringLiteral("ABCD1234"));
    for (auto _ : state)
        benchmark::DoNotOptimize(SerializeProfileMarks(p).size());
}

} // namespace

// Benchmarks run in registration order, so serializing is measured first.
BENCHMARK(BM_SerializeProfileMarks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAssessment)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaueProfilAuf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AtomicWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteProfileMarks)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

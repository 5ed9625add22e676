// Keyed-file figures on a generated 1 MB assessment-like file (500 sections x 40 keys):
//  - BM_ReadBytesAndSplit: the floor, reading the file's bytes and splitting them into lines
//  - BM_ReadEveryKey / BM_ReadEveryKeyScoped: every key read once through IniFile (cache
//    checked per access / once for the whole load)
//  - BM_ReparsePerRead: the per-call private-profile behaviour, parsing the file for each read
//  - BM_WriteBytesOnce / BM_KeyedWrite: writing the file's bytes once vs one keyed write
#include "ini/IniDocument.h"
#include "ini/IniFile.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

using namespace velor;

namespace {

// The fixture holds 500 x 40 = 20,000 key lines. BM_ReparsePerRead's note about "the full 20000"
// refers to this total.
constexpr int kSections = 500;
constexpr int kKeys = 40;

// Fixture builds the file in a temporary directory. It keeps the section and key names so the read
// benchmarks can visit each key once.
struct Fixture {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/velor-bench-XXXXXX")};
    QString path;
    QStringList sections;
    QStringList keys;

    Fixture()
    {
        path = dir.filePath(QStringLiteral("ABCD1234.dat"));
        QByteArray data;
        for (int k = 0; k < kKeys; ++k)
            keys.append(QStringLiteral("Schluessel%1").arg(k));
        for (int s = 0; s < kSections; ++s) {
            // Section names are 100000 + 7s, for example s = 3 gives "100021". They stay distinct
            // and six digits long up to s = 499, which gives "103493".
            sections.append(QString::number(100000 + s * 7));
            data += '[' + sections.back().toLatin1() + "]\r\n";
            // Each value ends with s * kKeys + k, so every key's value is different. For example,
            // section 2, key 5 ends in "Wert 85".
            for (int k = 0; k < kKeys; ++k)
                data += keys[k].toLatin1() + '=' +
                        QByteArray("Gef\xe4hrdung durch bewegte Maschinenteile, Wert ") +
                        QByteArray::number(s * kKeys + k) + "\r\n";
        }
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(data);
    }
};

// The function-local static builds the file once per process, on the first benchmark that asks for
// it. Every benchmark here shares that one file.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_ReadBytesAndSplit(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        const auto bytes = Fs::readAll(f.path);
        // Splitting on '\n' leaves the '\r' on each line. Because the data ends with "\r\n", the
        // last piece is empty, so the list has 20,501 entries.
        const QList<QByteArray> lines = bytes->split('\n');
        benchmark::DoNotOptimize(lines.size());
    }
}

// One IniFile reads all 20,000 keys. Summing the value lengths gives DoNotOptimize something that
// depends on every read.
void readAll(const Fixture& f)
{
    IniFile ini(f.path);
    qsizetype total = 0;
    for (const QString& s : f.sections)
        for (const QString& k : f.keys)
            total += ini.readString(s, k).size();
    benchmark::DoNotOptimize(total);
}

void BM_ReadEveryKey(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        // The cache is dropped at the start of every iteration, so no iteration reuses what the
        // previous one loaded.
        IniFile::dropCache();
        readAll(f);
    }
}

void BM_ReadEveryKeyScoped(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        IniFile::dropCache();
        IniFile ini(f.path);
        // The scope lives until the end of the iteration body, so it covers the whole readAll
        // call. readAll still creates its own IniFile for the same path.
        IniFile::ReadScope scope(ini);
        readAll(f);
    }
}

void BM_ReparsePerRead(benchmark::State& state)
{
    // Parsing the whole file for every read; measured over 200 reads and scaled per key in
    // the report (the full 20000 would take minutes).
    Fixture& f = fixture();
    for (auto _ : state) {
        // The loop index i runs from 0 to 199, so it picks sections 0 to 199 and cycles through
        // keys 0 to 39. For example, i = 45 reads section index 45, key 5.
        for (int i = 0; i < 200; ++i) {
            IniDocument doc(*Fs::readAll(f.path));
            QByteArray v;
            doc.find(f.sections[i % kSections], f.keys[i % kKeys], &v);
            benchmark::DoNotOptimize(v);
        }
    }
    // The "reads" counter lets the report divide the time per iteration by 200.
    state.counters["reads"] = 200;
}

void BM_WriteBytesOnce(benchmark::State& state)
{
    Fixture& f = fixture();
    // The bytes are read once, outside the timed loop. Writing to "plain.dat" leaves the fixture
    // file untouched.
    const QByteArray bytes = *Fs::readAll(f.path);
    const QByteArray target = QFile::encodeName(f.dir.filePath(QStringLiteral("plain.dat")));
    // Arg(0) measures the write without fdatasync and Arg(1) with it.
    const bool sync = state.range(0) != 0;
    for (auto _ : state) {
        const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(::write(fd, bytes.constData(), bytes.size()));
        if (sync)
            ::fdatasync(fd);
        ::close(fd);
    }
}

void BM_KeyedWrite(benchmark::State& state)
{
    Fixture& f = fixture();
    // Sync writes are set from the argument here and switched back on afterwards, so benchmarks
    // that run later see sync writes enabled.
    Fs::setSyncWrites(state.range(0) != 0);
    IniFile::dropCache();
    IniFile ini(f.path);
    // This read loads the file before timing starts, so the loop measures only the keyed writes.
    ini.readString(f.sections[0], f.keys[0]);
    int i = 0;
    for (auto _ : state)
        ini.writeString(f.sections[250], f.keys[20], QString::number(++i));
    Fs::setSyncWrites(true);
}

} // namespace

BENCHMARK(BM_ReadBytesAndSplit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadEveryKey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadEveryKeyScoped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReparsePerRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteBytesOnce)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyedWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

// BM_ParseOnly is registered by the static initializer at its BENCHMARK line, which runs before
// main even though it follows BENCHMARK_MAIN. It times one full parse plus one lookup, the unit
// that BM_ReparsePerRead repeats 200 times.
static void BM_ParseOnly(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        IniDocument doc(*Fs::readAll(f.path));
        QByteArray v;
        doc.find(f.sections[0], f.keys[0], &v);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

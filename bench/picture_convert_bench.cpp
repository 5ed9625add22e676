// Converting the hazard pictures of one assessment to normal print quality, measured in the
// same run as a full decode of the same files; the list of sizes; and the peak memory of a
// conversion by velor-cli.
//
//   BM_DecodeAll       read + full decode of the 50 full-size copies (the reference)
//   BM_ConvertAll      the conversion loop at "normale Qualität" (read, reduce, write)
//   BM_BuildList       picture names and both sizes of every row (headers only)
//   BM_CliPeakMemory   one `velor-cli pictures` run in a child process: peak RSS in MB
#include "assessment/AssessmentPictures.h"
#include "picture/Jpeg.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <fcntl.h>
#include <random>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace {

constexpr int kPictures = 50;
const QString kKey = QStringLiteral("AB12CD34");

// A 12 MP camera-like picture (4000 x 3000) at quality 90: smooth colours with fine detail
// and noise in the brightness; `seed` varies the noise so the files differ.
QByteArray cameraPicture(unsigned seed)
{
    QImage img(4000, 3000, QImage::Format_RGB888);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> noise(-12, 12);
    for (int y = 0; y < img.height(); ++y) {
        uchar* row = img.scanLine(y);
        for (int x = 0; x < img.width(); ++x) {
            const double fx = x / 4000.0, fy = y / 3000.0;
            const int detail = int(18 * std::sin(x * 0.9) * std::cos(y * 0.7)) + noise(rng);
            row[x * 3] = static_cast<uchar>(
                std::clamp(int(128 + 100 * std::sin(fx * 9 + fy * 3)) + detail, 0, 255));
            row[x * 3 + 1] =
                static_cast<uchar>(std::clamp(int(120 + 90 * std::cos(fy * 7)) + detail, 0, 255));
            row[x * 3 + 2] = static_cast<uchar>(
                std::clamp(int(100 + 80 * std::sin(fx * fy * 20)) + detail, 0, 255));
        }
    }
    return *velor::encodeJpeg(img, 90);
}

// A data root with one work system whose assessment has 50 nodes with a picture each.
struct Fixture {
    QTemporaryDir root{QStringLiteral("/tmp/velor-bench-XXXXXX")};
    QString ws;
    QStringList names;
    qint64 bytes = 0;

    Fixture()
    {
        using namespace velor;
        ws = Path::dir(Path::join(root.path(), QStringLiteral("daten/00001")));
        Fs::makePath(FullSizePictureDirectory(ws));
        const QByteArray pictures[2] = {cameraPicture(1), cameraPicture(2)};
        QByteArray tree = "[~Baumknoten]\r\nanzahl=" + QByteArray::number(kPictures) + "\r\n";
        QByteArray dat = "[Kopfdaten]\r\nBewertung=0\r\n";
        for (int i = 0; i < kPictures; ++i) {
            const QString name =
                QStringLiteral("%1.jpg").arg(0x0A000000 + i, 8, 16, QLatin1Char('0'));
            names.append(name);
            tree += QByteArray::number(i) + "=" + QByteArray::number(i + 1) + "\r\n";
            dat += "[" + QByteArray::number(i + 1) + "]\r\nbilddatei=" + name.toLatin1() + "\r\n";
            const QByteArray& data = pictures[i % 2];
            bytes += data.size();
            Fs::writeAtomic(Path::join(FullSizePictureDirectory(ws), name), data);
            Fs::writeAtomic(Path::join(PictureDirectory(ws), name), data);
        }
        Fs::writeAtomic(Path::join(ws, kKey + QStringLiteral(".tre")), tree);
        Fs::writeAtomic(Path::join(ws, kKey + QStringLiteral(".dat")), dat);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_DecodeAll(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        for (const QString& name : f.names) {
            const auto data =
                velor::Fs::readAll(velor::Path::join(velor::FullSizePictureDirectory(f.ws), name));
            QImage img = velor::decodeJpeg(*data);
            benchmark::DoNotOptimize(img.constBits());
        }
    }
    state.counters["MB"] = f.bytes / 1e6;
}
BENCHMARK(BM_DecodeAll)->Unit(benchmark::kMillisecond)->MinTime(10.0);

void BM_ConvertAll(benchmark::State& state)
{
    Fixture& f = fixture();
    int converted = 0;
    for (auto _ : state)
        converted = velor::ConvertPictures(f.ws, f.names, velor::PictureQuality::Normal).converted;
    state.counters["converted"] = converted;
}
BENCHMARK(BM_ConvertAll)->Unit(benchmark::kMillisecond)->MinTime(10.0);

void BM_BuildList(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        const QStringList names = velor::AssessmentPictureNames(f.ws, kKey);
        for (const QString& name : names)
            benchmark::DoNotOptimize(velor::ReadPictureSizes(f.ws, name, false).original);
    }
}
BENCHMARK(BM_BuildList)->Unit(benchmark::kMillisecond);

void BM_CliPeakMemory(benchmark::State& state)
{
    Fixture& f = fixture();
    const QByteArray data =
        QFile::encodeName(QDir(f.root.path()).filePath(QStringLiteral("daten")));
    std::vector<QByteArray> args = {VELOR_CLI, "--data",        data,        "pictures",
                                    "00001",   kKey.toLatin1(), "--quality", "normal"};
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    double peakMb = 0;
    for (auto _ : state) {
        pid_t pid = 0;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid, VELOR_CLI, &actions, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("velor-cli could not be started");
            break;
        }
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        struct rusage usage {};
        wait4(pid, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("velor-cli failed");
        peakMb = std::max(peakMb, usage.ru_maxrss / 1024.0);
    }
    state.counters["peakMB"] = peakMb;
}
BENCHMARK(BM_CliPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();

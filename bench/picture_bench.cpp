// Reducing a large camera picture to normal print quality against a full decode of the
// same file, measured in one run.
#include "picture/Jpeg.h"

#include <QImage>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cmath>
#include <random>

namespace {

// Two 6000 x 4000 test pictures, coded at quality 90: 0 smooth colours with fine detail and
// noise in the brightness over the whole picture (8.4 MB), 1 smooth colours with independent
// noise in every colour channel (5.8 MB). Entropy decoding, which no reduced decode can
// skip, takes the larger share the more detail a picture holds.
const QByteArray& testPicture(int kind)
{
    static QByteArray pictures[2];
    QByteArray& data = pictures[kind];
    if (data.isEmpty()) {
        QImage img(6000, 4000, QImage::Format_RGB888);
        std::mt19937 rng(42);
        std::uniform_int_distribution<int> noise(-12, 12);
        for (int y = 0; y < img.height(); ++y) {
            uchar* row = img.scanLine(y);
            for (int x = 0; x < img.width(); ++x) {
                const double fx = x / 6000.0, fy = y / 4000.0;
                const int detail = kind == 0 ? int(18 * std::sin(x * 0.9) * std::cos(y * 0.7)) + noise(rng) : 0;
                const int r = int(128 + 100 * std::sin(fx * 9 + fy * 3)) + detail + (kind ? noise(rng) : 0);
                const int g = int(120 + 90 * std::cos(fy * 7)) + detail + (kind ? noise(rng) : 0);
                const int b = int(100 + 80 * std::sin(fx * fy * 20)) + detail + (kind ? noise(rng) : 0);
                row[x * 3] = static_cast<uchar>(std::clamp(r, 0, 255));
                row[x * 3 + 1] = static_cast<uchar>(std::clamp(g, 0, 255));
                row[x * 3 + 2] = static_cast<uchar>(std::clamp(b, 0, 255));
            }
        }
        data = *velor::encodeJpeg(img, 90);
    }
    return data;
}

// Width of the working copy at "normale Qualität" (209715 pixels).
int normalQualityWidth(int w, int h) { return static_cast<int>(std::nearbyint(w * std::sqrt(209715.0 / (double(w) * h)))); }

void BM_FullDecode(benchmark::State& state)
{
    const QByteArray& data = testPicture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QImage img = velor::decodeJpeg(data);
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["MB"] = data.size() / 1e6;
}
BENCHMARK(BM_FullDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_ShrinkToNormalQuality(benchmark::State& state)
{
    const QByteArray& data = testPicture(static_cast<int>(state.range(0)));
    const int width = normalQualityWidth(6000, 4000);
    for (auto _ : state) {
        auto out = velor::ShrinkJpegData(data, width);
        benchmark::DoNotOptimize(out->constData());
    }
    state.counters["width"] = width;
    state.counters["MB"] = data.size() / 1e6;
}
BENCHMARK(BM_ShrinkToNormalQuality)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

BENCHMARK_MAIN();

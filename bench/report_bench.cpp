// Report output: a large table to PDF at two sizes (the time must grow at most in
// proportion to the rows), and a long canvas job with many large photographs against its two
// floors measured in the same run: decoding those pictures at the placed size, and emitting
// the same text into a PDF without pictures.
#include "picture/Jpeg.h"
#include "report/PageRenderer.h"
#include "report/RaveTablePrint.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>
#include <random>
#include <sys/resource.h>

using namespace velor;
using namespace velor::report;

namespace {

// A process-wide temporary directory, created on first use. QTemporaryDir deletes it with its
// contents at exit.
QTemporaryDir& workDir()
{
    static QTemporaryDir dir(QStringLiteral("/tmp/velor-bench-XXXXXX"));
    return dir;
}

// ru_maxrss is the peak resident size of the whole process; on Linux it is in kilobytes. The
// counter is therefore never lower than the peak left by a benchmark that ran earlier in the same
// process.
double peakMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

// 12 columns, cells of 20 to 300 characters from a fixed vocabulary.
TextGrid tableOf(int rows)
{
    static const QStringList words = QStringLiteral(
        "Gefährdung Maßnahme Schutzbrille Lärm Staub Absaugung prüfen jährlich Unterweisung "
        "Gehörschutz Hautschutz, Not-Aus Lagerung/Transport Prüfung. Elektrik Leiter Gabelstapler "
        "Verantwortlicher Betriebsanweisung Sicherheitsdatenblatt")
                                        .split(u' ');
    // A fixed seed with the same draw order: the 10,000-row table is exactly the first 10,000 rows
    // of the 20,000-row one.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> len(20, 300);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(words.size()) - 1);
    TextGrid g;
    g.screenFont = QFont(QStringLiteral("Liberation Sans"), 8);
    g.screenWidths.assign(12, 120);
    std::vector<QString> captions;
    for (int c = 0; c < 12; ++c)
        captions.push_back(QStringLiteral("Spalte %1").arg(c + 1));
    // The caption row comes first, so g.rows holds rows + 1 entries.
    g.rows.push_back(captions);
    for (int r = 0; r < rows; ++r) {
        std::vector<QString> cells;
        for (int c = 0; c < 12; ++c) {
            // Words and spaces are appended until the text reaches at least n characters, then it
            // is cut to exactly n. A cell may therefore end in the middle of a word or with a
            // space.
            const int n = len(rng);
            QString s;
            while (s.size() < n)
                s += words.at(pick(rng)) + u' ';
            cells.push_back(s.left(n));
        }
        g.rows.push_back(std::move(cells));
    }
    return g;
}

void BM_TableToPdf(benchmark::State& state)
{
    const TextGrid grid = tableOf(static_cast<int>(state.range(0)));
    PdfSettings pdf;
    pdf.fileName = QDir(workDir().path()).filePath(QStringLiteral("tabelle.pdf"));
    int pages = 0;
    int wraps = 0;
    for (auto _ : state) {
        TRaveGitter g;
        g.orientation = false;
        g.mm_seitenbreite = 297;
        g.mm_seitenhoehe = 210;
        g.kopftxt = QStringLiteral("Benchmark");
        g.lastzeile = grid.rowCount() - 1;
        // std::clock measures processor time, not wall time. Drawing and PDF writing are timed
        // separately. These counters are overwritten in each iteration, and there is only one
        // iteration.
        const std::clock_t t0 = std::clock();
        const auto doc = RaveTableDocument(grid, {}, g);
        const std::clock_t t1 = std::clock();
        // If RaveTableDocument returns no document, the short circuit skips WritePdf and the run
        // is marked failed.
        if (!doc || !WritePdf(*doc, pdf))
            state.SkipWithError("table print failed");
        state.counters["draw_s"] = double(t1 - t0) / CLOCKS_PER_SEC;
        state.counters["pdf_s"] = double(std::clock() - t1) / CLOCKS_PER_SEC;
        pages = doc ? static_cast<int>(doc->pages.size()) : 0;
        // seitenzahl is read from g after the table is printed and is reported as "groups".
        wraps = g.seitenzahl;
    }
    state.counters["pages"] = pages;
    state.counters["groups"] = wraps;
    state.counters["peak_MB"] = peakMb();
}
BENCHMARK(BM_TableToPdf)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Ten distinct 4000 x 3000 photographs on disk, placed 300 times.
const QStringList& photoFiles()
{
    // The static list is filled on the first call only. Later calls return the same ten paths
    // without writing any picture again.
    static QStringList files;
    if (files.isEmpty()) {
        std::mt19937 rng(3);
        std::uniform_int_distribution<int> noise(-10, 10);
        for (int k = 0; k < 10; ++k) {
            QImage img(4000, 3000, QImage::Format_RGB888);
            for (int y = 0; y < img.height(); ++y) {
                uchar* row = img.scanLine(y);
                for (int x = 0; x < img.width(); ++x) {
                    const int n = noise(rng);
                    // Each channel is a gradient plus noise of −10 to 10, clamped to 0 to 255. For
                    // example, at x = 300 and k = 1 the red value is (300 + 97) % 256 = 141 plus
                    // the noise. The shift by k makes the ten pictures differ.
                    row[3 * x] = static_cast<uchar>(std::clamp((x + 97 * k) % 256 + n, 0, 255));
                    row[3 * x + 1] = static_cast<uchar>(std::clamp((y + 31 * k) % 256 + n, 0, 255));
                    // (x ^ y) >> 3 gives a blocky pattern in the blue channel, on top of the two
                    // gradients.
                    row[3 * x + 2] = static_cast<uchar>(std::clamp(((x ^ y) >> 3) % 256 + n, 0, 255));
                }
            }
            const QString name = QStringLiteral("foto%1.jpg").arg(k);
            SaveBitmapAsJpeg(img, workDir().path(), name, 85);
            files.append(QDir(workDir().path()).filePath(name));
        }
    }
    return files;
}

constexpr int kPages = 500;
constexpr int kPictures = 300;
// Left 20, top 150, width 80, height 60. right() and bottom() therefore give 100 and 210.
const QRectF kPlaced(20, 150, 80, 60); // mm

// The protocol-like job: 500 pages of text lines, a photograph on 300 of them.
ReportDocument pictureJob(bool withPictures)
{
    const QStringList& files = photoFiles();
    ReportCanvas c;
    c.SetMarginTop(20);
    c.SetMarginLeft(20);
    c.SetFont(QStringLiteral("Arial"), 10);
    // The line spacing is 1.1 times the height of the 10-point font.
    c.SetLineHeight(c.GetFontHeight() * 1.1);
    for (int p = 0; p < kPages; ++p) {
        if (p > 0)
            c.NewPage();
        for (int l = 0; l < 25; ++l) {
            c.PrintLeft(QStringLiteral("Seite %1, Zeile %2: Gefährdung durch Lärm, Maßnahme Gehörschutz tragen.")
                            .arg(p + 1)
                            .arg(l + 1),
                        20);
            c.NewLine();
        }
        // Pictures go on pages 0 to 299 only. With ten files cycled by p % 10, each file is placed
        // 30 times.
        if (withPictures && p < kPictures)
            c.PrintBitmapRect(kPlaced.left(), kPlaced.top(), kPlaced.right(), kPlaced.bottom(),
                              files.at(p % files.size()));
    }
    return c.takeDocument();
}

void BM_PictureJob(benchmark::State& state)
{
    // The pictures are generated outside the timed loop, so their creation is not measured.
    photoFiles();
    PdfSettings pdf;
    pdf.fileName = QDir(workDir().path()).filePath(QStringLiteral("protokoll.pdf"));
    // 300 dpi, the same resolution BM_FloorDecodePlaced decodes at.
    pdf.resolution = 300;
    for (auto _ : state) {
        const ReportDocument doc = pictureJob(true);
        if (!WritePdf(doc, pdf))
            state.SkipWithError("pdf failed");
    }
    state.counters["peak_MB"] = peakMb();
}
BENCHMARK(BM_PictureJob)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// Floor 1: the 300 pictures decoded at the placed size (300 dpi), files read included.
void BM_FloorDecodePlaced(benchmark::State& state)
{
    const QStringList& files = photoFiles();
    // Millimetres to pixels at 300 dpi, rounded up: 80 × 300 / 25.4 = 944.9 gives 945, and 60 ×
    // 300 / 25.4 = 708.7 gives 709.
    const QSize placed(static_cast<int>(std::ceil(kPlaced.width() * 300 / 25.4)),
                       static_cast<int>(std::ceil(kPlaced.height() * 300 / 25.4)));
    for (auto _ : state) {
        for (int i = 0; i < kPictures; ++i) {
            // Each of the 300 placements loads its file again, the same way the picture job refers
            // to it by path.
            QImage img = LoadPictureScaled(files.at(i % files.size()), placed);
            benchmark::DoNotOptimize(img);
        }
    }
}
BENCHMARK(BM_FloorDecodePlaced)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// Floor 2: the same text into a PDF without pictures.
void BM_FloorTextPdf(benchmark::State& state)
{
    PdfSettings pdf;
    pdf.fileName = QDir(workDir().path()).filePath(QStringLiteral("text.pdf"));
    for (auto _ : state) {
        // The same 500 pages and 25 lines per page as BM_PictureJob, only without the pictures.
        const ReportDocument doc = pictureJob(false);
        if (!WritePdf(doc, pdf))
            state.SkipWithError("pdf failed");
    }
}
BENCHMARK(BM_FloorTextPdf)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

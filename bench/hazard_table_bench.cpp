// The landscape part of the protocol to PDF: the hazard table of N leaves (three-paragraph
// descriptions and measures, a 4000 x 3000 photograph on every second leaf) after a
// substance table of 60 rows x 29 columns, against its floor measured in the same run:
// decoding every picture at the size it is placed at, plus writing the same text lines
// into an empty PDF. Counters: protocol and floor in ms, their ratio, pages, and the peak
// resident memory of the process (run one size per process to read it per size).
#include "picture/Jpeg.h"
#include "platform/Cp1252.h"
#include "report/PageRenderer.h"
#include "report/protocol/ProtocolJob.h"
#include "special/SubstanceColumns.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <ctime>
#include <map>
#include <random>
#include <sys/resource.h>
#include <unistd.h>

using namespace velor;
using namespace velor::report;

namespace {

// Builds, once per leaf count, a work system whose hazard tree has areas, groups of ten and leaves
// of ten. It adds a 60-row substance table and hard-linked photographs, then reads it back as
// `ProtocolSources`. `BM_LandscapeProtocolVsFloor` times `DrawProtocol` plus `WriteProtocolPdfs`,
// then with timing paused times `floorMs` over the drawn landscape document. Wall and thread-CPU
// sums are averaged per iteration into counters. `BM_PagesOfEachTable` draws each table alone to
// count its pages. `main` selects the offscreen platform before creating the `QGuiApplication`, so
// no display is needed.
QTemporaryDir& workDir()
{
    // One static directory under /tmp holds every generated size, the photo and the PDFs; it is
    // removed at exit.
    static QTemporaryDir dir(QStringLiteral("/tmp/velor-bench-XXXXXX"));
    return dir;
}

// Words are drawn uniformly from a fixed list that includes attached punctuation and umlauts. The
// generator is passed by reference, so the text depends on the seed and the order of calls.
QString sentence(std::mt19937& rng, int words)
{
    static const QStringList vocabulary =
        QStringLiteral("Gefährdung Maßnahme Schutzbrille Lärm Staub Absaugung prüfen jährlich "
                       "Unterweisung Gehörschutz Hautschutz, Not-Aus Lagerung/Transport Prüfung. "
                       "Quetschstelle Schutzgitter Verriegelung Betriebsanweisung Presse")
            .split(u' ');
    std::uniform_int_distribution<int> pick(0, static_cast<int>(vocabulary.size()) - 1);
    QStringList out;
    for (int i = 0; i < words; ++i)
        out << vocabulary.at(pick(rng));
    return out.join(u' ');
}

void write(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // The text is stored encoded by `Cp1252::encode`; `Truncate` lets a rewrite replace older
    // content.
    f.write(Cp1252::encode(text));
}

// One photograph of 4000 x 3000 with texture (a flat picture would decode unrealistically
// fast), written once; the pictures of the leaves are hard links to it.
QString photo()
{
    // Caches the path: only the first call draws and encodes the picture.
    static QString path;
    if (!path.isEmpty())
        return path;
    QImage img(4000, 3000, QImage::Format_RGB32);
    std::mt19937 rng(3);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // Each channel is a gradient plus noise 0..39, modulo 256: x = 32, y = 24, n = 5 gives
            // (2+5, 2+5, 56/20+5) = (7, 7, 7).
            const int n = static_cast<int>(rng() % 40);
            line[x] = qRgb((x / 16 + n) % 256, (y / 12 + n) % 256, ((x + y) / 20 + n) % 256);
        }
    }
    path = workDir().path() + QStringLiteral("/photo.jpg");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(*encodeJpeg(img, 85));
    return path;
}

// The work system of a size, made once.
ProtocolSources sourcesOf(int leaves)
{
    // Keyed by leaf count, so each size is built and parsed once even when several benchmarks use
    // it.
    static std::map<int, ProtocolSources> made;
    if (auto it = made.find(leaves); it != made.end())
        return it->second;
    std::mt19937 rng(17);
    // Each size gets its own folder, e.g. "n600/00001/", so sizes never share files.
    const QString ws = workDir().path() + QStringLiteral("/n%1/00001/").arg(leaves);
    write(ws + QStringLiteral("apinfo.dat"), QStringLiteral("[Arbeitssystem]\r\nAPlatz=Halle\r\n"));
    QDir().mkpath(ws + QStringLiteral("Bilder"));
    const QByteArray photoPath = QFile::encodeName(photo());

    // Top folders of 10 groups of 10 leaves.
    QString index, sections;
    QString dat = QStringLiteral("[Kopfdaten]\r\ndatum=01.02.2026\r\nbewertung=2\r\n");
    int n = 0;
    int id = 1;
    // Adds the index line "position=id" and the node's section, then returns the id. The first
    // call writes "0=1" and returns 1, leaving n = 1 and id = 2.
    auto node = [&](int level, const QString& caption) {
        index += QStringLiteral("%1=%2\r\n").arg(n++).arg(id);
        sections +=
            QStringLiteral("[%1]\r\ncaption=%2\r\nlevel=%3\r\n").arg(id).arg(caption).arg(level);
        return id++;
    };
    // `leaf` advances only in the inner loop. 600 leaves give 6 areas, 60 groups and 666 nodes;
    // 300 give 333.
    for (int leaf = 0; leaf < leaves;) {
        node(0, QStringLiteral("Bereich %1").arg(leaf / 100 + 1));
        for (int g = 0; g < 10 && leaf < leaves; ++g) {
            node(1, QStringLiteral("Gruppe %1").arg(g + 1));
            for (int l = 0; l < 10 && leaf < leaves; ++l, ++leaf) {
                const int lid = node(2, QStringLiteral("Gefährdung %1").arg(leaf + 1));
                // Severity cycles through 1..5 and likelihood through 1..4 as the leaf number
                // grows.
                dat += QStringLiteral("[%1]\r\nseverity=%2\r\nlikelihood=%3\r\n")
                           .arg(lid)
                           .arg(leaf % 5 + 1)
                           .arg(leaf % 4 + 1);
                dat += QStringLiteral("GefBeschrlines=3\r\n");
                for (int p = 1; p <= 3; ++p)
                    dat += QStringLiteral("GefBeschr%1=").arg(p) + sentence(rng, 14) + "\r\n";
                dat += QStringLiteral("MBeschrlines=3\r\n");
                for (int p = 1; p <= 3; ++p)
                    dat += QStringLiteral("MBeschr%1=").arg(p) + sentence(rng, 18) + "\r\n";
                dat += QStringLiteral("MVerantwortlich=Meier\r\nMPruefer=Schulz\r\n"
                                      "MFestlegen=01.03.2026\r\nMDurchfuehren=01.04.2026\r\n"
                                      "MAnmerkung=") +
                       sentence(rng, 8) + "\r\n";
                // Even leaves get a picture, e.g. lid 3 is "P0000003.jpg". A hard link keeps one
                // photo on disk; if linking fails, the photo is copied instead.
                if (leaf % 2 == 0) {
                    const QString name = QStringLiteral("P%1.jpg").arg(lid, 7, 10, QChar(u'0'));
                    const QByteArray target =
                        QFile::encodeName(ws + QStringLiteral("Bilder/") + name);
                    if (::link(photoPath.constData(), target.constData()) != 0)
                        QFile::copy(photo(), QString::fromLocal8Bit(target));
                    dat += QStringLiteral("bilddatei=") + name + "\r\n";
                }
            }
        }
    }
    // 60 substances x 29 columns.
    dat += QStringLiteral("[GStoffTabelle]\r\nLines=60\r\n");
    // Row r of each substance column is stored under key + r, with one to three words.
    for (int r = 1; r <= 60; ++r)
        for (const TSubstanceColumn& c : SubstanceColumns())
            dat += QString::fromUtf8(c.key) + QString::number(r) + u'=' +
                   sentence(rng, 1 + static_cast<int>(rng() % 3)) + "\r\n";
    // The tree file is written after the loop because `anzahl` needs the final node count; the
    // index precedes the sections.
    write(ws + QStringLiteral("AB12CD34.tre"),
          QStringLiteral("[~Baumknoten]\r\nanzahl=%1\r\n").arg(n) + index + sections);
    write(ws + QStringLiteral("AB12CD34.dat"), dat);
    const ProtocolSources s = ProtocolSources::read(
        ws, QStringLiteral("AB12CD34"), workDir().path() + QStringLiteral("/"),
        workDir().path() + QStringLiteral("/"), QDate(2026, 12, 13));
    // The parsed sources are cached, so later calls skip both the file writing and the reading.
    made[leaves] = s;
    return s;
}

TPage pageSetup()
{
    TPage page;
    // All print elements are cleared first, so only the two tables enabled below are drawn.
    page.PrintElement.fill(false);
    page.PrintElement[ElemHazards] = true;
    page.PrintElement[ElemSubstances] = true;
    page.lmmdrucken = false;
    page.rtfdatei1enabled = false;
    page.gmmin = 0;
    page.gmmax = 9999;
    page.druckemassn = 0;
    page.showdauerfolgen = true;
    page.headertype = {CellWorkSystem, 0, CellPage};
    page.footertype = {CellPrintDate, 0, CellPage};
    page.GefStoffKey.fill(QString());
    page.GefStoffTitel.fill(QString());
    // Column 0 is the position column; substance columns occupy slots 1 onward, hence c + 1 below.
    page.GefStoffKey[0] = QStringLiteral(" ");
    page.GefStoffTitel[0] = QStringLiteral("Pos.");
    page.GefStoffAusr[0] = 2;
    for (size_t c = 0; c < SubstanceColumns().size(); ++c) {
        page.GefStoffKey[c + 1] = QString::fromUtf8(SubstanceColumns()[c].key);
        page.GefStoffTitel[c + 1] = QString::fromUtf8(SubstanceColumns()[c].caption);
    }
    page.fuerpdf = true;
    page.pdfquerformatdatei = workDir().path() + QStringLiteral("/querformat.pdf");
    return page;
}

// CPU time of this thread in ms (the machine may be shared: wall times vary with its load).
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double peakMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Linux reports `ru_maxrss` in kilobytes. It is a peak for the whole process and never falls,
    // so later sizes show the largest so far.
    return u.ru_maxrss / 1024.0;
}

// The floor of a drawn document: every picture decoded at its placed size, and the text
// lines written into an empty PDF. Milliseconds.
double floorMs(const ReportDocument& doc, const PdfSettings& settings)
{
    QElapsedTimer t;
    t.start();
    // The resolution is clamped to 72..2400 and divided by 25.4 to give dots per millimetre. At
    // 300 the scale is about 11.81, so a 60-wide picture needs ceil(708.7) = 709 pixels.
    const double scale = std::clamp(settings.resolution, 72, 2400) / 25.4;
    for (const ReportPage& p : doc.pages)
        for (const ReportOp& op : p.ops)
            if (const auto* pic = std::get_if<PictureOp>(&op)) {
                const QSize want(
                    std::max(1, static_cast<int>(std::ceil(pic->rect.width() * scale))),
                    std::max(1, static_cast<int>(std::ceil(pic->rect.height() * scale))));
                // `DoNotOptimize` keeps the decoded picture from being discarded unused.
                benchmark::DoNotOptimize(LoadPictureScaled(pic->picture->path, want));
            }
    // The canvas takes the first page's size, or 297 × 210 when the document has no pages.
    ReportCanvas canvas(doc.pages.empty() ? QSizeF(297, 210) : doc.pages.front().size);
    bool first = true;
    for (const ReportPage& p : doc.pages) {
        // A new page starts before every page but the first, so the floor has as many pages as the
        // protocol.
        if (!first)
            canvas.NewPage();
        first = false;
        for (const ReportOp& op : p.ops)
            if (const auto* txt = std::get_if<TextOp>(&op)) {
                canvas.SetFont(txt->font.family(), txt->font.pointSizeF());
                canvas.SetBold(txt->font.bold());
                canvas.PrintXY(txt->pos.x(), txt->pos.y(), txt->text);
            }
    }
    // The copy changes only the file name, so the floor never overwrites the protocol's PDF.
    PdfSettings empty = settings;
    empty.fileName = workDir().path() + QStringLiteral("/leer.pdf");
    WritePdf(canvas.takeDocument(), empty);
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// The protocol's landscape part to PDF, and its floor in the same iteration.
void BM_LandscapeProtocolVsFloor(benchmark::State& state)
{
    const int leaves = static_cast<int>(state.range(0));
    const ProtocolSources sources = sourcesOf(leaves);
    const TPage page = pageSetup();
    ProtocolProgress progress;
    double protocol = 0, floor = 0, protocolCpu = 0, floorCpu = 0;
    size_t pages = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        double c = cpuMs();
        // The timed span covers both drawing and writing; CPU time comes from this thread's clock.
        ProtocolDocuments docs = DrawProtocol(page, sources, {}, progress);
        if (!WriteProtocolPdfs(docs, page).isEmpty())
            state.SkipWithError("PDF not written");
        protocol += static_cast<double>(t.nsecsElapsed()) / 1e6;
        protocolCpu += cpuMs() - c;
        // Only the last iteration's page count is kept.
        pages = docs.landscape.pages.size();
        // Timing is paused, so the row's own time covers only the protocol; the floor's cost lives
        // in its counters.
        state.PauseTiming();
        c = cpuMs();
        floor += floorMs(docs.landscape, ProtocolOutputJob(page, false).pdf);
        floorCpu += cpuMs() - c;
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["protocol_ms"] = protocol / n;
    state.counters["floor_ms"] = floor / n;
    // Ratios are 0 when the floor measured nothing, which avoids dividing by zero.
    state.counters["ratio"] = floor > 0 ? protocol / floor : 0;
    state.counters["protocol_cpu_ms"] = protocolCpu / n;
    state.counters["floor_cpu_ms"] = floorCpu / n;
    state.counters["ratio_cpu"] = floorCpu > 0 ? protocolCpu / floorCpu : 0;
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["peak_MB"] = peakMb();
}

// Pages of each table alone (drawing only).
void BM_PagesOfEachTable(benchmark::State& state)
{
    const ProtocolSources sources = sourcesOf(static_cast<int>(state.range(0)));
    // Two setups, each with one table switched off, so each count covers one table only.
    TPage hazards = pageSetup();
    hazards.PrintElement[ElemSubstances] = false;
    TPage substances = pageSetup();
    substances.PrintElement[ElemHazards] = false;
    ProtocolProgress progress;
    for (auto _ : state) {
        // The counters are overwritten on every iteration, so they hold the last drawing's page
        // counts.
        state.counters["hazard_pages"] = static_cast<double>(
            DrawProtocol(hazards, sources, {}, progress).landscape.pages.size());
        state.counters["substance_pages"] = static_cast<double>(
            DrawProtocol(substances, sources, {}, progress).landscape.pages.size());
    }
}

} // namespace

// Fixed, small iteration counts bound the run time, since each iteration draws and writes complete
// PDFs.
BENCHMARK(BM_PagesOfEachTable)->Arg(600)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LandscapeProtocolVsFloor)
    ->Arg(300)
    ->Arg(600)
    ->Arg(1200)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Portrait part of the protocol to PDF (about 300 pages at scale 1: memos of 200
// paragraphs, a 3,000-line "Vorgaenge.txt", the seven report sections), against its floor in
// the same run: the same text lines at the same positions drawn into an empty canvas and
// written as PDF. Scale 2 doubles every text. BM_PortraitDrawOnly shows the drawing alone.
#include "platform/Cp1252.h"
#include "report/PageRenderer.h"
#include "report/protocol/ProtocolJob.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <random>

using namespace velor;
using namespace velor::report;

namespace {

// One temporary directory for every benchmark in the process. The function-local static creates it
// on the first call. QTemporaryDir removes it with its contents when the program exits. The
// generated sources of both scales and every PDF written here live under it.
QTemporaryDir& workDir()
{
    static QTemporaryDir dir(QStringLiteral("/tmp/velor-bench-XXXXXX"));
    return dir;
}

// Draws 15 to 32 words, with repetition, from a fixed vocabulary and joins them with single
// spaces. The caller's generator advances with each draw, so the same seed and the same call order
// give the same text on every run.
QString paragraph(std::mt19937& rng)
{
    // Splitting on single spaces keeps tokens such as "Hautschutz,", "Lagerung/Transport" and
    // "Prüfung." whole. The paragraphs therefore also carry commas, slashes and full stops.
    static const QStringList words =
        QStringLiteral(
            "Gefährdung Maßnahme Schutzbrille Lärm Staub Absaugung prüfen jährlich Unterweisung "
            "Gehörschutz Hautschutz, Not-Aus Lagerung/Transport Prüfung. Elektrik Leiter "
            "Gabelstapler "
            "Verantwortlicher Betriebsanweisung Sicherheitsdatenblatt")
            .split(u' ');
    std::uniform_int_distribution<int> count(15, 32);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(words.size()) - 1);
    QStringList out;
    for (int n = count(rng); n > 0; --n)
        out << words.at(pick(rng));
    return out.join(u' ');
}

// Builds one section in the Lines/LineN form, with CRLF line ends: "[section]", then "Lines=n",
// then Line1 to Linen, each holding a generated paragraph. For n = 2 this gives four lines. Those
// are the header, "Lines=2", "Line1=…" and "Line2=…".
QString lineList(const QString& section, int n, std::mt19937& rng)
{
    QString s = u'[' + section + QStringLiteral("]\r\nLines=%1\r\n").arg(n);
    for (int i = 1; i <= n; ++i)
        s += QStringLiteral("Line%1=").arg(i) + paragraph(rng) + QStringLiteral("\r\n");
    return s;
}

// The parent folders are created first, so a file can go into a work-system folder that does not
// exist yet. Truncate replaces what an earlier write left there. The text is stored through
// Cp1252::encode.
void write(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(Cp1252::encode(text));
}

// The work system of a scale, made once.
ProtocolSources sourcesOf(int scale)
{
    // Cache keyed by scale. Every benchmark asks for the same two scales. Files are generated and
    // read back only on the first request, and later calls return a copy of the stored sources.
    static std::map<int, ProtocolSources> made;
    if (auto it = made.find(scale); it != made.end())
        return it->second;
    // A fixed seed makes the generated text of each scale the same from run to run.
    std::mt19937 rng(11);
    const QString ws = workDir().path() + QStringLiteral("/s%1/00001/").arg(scale);
    // Each memo section gets 200 lines per unit of scale: 200 at scale 1, 400 at scale 2.
    const int n = 200 * scale;
    QString apinfo = QStringLiteral("[Arbeitssystem]\r\nAPlatz=Benchmark\r\nBetrieb=Werk\r\n");
    for (const char* s : {"APDMemoVorgaenge", "APDMemoAnlagen", "APDMemoAufgabe",
                          "APDMemoArbStoffe", "APDMemoArbAnweisungen", "APDMemoBemerkungen"})
        apinfo += lineList(QString::fromLatin1(s), n, rng);
    write(ws + QStringLiteral("apinfo.dat"), apinfo);
    write(ws + QStringLiteral("AB12CD34.dat"),
          QStringLiteral("[Kopfdaten]\r\ndatum=01.02.2026\r\n"));
    QString bew;
    for (const char* s :
         {"BewMemoErgebnisse", "BewMemoPrueflisten", "BewMemoUnterweisungen",
          "BewMemoUntersuchungen", "BewMemoQualifizierung", "BewMemoZulage", "BewMemoPSA"})
        bew += lineList(QString::fromLatin1(s), n, rng);
    write(ws + QStringLiteral("AB12CD34.bew"), bew);
    QString flows;
    // There are 3,000 lines per unit of scale. Every line with i % 7 == 6 is empty; each other
    // line holds the first 90 characters of a paragraph. At scale 1, i = 6, 13, …, 2995 gives 428
    // empty lines.
    for (int i = 0; i < 3000 * scale; ++i)
        flows += (i % 7 == 6 ? QString() : paragraph(rng).left(90)) + QStringLiteral("\r\n");
    write(ws + QStringLiteral("Vorgaenge.txt"), flows);
    // The sources are parsed here, once per scale. The timed loops therefore start from the parsed
    // ProtocolSources and never from the files.
    const ProtocolSources s = ProtocolSources::read(
        ws, QStringLiteral("AB12CD34"), workDir().path() + QStringLiteral("/"),
        workDir().path() + QStringLiteral("/"), QDate(2026, 12, 13));
    made[scale] = s;
    return s;
}

// Turns off the ElemHazards and ElemSubstances elements and clears lmmdrucken. It sets the header
// and footer cell triples and, with fuerpdf set, names protokoll.pdf in the work directory. That
// file is overwritten by every iteration of BM_PortraitProtocol.
TPage pageSetup()
{
    TPage page;
    page.PrintElement[ElemHazards] = false;
    page.PrintElement[ElemSubstances] = false;
    page.lmmdrucken = false;
    page.headertype = {CellWorkSystem, 0, CellPage};
    page.footertype = {CellPrintDate, 0, CellPage};
    page.fuerpdf = true;
    page.pdfhochformatdatei = workDir().path() + QStringLiteral("/protokoll.pdf");
    return page;
}

void BM_PortraitProtocol(benchmark::State& state)
{
    const ProtocolSources sources = sourcesOf(static_cast<int>(state.range(0)));
    const TPage page = pageSetup();
    ProtocolProgress progress;
    size_t pages = 0;
    for (auto _ : state) {
        // The same progress object is passed in every iteration.
        ProtocolDocuments docs = DrawProtocol(page, sources, {}, progress);
        pages = docs.portrait.pages.size();
        // An empty result from WriteProtocolPdfs counts as success. Anything else marks the run as
        // failed.
        if (!WriteProtocolPdfs(docs, page).isEmpty())
            state.SkipWithError("PDF not written");
    }
    state.counters["pages"] = static_cast<double>(pages);
}

// The drawing alone, without the PDF file.
void BM_PortraitDrawOnly(benchmark::State& state)
{
    const ProtocolSources sources = sourcesOf(static_cast<int>(state.range(0)));
    const TPage page = pageSetup();
    ProtocolProgress progress;
    size_t pages = 0;
    for (auto _ : state) {
        ProtocolDocuments docs = DrawProtocol(page, sources, {}, progress);
        pages = docs.portrait.pages.size();
        // Nothing else reads the drawn documents, so DoNotOptimize keeps the drawing from being
        // dropped.
        benchmark::DoNotOptimize(docs);
    }
    state.counters["pages"] = static_cast<double>(pages);
}

// The floor: the protocol's text lines replayed at their positions into an empty canvas.
void BM_SameLinesIntoEmptyPdf(benchmark::State& state)
{
    const ProtocolSources sources = sourcesOf(static_cast<int>(state.range(0)));
    const TPage page = pageSetup();
    ProtocolProgress progress;
    // The protocol is drawn once, outside the timed loop. Only the replay and the PDF write are
    // measured.
    const ProtocolDocuments docs = DrawProtocol(page, sources, {}, progress);
    // The PDF settings come from the same output job the real protocol uses, so the output options
    // match. The file name is changed to leer.pdf so the protocol's own file is left alone.
    PdfSettings pdf = ProtocolOutputJob(page, true).pdf;
    pdf.fileName = workDir().path() + QStringLiteral("/leer.pdf");
    for (auto _ : state) {
        ReportCanvas canvas(QSizeF(210, 297));
        bool first = true;
        for (const ReportPage& p : docs.portrait.pages) {
            // The canvas already holds one page, so NewPage is called only before the second and
            // later pages.
            if (!first)
                canvas.NewPage();
            first = false;
            for (const ReportOp& op : p.ops) {
                // Only TextOp entries are replayed, each with its recorded font family, point
                // size, bold flag and position. Every other kind of operation is left out of the
                // floor.
                if (const auto* t = std::get_if<TextOp>(&op)) {
                    canvas.SetFont(t->font.family(), t->font.pointSizeF());
                    canvas.SetBold(t->font.bold());
                    canvas.PrintXY(t->pos.x(), t->pos.y(), t->text);
                }
            }
        }
        if (!WritePdf(canvas.takeDocument(), pdf))
            state.SkipWithError("PDF not written");
    }
    state.counters["pages"] = static_cast<double>(docs.portrait.pages.size());
}

} // namespace

// Each benchmark runs exactly three iterations for each scale, passed as range(0).
BENCHMARK(BM_PortraitProtocol)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PortraitDrawOnly)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SameLinesIntoEmptyPdf)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    // The offscreen platform must be set before QGuiApplication is created. Fonts and painting
    // then work without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The printed hazard profile of a generated assessment (2,000 nodes, about 400 rows in the
// profile; 4,000 nodes, about 800 rows) written to PDF, side by side with its floor:
//  - BM_ProfilePrintPdf: building the profile with its marks and rows, drawing the page
//    (header, table, GK, chart picture) and writing the PDF
//  - BM_FloorTextsAndChartPdf: building the same profile, then writing only the same texts
//    (same fonts and places) and the same chart picture into an empty PDF
// Targets: ProfilePrintPdf <= 1.5 x FloorTextsAndChartPdf at 2,000 nodes; twice the rows at
// most twice the time.
#include "SyntheticAssessment.h"
#include "ini/IniFile.h"
#include "profile/Profile.h"
#include "report/PageRenderer.h"
#include "report/ReportCanvas.h"
#include "report/profile/ProfilePrint.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

using namespace velor;
using namespace velor::report;

namespace {

const QString kKey = QStringLiteral("ABCD1234");

struct Data {
    bench::SyntheticAssessment a;
    QString apinfo;
    QString pdf;
    explicit Data(int nodes) : a(nodes)
    {
        apinfo = a.dir.filePath(QStringLiteral("apinfo.dat"));
        a.write(apinfo,
                "[Arbeitssystem]\r\nAPlatz=Halle 3, Pressenstra\xdf"
                "e\r\nBetrieb=Werk 1\r\n"
                "BBereich=Umformen\r\nABereich=Pressen\r\n[APDMemoBemerkungen]\r\nLines=2\r\n"
                "Line1=Nur mit Geh\xf6rschutz betreten.\r\nLine2=Pr\xfc"
                "fung j\xe4hrlich.\r\n");
        pdf = a.dir.filePath(QStringLiteral("Profil.pdf"));
    }
};

Data& data(int nodes)
{
    static std::map<int, std::unique_ptr<Data>> all;
    auto& d = all[nodes];
    if (!d)
        d = std::make_unique<Data>(nodes);
    return *d;
}

// The profile as the window would show it: every fifth sub-folder (with its ten leaves) in.
TProfil buildProfile(const Data& d)
{
    IniFile::dropCache();
    TProfil p = BaueProfilAuf(d.a.dir.path(), kKey);
    MarkEveryNode(p, NotInProfile);
    int subFolder = 0;
    for (int i = 0; i < p.size(); ++i) {
        const int inTop = (p.nodes[static_cast<size_t>(i)].id - 1) % 100;
        if (inTop != 0 && (inTop - 1) % 11 == 0 && subFolder++ % 5 == 0)
            MarkSubtree(p, i, InProfile);
    }
    BuildProfileRows(p);
    return p;
}

PdfSettings pdfSettings(const Data& d)
{
    PdfSettings s;
    s.fileName = d.pdf;
    s.properties.creator = DefaultPdfCreator();
    return s;
}

void BM_ProfilePrintPdf(benchmark::State& state)
{
    Data& d = data(static_cast<int>(state.range(0)));
    int rows = 0, pages = 0;
    for (auto _ : state) {
        const TProfil p = buildProfile(d);
        const TProfilPrintInput in = ProfilePrintInputFrom(p, TProfilDruck(), d.apinfo, QString());
        ReportCanvas canvas;
        PrintProfilePage(canvas, in);
        const ReportDocument doc = canvas.takeDocument();
        if (!WritePdf(doc, pdfSettings(d)))
            state.SkipWithError("PDF not written");
        rows = static_cast<int>(p.FaktorenListe.size());
        pages = static_cast<int>(doc.pages.size());
    }
    state.counters["rows"] = rows;
    state.counters["pages"] = pages;
}

void BM_FloorTextsAndChartPdf(benchmark::State& state)
{
    Data& d = data(static_cast<int>(state.range(0)));
    // The texts and the picture of the printed page, recorded once.
    ReportDocument floor;
    {
        const TProfil p = buildProfile(d);
        ReportCanvas canvas;
        PrintProfilePage(canvas, ProfilePrintInputFrom(p, TProfilDruck(), d.apinfo, QString()));
        for (const ReportPage& page : canvas.document().pages) {
            ReportPage only;
            only.size = page.size;
            for (const ReportOp& op : page.ops)
                if (std::holds_alternative<TextOp>(op) || std::holds_alternative<PictureOp>(op))
                    only.ops.push_back(op);
            floor.pages.push_back(std::move(only));
        }
    }
    for (auto _ : state) {
        const TProfil p = buildProfile(d);
        benchmark::DoNotOptimize(p.FaktorenListe.size());
        if (!WritePdf(floor, pdfSettings(d)))
            state.SkipWithError("PDF not written");
    }
}

BENCHMARK(BM_ProfilePrintPdf)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorTextsAndChartPdf)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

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

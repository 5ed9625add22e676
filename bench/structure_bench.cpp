// Company structure figures on generated data roots, side by side with their floors:
//  - BM_BytesFloor/shape/N: reading the bytes of "betrieb.skt" and "betrieb.amo" and writing
//    the same bytes back (atomic writes, as the program writes)
//  - BM_LoadSave/shape/N: LoadStructure + AssignmentFile::load, one list changed, SaveStructure
//    + AssignmentFile::save (files parsed afresh in every iteration)
//    shape 0 = fan-out 20, shape 1 = a chain N deep; 4 assignments per node (N = 5000: 20,000
//    assignments over 5,000 work systems); the last argument 1 writes as the program does
//    (each file flushed to the device before the rename), 0 without the flush
//  - BM_ApInfoFloor/entries: reading every apinfo.dat involved once
//  - BM_Export/format/entries: building the documentation content (every apinfo.dat read once;
//    counter "apinfo_reads", counted in one untimed build) and writing the export: 0 text, 1 xls, 2 csv, 3 PDF,
//    4 the clipboard (RTF and plain text), 5 the content alone. entries 1000: one unit with a 1,000-entry
//    list; entries 20000: the fan-out structure of 5,000 nodes.
//  - BM_PdfPart/part/entries: the parts of BM_Export/3 after the content: 0 drawing the
//    recorded pages (DrawStructureDocumentation), 1 replaying them into the PDF file (WritePdf,
//    where QPdfWriter does its own work: shaping, font subsetting, compression)
//  - BM_LoadSavePart/k/N: the parts of BM_LoadSave/0/N alone: 0 LoadStructure,
//    1 AssignmentFile::load, 2 SaveStructure, 3 AssignmentFile::save of one changed list
#include "ini/IniFile.h"
#include "platform/FileSystem.h"
#include "report/PageRenderer.h"
#include "report/StructureDocumentation.h"
#include "structure/AssignmentFile.h"
#include "structure/StructureDocument.h"
#include "structure/StructureFile.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextDocument>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

using namespace velor;

namespace {

constexpr int kWorkSystems = 5000;

QByteArray ws(int i)
{
    return QByteArray::number(i).rightJustified(5, '0');
}

// A data root with 5,000 work systems, built once.
struct DataRoot {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/velor-structure-bench-XXXXXX")};
    QString root;
    DataRoot()
    {
        root = dir.path() + u'/';
        for (int i = 1; i <= kWorkSystems; ++i) {
            const QString d = root + QString::fromLatin1(ws(i));
            QDir().mkpath(d);
            Fs::writeAtomic(d + "/apinfo.dat",
                            "[Arbeitssystem]\r\nAPlatz=Arbeitsplatz " + QByteArray::number(i) +
                                "\r\nBetrieb=Werk " + QByteArray::number(i % 7) +
                                "\r\nBBereich=Fertigung\r\nABereich=Halle " +
                                QByteArray::number(i % 13) +
                                "\r\nKostenstelle=" + QByteArray::number(4000 + i % 100) +
                                "\r\n"
                                "[AAufgabe]\r\nzeilen=1\r\nzeile1=Drehen, Fr\xE4sen\r\n");
        }
    }
    static DataRoot& get()
    {
        static DataRoot r;
        return r;
    }
};

// Structure and assignment files of n nodes (fan-out 20 or a chain), `perNode` assignments
// per node with Windows-style directories; or one unit with `list` entries.
struct Structure {
    QString skt;
    QString amo;
    qint64 bytes = 0;
    Structure(const QString& name, int n, bool chain, int perNode, int list = 0)
    {
        const QString root = DataRoot::get().root;
        skt = root + name + ".skt";
        amo = root + name + ".amo";
        const auto [index, sections] = chain ? chainFile(n) : fanOutFile(n);
        Fs::writeAtomic(skt, index + sections);
        QByteArray links = "[~VELOR]\r\n";
        int w = 0;
        auto entries = [&](int id, int count) {
            links +=
                '[' + QByteArray::number(id) + "]\r\nanzahl=" + QByteArray::number(count) + "\r\n";
            for (int k = 1; k <= count; ++k) {
                const QByteArray nr = QByteArray::number(k);
                links += "datei" + nr + "=D:\\VELOR\\daten\\" + ws(w % kWorkSystems + 1) +
                         "\\\r\n" + "arbplatz" + nr + "=Arbeitsplatz " +
                         QByteArray::number(w % kWorkSystems + 1) + "\r\nbetrieb" + nr +
                         "=Werk\r\nbbereich" + nr + "=Fertigung\r\nabereich" + nr +
                         "=Halle\r\nkstelle" + nr + "=4711\r\n";
                ++w;
            }
        };
        if (list > 0)
            entries(100000, list);
        else
            for (int i = 0; i < n; ++i)
                entries(100000 + i, perNode);
        Fs::writeAtomic(amo, links);
        bytes = Fs::readAll(skt)->size() + Fs::readAll(amo)->size();
    }

    // A chain: node i is the only child of node i - 1.
    static std::pair<QByteArray, QByteArray> chainFile(int n)
    {
        QByteArray index = "[~Baumknoten]\r\nanzahl=" + QByteArray::number(n) + "\r\n";
        QByteArray sections;
        for (int i = 0; i < n; ++i) {
            const int id = 100000 + i;
            index += QByteArray::number(i) + '=' + QByteArray::number(id) + "\r\n";
            sections += '[' + QByteArray::number(id) + "]\r\ncaption=Betriebsteil " +
                        QByteArray::number(i) + "\r\nlevel=" + QByteArray::number(i) +
                        "\r\nparent=" + QByteArray::number(i ? id - 1 : -1) + "\r\n";
        }
        return {index, sections};
    }

    // Nodes of a complete 20-ary tree in depth-first order with their levels.
    static std::pair<QByteArray, QByteArray> fanOutFile(int n)
    {
        // Heap numbering: children of k are 20k+1 .. 20k+20; walk it depth-first with a stack.
        QByteArray index = "[~Baumknoten]\r\nanzahl=" + QByteArray::number(n) + "\r\n";
        QByteArray sections;
        std::vector<std::pair<int, int>> stack{{0, 0}};
        int pos = 0;
        int previous = -1;
        while (!stack.empty()) {
            const auto [k, lvl] = stack.back();
            stack.pop_back();
            const int id = 100000 + k;
            index += QByteArray::number(pos++) + '=' + QByteArray::number(id) + "\r\n";
            sections += '[' + QByteArray::number(id) + "]\r\ncaption=Betriebsteil " +
                        QByteArray::number(k) + "\r\nlevel=" + QByteArray::number(lvl) +
                        "\r\nparent=" + QByteArray::number(previous) + "\r\n";
            previous = id;
            for (int c = 20; c >= 1; --c)
                if (20 * k + c < n)
                    stack.push_back({20 * k + c, lvl + 1});
        }
        return {index, sections};
    }
};

Structure& structureFor(int shape, int n)
{
    static std::map<std::pair<int, int>, std::unique_ptr<Structure>> cache;
    auto& s = cache[{shape, n}];
    if (!s)
        s = std::make_unique<Structure>(QStringLiteral("s%1_%2").arg(shape).arg(n), n, shape == 1,
                                        4);
    return *s;
}

void BM_BytesFloor(benchmark::State& state)
{
    Fs::setSyncWrites(state.range(2) != 0);
    const Structure& s =
        structureFor(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        const auto a = Fs::readAll(s.skt);
        const auto b = Fs::readAll(s.amo);
        Fs::writeAtomic(s.skt, *a);
        Fs::writeAtomic(s.amo, *b);
    }
    state.counters["bytes"] = static_cast<double>(s.bytes);
}

void BM_LoadSave(benchmark::State& state)
{
    Fs::setSyncWrites(state.range(2) != 0);
    const Structure& s =
        structureFor(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    bool flip = false;
    for (auto _ : state) {
        IniFile::dropCache();
        const HazardTree tree = LoadStructure(s.skt);
        AssignmentFile links = AssignmentFile::load(s.amo);
        // The list of one unit changed (so the assignment file is rewritten).
        const int id = tree.at(tree.size() / 2)->id();
        std::vector<Assignment> list = links.list(id);
        list.front().datei = flip ? "D:\\VELOR\\daten\\00001\\" : "D:\\VELOR\\daten\\00002\\";
        flip = !flip;
        links.setList(id, list);
        if (!SaveStructure(tree, s.skt, &links) || !links.save(s.amo))
            state.SkipWithError("save failed");
    }
    state.counters["bytes"] = static_cast<double>(s.bytes);
}

Structure& exportStructure(int entries)
{
    static std::map<int, std::unique_ptr<Structure>> cache;
    auto& s = cache[entries];
    if (!s)
        s = entries == 1000
                ? std::make_unique<Structure>(QStringLiteral("list1000"), 1, false, 0, 1000)
                : std::make_unique<Structure>(QStringLiteral("exp20000"), 5000, false, 4);
    return *s;
}

void BM_ApInfoFloor(benchmark::State& state)
{
    const int entries = static_cast<int>(state.range(0));
    const QString root = DataRoot::get().root;
    const int systems = std::min(entries, kWorkSystems);
    for (auto _ : state)
        for (int i = 1; i <= systems; ++i)
            benchmark::DoNotOptimize(
                Fs::readFile(root + QString::fromLatin1(ws(i)) + "/apinfo.dat"));
}

int g_reads = 0;

void BM_Export(benchmark::State& state)
{
    Fs::setSyncWrites(false);
    const int format = static_cast<int>(state.range(0));
    const Structure& s = exportStructure(static_cast<int>(state.range(1)));
    const QString root = DataRoot::get().root;
    const HazardTree tree = LoadStructure(s.skt);
    const QString out = root + QStringLiteral("export.out");
    report::TDokuSettings settings;
    // The reads are counted in one build of the content before the timed runs: the counting
    // hook is no work of the program (and the floor runs without it).
    g_reads = 0;
    Fs::setReadFaultHook([](const QString& p) {
        if (p.endsWith(QStringLiteral("apinfo.dat")))
            ++g_reads;
        return 0;
    });
    IniFile::dropCache();
    benchmark::DoNotOptimize(BuildStructureDocument(tree, AssignmentFile::load(s.amo), root));
    Fs::setReadFaultHook(nullptr);
    for (auto _ : state) {
        IniFile::dropCache();
        const StructureDocument doc =
            BuildStructureDocument(tree, AssignmentFile::load(s.amo), root);
        switch (format) {
        case 0:
            Fs::writeAtomic(out, StructureTextFile(doc, settings.columns));
            break;
        case 1:
            Fs::writeAtomic(out, StructureXlsFile(doc, settings.columns));
            break;
        case 2:
            Fs::writeAtomic(out, StructureCsvFile(doc, settings.columns));
            break;
        case 5:
            benchmark::DoNotOptimize(doc);
            break;
        case 3:
            report::WritePdf(report::DrawStructureDocumentation(doc, settings),
                             report::StructurePdfSettings(out + ".pdf"));
            break;
        default:
            // As the clipboard medium does: RTF and plain text handed to the clipboard.
            QGuiApplication::clipboard()->setMimeData(
                report::StructureClipboardData(doc, settings).release());
            break;
        }
    }
    state.counters["apinfo_reads"] = g_reads;
}

void BM_PdfPart(benchmark::State& state)
{
    const Structure& s = exportStructure(static_cast<int>(state.range(1)));
    const QString root = DataRoot::get().root;
    const QString out = root + QStringLiteral("export.out.pdf");
    const report::TDokuSettings settings;
    IniFile::dropCache();
    const StructureDocument doc =
        BuildStructureDocument(LoadStructure(s.skt), AssignmentFile::load(s.amo), root);
    const report::ReportDocument pages = report::DrawStructureDocumentation(doc, settings);
    for (auto _ : state) {
        if (state.range(0) == 0)
            benchmark::DoNotOptimize(report::DrawStructureDocumentation(doc, settings));
        else
            report::WritePdf(pages, report::StructurePdfSettings(out));
    }
}

BENCHMARK(BM_BytesFloor)
    ->ArgsProduct({{0, 1}, {5000, 10000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_LoadSave)
    ->ArgsProduct({{0, 1}, {5000, 10000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ApInfoFloor)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Export)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {1000, 20000}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PdfPart)
    ->ArgsProduct({{0, 1}, {1000, 20000}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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
namespace {
void BM_LoadSavePart(benchmark::State& state)
{
    Fs::setSyncWrites(false);
    const Structure& s = structureFor(0, static_cast<int>(state.range(1)));
    IniFile::dropCache();
    HazardTree tree = LoadStructure(s.skt);
    AssignmentFile links = AssignmentFile::load(s.amo);
    bool flip = false;
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0:
            IniFile::dropCache();
            benchmark::DoNotOptimize(LoadStructure(s.skt));
            break;
        case 1:
            IniFile::dropCache();
            benchmark::DoNotOptimize(AssignmentFile::load(s.amo));
            break;
        case 2:
            SaveStructure(tree, s.skt, &links);
            break;
        default: {
            const int id = tree.at(tree.size() / 2)->id();
            std::vector<Assignment> list = links.list(id);
            list.front().datei = flip ? "D:\\VELOR\\daten\\00001\\" : "D:\\VELOR\\daten\\00002\\";
            flip = !flip;
            links.setList(id, list);
            links.save(s.amo);
        }
        }
    }
}
BENCHMARK(BM_LoadSavePart)
    ->ArgsProduct({{0, 1, 2, 3}, {5000, 10000}})
    ->Unit(benchmark::kMillisecond);
} // namespace

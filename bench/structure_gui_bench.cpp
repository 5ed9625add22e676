// The assignment window's list of 1,000 work systems, side by side with its floor:
//  - BM_ApInfoFloor: reading every apinfo.dat of the list once
//  - BM_ListRows: the rows of the list as the window builds them (directory, status and shown
//    values of every entry; counter "apinfo_reads", counted in one untimed pass)
//  - BM_WindowList: the assignment window opened on that list and closed again (working
//    copies, structure, grid filled and fitted)
#include "app/PrgSettings.h"
#include "gui/structure/TFZuordnung.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"
#include "platform/Services.h"
#include "structure/AssignmentRows.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace velor;

namespace {

constexpr int kEntries = 1000;

QString ws(int i)
{
    return QString::number(i).rightJustified(5, u'0');
}

struct DataRoot {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/velor-list-bench-XXXXXX")};
    QString root;
    std::vector<Assignment> list;
    DataRoot()
    {
        root = dir.path() + u'/';
        QByteArray amo = "[~VELOR]\r\n[1]\r\nanzahl=" + QByteArray::number(kEntries) + "\r\n";
        for (int i = 1; i <= kEntries; ++i) {
            const QString d = root + ws(i);
            QDir().mkpath(d);
            Fs::writeAtomic(d + "/apinfo.dat",
                            "[Arbeitssystem]\r\nAPlatz=Arbeitsplatz " + QByteArray::number(i) +
                                "\r\nBetrieb=Werk 1\r\nBBereich=Fertigung\r\nABereich=Halle " +
                                QByteArray::number(i % 13) +
                                "\r\nKostenstelle=4711\r\n"
                                "[AAufgabe]\r\nzeilen=1\r\nzeile1=Drehen, Fr\xE4sen\r\n");
            if (i % 10 == 0)
                Fs::writeAtomic(d + "/gesperrt.flg", "");
            const QByteArray n = QByteArray::number(i);
            amo += "datei" + n + "=D:\\VELOR\\daten\\" + ws(i).toLatin1() + "\\\r\narbplatz" + n +
                   "=alt\r\n";
            list.push_back({QStringLiteral("D:\\VELOR\\daten\\") + ws(i) + u'\\', {}});
        }
        Fs::writeAtomic(root + "betrieb.skt",
                        "[~Baumknoten]\r\nanzahl=1\r\n0=1\r\n[1]\r\ncaption=Werk\r\nlevel=0\r\n");
        Fs::writeAtomic(root + "betrieb.amo", amo);
    }
    static DataRoot& get()
    {
        static DataRoot d;
        return d;
    }
};

int g_reads = 0;
int countReads(const QString& p)
{
    if (p.endsWith(QStringLiteral("apinfo.dat")))
        ++g_reads;
    return 0;
}

void BM_ApInfoFloor(benchmark::State& state)
{
    const DataRoot& d = DataRoot::get();
    for (auto _ : state)
        for (int i = 1; i <= kEntries; ++i)
            benchmark::DoNotOptimize(Fs::readFile(d.root + ws(i) + "/apinfo.dat"));
}

void BM_ListRows(benchmark::State& state)
{
    const DataRoot& d = DataRoot::get();
    // As the window fills its list: one reader for all rows.
    auto rows = [&d] {
        const WorkSystemReader reader(d.root);
        for (const Assignment& a : d.list)
            benchmark::DoNotOptimize(AssignmentRowOf(a, reader));
    };
    // The reads are counted in one untimed pass: the counting hook is no work of the window
    // (and the floor runs without it).
    g_reads = 0;
    Fs::setReadFaultHook(countReads);
    IniFile::dropCache();
    rows();
    Fs::setReadFaultHook(nullptr);
    for (auto _ : state) {
        IniFile::dropCache();
        rows();
    }
    state.counters["apinfo_reads"] = g_reads;
}

void BM_WindowList(benchmark::State& state)
{
    const DataRoot& d = DataRoot::get();
    prg().projektpfad = d.root;
    Fs::setSyncWrites(false);
    for (auto _ : state) {
        IniFile::dropCache();
        TFZuordnung dlg;
        dlg.FormShow();
        if (dlg.rows().size() != static_cast<size_t>(kEntries))
            state.SkipWithError("list not shown");
        dlg.reject();
    }
}

BENCHMARK(BM_ApInfoFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ListRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WindowList)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

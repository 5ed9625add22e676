// The assessment editor on a generated assessment of about 2,000 leaves (about 4 MB over both
// files), each next to its floor:
//  - BM_EditorOpen: working copies made, tree and ratings loaded, the window's tree built and
//    the first node shown, vs. BM_CopyAndLoad: copying both files and LoadAssessment on them
//  - BM_EditorNextLeaf: "Nachfolger" (the shown rating written into ".~da", the next leaf's
//    read and shown), vs. BM_AtomicWrite: one atomic write of the same ".~da" bytes
//    (argument 1: writes synced to the device as the program does, 0: not synced);
//    BM_ControllerNextLeaf / BM_ControllerOpen: the same steps without the window
//  - the counters RSS_MB / HWM_MB: resident and peak memory of the process with the editor open
//
// "--shot=<file.png>" instead writes a picture of the editor on a smaller assessment (run it
// under xvfb-run with QT_QPA_PLATFORM=xcb to get a real screen size).
#include "app/PrgSettings.h"
#include "assessment/AssessmentLoader.h"
#include "gui/assessment/RatingGrid.h"
#include "gui/assessment/TFBewertung.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"
#include "platform/Services.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <cstring>
#include <fstream>
#include <string>

using namespace velor;

namespace {

// Same cycling as the generator header, but the start is seed * 7 modulo the size, so neighbouring
// seeds differ more; e.g. seed 2 starts at index 14.
QByteArray text(int seed, int length)
{
    static const QByteArray words =
        "Gef\xe4hrdung durch bewegte Maschinenteile und scharfe Kanten, "
        "Quetsch- und Scherstellen an Zuf\xfchrungen, L\xe4rm und Staub ";
    QByteArray out;
    out.reserve(length);
    for (int i = 0; out.size() < length; ++i)
        out += words.at((seed * 7 + i) % words.size());
    return out.left(length);
}

// Top folders of 100 nodes: 9 sub-folders with 10 leaves each; every leaf rated, described
// and with a measure.
struct Assessment {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/velor-edbench-XXXXXX")};
    // The work system directory "00001" with a trailing "/", so file names are appended to it
    // directly.
    QString ws;
    QString tre;
    QString dat;
    qint64 bytes = 0;
    int leaves = 0;

    explicit Assessment(int nodes)
    {
        ws = dir.path() + QStringLiteral("/00001/");
        QDir().mkpath(ws);
        tre = ws + QStringLiteral("ABCD1234.tre");
        dat = ws + QStringLiteral("ABCD1234.dat");
        // `bytes` counts these two small files as well as the ".tre" and ".dat".
        write(ws + QStringLiteral("apinfo.dat"), "[Arbeitssystem]\r\nAPlatz=Montagehalle 3\r\n");
        write(ws + QStringLiteral("Verantw.txt"), "Meier\r\nSchulz\r\nWagner\r\n");
        QByteArray index = "[~Baumknoten]\r\nanzahl=" + QByteArray::number(nodes) + "\r\n";
        QByteArray sections;
        QByteArray ratings = "[Kopfdaten]\r\ndatum=01.02.2025\r\nbeschreibung=Montagehalle\r\n"
                             "MZusatz1=L\xfc"
                             "ftung\r\nBewertung=0\r\n";
        for (int i = 0; i < nodes; ++i) {
            const int id = i + 1;
            const int inTop = i % 100;
            const int level = inTop == 0 ? 0 : (inTop - 1) % 11 == 0 ? 1 : 2;
            // Level 0 captions count the tops from 1 (i / 100 + 1), level 1 captions use the
            // position within the top, and leaf captions use the overall position i.
            const QByteArray caption =
                level == 0   ? QByteArray("Gef\xe4hrdungsgruppe ") + QByteArray::number(i / 100 + 1)
                : level == 1 ? QByteArray("Bereich ") + QByteArray::number(inTop)
                             : QByteArray("Gef\xe4hrdung ") + QByteArray::number(i);
            index += QByteArray::number(i) + '=' + QByteArray::number(id) + "\r\n";
            sections += '[' + QByteArray::number(id) + "]\r\nerlaeuterung=" + text(i, 250) +
                        "\r\neinstufung=" + text(i + 1, 250) +
                        "\r\nerschwernis=" + text(i + 2, 200) +
                        "\r\nerlaeuterung2=" + text(i + 3, 250) + "\r\ncaption=" + caption +
                        "\r\nlevel=" + QByteArray::number(level) +
                        "\r\nparent=" + QByteArray::number(i) + "\r\n";
            if (level == 2) {
                ++leaves;
                // Each leaf gets three description lines, a measure with three description and two
                // annotation lines, and severity and likelihood of -1.
                ratings +=
                    '[' + QByteArray::number(id) + "]\r\nGefBeschr1=" + text(i, 90) +
                    "\r\nGefBeschr2=" + text(i + 5, 90) + "\r\nGefBeschr3=" + text(i + 6, 60) +
                    "\r\nGefBeschrlines=3\r\n"
                    "MTe=1\r\nMOrg=0\r\nMPer=1\r\nMZus1=0\r\nMZus2=0\r\nMZus3=0\r\nUntThema=0\r\n"
                    "MVerantwortlich=Meier\r\nMPruefer=Schulz\r\nMFestlegen=01.03.2025\r\n"
                    "MDurchfuehren=01.04.2025\r\nMGeprueft=\r\nMErledigt=0\r\nMWiedervorlage="
                    "45800\r\n"
                    "MBeschr1=" +
                    text(i + 7, 90) + "\r\nMBeschr2=" + text(i + 8, 90) +
                    "\r\nMBeschr3=" + text(i + 9, 60) +
                    "\r\nMBeschrlines=3\r\nMAnmerkung1=" + text(i + 9, 80) +
                    "\r\nMAnmerkung2=" + text(i + 10, 60) +
                    "\r\nMAnmerkunglines=2\r\nzeile=" + QByteArray::number(i % 5 + 1) +
                    "\r\nspalte=" + QByteArray::number(i % 7 - 1) +
                    "\r\nseverity=-1\r\nlikelihood=-1\r\n";
            }
        }
        write(tre, index + sections);
        write(dat, ratings);
    }

    void write(const QString& path, const QByteArray& data)
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(data);
        bytes += data.size();
    }
};

Assessment& assessment()
{
    // 2,223 nodes: 2,000 leaves.
    static Assessment a(2223);
    return a;
}

// Points the global program settings at this work system and its parent directory and marks it as
// not an archive; this must run before an editor or controller opens the key.
void useAssessment(const Assessment& a)
{
    prg().aktprojekt = a.ws;
    prg().prgpfad = a.dir.path() + u'/';
    prg().isarchiv = false;
}

// Reads a field such as "VmRSS:" from the Linux process status file, where the value is in kB, and
// returns it in MiB, e.g. 204800 kB gives 200; a missing field yields 0.
double statusMB(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0)
            return std::stod(line.substr(n + 1)) / 1024.0; // kB
    return 0;
}

// Each iteration copies both files to ".~tr" and ".~da" names in the same directory and loads
// them, after dropping the INI cache so both are parsed afresh.
void BM_CopyAndLoad(benchmark::State& state)
{
    Assessment& a = assessment();
    const QString treCopy = a.ws + QStringLiteral("copy.~tr");
    const QString datCopy = a.ws + QStringLiteral("copy.~da");
    for (auto _ : state) {
        IniFile::dropCache();
        Fs::copyFileKeepDate(a.tre, treCopy);
        Fs::copyFileKeepDate(a.dat, datCopy);
        const LoadedAssessment loaded = LoadAssessment(treCopy, datCopy);
        benchmark::DoNotOptimize(loaded.tree.at(loaded.tree.size() - 1)->state);
    }
    Fs::remove(treCopy);
    Fs::remove(datCopy);
    state.counters["MB"] = static_cast<double>(a.bytes) / 1e6;
    state.counters["leaves"] = a.leaves;
}

// Each iteration builds a new window, shows it and runs pending events so the tree and first node
// are in place; resident memory is read with the timer paused while the window is still open, and
// the window is rejected and destroyed before the next one.
void BM_EditorOpen(benchmark::State& state)
{
    Assessment& a = assessment();
    useAssessment(a);
    for (auto _ : state) {
        IniFile::dropCache();
        TFBewertung d;
        d.bewertungsschluessel = QStringLiteral("ABCD1234");
        d.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(d.TreeView1->topLevelItemCount());
        state.PauseTiming();
        state.counters["RSS_MB"] = statusMB("VmRSS:");
        d.reject();
        state.ResumeTiming();
    }
    state.counters["HWM_MB"] = statusMB("VmHWM:");
}

void BM_EditorNextLeaf(benchmark::State& state)
{
    Assessment& a = assessment();
    useAssessment(a);
    // Syncing is a global switch of Fs, so it is set back to true at the end for the benchmarks
    // that follow.
    Fs::setSyncWrites(state.range(0) != 0);
    IniFile::dropCache();
    TFBewertung d;
    d.bewertungsschluessel = QStringLiteral("ABCD1234");
    d.show();
    QApplication::processEvents();
    // The first leaf: first child of the first child of the first top-level item.
    QTreeWidgetItem* first = d.TreeView1->topLevelItem(0)->child(0)->child(0);
    for (auto _ : state) {
        const HazardNode* before = d.editor().selected();
        d.BtnNachfolger->click();
        // An unchanged selection after the click means there was no next leaf, so the first leaf
        // is selected again with the timer paused.
        if (d.editor().selected() == before) {
            state.PauseTiming();
            d.TreeView1->setCurrentItem(first);
            state.ResumeTiming();
        }
    }
    state.counters["HWM_MB"] = statusMB("VmHWM:");
    d.reject();
    Fs::setSyncWrites(true);
}

// The same step without the window: the editor's own share.
struct QuietView : AssessmentEditorView {
    NodeRating shown;
    HintTexts hints;
    NodeRating shownRating() const override { return shown; }
    void showRating(const NodeRating& r, bool) override { shown = r; }
    HintTexts shownHints() const override { return hints; }
    void showHints(const HintTexts& h) override { hints = h; }
};

void BM_ControllerNextLeaf(benchmark::State& state)
{
    Assessment& a = assessment();
    useAssessment(a);
    Fs::setSyncWrites(state.range(0) != 0);
    IniFile::dropCache();
    QuietView view;
    AssessmentEditor e(view);
    e.open(a.ws, QStringLiteral("ABCD1234"), false);
    for (auto _ : state) {
        HazardNode* next = e.nextNode();
        // When nextNode returns null the walk restarts at tree position 2, the first leaf position
        // in the generated layout.
        e.select(next ? next : e.tree().at(2));
    }
    e.close();
    Fs::setSyncWrites(true);
}

// Times opening only; close runs with the timer paused before the view and controller are
// destroyed at the end of the iteration.
void BM_ControllerOpen(benchmark::State& state)
{
    Assessment& a = assessment();
    useAssessment(a);
    for (auto _ : state) {
        IniFile::dropCache();
        QuietView view;
        AssessmentEditor e(view);
        e.open(a.ws, QStringLiteral("ABCD1234"), false);
        benchmark::DoNotOptimize(e.selected());
        state.PauseTiming();
        e.close();
        state.ResumeTiming();
    }
}

// Writes the bytes of the generated ".dat" to the same target each iteration, with syncing set by
// the argument.
void BM_AtomicWrite(benchmark::State& state)
{
    Assessment& a = assessment();
    Fs::setSyncWrites(state.range(0) != 0);
    const QString target = a.ws + QStringLiteral("same.~da");
    const QByteArray bytes = *Fs::readAll(a.dat);
    for (auto _ : state)
        Fs::writeAtomic(target, bytes);
    Fs::remove(target);
    Fs::setSyncWrites(true);
    state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
}

int screenshot(const QString& file)
{
    // 223 nodes: two full tops and 23 more positions, so 200 leaves.
    static Assessment a(223);
    useAssessment(a);
    TFBewertung d;
    d.bewertungsschluessel = QStringLiteral("ABCD1234");
    d.show();
    QApplication::processEvents();
    d.TreeView1->expandAll();
    d.BtnNachfolger->click();
    d.BtnNachfolger->click();
    QApplication::processEvents();
    // The return value depends only on this first picture; the "-edit" and "-talvik" pictures are
    // saved without a check.
    const bool ok = d.grab().save(file);
    d.BtnBearbeiten->click();
    QApplication::processEvents();
    d.grab().save(QString(file).replace(QStringLiteral(".png"), QStringLiteral("-edit.png")));
    // Cleared before the method box is switched to index 2 for the third picture.
    MethodChoiceLocked = false;
    d.ComboBoxMethode->setCurrentIndex(2);
    QApplication::processEvents();
    d.grab().save(QString(file).replace(QStringLiteral(".png"), QStringLiteral("-talvik.png")));
    d.editor().clearMarkers(); // closes without the save question
    d.reject();
    return ok ? 0 : 1;
}

} // namespace

// Benchmarks run in registration order; for the parametrised ones, synced writes (1) run before
// unsynced writes (0).
BENCHMARK(BM_CopyAndLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EditorOpen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ControllerOpen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AtomicWrite)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ControllerNextLeaf)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EditorNextLeaf)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // The offscreen platform is the default unless the environment names another, e.g. xcb for the
    // picture.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The QApplication must exist before any widget is built, in the picture path as in the
    // benchmarks.
    QApplication app(argc, argv);
    setExecutableName(QStringLiteral("velor"));
    // "--shot=" is checked before the benchmark library parses the arguments and returns at once,
    // so no benchmark runs in that mode.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--shot=", 7) == 0)
            return screenshot(QString::fromLocal8Bit(argv[i] + 7));
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}

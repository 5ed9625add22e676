// Reading and writing a 5 MB RTF text written by the editor, against loading and saving the
// same document as plain text (both decode Windows-1252 and build a QTextDocument).
// Targets: reading RTF at most 4x the plain load, writing at most 3x the plain save.
#include "text/DocumentFormat.h"
#include "text/RtfReader.h"
#include "text/RtfWriter.h"

#include <QFile>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <benchmark/benchmark.h>

using namespace velor;

namespace {

// An editor document of about `bytes` RTF: paragraphs of German text with bold, italic and
// coloured words, font changes, centred and indented paragraphs and bulleted runs.
void fill(QTextDocument& doc, qsizetype bytes)
{
    doc.setDefaultFont(QFont(QStringLiteral("Arial"), 10));
    QTextCursor c(&doc);
    const QString words[] = {QStringLiteral("Gefährdung "),   QStringLiteral("Maßnahme "),
                             QStringLiteral("Prüfung "),      QStringLiteral("Lärm 85\u00A0dB(A) "),
                             QStringLiteral("Schutzbrille "), QStringLiteral("Überwachung "),
                             QStringLiteral("Unterweisung "), QStringLiteral("Späne "),
                             QStringLiteral("Gehörschutz "),  QStringLiteral("Arbeitsmittel ")};
    QTextCharFormat normal;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    italic.setForeground(QColor(180, 0, 0));
    QTextCharFormat times;
    times.setFontFamilies({QStringLiteral("Times New Roman")});
    times.setFontPointSize(12);
    int n = 0;
    while (true) {
        for (int w = 0; w < 14; ++w) {
            const int k = (n * 7 + w) % 10;
            c.insertText(words[k], w == 3 ? bold : w == 8 ? italic : w == 11 ? times : normal);
        }
        if (++n % 64 == 0 && c.position() * 1.55 > bytes)
            break;
        QTextBlockFormat bf;
        if (n % 5 == 0)
            bf.setAlignment(Qt::AlignHCenter);
        if (n % 7 == 0) {
            bf.setLeftMargin(40);
            bf.setTextIndent(-13.333);
        }
        c.insertBlock(bf);
        if (n % 11 == 0) {
            QTextListFormat lf;
            lf.setStyle(QTextListFormat::ListDisc);
            c.createList(lf);
        }
    }
}

struct Fixture {
    QTextDocument doc;
    QByteArray rtf;
    QByteArray plain;
    Fixture()
    {
        fill(doc, 5 * 1024 * 1024);
        rtf = writeRtf(doc);
        plain = plainTextFormat().save(doc);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_ReadRtf(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        QTextDocument doc;
        readRtf(doc, f.rtf);
        benchmark::DoNotOptimize(doc.blockCount());
    }
    state.counters["MB"] = f.rtf.size() / 1048576.0;
}

void BM_LoadPlain(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        QTextDocument doc;
        plainTextFormat().load(doc, f.plain);
        benchmark::DoNotOptimize(doc.blockCount());
    }
    state.counters["MB"] = f.plain.size() / 1048576.0;
}

void BM_WriteRtf(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(writeRtf(f.doc).size());
}

void BM_SavePlain(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(plainTextFormat().save(f.doc).size());
}

} // namespace

BENCHMARK(BM_LoadPlain)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReadRtf)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SavePlain)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WriteRtf)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // VELOR_RTF_DUMP=prefix writes the benchmark document as RTF, and what reading it gives
    // (as HTML and written again), to compare the output of two builds byte for byte.
    // VELOR_RTF_ONCE=file.rtf reads, loads, writes and saves that file's document once each: for
    // an instruction-count profiler (callgrind --toggle-collect), without the big fixture.
    if (const QByteArray path = qgetenv("VELOR_RTF_ONCE"); !path.isEmpty()) {
        QFile file(QString::fromLocal8Bit(path));
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        const QByteArray rtf = file.readAll();
        QTextDocument read;
        readRtf(read, rtf);
        const QByteArray plain = plainTextFormat().save(read);
        QTextDocument loaded;
        plainTextFormat().load(loaded, plain);
        benchmark::DoNotOptimize(writeRtf(read).size());
        return 0;
    }
    // With VELOR_RTF_INPUT=file.rtf that file is read in place of the benchmark document.
    if (const QByteArray prefix = qgetenv("VELOR_RTF_DUMP"); !prefix.isEmpty()) {
        QByteArray rtf;
        if (const QByteArray input = qgetenv("VELOR_RTF_INPUT"); !input.isEmpty()) {
            QFile file(QString::fromLocal8Bit(input));
            if (!file.open(QIODevice::ReadOnly))
                return 1;
            rtf = file.readAll();
        } else {
            rtf = fixture().rtf;
        }
        QTextDocument read;
        readRtf(read, rtf);
        const auto dump = [&](const char* suffix, const QByteArray& bytes) {
            QFile file(QString::fromLocal8Bit(prefix + suffix));
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        const bool ok = dump(".rtf", rtf) && dump(".read.html", read.toHtml().toUtf8()) &&
                        dump(".read.rtf", writeRtf(read));
        return ok ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

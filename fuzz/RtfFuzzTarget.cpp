// Fuzz target of the RTF reader and writer. Every input is read into a document, written
// and read again: the reader must neither crash nor hang, and what the writer makes of a
// document must read back to the same text.
#include "text/RtfReader.h"
#include "text/RtfWriter.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "rtf_fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ensureApplication();
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QTextDocument doc;
    velor::readRtf(doc, bytes);
    const QByteArray written = velor::writeRtf(doc);
    if (!velor::looksLikeRtf(written)) {
        std::fputs("writer output does not start with {\\rtf\n", stderr);
        std::abort();
    }
    QTextDocument again;
    velor::readRtf(again, written);
    if (again.toRawText() != doc.toRawText()) {
        std::fputs("text changed in the round trip\n", stderr);
        std::abort();
    }
    return 0;
}

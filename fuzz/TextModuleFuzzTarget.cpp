// Fuzz target of text-module files: read, write back, read again to the same text (but for
// a final line break, which the file format does not keep); and module and folder names
// through the name check.
#include "FuzzSupport.h"
#include "text/TextModules.h"

#include <cstdio>
#include <cstdlib>

using namespace velor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApplication();
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QString path = fuzz::lay(QStringLiteral("modul.tbs"), bytes);
    const QString text = TextModules::read(path);
    const QString again = fuzz::workDir() + QStringLiteral("/wieder.tbs");
    QString expected = text;
    if (expected.endsWith(QLatin1String("\r\n")))
        expected.chop(2);
    if (TextModules::write(again, text) && TextModules::read(again) != expected) {
        std::fputs("a written module reads back differently\n", stderr);
        std::abort();
    }
    TextModules::nameProblem(QString::fromLatin1(bytes.left(300)));
    TextModules::nameProblem(QString::fromUtf8(bytes.left(300)));
    return 0;
}

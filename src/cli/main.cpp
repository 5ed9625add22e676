#include <QCoreApplication>
#include <QTextStream>

namespace {

void printHelp(QTextStream& out)
{
    out << "Aufruf: velor-cli [--home VERZ] [--data VERZ] BEFEHL [ARGUMENTE]\n"
           "\n"
           "Optionen:\n"
           "  --help      diese Hilfe\n"
           "  --version   Programmversion\n";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        printHelp(out);
        return args.isEmpty() ? 2 : 0;
    }
    if (args.contains(QStringLiteral("--version"))) {
        out << "velor-cli " << VELOR_VERSION << "\n";
        return 0;
    }
    err << "Unbekannter Befehl: " << args.front() << "\n";
    return 2;
}

#include "cli/CliContext.h"

#include "platform/FileSystem.h"
#include "platform/Path.h"

#include "cli/JsonWriter.h"

#include <cstdio>

namespace velor::cli {

bool CliContext::takeFlag(const QString& flag)
{
    const qsizetype i = args.indexOf(flag);
    if (i < 0)
        return false;
    args.removeAt(i);
    return true;
}

int CliContext::usage(const QString& message)
{
    err << message << "\n";
    err.flush();
    return ExitUsage;
}

QString CliContext::workSystemDir(const QString& number)
{
    if (number.size() != 5 || !Path::isBareName(number)) {
        usage(QStringLiteral("Ungültige Arbeitssystem-Nummer: %1 (erwartet: fünf Ziffern, z. B. 00001)").arg(number));
        return {};
    }
    const QString dir = Fs::resolve(Path::join(dataRoot, number));
    if (!Fs::isDir(dir)) {
        usage(QStringLiteral("Arbeitssystem %1 gibt es nicht in %2").arg(number, dataRoot));
        return {};
    }
    return Path::dir(dir);
}

QString tsvField(const QString& value)
{
    QString v;
    v.reserve(value.size());
    for (const QChar c : value) {
        if (c == u'\\')
            v += QStringLiteral("\\\\");
        else if (c == u'\t')
            v += QStringLiteral("\\t");
        else if (c == u'\n')
            v += QStringLiteral("\\n");
        else if (c == u'\r')
            continue;
        else
            v += c;
    }
    return v;
}

QString tsvLine(const QStringList& fields)
{
    QStringList escaped;
    escaped.reserve(fields.size());
    for (const QString& f : fields)
        escaped.append(tsvField(f));
    return escaped.join(u'\t') + u'\n';
}

void printJson(QTextStream& out, const JsonWriter& json)
{
    out.flush();
    std::fwrite(json.data().constData(), 1, static_cast<size_t>(json.data().size()), stdout);
    std::fflush(stdout);
}

QString methodName(int method)
{
    switch (method) {
    case 0:
        return QStringLiteral("Nohl");
    case 1:
        return QStringLiteral("MRL");
    case 2:
        return QStringLiteral("Talvik");
    default:
        return QString();
    }
}

} // namespace velor::cli

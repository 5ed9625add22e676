/*
 * Shared helpers for the command-line commands. Commands take their options out of args first, so
 * whatever is left over can be checked as positional arguments. Lookups that fail write the reason
 * to err and return an empty string, so a caller only needs to test for empty and return
 * ExitUsage. Values written into line-oriented output go through escapeControls or tsvField so
 * that they cannot break a line. finish checks, after a command has run, whether its output
 * actually reached standard output.
 */
#include "cli/CliContext.h"

#include "ini/IniFile.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

#include "cli/JsonWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace velor::cli {

// Only the first occurrence is removed, so a flag given twice leaves one copy in args.
bool CliContext::takeFlag(const QString& flag)
{
    const qsizetype i = args.indexOf(flag);
    if (i < 0)
        return false;
    args.removeAt(i);
    return true;
}

// An absent option returns true and leaves *value untouched, so the caller's default stays.
// Example: args {"--export", "a.txt", "00001"} gives *value "a.txt" and leaves args {"00001"}. The
// following argument is taken as it is, even if it starts with "--".
bool CliContext::takeValue(const QString& name, QString* value)
{
    const qsizetype i = args.indexOf(name);
    if (i < 0)
        return true;
    if (i + 1 >= args.size())
        return false;
    *value = args.at(i + 1);
    args.remove(i, 2);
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
    // The number is rejected before it is joined to dataRoot, so a malformed number is never
    // resolved as a path.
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

// When workSystemDir returns empty, it has already printed its message. The key is checked with
// ".tre" appended, so the check sees the same file name that is joined afterwards. *workDir is
// written only on success, and workDir may be null.
QString CliContext::assessmentTree(const QString& number, const QString& key, QString* workDir)
{
    const QString dir = workSystemDir(number);
    if (dir.isEmpty())
        return {};
    if (!Path::isBareName(key + QStringLiteral(".tre"))) {
        usage(QStringLiteral("Ungültiger Bewertungsschlüssel: %1").arg(key));
        return {};
    }
    const QString tre = Fs::resolve(Path::join(dir, key + QStringLiteral(".tre")));
    if (!Fs::isFile(tre)) {
        usage(QStringLiteral("Bewertung %1 gibt es nicht im Arbeitssystem %2").arg(key, number));
        return {};
    }
    if (workDir)
        *workDir = dir;
    return tre;
}

namespace {

// Covers the C0 range 0x00–0x1F, DEL 0x7F and the C1 range 0x80–0x9F.
bool isControl(char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

void appendEscaped(QString& v, QChar c)
{
    switch (c.unicode()) {
    case u'\r':
        v += QStringLiteral("\\r");
        break;
    case u'\n':
        v += QStringLiteral("\\n");
        break;
    case u'\t':
        v += QStringLiteral("\\t");
        break;
    default:
        // Every code that reaches this point is at most 0x9F, so two lowercase hex digits always
        // suffice. For example, U+001B becomes "\x1b".
        v += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    }
}

} // namespace

QString escapeControls(const QString& value)
{
    // When nothing needs escaping, the input is returned unchanged and no new string is built.
    if (std::none_of(value.begin(), value.end(), [](QChar c) { return isControl(c.unicode()); }))
        return value;
    QString v;
    v.reserve(value.size() + 8);
    for (const QChar c : value) {
        if (isControl(c.unicode()))
            appendEscaped(v, c);
        else
            v += c;
    }
    return v;
}

// Backslashes are doubled so that escapes in the output stay unambiguous. A literal backslash
// followed by n in the data becomes "\\n", while a real newline becomes "\n". Unlike
// escapeControls, this always builds a new string.
QString tsvField(const QString& value)
{
    QString v;
    v.reserve(value.size());
    for (const QChar c : value) {
        if (c == u'\\')
            v += QStringLiteral("\\\\");
        else if (isControl(c.unicode()))
            appendEscaped(v, c);
        else
            v += c;
    }
    return v;
}

bool CliContext::readable(const QString& path)
{
    const IniFile file(path);
    if (!file.isUnreadable())
        return true;
    // The path is resolved and escaped, so control characters in a file name cannot split the
    // error line. The reason text is strerror of the code stored by IniFile.
    err << QStringLiteral("Die Datei %1 ist nicht lesbar: %2")
               .arg(escapeControls(Fs::resolve(path)),
                    QString::fromLocal8Bit(std::strerror(file.readError())))
        << "\n";
    err.flush();
    return false;
}

int CliContext::finish(int rc)
{
    out.flush();
    // printJson writes to the C stdout directly, bypassing out. For that reason the stdout buffer
    // is flushed and its error flag tested in addition to the stream status.
    const bool failed = out.status() != QTextStream::Ok || std::fflush(stdout) != 0 ||
                        std::ferror(stdout);
    // Any write failure replaces rc. For example, rc ExitFindings becomes ExitUsage.
    if (!failed)
        return rc;
    err << "Die Ausgabe kann nicht geschrieben werden.\n";
    err.flush();
    return ExitUsage;
}

// Each field is escaped, so a tab or newline inside a value cannot add a column or a line.
// Example: {"a<TAB>b", "c"} gives a\tb, a real tab, c, then a newline.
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
    // Text still queued in out is flushed first, so it comes before the JSON bytes. The bytes
    // bypass the text stream's encoding, and write errors stay in the stdout error flag that
    // finish tests.
    out.flush();
    std::fwrite(json.data().constData(), 1, static_cast<size_t>(json.data().size()), stdout);
    std::fflush(stdout);
}

// Codes 0, 1 and 2 have names. Any other code gives an empty string.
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

#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace velor::cli {

// Exit status of the tool.
enum Exit : int { ExitOk = 0, ExitFindings = 1, ExitUsage = 2 };

// What every command gets: the program directory, the data root, the remaining arguments
// and the two output streams.
struct CliContext {
    QString home;     // program directory, with "/"
    QString dataRoot; // root of the work systems, with "/"
    QStringList args; // arguments after the command name
    QTextStream& out;
    QTextStream& err;

    bool takeFlag(const QString& flag); // removes the flag from args when present
    // Takes "--name VALUE" from args into value; false when the value is missing.
    bool takeValue(const QString& name, QString* value);
    // Reports a usage error and returns ExitUsage.
    int usage(const QString& message);
    // Directory of the work system WS (five digits), or empty after the message.
    QString workSystemDir(const QString& number);
    // The ".tre" of assessment KEY in work system WS (as on disk, any case), or empty after
    // the message; *workDir receives the work system's directory.
    QString assessmentTree(const QString& number, const QString& key, QString* workDir);
    // False after a message on the error stream when the file exists but cannot be read
    // (permissions, a read error, no regular file): unreadable is never taken for missing.
    bool readable(const QString& path);
    // Ends a command: output that could not be written (a full disk, a closed pipe) is
    // reported on the error stream and gives ExitUsage; otherwise rc.
    int finish(int rc);
};

// A value inside a line of output with every control character escaped: "\r", "\n", "\t",
// the others as "\xNN" (U+0000..U+001F and U+007F..U+009F), so one value never breaks or
// garbles a line.
QString escapeControls(const QString& value);
// One value of a tab-separated line: backslashes doubled, then control characters escaped.
QString tsvField(const QString& value);
QString tsvLine(const QStringList& fields);
class JsonWriter;
// Prints the written JSON (UTF-8) on standard output.
void printJson(QTextStream& out, const JsonWriter& json);

// Rating method names by code, empty for an unknown code.
QString methodName(int method);

int runList(CliContext& ctx);
int runShow(CliContext& ctx);
int runAssessment(CliContext& ctx);
int runCheck(CliContext& ctx);
int runPictures(CliContext& ctx);
int runProtocol(CliContext& ctx);
int runStructure(CliContext& ctx);
int runMeasures(CliContext& ctx);
int runArchive(CliContext& ctx);
int runSubstances(CliContext& ctx);
int runProfile(CliContext& ctx);
int runOverview(CliContext& ctx);
int runBackup(CliContext& ctx);

} // namespace velor::cli

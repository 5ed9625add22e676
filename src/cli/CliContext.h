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
    // Reports a usage error and returns ExitUsage.
    int usage(const QString& message);
    // Directory of the work system WS (five digits), or empty after the message.
    QString workSystemDir(const QString& number);
};

// One value of a tab-separated line: tabs, line breaks and backslashes escaped as \t, \n, \\.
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

} // namespace velor::cli

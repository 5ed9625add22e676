#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace velor {

// Program directory: VELOR_HOME when set; for an installed program (defaults in
// <prefix>/share/velor) the user's $XDG_DATA_HOME/velor/; else the directory of the
// executable. With "/".
QString ProgramDirectoryFor(const QString& executablePath);

// First step of the start, before the main window is shown: program directory, debug file,
// data root and company-structure directory from the settings file, the fixed program
// directories, and creation of the directory tree (a directory that cannot be created is
// reported once and the start goes on).
void InitProgramPaths(const QString& executablePath);

// Command-line arguments (without the program name): an existing ".BEW" file as first
// argument is announced; "MRL" in any case unlocks the choice of the assessment method.
void ProcessCommandLine(const QStringList& arguments);

// The work system a file handed over on the command line belongs to (the desktop's file
// manager passes a work system's apinfo.dat or a file of one of its assessments): the
// directory holding the first existing file argument when it has a five-digit name and holds
// apinfo.dat, or such a directory given itself. Empty when there is none.
QString WorkSystemOfArguments(const QStringList& arguments);

// Second step: every other key of the settings file into TPrgSettings.
void LoadProgramSettings();
// Writes every key of the settings table, in order. False when the file cannot be created
// (reported) or written.
bool SaveProgramSettings();

// The date-time stamp of the debug file lines.
QString DebugTimestamp(const QDateTime& when);
void WriteDebugEndLine();

// Close sequence of the program: settings, debug end line, lock file of the open work
// system, the reminder of the backup.
void CloseProgram();

// Directory fields end with "/"; a stored path value is taken only when it is longer than
// 3 characters and not a path of another system. Relative values count from prgpfad.
// Returns the directory or an empty text when the value is not usable.
QString UsableDirectoryValue(const QString& value);

} // namespace velor

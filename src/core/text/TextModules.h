#pragma once

#include <QString>
#include <QStringList>

namespace velor {

// Text modules: reusable snippets of plain text, one ".tbs" file each in folders below the
// text-module directory. A module file holds exactly the module text in Windows-1252 with
// CR LF between lines and no line break added at the end.
namespace TextModules {

// The folder that is preselected when present (compared without regard to case).
inline const QString kStandardFolder = QStringLiteral("Standard");

// Sub-directories of the text-module directory, sorted without regard to case; a symbolic
// link to a directory is not listed.
QStringList folders(const QString& tbsDir);
// Index of "STANDARD" (any case) in a folder list, else 0; -1 for an empty list.
int preferredFolder(const QStringList& folders);
// Module names of a folder (file names longer than 4 characters ending in ".tbs" in any
// case, without that ending), sorted without regard to case.
QStringList modules(const QString& folderDir);
// Full path of a module file (an existing file under any case of ".tbs" is found).
QString modulePath(const QString& folderDir, const QString& name);

// The module text: the file's lines joined with CR LF, so a final line break of the file is
// not part of the module. Empty when the file is missing or unreadable.
QString read(const QString& path);
// Writes the text as it stands, with every line break written as CR LF. False (with the
// reason in errorText) when the file cannot be written; an existing file is then untouched.
bool write(const QString& path, const QString& text, QString* errorText = nullptr);

// A module or folder name must be usable as one file name: not blank, no "/" or "\", not
// "." or "..", no drive prefix, no control character, no leading or trailing blank. Returns
// the message that refuses the name, empty when it is acceptable.
QString nameProblem(const QString& name);

// Deletes every entry of a folder, stopping at the first that cannot be deleted, then the
// folder itself. Symbolic links are removed as links, never followed: a link in place of the
// folder is removed and its target left alone. FolderNotEmpty: an entry could not be
// deleted; FolderKept: the folder could not be removed.
enum class RemoveResult { Removed, FolderNotEmpty, FolderKept };
RemoveResult removeFolder(const QString& folderDir);

} // namespace TextModules
} // namespace velor

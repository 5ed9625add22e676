#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace velor {

// Byte copy whose modification time is the source's; the destination is replaced
// atomically. False when the source is missing, the destination cannot be written or both
// name the same file. Callers show their own messages.
bool CopyFileKeepDate(const QString& source, const QString& destination);

// Full path of the program the desktop opens files of this extension with ("jpg" or
// ".jpg"), found through the desktop's MIME database; empty when there is none. The desktop
// is asked at most once per extension and process (the answer, or the lack of one, is kept),
// and a query that does not answer within a second counts as none, so the window never
// waits long on it.
QString FindApplicationFor(const QString& extension);
// Forgets the kept answers (after the desktop's associations changed; tests).
void ForgetApplicationLookups();

// parent + the first name "00001", "00002", ... that is not an existing directory; empty
// when all 99999 names are taken. Determined from one listing of the parent.
QString NextFreeNumberedDir(const QString& parent);
// The same for archive directories "_00001" upward.
QString NextFreeArchiveDir(const QString& parent);

// Total size in bytes of all files below a directory, 0 when it does not exist. Descends
// into every sub-directory whose name does not begin with "."; symbolic links are counted
// as links, never followed.
qint64 DirectorySize(const QString& dir);

// Makes the user's own regular files directly in a directory writable for the owner (names
// longer than 2 characters, hidden files skipped). Not recursive.
void ClearReadOnlyFlags(const QString& dir);

// Progress of a tree copy: bytes done and total; returning false cancels the copy.
using CopyProgress = std::function<bool(qint64 done, qint64 total)>;

// Merge copy of the contents of `source` into `destination` (created when missing): every
// file, hidden ones included, with its modification time; existing directories are merged,
// existing files replaced atomically. A destination equal to or inside the source, or the
// reverse, is refused. True only when every file was copied.
// The filter, when set, is asked for each entry (path below the source, "/"-separated);
// false leaves the entry (and a directory's contents) out.
using CopyFilter = std::function<bool(const QString& rel, bool isDir)>;
// failed, when given, receives the paths below the source of the entries that could not be
// copied (a directory first, then its entries).
bool CopyDirectoryTree(const QString& source, const QString& destination,
                       const CopyProgress& progress = {}, const CopyFilter& filter = {},
                       QStringList* failed = nullptr);

// True when `inner` is `outer` or lies inside it, compared after symbolic links of the parts
// that exist are resolved (either path may not exist yet).
bool PathWithin(const QString& inner, const QString& outer);

// Files that never belong in a copy of a work system: the lock file, working copies ".~tr" /
// ".~da" with their editing locks and the temporary files of interrupted writes (any case).
bool IsTransientFileName(const QString& name);

// A free name beside path for a directory being built (letters only, so no scan of numbered
// names counts it, and recognisable as a leftover of an interrupted write).
QString TemporarySiblingOf(const QString& path);
bool IsEmptyDirectory(const QString& dir);
// Removes a directory with everything below it (links are removed, never followed), silently.
bool RemoveTreeQuietly(const QString& dir);
// Renames a finished directory into place. With mayReplaceEmpty an existing empty directory
// is taken over; a filled one (or any existing name otherwise) is refused.
bool PublishDirectory(const QString& temporary, const QString& destination, bool mayReplaceEmpty);

// A copy that is complete or absent: the tree (without transient files, see above) is built
// under a temporary sibling name, handed to beforePublish (which may write into it; false
// abandons the copy) and renamed into place. The destination must not exist or be an empty
// directory. On any failure or cancel nothing is left at the destination or beside it.
bool CopyDirectoryTreeComplete(const QString& source, const QString& destination,
                               const CopyProgress& progress = {},
                               const std::function<bool(const QString& built)>& beforePublish = {});

} // namespace velor

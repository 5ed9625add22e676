#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <span>
#include <vector>
#include <sys/types.h>

namespace velor::Fs {

// Identity of a file on disk; a change of any field means the file was replaced or
// rewritten since it was last read.
struct FileStamp {
    bool exists = false;
    bool isDir = false;
    qint64 size = 0;
    qint64 mtimeSec = 0;
    qint64 mtimeNsec = 0;
    quint64 inode = 0;
    quint64 device = 0;
    bool operator==(const FileStamp&) const = default;
};

// Names are found whatever their case: each path component that does not exist in the
// given spelling is matched case-insensitively against its directory (an exact match wins;
// among several, the first in sorted order). Components that match nothing keep the given
// spelling, so a new file is created with the program's own spelling.
QString resolve(const QString& path);

// Several names inside one resolved directory, answered by one listing of it with the rule
// of resolve for a path's last name: per name its path (the exact spelling when the entry is
// there or nothing matches, else the first case variant in sorted order) and whether the
// listing saw an entry of that name. listed (when given) is false when the directory could
// not be listed; every name then keeps its spelling and is not seen.
struct NameInDir {
    QString path;
    bool seen = false;
};
std::vector<NameInDir> resolveInDir(const QString& dir, const QStringList& names,
                                    bool* listed = nullptr);

FileStamp stamp(const QString& resolvedPath);
bool exists(const QString& path);
bool isFile(const QString& path);
bool isDir(const QString& path);

// Entries of a directory whose names match a wildcard pattern ("*.tre", "?" for one
// character) whatever their case, sorted; names only.
QStringList glob(const QString& dir, const QString& pattern, bool filesOnly = true);
// All entries of a directory except "." and "..", sorted; names only.
QStringList entries(const QString& dir);
bool matchesWildcard(const QString& name, const QString& pattern);

// Outcome of reading a whole file. Unreadable means the name exists but its content could
// not be had: no permission, an I/O error, or no regular file (a directory, a FIFO, a
// device). Such a file must never be taken for an empty or missing one.
enum class ReadStatus { Ok, Missing, Unreadable };
struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    QByteArray data;
    int error = 0; // errno of the failure
    bool ok() const { return status == ReadStatus::Ok; }
};

// The one function every reader of a data file uses: opens without blocking (a FIFO never
// hangs the program), checks that it is a regular file and reads it whole (or its first
// maxBytes bytes when maxBytes >= 0).
ReadResult readFile(const QString& path, qint64 maxBytes = -1);
// Whole file content; nullopt when it is missing or unreadable.
std::optional<QByteArray> readAll(const QString& path);
bool remove(const QString& path);
// Creates a directory and its parents, reusing existing components under any case.
bool makePath(const QString& path);
// Creates exactly one directory whose parent exists (plain mkdir, nothing reused): 0 on
// success, else the errno (EEXIST when the name is taken, by us or by another user).
int makeDir(const QString& path);

// Replaces (or creates) a file through a temporary file in the same directory and a rename,
// so a crash or a full disk leaves either the old or the new content. The replaced file's
// permission bits are kept. When mtime is given, the new file carries that modification
// time. On failure the old file is untouched and errorText names the cause.
bool writeAtomic(const QString& path, const QByteArray& data, QString* errorText = nullptr,
                 const FileStamp* mtimeFrom = nullptr);
// The same with the content given as pieces written one after the other (a large file
// rewritten from the parts of its old bytes and a few new ones, without joining them first).
bool writeAtomic(const QString& path, std::span<const QByteArrayView> pieces,
                 QString* errorText = nullptr, const FileStamp* mtimeFrom = nullptr);

// Moves a file over another one of the same file system in one rename, so the target holds
// either its old or its new content; the target's permission bits are kept (a new target gets
// those of a newly created file, whatever the source's were). The write fault
// hook is asked with the target.
bool replaceFile(const QString& source, const QString& target, QString* errorText = nullptr);

// Byte copy of a file whose modification time is set to the source's; the destination is
// replaced atomically. Copying a file onto itself is refused and changes nothing.
bool copyFileKeepDate(const QString& source, const QString& destination);

// Fault injection for tests: when set, every atomic write and every directory creation asks
// the hook with the target path and fails when it returns an errno other than 0 (the old
// file stays untouched).
using WriteFaultHook = int (*)(const QString& target);
void setWriteFaultHook(WriteFaultHook hook);
// Asks the hook (when set) about a write to target: 0 to go on, else the errno to fail with.
// For writers outside this module (tree copies).
int writeFault(const QString& target);

// Finer fault injection for tests: when set, each system call of a write (creating the
// temporary file, each write of data, the flush, the rename, each directory creation) asks
// the hook first and fails with the returned errno when it is not 0, as the call itself
// would have failed.
enum class WriteStep { Create, Write, Sync, Rename, MakeDir };
using WriteStepHook = int (*)(WriteStep step, const QString& target);
void setWriteStepHook(WriteStepHook hook);
// Asks the step hook (when set) about one step of a write to target: 0 to go on, else the
// errno to fail with (errno is set too). For writers outside this module (tree copies).
int writeStepFault(WriteStep step, const QString& target);

// Fault injection for tests: when set, every file read asks the hook with the resolved path
// and fails as unreadable with the returned errno when it is not 0.
using ReadFaultHook = int (*)(const QString& path);
void setReadFaultHook(ReadFaultHook hook);

// The directory trees the program writes into (program directory, data root, open work
// system ...). A write whose path lies inside one of them follows a symbolic link (of the
// file or of a directory on the way) only when the place really written lies inside the
// same tree; otherwise it fails. Paths outside every tree are written as given.
using WriteRootsProvider = QStringList (*)();
// Returns the provider it replaces.
WriteRootsProvider setWriteRootsProvider(WriteRootsProvider provider);

// How a file written under a temporary name (atomic writes, a copy replacing a file) is
// settled before the rename that puts it in place.
enum class SyncMode {
    // Flush the data to the device and wait (fdatasync): the new content is on disk when the
    // write returns. The default.
    Flush,
    // Write out this file's own data and wait for it (sync_file_range), without waiting for a
    // commit of the file system's journal, which would also write out every other unwritten
    // file of the same file system. After a crash the file is its old or its new version; the
    // rename itself reaches the disk with the file system's next commit.
    OwnData,
    // No wait: while the system runs the file is still replaced whole; after a crash the
    // file system's own ordering decides.
    None,
};
void setSyncMode(SyncMode mode);
SyncMode syncMode();
// Shorthands: on is SyncMode::Flush, off SyncMode::None.
void setSyncWrites(bool on);
bool syncWrites();

// Sets a mode for the lifetime of the scope and restores the previous one.
class SyncModeScope {
public:
    explicit SyncModeScope(SyncMode mode) : m_was(syncMode()) { setSyncMode(mode); }
    ~SyncModeScope() { setSyncMode(m_was); }
    SyncModeScope(const SyncModeScope&) = delete;
    SyncModeScope& operator=(const SyncModeScope&) = delete;

private:
    SyncMode m_was;
};

// Settles the data written to fd under a temporary name for target as the mode says, asking
// the step hook first (WriteStep::Sync). False with errno set when it failed; the caller then
// abandons the temporary file.
bool settleBeforeRename(int fd, const QString& target);

} // namespace velor::Fs

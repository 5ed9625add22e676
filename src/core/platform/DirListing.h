#pragma once

#include "platform/FileSystem.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace velor::Fs {

// One directory opened once, for scans that look at many small directories: its names in
// the order the file system gives them, and reads of files inside it relative to the open
// directory (no path lookups from the root). The path is used as given; callers pass paths
// that came from a listing or went through the resolver. An empty path opens nothing.
class DirListing {
public:
    explicit DirListing(const QString& dir);
    // A directory inside an open one, found by its exact name (no path walk from the root).
    DirListing(const DirListing& parent, const QString& name);
    ~DirListing();
    DirListing(const DirListing&) = delete;
    DirListing& operator=(const DirListing&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    // Every name except "." and "..", as the raw bytes of the file system, unsorted.
    void forEachName(const std::function<void(QByteArrayView name)>& fn) const;
    // Content of a regular file inside the directory; nullopt when it is missing, not a regular
    // file (a FIFO is never waited on), larger than maxSize or unreadable.
    std::optional<QByteArray> readFile(const QByteArray& name, qint64 maxSize = qint64(1) << 30) const;

private:
    int m_fd = -1;
    mutable bool m_listed = false;
};

// Fs::readFile of a path spelled as a listing gave it (or the resolver): the same checks,
// fault hook and results, without looking the name up first.
ReadResult readResolvedFile(const QString& resolvedPath, qint64 maxBytes = -1);
// resolveInDir with the directory `dir` already open as `listing`.
std::vector<NameInDir> resolveInListing(const DirListing& listing, const QString& dir,
                                        const QStringList& names, bool* listed = nullptr);

// Fs::readFile(Path::join(dirPath, name)) where `dir` is an open listing of the directory
// dirPath.left(relativeFrom) names: a file that is there as spelled is opened relative to the
// open directory (no walk from the root); anything else goes through readFile. Same checks,
// fault hook and results.
ReadResult readFileIn(const DirListing& dir, const QString& dirPath, qsizetype relativeFrom,
                      const QString& name, qint64 maxBytes = -1);

} // namespace velor::Fs

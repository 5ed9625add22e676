/*
 * Deletes directory trees through descriptor-relative calls so no path is looked up twice.
 * removeTree strips trailing slashes, opens the parent directory and examines the last component
 * without following links. A link is unlinked as a link. A directory is opened with O_NOFOLLOW and
 * its descriptor is handed to removeContentsAt. removeContentsAt recurses into sub-directories the
 * same way and takes ownership of every descriptor it is given.
 */
#include "platform/TreeRemoval.h"

#include "platform/FileSystem.h"
#include "platform/Path.h"

#include <QFile>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velor::Fs {

bool removeContentsAt(int dirFd, RemovalOptions options)
{
    // On success the DIR stream owns the descriptor and closedir releases it; on failure it is
    // closed here, so the caller never has to close dirFd.
    DIR* d = ::fdopendir(dirFd);
    if (!d) {
        ::close(dirFd);
        return false;
    }
    bool ok = true;
    while (dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        bool removed = false;
        struct stat st;
        // An entry that cannot be examined, for instance one that vanished meanwhile, leaves
        // removed false and counts as a failure.
        if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            // Without recursion, unlinkat with AT_REMOVEDIR only succeeds on an empty directory,
            // so a non-empty one is a failure.
            if (S_ISDIR(st.st_mode) && !options.recursive) {
                removed = ::unlinkat(::dirfd(d), e->d_name, AT_REMOVEDIR) == 0;
            } else if (S_ISDIR(st.st_mode)) {
                const int sub = ::openat(::dirfd(d), e->d_name,
                                         O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                // Short-circuit: when openat fails there is nothing to close; otherwise the
                // recursive call closes sub before the now empty directory is removed.
                removed = sub >= 0 && removeContentsAt(sub, options) &&
                          ::unlinkat(::dirfd(d), e->d_name, AT_REMOVEDIR) == 0;
            } else {
                removed = ::unlinkat(::dirfd(d), e->d_name, 0) == 0;
            }
        }
        if (!removed) {
            ok = false;
            // Breaking still reaches closedir below, so the stream is released on every path.
            if (options.stopAtFailure)
                break;
        }
    }
    ::closedir(d);
    return ok;
}

TreeRemoval removeTree(const QString& path, RemovalOptions options)
{
    QString resolved = resolve(path);
    // Trailing slashes would make fileName empty; the size check keeps a lone "/", whose empty
    // name is then refused.
    while (resolved.size() > 1 && resolved.endsWith(u'/'))
        resolved.chop(1);
    const QString name = Path::fileName(resolved);
    // Removing ".", ".." or an empty name would address the parent or the current directory
    // instead of a named entry.
    if (name.isEmpty() || name == u"." || name == u"..")
        return TreeRemoval::EntryKept;
    const QString parent = Path::directoryOf(resolved);
    const int parentFd =
        ::open(QFile::encodeName(parent.isEmpty() ? QStringLiteral(".") : parent).constData(),
               O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0)
        return TreeRemoval::EntryKept;
    const QByteArray n = QFile::encodeName(name);
    TreeRemoval result = TreeRemoval::EntryKept;
    struct stat st;
    if (::fstatat(parentFd, n.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(st.st_mode)) {
            if (::unlinkat(parentFd, n.constData(), 0) == 0)
                result = TreeRemoval::Removed;
        } else if (S_ISDIR(st.st_mode)) {
            const int fd =
                ::openat(parentFd, n.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd >= 0) {
                // removeContentsAt closes fd itself. When any entry below stays, the directory is
                // not attempted and ContentKept is reported; a regular file matches neither branch
                // and stays EntryKept.
                if (!removeContentsAt(fd, options))
                    result = TreeRemoval::ContentKept;
                else if (::unlinkat(parentFd, n.constData(), AT_REMOVEDIR) == 0)
                    result = TreeRemoval::Removed;
            }
        }
    }
    ::close(parentFd);
    return result;
}

} // namespace velor::Fs

#include "platform/FileLock.h"


#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velor::Fs {

FileLock::~FileLock() { release(); }

FileLock::Result FileLock::tryLock(const QString& path)
{
    release();
    const QByteArray native = QFile::encodeName(path);
    // A holder that releases unlinks the file; a lock taken on the unlinked file would lock
    // nothing, so the file must still be the one at the path once the lock is ours.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0)
            return Result::Unsupported;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            return error == EWOULDBLOCK ? Result::Busy : Result::Unsupported;
        }
        struct stat held {};
        struct stat atPath {};
        if (::fstat(fd, &held) == 0 && ::stat(native.constData(), &atPath) == 0 &&
            held.st_ino == atPath.st_ino && held.st_dev == atPath.st_dev) {
            m_fd = fd;
            m_path = path;
            return Result::Locked;
        }
        ::close(fd);
    }
    return Result::Busy;
}

void FileLock::release()
{
    if (m_fd < 0)
        return;
    // Unlink while still holding the lock, so nobody locks a file that is about to vanish.
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

} // namespace velor::Fs

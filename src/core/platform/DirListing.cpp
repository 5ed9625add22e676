#include "platform/DirListing.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velor::Fs {

DirListing::DirListing(const QString& dir)
{
    if (!dir.isEmpty())
        m_fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

DirListing::DirListing(const DirListing& parent, const QString& name)
{
    if (parent.m_fd >= 0 && !name.isEmpty() && !name.contains(u'/'))
        m_fd = ::openat(parent.m_fd, QFile::encodeName(name).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

DirListing::~DirListing()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void DirListing::forEachName(const std::function<void(QByteArrayView)>& fn) const
{
    if (m_fd < 0)
        return;
    // A second listing starts again from the first name.
    if (m_listed)
        ::lseek(m_fd, 0, SEEK_SET);
    m_listed = true;
    alignas(8) char buf[8192];
    for (;;) {
        const ssize_t got = ::getdents64(m_fd, buf, sizeof buf);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
        for (ssize_t off = 0; off < got;) {
            const auto* e = reinterpret_cast<const dirent64*>(buf + off);
            off += e->d_reclen;
            const char* name = e->d_name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                continue;
            fn(QByteArrayView(name, static_cast<qsizetype>(std::strlen(name))));
        }
    }
}

std::optional<QByteArray> DirListing::readFile(const QByteArray& name, qint64 maxSize) const
{
    if (m_fd < 0)
        return std::nullopt;
    // Non-blocking open: a FIFO under the name must not stop the scan.
    const int fd = ::openat(m_fd, name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxSize) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray data;
    qint64 capacity = std::max<qint64>(st.st_size, 0) + 1;
    data.resize(capacity);
    qint64 got = 0;
    for (;;) {
        if (got == capacity) {
            capacity *= 2;
            data.resize(capacity);
        }
        const ssize_t r = ::read(fd, data.data() + got, static_cast<size_t>(capacity - got));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return std::nullopt;
        }
        if (r == 0)
            break;
        got += r;
    }
    ::close(fd);
    data.truncate(got);
    return data;
}

} // namespace velor::Fs

/*
 * Implements DirListing on a raw directory descriptor. The constructors open it (relative to a
 * parent when one is given), the destructor closes it, and the listing templates drive rewind and
 * nextNames on each pass. NativeName builds the NUL-terminated bytes passed to openat and fstatat.
 * readFile reads a whole regular file relative to the open descriptor.
 */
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
    // Otherwise m_fd stays -1: isOpen is false, listings list nothing, and readFile and stamp
    // return nothing.
    if (!dir.isEmpty())
        m_fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

DirListing::DirListing(const DirListing& parent, QStringView name)
{
    // An empty name or one with a slash is refused, so openat only ever gets a single name
    // relative to parent.
    if (parent.m_fd >= 0 && !name.isEmpty() && !name.contains(u'/'))
        m_fd = ::openat(parent.m_fd, NativeName(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

DirListing::~DirListing()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void DirListing::rewind() const
{
    // The first listing already starts at the beginning; later ones seek the descriptor back to 0,
    // which restarts getdents64.
    if (m_listed)
        ::lseek(m_fd, 0, SEEK_SET);
    m_listed = true;
}

std::ptrdiff_t DirListing::nextNames(char* buf, std::size_t size) const
{
    for (;;) {
        // Retries on EINTR; the end (0) and other errors are returned to the caller's loop, which
        // stops on anything <= 0.
        const ssize_t got = ::getdents64(m_fd, buf, size);
        if (got < 0 && errno == EINTR)
            continue;
        return got;
    }
}

NativeName::NativeName(QStringView dir, QStringView name)
{
    const bool slash = !dir.isEmpty() && !dir.endsWith(u'/');
    const qsizetype size = dir.size() + (slash ? 1 : 0) + name.size();
    // The check leaves one byte for the NUL: 255 characters fit in the 256-byte buffer, 256 do
    // not.
    if (size < qsizetype(sizeof m_short)) {
        // Plain ASCII is its own encoding.
        char* out = m_short;
        bool ascii = true;
        auto put = [&](QStringView part) {
            for (const QChar c : part) {
                ascii = ascii && c.unicode() < 0x80;
                *out++ = static_cast<char>(c.unicode());
            }
        };
        put(dir);
        if (slash)
            *out++ = '/';
        put(name);
        *out = 0;
        // Non-ASCII text in m_short is truncated to char, so it is rebuilt properly in m_long;
        // once m_long is not null, c_str returns it.
        if (ascii)
            return;
    }
    m_long = QFile::encodeName(dir.toString());
    if (slash)
        m_long += '/';
    m_long += QFile::encodeName(name.toString());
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
    // One byte over the reported size, so a file read to its end leaves got below capacity and the
    // next read returns 0 without a resize. A file that grew meanwhile doubles the buffer, beyond
    // maxSize if need be.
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

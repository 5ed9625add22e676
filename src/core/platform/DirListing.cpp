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

DirListing::DirListing(const DirListing& parent, QStringView name)
{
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
    if (m_listed)
        ::lseek(m_fd, 0, SEEK_SET);
    m_listed = true;
}

std::ptrdiff_t DirListing::nextNames(char* buf, std::size_t size) const
{
    for (;;) {
        const ssize_t got = ::getdents64(m_fd, buf, size);
        if (got < 0 && errno == EINTR)
            continue;
        return got;
    }
}

NativeName::NativeName(QStringView dir, QStringView name)
{
    append(dir);
    m_bytes.removeLast(); // its NUL
    if (!m_bytes.isEmpty() && m_bytes.back() != '/')
        m_bytes.append('/');
    append(name);
}

void NativeName::append(QStringView text)
{
    const qsizetype at = m_bytes.size();
    bool ascii = true;
    for (const QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) {
        m_bytes.resize(at + text.size() + 1);
        char* out = m_bytes.data() + at;
        for (const QChar c : text)
            *out++ = static_cast<char>(c.unicode());
        *out = 0;
        return;
    }
    const QByteArray encoded = QFile::encodeName(text.toString());
    m_bytes.resize(at + encoded.size() + 1);
    std::memcpy(m_bytes.data() + at, encoded.constData(), static_cast<size_t>(encoded.size()));
    m_bytes[at + encoded.size()] = 0;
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

#pragma once

#include "platform/FileSystem.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstddef>
#include <dirent.h>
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
    DirListing(const DirListing& parent, QStringView name);
    ~DirListing();
    DirListing(const DirListing&) = delete;
    DirListing& operator=(const DirListing&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    // Every name except "." and "..", as the raw bytes of the file system, unsorted; fn is
    // called with each (a view into a buffer that the next names overwrite).
    template <typename Fn> void forEachName(Fn&& fn) const
    {
        forEachEntry([&fn](QByteArrayView name, unsigned char) { fn(name); });
    }
    // The same with the type the listing gives for each name (DT_REG, DT_DIR, DT_LNK, ...;
    // DT_UNKNOWN where the file system does not tell).
    template <typename Fn> void forEachEntry(Fn&& fn) const
    {
        if (m_fd < 0)
            return;
        rewind();
        alignas(8) char buf[8192];
        for (std::ptrdiff_t got; (got = nextNames(buf, sizeof buf)) > 0;) {
            for (std::ptrdiff_t off = 0; off < got;) {
                const auto* e = reinterpret_cast<const dirent64*>(buf + off);
                off += e->d_reclen;
                const char* name = e->d_name;
                if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                    continue;
                fn(QByteArrayView(name, static_cast<qsizetype>(__builtin_strlen(name))), e->d_type);
            }
        }
    }
    // Content of a regular file inside the directory; nullopt when it is missing, not a regular
    // file (a FIFO is never waited on), larger than maxSize or unreadable.
    std::optional<QByteArray> readFile(const QByteArray& name, qint64 maxSize = qint64(1) << 30) const;
    // Fs::stamp of a name inside the directory (a link is followed).
    FileStamp stamp(QStringView name) const;

private:
    // A second listing starts again from the first name.
    void rewind() const;
    // The next names as getdents64 gives them: the bytes filled, 0 at the end, < 0 on error.
    std::ptrdiff_t nextNames(char* buf, std::size_t size) const;
    int m_fd = -1;
    mutable bool m_listed = false;
};

// A name or path as the file system's bytes, ending with a NUL; short ASCII ones (the usual
// case) need no allocation. The joined form puts a "/" between dir and name unless dir is
// empty or ends with one.
class NativeName {
public:
    explicit NativeName(QStringView name) : NativeName(QStringView(), name) {}
    NativeName(QStringView dir, QStringView name);
    const char* c_str() const { return m_long.isNull() ? m_short : m_long.constData(); }

private:
    char m_short[256];
    QByteArray m_long; // when the name is longer or not plain ASCII
};

// Names looked for in one listing whatever their case, with the rule of resolve for a
// path's last name: the exact spelling when that entry is there, else the first case
// variant in sorted order (compared as text).
struct WantedName {
    explicit WantedName(const QString& name);
    QString name;
    QByteArray native;
    bool ascii = false;
};
struct FoundName {
    bool exact = false; // an entry of exactly the wanted bytes
    QString best;       // the first entry in sorted order that matches whatever the case
    // The type the listing gave for the entry spelling() names (DT_UNKNOWN when none).
    unsigned char type = DT_UNKNOWN;
    bool seen() const { return !best.isNull(); }
    // The name as it is to be opened: the wanted spelling when it is there or nothing
    // matches, else the first variant.
    const QString& spelling(const WantedName& wanted) const
    {
        return exact || best.isNull() ? wanted.name : best;
    }
    // The entry is there as the listing saw it and is no symbolic link, so a look at it
    // (following links) would find it without asking the file system again.
    bool seenAsNoLink() const { return seen() && type != DT_UNKNOWN && type != DT_LNK; }
};
// One pass over the listing for count names; false (nothing found) when the directory
// cannot be listed.
bool findNames(const DirListing& listing, const WantedName* wanted, FoundName* found, std::size_t count);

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

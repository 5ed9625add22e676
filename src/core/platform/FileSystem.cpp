/*
 * Carries out the Fs file-system calls on POSIX. resolve finds names whatever their case, listing
 * a directory only when the exact spelling is missing, and most public calls pass their path
 * through it first. Reads open with non-blocking flags and accept only regular files. Writes go to
 * a temporary file beside the target, are flushed as the sync mode says, and are then renamed over
 * the target. Process-wide hooks can inject a fault at each write step and at reads, and a roots
 * provider keeps writes through symbolic links inside the tree their path belongs to.
 */
#include "platform/FileSystem.h"

#include "platform/AsciiCase.h"
#include "platform/DirListing.h"
#include "platform/Path.h"
#include "platform/TemporaryFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace velor::Fs {
namespace {

// Flush by default: settleBeforeRename runs fdatasync before each atomic write's rename.
std::atomic<SyncMode> g_syncMode{SyncMode::Flush};
WriteFaultHook g_faultHook = nullptr;
ReadFaultHook g_readFaultHook = nullptr;
WriteStepHook g_stepHook = nullptr;

// errno the step hook asks for (0: go on); sets errno so the caller's error path runs.
int stepFault(WriteStep step, const QString& target)
{
    if (!g_stepHook)
        return 0;
    const int err = g_stepHook(step, target);
    if (err)
        errno = err;
    return err;
}
WriteRootsProvider g_writeRoots = nullptr;

QByteArray native(const QString& path) { return QFile::encodeName(path); }

bool lstatPath(const QByteArray& p, struct stat& st) { return ::lstat(p.constData(), &st) == 0; }

FileStamp toStamp(const struct stat& st)
{
    FileStamp s;
    s.exists = true;
    s.isDir = S_ISDIR(st.st_mode);
    s.size = st.st_size;
    s.mtimeSec = st.st_mtim.tv_sec;
    s.mtimeNsec = st.st_mtim.tv_nsec;
    s.inode = st.st_ino;
    s.device = st.st_dev;
    return s;
}

QStringList listDir(const QString& dir, bool filesOnly, bool dirsOnly)
{
    QStringList names;
    // An empty dir lists the current directory.
    const QByteArray nd = native(dir.isEmpty() ? QStringLiteral(".") : dir);
    DIR* d = ::opendir(nd.constData());
    if (!d)
        return names;
    while (dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        if (filesOnly || dirsOnly) {
            unsigned char type = e->d_type;
            // Where the listing gives no type, or gives a link, stat follows it. A name whose stat
            // fails, such as a dangling link, is dropped when filtering.
            if (type == DT_UNKNOWN || type == DT_LNK) {
                struct stat st;
                const QByteArray full = nd + '/' + QByteArray(e->d_name);
                if (::stat(full.constData(), &st) != 0)
                    continue;
                // Anything that is not a directory counts as a file, so a FIFO or a socket passes
                // filesOnly.
                type = S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
            }
            if (filesOnly && type == DT_DIR)
                continue;
            if (dirsOnly && type != DT_DIR)
                continue;
        }
        names.append(QFile::decodeName(e->d_name));
    }
    ::closedir(d);
    // Sorted so callers get the same order whatever order the file system gives.
    std::sort(names.begin(), names.end());
    return names;
}

mode_t processUmask()
{
    // umask can only be read by setting it, so it is set and restored once and the value is kept
    // for the rest of the process.
    static const mode_t mask = [] {
        const mode_t m = ::umask(022);
        ::umask(m);
        return m;
    }();
    return mask;
}

QString errnoText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

QString absoluteClean(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool isInside(const QString& path, const QString& root)
{
    // The root "/" contains every absolute path. Any other root /a contains /a and /a/b but not
    // /ab, since the character after the root must be a slash.
    if (root == u"/")
        return path.startsWith(u'/');
    return path == root || (path.startsWith(root) && path.at(root.size()) == u'/');
}

QString realPathOf(const QByteArray& p)
{
    char* real = ::realpath(p.constData(), nullptr);
    if (!real)
        return QString();
    const QString out = QFile::decodeName(real);
    ::free(real);
    return out;
}

// Whether writing `lexical` (the path as the program names it) at the real place `real` stays
// within the tree the path belongs to.
bool staysInItsTree(const QString& lexical, const QString& real)
{
    // Without a provider, or when the path already is its real place, there is nothing to check.
    // Otherwise the path passes only if, for some root it lies under lexically, its real place is
    // under that root's real path. A path under no root passes.
    if (!g_writeRoots || lexical == real)
        return true;
    bool inAnyTree = false;
    for (const QString& root : g_writeRoots()) {
        if (root.isEmpty())
            continue;
        const QString lexRoot = absoluteClean(root);
        if (!isInside(lexical, lexRoot))
            continue;
        inAnyTree = true;
        const QString realRoot = realPathOf(native(lexRoot));
        if (!realRoot.isEmpty() && isInside(real, realRoot))
            return true;
    }
    return !inAnyTree;
}

} // namespace

WantedName::WantedName(const QString& n) : name(n), native(QFile::encodeName(n)), ascii(isAscii(native)) {}

bool findNames(const DirListing& listing, const WantedName* wanted, FoundName* found, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        found[i] = FoundName{};
    if (!listing.isOpen())
        return false;
    // Names that are plain ASCII on both sides are compared as bytes; any other pair as text.
    listing.forEachEntry([&](QByteArrayView entry, unsigned char type) {
        // -1 means not computed yet: the ASCII test and the decoded text are each computed at most
        // once per entry, however many names are wanted.
        int asciiEntry = -1; // not looked at yet
        QString decoded;
        for (std::size_t i = 0; i < count; ++i) {
            const WantedName& w = wanted[i];
            FoundName& f = found[i];
            // An exact byte match sets exact and type even when another variant is already best;
            // spelling() then prefers the wanted name.
            if (entry == QByteArrayView(w.native)) {
                f.exact = true;
                f.type = type;
                // An ASCII name matches its own bytes: no need to decode them.
                if (w.ascii) {
                    // An ASCII exact match is also a case variant, so it competes for best like
                    // any other variant.
                    if (f.best.isNull() || w.name < f.best)
                        f.best = w.name;
                    continue;
                }
            }
            if (asciiEntry < 0)
                asciiEntry = isAscii(entry) ? 1 : 0;
            if (w.ascii && asciiEntry) {
                if (entry.size() != w.native.size() || !asciiEqualsNoCase(entry, w.native))
                    continue;
                // best keeps the smallest match as text. Wanting readme with README and ReadMe
                // listed, best becomes README, since 'E' sorts before 'e'. type follows best only
                // while no exact match is known.
                if (f.best.isNull() || f.best.compare(QLatin1StringView(entry)) > 0) {
                    f.best = QString::fromLatin1(entry);
                    if (!f.exact)
                        f.type = type;
                }
                continue;
            }
            if (decoded.isNull())
                decoded = QFile::decodeName(QByteArray(entry.data(), entry.size()));
            // Non-ASCII pairs are compared case-insensitively as decoded text.
            if (decoded.compare(w.name, Qt::CaseInsensitive) != 0)
                continue;
            if (f.best.isNull() || decoded < f.best) {
                f.best = decoded;
                if (!f.exact)
                    f.type = type;
            }
        }
    });
    return true;
}

std::vector<NameInDir> resolveInDir(const QString& dir, const QStringList& names, bool* listed)
{
    // An empty dir is listed as the current directory.
    return resolveInListing(DirListing(dir.isEmpty() ? QStringLiteral(".") : dir), dir, names, listed);
}

std::vector<NameInDir> resolveInListing(const DirListing& listing, const QString& dir,
                                        const QStringList& names, bool* listed)
{
    std::vector<WantedName> wanted;
    wanted.reserve(static_cast<size_t>(names.size()));
    for (const QString& n : names)
        wanted.emplace_back(n);
    std::vector<FoundName> found(wanted.size());
    const bool ok = findNames(listing, wanted.data(), found.data(), wanted.size());
    if (listed)
        *listed = ok;
    std::vector<NameInDir> out;
    out.reserve(wanted.size());
    for (size_t i = 0; i < wanted.size(); ++i)
        out.push_back({Path::join(dir, found[i].spelling(wanted[i])), found[i].seen()});
    return out;
}

QString resolve(const QString& path)
{
    if (path.isEmpty())
        return path;
    struct stat st;
    // lstat does not follow links, so a name that exists as spelled, even a dangling link, comes
    // back unchanged without any listing.
    if (lstatPath(native(path), st))
        return path;

    const bool absolute = path.startsWith(u'/');
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QString();
    bool missing = false;
    qsizetype first = 0;
    // Mostly only the last name is missing: when its directory exists as spelled, every
    // component before it would be found as spelled too, so the walk starts at the last one.
    if (parts.size() >= 2) {
        QString parent = current;
        for (qsizetype i = 0; i + 1 < parts.size(); ++i)
            parent = Path::join(parent, parts.at(i));
        if (lstatPath(native(parent), st)) {
            current = parent;
            first = parts.size() - 1;
        }
    }
    for (qsizetype i = first; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        const QString exact = Path::join(current, part);
        // After a missing component, and for . and .., the rest is appended as spelled, since
        // there is nothing below a missing directory to list.
        if (missing || part == u"." || part == u"..") {
            current = exact;
            continue;
        }
        if (lstatPath(native(exact), st)) {
            current = exact;
            continue;
        }
        const WantedName wanted(part);
        FoundName found;
        findNames(DirListing(current.isEmpty() ? QStringLiteral(".") : current), &wanted, &found, 1);
        // From here on, every later component is appended without looking.
        if (!found.seen()) {
            missing = true;
            current = exact;
        } else {
            current = Path::join(current, found.best);
        }
    }
    // A trailing slash on the input is kept on the result.
    if (path.endsWith(u'/') && !current.endsWith(u'/'))
        current += u'/';
    return current;
}

FileStamp stamp(const QString& resolvedPath)
{
    struct stat st;
    // stat follows links; on failure the default stamp (exists false) is returned.
    if (::stat(native(resolvedPath).constData(), &st) != 0)
        return {};
    return toStamp(st);
}

FileStamp DirListing::stamp(QStringView name) const
{
    struct stat st;
    if (m_fd < 0 || ::fstatat(m_fd, NativeName(name).c_str(), &st, 0) != 0)
        return {};
    return toStamp(st);
}

bool exists(const QString& path) { return stamp(resolve(path)).exists; }

bool isFile(const QString& path)
{
    const FileStamp s = stamp(resolve(path));
    return s.exists && !s.isDir;
}

bool isDir(const QString& path)
{
    const FileStamp s = stamp(resolve(path));
    return s.exists && s.isDir;
}

bool matchesWildcard(const QString& name, const QString& pattern)
{
    // Iterative matcher with backtracking on the last '*'.
    const QString n = name.toCaseFolded();
    const QString p = pattern.toCaseFolded();
    qsizetype ni = 0, pi = 0, star = -1, mark = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p.at(pi) == u'?' || p.at(pi) == n.at(ni))) {
            ++ni;
            ++pi;
        } else if (pi < p.size() && p.at(pi) == u'*') {
            star = pi++;
            mark = ni;
        } else if (star >= 0) {
            pi = star + 1;
            ni = ++mark;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest.
    while (pi < p.size() && p.at(pi) == u'*')
        ++pi;
    return pi == p.size();
}

QStringList glob(const QString& dir, const QString& pattern, bool filesOnly)
{
    QStringList out;
    for (const QString& name : listDir(resolve(dir), filesOnly, false))
        if (matchesWildcard(name, pattern))
            out.append(name);
    return out;
}

QStringList entries(const QString& dir) { return listDir(resolve(dir), false, false); }

ReadResult readFile(const QString& path, qint64 maxBytes)
{
    return readResolvedFile(resolve(path), maxBytes);
}

namespace {

// The rest of a read once the file is open (fd is closed): regular files only, the fault hook
// asked with the path, then the whole content (at most maxBytes when that is not negative).
ReadResult readOpenFile(int fd, const QString& resolved, qint64 maxBytes)
{
    ReadResult result;
    // Every failure returns Unreadable with empty data and the given errno.
    auto unreadable = [&](int err) {
        result.status = ReadStatus::Unreadable;
        result.error = err;
        result.data.clear();
        return result;
    };
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return unreadable(err);
    }
    // A directory fails with EISDIR; any other non-regular file fails with EINVAL.
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return unreadable(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    }
    if (g_readFaultHook) {
        if (const int err = g_readFaultHook(resolved)) {
            ::close(fd);
            return unreadable(err);
        }
    }
    QByteArray& data = result.data;
    // A non-negative maxBytes caps the buffer and stops the read there: maxBytes 100 on a
    // 1000-byte file gives its first 100 bytes, and maxBytes 0 gives empty data with status Ok.
    qint64 capacity = std::max<qint64>(st.st_size, 0) + 1;
    if (maxBytes >= 0)
        capacity = std::min(capacity, maxBytes);
    data.resize(capacity);
    qint64 got = 0;
    for (;;) {
        if (got == capacity) {
            if (maxBytes >= 0)
                break;
            capacity *= 2;
            data.resize(capacity);
        }
        const ssize_t r = ::read(fd, data.data() + got, capacity - got);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            return unreadable(err);
        }
        if (r == 0)
            break;
        got += r;
    }
    ::close(fd);
    data.truncate(got);
    result.status = ReadStatus::Ok;
    return result;
}

// O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

} // namespace

ReadResult readResolvedFile(const QString& resolved, qint64 maxBytes)
{
    const QByteArray p = native(resolved);
    const int fd = ::open(p.constData(), kReadFlags);
    if (fd < 0) {
        const int err = errno;
        struct stat st;
        // When open fails and lstat shows the name is not there (ENOENT or ENOTDIR), the file
        // counts as missing. Any other failure, such as EACCES, is Unreadable with the open's
        // errno.
        if (!lstatPath(p, st) && (errno == ENOENT || errno == ENOTDIR))
            return {}; // missing
        ReadResult result;
        result.status = ReadStatus::Unreadable;
        result.error = err;
        return result;
    }
    return readOpenFile(fd, resolved, maxBytes);
}

ReadResult readFileIn(const DirListing& dir, const QString& dirPath, qsizetype relativeFrom,
                      const QString& name, qint64 maxBytes)
{
    // Spelled as on disk, the path names the same file as the one below the open directory
    // (readFile would take it unchanged); anything else goes the general way. The whole
    // path is only put together when it is needed.
    const QStringView below = QStringView(dirPath).sliced(std::clamp<qsizetype>(relativeFrom, 0, dirPath.size()));
    int fd = -1;
    // Absolute names, and a below that starts with a slash, are not opened relative to dir.
    if (dir.isOpen() && !name.isEmpty() && !name.startsWith(u'/') && !below.startsWith(u'/'))
        fd = ::openat(dir.fd(), NativeName(below, name).c_str(), kReadFlags);
    // This includes names that exist only in another case, which readFile resolves.
    if (fd < 0)
        return readFile(Path::join(dirPath, name), maxBytes);
    // The full path is built only when the read hook needs it.
    return readOpenFile(fd, g_readFaultHook ? Path::join(dirPath, name) : QString(), maxBytes);
}

std::optional<QByteArray> readAll(const QString& path)
{
    ReadResult r = readFile(path);
    // Missing and unreadable files both give nullopt.
    if (!r.ok())
        return std::nullopt;
    return std::move(r.data);
}

void setReadFaultHook(ReadFaultHook hook) { g_readFaultHook = hook; }

bool remove(const QString& path)
{
    // The directories are found as always; the name itself only exactly or as the one case
    // variant there is: with several variants the wrong file could go.
    QString name = path;
    // Trailing slashes are stripped, but "/" itself is kept.
    while (name.size() > 1 && name.endsWith(u'/'))
        name.chop(1);
    const QString parent = resolve(Path::directoryOf(name));
    const QString base = Path::fileName(name);
    QString r = Path::join(parent, base);
    struct stat st;
    if (!lstatPath(native(r), st)) {
        QString found;
        // With File and FILE both present, removing file finds two variants and removes nothing.
        for (const QString& entry : listDir(parent, false, false)) {
            if (entry.compare(base, Qt::CaseInsensitive) != 0)
                continue;
            if (!found.isEmpty())
                return false;
            found = entry;
        }
        if (found.isEmpty())
            return false;
        r = Path::join(parent, found);
    }
    const QByteArray p = native(r);
    if (!lstatPath(p, st))
        return false;
    // lstat does not follow links, so a link is removed rather than its target; rmdir succeeds
    // only on an empty directory.
    if (S_ISDIR(st.st_mode))
        return ::rmdir(p.constData()) == 0;
    return ::unlink(p.constData()) == 0;
}

bool makePath(const QString& path)
{
    const QString r = resolve(path);
    const bool absolute = r.startsWith(u'/');
    QString current = absolute ? QStringLiteral("/") : QString();
    for (const QString& part : r.split(u'/', Qt::SkipEmptyParts)) {
        current = Path::join(current, part);
        struct stat st;
        const QByteArray p = native(current);
        // stat follows links; an existing component that is not a directory stops the walk.
        if (::stat(p.constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                return false;
            continue;
        }
        if (g_faultHook && g_faultHook(current) != 0)
            return false;
        if (stepFault(WriteStep::MakeDir, current))
            return false;
        // EEXIST counts as success, so a directory created between the stat and the mkdir is
        // accepted.
        if (::mkdir(p.constData(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

int makeDir(const QString& path)
{
    QString p = path;
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    // Only the parent is resolved; the last name is created as spelled. The result is 0 or an
    // errno, including one asked for by a hook.
    const QString target = Path::join(resolve(Path::directoryOf(p)), Path::fileName(p));
    if (g_faultHook) {
        if (const int err = g_faultHook(target))
            return err;
    }
    if (const int err = stepFault(WriteStep::MakeDir, target))
        return err;
    return ::mkdir(native(target).constData(), 0777) == 0 ? 0 : errno;
}

void setWriteFaultHook(WriteFaultHook hook) { g_faultHook = hook; }
void setWriteStepHook(WriteStepHook hook) { g_stepHook = hook; }

int writeFault(const QString& target) { return g_faultHook ? g_faultHook(target) : 0; }

int writeStepFault(WriteStep step, const QString& target) { return stepFault(step, target); }

WriteRootsProvider setWriteRootsProvider(WriteRootsProvider provider)
{
    // Returns the previous provider, so a caller can put it back.
    return std::exchange(g_writeRoots, provider);
}

void setSyncMode(SyncMode mode) { g_syncMode = mode; }
SyncMode syncMode() { return g_syncMode; }
void setSyncWrites(bool on) { setSyncMode(on ? SyncMode::Flush : SyncMode::None); }
bool syncWrites() { return g_syncMode == SyncMode::Flush; }

bool settleBeforeRename(int fd, const QString& target)
{
    const SyncMode mode = g_syncMode;
    if (mode == SyncMode::None)
        return true;
    if (stepFault(WriteStep::Sync, target))
        return false;
    // OwnData writes and waits for this file's data range only; for EINVAL, ESPIPE or ENOSYS it
    // falls back to fdatasync.
    if (mode == SyncMode::OwnData) {
        if (::sync_file_range(fd, 0, 0,
                              SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                                  SYNC_FILE_RANGE_WAIT_AFTER) == 0)
            return true;
        if (errno != EINVAL && errno != ESPIPE && errno != ENOSYS)
            return false;
        // Not offered for this file: the full flush keeps the promise.
    }
    // A file that cannot be flushed (EINVAL) is taken as it is.
    return ::fdatasync(fd) == 0 || errno == EINVAL;
}

bool writeAtomic(const QString& path, const QByteArray& data, QString* errorText,
                 const FileStamp* mtimeFrom)
{
    const QByteArrayView whole(data);
    // The single buffer is passed as a span of one piece.
    return writeAtomic(path, std::span<const QByteArrayView>(&whole, 1), errorText, mtimeFrom);
}

bool writeAtomic(const QString& path, std::span<const QByteArrayView> pieces, QString* errorText,
                 const FileStamp* mtimeFrom)
{
    auto fail = [&](const QString& why) {
        if (errorText)
            *errorText = why;
        return false;
    };
    const QString named = resolve(path);
    QString target = named;
    QByteArray nt = native(target);
    struct stat old;
    bool hadOld = false;
    if (::lstat(nt.constData(), &old) == 0) {
        // A dangling link has no realpath: nt stays the link's own path, hadOld becomes false, and
        // the rename later replaces the link itself.
        if (S_ISLNK(old.st_mode)) {
            // Replace the file the link points to, not the link.
            char* real = ::realpath(nt.constData(), nullptr);
            if (real) {
                nt = QByteArray(real);
                target = QFile::decodeName(nt);
                ::free(real);
            }
            hadOld = ::stat(nt.constData(), &old) == 0;
        } else {
            hadOld = true;
        }
        if (hadOld && S_ISDIR(old.st_mode))
            return fail(QStringLiteral("ist ein Verzeichnis"));
    }
    {
        // Where the bytes really land: the real directory, and the link's target when the
        // name is a link that resolves.
        const QString lexical = absoluteClean(named);
        // When the target does not exist yet, its real place is the real parent directory joined
        // with the file name.
        QString real = realPathOf(nt);
        if (real.isEmpty()) {
            const QString realDir = realPathOf(native(Path::directoryOf(target).isEmpty()
                                                          ? QStringLiteral(".")
                                                          : Path::directoryOf(target)));
            if (!realDir.isEmpty())
                real = Path::join(realDir, Path::fileName(target));
        }
        // With root /proj and /proj/x a link to /etc/x, the real place /etc/x is not under /proj,
        // so the write is refused.
        if (!real.isEmpty() && !staysInItsTree(lexical, real))
            return fail(QStringLiteral("Ziel außerhalb des Verzeichnisbaums (symbolischer Verweis)"));
    }
    if (g_faultHook) {
        if (const int err = g_faultHook(target))
            return fail(errnoText(err));
    }
    // An existing file keeps its permission bits; a new one gets 0666 minus the umask, which is
    // 0644 for umask 022.
    const mode_t mode = hadOld ? (old.st_mode & 07777) : (0666 & ~processUmask());

    const QString dirPart = Path::directoryOf(target);
    static std::mt19937_64 rng{std::random_device{}()};
    QByteArray tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        // A random 40-bit hex name in the target's own directory. Only EEXIST retries, up to 16
        // times; any other error stops at once.
        tmp = native(dirPart) + kTemporaryPrefix + QByteArray::number(rng() & 0xFFFFFFFFFFull, 16) +
              kTemporarySuffix;
        fd = stepFault(WriteStep::Create, target)
                 ? -1
                 : ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return fail(errnoText(errno));

    auto abandon = [&](int err) {
        ::close(fd);
        ::unlink(tmp.constData());
        return fail(errnoText(err));
    };
    for (const QByteArrayView piece : pieces) {
        const char* p = piece.data();
        qint64 left = piece.size();
        // Short writes continue from where they stopped, and EINTR retries.
        while (left > 0) {
            const ssize_t w = stepFault(WriteStep::Write, target)
                                  ? -1
                                  : ::write(fd, p, static_cast<size_t>(left));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                return abandon(errno);
            }
            p += w;
            left -= w;
        }
    }
    if (::fchmod(fd, mode) != 0)
        return abandon(errno);
    // Access time is set to now and the modification time is copied from mtimeFrom.
    if (mtimeFrom && mtimeFrom->exists) {
        struct timespec times[2];
        times[0].tv_sec = 0;
        times[0].tv_nsec = UTIME_NOW;
        times[1].tv_sec = mtimeFrom->mtimeSec;
        times[1].tv_nsec = mtimeFrom->mtimeNsec;
        ::futimens(fd, times);
    }
    // The data is settled as the sync mode requires before the rename makes it visible under the
    // target name.
    if (!settleBeforeRename(fd, target))
        return abandon(errno);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmp.constData());
        return fail(errnoText(err));
    }
    // rename replaces the target in one step; on failure the temporary file is removed and the
    // target is unchanged.
    if (stepFault(WriteStep::Rename, target) || ::rename(tmp.constData(), nt.constData()) != 0) {
        const int err = errno;
        ::unlink(tmp.constData());
        return fail(errnoText(err));
    }
    return true;
}

bool replaceFile(const QString& source, const QString& target, QString* errorText)
{
    auto fail = [&](int err) {
        if (errorText)
            *errorText = errnoText(err);
        return false;
    };
    const QByteArray src = native(resolve(source));
    const QByteArray dst = native(resolve(target));
    struct stat s;
    if (::lstat(src.constData(), &s) != 0)
        return fail(errno);
    // Only a regular file may be moved over the target.
    if (!S_ISREG(s.st_mode))
        return fail(EINVAL);
    if (g_faultHook) {
        if (const int err = g_faultHook(QFile::decodeName(dst)))
            return fail(err);
    }
    struct stat old;
    if (::stat(dst.constData(), &old) == 0) {
        if (S_ISDIR(old.st_mode))
            return fail(EISDIR);
        // The source takes over the existing target's permission bits before the rename.
        if (::chmod(src.constData(), old.st_mode & 07777) != 0)
            return fail(errno);
    } else if (::chmod(src.constData(), 0666 & ~processUmask()) != 0) {
        // A new file gets the bits of any newly created file, not the private ones of the
        // temporary file it was written as.
        return fail(errno);
    }
    if (stepFault(WriteStep::Rename, QFile::decodeName(dst)) ||
        ::rename(src.constData(), dst.constData()) != 0)
        return fail(errno);
    return true;
}

bool copyFileKeepDate(const QString& source, const QString& destination)
{
    const QString src = resolve(source);
    const QString dst = resolve(destination);
    const FileStamp s = stamp(src);
    if (!s.exists || s.isDir)
        return false;
    const FileStamp d = stamp(dst);
    // Copying a file onto itself, for instance through a link or a case variant, returns false.
    if (d.exists && d.inode == s.inode && d.device == s.device)
        return false;
    const auto bytes = readAll(src);
    if (!bytes)
        return false;
    // The destination gets the source's modification time through mtimeFrom.
    return writeAtomic(dst, *bytes, nullptr, &s);
}

} // namespace velor::Fs

/*
 * Collects file and directory helpers: free numbered directory names, the desktop application for
 * a file extension, directory sizes, owner write bits, and tree copies. A tree copy first lists
 * the whole source with collect, each directory's names sorted, into one flat list of items. It
 * then walks that list in order: it creates directories, copies regular files through temporary
 * names renamed into place, and recreates symbolic links. Directory times are set last.
 * CopyDirectoryTreeComplete copies into a temporary sibling and publishes it with one rename only
 * when everything succeeded. Application look-ups are cached in a process-wide table until
 * ForgetApplicationLookups clears it.
 */
#include "app/FileHelpers.h"

#include "platform/AsciiCase.h"
#include "platform/DirListing.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/TemporaryFiles.h"
#include "platform/TreeRemoval.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace velor {
namespace {

// Every POSIX call below takes its path through this local 8-bit encoding, the counterpart of
// QFile::decodeName used when listing.
QByteArray native(const QString& path) { return QFile::encodeName(path); }

// ---- numbered directories ----

QString nextFree(const QString& parent, const QString& prefix)
{
    const QString dir = Path::dir(parent);
    QSet<int> taken;
    const QString resolved = Fs::resolve(dir);
    for (const QString& name : Fs::entries(dir)) {
        // An entry counts only if it is the prefix followed by exactly five digits and is a
        // directory. With prefix "_", the directory "_00003" marks 3 as taken, while "_3" or a
        // plain file "_00004" do not.
        if (name.size() != prefix.size() + 5 || !name.startsWith(prefix))
            continue;
        bool allDigits = true;
        for (qsizetype i = prefix.size(); i < name.size(); ++i)
            allDigits = allDigits && name.at(i) >= u'0' && name.at(i) <= u'9';
        if (!allDigits)
            continue;
        const Fs::FileStamp st = Fs::stamp(Path::join(resolved, name));
        if (st.exists && st.isDir)
            taken.insert(name.mid(prefix.size()).toInt());
    }
    // The lowest number not taken is used, padded to five digits. With 1 and 3 taken, the name
    // ends in "00002".
    for (int n = 1; n <= 99999; ++n)
        if (!taken.contains(n))
            return dir + prefix + QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
    // All 99999 numbers are taken.
    return {};
}

// ---- application look-up ----

QStringList applicationDirs()
{
    // The user's standard application locations come first, then "applications" below each
    // XDG_DATA_DIRS entry. The XDG default list is used when the variable is unset or empty.
    // Duplicates are skipped, so each directory is searched once.
    QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& d : dataDirs.split(u':', Qt::SkipEmptyParts)) {
        const QString apps = Path::join(d, QStringLiteral("applications"));
        if (!dirs.contains(apps))
            dirs.append(apps);
    }
    return dirs;
}

QString findDesktopFile(const QString& desktopId)
{
    // Only a bare id ending in ".desktop" is searched for, so a slash can never lead outside the
    // application directories.
    if (desktopId.contains(u'/') || !desktopId.endsWith(QStringLiteral(".desktop")))
        return {};
    for (const QString& dir : applicationDirs()) {
        QString candidate = Path::join(dir, desktopId);
        if (QFileInfo(candidate).isFile())
            return candidate;
        // "vendor-app.desktop" may live in the sub-directory "vendor/".
        QString rest = desktopId;
        QString sub = dir;
        qsizetype dash;
        // Each leading dash-separated part becomes one more directory level. For "a-b-c.desktop"
        // in D the candidates are D/a-b-c.desktop, D/a/b-c.desktop and D/a/b/c.desktop. A leading
        // dash stops the walk, since indexOf then returns 0.
        while ((dash = rest.indexOf(u'-')) > 0) {
            sub = Path::join(sub, rest.left(dash));
            rest = rest.mid(dash + 1);
            candidate = Path::join(sub, rest);
            if (QFileInfo(candidate).isFile())
                return candidate;
        }
    }
    return {};
}

// The program of the Exec line of a desktop entry.
QString execProgram(const QString& desktopFile)
{
    QFile f(desktopFile);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Only keys inside the [Desktop Entry] group count. Every "[" line switches groups, so an Exec
    // line in an action group is skipped.
    bool inEntry = false;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine(8192)).trimmed();
        if (line.startsWith(u'[')) {
            inEntry = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        if (!inEntry || !line.startsWith(QStringLiteral("Exec")))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        // Keys such as "ExecArgs" also start with "Exec". Comparing the whole trimmed key before
        // "=" leaves them out, while "Exec = x" still matches.
        if (eq < 0 || line.left(eq).trimmed() != QStringLiteral("Exec"))
            continue;
        const QString value = line.mid(eq + 1).trimmed();
        QString program;
        // A quoted program runs to the next quote: "\"/opt/my app/run\" %f" gives /opt/my app/run.
        // An unclosed quote takes the rest. Unquoted, the program is the text before the first
        // space.
        if (value.startsWith(u'"')) {
            const qsizetype end = value.indexOf(u'"', 1);
            program = value.mid(1, end < 0 ? -1 : end - 1);
        } else {
            program = value.section(u' ', 0, 0);
        }
        if (program.isEmpty())
            return {};
        // An absolute program is returned only if it is executable. A bare name is searched on
        // PATH, which gives an empty string when nothing is found.
        if (program.startsWith(u'/'))
            return QFileInfo(program).isExecutable() ? program : QString();
        return QStandardPaths::findExecutable(program);
    }
    return {};
}

// ---- tree copy ----

struct CopyItem {
    // One entry of the flat source listing. size is set only for regular files and adds to the
    // progress total.
    enum Kind { Dir, File, Link } kind;
    QString rel; // path below the source root, "/"-separated, empty for the root
    qint64 size = 0;
};

bool collect(const QString& root, const QString& rel, std::vector<CopyItem>& out, qint64& total,
             const CopyFilter& filter)
{
    // Appends the entries in pre-order, each directory before its contents, so the copy loop meets
    // a parent before its children. Returns false if this directory can't be opened or any entry
    // below can't be lstat'ed, but still lists everything it can.
    const QString dirPath = rel.isEmpty() ? root : Path::join(root, rel);
    DIR* d = ::opendir(native(dirPath).constData());
    if (!d)
        return false;
    QStringList names;
    while (dirent* e = ::readdir(d)) {
        const QByteArray n(e->d_name);
        if (n == "." || n == "..")
            continue;
        names.append(QFile::decodeName(n));
    }
    ::closedir(d);
    names.sort();
    bool ok = true;
    for (const QString& name : names) {
        const QString childRel = rel.isEmpty() ? name : Path::join(rel, name);
        struct stat st;
        if (::lstat(native(Path::join(root, childRel)).constData(), &st) != 0) {
            ok = false;
            continue;
        }
        // A directory the filter rejects is skipped together with everything below it, because
        // collect never descends into it.
        if (filter && !filter(childRel, S_ISDIR(st.st_mode)))
            continue;
        if (S_ISDIR(st.st_mode)) {
            out.push_back({CopyItem::Dir, childRel, 0});
            // The recursive call comes before "&& ok", so an earlier failure never skips listing
            // this sub-tree.
            ok = collect(root, childRel, out, total, filter) && ok;
        } else if (S_ISLNK(st.st_mode)) {
            // lstat looks at the link itself, so a link is recorded as a link and never followed.
            out.push_back({CopyItem::Link, childRel, 0});
        } else if (S_ISREG(st.st_mode)) {
            out.push_back({CopyItem::File, childRel, st.st_size});
            total += st.st_size;
        }
        // Sockets, pipes and devices are no files of a work system; they are left out.
    }
    return ok;
}

QByteArray tempNameIn(const QString& dir)
{
    static std::mt19937_64 rng{std::random_device{}()};
    // The random part is the low 40 bits of the generator, in unpadded hex, placed between a
    // hidden ".~velor" start and ".tmp".
    return native(Path::dir(dir)) + ".~velor" + QByteArray::number(rng() & 0xFFFFFFFFFFull, 16) + ".tmp";
}

// Copies one regular file through a temporary file and a rename; keeps mode and times.
bool copyRegular(const QString& src, const QString& dst, bool replacing, qint64& done, qint64 total,
                 const CopyProgress& progress, bool& cancelled)
{
    if (Fs::writeFault(dst) != 0)
        return false;
    // Never wait on a FIFO that took the place of a file since the tree was listed.
    const int in = ::open(native(src).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0)
        return false;
    struct stat st;
    // The type is checked on the open descriptor, which is the file actually read. Anything that
    // is no longer a regular file is refused.
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return false;
    }
    QByteArray tmp;
    int out = -1;
    // O_EXCL fails on an existing name. Only EEXIST leads to another random name, up to 16 tries;
    // any other error stops at once. The file starts as 0600 and gets the source mode only once
    // its contents are complete.
    for (int attempt = 0; attempt < 16 && out < 0; ++attempt) {
        tmp = tempNameIn(Path::directoryOf(dst));
        out = Fs::writeStepFault(Fs::WriteStep::Create, dst)
                  ? -1
                  : ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (out < 0 && errno != EEXIST)
            break;
    }
    if (out < 0) {
        ::close(in);
        return false;
    }
    // Every failure after the temporary file exists goes through here. The destination is only
    // touched by the final rename, so a partial copy never reaches it.
    auto fail = [&] {
        ::close(in);
        ::close(out);
        ::unlink(tmp.constData());
        return false;
    };
    // 8 MiB per copy_file_range call; the read/write path uses a 1 MiB buffer instead.
    constexpr qint64 kChunk = 8 << 20;
    bool useRange = true;
    std::vector<char> buffer;
    for (;;) {
        ssize_t n;
        if (Fs::writeStepFault(Fs::WriteStep::Write, dst))
            return fail();
        if (useRange) {
            n = ::copy_file_range(in, nullptr, out, nullptr, kChunk, 0);
            // These errors switch the rest of this file to plain read and write. The continue
            // repeats the step without counting any bytes.
            if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                useRange = false;
                continue;
            }
        } else {
            if (buffer.empty())
                buffer.resize(1 << 20);
            n = ::read(in, buffer.data(), buffer.size());
            if (n > 0) {
                const char* p = buffer.data();
                ssize_t left = n;
                // A short write continues where it stopped, and an interrupted one is retried,
                // until the whole chunk is written.
                while (left > 0) {
                    const ssize_t w = ::write(out, p, static_cast<size_t>(left));
                    if (w < 0) {
                        if (errno == EINTR)
                            continue;
                        return fail();
                    }
                    p += w;
                    left -= w;
                }
            }
        }
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail();
        }
        if (n == 0)
            break;
        // done counts bytes over the whole tree, not one file. After a first file of 5 MiB,
        // progress is called with 5 MiB of the total. A false answer marks the copy cancelled.
        done += n;
        if (progress && !progress(done, total)) {
            cancelled = true;
            return fail();
        }
    }
    // The mask keeps setuid, setgid and sticky bits. A failed chmod fails the copy, while failed
    // time setting is ignored.
    if (::fchmod(out, st.st_mode & 07777) != 0)
        return fail();
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out, times);
    // A file that replaces committed data is settled (as the sync mode says) before it takes
    // the old one's place.
    if (replacing && !Fs::settleBeforeRename(out, dst))
        return fail();
    ::close(in);
    // close can report a delayed write error, so the result is checked before the temporary file
    // takes the destination's name.
    if (::close(out) != 0) {
        ::unlink(tmp.constData());
        return false;
    }
    // rename replaces an existing destination file in one step, so the path shows either the old
    // or the new contents.
    if (Fs::writeStepFault(Fs::WriteStep::Rename, dst) || ::rename(tmp.constData(), native(dst).constData()) != 0) {
        ::unlink(tmp.constData());
        return false;
    }
    return true;
}

bool copyLink(const QString& src, const QString& dst)
{
    // The target is copied as stored, relative or absolute, without being followed. The new link
    // is made under a temporary name and renamed over dst.
    std::vector<char> target(4096);
    const ssize_t n = ::readlink(native(src).constData(), target.data(), target.size() - 1);
    if (n < 0)
        return false;
    target[static_cast<size_t>(n)] = 0;
    const QByteArray tmp = tempNameIn(Path::directoryOf(dst));
    if (::symlink(target.data(), tmp.constData()) != 0)
        return false;
    if (::rename(tmp.constData(), native(dst).constData()) != 0) {
        ::unlink(tmp.constData());
        return false;
    }
    return true;
}

// Canonical form of a path that may not exist yet: the deepest existing ancestor is made
// canonical and the missing rest appended.
QString canonicalLoose(const QString& path)
{
    // Walks up until canonicalFilePath finds an existing ancestor, collecting the missing names.
    // If /data/link points at /srv/x and "new" doesn't exist, /data/link/new/a gives /srv/x/new/a.
    // When not even "/" resolves, the cleaned input is returned.
    QString head = QDir::cleanPath(QDir(path).absolutePath());
    QStringList tail;
    while (!head.isEmpty()) {
        const QString canon = QFileInfo(head).canonicalFilePath();
        if (canon.isEmpty() && head == u"/")
            break;
        if (!canon.isEmpty()) {
            QString out = canon;
            for (auto it = tail.crbegin(); it != tail.crend(); ++it)
                out = Path::join(out, *it);
            return QDir::cleanPath(out);
        }
        const qsizetype slash = head.lastIndexOf(u'/');
        if (slash < 0)
            break;
        tail.append(head.mid(slash + 1));
        head = slash == 0 ? QStringLiteral("/") : head.left(slash);
    }
    return QDir::cleanPath(path);
}

bool within(const QString& inner, const QString& outer)
{
    // A textual test with a separator appended, so /a/b/c is within /a/b but /a/bc is not. A path
    // counts as within itself.
    if (inner == outer)
        return true;
    const QString prefix = outer.endsWith(u'/') ? outer : outer + u'/';
    return inner.startsWith(prefix);
}

// Resolves the names of one destination directory once: an existing entry under another
// case is reused, a new one gets the source's spelling.
class DirNames {
public:
    // When several entries fold to the same key, the first listed wins. The listing is taken once;
    // entries the copy creates later are not added.
    explicit DirNames(const QString& dir)
    {
        for (const QString& name : Fs::entries(dir)) {
            m_exact.insert(name);
            const QString folded = name.toCaseFolded();
            if (!m_folded.contains(folded))
                m_folded.insert(folded, name);
        }
    }
    // With "Data" present, "data" maps to "Data", while an exact "data" entry would be used as is.
    // An unknown name comes back unchanged.
    QString nameFor(const QString& sourceName) const
    {
        if (m_exact.contains(sourceName))
            return sourceName;
        return m_folded.value(sourceName.toCaseFolded(), sourceName);
    }

private:
    QSet<QString> m_exact;
    QHash<QString, QString> m_folded;
};

} // namespace

bool CopyFileKeepDate(const QString& source, const QString& destination)
{
    return Fs::copyFileKeepDate(source, destination);
}

namespace {

// How long xdg-mime may run before it is killed and the look-up gives nothing.
constexpr int kMimeQueryTimeoutMs = 1000;

// Maps a lowercase extension to a program path. Empty results are cached too, so a failed look-up
// isn't repeated until the cache is cleared.
QHash<QString, QString>& applicationLookups()
{
    static QHash<QString, QString> lookups;
    return lookups;
}

QString queryApplicationFor(const QString& ext)
{
    static const QMimeDatabase db;
    // The MIME type comes from the extension alone, by matching the made-up name "x.<ext>". The
    // default type means no match and gives no application.
    const QMimeType mime = db.mimeTypeForFile(QStringLiteral("x.") + ext, QMimeDatabase::MatchExtension);
    if (!mime.isValid() || mime.isDefault())
        return {};
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return {};
    QProcess p;
    p.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), mime.name()});
    if (!p.waitForFinished(kMimeQueryTimeoutMs)) {
        p.kill();
        // After the kill, the child gets up to one more second to end before QProcess goes away.
        p.waitForFinished(1000);
        return {};
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    // Only the first output line is used. The result then goes from desktop id to desktop file to
    // the program of its Exec line.
    const QString desktopId = QString::fromUtf8(p.readAllStandardOutput()).section(u'\n', 0, 0).trimmed();
    if (desktopId.isEmpty())
        return {};
    const QString desktopFile = findDesktopFile(desktopId);
    return desktopFile.isEmpty() ? QString() : execProgram(desktopFile);
}

} // namespace

QString FindApplicationFor(const QString& extension)
{
    // A leading dot is dropped and the text lowercased, so ".PDF", "pdf" and "Pdf" share one cache
    // entry. An empty result, or one Path::isBareName rejects, is never queried or cached.
    const QString ext = (extension.startsWith(u'.') ? extension.mid(1) : extension).toLower();
    if (ext.isEmpty() || !Path::isBareName(ext))
        return {};
    auto& lookups = applicationLookups();
    const auto known = lookups.constFind(ext);
    if (known != lookups.cend())
        return *known;
    const QString app = queryApplicationFor(ext);
    lookups.insert(ext, app);
    return app;
}

void ForgetApplicationLookups() { applicationLookups().clear(); }

// Numbered directories have five digits and no prefix (00001); archive directories have the same
// after "_" (_00001).
QString NextFreeNumberedDir(const QString& parent) { return nextFree(parent, QString()); }

QString NextFreeArchiveDir(const QString& parent) { return nextFree(parent, QStringLiteral("_")); }

qint64 DirectorySize(const QString& dir)
{
    // Sums regular files with an explicit stack instead of recursion. Links are never followed.
    // Sub-directories whose names start with a dot are skipped with their contents, though dot
    // files are counted. Unreadable entries are skipped silently, and a missing or non-directory
    // root gives 0.
    const QString root = Fs::resolve(dir);
    struct stat st;
    if (::stat(native(root).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return 0;
    qint64 total = 0;
    std::vector<QByteArray> pending{native(root)};
    while (!pending.empty()) {
        const QByteArray current = std::move(pending.back());
        pending.pop_back();
        DIR* d = ::opendir(current.constData());
        if (!d)
            continue;
        while (dirent* e = ::readdir(d)) {
            const QByteArray name(e->d_name);
            if (name == "." || name == "..")
                continue;
            const QByteArray full = current + '/' + name;
            if (::lstat(full.constData(), &st) != 0)
                continue;
            if (S_ISDIR(st.st_mode)) {
                if (!name.startsWith('.'))
                    pending.push_back(full);
            } else if (S_ISREG(st.st_mode)) {
                total += st.st_size;
            }
        }
        ::closedir(d);
    }
    return total;
}

void ClearReadOnlyFlags(const QString& dir)
{
    const QString root = Fs::resolve(dir);
    if (!Fs::isDir(root))
        return;
    const uid_t me = ::geteuid();
    // One pass over the listing: what it shows as a directory (the work systems of a data
    // root) is no regular file and is not looked at; the rest is looked at relative to the
    // open directory. A name that is not plain ASCII goes by its text, as the program names it.
    const Fs::DirListing listing(root);
    listing.forEachEntry([&](QByteArrayView raw, unsigned char type) {
        // Dot entries are skipped whatever their type.
        if (type == DT_DIR || raw.startsWith('.'))
            return;
        QByteArray path;
        int at = listing.fd();
        if (isAscii(raw)) {
            // Names of one or two characters are left alone in both branches: "ab" is skipped,
            // "abc" is looked at.
            if (raw.size() <= 2)
                return;
            path = raw.toByteArray();
        } else {
            const QString name = QFile::decodeName(raw.toByteArray());
            if (name.size() <= 2)
                return;
            path = native(Path::join(root, name));
            at = AT_FDCWD;
        }
        struct stat st;
        // Only regular files owned by the effective user change, and only the owner write bit is
        // added: 0444 becomes 0644.
        if (::fstatat(at, path.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != me)
            return;
        if (!(st.st_mode & S_IWUSR))
            ::fchmodat(at, path.constData(), (st.st_mode & 07777) | S_IWUSR, 0);
    });
}

bool CopyDirectoryTree(const QString& source, const QString& destination, const CopyProgress& progress,
                       const CopyFilter& filter, QStringList* failed)
{
    // Returns false before writing anything when an argument is empty, the source is no directory,
    // or the source lies within the destination.
    const QString srcRoot = Fs::resolve(QDir::cleanPath(source));
    if (source.isEmpty() || destination.isEmpty() || !Fs::isDir(srcRoot))
        return false;
    const QString dstRoot = Fs::resolve(QDir::cleanPath(destination));
    const QString srcCanon = canonicalLoose(srcRoot);
    const QString dstCanon = canonicalLoose(dstRoot);
    if (within(srcCanon, dstCanon))
        return false;
    if (within(dstCanon, srcCanon)) {
        // A destination inside the source only when the filter leaves it out (an archive
        // built inside its work system).
        const QString rel = dstCanon.mid(srcCanon.size() + 1).section(u'/', 0, 0);
        if (rel.isEmpty() || !filter || filter(rel, true))
            return false;
    }

    std::vector<CopyItem> items;
    qint64 total = 0;
    // Listing errors don't stop the copy. ok carries them into the result while everything listed
    // is still copied.
    bool ok = collect(srcRoot, QString(), items, total, filter);

    if (!Fs::makePath(dstRoot) || !Fs::isDir(dstRoot))
        return false;

    // Destination directory of each source directory, found under any case.
    QHash<QString, QString> dstDirOf;
    // One DirNames per destination directory, built on first use and shared by all its entries.
    QHash<QString, std::shared_ptr<DirNames>> namesOf;
    dstDirOf.insert(QString(), dstRoot);
    auto namesIn = [&](const QString& dstDir) {
        auto it = namesOf.find(dstDir);
        if (it == namesOf.end())
            it = namesOf.insert(dstDir, std::make_shared<DirNames>(dstDir));
        return it.value();
    };
    // The parent's destination comes from dstDirOf, which holds only directories created or found
    // in this run. Every entry below a failed directory therefore gets an empty target and fails
    // too.
    auto targetOf = [&](const QString& rel) -> QString {
        const qsizetype slash = rel.lastIndexOf(u'/');
        const QString parentRel = slash < 0 ? QString() : rel.left(slash);
        const auto parent = dstDirOf.constFind(parentRel);
        if (parent == dstDirOf.cend())
            return {};
        const QString name = slash < 0 ? rel : rel.mid(slash + 1);
        return Path::join(parent.value(), namesIn(parent.value())->nameFor(name));
    };

    qint64 done = 0;
    bool cancelled = false;
    std::vector<std::pair<QString, QString>> dirTimes;
    // Records the item's relative path in failed, when given, and clears ok without stopping the
    // loop.
    auto fail = [&](const CopyItem& item) {
        ok = false;
        if (failed)
            failed->append(item.rel);
    };
    for (const CopyItem& item : items) {
        const QString src = Path::join(srcRoot, item.rel);
        const QString dst = targetOf(item.rel);
        if (dst.isEmpty()) {
            fail(item);
            continue;
        }
        struct stat dstStat;
        // lstat, so a link at the destination counts as a link, not as what it points to.
        const bool dstExists = ::lstat(native(dst).constData(), &dstStat) == 0;
        switch (item.kind) {
        case CopyItem::Dir:
            // An existing directory is reused; anything else in its place fails the item.
            if (dstExists && !S_ISDIR(dstStat.st_mode)) {
                fail(item);
                continue;
            }
            if (!dstExists && (Fs::writeFault(dst) != 0 || Fs::writeStepFault(Fs::WriteStep::MakeDir, dst) ||
                               ::mkdir(native(dst).constData(), 0777) != 0)) {
                fail(item);
                continue;
            }
            dstDirOf.insert(item.rel, dst);
            dirTimes.emplace_back(src, dst);
            break;
        case CopyItem::File:
            if (dstExists && S_ISDIR(dstStat.st_mode)) {
                fail(item);
                continue;
            }
            // dstExists tells copyRegular that it replaces existing data, which asks for settling
            // before the rename.
            if (!copyRegular(src, dst, dstExists, done, total, progress, cancelled))
                fail(item);
            break;
        case CopyItem::Link:
            if (dstExists && S_ISDIR(dstStat.st_mode)) {
                fail(item);
                continue;
            }
            if (!copyLink(src, dst))
                fail(item);
            break;
        }
        // On cancel, files already placed stay and no directory times are set.
        if (cancelled)
            return false;
    }
    // Directory times last, after their contents stopped changing them.
    for (auto it = dirTimes.crbegin(); it != dirTimes.crend(); ++it) {
        // The source's times are read now, not at listing time. A failing stat leaves that
        // directory's time as the copy made it.
        struct stat st;
        if (::stat(native(it->first).constData(), &st) == 0) {
            const struct timespec times[2] = {st.st_atim, st.st_mtim};
            ::utimensat(AT_FDCWD, native(it->second).constData(), times, 0);
        }
    }
    // A final call reports total of total. A false answer turns the result into failure even
    // though everything was copied.
    if (progress && !progress(total, total))
        return false;
    return ok;
}

bool PathWithin(const QString& inner, const QString& outer)
{
    // Empty paths are never within anything. Both sides are made canonical, so links and
    // not-yet-existing tails compare by location.
    if (inner.isEmpty() || outer.isEmpty())
        return false;
    return within(canonicalLoose(inner), canonicalLoose(outer));
}

bool IsTransientFileName(const QString& name)
{
    // The fixed name and suffixes match in any case, so "X.~TR" counts. The Fs checks get the name
    // as given.
    const QString lower = name.toLower();
    return lower == QStringLiteral("gesperrt.flg") || lower.endsWith(QStringLiteral(".~tr")) ||
           lower.endsWith(QStringLiteral(".~da")) || Fs::isTemporaryWriteName(name) ||
           Fs::isLockFileName(name);
}

QString TemporarySiblingOf(const QString& path)
{
    // Letters only: no scan of numbered names (work systems, archives) takes it for one.
    static std::mt19937_64 rng{std::random_device{}()};
    // The name is the Fs temporary prefix and suffix around fixed text and ten random lowercase
    // letters. Up to 64 draws are tried; empty means every draw already existed.
    QString dir = QDir::cleanPath(path);
    const QString parent = Path::directoryOf(dir);
    for (int attempt = 0; attempt < 64; ++attempt) {
        QString letters;
        for (int i = 0; i < 10; ++i)
            letters += QChar(u'a' + static_cast<char16_t>(rng() % 26));
        const QString candidate = Path::join(parent, QLatin1String(Fs::kTemporaryPrefix) + QStringLiteral("neu") +
                                                         letters + QLatin1String(Fs::kTemporarySuffix));
        if (!Fs::exists(candidate))
            return candidate;
    }
    return {};
}

bool IsEmptyDirectory(const QString& dir)
{
    // False for a missing path or a non-directory, as well as for a filled directory.
    return Fs::isDir(dir) && Fs::entries(dir).isEmpty();
}

bool RemoveTreeQuietly(const QString& dir)
{
    // A path already gone counts as removed. A non-directory, including a link to a directory, is
    // unlinked, not followed.
    const QByteArray path = native(dir);
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return ::unlink(path.constData()) == 0;
    // O_NOFOLLOW keeps the removal inside the directory itself. If open fails, rmdir still runs
    // and succeeds only on an already empty directory.
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0)
        Fs::removeContentsAt(fd, {});
    return ::rmdir(path.constData()) == 0;
}

bool PublishDirectory(const QString& temporary, const QString& destination, bool mayReplaceEmpty)
{
    const QByteArray from = native(temporary);
    const QByteArray to = native(destination);
    if (mayReplaceEmpty) {
        // rename() takes the place of an empty directory and refuses a filled one.
        struct stat st;
        // Anything other than a directory at the destination gives false before the rename is
        // tried. A missing destination is simply created.
        if (::lstat(to.constData(), &st) == 0 && !S_ISDIR(st.st_mode))
            return false;
        return ::rename(from.constData(), to.constData()) == 0;
    }
    // RENAME_NOREPLACE fails whenever the destination exists, even as an empty directory.
    return ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0;
}

bool CopyDirectoryTreeComplete(const QString& source, const QString& destination, const CopyProgress& progress,
                               const std::function<bool(const QString&)>& beforePublish)
{
    // The destination must be missing or an empty directory. The copy goes into a temporary
    // sibling, so the destination shows nothing until the single rename at the end.
    const QString dst = Fs::resolve(QDir::cleanPath(destination));
    if (source.isEmpty() || destination.isEmpty() || !Fs::isDir(Fs::resolve(QDir::cleanPath(source))))
        return false;
    if (Fs::exists(dst) && !IsEmptyDirectory(dst))
        return false;
    const QString tmp = TemporarySiblingOf(dst);
    if (tmp.isEmpty() || Fs::writeFault(tmp) != 0 || ::mkdir(native(tmp).constData(), 0777) != 0)
        return false;
    // The filter returns true to keep: directories with temporary-write names and transient files
    // are left out.
    const CopyFilter leaveOut = [](const QString& rel, bool isDir) {
        const QString name = Path::fileName(rel);
        return isDir ? !Fs::isTemporaryWriteName(name) : !IsTransientFileName(name);
    };
    bool ok = CopyDirectoryTree(source, tmp, progress, leaveOut);
    // beforePublish gets the temporary path and can stop the publish by returning false.
    if (ok && beforePublish)
        ok = beforePublish(tmp);
    if (ok) {
        // The copy keeps the source directory's time, as every directory inside it does.
        struct stat st;
        if (::stat(native(Fs::resolve(QDir::cleanPath(source))).constData(), &st) == 0) {
            const struct timespec times[2] = {st.st_atim, st.st_mtim};
            ::utimensat(AT_FDCWD, native(tmp).constData(), times, 0);
        }
        ok = Fs::writeFault(dst) == 0 && PublishDirectory(tmp, dst, true);
    }
    // On any failure, including a stopped publish, the temporary copy is removed and the
    // destination stays as it was.
    if (!ok)
        RemoveTreeQuietly(tmp);
    return ok;
}

} // namespace velor

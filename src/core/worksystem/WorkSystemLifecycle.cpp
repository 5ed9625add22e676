/*
 * Manages work-system directories below a data root. It tells work-system names apart, sets and
 * clears the advisory lock file, builds chooser rows for the assessments and archives of one work
 * system, and creates or deletes a numbered work system. Chooser rows all come from one header
 * reader, assessmentRowFrom, which AssessmentRowOf and ArchiveRows feed with the bytes of a .dat
 * file or with nothing. CreateWorkSystem claims a number with mkdir before writing anything and
 * removes what it made when a later step fails. DeleteWorkSystemDirectory works relative to an
 * opened root directory, so links are removed rather than followed.
 */
#include "worksystem/WorkSystemLifecycle.h"

#include "app/FileHelpers.h"
#include "ini/IniDocument.h"
#include "ini/IniFile.h"
#include "platform/AsciiCase.h"
#include "platform/Cp1252.h"
#include "platform/DirListing.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"
#include "platform/TreeRemoval.h"

#include <QFile>
#include <QHash>
#include <algorithm>
#include <cstring>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velor {
namespace {

// Tail shared by both messages for a picture directory that cannot be made; the CR LF pairs put
// blank lines before the second sentence.
const QString kDirFailSuffix =
    QStringLiteral(" konnte nicht angelegt werden.\r\n\r\nBitte wenden Sie sich an Ihren Systemadministrator.");

} // namespace

// Compares the code units with ASCII '0' to '9' only. So "00042" passes, while "0042", "000421"
// and "12a45" fail, and other Unicode digits fail as well.
bool IsWorkSystemDirName(const QString& name)
{
    return name.size() == 5 &&
           std::all_of(name.begin(), name.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool WriteLockFile(const QString& workSystemDir)
{
    // The text ends in CR LF; IsLocked looks only at whether the file exists, not at this text.
    return Fs::writeAtomic(Path::join(workSystemDir, LockFileName()),
                           QByteArrayLiteral("Arbeitsplatz ist in Benutzung.\r\n"));
}

void RemoveLockFile(const QString& workSystemDir)
{
    // Checking isFile first means a directory of the same name is never handed to Fs::remove; the
    // result of the removal is not reported.
    const QString lock = Path::join(workSystemDir, LockFileName());
    if (Fs::isFile(lock))
        Fs::remove(lock);
}

bool IsLocked(const QString& workSystemDir) { return Fs::isFile(Path::join(workSystemDir, LockFileName())); }

QString DefaultAssessmentOf(const QString& workSystemDir, const QString& merkzettelPanel)
{
    // The first character is dropped, so " 1a2b" (5 characters) gives "1a2b"; a panel text shorter
    // than 4 characters counts as no key.
    if (merkzettelPanel.size() >= 4)
        return merkzettelPanel.mid(1);
    // A directory string of fewer than 2 characters, empty included, is not listed at all.
    if (workSystemDir.size() < 2)
        return QString();
    const QStringList trees = Fs::glob(workSystemDir, QStringLiteral("*.tre"));
    if (trees.isEmpty())
        return QString();
    // Several trees give the fixed key "123" instead of picking one of them.
    if (trees.size() > 1)
        return QStringLiteral("123");
    // With exactly one tree, its base name in lower case is the key, e.g. "1A2B.tre" gives "1a2b".
    return Path::baseName(trees.front()).toLower();
}

QString MethodLabel(int method)
{
    // Any value but 1 and 2 falls to Nohl, including the 0 that assessmentRowFrom passes when the
    // key is missing or not a number.
    switch (method) {
    case 1:
        return QStringLiteral("MRL");
    case 2:
        return QStringLiteral("Talvik");
    default:
        return QStringLiteral("Nohl");
    }
}

namespace {

// Builds a chooser row from the raw bytes of an assessment file. When dat is null, every field
// gets its placeholder and only kodierung, the base in lower case, is real.
TBewertungZeile assessmentRowFrom(const QString& base, const QByteArray* dat)
{
    TBewertungZeile row;
    row.kodierung = base.toLower();
    // One pass over the file by the rules of every keyed read (the first [Kopfdaten] section,
    // the first entry of each key); it ends with that section, so a long file of ratings is
    // read but never parsed as a whole.
    QString values[3];
    bool found[3] = {false, false, false};
    static constexpr QByteArrayView keys[] = {"beschreibung", "bewertung", "datum"};
    if (dat) {
        const char* section = nullptr;
        IniDocument::forEachEntryOf(*dat, [&](QByteArrayView sec, QByteArrayView key, QByteArrayView value) {
            // Entries of one section share the same section view, so a change of its data pointer
            // marks a new section. Once [Kopfdaten] was entered, any other section ends the pass,
            // a second [Kopfdaten] included.
            if (sec.data() != section) {
                if (section)
                    return false;
                // Entries before the first [Kopfdaten] are skipped; the section name is compared
                // without regard to case.
                if (!asciiEqualsNoCase(sec, "kopfdaten"))
                    return true;
                section = sec.data();
            }
            for (int i = 0; i < 3; ++i) {
                // Only the first entry of each key counts; later duplicates leave the value
                // unchanged.
                if (!found[i] && asciiEqualsNoCase(key, keys[i])) {
                    found[i] = true;
                    values[i] = IniDocument::unprotectValue(value.data(), value.size());
                }
            }
            // Returning false stops the pass as soon as all three values are known.
            return !(found[0] && found[1] && found[2]);
        });
    }
    // Placeholders replace an empty description, a missing or non-numeric method (0, so Nohl) and
    // a date under five characters; e.g. "1.1." becomes "(ohne Datum)".
    row.beschreibung = values[0].isEmpty() ? QStringLiteral("(Keine Beschreibung vorhanden)") : values[0];
    row.bewertung = MethodLabel(IniFile::parseInteger(values[1]).value_or(0));
    row.stand = values[2].size() < 5 ? QStringLiteral("(ohne Datum)") : values[2];
    return row;
}

} // namespace

TBewertungZeile AssessmentRowOf(const QString& dir, const QString& base)
{
    // The .dat is looked up under the spelling of base plus ".dat". A failed read still yields a
    // row, filled with placeholders.
    const Fs::ReadResult file = Fs::readFile(Path::join(dir, base + QStringLiteral(".dat")));
    return assessmentRowFrom(base, file.ok() ? &file.data : nullptr);
}

std::vector<TBewertungZeile> AssessmentRows(const QString& workSystemDir)
{
    // Sorting on lower-case names lists "a2.tre" before "B1.tre"; each row still reads its .dat
    // under the tree's own spelling.
    QStringList trees = Fs::glob(workSystemDir, QStringLiteral("*.tre"));
    std::sort(trees.begin(), trees.end(),
              [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); });
    std::vector<TBewertungZeile> rows;
    for (const QString& tre : trees)
        rows.push_back(AssessmentRowOf(workSystemDir, Path::baseName(tre)));
    return rows;
}

std::vector<TArchivZeile> ArchiveRows(const QString& workSystemDir, const QString& placeholder)
{
    // Each archive directory is opened once and its files read relative to it.
    std::vector<TArchivZeile> rows;
    const Fs::DirListing ws(Fs::resolve(workSystemDir));
    QStringList archives;
    ws.forEachName([&](QByteArrayView name) {
        // Any entry beginning with "_" is taken here; plain files drop out below because they
        // cannot be opened as a directory listing.
        if (name.startsWith('_'))
            archives.append(QFile::decodeName(name.toByteArray()));
    });
    // QStringList::sort compares case-sensitively, so "_B" comes before "_a".
    archives.sort();
    for (const QString& name : archives) {
        const Fs::DirListing dir(ws, name);
        if (!dir.isOpen())
            continue;
        QStringList trees;
        // Maps each lower-case name to one spelling on disk, so the .dat and archiv.flg are found
        // under any case.
        QHash<QString, QByteArray> byLowerName;
        dir.forEachName([&](QByteArrayView raw) {
            const QString lower = QFile::decodeName(raw.toByteArray()).toLower();
            // When names differ only in case, the smallest raw spelling is kept, e.g. "A.DAT" over
            // "a.dat", so the choice does not depend on listing order.
            if (!byLowerName.contains(lower) || raw.toByteArray() < byLowerName.value(lower))
                byLowerName.insert(lower, raw.toByteArray());
            // The length check keeps a file named just ".tre" out; tree names are kept in lower
            // case.
            if (lower.size() > 4 && lower.endsWith(QStringLiteral(".tre")))
                trees.append(lower);
        });
        std::sort(trees.begin(), trees.end());
        // Case variants of one tree have already become equal through lowering and collapse to one
        // entry here.
        trees.erase(std::unique(trees.begin(), trees.end()), trees.end());
        TArchivZeile row;
        row.archiv = name;
        // The first ".tre" in sorted order names the archived assessment.
        const QString tre = trees.isEmpty() ? placeholder : trees.front();
        // Cuts the last four characters: "1a2b.tre" gives "1a2b", and the placeholder "(Keine
        // Bewertung" gives "(Keine Bewer".
        const QString base = tre.left(tre.size() - 4);
        const auto datName = byLowerName.constFind(base.toLower() + QStringLiteral(".dat"));
        std::optional<QByteArray> dat;
        if (datName != byLowerName.cend())
            dat = dir.readFile(*datName);
        row.bewertung = assessmentRowFrom(base, dat ? &*dat : nullptr);
        // Overrides the lower-cased kodierung so a placeholder keeps its spelling; tree names are
        // lower case already.
        row.bewertung.kodierung = base;
        QString first;
        const auto flagName = byLowerName.constFind(QStringLiteral("archiv.flg"));
        if (flagName != byLowerName.cend()) {
            // Only the first line of archiv.flg is used, decoded as Windows-1252.
            if (const auto flag = dir.readFile(*flagName, 1 << 20))
                first = Cp1252::decode(*flag).section(u'\n', 0, 0);
        }
        // A CR LF file leaves a trailing CR on the first line; it is removed before the length
        // test.
        if (first.endsWith(u'\r'))
            first.chop(1);
        row.archiviert = first.size() < 5 ? QStringLiteral("(ohne Datum)") : first;
        rows.push_back(row);
    }
    return rows;
}

QString CreateWorkSystem(const QString& dataRoot)
{
    const QString root = Path::dir(dataRoot);
    // A plain mkdir claims the number: when another user took it since the scan (EEXIST),
    // the next number is tried, so two users never share a work system.
    if (!Fs::isDir(root))
        Fs::makePath(root);
    QString dir = NextFreeNumberedDir(root);
    // An empty result from NextFreeNumberedDir starts at 100000, so the loop is skipped and err
    // stays EEXIST, which reports that no number is free. Otherwise the scan's number is tried
    // first, e.g. "00042" as 42.
    int number = dir.isEmpty() ? 100000 : Path::fileName(dir).toInt();
    int err = EEXIST;
    for (; number <= 99999; ++number) {
        // Numbers are written with five digits, e.g. 42 becomes "00042".
        dir = root + QStringLiteral("%1").arg(number, 5, 10, QLatin1Char('0'));
        err = Fs::makeDir(dir);
        if (err != EEXIST)
            break;
    }
    // EEXIST after the loop means every number up to 99999 was taken, including numbers taken by
    // other users in the meantime.
    if (err == EEXIST) {
        services().error(QStringLiteral("Im Verzeichnis ") + root +
                         QStringLiteral(" ist keine freie Nummer für ein neues Arbeitssystem mehr vorhanden "
                                        "(00001 bis 99999 sind belegt).\r\n\r\nBitte sprechen Sie mit Ihrem "
                                        "Administrator."));
        return QString();
    }
    // Any other mkdir error is reported with the directory that failed.
    if (err != 0) {
        services().error(QStringLiteral("Das Verzeichnis ") + dir + QStringLiteral(" konnte nicht angelegt ") +
                         QStringLiteral("werden. Bitte sprechen Sie mit Ihrem Adminstrator."));
        return QString();
    }
    // From here on the resolved path is used for every step, and it is what the caller gets.
    const QString ws = Path::dir(Fs::resolve(dir));
    // rmdir removes only empty directories, children before parents. The lambda returns an empty
    // string, so each failure can end with return undo().
    auto undo = [&] {
        // Only what this command created, and only while it holds nothing else.
        for (const char* sub : {"Bilder/Org", "Bilder"})
            ::rmdir(QFile::encodeName(Path::join(ws, QString::fromLatin1(sub))).constData());
        ::rmdir(QFile::encodeName(ws).constData());
        return QString();
    };
    if (!Fs::makePath(Path::join(ws, QStringLiteral("Bilder")))) {
        services().error(QStringLiteral("Das Verzeichnis für die Bilddateien") + kDirFailSuffix);
        return undo();
    }
    if (!Fs::makePath(Path::join(ws, QStringLiteral("Bilder/Org")))) {
        services().error(QStringLiteral("Das Archiv-Verzeichnis für die Bilddateien") + kDirFailSuffix);
        return undo();
    }
    const QString apinfo = Path::join(ws, QStringLiteral("apinfo.dat"));
    QString failed;
    // The lock file is written before apinfo.dat, so a work system that is returned is already
    // marked as in use.
    if (!WriteLockFile(ws))
        failed = Path::join(ws, LockFileName());
    else if (!Fs::writeAtomic(apinfo, QByteArrayLiteral("[Arbeitssystem]\r\nAPlatz=namenlos\r\n")))
        failed = apinfo;
    if (!failed.isEmpty()) {
        services().error(QStringLiteral("In ") + failed + QStringLiteral(" kann nicht geschrieben werden"));
        // The lock file goes first because undo can only remove an empty directory.
        RemoveLockFile(ws);
        return undo();
    }
    return ws;
}

bool DeleteWorkSystemDirectory(const QString& dataRoot, const QString& workSystemDir)
{
    QString dir = workSystemDir;
    // Trailing slashes are cut so that fileName yields the last component, e.g. "/data/00042/"
    // gives "00042".
    while (dir.endsWith(u'/'))
        dir.chop(1);
    const QString name = Path::fileName(dir);
    const QString root = Fs::resolve(Path::dir(dataRoot));
    const QString parent = Fs::resolve(Path::directoryOf(dir));
    // Both sides are resolved before comparing, so only a directory whose real parent is the data
    // root's directory qualifies. A five-digit name anywhere else returns false untouched.
    if (!IsWorkSystemDirName(name) || Path::dir(parent) != Path::dir(root))
        return false;
    const QByteArray rootNative = QFile::encodeName(Path::dir(root));
    // All later calls are relative to this descriptor, so the name is always looked up in the
    // directory opened here.
    const int rootFd = ::open(rootNative.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0)
        return false;
    const QByteArray nameNative = QFile::encodeName(name);
    struct stat st;
    // The entry is examined without following a link. If it is already missing, the call counts as
    // success; any other error counts as failure.
    if (::fstatat(rootFd, nameNative.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        ::close(rootFd);
        return errno == ENOENT;
    }
    // A regular file or other non-directory under the name yields false and is left in place.
    if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode)) {
        // A link in place of a work system is removed, its target left alone.
        const bool ok = S_ISLNK(st.st_mode) && ::unlinkat(rootFd, nameNative.constData(), 0) == 0;
        ::close(rootFd);
        return ok;
    }
    // O_NOFOLLOW makes the open fail if the name became a link after the check, so the removal
    // never enters a link's target.
    const int fd = ::openat(rootFd, nameNative.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        // The contents are cleared through the descriptor, then the directory itself is removed.
        // Neither result is used; only the check below decides.
        Fs::removeContentsAt(fd, {});
        ::unlinkat(rootFd, nameNative.constData(), AT_REMOVEDIR);
    }
    // Success means the name is gone, as a second lookup shows. A failed open also ends here and
    // then normally returns false.
    const bool gone = ::fstatat(rootFd, nameNative.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
    ::close(rootFd);
    // The IniFile cache is dropped after every attempted removal, but not on the early returns
    // above.
    IniFile::dropCache();
    return gone;
}

} // namespace velor

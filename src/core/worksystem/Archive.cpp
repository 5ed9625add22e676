/*
 * Makes an archive copy of one assessment inside its work-system directory and reports the
 * outcome. CreateArchive picks a free "_" directory name and copies the chosen files, the
 * first-level sub-directories and the files directly inside them into a temporary sibling. It then
 * adds archiv.flg with the time stamp, and only after that publishes the temporary directory under
 * the target name, taking a new name when another user took the first one. On every failure after
 * the temporary directory exists, that directory is removed. ArchiveResultMessage turns the status
 * into the German message for the user.
 */
#include "worksystem/Archive.h"

#include "app/FileHelpers.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/TemporaryFiles.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <cctype>
#include <cerrno>
#include <sys/stat.h>

namespace velor {

QString ArchiveFlagText(const QDateTime& when) { return when.toString(QStringLiteral("dd.MM.yyyy hh:mm")); }

bool HasArchiveDir(const QString& workSystemDir)
{
    const QString ws = Fs::resolve(workSystemDir);
    for (const QString& name : Fs::entries(ws))
        if (name.startsWith(u'_') && Fs::isDir(Path::join(ws, name)))
            return true;
    return false;
}

namespace {

// Files of an assessment are named by its key: 8 hexadecimal digits before the first dot.
bool isAssessmentFileName(const QString& name)
{
    // The first dot must sit at index 8: "0012ABCD.xyz" qualifies, while a name with no dot gets
    // -1 from indexOf and does not.
    const qsizetype dot = name.indexOf(u'.');
    if (dot != 8)
        return false;
    for (qsizetype i = 0; i < 8; ++i)
        if (!isxdigit(name.at(i).unicode() < 128 ? name.at(i).toLatin1() : 'x'))
            return false;
    return true;
}

} // namespace

QStringList ArchiveFileChoice(const QString& workSystemDir, const QString& key)
{
    const QString ws = Fs::resolve(workSystemDir);
    QStringList chosen;
    // take skips transient names, names already chosen, and anything that Fs::isFile does not
    // report as a file.
    auto take = [&](const QString& name) {
        if (!IsTransientFileName(name) && !chosen.contains(name) && Fs::isFile(Path::join(ws, name)))
            chosen.append(name);
    };
    // With an empty key, no files of the assessment itself are taken, only the shared files found
    // below.
    if (!key.isEmpty())
        for (const QString& name : Fs::glob(ws, key + QStringLiteral(".*")))
            take(name);
    // Keys beginning with a letter are as common as those beginning with a digit: the files of
    // other assessments stay out whatever their first character.
    for (const QString& name : Fs::entries(ws))
        if (!name.isEmpty() && name.at(0).unicode() > u'9' && !isAssessmentFileName(name))
            take(name);
    return chosen;
}

namespace {

QStringList subDirectoriesToArchive(const QString& ws)
{
    QStringList dirs;
    for (const QString& name : Fs::entries(ws)) {
        // Entries starting with '_' are archive directories and are not copied into a new archive,
        // and temporary write names are skipped too.
        if (name.startsWith(u'_') || Fs::isTemporaryWriteName(name))
            continue;
        struct stat st;
        // Links are no sub-directories of the work system; they are not followed.
        if (::lstat(QFile::encodeName(Path::join(ws, name)).constData(), &st) == 0 && S_ISDIR(st.st_mode))
            dirs.append(name);
    }
    return dirs;
}

} // namespace

TArchivErgebnis CreateArchive(const QString& workSystemDir, const QString& key, const QDateTime& when)
{
    TArchivErgebnis result;
    const QString ws = Fs::resolve(QDir::cleanPath(workSystemDir));
    const QStringList subDirs = subDirectoriesToArchive(ws);
    QString target = NextFreeArchiveDir(ws);
    // Trailing slashes are stripped so that the path can serve as the target name and as the base
    // for a temporary sibling.
    while (target.endsWith(u'/'))
        target.chop(1);
    result.dir = target;
    // When there is no target, a path under ws is passed instead, so TemporarySiblingOf never gets
    // an empty path. The next line then fails with DirFailed anyway.
    const QString tmp = TemporarySiblingOf(target.isEmpty() ? Path::join(ws, QStringLiteral("_")) : target);
    if (target.isEmpty() || tmp.isEmpty() || Fs::makeDir(tmp) != 0) {
        result.status = TArchivErgebnis::DirFailed;
        return result;
    }
    // abandon removes the temporary tree, sets the status and returns a copy of result.
    auto abandon = [&](TArchivErgebnis::Status status) {
        RemoveTreeQuietly(tmp);
        result.status = status;
        return result;
    };

    const QStringList files = ArchiveFileChoice(ws, key);
    if (files.isEmpty())
        return abandon(TArchivErgebnis::NoFiles);
    // One pass of the tree copy: the chosen files, the first-level sub-directories and the
    // files directly inside them.
    const QSet<QString> chosen(files.begin(), files.end());
    const QSet<QString> dirs(subDirs.begin(), subDirs.end());
    // For example, "apinfo.dat" is kept when chosen, "Bilder" is kept as a first-level directory,
    // and "Bilder/x.jpg" is kept unless transient. "Bilder/sub" is rejected as a nested directory,
    // and "Bilder/a/b.jpg" is rejected as too deep.
    const CopyFilter filter = [&](const QString& rel, bool isDir) {
        const qsizetype slash = rel.indexOf(u'/');
        if (slash < 0)
            return isDir ? dirs.contains(rel) : chosen.contains(rel);
        return !isDir && rel.indexOf(u'/', slash + 1) < 0 && !IsTransientFileName(rel.mid(slash + 1));
    };
    QStringList failed;
    CopyDirectoryTree(ws, tmp, {}, filter, &failed);
    // Only the first failure is checked. When it is a sub-directory, just that directory, under
    // the target name, is reported as SubDirFailed.
    if (!failed.isEmpty() && dirs.contains(failed.front())) {
        result.failed = {Path::join(target, failed.front())};
        return abandon(TArchivErgebnis::SubDirFailed);
    }
    result.failed = failed;
    // The flag file is written last, into the copy, so it exists only in a copy whose files all
    // arrived.
    if (!Fs::writeAtomic(Path::join(tmp, QStringLiteral("archiv.flg")),
                         Cp1252::encode(ArchiveFlagText(when)) + QByteArrayLiteral("\r\n")))
        result.failed.append(QStringLiteral("archiv.flg"));
    if (!result.failed.isEmpty())
        return abandon(TArchivErgebnis::FilesFailed);
    // Another user may have taken the name meanwhile: the next free one is used then.
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (Fs::writeFault(target) == 0 && PublishDirectory(tmp, target, false))
            return result;
        // Only name collisions lead to another attempt. Any other errno ends the loop, so the
        // failing call must have set errno.
        if (errno != EEXIST && errno != ENOTEMPTY)
            break;
        target = NextFreeArchiveDir(ws);
        while (target.endsWith(u'/'))
            target.chop(1);
        result.dir = target;
        if (target.isEmpty())
            break;
    }
    // After eight collisions, any other error or no free name left, the temporary tree is removed
    // and result.dir keeps the last name tried.
    return abandon(TArchivErgebnis::DirFailed);
}

QString ArchiveResultMessage(const TArchivErgebnis& result)
{
    switch (result.status) {
    case TArchivErgebnis::Ok:
        return QStringLiteral("Eine Kopie dieser Bewertung wurde archiviert.");
    case TArchivErgebnis::DirFailed:
        return QStringLiteral("Das Archiv-Verzeichnis ") + result.dir + QStringLiteral(" konnte nicht angelegt werden. ") +
               QStringLiteral("Bitte sprechen Sie mit Ihrem Adminstrator.");
    case TArchivErgebnis::NoFiles:
        return QStringLiteral("Es wurden keine Dateien zum Archivieren gefunden. \r\n\r\nDas Archiv konnte nicht "
                              "angelegt werden.");
    case TArchivErgebnis::SubDirFailed:
        // value(0) gives an empty string when the list is empty.
        return QStringLiteral("Das Archiv-Unterverzeichnis ") + result.failed.value(0) +
               QStringLiteral(" konnte nicht angelegt werden. ") + QStringLiteral("Bitte sprechen Sie mit Ihrem Adminstrator.");
    case TArchivErgebnis::FilesFailed:
        return QStringLiteral("Folgende Dateien konnten nicht archiviert werden:\r\n") +
               result.failed.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\nDas Archiv wurde nicht angelegt.");
    }
    // Reached only for a status value not named above.
    return {};
}

} // namespace velor

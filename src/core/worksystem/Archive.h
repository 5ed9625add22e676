#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace velor {

// Archives freeze one assessment: "_" + five digits inside the work system, holding the
// assessment's files, the work-system files (names beginning above "9"), archiv.flg with the
// archiving time and the files directly inside each first-level sub-directory.

// "dd.mm.yyyy hh:mm", the one line of archiv.flg.
QString ArchiveFlagText(const QDateTime& when);
// True when the work system holds a directory whose name begins with "_".
bool HasArchiveDir(const QString& workSystemDir);

// The files of the work-system directory an archive of key takes: key + ".*" under any case,
// then every other file whose name begins with a character above "9"; never the lock file,
// working copies or temporary files. Names only, in that order.
QStringList ArchiveFileChoice(const QString& workSystemDir, const QString& key);

struct TArchivErgebnis {
    enum Status {
        Ok,
        DirFailed,    // the archive directory could not be made (dir names it)
        NoFiles,      // nothing to archive
        SubDirFailed, // a sub-directory could not be made (failed names its path)
        FilesFailed,  // files could not be copied (failed lists them)
    } status = Ok;
    QString dir;        // the archive directory (without "/")
    QStringList failed; // names of what could not be archived
};

// Builds the archive of key completely beside its final name and renames it into place; on
// any failure nothing is left. The time goes into archiv.flg.
TArchivErgebnis CreateArchive(const QString& workSystemDir, const QString& key, const QDateTime& when);

// The messages of archiving.
QString ArchiveResultMessage(const TArchivErgebnis& result);

} // namespace velor

/*
 * Derives the status text of a work-system directory from the files in it, and decodes that text
 * and the list's number prefixes into an AssignmentState. A status text carries its code as its
 * first character: StatusCodeOf reads that character and StatusMessageOf drops it. A row number
 * carries the state as a '+' or '#' prefix.
 */
#include "structure/AssignmentStatus.h"

#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "worksystem/WorkSystemLifecycle.h"

namespace velor {

const QString kStatusOk = QStringLiteral("0Alles in Ordnung");
const QString kStatusInUse = QStringLiteral("1Arbeitssystem ist in Benutzung");
const QString kStatusMissing = QStringLiteral("2Fehler: Datei APINFO.DAT nicht gefunden");

QString AssignmentStatusText(const QString& localDir)
{
    // An empty directory counts as missing without touching the disk. The lock file is only
    // checked once apinfo.dat exists, so a missing file wins over a lock.
    if (localDir.isEmpty() || !Fs::isFile(Path::join(localDir, QStringLiteral("apinfo.dat"))))
        return kStatusMissing;
    if (Fs::exists(Path::join(localDir, LockFileName())))
        return kStatusInUse;
    return kStatusOk;
}

AssignmentState StatusCodeOf(const QString& statusText)
{
    if (statusText.startsWith(u'1'))
        return AssignmentState::InUse;
    if (statusText.startsWith(u'2'))
        return AssignmentState::Missing;
    // Any other first character, including '0' or none at all, counts as Ok.
    return AssignmentState::Ok;
}

QString StatusMessageOf(const QString& statusText) { return statusText.mid(1); }

QString AssignmentRowNumber(int position, AssignmentState state)
{
    const QString number = QString::number(position);
    switch (state) {
    case AssignmentState::InUse:
        return u'+' + number;
    case AssignmentState::Missing:
        return u'#' + number;
    case AssignmentState::Ok:
        break;
    }
    return number;
}

QString RowNumberWithoutPrefix(const QString& text)
{
    return text.startsWith(u'+') || text.startsWith(u'#') ? text.mid(1) : text;
}

AssignmentState StateOfRowNumber(const QString& text)
{
    if (text.startsWith(u'+'))
        return AssignmentState::InUse;
    if (text.startsWith(u'#'))
        return AssignmentState::Missing;
    return AssignmentState::Ok;
}

} // namespace velor

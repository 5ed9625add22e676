#include "ini/WorkingCopy.h"

#include "ini/IniFileCopy.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"
#include "platform/TemporaryFiles.h"

namespace velor {

WorkingCopy::WorkingCopy(QString committedPath, QString copyPath)
    : m_committed(std::move(committedPath)),
      m_copy(copyPath.isEmpty() ? copyPathFor(m_committed) : std::move(copyPath))
{
}

WorkingCopy::~WorkingCopy()
{
    if (m_open)
        close();
}

QString WorkingCopy::copyPathFor(const QString& committedPath)
{
    const QString ext = Path::extension(committedPath);
    if (ext.compare(u".dat", Qt::CaseInsensitive) == 0)
        return Path::withExtension(committedPath, QStringLiteral(".~da"));
    if (ext.compare(u".tre", Qt::CaseInsensitive) == 0)
        return Path::withExtension(committedPath, QStringLiteral(".~tr"));
    return QString();
}

namespace {

Fs::FileStamp committedStamp(const QString& path) { return Fs::stamp(Fs::resolve(path)); }

bool sameFile(const Fs::FileStamp& a, const Fs::FileStamp& b)
{
    if (a.exists != b.exists)
        return false;
    return !a.exists || (a.size == b.size && a.mtimeSec == b.mtimeSec && a.mtimeNsec == b.mtimeNsec &&
                         a.inode == b.inode && a.device == b.device);
}

} // namespace

bool WorkingCopy::open()
{
    m_open = true;
    m_busy = false;
    m_fromCommitted = false;
    m_committedStamp = committedStamp(m_committed);
    if (m_copy.isEmpty())
        return false;
    // A copy of a dialog that is still open is no leftover: deleting it would silently drop
    // everything typed there.
    const QString lockPath = Path::join(Fs::resolve(Path::directoryOf(m_copy)),
                                        Fs::lockFileNameFor(Path::fileName(m_copy)));
    if (m_lock.tryLock(lockPath) == Fs::FileLock::Result::Busy) {
        m_open = false;
        m_busy = true;
        services().error(kWorkingCopyBusyMessage.arg(Fs::resolve(m_committed)));
        return false;
    }
    // A leftover copy that stays would be read as this dialog's working copy.
    if (Fs::exists(m_copy) && !Fs::remove(m_copy))
        return false;
    if (!Fs::isFile(m_committed))
        return true;
    m_fromCommitted = Fs::copyFileKeepDate(m_committed, m_copy);
    return m_fromCommitted;
}

bool WorkingCopy::committedChanged() const
{
    return !sameFile(m_committedStamp, committedStamp(m_committed));
}

bool WorkingCopy::ensurePresent()
{
    if (m_busy)
        return false;
    if (Fs::isFile(m_copy))
        return true;
    if (Fs::isFile(m_committed)) {
        m_fromCommitted = Fs::copyFileKeepDate(m_committed, m_copy);
        return m_fromCommitted;
    }
    m_fromCommitted = false;
    return true;
}

bool WorkingCopy::commit() { return commitAll({this}) == CommitResult::Committed; }

WorkingCopy::CommitResult WorkingCopy::commitAll(std::initializer_list<WorkingCopy*> copies,
                                                 QString* failedFile)
{
    auto failed = [&](const WorkingCopy* wc) {
        if (failedFile)
            *failedFile = Fs::resolve(wc->m_committed); // the name as it stands on disk
        return CommitResult::Failed;
    };
    for (const WorkingCopy* wc : copies) {
        if (wc->m_busy || !Fs::isFile(wc->m_copy))
            return failed(wc);
        // A stub made without a committed file never replaces one that appeared meanwhile.
        if (!wc->m_fromCommitted && Fs::exists(wc->m_committed))
            return failed(wc);
    }
    // Every question before the first write: one No leaves every committed file as it is.
    for (const WorkingCopy* wc : copies) {
        if (!wc->committedChanged())
            continue;
        const int answer = services().messageBox(
            QStringLiteral("Die Datei %1 wurde inzwischen von einem anderen Benutzer geändert.\r\n\r\n"
                           "Wollen Sie sie trotzdem überschreiben?")
                .arg(Fs::resolve(wc->m_committed)),
            MsgIcon::Confirmation, MsgButtons::YesNo);
        if (answer != mrYes)
            return CommitResult::Declined;
    }
    for (WorkingCopy* wc : copies) {
        // The copy's bytes are mostly in the keyed-file cache from the last save into it.
        if (!copyKeyedFileKeepDate(wc->m_copy, wc->m_committed))
            return failed(wc);
        wc->m_fromCommitted = true;
        wc->m_committedStamp = committedStamp(wc->m_committed);
    }
    return CommitResult::Committed;
}

void WorkingCopy::close()
{
    m_open = false;
    if (m_busy)
        return; // the copy belongs to the other dialog
    if (!m_copy.isEmpty() && Fs::exists(m_copy))
        Fs::remove(m_copy);
    m_lock.release();
}

} // namespace velor

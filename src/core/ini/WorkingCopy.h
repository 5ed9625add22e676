#pragma once

#include "platform/FileLock.h"
#include "platform/FileSystem.h"

#include <QString>
#include <initializer_list>

namespace velor {

// %1: the committed file.
inline const QString kWorkingCopyBusyMessage =
    QStringLiteral("Die Datei %1 wird bereits in einem anderen Fenster bearbeitet, in diesem oder "
                   "in einem anderen Programm.\r\n\r\nBitte schließen Sie zuerst das andere Fenster.");

// The temporary file an editing dialog works on beside a committed file: ".dat" becomes
// ".~da", ".tre" becomes ".~tr"; other files name their copy explicitly. It exists only
// while the dialog is open. Committed data changes only through commit().
class WorkingCopy {
public:
    explicit WorkingCopy(QString committedPath, QString copyPath = QString());
    ~WorkingCopy();
    WorkingCopy(const WorkingCopy&) = delete;
    WorkingCopy& operator=(const WorkingCopy&) = delete;

    // ".dat" -> ".~da", ".tre" -> ".~tr" (whatever the case of the extension); empty for
    // other extensions.
    static QString copyPathFor(const QString& committedPath);

    const QString& path() const { return m_copy; }
    const QString& committedPath() const { return m_committed; }
    bool isOpen() const { return m_open; }

    // Takes the editing lock of the copy, deletes a leftover copy, then copies the committed
    // file (when it exists) and notes its size, modification time and inode. False when the
    // copy could not be made or a leftover copy could not be deleted. When another open
    // dialog (of this or another program instance) holds the copy, the user is told
    // (kWorkingCopyBusyMessage), nothing is touched, busy() is true and the copy is never
    // written, committed or deleted through this object.
    bool open();
    bool busy() const { return m_busy; }
    // Before a write: a copy that vanished while the dialog was open is made again from the
    // committed file. When there is no committed file the first write creates a stub.
    bool ensurePresent();
    // Copies the working copy over the committed file atomically, keeping its date. A stub
    // created without a committed file is never copied over a committed file that appeared
    // meanwhile. When the committed file changed on disk since open (another user ignoring
    // the advisory lock), the user is asked first. False when nothing was committed.
    bool commit();

    enum class CommitResult { Committed, Declined, Failed };
    // Commits the copies in the given order (".tre" before ".dat"). For every committed file
    // that changed on disk since open the user is asked "Die Datei ... wurde inzwischen von
    // einem anderen Benutzer geändert. ... Wollen Sie sie trotzdem überschreiben?" (Yes/No)
    // before anything is written; one No commits nothing (Declined). On Failed, failedFile
    // names the committed file that could not be written.
    static CommitResult commitAll(std::initializer_list<WorkingCopy*> copies, QString* failedFile = nullptr);
    // The committed file is no longer the one the copy was made from (or last committed to).
    bool committedChanged() const;
    // Deletes the working copy; called on every close.
    void close();

private:
    QString m_committed;
    QString m_copy;
    bool m_open = false;
    bool m_busy = false;
    bool m_fromCommitted = false;
    Fs::FileLock m_lock;
    Fs::FileStamp m_committedStamp; // the committed file as the copy was made from it
};

} // namespace velor

#pragma once

#include <QString>

namespace velor {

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

    // Deletes a leftover copy, then copies the committed file (when it exists). False when
    // the copy could not be made.
    bool open();
    // Before a write: a copy that vanished while the dialog was open is made again from the
    // committed file. When there is no committed file the first write creates a stub.
    bool ensurePresent();
    // Copies the working copy over the committed file atomically, keeping its date. A stub
    // created without a committed file is never copied over a committed file that appeared
    // meanwhile. False when nothing was committed.
    bool commit();
    // Deletes the working copy; called on every close.
    void close();

private:
    QString m_committed;
    QString m_copy;
    bool m_open = false;
    bool m_fromCommitted = false;
};

} // namespace velor

#pragma once

#include <QString>

namespace velor::Fs {

// An exclusive, non-blocking lock held on a small lock file for as long as the object lives.
// Other processes (and other FileLock objects of this process) trying the same path learn
// that it is held; a lock of a crashed process is gone with the process. The lock file is
// removed on release.
class FileLock {
public:
    enum class Result { Locked, Busy, Unsupported };

    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Busy when another holder has the lock. Unsupported when the lock file cannot be
    // created or the file system refuses locks: the caller then goes on without one.
    Result tryLock(const QString& path);
    bool isLocked() const { return m_fd >= 0; }
    void release();

private:
    int m_fd = -1;
    QString m_path;
};

} // namespace velor::Fs

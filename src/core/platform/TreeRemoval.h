#pragma once

#include <QString>

namespace velor::Fs {

// Deleting a directory tree never follows a symbolic link: every entry is examined with
// lstat, a link is removed as a link, and a sub-directory is entered only through
// openat(O_NOFOLLOW) on the descriptor of its parent, so a link swapped in meanwhile is not
// entered either.

struct RemovalOptions {
    // Sub-directories are emptied and removed; otherwise only an empty one goes.
    bool recursive = true;
    // Stop at the first entry that cannot be removed; otherwise go on and report the
    // failure at the end.
    bool stopAtFailure = false;
};

// Removes the entries of the open directory `dirFd` (which it closes). True when every
// entry went.
bool removeContentsAt(int dirFd, RemovalOptions options);

enum class TreeRemoval {
    Removed,     // the entry is gone (a link was removed as a link)
    ContentKept, // an entry below the directory could not be removed
    EntryKept,   // the directory itself (or the link) could not be removed, or is no directory
};

// Removes the entries of the directory `path`, then the directory. When `path` itself is a
// symbolic link, only the link goes. A missing path or a non-directory is EntryKept.
TreeRemoval removeTree(const QString& path, RemovalOptions options);

} // namespace velor::Fs

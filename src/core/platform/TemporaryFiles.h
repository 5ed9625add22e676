#pragma once

#include <QString>

namespace velor::Fs {

// Whole-file rewrites write a temporary file ".~velor<hex>.tmp" beside the target and rename
// it; one left behind comes from an interrupted write.
inline constexpr char kTemporaryPrefix[] = ".~velor";
inline constexpr char kTemporarySuffix[] = ".tmp";

inline bool isTemporaryWriteName(const QString& name)
{
    return name.size() > int(sizeof kTemporaryPrefix + sizeof kTemporarySuffix - 2) &&
           name.startsWith(QLatin1String(kTemporaryPrefix)) &&
           name.endsWith(QLatin1String(kTemporarySuffix));
}

// An editing dialog holds a lock file ".~velor<working copy name in lower case>.lck" beside its
// working copy while it is open; it tells a second editor of the same file that the copy
// belongs to a live dialog and is no leftover.
inline constexpr char kLockSuffix[] = ".lck";

inline QString lockFileNameFor(const QString& fileName)
{
    return QLatin1String(kTemporaryPrefix) + fileName.toLower() + QLatin1String(kLockSuffix);
}

inline bool isLockFileName(const QString& name)
{
    return name.size() > int(sizeof kTemporaryPrefix + sizeof kLockSuffix - 2) &&
           name.startsWith(QLatin1String(kTemporaryPrefix)) && name.endsWith(QLatin1String(kLockSuffix));
}

} // namespace velor::Fs

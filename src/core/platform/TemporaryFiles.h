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

} // namespace velor::Fs

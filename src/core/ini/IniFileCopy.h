#pragma once

#include <QString>

namespace velor {

// Fs::copyFileKeepDate for a keyed file: while the file on disk is still the one last read
// or written through the keyed-file cache, its bytes come from there and are not read
// again (a working copy saved a moment ago and committed now).
bool copyKeyedFileKeepDate(const QString& source, const QString& destination);

} // namespace velor

#pragma once

#include "assessment/Progress.h"

namespace velor {

class TFFortschr;

// Progress callback of the core file functions shown in a progress window: the text becomes
// its heading, the position its bar, and pending events are processed (at most every 50 ms).
ProgressFn fortschrProgress(TFFortschr& window);

} // namespace velor

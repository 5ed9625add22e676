#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace velor::robustness {

// One of the program's write paths, run over the files of one directory. `round` varies
// the content written; the same round on the same files writes the same bytes (with the
// random source reseeded). Returns whether the operation reported success; a refused keyed
// write raises WriteError as in the program.
struct WritePath {
    const char* name;
    std::function<bool(const QString& dir, int round)> run;
};

// In an order where each path finds what it works on (the picture before it is shrunk,
// the tree with duplicate ids before the repair).
const std::vector<WritePath>& writePaths();

} // namespace velor::robustness

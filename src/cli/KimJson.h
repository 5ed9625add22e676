#pragma once

#include <QString>

namespace velor::cli {

class JsonWriter;

// The key indicator method of an assessment file as one JSON object: the inputs (list
// positions as loaded), the chosen texts, the points, sums, scores and risk ranges for men
// and women (scores and ranges null while the input is incomplete) and the remarks.
void writeKimJson(JsonWriter& j, const QString& datFile);

} // namespace velor::cli

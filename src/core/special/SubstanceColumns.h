#pragma once

#include <QString>
#include <array>
#include <vector>

namespace velor {

// A column of the hazardous-substance table: its key prefix in section "GStoffTabelle" of
// the assessment file, its caption and its default print alignment (0 left, 1 centred,
// 2 right).
struct TSubstanceColumn {
    const char* key;
    const char* caption;
    int ausrichtung;
};
inline constexpr int kSubstanceColumnCount = 29;
// The 29 columns in the order the protocol offers them.
const std::array<TSubstanceColumn, kSubstanceColumnCount>& SubstanceColumns();
// The section of the substance table in the assessment file.
inline const QString kSubstanceSection = QStringLiteral("GStoffTabelle");

// For each of the 29 columns (in SubstanceColumns() order) the number of substances of the
// assessment file with a non-empty value; all 0 when the file or the table is missing.
std::vector<int> SubstanceEntryCounts(const QString& assessmentFile);

} // namespace velor

#pragma once

#include <QString>

class QTableWidget;

namespace velor {

// The grid as tab-separated lines, the header row first, each line ended by CR LF.
QString GridAsTabText(const QTableWidget* table);
// Puts that text on the clipboard.
void CopyGridToClipboard(const QTableWidget* table);

} // namespace velor

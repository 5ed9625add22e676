#pragma once

#include <QRect>
#include <QSize>

namespace velor {

// Where a picture is drawn in a panel: one factor, the larger of width / (panel width - 4)
// and height / (panel height - 4); the shown size is the picture size divided by it
// (truncated), each side at most the panel size less 4, centred. Empty when the picture or
// the panel has no size.
QRect FitPictureRect(QSize picture, QSize panel);

} // namespace velor

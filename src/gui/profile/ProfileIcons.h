#pragma once

#include "profile/Profile.h"

#include <QPixmap>

namespace velor {

// Pictures of the profile tree, 16 x 16: the mark pictures (state images) and the risk
// pictures of leaves and folders.
QPixmap MarkIconPixmap(MarkIcon icon);
QPixmap RiskIconPixmap(RiskIcon icon);
// Mark picture and risk picture side by side (34 x 16), as the tree shows a node.
QPixmap ProfileNodePixmap(MarkIcon mark, RiskIcon risk);

} // namespace velor

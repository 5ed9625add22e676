#pragma once

#include "assessment/HazardTree.h"

namespace velor {

// Longest piece this program writes; eight pieces make at most 2000 characters.
inline constexpr int kHintPieceLength = 250;

// Text of an edit field (CR LF line breaks) to stored pieces: each line break becomes one
// "|", a tab a blank, control characters are dropped, and the result is cut into pieces of
// 250 Windows-1252 characters; what does not fit into eight pieces is dropped.
HintPieces SplitHintText(const QString& text);
// Stored pieces to the text of an edit field: "|" becomes CR LF.
QString JoinHintText(const HintPieces& pieces);

} // namespace velor

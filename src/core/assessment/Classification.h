#pragma once

#include "assessment/HazardTree.h"

namespace velor {

// Rating methods of an assessment (the "Bewertung" code of its header).
enum RatingMethod : int {
    MethodNohl = 0,   // 5 x 5 grid, duration and consequences, classes 0..10
    MethodMrl = 1,    // 3 x 4 grid, occurrence and consequences, classes 0..4
    MethodTalvik = 2, // severity x likelihood, classes 10..1000
};

// Rating codes common to all methods.
inline constexpr int kUnrated = -1;
inline constexpr int kMarked = -2;
inline constexpr int kIgnored = -3;

// Class of a grid cell (methods 0 and 1); the codes -2 and -3 carry through, anything
// outside the method's table gives -1.
int GridClass(int method, int spalte, int zeile);
// Risk of the product method: a negative severity gives the severity, a negative likelihood
// gives -1, a product below 0.9 gives -1.
double RiskValue(int severity, int likelihood);
// Class of a leaf under the method.
int NodeClass(int method, const TKnoten& record);
// Display state of a class under the method.
int ClassState(int method, int gm);

// Recomputes the state of an inner node from the classes of every leaf below it.
// Nothing happens for an absent node or a node without children.
void AggregateParentState(int method, HazardNode* node);
// Recomputes gm of every record and the state of every node: leaves by ClassState, inner
// nodes by the aggregation rule (in one pass, bottom-up).
void ClassifyTree(int method, HazardTree& tree);

// Rounds to the nearest integer, halves to the even neighbour.
long long RoundHalfEven(double value);

} // namespace velor

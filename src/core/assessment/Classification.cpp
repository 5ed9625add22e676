#include "assessment/Classification.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace velor {
namespace {

constexpr int kNohlTable[5][5] = {
    {0, 0, 2, 3, 6}, {0, 1, 3, 4, 6}, {0, 1, 4, 6, 8}, {0, 2, 5, 7, 9}, {0, 3, 6, 8, 10},
};
constexpr int kMrlTable[3][4] = {
    {0, 1, 2, 3},
    {0, 2, 3, 4},
    {0, 2, 4, 4},
};

int normalMethod(int method)
{
    return std::clamp(method, 0, 2);
}

// Counters of the aggregation over the leaves of a subtree. They combine in any order:
// a marked leaf turns the sum to -2 for good, otherwise non-negative classes add up.
struct LeafTally {
    long long leaves = 0;
    long long negatives = 0;
    long long ignored = 0;
    long long sum = 0;
    bool marked = false;

    void addLeaf(int method, const HazardNode* leaf)
    {
        ++leaves;
        if (!leaf->data)
            return;
        const int g = leaf->data->gm;
        // A leaf shown as unrated counts as unrated: under the product method that includes
        // the classes 0..9 of a product 0 (the class is then the severity).
        if (g < 0 || ClassState(method, g) == StateUnrated)
            ++negatives;
        else
            sum += g;
        if (g == kMarked)
            marked = true;
        if (g == kIgnored)
            ++ignored;
    }
    void add(const LeafTally& o)
    {
        leaves += o.leaves;
        negatives += o.negatives;
        ignored += o.ignored;
        sum += o.sum;
        marked = marked || o.marked;
    }
    int state(int method) const
    {
        if (marked)
            return StateMarked;
        if (negatives == leaves && ignored == 0)
            return StateUnrated;
        if (leaves == ignored)
            return StateIgnored;
        if (negatives > ignored)
            return StatePartlyRated;
        const long long d = leaves - ignored;
        long long q = sum / d;
        const long long r = sum % d;
        if (2 * r > d || (2 * r == d && (q % 2) != 0))
            ++q;
        return ClassState(method, static_cast<int>(std::min<long long>(q, INT_MAX)));
    }
};

} // namespace

long long RoundHalfEven(double value)
{
    const double r = std::nearbyint(value);
    if (!(r == r)) // NaN
        return 0;
    if (r >= 9.2e18)
        return LLONG_MAX;
    if (r <= -9.2e18)
        return LLONG_MIN;
    return static_cast<long long>(r);
}

int GridClass(int method, int spalte, int zeile)
{
    if (spalte < -1)
        return spalte;
    if (method == MethodNohl && spalte >= 1 && spalte <= 5 && zeile >= 1 && zeile <= 5)
        return kNohlTable[zeile - 1][spalte - 1];
    if (method == MethodMrl && spalte >= 1 && spalte <= 4 && zeile >= 1 && zeile <= 3)
        return kMrlTable[zeile - 1][spalte - 1];
    return kUnrated;
}

double RiskValue(int severity, int likelihood)
{
    if (severity < 0)
        return severity;
    if (likelihood < 0)
        return kUnrated;
    const double x = static_cast<double>(severity) * static_cast<double>(likelihood);
    return x < 0.9 ? kUnrated : x;
}

int NodeClass(int method, const TKnoten& k)
{
    if (normalMethod(method) != MethodTalvik)
        return GridClass(method, k.spalte, k.zeile);
    // Unrated, marked and ignored leaves keep their code; an unrated likelihood leaves the
    // leaf unrated. A product of 0 gets the severity as class (shown as unrated).
    if (k.severity < 0)
        return k.severity;
    if (k.likelihood < 0)
        return kUnrated;
    const long long v = RoundHalfEven(RiskValue(k.severity, k.likelihood));
    if (v < 0)
        return k.severity;
    return static_cast<int>(std::min<long long>(10 * std::min<long long>(v, INT_MAX), INT_MAX));
}

int ClassState(int method, int gm)
{
    if (gm == kIgnored)
        return StateIgnored;
    if (gm == kMarked)
        return StateMarked;
    if (gm < 0)
        return StateUnrated;
    switch (normalMethod(method)) {
    case MethodNohl:
        return gm <= 1 ? StateBand1 : gm <= 5 ? StateBand2 : gm <= 8 ? StateBand3 : StateBand4;
    case MethodMrl:
        return gm <= 1 ? StateBand1 : gm == 2 ? StateBand2 : gm == 3 ? StateBand3 : StateBand4;
    default:
        if (gm < 10)
            return StateUnrated;
        return gm <= 100   ? StateBand1
               : gm <= 200 ? StateBand2
               : gm <= 400 ? StateBand3
                           : StateBand4;
    }
}

void AggregateParentState(int method, HazardNode* node)
{
    if (!node || !node->hasChildren())
        return;
    // The subtree is the contiguous run of nodes after the node in depth-first order; every
    // leaf in it counts, however deep.
    const HazardTree& tree = *node->tree();
    const int first = node->absoluteIndex() + 1;
    const int last = first + node->descendantCount();
    LeafTally t;
    for (int i = first; i < last; ++i) {
        const HazardNode* n = tree.at(i);
        if (!n->hasChildren())
            t.addLeaf(method, n);
    }
    node->state = t.state(method);
}

void ClassifyTree(int method, HazardTree& tree)
{
    const auto& order = tree.nodes();
    std::vector<LeafTally> tally(order.size());
    // Reverse depth-first order visits every child before its parent.
    for (size_t i = order.size(); i-- > 0;) {
        HazardNode* n = order[i];
        if (n->data)
            n->data->gm = NodeClass(method, *n->data);
        if (!n->hasChildren()) {
            n->state = n->data ? ClassState(method, n->data->gm) : StateUnrated;
            tally[i].addLeaf(method, n);
        } else {
            n->state = tally[i].state(method);
        }
        if (HazardNode* p = n->parent())
            tally[static_cast<size_t>(p->absoluteIndex())].add(tally[i]);
    }
}

} // namespace velor

/*
 * Tests the risk classification. Grid methods look a class up from spalte and zeile, while the
 * product method derives it from severity and likelihood. ClassState maps a class to a display
 * state per method, and folder states are aggregated from the classes of every leaf below them.
 * Negative classes carry meaning throughout: -1 is unrated, -2 marked and -3 ignored. ClassifyTree
 * classifies leaves and folders in one pass, and its result must match aggregating each node on
 * its own.
 */
#include "assessment/Classification.h"

#include <gtest/gtest.h>

using namespace velor;

namespace {

struct GridCase {
    int method, spalte, zeile, expected;
};

TEST(ClassificationTest, GridClassTables)
{
    // The expected tables are indexed [zeile - 1][spalte - 1]; the Nohl grid has 5 x 5 cells and
    // the Mrl grid 3 rows of 4 columns.
    const int nohl[5][5] = {
        {0, 0, 2, 3, 6}, {0, 1, 3, 4, 6}, {0, 1, 4, 6, 8}, {0, 2, 5, 7, 9}, {0, 3, 6, 8, 10}};
    const int mrl[3][4] = {{0, 1, 2, 3}, {0, 2, 3, 4}, {0, 2, 4, 4}};
    for (int z = 1; z <= 5; ++z)
        for (int s = 1; s <= 5; ++s)
            EXPECT_EQ(GridClass(MethodNohl, s, z), nohl[z - 1][s - 1]) << z << "/" << s;
    for (int z = 1; z <= 3; ++z)
        for (int s = 1; s <= 4; ++s)
            EXPECT_EQ(GridClass(MethodMrl, s, z), mrl[z - 1][s - 1]) << z << "/" << s;

    // An out-of-range spalte or zeile gives -1, while a negative spalte passes through whatever
    // the zeile. MethodTalvik has no grid and gives -1 for positive cells.
    const GridCase cases[] = {
        {MethodNohl, 0, 3, -1},   {MethodNohl, 6, 1, -1},    {MethodNohl, 3, 0, -1},
        {MethodNohl, -2, 9, -2},  {MethodNohl, -3, -1, -3},  {MethodNohl, -1, -1, -1},
        {MethodMrl, 5, 1, -1},    {MethodMrl, 4, 4, -1},     {MethodMrl, -2, 2, -2},
        {MethodTalvik, 3, 3, -1}, {MethodTalvik, -1, 2, -1}, {MethodTalvik, -3, 0, -3},
    };
    for (const GridCase& c : cases)
        EXPECT_EQ(GridClass(c.method, c.spalte, c.zeile), c.expected)
            << c.method << " " << c.spalte << " " << c.zeile;
}

struct ProductCase {
    int severity, likelihood, gm, state;
};

TEST(ClassificationTest, ProductMethodClassesAndStates)
{
    const ProductCase cases[] = {
        {4, 6, 240, StateBand3},
        {10, 10, 1000, StateBand4},
        {1, 1, 10, StateBand1},
        {5, 0, 5, StateUnrated},
        {0, 7, 0, StateUnrated},
        {-2, -1, -2, StateMarked},
        {-3, -1, -3, StateIgnored},
        {2, 5, 100, StateBand1},
        {3, 5, 150, StateBand2},
        {4, 5, 200, StateBand2},
        {7, 3, 210, StateBand3},
        {5, 8, 400, StateBand3},
        {41, 1, 410, StateBand4},
        // An unrated leaf stays unrated; an unrated likelihood leaves it unrated.
        {-1, -1, -1, StateUnrated},
        {6, -1, -1, StateUnrated},
        {-1, 5, -1, StateUnrated},
        {-2, 4, -2, StateMarked},
    };
    for (const ProductCase& c : cases) {
        TKnoten k;
        k.severity = c.severity;
        k.likelihood = c.likelihood;
        const int gm = NodeClass(MethodTalvik, k);
        EXPECT_EQ(gm, c.gm) << c.severity << "x" << c.likelihood;
        EXPECT_EQ(ClassState(MethodTalvik, gm), c.state) << c.severity << "x" << c.likelihood;
    }
    // RiskValue is the plain product without the factor 10. It is -1 when a side is unrated or 0,
    // and a -2 passes through.
    EXPECT_EQ(RiskValue(-1, -1), -1);
    EXPECT_EQ(RiskValue(-2, 3), -2);
    EXPECT_EQ(RiskValue(3, 0), -1);
    EXPECT_EQ(RiskValue(3, 4), 12);
    // 2e9 x 2e9 would overflow int, yet the class must still come out positive.
    TKnoten huge;
    huge.severity = 2000000000;
    huge.likelihood = 2000000000;
    EXPECT_GT(NodeClass(MethodTalvik, huge), 0);
}

TEST(ClassificationTest, GridMethodsUseSpalteAndZeile)
{
    // Grid methods ignore severity and likelihood; cell 5/5 lies outside the Mrl grid, so it is
    // unrated there.
    TKnoten k;
    k.spalte = 5;
    k.zeile = 5;
    k.severity = 9;
    k.likelihood = 9;
    EXPECT_EQ(NodeClass(MethodNohl, k), 10);
    EXPECT_EQ(NodeClass(MethodMrl, k), -1);
    k.spalte = 4;
    k.zeile = 3;
    EXPECT_EQ(NodeClass(MethodMrl, k), 4);
}

struct BandCase {
    int method, gm, state;
};

TEST(ClassificationTest, ClassStateBands)
{
    // Method 0 bands are 0-1, 2-5, 6-8 and 9 up, and method 1 bands are 0-1, 2, 3 and 4 up. Method
    // 2 treats classes below 10 as unrated and splits at 10-100, 101-200, 201-400 and 401 up. A
    // value of -7 shows that other negatives are unrated.
    const BandCase cases[] = {
        {0, -3, StateIgnored}, {0, -2, StateMarked}, {0, -1, StateUnrated}, {0, -7, StateUnrated},
        {0, 0, StateBand1},    {0, 1, StateBand1},   {0, 2, StateBand2},    {0, 5, StateBand2},
        {0, 6, StateBand3},    {0, 8, StateBand3},   {0, 9, StateBand4},    {0, 10, StateBand4},
        {1, 0, StateBand1},    {1, 1, StateBand1},   {1, 2, StateBand2},    {1, 3, StateBand3},
        {1, 4, StateBand4},    {1, 9, StateBand4},   {2, 0, StateUnrated},  {2, 9, StateUnrated},
        {2, 10, StateBand1},   {2, 100, StateBand1}, {2, 101, StateBand2},  {2, 200, StateBand2},
        {2, 201, StateBand3},  {2, 400, StateBand3}, {2, 401, StateBand4},  {2, -3, StateIgnored},
    };
    for (const BandCase& c : cases)
        EXPECT_EQ(ClassState(c.method, c.gm), c.state) << c.method << " " << c.gm;
}

TEST(ClassificationTest, RoundsHalvesToEven)
{
    // Halves go to the even neighbour, so -0.5 becomes 0; other fractions round to the nearest
    // integer.
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);
    EXPECT_EQ(RoundHalfEven(-0.5), 0);
    EXPECT_EQ(RoundHalfEven(0.6), 1);
}

// A folder with leaves of the given classes (nullopt: a leaf without record).
HazardNode* folderWith(HazardTree& tree, HazardNode* parent, std::initializer_list<int> classes)
{
    // Folders and leaves both get a TKnoten record, but only the leaves get a class.
    HazardNode* folder = tree.appendChild(parent, "Ordner");
    folder->data = std::make_unique<TKnoten>();
    for (int g : classes) {
        HazardNode* leaf = tree.appendChild(folder, "Blatt");
        leaf->data = std::make_unique<TKnoten>();
        leaf->data->gm = g;
    }
    return folder;
}

struct AggregateCase {
    const char* name;
    std::initializer_list<int> classes;
    int method;
    int state;
};

TEST(ClassificationTest, AggregatesLeafClasses)
{
    const AggregateCase cases[] = {
        {"2, 3, ignored: 2.5 to 2", {2, 3, -3}, 0, StateBand2},
        {"3 and 4: 3.5 to 4", {3, 4}, 0, StateBand2},
        {"5 and 6: 5.5 to 6", {5, 6}, 0, StateBand3},
        {"1 and 2: 1.5 to 2", {1, 2}, 0, StateBand2},
        {"0 and 1: 0.5 to 0", {0, 1}, 0, StateBand1},
        {"marked among rated", {4, -2, 9}, 0, StateMarked},
        {"marked among ignored", {-3, -2}, 0, StateMarked},
        {"all ignored", {-3, -3}, 0, StateIgnored},
        {"one unrated", {4, -1, 6}, 0, StatePartlyRated},
        {"all unrated", {-1, -1}, 0, StateUnrated},
        {"unrated and ignored", {-1, -3}, 0, StatePartlyRated},
        {"method 1: 2 and 3 to 2", {2, 3}, 1, StateBand2},
        {"method 2: 150 and 250 to 200", {150, 250}, 2, StateBand2},
        {"method 2: 205 and 200 to 202", {205, 200}, 2, StateBand3},
        // Product 0 keeps the severity as class (0..9, shown unrated): it counts as unrated
        // and does not pull the folder's average down.
        {"method 2: class 5 among rated", {5, 300}, 2, StatePartlyRated},
        {"method 2: class 0 among rated", {0, 300}, 2, StatePartlyRated},
        {"method 2: only classes 0..9", {5, 9, 0}, 2, StateUnrated},
        {"method 2: class 9 and ignored", {9, -3}, 2, StatePartlyRated},
        {"method 0: class 5 stays rated", {5, 9}, 0, StateBand3},
    };
    for (const AggregateCase& c : cases) {
        HazardTree tree;
        HazardNode* folder = folderWith(tree, nullptr, c.classes);
        AggregateParentState(c.method, folder);
        EXPECT_EQ(folder->state, c.state) << c.name;
    }
}

TEST(ClassificationTest, NestedFoldersCountEveryLeafBelow)
{
    HazardTree tree;
    HazardNode* top = tree.appendTopLevel("Oben");
    HazardNode* sub = folderWith(tree, top, {6, 8});
    HazardNode* leaf = tree.appendChild(top, "Blatt");
    leaf->data = std::make_unique<TKnoten>();
    leaf->data->gm = 1;
    // A stored fourth level: its leaves count as well, and the walk goes on after them.
    HazardNode* deep = tree.appendChild(sub, "tief");
    HazardNode* deeper = tree.appendChild(deep, "tiefer");
    deeper->data = std::make_unique<TKnoten>();
    deeper->data->gm = -1;
    HazardNode* after = tree.appendChild(top, "danach");
    after->data = std::make_unique<TKnoten>();
    after->data->gm = -2;

    // The marked leaf after the nested branch decides first; once it is rated, the unrated deep
    // leaf makes the top partly rated.
    AggregateParentState(MethodNohl, top);
    EXPECT_EQ(top->state, StateMarked);
    after->data->gm = 9;
    AggregateParentState(MethodNohl, top);
    EXPECT_EQ(top->state, StatePartlyRated);
    // Ignoring the deep leaf leaves four rated leaves.
    deeper->data->gm = -3;
    AggregateParentState(MethodNohl, top);
    // (6 + 8 + 1 + 9) / 4 = 6
    EXPECT_EQ(top->state, StateBand3);
}

TEST(ClassificationTest, OnePassClassificationAgreesWithSingleAggregation)
{
    HazardTree tree;
    HazardNode* top = tree.appendTopLevel("Oben");
    HazardNode* mid = nullptr;
    int n = 0;
    // Cells cover spalte -3..5 over zeile 1..5, mixing ignored, marked, unrated, out-of-range and
    // in-grid leaves, and a new folder starts with every seventh leaf.
    for (int z = 1; z <= 5; ++z)
        for (int s = -3; s <= 5; ++s) {
            if (n++ % 7 == 0)
                mid = tree.appendChild(top, "Ordner");
            HazardNode* leaf = tree.appendChild(mid, "Blatt");
            leaf->data = std::make_unique<TKnoten>();
            leaf->data->spalte = s;
            leaf->data->zeile = z;
        }
    HazardNode* second = tree.appendTopLevel("Zweiter");
    HazardNode* leaf = tree.appendChild(second, "Blatt");
    leaf->data = std::make_unique<TKnoten>();
    leaf->data->spalte = 3;
    leaf->data->zeile = 3;

    // For methods 0 and 1, the states from one ClassifyTree pass are recorded;
    // AggregateParentState on every node must then reproduce them.
    for (int method = 0; method <= 1; ++method) {
        ClassifyTree(method, tree);
        std::vector<int> onePass;
        for (HazardNode* node : tree.nodes())
            onePass.push_back(node->state);
        for (HazardNode* node : tree.nodes())
            AggregateParentState(method, node);
        for (HazardNode* node : tree.nodes())
            EXPECT_EQ(node->state, onePass[static_cast<size_t>(node->absoluteIndex())]);
    }
}

TEST(ClassificationTest, ClassifyTreeSetsLeafStates)
{
    HazardTree tree;
    HazardNode* top = tree.appendTopLevel("Oben");
    HazardNode* a = tree.appendChild(top, "a");
    a->data = std::make_unique<TKnoten>();
    a->data->severity = -1;
    a->data->likelihood = -1;
    HazardNode* b = tree.appendChild(top, "b");
    b->data = std::make_unique<TKnoten>();
    b->data->severity = 4;
    b->data->likelihood = 6;
    HazardNode* folder = tree.appendTopLevel("Produkt 0");
    HazardNode* zero = tree.appendChild(folder, "c");
    zero->data = std::make_unique<TKnoten>();
    zero->data->severity = 5;
    zero->data->likelihood = 0;
    HazardNode* high = tree.appendChild(folder, "d");
    high->data = std::make_unique<TKnoten>();
    high->data->severity = 10;
    high->data->likelihood = 10;
    ClassifyTree(MethodTalvik, tree);
    EXPECT_EQ(zero->data->gm, 5); // the leaf keeps class = severity, shown unrated
    EXPECT_EQ(zero->state, StateUnrated);
    // The folder holding class 5 and class 1000 is partly rated, and aggregating it again keeps
    // that state.
    EXPECT_EQ(folder->state, StatePartlyRated);
    AggregateParentState(MethodTalvik, folder);
    EXPECT_EQ(folder->state, StatePartlyRated);
    EXPECT_EQ(a->data->gm, -1);
    EXPECT_EQ(a->state, StateUnrated);
    EXPECT_EQ(b->data->gm, 240);
    EXPECT_EQ(b->state, StateBand3);
    // The top is partly rated because leaf a is unrated.
    EXPECT_EQ(top->state, StatePartlyRated);
}

} // namespace

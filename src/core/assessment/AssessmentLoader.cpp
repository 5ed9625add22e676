/*
 * Reads the ratings of an assessment file into a hazard tree and classifies it. Both public
 * functions open the assessment file, wrap it in a SectionTable and hand it to readRatings.
 * readRatings looks up each node's section by its id, copies the rating into leaf records,
 * optionally collects ratings by absolute index, and ends with ClassifyTree. LoadAssessment loads
 * the tree first and takes the method from the header.
 */
#include "assessment/AssessmentLoader.h"

#include "assessment/Classification.h"
#include "assessment/HazardTreeFile.h"
#include "assessment/SectionTable.h"
#include "ini/IniFile.h"

namespace velor {

namespace {

// Nodes without a record or with an id of 0 or below keep a default entry in `ratings`. Inner
// nodes fill `ratings` only with `innerRatings`, and their records are never changed.
void readRatings(HazardTree& tree, const SectionTable& table, int method,
                 std::vector<NodeRating>* ratings, const ProgressFn& progressFn,
                 bool innerRatings = false)
{
    ProgressReporter progress(progressFn);
    const QString text = QStringLiteral("Lade Bewertungen ...");
    progress(text, 0);
    const auto& nodes = tree.nodes();
    const int n = static_cast<int>(nodes.size());
    if (ratings) {
        ratings->clear();
        // Clearing before resizing resets every entry to the default, so index i always matches
        // absolute node index i.
        ratings->resize(nodes.size());
    }
    for (int i = 0; i < n; ++i) {
        HazardNode* node = nodes[static_cast<size_t>(i)];
        if (!node->data || node->data->schluessel <= 0)
            continue;
        if (node->hasChildren()) {
            if (innerRatings && ratings)
                (*ratings)[static_cast<size_t>(i)] =
                    ParseNodeRating(table.find(QString::number(node->data->schluessel)));
            continue;
        }
        TKnoten& k = *node->data;
        const NodeRating r = ParseNodeRating(table.find(QString::number(k.schluessel)));
        k.zeile = r.zeile;
        k.spalte = r.spalte;
        k.severity = r.severity;
        k.likelihood = r.likelihood;
        if (ratings)
            (*ratings)[static_cast<size_t>(i)] = r;
        // Progress advances only for leaves that were read, since skipped and inner nodes
        // `continue` earlier.
        if (progress)
            progress(text, progressPosition(i, n, 100));
    }
    // Classification runs after every leaf record is updated, because inner states aggregate from
    // leaf classes.
    ClassifyTree(method, tree);
}

} // namespace

void LoadTreeRatings(HazardTree& tree, const QString& assessmentPath, int method,
                     std::vector<NodeRating>* ratings, const ProgressFn& progress)
{
    const IniFile ini(assessmentPath);
    readRatings(tree, SectionTable(ini), method, ratings, progress);
}

LoadedAssessment LoadAssessment(const QString& treePath, const QString& assessmentPath,
                                const ProgressFn& progress, bool innerRatings)
{
    LoadedAssessment a;
    a.tree = LoadHazardTree(treePath, progress);
    const IniFile ini(assessmentPath);
    const SectionTable table(ini);
    a.header = ReadAssessmentHeader(table);
    // The header must be read first, because its method code drives both classification and state
    // bands.
    readRatings(a.tree, table, a.header.bewertung, &a.ratings, progress, innerRatings);
    return a;
}

} // namespace velor

#pragma once

#include "assessment/HazardTree.h"
#include "assessment/Progress.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace velor {

// Whether a hazard factor appears in the profile.
enum ProfileMark : int {
    NotInProfile = 0,
    TableFilterDecides = 1, // in the profile when its value lies inside its own range
    InProfile = 2,
};

// Mark pictures of the profile tree.
enum class MarkIcon { Empty, Cross, FilterInside, FilterOutside, Partly, FilterPending };

// Risk pictures of the profile tree (leaves) and the two folder pictures.
enum class RiskIcon {
    NotRated,
    Level1,
    Level2,
    Level3,
    Level4,
    Marked,
    Ignored,
    ClosedFolder,
    OpenFolder
};

// Profile record of one node of the tree.
struct ProfileNode {
    int id = -1;
    int zeile = -1;
    int spalte = -1;
    int gm = -1;  // leaf: measure on the profile scale; folder: mean of its leaves times ten
    int max = -1; // folder: ten times the largest measure of its rated leaves
    ProfileMark mark = NotInProfile;
    bool filterIn = false; // for TableFilterDecides: tabmin <= gm <= tabmax
    int tabmin = 0;
    int tabmax = 10;
    int severity = -1;
    int likelihood = -1;
};

// Header fields shown above the profile (each with its leading blank, as shown).
struct ProfileHeader {
    QString aplatz, betrieb, bbereich, abereich;
    QString datum, beschreibung;
};

// The profile of one assessment: the tree with a record and a mark picture per node (by
// absolute index), the figures and the rows.
struct TProfil {
    QString baumdatei;     // tree file read (working copy first)
    QString bewdatei;      // assessment file read (working copy first)
    bool treeRead = false; // the tree file existed: only then may marks be written
    int method = 0;        // the assessment's method code
    ProfileHeader header;
    HazardTree tree;
    std::vector<ProfileNode> nodes;
    std::vector<MarkIcon> markIcons;
    std::array<int, 11> BewVerteilung{}; // leaves per measure 0..10 (of the rows once built)
    int bewertete = 0;                   // N: rated leaves counted while building
    QString gkText;                      // "- - - -" or "<GK> %"; empty without a tree
    // Rows: indented caption, bar value, max value; rowNodes holds each row's node index.
    QStringList FaktorenListe, Bewertungsliste, MaxListe;
    std::vector<int> rowNodes;

    int size() const { return static_cast<int>(nodes.size()); }
    bool isLeaf(int index) const { return !tree.at(index)->hasChildren(); }
};

// Hazard measure of a leaf on the profile scale: the class of the rating under the method
// (grid methods 0..10 and 0..4, the product method ten times the rounded product), or the
// codes -1 unrated, -2 marked, -3 ignored.
int ProfileMeasure(int method, int zeile, int spalte, int severity, int likelihood);
// Risk picture of a leaf measure under the method.
RiskIcon ProfileRiskIcon(int method, int gm);
// Risk picture of a value in the table filter, the same for every method.
RiskIcon TableFilterRiskIcon(int gm);
// "- - - -" without rated leaves, else the rounded mean measure in percent of ten and " %".
QString GkText(const std::array<int, 11>& distribution, int* n = nullptr);

// Builds the profile of the assessment `key` in the work system `dir`: the working copies
// ".~tr" / ".~da" when present, else ".tre" / ".dat"; header from apinfo.dat and the
// assessment header; every leaf rated and marked by its rating, every folder aggregated;
// distribution, N and GK. Progress positions as the window shows them (0..100).
TProfil BaueProfilAuf(const QString& dir, const QString& key, const ProgressFn& progress = {});
// The same from named files (the command-line tool picks them itself).
TProfil BaueProfilAuf(const QString& apinfoPath, const QString& treePath,
                      const QString& assessmentPath, const ProgressFn& progress = {});

// Recomputes one folder's mean, maximum, mark and picture from the leaves below it.
void AggregateFolder(TProfil& p, int index);
// Aggregates every folder above a node.
void AggregateAncestors(TProfil& p, int index);
// Aggregates every folder (one pass).
void AggregateAllFolders(TProfil& p);

// Sets a leaf's mark with its picture (filterIn recomputed).
void SetLeafMark(TProfil& p, int index, ProfileMark mark);
// "auf jeden Fall ins Profil" / "Faktor ist nicht im Profil": the node and everything below
// it, then its ancestors aggregated.
void MarkSubtree(TProfil& p, int index, ProfileMark mark);
// "Tabellenfilter entscheidet": the leaf or every leaf below the folder; ancestors aggregated.
void MarkSubtreeTableFilter(TProfil& p, int index);
// Every node in (InProfile) or out (NotInProfile).
void MarkEveryNode(TProfil& p, ProfileMark mark);
// Rated leaves in, the others out; folders aggregated.
void MarkOnlyRated(TProfil& p);
// The mark a double click gives a node whose mark is `current`: the three marks in a cycle.
ProfileMark NextMarkInCycle(ProfileMark current);

// The simple filter.
struct TEinfFilter {
    int min = 0;
    int max = 10;
    bool unbewertete = false;
    bool markierte = false;
    bool ignorierte = false;
};
void ApplySimpleFilter(TProfil& p, const TEinfFilter& filter);

// New bounds per node id from the table filter; only leaves listed change, and those marked
// TableFilterDecides are re-evaluated.
struct TableBound {
    int id;
    int tabmin;
    int tabmax;
};
void ApplyTableBounds(TProfil& p, const std::vector<TableBound>& bounds);

// Rebuilds the rows and the distribution from the marks.
void BuildProfileRows(TProfil& p);

} // namespace velor

/*
 * Builds and edits the hazard profile of one assessment. BaueProfilAuf loads the tree and ratings
 * and gives every node, in the tree's absolute order, a ProfileNode and a MarkIcon at the same
 * index. Leaves take a measure and a mark; folders are then aggregated from the leaves below them.
 * Every mark change must be followed by re-aggregating the affected folders, and BuildProfileRows
 * turns the final marks into parallel row lists. Subtree loops rely on a node's descendants
 * occupying index+1..index+descendantCount.
 */
#include "profile/Profile.h"

#include "assessment/AssessmentLoader.h"
#include "assessment/Classification.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

#include <algorithm>
#include <climits>
#include <unordered_map>

namespace velor {
namespace {

// Counters of a folder over the leaves below it.
struct Tally {
    long long leaves = 0;  // L
    long long unrated = 0; // U: measure below 0
    long long sum = 0;     // S
    long long maxGm = 0;   // M
    long long in = 0;      // C: InProfile
    long long inside = 0;  // I: TableFilterDecides inside the range

    // Unrated and special-coded leaves count in leaves but not in sum or maxGm, so the folder mean
    // covers rated leaves only.
    void addLeaf(const ProfileNode& n)
    {
        ++leaves;
        if (n.gm < 0)
            ++unrated;
        else {
            sum += n.gm;
            maxGm = std::max<long long>(maxGm, n.gm);
        }
        // A TableFilterDecides leaf is tested against its bounds here directly; its stored
        // filterIn is not consulted.
        if (n.mark == InProfile)
            ++in;
        else if (n.mark == TableFilterDecides && n.tabmin <= n.gm && n.gm <= n.tabmax)
            ++inside;
    }
    void add(const Tally& o)
    {
        leaves += o.leaves;
        unrated += o.unrated;
        sum += o.sum;
        maxGm = std::max(maxGm, o.maxGm);
        in += o.in;
        inside += o.inside;
    }
};

int clampInt(long long v)
{
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// Later checks override earlier ones. Example: 3 leaves, 2 InProfile and 1 inside give Partly and
// InProfile. All InProfile gives Cross, all inside FilterInside. None counted gives Empty and
// NotInProfile.
void applyTally(TProfil& p, int index, const Tally& t)
{
    ProfileNode& f = p.nodes[static_cast<size_t>(index)];
    MarkIcon& icon = p.markIcons[static_cast<size_t>(index)];
    f.mark = InProfile;
    icon = MarkIcon::Partly;
    if (t.in == t.leaves)
        icon = MarkIcon::Cross;
    if (t.inside == t.leaves)
        icon = MarkIcon::FilterInside;
    if (t.inside + t.in == 0) {
        icon = MarkIcon::Empty;
        f.mark = NotInProfile;
    }
    const long long rated = t.leaves - t.unrated;
    // The mean is ten times the average rated measure, rounded half to even: sum 7 over 3 rated
    // leaves gives 23.33, so 23. Without a rated leaf, gm and max keep what they held.
    if (rated >= 1) {
        f.gm =
            clampInt(RoundHalfEven(10.0 * static_cast<double>(t.sum) / static_cast<double>(rated)));
        f.max = clampInt(10 * t.maxGm);
    }
}

bool insideRange(const ProfileNode& n)
{
    return n.tabmin <= n.gm && n.gm <= n.tabmax;
}

// Uses the stored filterIn, so it is only current after SetLeafMark recomputed it.
MarkIcon leafIcon(const ProfileNode& n)
{
    switch (n.mark) {
    case InProfile:
        return MarkIcon::Cross;
    case TableFilterDecides:
        return n.filterIn ? MarkIcon::FilterInside : MarkIcon::FilterOutside;
    default:
        return MarkIcon::Empty;
    }
}

// Prefers the working copy when it exists as a file; otherwise returns the normal path even if
// that file is missing.
QString pickFile(const QString& dir, const QString& key, const QString& copyExt, const QString& ext)
{
    const QString copy = Fs::resolve(Path::join(dir, key + copyExt));
    if (Fs::isFile(copy))
        return copy;
    return Fs::resolve(Path::join(dir, key + ext));
}

QString blankPrefixed(const QString& s)
{
    return QLatin1Char(' ') + s;
}

} // namespace

// Only the four rating fields are set on a fresh TKnoten; NodeClass decides the class from them
// under the method.
int ProfileMeasure(int method, int zeile, int spalte, int severity, int likelihood)
{
    TKnoten k;
    k.zeile = zeile;
    k.spalte = spalte;
    k.severity = severity;
    k.likelihood = likelihood;
    return NodeClass(method, k);
}

RiskIcon ProfileRiskIcon(int method, int gm)
{
    // The special codes are negative, so they must be checked before the general gm < 0 case.
    if (gm == kIgnored)
        return RiskIcon::Ignored;
    if (gm == kMarked)
        return RiskIcon::Marked;
    if (gm < 0)
        return RiskIcon::NotRated;
    // Talvik and later methods use wide bands, for example 701 gives Level3. Mrl maps 0..1, 2, 3
    // and above; the remaining methods use 0..1, 2..5, 6..8 and 9 upwards.
    if (method >= MethodTalvik)
        return gm <= 200    ? RiskIcon::Level1
               : gm <= 700  ? RiskIcon::Level2
               : gm <= 4000 ? RiskIcon::Level3
                            : RiskIcon::Level4;
    if (method == MethodMrl)
        return gm <= 1   ? RiskIcon::Level1
               : gm == 2 ? RiskIcon::Level2
               : gm == 3 ? RiskIcon::Level3
                         : RiskIcon::Level4;
    return gm <= 1   ? RiskIcon::Level1
           : gm <= 5 ? RiskIcon::Level2
           : gm <= 8 ? RiskIcon::Level3
                     : RiskIcon::Level4;
}

// Uses the same bands as the default method, tested from the top down, and reaches the special
// codes only for negative values.
RiskIcon TableFilterRiskIcon(int gm)
{
    if (gm >= 9)
        return RiskIcon::Level4;
    if (gm >= 6)
        return RiskIcon::Level3;
    if (gm >= 2)
        return RiskIcon::Level2;
    if (gm >= 0)
        return RiskIcon::Level1;
    if (gm == kMarked)
        return RiskIcon::Marked;
    if (gm == kIgnored)
        return RiskIcon::Ignored;
    return RiskIcon::NotRated;
}

// Every bucket 0..10 counts in n. Example: two leaves at 3 and one at 6 give n 3 and weighted 12,
// so 10*12/3 = 40 and "40 %". nOut receives 0 when the distribution is empty.
QString GkText(const std::array<int, 11>& distribution, int* nOut)
{
    long long n = 0;
    long long weighted = 0;
    for (int g = 0; g <= 10; ++g) {
        n += distribution[static_cast<size_t>(g)];
        weighted += static_cast<long long>(g) * distribution[static_cast<size_t>(g)];
    }
    if (nOut)
        *nOut = clampInt(n);
    if (n == 0)
        return QStringLiteral("- - - -");
    const long long gk =
        RoundHalfEven(10.0 * static_cast<double>(weighted) / static_cast<double>(n));
    return QString::number(gk) + QStringLiteral(" %");
}

TProfil BaueProfilAuf(const QString& dir, const QString& key, const ProgressFn& progress)
{
    return BaueProfilAuf(Fs::resolve(Path::join(dir, QStringLiteral("apinfo.dat"))),
                         pickFile(dir, key, QStringLiteral(".~tr"), QStringLiteral(".tre")),
                         pickFile(dir, key, QStringLiteral(".~da"), QStringLiteral(".dat")),
                         progress);
}

TProfil BaueProfilAuf(const QString& apinfoPath, const QString& treePath,
                      const QString& assessmentPath, const ProgressFn& progressFn)
{
    TProfil p;
    p.baumdatei = treePath;
    p.bewdatei = assessmentPath;
    {
        // The ini file is confined to this block and read only for the four work-system fields;
        // only APlatz has a default.
        const IniFile ap(apinfoPath);
        const QString s = QStringLiteral("Arbeitssystem");
        p.header.aplatz =
            blankPrefixed(ap.readString(s, QStringLiteral("APlatz"), QStringLiteral("(namenlos)")));
        p.header.betrieb = blankPrefixed(ap.readString(s, QStringLiteral("Betrieb")));
        p.header.bbereich = blankPrefixed(ap.readString(s, QStringLiteral("BBereich")));
        p.header.abereich = blankPrefixed(ap.readString(s, QStringLiteral("ABereich")));
    }
    ProgressReporter progress(progressFn);
    // The loader reports the tree (0..100) and then the ratings (0..100); the window shows
    // the tree from 10 to 80 and the ratings from 80 to 90.
    const QString treeText = QStringLiteral("Lade Gefährdungsbaum ...");
    ProgressFn mapped;
    if (progress) {
        progress(treeText, 0);
        progress(treeText, 10);
        // Maps tree progress p to 10+0.7p (50 gives 45) and any other text to 80+0.1p (50 gives
        // 85). It captures progress by reference, which lives until the end of this function.
        // Without a callback, mapped stays empty.
        mapped = [&progress, treeText](const QString& text, int percent) {
            if (text == treeText)
                progress(text, static_cast<int>(RoundHalfEven(10 + 0.7 * percent)));
            else
                progress(text, static_cast<int>(RoundHalfEven(80 + 0.1 * percent)));
        };
    }
    // A tree file that exists but cannot be read counts as missing: nothing may overwrite the
    // marks of a tree that was not seen.
    p.treeRead = Fs::isFile(treePath) && !IniFile(treePath).isUnreadable();
    // Without a readable tree, an empty tree path goes to the loader, and the tree is cleared
    // below so no node gets a profile record.
    LoadedAssessment a = LoadAssessment(p.treeRead ? treePath : QString(), assessmentPath, mapped);
    p.method = a.header.bewertung;
    p.header.datum = blankPrefixed(a.header.datum);
    p.header.beschreibung = blankPrefixed(a.header.beschreibung);
    p.tree = std::move(a.tree);
    if (!p.treeRead)
        p.tree.clear();

    const auto& order = p.tree.nodes();
    const int n = static_cast<int>(order.size());
    p.nodes.assign(order.size(), ProfileNode());
    p.markIcons.assign(order.size(), MarkIcon::Empty);
    for (int i = 0; i < n; ++i) {
        const HazardNode* node = order[static_cast<size_t>(i)];
        ProfileNode& pn = p.nodes[static_cast<size_t>(i)];
        pn.id = node->id();
        // Folders and leaves without rating data keep the defaults: gm -1, NotInProfile and an
        // empty picture.
        if (node->hasChildren() || !node->data)
            continue;
        const TKnoten& k = *node->data;
        pn.zeile = k.zeile;
        pn.spalte = k.spalte;
        pn.severity = k.severity;
        pn.likelihood = k.likelihood;
        pn.gm = ProfileMeasure(p.method, k.zeile, k.spalte, k.severity, k.likelihood);
        // The build-time distribution counts rated leaves 0..10 only under methods 0 and 1; other
        // methods leave it at zero.
        if (p.method >= 0 && p.method <= 1 && pn.gm >= 0 && pn.gm <= 10)
            ++p.BewVerteilung[static_cast<size_t>(pn.gm)];
        // Rated leaves start in the profile; unrated, marked and ignored leaves start out.
        if (pn.gm >= 0) {
            pn.mark = InProfile;
            p.markIcons[static_cast<size_t>(i)] = MarkIcon::Cross;
        }
    }
    AggregateAllFolders(p);
    if (progress)
        progress(QStringLiteral("Lade Bewertungen ..."), 100);
    // Without a tree, gkText stays empty and bewertete stays 0, as the header fields describe.
    if (p.treeRead)
        p.gkText = GkText(p.BewVerteilung, &p.bewertete);
    return p;
}

// Tallies the leaves of the whole subtree directly, so the values of nested folders are not used
// and their order does not matter. A leaf or an invalid index changes nothing.
void AggregateFolder(TProfil& p, int index)
{
    const HazardNode* node = p.tree.at(index);
    if (!node || !node->hasChildren())
        return;
    Tally t;
    const int last = index + node->descendantCount();
    for (int i = index + 1; i <= last; ++i)
        if (!p.tree.at(i)->hasChildren())
            t.addLeaf(p.nodes[static_cast<size_t>(i)]);
    applyTally(p, index, t);
}

// Each ancestor is recounted from its own subtree, so the cost grows with the sizes of those
// subtrees.
void AggregateAncestors(TProfil& p, int index)
{
    const HazardNode* node = p.tree.at(index);
    for (const HazardNode* a = node ? node->parent() : nullptr; a; a = a->parent())
        AggregateFolder(p, a->absoluteIndex());
}

void AggregateAllFolders(TProfil& p)
{
    const auto& order = p.tree.nodes();
    std::vector<Tally> tally(order.size());
    // Walking backwards finishes every child, which has a higher index than its parent, before its
    // tally is added to the parent's. So each folder's tally is complete when applyTally reaches
    // it, in one pass.
    for (size_t i = order.size(); i-- > 0;) {
        const HazardNode* n = order[i];
        if (!n->hasChildren())
            tally[i].addLeaf(p.nodes[i]);
        else
            applyTally(p, static_cast<int>(i), tally[i]);
        if (const HazardNode* parent = n->parent())
            tally[static_cast<size_t>(parent->absoluteIndex())].add(tally[i]);
    }
}

void SetLeafMark(TProfil& p, int index, ProfileMark mark)
{
    ProfileNode& n = p.nodes[static_cast<size_t>(index)];
    n.mark = mark;
    // filterIn is fixed at marking time from the current gm and bounds; bound changes need this
    // call again, which ApplyTableBounds makes.
    n.filterIn = mark == TableFilterDecides && insideRange(n);
    p.markIcons[static_cast<size_t>(index)] = leafIcon(n);
}

// Folders inside the subtree get the mark and picture directly rather than by aggregation; only
// the ancestors above index are recomputed.
void MarkSubtree(TProfil& p, int index, ProfileMark mark)
{
    const HazardNode* node = p.tree.at(index);
    if (!node)
        return;
    const int last = index + node->descendantCount();
    for (int i = index; i <= last; ++i) {
        ProfileNode& n = p.nodes[static_cast<size_t>(i)];
        n.mark = mark;
        n.filterIn = false;
        p.markIcons[static_cast<size_t>(i)] = mark == InProfile ? MarkIcon::Cross : MarkIcon::Empty;
    }
    AggregateAncestors(p, index);
}

void MarkSubtreeTableFilter(TProfil& p, int index)
{
    const HazardNode* node = p.tree.at(index);
    if (!node)
        return;
    const int last = index + node->descendantCount();
    for (int i = index; i <= last; ++i)
        if (!p.tree.at(i)->hasChildren())
            SetLeafMark(p, i, TableFilterDecides);
    // The folder and the folders below it take their picture from their own leaves.
    for (int i = last; i >= index; --i)
        if (p.tree.at(i)->hasChildren())
            AggregateFolder(p, i);
    AggregateAncestors(p, index);
}

// Sets folders directly and aggregates nothing, so folder means and maxima keep their previous
// values.
void MarkEveryNode(TProfil& p, ProfileMark mark)
{
    for (int i = 0; i < p.size(); ++i) {
        p.nodes[static_cast<size_t>(i)].mark = mark;
        p.nodes[static_cast<size_t>(i)].filterIn = false;
        p.markIcons[static_cast<size_t>(i)] = mark == InProfile ? MarkIcon::Cross : MarkIcon::Empty;
    }
}

void MarkOnlyRated(TProfil& p)
{
    for (int i = 0; i < p.size(); ++i)
        if (p.isLeaf(i))
            SetLeafMark(p, i, p.nodes[static_cast<size_t>(i)].gm >= 0 ? InProfile : NotInProfile);
    AggregateAllFolders(p);
}

// Cycle: NotInProfile, then TableFilterDecides, then InProfile, then back to NotInProfile.
ProfileMark NextMarkInCycle(ProfileMark current)
{
    switch (current) {
    case NotInProfile:
        return TableFilterDecides;
    case TableFilterDecides:
        return InProfile;
    default:
        return NotInProfile;
    }
}

void ApplySimpleFilter(TProfil& p, const TEinfFilter& f)
{
    for (int i = 0; i < p.size(); ++i) {
        if (!p.isLeaf(i)) {
            // Folder pictures are cleared here and rebuilt by AggregateAllFolders once every leaf
            // is marked.
            p.markIcons[static_cast<size_t>(i)] = MarkIcon::Empty;
            continue;
        }
        const int gm = p.nodes[static_cast<size_t>(i)].gm;
        // A rated leaf goes in inside [min, max]; with min 3 and max 6, 4 goes in and 7 goes out.
        // A special code goes in only when its flag is set.
        const bool in = (gm >= 0 && f.min <= gm && gm <= f.max) ||
                        (gm == kUnrated && f.unbewertete) || (gm == kMarked && f.markierte) ||
                        (gm == kIgnored && f.ignorierte);
        SetLeafMark(p, i, in ? InProfile : NotInProfile);
    }
    AggregateAllFolders(p);
}

void ApplyTableBounds(TProfil& p, const std::vector<TableBound>& bounds)
{
    // Several leaves may share an id, so each id keeps a list. When bounds repeat an id, the later
    // entry wins.
    std::unordered_map<int, std::vector<int>> leavesOf; // node id -> leaf indices
    for (int i = 0; i < p.size(); ++i)
        if (p.isLeaf(i))
            leavesOf[p.nodes[static_cast<size_t>(i)].id].push_back(i);
    bool any = false;
    for (const TableBound& b : bounds) {
        const auto it = leavesOf.find(b.id);
        if (it == leavesOf.end())
            continue;
        for (int i : it->second) {
            ProfileNode& n = p.nodes[static_cast<size_t>(i)];
            n.tabmin = b.tabmin;
            n.tabmax = b.tabmax;
            // Bounds are stored on every listed leaf, but only TableFilterDecides leaves change
            // mark or picture, and folders are re-aggregated only if one did.
            if (n.mark == TableFilterDecides) {
                SetLeafMark(p, i, TableFilterDecides);
                any = true;
            }
        }
    }
    if (any)
        AggregateAllFolders(p);
}

namespace {
constexpr int kMaxIndentLevel = 20;
}

// Rows are the InProfile nodes and the TableFilterDecides leaves whose value lies inside their
// range. The three lists and rowNodes grow together, so one index names one row in all four.
void BuildProfileRows(TProfil& p)
{
    p.FaktorenListe.clear();
    p.Bewertungsliste.clear();
    p.MaxListe.clear();
    p.rowNodes.clear();
    p.BewVerteilung.fill(0);
    for (int i = 0; i < p.size(); ++i) {
        const ProfileNode& n = p.nodes[static_cast<size_t>(i)];
        const bool row = n.mark == InProfile || (n.mark == TableFilterDecides && n.filterIn);
        if (!row)
            continue;
        const HazardNode* node = p.tree.at(i);
        // Three blanks per level; a crafted tree of thousands of levels must not make the
        // list grow with the square of its depth.
        p.FaktorenListe << QString(3 * std::min(node->level(), kMaxIndentLevel), QLatin1Char(' ')) +
                               node->caption;
        p.rowNodes.push_back(i);
        if (node->hasChildren()) {
            // A folder's gm and max are already on the times-ten scale and are written as they
            // are.
            p.Bewertungsliste << QString::number(n.gm);
            p.MaxListe << QString::number(n.max);
        } else {
            // A leaf is scaled by ten to match the folder rows: 7 gives "70", and an unrated leaf
            // (-1) in a row gives "-10".
            p.Bewertungsliste << QString::number(clampInt(10LL * n.gm));
            p.MaxListe << QStringLiteral("-1");
            // Unlike the build, this recount covers only leaves that became rows, under any
            // method.
            if (n.gm >= 0 && n.gm <= 10)
                ++p.BewVerteilung[static_cast<size_t>(n.gm)];
        }
    }
}

} // namespace velor

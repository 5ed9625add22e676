/*
 * Holds one open assessment, its hazard tree and its rating file, and sits between the view and
 * those files. open loads the tree and ratings, from working copies when writable, and selects the
 * first node. select writes the rating of the leaf being left and shows the new one, tracking it
 * in the last* fields. Rating edits recompute the leaf's class and state and reaggregate every
 * ancestor. Tree operations first store the shown hint texts and then mark the tree changed. save
 * writes the tree when it changed and commits the working copies together, clearing the change
 * markers only on success.
 */
#include "assessment/AssessmentEditor.h"

#include "app/FileHelpers.h"
#include "app/PrgSettings.h"
#include "assessment/AssessmentLoader.h"
#include "assessment/Classification.h"
#include "assessment/HazardTreeFile.h"
#include "assessment/HintText.h"
#include "assessment/SectionTable.h"
#include "assessment/TreeEditing.h"
#include "ini/IniFile.h"
#include "ini/KeyedFile.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"

namespace velor {

AssessmentEditor::AssessmentEditor(AssessmentEditorView& view) : m_view(view) {}

AssessmentEditor::~AssessmentEditor()
{
    close();
}

bool AssessmentEditor::open(const QString& workDir, const QString& key, bool readOnly,
                            const ProgressFn& progress)
{
    // Every per-assessment field is reset, so nothing of a previous assessment is written into
    // this one; a lastnodeid of -1 keeps the first select from writing a rating.
    m_workDir = workDir;
    m_key = key;
    m_readOnly = readOnly;
    m_busy = false;
    m_selected = nullptr;
    m_prev = nullptr;
    lastnodeid = -1;
    lasthatkinder = false;
    const QString tre = Path::join(workDir, key + QStringLiteral(".tre"));
    const QString dat = Path::join(workDir, key + QStringLiteral(".dat"));
    // Loading reads the committed files by default; for a writable open, a source switches to its
    // working copy when that copy exists or when there is no committed file.
    QString treeSource = tre;
    QString datSource = dat;
    if (readOnly) {
        // An archive is read where it lies; nothing is written.
        baumdatei = tre;
        bewdatei = dat;
    } else {
        // Files restored from read-only media would refuse every write.
        ClearReadOnlyFlags(workDir);
        // Once both copies exist, baumdatei and bewdatei name the copies, so every edit lands
        // there until save commits them.
        m_treeCopy = std::make_unique<WorkingCopy>(tre);
        m_datCopy = std::make_unique<WorkingCopy>(dat);
        // Another open editor of this assessment owns its working copies: refuse.
        if ((!m_treeCopy->open() && m_treeCopy->busy()) ||
            (!m_datCopy->open() && m_datCopy->busy())) {
            m_busy = true;
            m_treeCopy.reset();
            m_datCopy.reset();
            return false;
        }
        baumdatei = m_treeCopy->path();
        bewdatei = m_datCopy->path();
        // A copy that could not be made leaves the committed file to show; it is never
        // replaced from such a copy (the working copy refuses to commit a stub over it).
        if (Fs::isFile(baumdatei) || !Fs::exists(tre))
            treeSource = baumdatei;
        if (Fs::isFile(bewdatei) || !Fs::exists(dat))
            datSource = bewdatei;
    }
    LoadedAssessment a = LoadAssessment(treeSource, datSource, progress);
    header = a.header;
    // The method is also stored in prg().bewertung; setMethod keeps the two equal.
    prg().bewertung = header.bewertung;
    m_tree = std::move(a.tree);
    m_treeChanged = false;
    m_ratingChanged = false;

    HazardNode* first = m_tree.first();
    // A tree without a first node is reported and the open fails, though the view's markers are
    // still refreshed.
    if (!first) {
        services().error(kNodeIdUnknownLoadMessage);
        m_view.markersChanged();
        return false;
    }
    // With lastnodeid still -1, select writes nothing and then takes the first node's id.
    select(first);
    // The scratch id never names a node whose rating is written.
    if (lastnodeid == kScratchNodeId)
        lastnodeid = -1;
    m_view.markersChanged();
    return true;
}

void AssessmentEditor::setMethod(int method)
{
    // Out-of-range methods are clamped, e.g. 5 becomes 2. An unchanged method reclassifies nothing
    // and marks nothing.
    method = std::clamp(method, 0, 2);
    if (method == header.bewertung)
        return;
    header.bewertung = method;
    prg().bewertung = method;
    // The whole tree is reclassified, so the view is told about every node.
    ClassifyTree(method, m_tree);
    m_view.statesChanged(m_tree.nodes());
    markRatingChanged();
}

void AssessmentEditor::writeRating(int id)
{
    // Ids of 0 or below are never written.
    if (m_readOnly || id <= 0)
        return;
    // The view's shown rating is overlaid with the grid position and numbers kept in the last*
    // fields, which the edit methods keep current.
    NodeRating r = m_view.shownRating();
    r.zeile = lastzeile;
    r.spalte = lastspalte;
    r.severity = lastseverity;
    r.likelihood = lastlikelihood;
    if (m_datCopy)
        m_datCopy->ensurePresent();
    WriteNodeRating(bewdatei, id, r);
}

void AssessmentEditor::storeHintsInto(HazardNode* node)
{
    if (!node || !node->data || m_readOnly)
        return;
    const HintTexts h = m_view.shownHints();
    const TKnoten& k = *node->data;
    // Passing through a node without touching its texts changes nothing.
    if (SplitHintText(h[0]) == k.erlaeuterung && SplitHintText(h[1]) == k.einstufung &&
        SplitHintText(h[2]) == k.erschwernis)
        return;
    // Only a real change of the texts marks the tree changed.
    StoreHintTexts(node, h[0], h[1], h[2]);
    markTreeChanged();
}

void AssessmentEditor::showNode(HazardNode* node)
{
    if (node->hasChildren()) {
        // Inner nodes always show the defaults: the scratch section is read in their place.
        if (!m_readOnly && Fs::isFile(bewdatei)) {
            IniFile ini(bewdatei);
            if (ini.sectionExists(kScratchSection))
                ini.eraseSection(kScratchSection);
        }
        m_view.showRating(NodeRating{}, false);
        return;
    }
    NodeRating r;
    if (node->data) {
        // A leaf's stored rating is read by its key and copied into its record, and its class is
        // recomputed with the current method, so the node in memory matches the file.
        r = ReadNodeRating(bewdatei, node->data->schluessel);
        TKnoten& k = *node->data;
        k.zeile = r.zeile;
        k.spalte = r.spalte;
        k.severity = r.severity;
        k.likelihood = r.likelihood;
        k.gm = NodeClass(method(), k);
    }
    m_view.showRating(r, true);
}

void AssessmentEditor::select(HazardNode* node)
{
    if (!node)
        return;
    // Before moving on, the rating of the leaf being left is written; inner nodes and unset ids
    // are skipped.
    if (lastnodeid > 0 && !lasthatkinder)
        writeRating(lastnodeid);
    lastnodeid = node->data ? node->data->schluessel : -1;
    lasthatkinder = node->hasChildren();
    // Hint texts are stored into the previous node only in edit mode and only when the selection
    // really changes.
    if (m_editMode && m_prev && m_prev != node)
        storeHintsInto(m_prev);
    m_selected = node;
    showNode(node);
    // A node without a record leaves the last* fields at -1. The shown hints stay as they were,
    // and m_prev keeps naming the last node that had one.
    const TKnoten* k = node->data.get();
    lastspalte = k ? k->spalte : -1;
    lastzeile = k ? k->zeile : -1;
    lastseverity = k ? k->severity : -1;
    lastlikelihood = k ? k->likelihood : -1;
    selcol = lastspalte;
    selrow = lastzeile;
    if (k) {
        m_view.showHints({JoinHintText(k->erlaeuterung), JoinHintText(k->einstufung),
                          JoinHintText(k->erschwernis)});
        m_prev = node;
    }
}

void AssessmentEditor::reaggregateAbove(HazardNode* node, std::vector<HazardNode*>& touched)
{
    // Walks from the parent up to the root, aggregating each in turn so every ancestor sees the
    // updated state of the one below it; each ancestor is appended to touched.
    for (HazardNode* p = node ? node->parent() : nullptr; p; p = p->parent()) {
        AggregateParentState(method(), p);
        touched.push_back(p);
    }
}

void AssessmentEditor::ratingEdited(HazardNode* node)
{
    // The edited node and all its ancestors go to the view in one call.
    std::vector<HazardNode*> touched{node};
    reaggregateAbove(node, touched);
    m_view.statesChanged(touched);
    markRatingChanged();
}

void AssessmentEditor::gridClicked(int spalte, int zeile)
{
    HazardNode* n = m_selected;
    if (m_readOnly || !n || n->hasChildren() || !n->data)
        return;
    TKnoten& k = *n->data;
    k.spalte = spalte;
    k.zeile = zeile;
    k.gm = GridClass(method(), spalte, zeile);
    // A row below 0 means no cell is chosen, and the leaf becomes unrated; otherwise its state
    // follows the cell's class.
    n->state = zeile < 0 ? StateUnrated : ClassState(method(), k.gm);
    lastspalte = spalte;
    lastzeile = zeile;
    selcol = spalte;
    selrow = zeile;
    clicked = true;
    ratingEdited(n);
}

void AssessmentEditor::numbersChanged(int severity, int likelihood)
{
    HazardNode* n = m_selected;
    if (m_readOnly || !n || n->hasChildren() || !n->data)
        return;
    TKnoten& k = *n->data;
    k.severity = severity;
    k.likelihood = likelihood;
    // Unlike a grid click, there is no unrated case here: the state always follows the class
    // computed from the numbers.
    k.gm = NodeClass(method(), k);
    n->state = ClassState(method(), k.gm);
    lastseverity = severity;
    lastlikelihood = likelihood;
    ratingEdited(n);
}

void AssessmentEditor::setCode(int code)
{
    HazardNode* n = m_selected;
    if (m_readOnly || !n || n->hasChildren() || !n->data)
        return;
    TKnoten& k = *n->data;
    // The code stands in for column, severity and class, while row and likelihood become -1; e.g.
    // code 3 stores spalte 3, zeile -1, gm 3. The grid selection goes to 0,0.
    k.spalte = code;
    k.zeile = -1;
    k.severity = code;
    k.likelihood = -1;
    k.gm = code;
    n->state = ClassState(method(), code);
    lastspalte = code;
    lastzeile = -1;
    lastseverity = code;
    lastlikelihood = -1;
    selcol = 0;
    selrow = 0;
    // A code is a rating like any other: cancelling must not lose it silently.
    ratingEdited(n);
}

HazardNode* AssessmentEditor::nextNode() const
{
    // Absolute index order is the tree's display order. With nothing selected, the search starts
    // at index 0; past the last leaf the result is null.
    const int from = m_selected ? m_selected->absoluteIndex() : -1;
    for (int i = from + 1; i < m_tree.size(); ++i) {
        HazardNode* n = m_tree.at(i);
        if (!n->hasChildren())
            return n;
    }
    return nullptr;
}

HazardNode* AssessmentEditor::previousNode() const
{
    if (!m_selected)
        return nullptr;
    const int from = m_selected->absoluteIndex();
    // Nodes at index 0 or 1 have no predecessor. Walking back, the first leaf found is returned.
    // Otherwise the node at index 2 is taken even if it has children, e.g. from 5 with 4, 3 and 2
    // all folders; starting from 2, the node at 1 is returned whatever it is.
    if (from <= 1)
        return nullptr;
    for (int i = from - 1; i >= 1; --i) {
        HazardNode* n = m_tree.at(i);
        if (!n->hasChildren())
            return n;
        // The search never goes below index 1: the folder there is taken itself.
        if (i - 1 <= 1)
            return n;
    }
    return nullptr;
}

void AssessmentEditor::markTreeChanged()
{
    // A read-only editor never shows change markers.
    if (m_readOnly)
        return;
    m_treeChanged = true;
    m_view.markersChanged();
}

void AssessmentEditor::markRatingChanged()
{
    if (m_readOnly)
        return;
    m_ratingChanged = true;
    m_view.markersChanged();
}

void AssessmentEditor::clearMarkers()
{
    m_treeChanged = false;
    m_ratingChanged = false;
    m_view.markersChanged();
}

void AssessmentEditor::setEditMode(bool on)
{
    // Leaving edit mode stores the shown hints first; a read-only editor never enters edit mode.
    if (m_editMode && !on)
        storeHints();
    m_editMode = on && !m_readOnly;
}

void AssessmentEditor::storeHints()
{
    if (m_editMode && m_prev)
        storeHintsInto(m_prev);
}

void AssessmentEditor::beforeTreeOperation()
{
    // The hint texts shown belong to the selected record; the operation may move that record
    // to another node or give the node a new one, so they are stored now.
    storeHints();
    // Clearing m_prev keeps the next select from storing hints into a node the operation changed.
    m_prev = nullptr;
}

HazardNode* AssessmentEditor::afterTreeOperation(HazardNode* result)
{
    // Only a successful operation marks the tree changed.
    if (result)
        markTreeChanged();
    return result;
}

HazardNode* AssessmentEditor::insertBefore()
{
    if (m_readOnly)
        return nullptr;
    beforeTreeOperation();
    HazardNode* n = InsertNodeBefore(m_tree, m_selected, bewdatei);
    // The new node's state enters each ancestor's aggregate, so they are all recomputed.
    if (n) {
        std::vector<HazardNode*> touched{n};
        reaggregateAbove(n, touched);
        m_view.statesChanged(touched);
    }
    return afterTreeOperation(n);
}

void AssessmentEditor::stateOfLeaf(HazardNode* node)
{
    if (!node || node->hasChildren())
        return;
    // The node gets the leaf picture and a state from its own record, with its class recomputed by
    // the current method; a node without a record becomes unrated. Nodes with children are left as
    // they are.
    node->picture = NodePicture::Leaf;
    if (node->data) {
        node->data->gm = NodeClass(method(), *node->data);
        node->state = ClassState(method(), node->data->gm);
    } else {
        node->state = StateUnrated;
    }
}

HazardNode* AssessmentEditor::insertAfter()
{
    if (m_readOnly)
        return nullptr;
    beforeTreeOperation();
    HazardNode* selected = m_selected;
    HazardNode* n = InsertNodeAfter(m_tree, selected, bewdatei);
    if (n && selected) {
        // The old entry in front is a leaf now and shows its own rating; the new entry keeps
        // the children and shows their aggregate.
        HazardNode* front = m_tree.at(n->absoluteIndex() - 1);
        stateOfLeaf(front);
        std::vector<HazardNode*> touched{front, n};
        // The new node is aggregated before its ancestors, so they see the state it took over from
        // its children.
        if (n->hasChildren())
            AggregateParentState(method(), n);
        reaggregateAbove(n, touched);
        m_view.statesChanged(touched);
    }
    return afterTreeOperation(n);
}

HazardNode* AssessmentEditor::addChild()
{
    if (m_readOnly)
        return nullptr;
    beforeTreeOperation();
    HazardNode* n = AddChildNode(m_tree, m_selected, bewdatei);
    if (n) {
        std::vector<HazardNode*> touched{n};
        reaggregateAbove(n, touched);
        m_view.statesChanged(touched);
    }
    return afterTreeOperation(n);
}

HazardNode* AssessmentEditor::moveDown()
{
    if (m_readOnly)
        return nullptr;
    beforeTreeOperation();
    HazardNode* n = MoveNodeDown(m_tree, m_selected, bewdatei);
    if (n) {
        // The moved node gets its leaf state back; stateOfLeaf does nothing if the node still has
        // children.
        stateOfLeaf(n);
        std::vector<HazardNode*> touched{n};
        reaggregateAbove(n, touched);
        m_view.statesChanged(touched);
    }
    return afterTreeOperation(n);
}

bool AssessmentEditor::rename(HazardNode* node, const QString& caption)
{
    // An unchanged caption returns false and marks nothing.
    if (m_readOnly || !node || node->caption == caption)
        return false;
    RenameNode(node, caption);
    markTreeChanged();
    return true;
}

bool AssessmentEditor::askRename()
{
    if (m_readOnly)
        return false;
    if (!AskRenameNode(m_selected))
        return false;
    markTreeChanged();
    return true;
}

HazardNode* AssessmentEditor::deleteSelected(bool* deleted)
{
    if (deleted)
        *deleted = false;
    if (m_readOnly)
        return nullptr;
    HazardNode* node = m_selected;
    const int index = node ? node->absoluteIndex() : -1;
    HazardNode* parent = node ? node->parent() : nullptr;
    // Asked before anything is dropped: a refusal keeps the node shown as it was.
    const int keptId = lastnodeid;
    HazardNode* keptPrev = m_prev;
    if (node && !node->hasChildren()) {
        // Nothing may be written into the node once it is gone.
        lastnodeid = -1;
        m_prev = nullptr;
    }
    // The tree working copy is made present before DeleteNode works on baumdatei.
    if (m_treeCopy)
        m_treeCopy->ensurePresent();
    // A refused deletion restores lastnodeid and m_prev, so the node's rating and hints are still
    // written later.
    if (!DeleteNode(m_tree, node, baumdatei, method())) {
        lastnodeid = keptId;
        m_prev = keptPrev;
        return nullptr;
    }
    m_selected = nullptr;
    if (deleted)
        *deleted = true;
    std::vector<HazardNode*> touched;
    // The parent and its ancestors are reaggregated. For a node without a parent, touched stays
    // empty, but the view is still told.
    if (parent) {
        touched.push_back(parent);
        reaggregateAbove(parent, touched);
    }
    m_view.statesChanged(touched);
    markTreeChanged();
    if (m_tree.empty())
        return nullptr;
    // The next selection is the node now at the deleted index, or the last node if that index is
    // past the end; e.g. deleting the leaf at index 4 of 5 returns index 3.
    return m_tree.at(std::min(index, m_tree.size() - 1));
}

bool AssessmentEditor::writeShownRating()
{
    if (m_readOnly)
        return true;
    // Always returns true; a read-only editor writes nothing.
    if (lastnodeid > 0 && !lasthatkinder)
        writeRating(lastnodeid);
    return true;
}

bool AssessmentEditor::save(bool* declined, QString* failedFile)
{
    if (declined)
        *declined = false;
    if (m_readOnly)
        return true;
    HazardNode* sel = m_selected;
    // The grid position comes from the selected record, so the rating written below reflects the
    // record rather than older last* values.
    if (sel && sel->data) {
        lastspalte = sel->data->spalte;
        lastzeile = sel->data->zeile;
    }
    if (sel && sel->id() > 0 && !sel->hasChildren())
        writeRating(sel->id());
    // The tree file is rewritten only when the tree changed; a failed write stops before anything
    // is committed.
    if (m_treeChanged) {
        m_treeCopy->ensurePresent();
        if (!SaveHazardTree(m_tree, baumdatei, bewdatei))
            return false;
    }
    // An assessment that never had a file gets one now, holding what was written.
    m_datCopy->ensurePresent();
    if (!Fs::exists(bewdatei) &&
        !ensureKeyedFile(bewdatei, QStringLiteral("Kopfdaten"), kAssessmentCannotCreateMessage))
        return false;
    m_treeCopy->ensurePresent();
    // The tree copy joins the commit only when its working file exists; otherwise only the rating
    // copy is committed.
    const bool withTree = Fs::isFile(baumdatei);
    const WorkingCopy::CommitResult result =
        withTree ? WorkingCopy::commitAll({m_treeCopy.get(), m_datCopy.get()}, failedFile)
                 : WorkingCopy::commitAll({m_datCopy.get()}, failedFile);
    // A declined commit is reported through declined and returns false; a failed one returns false
    // too, with failedFile handed to commitAll.
    if (result == WorkingCopy::CommitResult::Declined) {
        if (declined)
            *declined = true;
        return false;
    }
    if (result == WorkingCopy::CommitResult::Failed)
        return false;
    // Markers are cleared only after a successful commit.
    clearMarkers();
    return true;
}

bool AssessmentEditor::saveOnClose(int erlHoehe, bool* declined, QString* failedFile)
{
    if (declined)
        *declined = false;
    if (m_readOnly)
        return true;
    // The height goes into the header first; a failed header write stops before save.
    header.erlHoehe = erlHoehe;
    m_datCopy->ensurePresent();
    if (!WriteAssessmentHeader(bewdatei, header))
        return false;
    return save(declined, failedFile);
}

void AssessmentEditor::close()
{
    // Copies that were never made, in read-only mode or after a refused open, are skipped.
    if (m_treeCopy)
        m_treeCopy->close();
    if (m_datCopy)
        m_datCopy->close();
}

QSet<QString> AssessmentEditor::pictureNamesInUse() const
{
    // Every non-empty bilddatei value of the rating file is collected in lower case, so later
    // lookups ignore case.
    QSet<QString> names;
    const IniFile ini(bewdatei);
    ini.forEachEntry([&](QByteArrayView, QByteArrayView key, QByteArrayView value) {
        if (keyEquals(key, "bilddatei")) {
            const QString name = IniFile::decodeValue(value);
            if (!name.isEmpty())
                names.insert(name.toLower());
        }
    });
    return names;
}

} // namespace velor

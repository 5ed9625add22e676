#pragma once

#include "assessment/AssessmentFile.h"
#include "assessment/HazardTree.h"
#include "assessment/Progress.h"
#include "ini/WorkingCopy.h"

#include <QSet>
#include <array>
#include <memory>
#include <vector>

namespace velor {

// The three hint texts of a node as the edit fields show them: explanation, rating hint,
// aggravating conditions.
using HintTexts = std::array<QString, 3>;

// What the assessment editor's window does for the editor: it shows a node's rating and hint
// texts and hands back what its controls hold.
class AssessmentEditorView {
public:
    virtual ~AssessmentEditorView() = default;
    // The hazard description, picture and measure fields as the controls hold them now (the
    // four rating values are the editor's own).
    virtual NodeRating shownRating() const = 0;
    // Fills the controls with a node's rating without marking anything changed; a leaf
    // enables the rating and measure controls, an inner node disables them.
    virtual void showRating(const NodeRating& rating, bool leaf) = 0;
    virtual HintTexts shownHints() const = 0;
    virtual void showHints(const HintTexts& hints) = 0;
    // The tree or rating marker changed.
    virtual void markersChanged() {}
    // The state (and maybe the picture) of these nodes changed.
    virtual void statesChanged(const std::vector<HazardNode*>& nodes) { (void)nodes; }
};

// The assessment editor without its window: it keeps the assessment's working copies, the
// tree with its states, the rating of the node being shown and the two change markers, and
// decides what is written when. The window forwards its events here and shows the result.
//
// Ratings are written into the working copy of the assessment file whenever the selection
// leaves a leaf (write-before-switch); the committed files change only on save and on a
// confirmed close. In an open archive nothing is written at all: the committed files are
// read where they lie.
class AssessmentEditor {
public:
    explicit AssessmentEditor(AssessmentEditorView& view);
    ~AssessmentEditor();
    AssessmentEditor(const AssessmentEditor&) = delete;
    AssessmentEditor& operator=(const AssessmentEditor&) = delete;

    // Opens the assessment `key` of the work system `workDir`: working copies (none when
    // read-only), header, tree, ratings and states; the first node is selected and shown.
    // An empty tree shows "Die ID des aktuellen Eintrages kann nicht festgestellt werden. Ein
    // Laden der Bewertung ist daher nicht möglich." and returns false. When another open
    // dialog holds a working copy of the assessment the user is told, nothing is loaded,
    // busy() is true and open returns false: the editor must not stay open.
    bool open(const QString& workDir, const QString& key, bool readOnly,
              const ProgressFn& progress = {});

    bool readOnly() const { return m_readOnly; }
    bool busy() const { return m_busy; }
    const QString& workDir() const { return m_workDir; }
    const QString& key() const { return m_key; }
    QString baumdatei; // the tree file read and written (the working copy while editing)
    QString bewdatei;  // the assessment file read and written

    HazardTree& tree() { return m_tree; }
    const HazardTree& tree() const { return m_tree; }
    // Date, description, area names and method as read; the window puts its fields back
    // before a confirmed close.
    AssessmentHeader header;
    int method() const { return header.bewertung; }
    // A method chosen in edit mode: every class and state is recomputed; the method is
    // written with the header.
    void setMethod(int method);

    // Rating state of the node shown.
    int lastnodeid = -1;
    bool lasthatkinder = false;
    int lastspalte = -1;
    int lastzeile = -1;
    int lastseverity = -1;
    int lastlikelihood = -1;
    int selcol = -1;
    int selrow = -1;
    bool clicked = false;

    HazardNode* selected() const { return m_selected; }
    // The selection moves to `node`: the rating shown so far is written first (leaves with an
    // id only), in edit mode the hint texts are stored into the node left, then the node's
    // rating and hints are shown.
    void select(HazardNode* node);

    // Rating of the selected leaf.
    void gridClicked(int spalte, int zeile);
    void numbersChanged(int severity, int likelihood);
    // kUnrated, kMarked or kIgnored.
    void setCode(int code);
    // A number shown in the severity or likelihood field: 0 outside 0..10.
    static int shownNumber(int value) { return value >= 0 && value <= 10 ? value : 0; }

    // Navigation: the node "Nachfolger" / "Vorgänger" selects, nullptr to stay.
    HazardNode* nextNode() const;
    HazardNode* previousNode() const;

    // The two change markers.
    bool treeChanged() const { return m_treeChanged; }
    bool ratingChanged() const { return m_ratingChanged; }
    void markTreeChanged();
    void markRatingChanged();
    void clearMarkers();

    // Edit mode: hint texts are stored into their node when the selection moves or a
    // modified hint field is left.
    bool editMode() const { return m_editMode; }
    void setEditMode(bool on);
    // A modified hint field was left.
    void storeHints();
    // The six tree operations on the selected node; each returns the node to select next
    // (nullptr: nothing changed) and marks the tree changed.
    HazardNode* insertBefore();
    HazardNode* insertAfter();
    HazardNode* addChild();
    HazardNode* moveDown();
    bool rename(HazardNode* node, const QString& caption);
    bool askRename();
    // Deletes the selected leaf after the question; returns the node to select then (or
    // nullptr with `deleted` set when the tree is empty now).
    HazardNode* deleteSelected(bool* deleted);

    // Writes the rating shown (before another window reads the working copy).
    bool writeShownRating();
    // "Speichern": rating of the selected leaf, tree when changed, both copies committed,
    // markers cleared. False when something could not be written (after its message);
    // `declined` when the user kept a file another user changed.
    bool save(bool* declined = nullptr, QString* failedFile = nullptr);
    // The confirmed close: header first (with the height of the hint area), then as save.
    bool saveOnClose(int erlHoehe, bool* declined = nullptr, QString* failedFile = nullptr);
    // Deletes the working copies (every close).
    void close();

    // Picture names the assessment file being edited still names (a given-up picture copy
    // named here stays on disk).
    QSet<QString> pictureNamesInUse() const;

private:
    void showNode(HazardNode* node);
    void writeRating(int id);
    void storeHintsInto(HazardNode* node);
    void reaggregateAbove(HazardNode* node, std::vector<HazardNode*>& touched);
    void stateOfLeaf(HazardNode* node);
    void ratingEdited(HazardNode* node);
    void beforeTreeOperation();
    HazardNode* afterTreeOperation(HazardNode* result);

    AssessmentEditorView& m_view;
    QString m_workDir;
    QString m_key;
    bool m_readOnly = false;
    bool m_busy = false;
    std::unique_ptr<WorkingCopy> m_treeCopy;
    std::unique_ptr<WorkingCopy> m_datCopy;
    HazardTree m_tree;
    HazardNode* m_selected = nullptr;
    HazardNode* m_prev = nullptr; // the node whose hint texts the fields show
    bool m_treeChanged = false;
    bool m_ratingChanged = false;
    bool m_editMode = false;
};

} // namespace velor

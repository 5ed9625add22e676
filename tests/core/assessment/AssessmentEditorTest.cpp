/*
 * Tests AssessmentEditor, which edits one assessment, a .tre hazard tree and a .dat rating file,
 * through working copies and a view interface. FakeView stands in for the window. What the editor
 * shows is stored, and tests change those stored values to simulate typing, which the editor reads
 * when the selection moves. treeFile builds a tree file from an id, level and caption list, and
 * each test writes the committed .tre and .dat into work system 00001 before opening. The tests
 * cover working copies, refusing a second editor, when ratings are written, navigation, save
 * versus cancel, product-method numbers, tree edits and read-only archives.
 */
#include "assessment/AssessmentEditor.h"

#include "ScriptedServices.h"
#include "TempDir.h"
#include "app/PrgSettings.h"
#include "assessment/Classification.h"
#include "assessment/HazardTreeFile.h"
#include "assessment/HintText.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

// The window as the editor sees it: the controls hold what was shown last, tests change them.
struct FakeView : AssessmentEditorView {
    // The last rating shown, which the editor also reads back as the user's input.
    NodeRating shown;
    bool leaf = true;
    HintTexts hints;
    // Counts showRating calls.
    int shows = 0;
    NodeRating shownRating() const override { return shown; }
    void showRating(const NodeRating& r, bool isLeaf) override
    {
        shown = r;
        leaf = isLeaf;
        ++shows;
    }
    HintTexts shownHints() const override { return hints; }
    void showHints(const HintTexts& h) override { hints = h; }
};

struct TreeSpec {
    int id;
    int level;
    const char* caption;
};

// F1 {a, b}, F2 {c, S {d, e}}: ids 10.. in order.
const std::vector<TreeSpec> kTree = {{10, 0, "F1"}, {11, 1, "a"}, {12, 1, "b"}, {13, 0, "F2"},
                                     {14, 1, "c"},  {15, 1, "S"}, {16, 2, "d"}, {17, 2, "e"}};

// Writes the [~Baumknoten] index, with anzahl and one position=id line per node, then one section
// per node. Each section holds the hint text 'Hinweis <caption>', the caption and the level;
// levels give the nesting that kTree's comment describes.
QByteArray treeFile(const std::vector<TreeSpec>& nodes)
{
    QByteArray index = "[~Baumknoten]\r\nanzahl=" + QByteArray::number(nodes.size()) + "\r\n";
    QByteArray sections;
    for (size_t i = 0; i < nodes.size(); ++i) {
        index += QByteArray::number(qsizetype(i)) + '=' + QByteArray::number(nodes[i].id) + "\r\n";
        sections += '[' + QByteArray::number(nodes[i].id) + "]\r\nerlaeuterung=Hinweis " +
                    nodes[i].caption + "\r\ncaption=" + nodes[i].caption +
                    "\r\nlevel=" + QByteArray::number(nodes[i].level) + "\r\n";
    }
    return index + sections;
}

class AssessmentEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // IniFile::dropCache runs here and before committed files are read again after an editor
        // closed.
        IniFile::dropCache();
        // The editor changes bewertung in the global prg(), so all settings are saved here and
        // restored in TearDown.
        saved = prg();
        ws = dir.path() + "/00001/";
        dir.write("00001/apinfo.dat", "[Arbeitssystem]\r\naplatz=Halle\r\n");
    }
    void TearDown() override
    {
        Fs::setReadFaultHook(nullptr);
        prg() = saved;
    }
    void writeAssessment(const std::vector<TreeSpec>& nodes, const QByteArray& dat)
    {
        dir.write("00001/AB000001.tre", treeFile(nodes));
        dir.write("00001/AB000001.dat", dat);
    }
    bool open(AssessmentEditor& e, bool readOnly = false)
    {
        // The assessment is named by its base name; readOnly opens the committed files where they
        // lie.
        return e.open(ws, QStringLiteral("AB000001"), readOnly);
    }
    // Indexes the tree in depth-first order, as laid out in kTree.
    HazardNode* node(AssessmentEditor& e, int index) { return e.tree().at(index); }
    QByteArray committedDat() const { return dir.read("00001/AB000001.dat"); }
    QByteArray committedTre() const { return dir.read("00001/AB000001.tre"); }

    TempDir dir;
    QString ws;
    TPrgSettings saved;
    FakeView view;
};

// a (id 11) is rated at column 3, row 2 with one hazard line; c (id 14) holds spalte -2, which the
// tests show as marked.
const QByteArray kDat =
    "[Kopfdaten]\r\ndatum=01.02.2025\r\nbeschreibung=Halle\r\nBewertung=0\r\n"
    "[11]\r\nzeile=2\r\nspalte=3\r\nGefBeschr1=scharfe Kanten\r\nGefBeschrlines=1\r\n"
    "[14]\r\nspalte=-2\r\n";

} // namespace

TEST_F(AssessmentEditorTest, OpeningMakesWorkingCopiesAndShowsTheFirstNode)
{
    writeAssessment(kTree, kDat);
    ScriptedServices ui;
    AssessmentEditor e(view);
    ASSERT_TRUE(open(e));
    // Opening copies .tre and .dat to .~tr and .~da, and the editor works only on those copies.
    EXPECT_EQ(e.baumdatei, ws + "AB000001.~tr");
    EXPECT_EQ(e.bewdatei, ws + "AB000001.~da");
    EXPECT_TRUE(Fs::isFile(e.baumdatei));
    EXPECT_TRUE(Fs::isFile(e.bewdatei));
    EXPECT_EQ(e.selected(), node(e, 0));
    EXPECT_EQ(e.lastnodeid, 10);
    // The first node is a folder: it shows the defaults, disabled, and is never written.
    EXPECT_TRUE(e.lasthatkinder);
    EXPECT_FALSE(view.leaf);
    EXPECT_EQ(view.hints[0], "Hinweis F1");
    EXPECT_FALSE(e.treeChanged());
    EXPECT_FALSE(e.ratingChanged());
    EXPECT_EQ(prg().bewertung, 0);
    // States: a rated (class 4, band 2), b unrated -> F1 partly rated; c marked -> F2 marked.
    EXPECT_EQ(node(e, 1)->state, StateBand2);
    EXPECT_EQ(node(e, 0)->state, StatePartlyRated);
    EXPECT_EQ(node(e, 3)->state, StateMarked);

    // Leaving the folder writes nothing for id 10, and selecting leaf a loads its stored column
    // and row.
    e.select(node(e, 1));
    EXPECT_FALSE(IniFile(e.bewdatei).sectionExists("10"));
    EXPECT_TRUE(view.leaf);
    EXPECT_EQ(view.shown.gefBeschreibung, "scharfe Kanten");
    EXPECT_EQ(e.lastspalte, 3);
    EXPECT_EQ(e.lastzeile, 2);
    EXPECT_EQ(e.selcol, 3);
    EXPECT_EQ(e.selrow, 2);
    // Closing without a save removes both working copies.
    e.close();
    EXPECT_FALSE(Fs::exists(ws + "AB000001.~tr"));
    EXPECT_FALSE(Fs::exists(ws + "AB000001.~da"));
}

// A second editor of the same assessment (another window or program instance) would take
// the first one's working copies for leftovers: it is refused and leaves them alone.
TEST_F(AssessmentEditorTest, SecondEditorOfTheSameAssessmentIsRefused)
{
    writeAssessment(kTree, kDat);
    ScriptedServices ui;
    AssessmentEditor first(view);
    ASSERT_TRUE(open(first));
    // An unsaved change in the first editor's working copy, which the refused second open must
    // keep.
    IniFile(first.bewdatei).writeString(QStringLiteral("11"), QStringLiteral("zeile"), QStringLiteral("5"));
    const QByteArray unsaved = dir.read("00001/AB000001.~da");
    FakeView otherView;
    {
        AssessmentEditor second(otherView);
        ui.expectMessage("AB000001.tre wird bereits in einem anderen Fenster bearbeitet");
        // The base name matches whatever its case, so ab000001 is the same assessment.
        EXPECT_FALSE(second.open(ws, QStringLiteral("ab000001"), false));
        // busy reports the refusal; closing the refused editor must not remove the first editor's
        // copies.
        EXPECT_TRUE(second.busy());
        second.close();
    }
    EXPECT_EQ(dir.read("00001/AB000001.~da"), unsaved);
    EXPECT_TRUE(Fs::isFile(first.baumdatei));
    first.close();
    // Free again once the first editor has closed.
    AssessmentEditor third(view);
    EXPECT_TRUE(open(third));
    EXPECT_FALSE(third.busy());
    third.close();
    // The unsaved change never reached the committed .dat.
    EXPECT_EQ(committedDat(), kDat);
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(AssessmentEditorTest, RatingIsWrittenBeforeTheSelectionMovesAndOnlyIntoTheWorkingCopy)
{
    writeAssessment(kTree, kDat);
    ScriptedServices ui;
    const QByteArray before = committedDat();
    {
        AssessmentEditor e(view);
        ASSERT_TRUE(open(e));
        e.select(node(e, 2)); // b
        // Clicking column 4, row 5 rates b with class 8 and band 3 at once in the tree, but marks
        // only the rating as changed, not the tree.
        e.gridClicked(4, 5);
        EXPECT_TRUE(e.clicked);
        EXPECT_TRUE(e.ratingChanged());
        EXPECT_FALSE(e.treeChanged());
        EXPECT_EQ(node(e, 2)->data->gm, 8);
        EXPECT_EQ(node(e, 2)->state, StateBand3);
        EXPECT_EQ(node(e, 0)->state, ClassState(0, 6)); // (4 + 8) / 2
        // Text typed after the click is collected as well when the selection leaves b.
        view.shown.mverantwortlich = "Meier";
        // Nothing is written until the selection moves.
        EXPECT_FALSE(IniFile(e.bewdatei).sectionExists("12"));
        e.select(node(e, 4)); // c
        IniFile da(e.bewdatei);
        EXPECT_EQ(da.readInteger("12", "spalte", 0), 4);
        EXPECT_EQ(da.readInteger("12", "zeile", 0), 5);
        EXPECT_EQ(da.readString("12", "MVerantwortlich"), "Meier");
        // The view now shows c's stored rating.
        EXPECT_EQ(view.shown.spalte, -2);
        e.close(); // cancelled
    }
    // Closing without saving leaves the committed file untouched.
    EXPECT_EQ(committedDat(), before);
}

TEST_F(AssessmentEditorTest, InnerNodesShowDefaultsAndAreNeverWritten)
{
    // Adds a stored record for folder S (id 15) and a section for an id that is not in the tree.
    writeAssessment(kTree, kDat + "[15]\r\nMVerantwortlich=alt\r\n[081279]\r\nMPruefer=x\r\n");
    ScriptedServices ui;
    AssessmentEditor e(view);
    ASSERT_TRUE(open(e));
    e.select(node(e, 4));
    // Typed on leaf c; it is written when the selection moves on to S.
    view.shown.mpruefer = "Schulz";
    e.select(node(e, 5)); // folder S
    EXPECT_FALSE(view.leaf);
    EXPECT_TRUE(view.shown.mverantwortlich.isEmpty());
    // The section for an id that is not in the tree is not in the working copy.
    EXPECT_FALSE(IniFile(e.bewdatei).sectionExists("081279"));
    view.shown.mverantwortlich = "typed into a disabled field";
    e.gridClicked(3, 3); // refused on a folder
    // The folder's column stays at -1.
    EXPECT_EQ(node(e, 5)->data->spalte, -1);
    e.select(node(e, 6));
    // Leaving the folder did not write its disabled field, so S keeps 'alt', and the text typed on
    // c went into c's section.
    EXPECT_EQ(IniFile(e.bewdatei).readString("15", "MVerantwortlich"), "alt");
    EXPECT_EQ(IniFile(e.bewdatei).readString("14", "MPruefer"), "Schulz");
}

TEST_F(AssessmentEditorTest, Navigation)
{
    writeAssessment(kTree, kDat);
    ScriptedServices ui;
    AssessmentEditor e(view);
    ASSERT_TRUE(open(e));
    // Next: the next leaf in depth-first order, nothing after the last node.
    EXPECT_EQ(e.nextNode(), node(e, 1));
    e.select(node(e, 4));
    // From c, folder S at index 5 is passed over to d.
    EXPECT_EQ(e.nextNode(), node(e, 6));
    e.select(node(e, 7));
    EXPECT_EQ(e.nextNode(), nullptr);
    // Previous: the leaf before, folders passed over ...
    EXPECT_EQ(e.previousNode(), node(e, 6));
    e.select(node(e, 6));
    EXPECT_EQ(e.previousNode(), node(e, 4));
    e.select(node(e, 4));
    EXPECT_EQ(e.previousNode(), node(e, 2));
    // ... index 1 only from index 2, index 0 never.
    e.select(node(e, 2));
    EXPECT_EQ(e.previousNode(), node(e, 1));
    e.select(node(e, 1));
    EXPECT_EQ(e.previousNode(), nullptr);
    e.select(node(e, 0));
    EXPECT_EQ(e.previousNode(), nullptr);
}

TEST_F(AssessmentEditorTest, PreviousFromTheFirstLeafOfASecondFolderSelectsThatFolder)
{
    // Three top folders, the last holding subfolder S, so F3 and S stand as two folders in a row
    // before c.
    writeAssessment({{10, 0, "F1"},
                     {11, 1, "a"},
                     {12, 0, "F2"},
                     {13, 1, "b"},
                     {14, 0, "F3"},
                     {15, 1, "S"},
                     {16, 2, "c"}},
                    "[Kopfdaten]\r\n");
    ScriptedServices ui;
    AssessmentEditor e(view);
    ASSERT_TRUE(open(e));
    e.select(node(e, 3));
    // From b, the single folder F2 directly before it is returned instead of leaf a.
    EXPECT_EQ(e.previousNode(), node(e, 2));
    // Further down, two folders in a row are passed over to the leaf before them.
    e.select(node(e, 6));
    EXPECT_EQ(e.previousNode(), node(e, 3));
    // From index 2 (a folder) the node at index 1 is reached.
    e.select(node(e, 2));
    EXPECT_EQ(e.previousNode(), node(e, 1));
}

TEST_F(AssessmentEditorTest, SaveThenCancelKeepsTreeAndRatingsButNotTheHeader)
{
    writeAssessment(kTree, kDat);
    ScriptedServices ui;
    {
        AssessmentEditor e(view);
        ASSERT_TRUE(open(e));
        e.select(node(e, 2));
        // A rating on b and a rename in edit mode are made, and a header date is typed before the
        // save.
        e.gridClicked(2, 1);
        e.setEditMode(true);
        ASSERT_TRUE(e.rename(node(e, 2), "b neu"));
        EXPECT_TRUE(e.treeChanged());
        e.header.datum = "03.04.2025"; // typed into the date field
        // save commits the tree and the ratings but not the typed header date, and it clears both
        // change flags.
        ASSERT_TRUE(e.save());
        EXPECT_FALSE(e.treeChanged());
        EXPECT_FALSE(e.ratingChanged());
        // A rating after the save is lost on cancel.
        e.select(node(e, 1));
        // This rating on a comes after the save and is dropped when the editor closes without
        // saving again.
        e.gridClicked(5, 5);
        e.select(node(e, 4));
        e.close();
    }
    IniFile::dropCache();
    const QString dat = ws + "AB000001.dat";
    EXPECT_EQ(IniFile(dat).readInteger("12", "spalte", 0), 2);
    EXPECT_EQ(IniFile(dat).readInteger("12", "zeile", 0), 1);
    EXPECT_EQ(IniFile(dat).readInteger("11", "spalte", 0), 3);
    EXPECT_EQ(IniFile(dat).readString("Kopfdaten", "datum"), "01.02.2025");
    EXPECT_EQ(LoadHazardTree(ws + "AB000001.tre").at(2)->caption, "b neu");
    // close removes the working copy even after a save.
    EXPECT_FALSE(Fs::exists(ws + "AB000001.~da"));
}

TEST_F(AssessmentEditorTest, ConfirmedCloseWritesHeaderRatingAndTree)
{
    writeAssessment(kTree, kDat);
    ScriptedServices ui;
    {
        AssessmentEditor e(view);
        ASSERT_TRUE(open(e));
        e.select(node(e, 4));
        view.shown.gefBeschreibung = "nur beschrieben";
        e.header.datum = "03.04.2025";
        e.header.mzusatz[0] = "Lüftung";
        // saveOnClose writes the header and the shown rating of c, stores its argument 123 as
        // ErlHoehe in [Ansicht], and commits the tree.
        ASSERT_TRUE(e.saveOnClose(123));
        e.close();
    }
    IniFile::dropCache();
    IniFile dat(ws + "AB000001.dat");
    EXPECT_EQ(dat.readString("Kopfdaten", "datum"), "03.04.2025");
    EXPECT_EQ(dat.readString("Kopfdaten", "MZusatz1"), "Lüftung");
    EXPECT_EQ(dat.readInteger("Ansicht", "ErlHoehe", 0), 123);
    EXPECT_EQ(dat.readString("14", "GefBeschr1"), "nur beschrieben");
    // c keeps its code column -2 while only its description changed.
    EXPECT_EQ(dat.readInteger("14", "spalte", 0), -2);
    EXPECT_FALSE(Fs::exists(ws + "AB000001.~tr"));
}

TEST_F(AssessmentEditorTest, ProductMethodNumbersAndCodes)
{
    // Bewertung=2 selects the product method; a stores severity 12 and likelihood 3.
    writeAssessment(kTree, "[Kopfdaten]\r\nBewertung=2\r\n[11]\r\nseverity=12\r\nlikelihood=3\r\n");
    ScriptedServices ui;
    AssessmentEditor e(view);
    ASSERT_TRUE(open(e));
    EXPECT_EQ(prg().bewertung, 2);
    e.select(node(e, 1));
    EXPECT_EQ(AssessmentEditor::shownNumber(e.lastseverity), 0);
    EXPECT_EQ(AssessmentEditor::shownNumber(e.lastlikelihood), 3);
    e.select(node(e, 2));
    // Under this method, severity 4 and likelihood 6 give b a gm of 240, which is band 3.
    e.numbersChanged(4, 6);
    EXPECT_EQ(node(e, 2)->data->gm, 240);
    EXPECT_EQ(node(e, 2)->state, StateBand3);
    EXPECT_TRUE(e.ratingChanged());
    e.clearMarkers();
    // The three code buttons mark the rating changed too, and the folder follows.
    e.setCode(kMarked);
    EXPECT_TRUE(e.ratingChanged());
    EXPECT_EQ(node(e, 2)->state, StateMarked);
    EXPECT_EQ(node(e, 0)->state, StateMarked);
    EXPECT_EQ(e.selcol, 0);
    EXPECT_EQ(e.lastseverity, kMarked);
    // kIgnored is written when b is left: spalte and severity -3, likelihood -1.
    e.setCode(kIgnored);
    e.select(node(e, 4));
    IniFile da(e.bewdatei);
    EXPECT_EQ(da.readInteger("12", "spalte", 0), -3);
    EXPECT_EQ(da.readInteger("12", "severity", 0), -3);
    EXPECT_EQ(da.readInteger("12", "likelihood", 0), -1);
}

TEST_F(AssessmentEditorTest, ChangingTheMethodReclassifies)
{
    writeAssessment(kTree, kDat);
    ScriptedServices ui;
    AssessmentEditor e(view);
    ASSERT_TRUE(open(e));
    // setMethod writes the method into both prg() and the header and reclassifies rated leaves: a,
    // at column 3 and row 2, becomes class 3 and band 3.
    e.setMethod(1);
    EXPECT_EQ(prg().bewertung, 1);
    EXPECT_EQ(e.header.bewertung, 1);
    EXPECT_EQ(node(e, 1)->data->gm, 3); // spalte 3, zeile 2 under method 1
    EXPECT_EQ(node(e, 1)->state, StateBand3);
    EXPECT_TRUE(e.ratingChanged());
}

TEST_F(AssessmentEditorTest, DeletedNodeIsNeverWrittenAgain)
{
    writeAssessment(kTree, kDat);
    ScriptedServices ui;
    AssessmentEditor e(view);
    ASSERT_TRUE(open(e));
    e.setEditMode(true);
    e.select(node(e, 2)); // b, never rated
    // Unsaved text and a changed hint for b must not be written once b is deleted.
    view.shown.mbeschreibung = "wird gelöscht";
    view.hints[0] = "geänderter Hinweis";
    // The confirmation is answered Yes, and deleteSelected returns the node to select next.
    ui.expectMessage("endgültig gelöscht", mrYes);
    bool deleted = false;
    HazardNode* next = e.deleteSelected(&deleted);
    ASSERT_TRUE(deleted);
    EXPECT_TRUE(e.treeChanged());
    ASSERT_NE(next, nullptr);
    e.select(next);
    // Moving to the next node writes nothing for the deleted id 12.
    EXPECT_FALSE(IniFile(e.bewdatei).sectionExists("12"));
    EXPECT_EQ(e.tree().size(), 7);
    EXPECT_EQ(node(e, 0)->state, StateBand2); // only a (class 4) left
    // Refusing the question keeps the node shown and written as before.
    e.select(node(e, 1));
    // Answering No returns null and leaves a selected and written as before.
    ui.expectMessage("endgültig gelöscht", mrNo);
    EXPECT_EQ(e.deleteSelected(&deleted), nullptr);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(e.lastnodeid, 11);
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(AssessmentEditorTest, MovedNodesShowTheirOwnRatingAndFoldersAreReaggregated)
{
    writeAssessment(kTree, kDat);
    ScriptedServices ui;
    AssessmentEditor e(view);
    ASSERT_TRUE(open(e));
    e.setEditMode(true);
    // "Eine Ebene tiefer" on the rated leaf a: a keeps its band under the new folder.
    e.select(node(e, 1));
    // moveDown wraps a in a new folder 'Neuer Ordner', and the folder takes a's state.
    HazardNode* moved = e.moveDown();
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->id(), 11);
    EXPECT_EQ(moved->state, StateBand2);
    EXPECT_EQ(moved->parent()->caption, "Neuer Ordner");
    EXPECT_EQ(moved->parent()->state, StateBand2);
    EXPECT_TRUE(e.treeChanged());
    e.select(moved);
    // "Neuer Eintrag nachher" on the folder F2: the old caption in front is a leaf now.
    e.select(node(e, 4)); // F2
    ASSERT_EQ(node(e, 4)->caption, "F2");
    view.hints[0] = "Hinweis F2 geändert";
    // insertAfter on a folder leaves F2 in front as a leaf and puts the new entry 'Neuer Eintrag'
    // after it. The new entry takes F2's former children, so it shows c's marked state.
    HazardNode* fresh = e.insertAfter();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->caption, "Neuer Eintrag");
    HazardNode* front = node(e, 4);
    EXPECT_EQ(front->caption, "F2");
    EXPECT_FALSE(front->hasChildren());
    EXPECT_EQ(front->state, StateUnrated);
    EXPECT_EQ(front->picture, NodePicture::Leaf);
    EXPECT_EQ(fresh->state, StateMarked); // c is marked
    e.select(fresh);
    // The edited hint went into F2's record, not into the new entry.
    EXPECT_EQ(JoinHintText(front->data->erlaeuterung), "Hinweis F2 geändert");
    EXPECT_TRUE(JoinHintText(fresh->data->erlaeuterung).isEmpty());
}

TEST_F(AssessmentEditorTest, ArchiveIsReadWhereItLiesAndNeverWritten)
{
    writeAssessment(kTree, kDat);
    ScriptedServices ui;
    const QByteArray tre = committedTre();
    const QByteArray dat = committedDat();
    {
        AssessmentEditor e(view);
        // Read-only: bewdatei is the committed .dat itself and no .~da is made. Clicks, typing and
        // tree edits are all refused below.
        ASSERT_TRUE(open(e, true));
        EXPECT_EQ(e.bewdatei, ws + "AB000001.dat");
        EXPECT_FALSE(Fs::exists(ws + "AB000001.~da"));
        e.select(node(e, 2));
        e.gridClicked(3, 3);
        view.shown.mpruefer = "x";
        e.select(node(e, 1));
        e.select(node(e, 5));
        EXPECT_EQ(e.insertBefore(), nullptr);
        EXPECT_FALSE(e.ratingChanged());
        EXPECT_FALSE(e.treeChanged());
        // saveOnClose succeeds without writing anything.
        EXPECT_TRUE(e.saveOnClose(10));
        e.close();
    }
    EXPECT_EQ(committedTre(), tre);
    EXPECT_EQ(committedDat(), dat);
}

TEST_F(AssessmentEditorTest, EmptyTreeShowsTheMessageOnce)
{
    // An empty tree makes open fail with the message shown once, but the editor still allows a
    // first node.
    writeAssessment({}, "[Kopfdaten]\r\n");
    ScriptedServices ui;
    ui.expectMessage("Ein Laden der Bewertung ist daher nicht möglich.");
    AssessmentEditor e(view);
    EXPECT_FALSE(open(e));
    EXPECT_EQ(e.selected(), nullptr);
    EXPECT_EQ(e.nextNode(), nullptr);
    EXPECT_EQ(e.previousNode(), nullptr);
    // A first node can be added and saved.
    HazardNode* n = e.insertBefore();
    ASSERT_NE(n, nullptr);
    e.select(n);
    EXPECT_TRUE(e.save());
    IniFile::dropCache();
    EXPECT_EQ(LoadHazardTree(ws + "AB000001.tre").size(), 1);
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(AssessmentEditorTest, PictureNamesInUseComeFromTheWorkingCopy)
{
    // b's stored picture is already in the working copy, and c's typed picture is added when the
    // selection moves.
    writeAssessment(kTree, kDat + "[12]\r\nbilddatei=0A0B0C0D.jpg\r\n");
    ScriptedServices ui;
    AssessmentEditor e(view);
    ASSERT_TRUE(open(e));
    e.select(node(e, 4));
    view.shown.bilddatei = "11223344.jpg";
    e.select(node(e, 1));
    // Names come back lower-cased, as a set.
    EXPECT_EQ(e.pictureNamesInUse(), (QSet<QString>{"0a0b0c0d.jpg", "11223344.jpg"}));
}

/*
 * Checks TFBewertung, the dialog that rates the hazard nodes of one assessment. The tree comes
 * from the .tre file and the node data from the .dat file. On opening, outside an archive,
 * lower-case working copies ".~tr" and ".~da" are created. Leaving a node writes its rating and
 * texts to ".~da". Save and OK commit to the real files, and Cancel with "No" deletes the working
 * copies without touching them. The tests cover the grid and product rating methods, tree editing
 * in edit mode, the archive, an empty tree, language-file labels and the profile and template
 * signals.
 */
#include "gui/assessment/TFBewertung.h"

#include "ScriptedServices.h"
#include "TempDir.h"
#include "app/PrgSettings.h"
#include "assessment/Classification.h"
#include "gui/assessment/HazardPicturePage.h"
#include "gui/assessment/MeasureArea.h"
#include "gui/assessment/RatingGrid.h"
#include "gui/common/DirtyMarker.h"
#include "gui/text/RunDialog.h"
#include "gui/text/TextModuleButtons.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

// Two level-0 folders each hold level-1 nodes. The "|" in the explanation of node 11 is expected
// as a line break in MemoErlaeuterung.
const QByteArray kTree =
    "[~Baumknoten]\r\nanzahl=5\r\n0=10\r\n1=11\r\n2=12\r\n3=13\r\n4=14\r\n"
    "[10]\r\ncaption=Mechanik\r\nlevel=0\r\n"
    "[11]\r\nerlaeuterung=Bewegte Teile|Quetschstellen\r\ncaption=Bewegte Teile\r\nlevel=1\r\n"
    "[12]\r\ncaption=Kanten\r\nlevel=1\r\n"
    "[13]\r\ncaption=Elektrik\r\nlevel=0\r\n"
    "[14]\r\ncaption=Strom\r\nlevel=1\r\n";

// The byte after "L" is read as CP1252 and shown as "Lüftung". Node 12 already has spalte 5 and
// zeile 5.
const QByteArray kDat = "[Kopfdaten]\r\ndatum=01.02.2025\r\nbeschreibung=Halle 3\r\nMZusatz1=L\xfc"
                        "ftung\r\n"
                        "Bewertung=0\r\n[12]\r\nzeile=5\r\nspalte=5\r\n";

class TFBewertungTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IniFile::dropCache();
        saved = prg();
        // MethodChoiceLocked is a global flag that one test changes, so it is saved here and
        // restored in TearDown.
        savedLock = MethodChoiceLocked;
        prg().aktprojekt = dir.path() + "/00001/";
        prg().prgpfad = dir.path() + "/prg/";
        prg().isarchiv = false;
        prg().tbspfad = dir.path() + "/TBS/";
        // "APlatz" becomes the window-title suffix, and "erlaeuterung" becomes the title of tab 0.
        dir.write("00001/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=Dreherei\r\n"
                                      "[Bezeichnungen]\r\nerlaeuterung=Hinweise\r\n");
        dir.write("00001/AB000001.tre", kTree);
        dir.write("00001/AB000001.dat", kDat);
    }
    void TearDown() override
    {
        // The dialog runner is reset in TearDown, so a failing test cannot leave an interceptor
        // behind.
        setDialogRunner({});
        MethodChoiceLocked = savedLock;
        prg() = saved;
    }
    QString ws(const QString& name) const { return prg().aktprojekt + name; }
    // The key is given in lower case while the files are upper case. The working copies are
    // created under the lower-case name.
    static void open(TFBewertung& d)
    {
        d.bewertungsschluessel = QStringLiteral("ab000001");
        d.show();
    }
    static QString current(const TFBewertung& d)
    {
        return d.TreeView1->currentItem() ? d.TreeView1->currentItem()->text(0) : QString();
    }
    static void clickCell(RatingGrid* grid, int column, int row)
    {
        const QPointF at = grid->cellRect(column, row).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, grid->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid, &press);
    }

    TempDir dir;
    TPrgSettings saved;
    bool savedLock = true;
};

} // namespace

// Opening creates both working copies and selects the first node. That node is a folder, so rating
// is disabled. Rating node 11 with grid cell (4, 3) stores spalte 3 and zeile 2 with state
// StateBand2. Moving on writes node 11 to ".~da", including the second description line and the
// measure. Folder 10 is never written.
TEST_F(TFBewertungTest, OneRatingFromOpeningToCancel)
{
    ScriptedServices ui;
    const QByteArray committed = dir.read("00001/AB000001.dat");
    {
        TFBewertung d;
        open(d);
        EXPECT_EQ(d.windowTitle(), "Einstufung der Gefährdungen  - Dreherei");
        EXPECT_EQ(d.PanelVerzeichnis->text(), " Verzeichnis: " + ws("").toLower());
        EXPECT_EQ(d.PageControl1->tabText(0), "Hinweise");
        EXPECT_EQ(d.PageControl1->tabText(2), "Erschwerende Bedingungen");
        EXPECT_EQ(d.MaskEditDatum->displayText(), "01.02.2025");
        EXPECT_EQ(d.EditBeschreibung->text(), "Halle 3");
        EXPECT_EQ(d.Massnahme->CheckBoxZusatz[0]->text(), "Lüftung");
        EXPECT_TRUE(Fs::isFile(ws("ab000001.~tr")));
        EXPECT_TRUE(Fs::isFile(ws("ab000001.~da")));
        EXPECT_EQ(d.treeMarker()->text(), "");
        EXPECT_EQ(d.ratingMarker()->text(), "");
        EXPECT_EQ(d.PanelKnoten->text(), "");
        // The first node is a folder: the rating panel is off.
        EXPECT_EQ(current(d), "Mechanik");
        EXPECT_FALSE(d.DrawGridBewertung->isEnabled());
        EXPECT_FALSE(d.BtnKeineEinstufung->isEnabled());
        EXPECT_FALSE(d.PanelBearbeiten->isVisible());

        d.BtnNachfolger->click();
        EXPECT_EQ(current(d), "Bewegte Teile");
        EXPECT_EQ(d.PanelKnoten->text(), "Knoten-ID: 11 (1)");
        EXPECT_EQ(d.MemoErlaeuterung->toPlainText(), "Bewegte Teile\nQuetschstellen");
        EXPECT_TRUE(d.MemoErlaeuterung->isReadOnly());
        ASSERT_TRUE(d.DrawGridBewertung->isEnabled());
        clickCell(d.DrawGridBewertung, 4, 3); // spalte 3, zeile 2: class 3
        EXPECT_EQ(d.ratingMarker()->text(), "Bewertung: geändert");
        EXPECT_EQ(d.DrawGridBewertung->currentSpalte(), 3);
        EXPECT_EQ(d.DrawGridBewertung->currentZeile(), 2);
        EXPECT_EQ(d.editor().selected()->state, StateBand2);

        // Describing the hazard and the measure.
        QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(d.MemoGefBeschr, &focus);
        EXPECT_TRUE(d.TBSGefBeschr->BtnTBSEinfuegen->isEnabled());
        EXPECT_TRUE(d.BtnGefBeschrBearbeiten->isEnabled());
        d.MemoGefBeschr->setPlainText("Quetschgefahr\nan der Presse");
        EXPECT_EQ(d.descriptionIcon(), 1);
        d.Massnahme->CheckBoxTechnik->click();
        d.Massnahme->MemoMBeschreibung->setPlainText("Schutzgitter");

        d.BtnNachfolger->click();
        EXPECT_EQ(current(d), "Kanten");
        EXPECT_TRUE(d.MemoGefBeschr->toPlainText().isEmpty());
        // Kanten shows spalte 5 from kDat, so the grid is reloaded for each node.
        EXPECT_EQ(d.DrawGridBewertung->currentSpalte(), 5);
        IniFile da(ws("ab000001.~da"));
        EXPECT_EQ(da.readInteger("11", "spalte", 0), 3);
        EXPECT_EQ(da.readInteger("11", "zeile", 0), 2);
        EXPECT_EQ(da.readString("11", "GefBeschr2"), "an der Presse");
        EXPECT_TRUE(da.readBool("11", "MTe", false));
        EXPECT_EQ(da.readString("11", "MBeschr1"), "Schutzgitter");
        EXPECT_FALSE(da.sectionExists("10")); // the folder shown first is never written

        // "Vorgänger" goes back; at index 1 it stays.
        d.BtnVorgaenger->click();
        EXPECT_EQ(current(d), "Bewegte Teile");
        EXPECT_EQ(d.MemoGefBeschr->toPlainText(), "Quetschgefahr\nan der Presse");
        EXPECT_TRUE(d.Massnahme->CheckBoxTechnik->isChecked());
        d.BtnVorgaenger->click();
        EXPECT_EQ(current(d), "Bewegte Teile");

        // Answering No discards everything: the .dat is byte for byte as before, and both working
        // copies are deleted.
        ui.expectMessage("Wollen Sie die Änderungen speichern ?", mrNo);
        d.BtnAbbrechen->click();
        EXPECT_FALSE(d.isVisible());
    }
    EXPECT_EQ(dir.read("00001/AB000001.dat"), committed);
    EXPECT_FALSE(Fs::exists(ws("ab000001.~da")));
    EXPECT_FALSE(Fs::exists(ws("ab000001.~tr")));
    EXPECT_TRUE(ui.allUsed());
}

// Typing only a description already sets the rating marker, so cancel asks. Answering Cancel keeps
// the window. OK then writes the description, the new date and the window layout ("Ansicht"),
// keeps the existing extra-measure name and removes the working copy.
TEST_F(TFBewertungTest, TypingADescriptionThenOkSavesItAndCancelAsks)
{
    ScriptedServices ui;
    {
        TFBewertung d;
        open(d);
        d.BtnNachfolger->click();
        d.MemoGefBeschr->setPlainText("nur beschrieben");
        // Nothing typed is lost silently: cancel asks, and Cancel keeps the window.
        EXPECT_EQ(d.ratingMarker()->text(), "Bewertung: geändert");
        ui.expectMessage("Wollen Sie die Änderungen speichern ?", mrCancel);
        d.BtnAbbrechen->click();
        EXPECT_TRUE(d.isVisible());
        d.MaskEditDatum->setText("03.04.2025");
        d.BtnOK->click();
        EXPECT_FALSE(d.isVisible());
    }
    // The cache is dropped so the .dat is checked as written to disk.
    IniFile::dropCache();
    IniFile dat(ws("AB000001.dat"));
    EXPECT_EQ(dat.readString("11", "GefBeschr1"), "nur beschrieben");
    EXPECT_EQ(dat.readString("Kopfdaten", "datum"), "03.04.2025");
    EXPECT_EQ(dat.readString("Kopfdaten", "MZusatz1"), "Lüftung");
    EXPECT_GT(dat.readInteger("Ansicht", "ErlHoehe", 0), 0);
    EXPECT_FALSE(Fs::exists(ws("ab000001.~da")));
    EXPECT_TRUE(ui.allUsed());
}

// In edit mode, node 11 is marked and renamed, and BtnSpeichern commits both and clears the
// markers. A later cancel with nothing changed asks nothing. The files then hold the mark and the
// new caption, but the date typed before saving is not in the .dat.
TEST_F(TFBewertungTest, SaveThenCancelKeepsRatingsAndTreeButNotTheDate)
{
    ScriptedServices ui;
    {
        TFBewertung d;
        open(d);
        d.BtnBearbeiten->click();
        EXPECT_TRUE(d.PanelBearbeiten->isVisible());
        EXPECT_FALSE(d.MemoErlaeuterung->isReadOnly());
        d.BtnNachfolger->click();
        d.BtnMarkierung->click();
        EXPECT_EQ(d.editor().selected()->state, StateMarked);
        ui.expectInput(QStringLiteral("Bewegliche Teile"));
        d.BtnEintragText->click();
        EXPECT_EQ(current(d), "Bewegliche Teile");
        EXPECT_EQ(d.treeMarker()->text(), "Baum: geändert");
        d.MaskEditDatum->setText("03.04.2025");
        d.BtnSpeichern->click();
        EXPECT_EQ(d.treeMarker()->text(), "");
        EXPECT_EQ(d.ratingMarker()->text(), "");
        d.BtnAbbrechen->click(); // nothing changed since: no question
    }
    IniFile::dropCache();
    EXPECT_EQ(IniFile(ws("AB000001.dat")).readInteger("11", "spalte", 0), kMarked);
    EXPECT_EQ(IniFile(ws("AB000001.dat")).readString("Kopfdaten", "datum"), "01.02.2025");
    EXPECT_EQ(IniFile(ws("AB000001.tre")).readString("11", "caption"), "Bewegliche Teile");
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(TFBewertungTest, ProductMethodAndTheLockedMethodBox)
{
    // "Bewertung=2" selects the number panel instead of the grid. A stored severity of 12 is shown
    // as 0 in its spin box, while likelihood 4 is shown as is. Loading alone does not set the
    // marker.
    dir.write("00001/AB000001.dat",
              "[Kopfdaten]\r\nBewertung=2\r\n[11]\r\nseverity=12\r\nlikelihood=4\r\n");
    MethodChoiceLocked = true;
    ScriptedServices ui;
    TFBewertung d;
    open(d);
    EXPECT_TRUE(d.PanelZahlen->isVisible());
    EXPECT_FALSE(d.DrawGridBewertung->isVisible());
    d.BtnNachfolger->click();
    EXPECT_EQ(d.SpinEditSeverity->value(), 0);
    EXPECT_EQ(d.SpinEditLikelihood->value(), 4);
    EXPECT_EQ(d.ratingMarker()->text(), "");
    // Changing the severity is expected to set the node's computed value to 200 and mark the
    // rating as changed.
    d.SpinEditSeverity->setValue(5);
    EXPECT_EQ(d.editor().selected()->data->gm, 200);
    EXPECT_EQ(d.ratingMarker()->text(), "Bewertung: geändert");
    // The method box appears in edit mode but stays disabled while MethodChoiceLocked is set. Each
    // click on BtnBearbeiten switches edit mode, so it takes two clicks after unlocking for the
    // box to be enabled.
    d.BtnBearbeiten->click();
    EXPECT_TRUE(d.ComboBoxMethode->isVisible());
    EXPECT_EQ(d.ComboBoxMethode->currentText(), "Talvik");
    EXPECT_FALSE(d.ComboBoxMethode->isEnabled());
    d.BtnBearbeiten->click();
    MethodChoiceLocked = false;
    d.BtnBearbeiten->click();
    EXPECT_TRUE(d.ComboBoxMethode->isEnabled());
    // Index 1 writes method 1 to the global settings and switches to the 6-column grid.
    d.ComboBoxMethode->setCurrentIndex(1);
    EXPECT_EQ(prg().bewertung, 1);
    EXPECT_TRUE(d.DrawGridBewertung->isVisible());
    EXPECT_FALSE(d.PanelZahlen->isVisible());
    EXPECT_EQ(d.DrawGridBewertung->columnCount(), 6);
    ui.expectMessage("Wollen Sie die Änderungen speichern ?", mrNo);
    d.reject();
}

// BtnNeuNachher inserts "Neuer Eintrag" as a sibling after node 11. Deleting needs a Yes to the
// confirmation. BtnEbeneTiefer puts node 11 under a new "Neuer Ordner" folder.
TEST_F(TFBewertungTest, TreeOperationsInEditMode)
{
    ScriptedServices ui;
    TFBewertung d;
    open(d);
    d.BtnBearbeiten->click();
    d.BtnNachfolger->click(); // Bewegte Teile
    d.BtnNeuNachher->click();
    EXPECT_EQ(current(d), "Neuer Eintrag");
    EXPECT_EQ(d.TreeView1->topLevelItem(0)->childCount(), 3);
    EXPECT_EQ(d.treeMarker()->text(), "Baum: geändert");
    ui.expectMessage("endgültig gelöscht", mrYes);
    d.BtnEintragLoeschen->click();
    EXPECT_EQ(d.TreeView1->topLevelItem(0)->childCount(), 2);
    EXPECT_NE(current(d), "Neuer Eintrag");
    d.BtnVorgaenger->click();
    EXPECT_EQ(current(d), "Bewegte Teile");
    d.BtnEbeneTiefer->click();
    EXPECT_EQ(current(d), "Bewegte Teile");
    EXPECT_EQ(d.TreeView1->currentItem()->parent()->text(0), "Neuer Ordner");
    // A third level is offered only after a click on the node, and then refused.
    EXPECT_FALSE(d.BtnNeuUnter->isEnabled());
    d.TreeView1Click(d.TreeView1->currentItem());
    ASSERT_TRUE(d.BtnNeuUnter->isEnabled());
    ui.expectMessage("Es können nur drei Ebenen erstellt werden.");
    d.BtnNeuUnter->click();
    ui.expectMessage("Wollen Sie die Änderungen speichern ?", mrNo);
    d.reject();
    EXPECT_TRUE(ui.allUsed());
}

// In an archive no working copy is made and saving and editing are disabled. Even the rated node
// Kanten has a disabled grid, a read-only description and disabled measure boxes. OK leaves the
// .dat byte for byte unchanged.
TEST_F(TFBewertungTest, ArchiveIsReadOnly)
{
    prg().isarchiv = true;
    ScriptedServices ui;
    const QByteArray dat = dir.read("00001/AB000001.dat");
    {
        TFBewertung d;
        open(d);
        EXPECT_FALSE(Fs::exists(ws("ab000001.~da")));
        EXPECT_FALSE(d.BtnSpeichern->isEnabled());
        EXPECT_FALSE(d.BtnBearbeiten->isEnabled());
        d.BtnNachfolger->click();
        d.BtnNachfolger->click(); // Kanten, rated
        EXPECT_EQ(current(d), "Kanten");
        EXPECT_FALSE(d.DrawGridBewertung->isEnabled());
        EXPECT_TRUE(d.MemoGefBeschr->isReadOnly());
        EXPECT_FALSE(d.Massnahme->CheckBoxTechnik->isEnabled());
        EXPECT_FALSE(d.MaskEditDatum->isEnabled() && !d.MaskEditDatum->isReadOnly());
        d.BtnOK->click();
        EXPECT_FALSE(d.isVisible());
    }
    EXPECT_EQ(dir.read("00001/AB000001.dat"), dat);
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(TFBewertungTest, EmptyTreeShowsTheMessageOnce)
{
    // A tree with no nodes shows the load-failure message. allUsed confirms it is shown once and
    // that cancel asks nothing more.
    dir.write("00001/AB000001.tre", "[~Baumknoten]\r\nanzahl=0\r\n");
    ScriptedServices ui;
    ui.expectMessage("Ein Laden der Bewertung ist daher nicht möglich.");
    TFBewertung d;
    open(d);
    EXPECT_EQ(d.TreeView1->topLevelItemCount(), 0);
    EXPECT_FALSE(d.DrawGridBewertung->isEnabled());
    d.BtnAbbrechen->click();
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(TFBewertungTest, LabelsComeFromTheLanguageFile)
{
    // Only the keys present in the language file replace the built-in texts: Vorgänger has no key
    // and keeps its German label. Tooltips come from the "BtnHints" section.
    dir.write("prg/Deutsch.lif",
              "[ClassHazards]\r\ntitle=Rate hazards\r\nfactors=Factors\r\n"
              "[Buttons]\r\nnext=Next\r\nsetflag=Flag\r\n[BtnHints]\r\nok=Save and close\r\n");
    prg().language = QStringLiteral("Deutsch");
    ScriptedServices ui;
    TFBewertung d;
    open(d);
    EXPECT_EQ(d.windowTitle(), "Rate hazards - Dreherei");
    EXPECT_EQ(d.LabelFaktoren->text(), "Factors");
    EXPECT_EQ(d.BtnNachfolger->text(), "Next");
    EXPECT_EQ(d.BtnMarkierung->text(), "Flag");
    EXPECT_EQ(d.BtnVorgaenger->text(), "Vorgänger");
    EXPECT_EQ(d.BtnOK->toolTip(), "Save and close");
    d.BtnAbbrechen->click();
}

// Before profilRequested is emitted, the rating shown on screen (here kIgnored) is written to
// ".~da", so whoever handles the signal reads it there. The template button, reached in edit mode,
// only emits vorlageRequested with the same key.
TEST_F(TFBewertungTest, ProfileWritesTheShownRatingFirstAndTemplateOnlyAsks)
{
    ScriptedServices ui;
    TFBewertung d;
    open(d);
    QStringList requests;
    QObject::connect(&d, &TFBewertung::profilRequested, [&](const QString& key) {
        // Whoever opens the profile reads the working copy: the rating shown is in it.
        requests << "profil " + key;
        EXPECT_EQ(IniFile(prg().aktprojekt + "ab000001.~da").readInteger("11", "spalte", 0),
                  kIgnored);
    });
    QObject::connect(&d, &TFBewertung::vorlageRequested,
                     [&](const QString& key) { requests << "vorlage " + key; });
    d.BtnNachfolger->click();
    d.BtnIgnorieren->click();
    d.BtnProfil->click();
    d.BtnBearbeiten->click();
    d.BtnVorlage->click();
    EXPECT_EQ(requests, (QStringList{"profil ab000001", "vorlage ab000001"}));
    ui.expectMessage("Wollen Sie die Änderungen speichern ?", mrNo);
    d.reject();
    EXPECT_TRUE(ui.allUsed());
}

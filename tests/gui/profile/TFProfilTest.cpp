/*
 * Tests the profile view of TFProfil: loading tree and ratings, per-node Gm and max figures, the
 * GK value, and marking nodes in or out of the profile. It also covers keeping marks in the .lmr
 * file, archive and missing-tree cases, write failures, mark sets, the simple and table filters,
 * and the grid and chart helpers. The last test opens the profile from the main window and from
 * the assessment editor. Like the print tests, each test uses a temporary workspace, scripted
 * answers from ScriptedServices and dialog interception through setDialogRunner, reset in
 * TearDown.
 */
#include "gui/profile/TFProfil.h"

#include "ScriptedServices.h"
#include "TempDir.h"
#include "app/PrgSettings.h"
#include "gui/app/TFMain.h"
#include "gui/assessment/TFBewertung.h"
#include "gui/profile/DistributionChartWidget.h"
#include "gui/profile/ProfileGrid.h"
#include "gui/profile/TFProf_EFilter.h"
#include "gui/profile/TFProf_TabFilter.h"
#include "gui/text/RunDialog.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <cerrno>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

// Tree: root, folder "Mechanik" (Gm 4 and 6), folder "Elektrik" (Gm 0, unrated), leaf "Laerm" (10).
const QByteArray kTree =
    "[~Baumknoten]\r\nanzahl=7\r\n0=1\r\n1=10\r\n2=11\r\n3=12\r\n4=20\r\n5=21\r\n6=22\r\n"
    "[1]\r\ncaption=Arbeitsplatz\r\nlevel=0\r\n[10]\r\ncaption=Mechanik\r\nlevel=1\r\n"
    "[11]\r\ncaption=Quetschen\r\nlevel=2\r\n[12]\r\ncaption=Scheren\r\nlevel=2\r\n"
    "[20]\r\ncaption=Elektrik\r\nlevel=1\r\n[21]\r\ncaption=Strom\r\nlevel=2\r\n"
    "[22]\r\ncaption=Lichtbogen\r\nlevel=2\r\n";
const QByteArray kDat =
    "[Kopfdaten]\r\ndatum=01.02.2025\r\nbeschreibung=Halle 3\r\nbewertung=0\r\n"
    "[11]\r\nzeile=2\r\nspalte=4\r\n[12]\r\nzeile=3\r\nspalte=4\r\n[21]\r\nzeile=1\r\nspalte=1\r\n";

// Points prg() at a temporary workspace holding assessment AB000001 and restores the previous
// settings after each test.
class TFProfilTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IniFile::dropCache();
        saved = prg();
        prg().aktprojekt = dir.path() + "/00001/";
        prg().isarchiv = false;
        prg().tbflokal = true;
        dir.write("00001/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=Dreherei\r\nBetrieb=Werk 1\r\n");
        dir.write("00001/AB000001.tre", kTree);
        dir.write("00001/AB000001.dat", kDat);
    }
    void TearDown() override
    {
        setDialogRunner({});
        prg() = saved;
    }
    QString ws(const QString& name) const { return prg().aktprojekt + name; }
    // Finds the first tree item whose caption matches exactly at any depth, or null when none
    // does.
    static QTreeWidgetItem* item(TFProfil& d, const QString& caption)
    {
        const auto found = d.TreeView1->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
    // Maps a caption to its entry in the profile's node list through the tree item's index; the
    // caption must exist, since the index is cast without a check.
    static ProfileNode& node(TFProfil& d, const QString& caption)
    {
        return d.profil().nodes[static_cast<size_t>(d.indexOf(item(d, caption)))];
    }

    TempDir dir;
    TPrgSettings saved;
};

} // namespace

TEST_F(TFProfilTest, ShowsTheProfileAndKeepsMarksAcrossReopening)
{
    ScriptedServices ui;
    {
        TFProfil d;
        // The id is given in lower case while the files are named in upper case, and loading is
        // expected to find them anyway.
        d.bewertungsid = "ab000001";
        d.show();
        EXPECT_EQ(d.windowTitle(), " Profil der Gefährdungen");
        EXPECT_EQ(d.PanelArbeitsplatz->text(), " Dreherei");
        EXPECT_EQ(d.PanelBetrieb->text(), " Werk 1");
        EXPECT_EQ(d.PanelBeschreibung->text(), " Halle 3");
        EXPECT_EQ(d.PanelBewertet->text(), "Bewertete Faktoren: 3");
        EXPECT_EQ(d.PanelGK->text(), "33 %");
        EXPECT_EQ(d.PageControl1->currentIndex(), 0);
        EXPECT_FALSE(d.BtnDruck->isEnabled());
        EXPECT_FALSE(d.BtnPDF->isEnabled());
        EXPECT_EQ(d.TreeView1->topLevelItemCount(), 1);
        EXPECT_TRUE(item(d, "Strom")->isExpanded() || item(d, "Elektrik")->isExpanded());
        // ProfileGrid::maxText turns 60 into "6", so these figures are held at ten times the
        // displayed scale.
        EXPECT_EQ(node(d, "Mechanik").gm, 50);
        EXPECT_EQ(node(d, "Mechanik").max, 60);

        // Mark "Lichtbogen" by hand, take "Scheren" out by double clicks (out -> filter -> in ->
        // out).
        d.TreeView1->setCurrentItem(item(d, "Lichtbogen"));
        d.BtnMarkieren->click();
        EXPECT_EQ(d.PanelMarkStatus->text(), "Geändert");
        d.TreeView1->setCurrentItem(item(d, "Scheren"));
        d.TreeView1DblClick(item(d, "Scheren"));
        EXPECT_EQ(node(d, "Scheren").mark, NotInProfile);

        d.PageControl1->setCurrentIndex(1);
        // The grid's captions list six nodes without "Scheren", indented three spaces per level
        // below the root.
        EXPECT_EQ(d.DrawGridProfil->rowCount(), 8);
        EXPECT_EQ(d.DrawGridProfil->captions(),
                  QStringList({"Arbeitsplatz", "   Mechanik", "      Quetschen", "   Elektrik",
                               "      Strom", "      Lichtbogen"}));
        EXPECT_EQ(d.FaktorenListe().size(), 6);
        EXPECT_EQ(d.BewVerteilung()[6], 0);
        EXPECT_EQ(d.PanelGK->text(), "33 %");
        d.PageControl1->setCurrentIndex(2);
        EXPECT_EQ(d.ChartVerteilung->chart().bars().front().height, 1);
        d.resize(1000, 700);
        d.PageControl1->setCurrentIndex(0);
        // Screenshots of the three tabs are saved for inspection; nothing is asserted about them.
        d.grab().save("/tmp/velor-profile-items.png");
        d.PageControl1->setCurrentIndex(1);
        d.grab().save("/tmp/velor-profile-grid.png");
        d.PageControl1->setCurrentIndex(2);
        d.grab().save("/tmp/velor-profile-chart.png");

        // Without a selection: the message.
        d.TreeView1->setCurrentItem(nullptr);
        ui.expectMessage("Bitte wählen Sie erst einen Knoten aus, den Sie ankreuzen wollen.");
        d.BtnMarkieren->click();
        d.BtnSchliessen->click();
        EXPECT_FALSE(d.isVisible());
    }
    // Closing wrote the marks file, which the second dialog reads back.
    EXPECT_TRUE(Fs::isFile(ws("AB000001.lmr")));
    {
        TFProfil d;
        d.bewertungsid = "ab000001";
        d.show();
        EXPECT_EQ(node(d, "Lichtbogen").mark, InProfile);
        EXPECT_EQ(node(d, "Scheren").mark, NotInProfile);
        // Loading the stored marks does not count as a change.
        EXPECT_EQ(d.PanelMarkStatus->text(), "");
        // "Alle Faktoren ins Profil" acts only on Yes.
        ui.expectMessage("Wollen Sie wirklich ALLE Faktoren ankreuzen?", mrNo);
        d.BtnMarkierenAlle->click();
        EXPECT_EQ(node(d, "Scheren").mark, NotInProfile);
        ui.expectMessage("Wollen Sie wirklich ALLE Faktoren ankreuzen?", mrYes);
        d.BtnMarkierenAlle->click();
        EXPECT_EQ(node(d, "Scheren").mark, InProfile);
        d.reject();
    }
    EXPECT_TRUE(ui.allUsed());
}

// In archive mode, or when the tree file is missing, closing leaves an existing .lmr unchanged.
TEST_F(TFProfilTest, ArchiveAndMissingTreeWriteNoMarks)
{
    ScriptedServices ui;
    const QByteArray stored = "[11]\r\nstatus=0\r\n";
    dir.write("00001/AB000001.lmr", stored);
    prg().isarchiv = true;
    {
        TFProfil d;
        d.bewertungsid = "ab000001";
        d.show();
        EXPECT_EQ(node(d, "Quetschen").mark, NotInProfile);
        d.TreeView1->setCurrentItem(item(d, "Quetschen"));
        d.BtnMarkieren->click();
        d.BtnSchliessen->click();
    }
    EXPECT_EQ(dir.read("00001/AB000001.lmr"), stored);
    prg().isarchiv = false;
    Fs::remove(ws("AB000001.tre"));
    {
        TFProfil d;
        d.bewertungsid = "ab000001";
        d.show();
        // Without a tree file the view stays empty and both count panels stay blank.
        EXPECT_EQ(d.TreeView1->topLevelItemCount(), 0);
        EXPECT_EQ(d.PanelBewertet->text(), "");
        EXPECT_EQ(d.PanelGK->text(), "");
        d.BtnSchliessen->click();
    }
    EXPECT_EQ(dir.read("00001/AB000001.lmr"), stored);
}

// A write hook makes .lmr writes fail with EACCES; closing reports it, still closes and leaves no
// file.
TEST_F(TFProfilTest, MarksThatCannotBeWrittenAreReported)
{
    ScriptedServices ui;
    {
        TFProfil d;
        d.bewertungsid = "ab000001";
        d.show();
        Fs::setWriteFaultHook([](const QString& target) { return target.endsWith(".lmr") ? EACCES : 0; });
        ui.expectMessage("Die Datei zur Speicherung der Markierungen kann nicht angelegt werden.");
        d.BtnSchliessen->click();
        Fs::setWriteFaultHook(nullptr);
        EXPECT_FALSE(d.isVisible());
    }
    EXPECT_FALSE(Fs::exists(ws("AB000001.lmr")));
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(TFProfilTest, MarkSetsAndFilters)
{
    ScriptedServices ui;
    TFProfil d;
    d.bewertungsid = "ab000001";
    d.show();

    // Save a mark set, change the marks, load the set back.
    ui.expectSaveFile(ws("set.asw"));
    d.BtnMarkierungSpeichern->click();
    // The saved set becomes the current mark set.
    EXPECT_EQ(d.aktuellemark, ws("set.asw"));
    EXPECT_TRUE(Fs::isFile(ws("set.asw")));
    ui.expectMessage("Wollen Sie wirklich ALLE Kreuze entfernen?", mrYes);
    d.BtnMarkierungEntf->click();
    EXPECT_EQ(node(d, "Quetschen").mark, NotInProfile);
    ui.expectOpenFile(ws("set.asw"));
    d.BtnMarkierungLaden->click();
    EXPECT_EQ(node(d, "Quetschen").mark, InProfile);
    // Loading a set restores "Quetschen" and does not count as a change.
    EXPECT_EQ(d.PanelMarkStatus->text(), "");

    // Simple filter 5..6 with the unrated box: "Scheren" (6) and "Lichtbogen" (unrated).
    setDialogRunner([&](QDialog& dlg) {
        auto* f = qobject_cast<TFProf_EFilter*>(&dlg);
        EXPECT_NE(f, nullptr);
        // The filter dialog offers 10 as the default upper bound.
        EXPECT_EQ(f->SpinEditMax->value(), 10);
        f->SpinEditMax->setValue(3);
        f->SpinEditMin->setValue(7); // raises the upper value
        EXPECT_EQ(f->SpinEditMax->value(), 7);
        f->SpinEditMax->setValue(6);
        f->SpinEditMin->setValue(5);
        f->CheckBoxUnbewertete->setChecked(true);
        return int(QDialog::Accepted);
    });
    // After accepting, "Quetschen" (4) falls outside 5..6 and goes out, "Scheren" (6) goes in, and
    // the unrated "Lichtbogen" goes in because of the unrated box.
    d.BtnEinfFilter->click();
    EXPECT_EQ(node(d, "Quetschen").mark, NotInProfile);
    EXPECT_EQ(node(d, "Scheren").mark, InProfile);
    EXPECT_EQ(node(d, "Lichtbogen").mark, InProfile);
    EXPECT_EQ(d.efiltermin, 5);

    // Table filter: "Quetschen" (4) decided by the filter; bounds 5..3 keep it out, an empty
    // upper bound means 10 when saved and applied.
    d.TreeView1->setCurrentItem(item(d, "Mechanik"));
    // Applied with "Mechanik" selected, the table-filter mark reaches "Quetschen" below it.
    d.BtnTabFilterMarkierung->click();
    EXPECT_EQ(node(d, "Quetschen").mark, TableFilterDecides);
    setDialogRunner([&](QDialog& dlg) {
        auto* t = qobject_cast<TFProf_TabFilter*>(&dlg);
        EXPECT_NE(t, nullptr);
        t->show();
        EXPECT_EQ(t->StatusPanel1->text(), "Filter: (kein Filter geladen)");
        // Columns 4 and 5 of the grid hold min and max, as the saved file below shows.
        EXPECT_EQ(t->StringGrid1->rowCount(), 4);
        EXPECT_EQ(t->StringGrid1->item(0, 1)->text(), "11");
        t->StringGrid1->item(0, 4)->setText("5");
        t->StringGrid1->item(0, 5)->setText("3");
        t->StringGrid1->item(1, 5)->setText("");
        ui.expectSaveFile(ws("f.tbf"));
        t->BtnAuswSpeichern->click();
        // Saving fills the empty upper bound of the second row with 10.
        EXPECT_EQ(t->StringGrid1->item(1, 5)->text(), "10");
        EXPECT_EQ(t->StatusPanel1->text(), "Filter: " + ws("f.tbf"));
        t->StringGrid1->item(1, 4)->setText("");
        t->StringGrid1->item(1, 5)->setText("");
        // After both bounds of the second row are emptied, accepting turns them into "0" and "10".
        t->done(QDialog::Accepted);
        EXPECT_EQ(t->MaxListe.at(1), "10");
        EXPECT_EQ(t->MinListe.at(1), "0");
        return int(QDialog::Accepted);
    });
    d.BtnTabFilter->click();
    // Bounds 5..3 leave an empty range, so "Quetschen" fails the table filter, while "Scheren"
    // passes with 0..10.
    EXPECT_EQ(node(d, "Quetschen").tabmin, 5);
    EXPECT_FALSE(node(d, "Quetschen").filterIn);
    EXPECT_TRUE(node(d, "Scheren").filterIn);
    EXPECT_EQ(d.PanelMarkStatus->text(), "Geändert");
    EXPECT_TRUE(dir.read("00001/f.tbf")
                    .startsWith("[11]\r\nmin=5\r\nmax=3\r\n[12]\r\nmin=0\r\nmax=10\r\n"));
    d.PageControl1->setCurrentIndex(1);
    // Entries carry the grid's indentation, six spaces at the third level.
    EXPECT_FALSE(d.FaktorenListe().contains("      Quetschen"));
    EXPECT_TRUE(d.FaktorenListe().contains("      Scheren"));
    d.reject();
    EXPECT_TRUE(ui.allUsed());
}

TEST(ProfileGridTest, BarsAndMaxTexts)
{
    // With 400 pixels, 50 gives 200, half the width; zero gets a minimum length of 12 and negative
    // values get 0.
    EXPECT_EQ(ProfileGrid::barLength(50, 400), 200);
    EXPECT_EQ(ProfileGrid::barLength(0, 400), 12); // drawn as 3
    EXPECT_EQ(ProfileGrid::barLength(-10, 400), 0);
    EXPECT_EQ(ProfileGrid::maxText(60), "6");
    EXPECT_EQ(ProfileGrid::maxText(100), "10");
    // Values outside the expected range, here -1 and 999, are shown as "- -".
    EXPECT_EQ(ProfileGrid::maxText(-1), "- -");
    EXPECT_EQ(ProfileGrid::maxText(999), "- -");
    DistributionChartWidget w;
    w.resize(300, 200);
    w.setDistribution(1, {0, 2, 1, 0, 3, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(w.chart().title(), "Verteilung der Gefährdungen (mit Gm > 0)");
    EXPECT_EQ(w.toImage().size(), QSize(300, 200));
    // An empty distribution leaves the chart without bars.
    w.setDistribution(2, {});
    EXPECT_TRUE(w.chart().bars().empty());
}

TEST_F(TFProfilTest, MainWindowAndEditorOpenTheProfile)
{
    ScriptedServices ui;
    TempDir home;
    // VELOR_HOME points the program's home at a temporary directory, and prg() is reset to
    // defaults for the main window.
    qputenv("VELOR_HOME", QFile::encodeName(home.path()));
    prg() = TPrgSettings{};
    auto main = std::make_unique<TFMain>(home.file("velor"), QStringList{}, nullptr);
    QStringList opened;
    int lichtbogenGm = 0;
    // Runs the editor and profile dialogs in place. In the editor it steps to "Lichtbogen", marks
    // it, opens the profile and cancels without saving. In the profile it checks which window is
    // the parent and records Lichtbogen's Gm.
    setDialogRunner([&](QDialog& dlg) {
        opened << QString::fromLatin1(dlg.metaObject()->className());
        if (auto* b = qobject_cast<TFBewertung*>(&dlg)) {
            b->show();
            b->BtnNachfolger->click();
            while (b->editor().selected() && b->editor().selected()->caption != "Lichtbogen")
                b->BtnNachfolger->click();
            b->BtnMarkierung->click();
            b->BtnProfil->click();
            ui.expectMessage("Wollen Sie die Änderungen speichern ?", mrNo);
            b->BtnAbbrechen->click();
        } else if (auto* p = qobject_cast<TFProfil*>(&dlg)) {
            p->show();
            EXPECT_EQ(QString::fromLatin1(p->parentWidget()->metaObject()->className()),
                      opened.size() > 1 ? QString("velor::TFBewertung") : QString("velor::TFMain"));
            lichtbogenGm = node(*p, "Lichtbogen").gm;
            p->reject();
        }
        return int(QDialog::Rejected);
    });
    main->DateiNeuItem->trigger();
    const QString ws = home.file("daten/00001/");
    home.write("daten/00001/AB000001.tre", kTree);
    home.write("daten/00001/AB000001.dat", kDat);
    // The menu state is refreshed after the assessment files are written, so the profile entry
    // becomes enabled.
    main->UpdateMenuState();
    opened.clear();
    EXPECT_TRUE(main->BewertungProfilItem->isEnabled());
    main->toolButton("SBtnProfil")->click();
    EXPECT_EQ(opened, QStringList{"velor::TFProfil"});
    // Opened from the main window, the profile reads the stored data, where "Lichtbogen" has Gm
    // -1.
    EXPECT_EQ(lichtbogenGm, -1);
    EXPECT_TRUE(Fs::isFile(ws + "AB000001.lmr"));

    opened.clear();
    main->BewertungOeffnenItem->trigger();
    EXPECT_EQ(opened, QStringList({"velor::TFBewertung", "velor::TFProfil"}));
    EXPECT_EQ(lichtbogenGm, -2); // the mark just set in the editor's working copy

    // Closing the workspace and the main window asks two scripted questions that must be answered
    // in this order.
    ui.expectMessage("Wollen Sie das aktuelle Arbeitssystem wirklich schließen?", mrYes);
    main->DateiSchliessenItem->trigger();
    ui.expectMessage("Bitte denken Sie an Ihre Datensicherung.");
    main->FormClose();
    main.reset();
    qunsetenv("VELOR_HOME");
}

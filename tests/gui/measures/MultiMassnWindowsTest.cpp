/*
 * Tests the multi-assessment measure tools. TFMultiAPAuswahl is a tree of work systems and their
 * assessments with tick states and selection files. TFMultiMassnAuflistung is the overview table
 * that MultiMassnModel builds from the chosen assessments. The fixture lays out a data root with
 * four work-system folders, a velor.cfg that puts folder 00002 in the second list, and two JPEG
 * pictures. The selection dialog hands its ticks out as MarkBewListe entries "folder\id", which
 * the main window passes as BewListe to the overview. The overview's filters, copy, export and
 * print all work on the table in memory.
 */
#include "PdfTools.h"
#include "ScriptedServices.h"
#include "TempDir.h"
#include "app/AppLocale.h"
#include "app/PrgSettings.h"
#include "gui/app/TFInfo.h"
#include "gui/app/TFMain.h"
#include "gui/common/PicturePanel.h"
#include "gui/common/TFViewBitmap.h"
#include "gui/measures/MultiMassnModel.h"
#include "gui/measures/TFMultiAPAuswahl.h"
#include "gui/measures/TFMultiMassnAuflistung.h"
#include "gui/report/TFPrintDlg.h"
#include "gui/text/RunDialog.h"
#include "ini/IniFile.h"
#include "measures/MeasureOverview.h"
#include "picture/Jpeg.h"
#include "platform/FileSystem.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

const QByteArray kTree = "[~Baumknoten]\r\nanzahl=3\r\n0=1\r\n1=2\r\n2=3\r\n"
                         "[1]\r\ncaption=Mechanik\r\nlevel=0\r\n[2]\r\ncaption=Quetschen\r\nlevel=1\r\n"
                         "[3]\r\ncaption=Sto\xDF\r\nlevel=1\r\n";

// Builds a rating file from a header description and the given node sections; an empty description
// exercises the fallback name.
QByteArray assessment(const QByteArray& beschreibung, const QByteArray& nodes)
{
    return "[Kopfdaten]\r\nbewertung=0\r\nbeschreibung=" + beschreibung + "\r\n" + nodes;
}

// A data root of four directories: two work systems with assessments (the second one in the
// browser's second list), one without "APlatz" and one without any assessment.
class MultiMassnTest : public ::testing::Test {
protected:
    TempDir home;
    TPrgSettings saved;

    void SetUp() override
    {
        IniFile::dropCache();
        saved = prg();
        setExecutableName(QStringLiteral("velor"));
        // A fixed German locale keeps the locale-dependent texts stable.
        setAppLocale(QLocale(QLocale::German, QLocale::Germany));
        prg().prgpfad = home.path() + "/";
        prg().projektpfad = home.path() + "/daten/";
        prg().dfvpfad = home.path() + "/DruckFV/";
        prg().lastauswahldatei.clear();
        prg().lastxlsdatei.clear();
        prg().bewertung = 0;
        QDir().mkpath(prg().dfvpfad);
        // anzerl=1 with erl0=00002 puts work system 00002 in the second list, and tablabel1 gives
        // the first group its title.
        home.write("velor.cfg", "[OpenAP]\r\nanzerl=1\r\nerl0=00002\r\ntablabel1=Aktiv\r\n");
        home.write("daten/00001/apinfo.dat",
                   "[Arbeitssystem]\r\nAPlatz=Dreherei\r\nKostenstelle=4711\r\n[Bild]\r\ndatei=0A1B2C3D.jpg\r\n");
        home.write("daten/00001/1AAA0001.tre", kTree);
        // The upper-case .DAT extension is kept as on disk, both in the tree records and in saved
        // selection files. Node 2 is done and has a picture; node 3 is open.
        home.write("daten/00001/1AAA0001.DAT",
                   assessment("Lager", "[2]\r\nspalte=3\r\nzeile=2\r\nMVerantwortlich=Meier\r\nMErledigt=1\r\n"
                                       "bilddatei=11112222.jpg\r\n"
                                       "[3]\r\nMPruefer=Peters\r\n"));
        home.write("daten/00001/2BBB0002.tre", kTree);
        home.write("daten/00001/2BBB0002.dat", assessment("Halle", "[2]\r\nMVerantwortlich=Kaiser\r\n"));
        home.write("daten/00002/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=Lager\r\n");
        home.write("daten/00002/3CCC0003.tre", kTree);
        // The empty description shows as "namenlos", and fehlt.jpg does not exist.
        home.write("daten/00002/3CCC0003.dat", assessment("", "[3]\r\nMVerantwortlich=Schulze\r\nbilddatei=fehlt.jpg\r\n"));
        // 00003 lacks APlatz and 00004 has no assessment, so neither appears in the selection
        // tree.
        home.write("daten/00003/apinfo.dat", "[Arbeitssystem]\r\nBetrieb=Werk\r\n");
        home.write("daten/00003/4DDD0004.dat", assessment("ohne Platz", ""));
        home.write("daten/00004/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=Leer\r\n");
        QImage img(64, 48, QImage::Format_RGB32);
        img.fill(Qt::blue);
        // The blue picture is 00001's work-system picture named in apinfo.dat; the red one is node
        // 2's bilddatei.
        SaveBitmapAsJpeg(img, home.file("daten/00001/Bilder"), "0A1B2C3D.jpg", 90);
        img.fill(Qt::red);
        SaveBitmapAsJpeg(img, home.file("daten/00001/Bilder"), "11112222.jpg", 90);
    }
    void TearDown() override
    {
        setDialogRunner({});
        prg() = saved;
    }

    // Both helpers set their fields before show(), which fills the window from them.
    std::unique_ptr<TFMultiAPAuswahl> openSelection()
    {
        auto dlg = std::make_unique<TFMultiAPAuswahl>();
        dlg->stammpfad = prg().projektpfad;
        dlg->show();
        return dlg;
    }
    std::unique_ptr<TFMultiMassnAuflistung> openOverview(const QStringList& entries)
    {
        auto dlg = std::make_unique<TFMultiMassnAuflistung>();
        dlg->stammpfad = prg().projektpfad;
        dlg->BewListe = entries;
        dlg->show();
        return dlg;
    }
    // Tick state of a node: 0 for none, 2 for all, and 1 for a work system with only some of its
    // assessments ticked.
    static int state(TFMultiAPAuswahl& d, QTreeWidgetItem* item) { return d.recordOf(item)->ismarked; }
    // The five status panels hold the changed flag, the work-system count, the total, the marked
    // count and the loaded selection file.
    static QStringList panels(TFMultiAPAuswahl& d)
    {
        QStringList out;
        for (int i = 0; i < 5; ++i)
            out.append(d.statusPanel(i)->text());
        return out;
    }
    // Collects the texts of one model column in row order.
    static QStringList column(const MultiMassnModel& m, int c)
    {
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r)
            out.append(m.cellText(r, c));
        return out;
    }
};

} // namespace

TEST_F(MultiMassnTest, SelectionTreeTicksWithTheParentRuleAndCounts)
{
    ScriptedServices ui;
    auto d = openSelection();
    QTreeWidget* tree = d->TreeView1;
    EXPECT_EQ(d->windowTitle(), "Maßnahmen-Übersicht mehrerer Bewertungen");
    ASSERT_EQ(tree->topLevelItemCount(), 2); // no "APlatz", no assessment: not listed
    QTreeWidgetItem* ws1 = tree->topLevelItem(0);
    QTreeWidgetItem* ws2 = tree->topLevelItem(1);
    // With both display options on, a work system reads "folder - APlatz" and an assessment reads
    // "(id) description".
    EXPECT_EQ(ws1->text(0), "00001 - Dreherei");
    ASSERT_EQ(ws1->childCount(), 2);
    EXPECT_EQ(ws1->child(0)->text(0), "(1AAA0001) Lager");
    EXPECT_EQ(ws2->child(0)->text(0), "(3CCC0003) namenlos");
    EXPECT_TRUE(ws1->isExpanded());
    // The record keeps the file name with its extension and on-disk case.
    EXPECT_EQ(d->recordOf(ws1->child(0))->bewertungsid, "1AAA0001.DAT");
    EXPECT_EQ(panels(*d), (QStringList{"", "2 Arbeitssysteme", "Gesamt: 3 Bewertungen",
                                       "Markiert: 0 Bewertungen", " Keine Auswahl geladen"}));
    EXPECT_EQ(d->GroupBoxListe1->title(), "Aktiv");
    EXPECT_EQ(d->GroupBoxListe2->title(), "Zweite Liste");
    EXPECT_TRUE(d->BtnAlleMarkieren2->isEnabled());

    // A work system ticks all its assessments; unticking one leaves it partly ticked.
    tree->setCurrentItem(ws1);
    // Ticking a work system ticks every assessment under it; the marked count counts assessments
    // only and sets panel 0 to "Geändert".
    d->BtnMarkieren->click();
    EXPECT_EQ(state(*d, ws1), 2);
    EXPECT_EQ(state(*d, ws1->child(0)), 2);
    EXPECT_EQ(state(*d, ws1->child(1)), 2);
    EXPECT_EQ(d->statusPanel(0)->text(), "Geändert");
    EXPECT_EQ(d->statusPanel(3)->text(), "Markiert: 2 Bewertungen");
    // A double click toggles one assessment and recomputes the parent: one of two ticked gives
    // state 1, and a count of one uses the singular.
    Q_EMIT tree->itemDoubleClicked(ws1->child(1), 0);
    EXPECT_EQ(state(*d, ws1->child(1)), 0);
    EXPECT_EQ(state(*d, ws1), 1);
    EXPECT_EQ(d->statusPanel(3)->text(), "Markiert: 1 Bewertung");
    // A double click on a partly ticked node changes no tick.
    Q_EMIT tree->itemDoubleClicked(ws1, 0);
    EXPECT_EQ(state(*d, ws1), 1);
    Q_EMIT tree->itemDoubleClicked(ws1->child(1), 0);
    EXPECT_EQ(state(*d, ws1), 2);
    tree->setCurrentItem(ws1->child(0));
    d->BtnEntfernen->click();
    // Removing the same assessment twice changes nothing more; the parent stays at state 1.
    d->BtnEntfernen->click();
    EXPECT_EQ(state(*d, ws1), 1);

    // The groups: the first list is every work system outside the second list.
    d->BtnAlleMarkieren2->click();
    EXPECT_EQ(state(*d, ws2), 2);
    EXPECT_EQ(state(*d, ws2->child(0)), 2);
    d->BtnAlleEntfernen1->click();
    EXPECT_EQ(state(*d, ws1), 0);
    EXPECT_EQ(state(*d, ws1->child(1)), 0);
    EXPECT_EQ(state(*d, ws2), 2);
    d->BtnAlleMarkieren1->click();
    d->BtnAlleEntfernen2->click();
    EXPECT_EQ(state(*d, ws1), 2);
    EXPECT_EQ(state(*d, ws2), 0);

    // Display options relabel at once and are kept in the settings file.
    d->CheckBoxASBez->setChecked(false);
    d->CheckBoxIDBez->setChecked(false);
    EXPECT_EQ(ws1->text(0), "Dreherei");
    EXPECT_EQ(ws1->child(0)->text(0), "Lager");

    // Without a selected node the buttons ask for one.
    tree->setCurrentItem(nullptr);
    ui.expectMessage("Bitte wählen Sie erst einen Knoten aus, den Sie ankreuzen wollen.");
    d->BtnMarkieren->click();
    ui.expectMessage("Bitte wählen Sie erst einen Knoten aus, bei dem Sie die Markierung entfernen wollen.");
    d->BtnEntfernen->click();

    d->BtnCancel->click();
    // Cancelling hands the ticks over all the same; the caller ignores them.
    EXPECT_EQ(d->MarkBewListe, (QStringList{"00001\\1AAA0001", "00001\\2BBB0002"}));
    // The options are stored under [OpenMultiAP] in velor.cfg; thumbnail keeps its default of on.
    const IniFile cfg(home.file("velor.cfg"));
    EXPECT_FALSE(cfg.readBool("OpenMultiAP", "asbez", true));
    EXPECT_FALSE(cfg.readBool("OpenMultiAP", "idbez", true));
    EXPECT_TRUE(cfg.readBool("OpenMultiAP", "thumbnail", false));
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(MultiMassnTest, SelectionWithoutSecondListDisablesItsGroupAndShowsThePicture)
{
    // asbez=0 hides folder numbers. Without tablabel1 or second-list entries, the first group gets
    // its default title and the second group's buttons are disabled.
    home.write("velor.cfg", "[OpenMultiAP]\r\nasbez=0\r\n");
    ScriptedServices ui;
    QString previewed;
    // The opener lambda captures nothing, so it reaches the local string through a static pointer.
    static QString* target = nullptr;
    target = &previewed;
    // setOpener returns the previous opener, which is restored at the end so that later code opens
    // real windows.
    const auto previous = TFViewBitmap::setOpener([](QWidget*, const QString& path) { *target = path; });
    auto d = openSelection();
    EXPECT_EQ(d->GroupBoxListe1->title(), "Erste Liste");
    EXPECT_FALSE(d->BtnAlleMarkieren2->isEnabled());
    EXPECT_FALSE(d->BtnAlleEntfernen2->isEnabled());
    EXPECT_EQ(d->TreeView1->topLevelItem(0)->text(0), "Dreherei");
    // The first work system is selected: its picture is shown.
    EXPECT_FALSE(d->ImageThumbnail->image().isNull());
    ASSERT_TRUE(d->BtnVorschau->isEnabled());
    d->BtnVorschau->click();
    EXPECT_TRUE(previewed.endsWith("daten/00001/Bilder/0A1B2C3D.jpg")) << previewed.toStdString();
    // 00002 names no picture, so the thumbnail is empty and the preview is off; an assessment
    // under 00001 shows its work system's picture again.
    d->TreeView1->setCurrentItem(d->TreeView1->topLevelItem(1));
    EXPECT_FALSE(d->BtnVorschau->isEnabled());
    EXPECT_TRUE(d->ImageThumbnail->image().isNull());
    d->TreeView1->setCurrentItem(d->TreeView1->topLevelItem(0)->child(1));
    EXPECT_TRUE(d->BtnVorschau->isEnabled());
    // Switching thumbnails off disables the preview button as well.
    d->CheckBoxThumbnail->setChecked(false);
    EXPECT_FALSE(d->BtnVorschau->isEnabled());
    TFViewBitmap::setOpener(previous);
}

TEST_F(MultiMassnTest, SelectionFileSaveAndLoadThroughTheWindow)
{
    ScriptedServices ui;
    auto d = openSelection();
    QTreeWidgetItem* ws1 = d->TreeView1->topLevelItem(0);

    // Nothing ticked: nothing is asked, nothing written, the last file stays.
    prg().lastauswahldatei = "/nirgends/alt.aad";
    ui.expectMessage("Es wurde keine Bewertung ausgewählt.");
    d->BtnSpeichern->click();
    ui.expectMessage("Es wurde keine Bewertung ausgewählt.");
    d->BtnSpeichernUnter->click();
    EXPECT_TRUE(ui.allUsed());
    EXPECT_TRUE(QDir(prg().dfvpfad).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(prg().lastauswahldatei, "/nirgends/alt.aad");
    EXPECT_EQ(d->statusPanel(4)->text(), " Keine Auswahl geladen");

    // One assessment: "itemcount" 0 and the entry "0", the file name as on disk.
    d->TreeView1->setCurrentItem(ws1->child(0));
    d->BtnMarkieren->click();
    // With no current file, saving proposes Neue_Auswahl.aad in dfvpfad and then remembers the
    // chosen path as the current file.
    const QString file = home.file("DruckFV/Neue_Auswahl.aad");
    ui.expectSaveFile(file);
    d->BtnSpeichern->click();
    ASSERT_EQ(ui.fileRequests().size(), 1u);
    EXPECT_EQ(ui.fileRequests()[0].caption, "Auswahldatei speichern");
    EXPECT_EQ(ui.fileRequests()[0].fileName, "Neue_Auswahl.aad");
    EXPECT_EQ(QDir(ui.fileRequests()[0].directory).absolutePath(), QDir(prg().dfvpfad).absolutePath());
    // itemcount holds the highest index, not the number of entries: one entry gives 0 and two give
    // 1.
    EXPECT_EQ(home.read("DruckFV/Neue_Auswahl.aad"), "[OpenMultiAP]\r\nitemcount=0\r\n0=00001\\1AAA0001.DAT\r\n");
    EXPECT_EQ(d->statusPanel(4)->text(), " Auswahldatei: " + file);
    EXPECT_EQ(prg().lastauswahldatei, file);
    EXPECT_EQ(d->aktauswahldatei, file);
    // "Auswahl speichern" now writes to that file without asking.
    d->TreeView1->setCurrentItem(d->TreeView1->topLevelItem(1));
    d->BtnMarkieren->click();
    d->BtnSpeichern->click();
    EXPECT_EQ(home.read("DruckFV/Neue_Auswahl.aad"),
              "[OpenMultiAP]\r\nitemcount=1\r\n0=00001\\1AAA0001.DAT\r\n1=00002\\3CCC0003.dat\r\n");

    // Cancelling the open dialog keeps the ticks.
    d->BtnAlleEntfernen1->click();
    // An empty name from the open dialog means cancel, so the current ticks stay.
    ui.expectOpenFile(QString());
    d->BtnLaden->click();
    EXPECT_EQ(state(*d, ws1->child(0)), 0);
    EXPECT_EQ(state(*d, d->TreeView1->topLevelItem(1)), 2);

    // A file written elsewhere: other case, "/" as separator, a missing entry.
    const QString windows = home.write("DruckFV/windows.aad",
                                       "[OpenMultiAP]\r\nitemcount=2\r\n0=00001/2bbb0002.dat\r\n2=00009\\X.DAT\r\n");
    ui.expectOpenFile(windows);
    d->BtnLaden->click();
    EXPECT_EQ(ui.fileRequests().back().caption, "Auswahldatei laden");
    // The open dialog proposes the name of the current selection file.
    EXPECT_EQ(ui.fileRequests().back().fileName, "Neue_Auswahl.aad");
    EXPECT_EQ(state(*d, ws1->child(0)), 0);
    EXPECT_EQ(state(*d, ws1->child(1)), 2);
    EXPECT_EQ(state(*d, ws1), 1);
    EXPECT_EQ(state(*d, d->TreeView1->topLevelItem(1)), 0);
    EXPECT_EQ(d->statusPanel(4)->text(), " Auswahldatei: " + windows);
    EXPECT_EQ(d->statusPanel(3)->text(), "Markiert: 1 Bewertung");
    d->BtnOK->click();
    // OK reports only the ticked assessment, as folder and id joined by a backslash, without the
    // extension.
    EXPECT_EQ(d->MarkBewListe, QStringList{"00001\\2BBB0002"});
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(MultiMassnTest, OverviewFiltersPanelsAndSettings)
{
    ScriptedServices ui;
    auto d = openOverview({"00001\\1AAA0001", "00002\\3CCC0003"});
    const MultiMassnModel& m = *d->model();
    EXPECT_EQ(d->windowTitle(), "Auflistung der Maßnahmen mehrerer Bewertungen");
    // With default settings all 26 columns are visible.
    ASSERT_EQ(m.columnCount(), 26);
    EXPECT_EQ(m.caption(0), "Pos.");
    EXPECT_EQ(m.caption(1), "AS-Verzeichnis");
    // Rows follow BewListe order and then node order; Pos. numbers the visible rows from 1.
    EXPECT_EQ(column(m, 0), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(column(m, 1), (QStringList{"00001", "00001", "00002"}));
    EXPECT_EQ(column(m, 2), (QStringList{"Dreherei", "Dreherei", "Lager"}));
    EXPECT_EQ(column(m, 6), (QStringList{"Quetschen", "Sto\u00df", "Sto\u00df"}));
    // Gesamt counts all records and Sichtbar those passing the filter; under the initial "Alle"
    // filter both are 3.
    EXPECT_EQ(d->statusPanel(1)->text(), "Gesamt: 3 Bewertungen.");
    EXPECT_EQ(d->statusPanel(2)->text(), "Sichtbar: 3 Bewertungen.");
    EXPECT_FALSE(d->BtnAlle->isEnabled());
    EXPECT_FALSE(d->BtnDetails->isEnabled());
    // The row height is 1.4 times the font height, rounded to the nearest pixel.
    EXPECT_EQ(d->StringGrid1->verticalHeader()->defaultSectionSize(),
              static_cast<int>(std::nearbyint(1.4 * QFontMetrics(d->StringGrid1->font()).height())));
    // The widths come from the widest text of each column, however many rows share a text.
    const QFontMetrics fm(d->StringGrid1->font());
    const QFontMetrics hfm(d->StringGrid1->horizontalHeader()->font());
    const std::vector<int> widest = m.widestTexts(fm, hfm, 100000);
    ASSERT_EQ(widest.size(), 26u);
    for (int c = 0; c < m.columnCount(); ++c) {
        int expected = hfm.horizontalAdvance(m.caption(c));
        for (int r = 0; r < m.rowCount(); ++r)
            expected = std::max(expected, fm.horizontalAdvance(m.cellText(r, c)));
        EXPECT_EQ(widest[static_cast<size_t>(c)], expected) << c;
        // Every column is at least 10 pixels wide.
        EXPECT_GE(d->StringGrid1->columnWidth(c), 10);
    }
    // The first row is selected; its hazard has a picture.
    EXPECT_TRUE(d->BtnVorschau->isEnabled());
    // The picture path is built from the row's folder, its Bilder subfolder and node 2's
    // bilddatei.
    EXPECT_TRUE(d->aktbilddatei.endsWith("00001/Bilder/11112222.jpg"));

    // A row whose picture file is missing shows the logo.
    d->StringGrid1->selectRow(2);
    // Row 2 names fehlt.jpg, which is missing, so the preview is disabled until row 0 is selected
    // again.
    EXPECT_FALSE(d->BtnVorschau->isEnabled());
    EXPECT_TRUE(d->ImageVorschau->image().isNull());
    d->StringGrid1->selectRow(0);
    EXPECT_FALSE(d->ImageVorschau->image().isNull());

    // A filter reads no file: the work systems may vanish meanwhile.
    QDir(home.file("daten")).removeRecursively();
    // "Vorschau" on a picture that vanished shows the logo instead.
    static int previews = 0;
    // The opener only counts calls; with the data root deleted, Vorschau opens nothing and
    // disables itself.
    const auto previous = TFViewBitmap::setOpener([](QWidget*, const QString&) { ++previews; });
    d->BtnVorschau->click();
    TFViewBitmap::setOpener(previous);
    EXPECT_EQ(previews, 0);
    EXPECT_FALSE(d->BtnVorschau->isEnabled());
    EXPECT_TRUE(d->ImageVorschau->image().isNull());
    // "Offene" filters the rows in memory: the done node 2 of 1AAA0001 drops out, and the two
    // remaining rows are renumbered 1 and 2. default.mmd exists in dfvpfad by now.
    d->BtnOffene->click();
    EXPECT_EQ(column(m, 1), (QStringList{"00001", "00002"}));
    EXPECT_EQ(column(m, 0), (QStringList{"1", "2"}));
    EXPECT_EQ(d->statusPanel(2)->text(), "Sichtbar: 2 Bewertungen.");
    EXPECT_EQ(d->statusPanel(1)->text(), "Gesamt: 3 Bewertungen.");
    EXPECT_TRUE(d->BtnAlle->isEnabled());
    EXPECT_FALSE(d->BtnOffene->isEnabled());
    EXPECT_TRUE(d->BtnErledigte->isEnabled());
    EXPECT_FALSE(d->BtnVorschau->isEnabled()); // the first open measure has no picture
    EXPECT_TRUE(Fs::isFile(home.file("DruckFV/default.mmd")));
    d->BtnErledigte->click();
    // "Erledigte" keeps only the done measure of folder 00001.
    EXPECT_EQ(column(m, 1), QStringList{"00001"});
    EXPECT_EQ(d->statusPanel(2)->text(), "Sichtbar: 1 Bewertungen.");

    // Settings page: an area name renames its column entry at once; leaving the page rebuilds.
    d->PageControl1->setCurrentWidget(d->TabEinstellungen);
    // EditZusatz[0] and [1] rename entries 14 and 15 of the column list at once; an empty name
    // shows as a single space.
    d->EditZusatz[0]->setText("Umwelt");
    EXPECT_EQ(d->CheckListBoxSpalten->item(14)->text(), "Umwelt");
    d->EditZusatz[1]->setText("");
    EXPECT_EQ(d->CheckListBoxSpalten->item(15)->text(), " ");
    d->CheckListBoxSpalten->item(0)->setCheckState(Qt::Unchecked);
    d->PageControl1->setCurrentWidget(d->TabUebersicht);
    // Leaving the tab rebuilds with Pos. hidden, so 25 columns remain and Arbeitsplatz moves to
    // index 1. The "Erledigte" filter still holds, leaving one row.
    EXPECT_EQ(m.columnCount(), 25);
    EXPECT_EQ(m.caption(1), "Arbeitsplatz");
    EXPECT_EQ(m.caption(14), "Umwelt");
    EXPECT_EQ(m.rowCount(), 1);
    d->BtnSchliessen->click();
    // Closing writes the column visibility and the area names into default.mmd.
    const TMultiMassnSpalten s = ReadOverviewSettings(home.file("DruckFV/default.mmd"));
    EXPECT_FALSE(s.sichtbar[0]);
    EXPECT_EQ(s.mzusatz[0], "Umwelt");
    EXPECT_EQ(s.mzusatz[1], "");
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(MultiMassnTest, OverviewCopyExportAndPrint)
{
    ScriptedServices ui;
    auto d = openOverview({"00002\\3CCC0003", "00001\\2BBB0002"});
    // shownTable is the visible table; the clipboard and export texts must equal
    // MeasureClipboardText and MeasureExportText of it.
    const MeasureTable table = d->shownTable();
    ASSERT_EQ(table.rows.size(), 2u);

    ui.expectMessage("Eine Kopie der Liste befindet sich in der Zwischenablage.");
    d->BtnKopieren->click();
    const QString clip = QApplication::clipboard()->text();
    EXPECT_EQ(clip, MeasureClipboardText(table));
    EXPECT_TRUE(clip.startsWith("Pos.\tAS-Verzeichnis\tArbeitsplatz\t")) << clip.toStdString();
    // Rows are separated by CRLF and follow BewListe order, so 00002 comes first.
    EXPECT_TRUE(clip.contains("\r\n1\t00002\tLager\t"));

    const QString xls = home.file("export/liste.xls");
    QDir().mkpath(home.file("export"));
    // The file dialog first proposes Massn.xls; later exports propose the last exported name.
    ui.expectSaveFile(xls).expectMessage("Die Datei wurde erfolgreich erstellt.");
    d->BtnExportieren->click();
    const FileDialogRequest& r = ui.fileRequests().back();
    EXPECT_EQ(r.caption, "Massnahmen exportieren");
    EXPECT_EQ(r.fileName, "Massn.xls");
    EXPECT_EQ(home.read("export/liste.xls"), MeasureExportText(table));
    EXPECT_EQ(prg().lastxlsdatei, xls);
    // The next export starts at the last one; a failure names the error.
    ui.expectSaveFile(home.file("fehlt/x.xls")).expectMessage("beim Erstellen der Tabellendatei.");
    d->BtnExportieren->click();
    EXPECT_EQ(ui.fileRequests().back().fileName, "liste.xls");
    EXPECT_EQ(ui.icons().back(), MsgIcon::Error);

    // Print: the direct table print of the overview, without "Pos.".
    currentPrinter() = PrinterSetup();
    ui.setPrinters({QStringLiteral("Testdrucker")});
    currentPrinter().outputFile = home.file("overview.pdf");
    QStringList seen;
    // The runner records the print dialog's title, settings entry, ini file and header text, and
    // checks that copying is disabled while the dialog runs. It then loads the settings and
    // accepts.
    setDialogRunner([&](QDialog& dialog) {
        auto& p = dynamic_cast<TFPrintDlg&>(dialog);
        seen << p.windowTitle() << p.entry << p.userinidatei << p.kopfleistentext;
        EXPECT_FALSE(d->BtnKopieren->isEnabled());
        p.loadSettings();
        p.BtnOK->click();
        return p.result();
    });
    d->StringGrid1->selectRow(1);
    d->BtnDrucken->click();
    setDialogRunner({});
    EXPECT_EQ(seen, (QStringList{"Maßnahmen-Übersicht", "MMassnahmen", home.file("DruckFV/mmassn.cfg"),
                                 "Maßnahmen-Übersicht"}));
    // After printing, the buttons and the selected row are as they were before.
    EXPECT_TRUE(d->BtnKopieren->isEnabled());
    EXPECT_FALSE(d->BtnAlle->isEnabled());
    EXPECT_TRUE(d->BtnOffene->isEnabled());
    EXPECT_EQ(d->StringGrid1->currentIndex().row(), 1);
    const QString text = test::pdfText(home.file("overview.pdf"));
    EXPECT_TRUE(text.contains("Maßnahmen-Übersicht")) << text.toStdString();
    EXPECT_TRUE(text.contains("AS-Verzeichnis"));
    EXPECT_TRUE(text.contains("Schulze"));
    EXPECT_FALSE(text.contains("Pos."));
    currentPrinter() = PrinterSetup();
}

TEST_F(MultiMassnTest, OverviewWithoutMeasuresIsGreyAndSaysSo)
{
    // A second assessment whose only measure is not done, used for the filter case below.
    home.write("daten/00002/5EEE0005.tre", kTree);
    home.write("daten/00002/5EEE0005.dat", assessment("leer", "[2]\r\nMVerantwortlich=Maximilian\r\n"));
    ScriptedServices ui;
    ui.expectMessage("Es liegen keine Maßnahmen vor.");
    // 00003's rating has no nodes: the message appears, the grid is disabled, Gesamt is 0 and one
    // blank row stays in the model.
    auto d = openOverview({"00003\\4DDD0004"});
    EXPECT_FALSE(d->StringGrid1->isEnabled());
    EXPECT_EQ(d->model()->rowCount(), 1); // the one empty row
    EXPECT_EQ(d->model()->cellText(0, 0), "");
    EXPECT_EQ(d->statusPanel(1)->text(), "Gesamt: 0 Bewertungen.");
    EXPECT_TRUE(ui.allUsed());

    // A filter that hides every record leaves one empty row.
    auto e = openOverview({"00002\\5EEE0005"});
    // "Erledigte" hides the open measure: the grid stays enabled, and visibleCount is 0 beside a
    // single placeholder row.
    e->BtnErledigte->click();
    EXPECT_TRUE(e->StringGrid1->isEnabled());
    EXPECT_EQ(e->model()->rowCount(), 1);
    EXPECT_EQ(e->model()->visibleCount(), 0);
    EXPECT_EQ(e->statusPanel(2)->text(), "Sichtbar: 0 Bewertungen.");
    EXPECT_FALSE(e->BtnVorschau->isEnabled());
}

TEST_F(MultiMassnTest, MainWindowRunsSelectionThenOverview)
{
    qunsetenv("VELOR_HOME");
    ScriptedServices ui;
    TFInfo info;
    TFMain main(home.file("velor"), {}, &info);
    // The data root is set after TFMain is constructed; the runner checks that the selection
    // dialog receives it as stammpfad.
    prg().projektpfad = home.path() + "/daten/";
    QAction* item = main.DateiMassnItem;
    ASSERT_TRUE(main.isWired(item));
    QStringList shown;
    QStringList handed;
    bool tick = false;
    // The runner shows the selection dialog, optionally ticks the second work system and accepts
    // with OK; the overview is recorded and cancelled.
    setDialogRunner([&](QDialog& dialog) {
        if (auto* sel = dynamic_cast<TFMultiAPAuswahl*>(&dialog)) {
            sel->show();
            shown << "Auswahl";
            EXPECT_EQ(QDir(sel->stammpfad).absolutePath(), QDir(prg().projektpfad).absolutePath());
            if (tick) {
                sel->TreeView1->setCurrentItem(sel->TreeView1->topLevelItem(1));
                sel->BtnMarkieren->click();
            }
            sel->BtnOK->click();
            return sel->result();
        }
        if (auto* over = dynamic_cast<TFMultiMassnAuflistung*>(&dialog)) {
            shown << "Uebersicht";
            handed = over->BewListe;
            return int(mrCancel);
        }
        ADD_FAILURE() << "unexpected dialog " << dialog.objectName().toStdString();
        return int(mrCancel);
    });
    // On the first run nothing is ticked, so OK ends with a message and the overview never opens.
    ui.expectMessage("Es wurde keine Bewertung ausgewählt.");
    item->trigger();
    EXPECT_EQ(shown, QStringList{"Auswahl"});
    tick = true;
    // The second run ticks 00002, so the overview receives its single assessment.
    item->trigger();
    EXPECT_EQ(shown, (QStringList{"Auswahl", "Auswahl", "Uebersicht"}));
    EXPECT_EQ(handed, QStringList{"00002\\3CCC0003"});
    EXPECT_TRUE(ui.allUsed());
}

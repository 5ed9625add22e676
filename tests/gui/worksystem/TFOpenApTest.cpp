/*
 * Drives the work-system browser TFOpenAp over fixture directories written into a temporary home,
 * then checks its grids, lists, buttons, status panels and the velor.cfg it writes. The fixture
 * points the program, data and template roots below that home, drops cached INI contents, and
 * restores the global settings and dialog runner after each test. Dialogs the browser opens (the
 * filter dialog, the print dialog, and the browser itself in template mode) are answered by
 * setDialogRunner callbacks. Messages and colour picks are answered by ScriptedServices
 * expectations, which must be queued before the action that raises them.
 */
#include "gui/worksystem/TFOpenAp.h"

#include "PdfTools.h"
#include "ScriptedServices.h"
#include "TempDir.h"
#include "app/AppLocale.h"
#include "app/PrgSettings.h"
#include "gui/common/PicturePanel.h"
#include "gui/common/TFViewBitmap.h"
#include "gui/report/ReportOutput.h"
#include "gui/report/TFRavePrintDlg.h"
#include "gui/text/RunDialog.h"
#include "gui/worksystem/TFFilterBearb.h"
#include "ini/IniFile.h"
#include "picture/Jpeg.h"
#include "worksystem/WorkSystemScan.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

// Builds an apinfo.dat in CRLF INI form with one [Arbeitssystem] section whose Betrieb is always
// "Werk"; extra is appended after the Kostenstelle line so a caller can add further sections such
// as [Bild].
QByteArray apinfo(const QByteArray& aplatz, const QByteArray& kostenstelle = {}, const QByteArray& extra = {})
{
    return "[Arbeitssystem]\r\nAPlatz=" + aplatz + "\r\nBetrieb=Werk\r\nKostenstelle=" + kostenstelle + "\r\n" + extra;
}

class TFOpenApTest : public ::testing::Test {
protected:
    // Temporary directory that holds the program, data and template roots of each test.
    TempDir home;
    // Scripted answers for messages and colour dialogs; tests queue each expected call before
    // triggering it and can check allUsed afterwards.
    ScriptedServices ui;
    // Copy of the global program settings taken in SetUp and written back in TearDown, because
    // tests change prg() fields such as bewertung and dfvpfad.
    TPrgSettings saved;

    void SetUp() override
    {
        // Forgets cached INI contents so that a velor.cfg read under the same path by an earlier
        // test cannot leak into this one.
        IniFile::dropCache();
        saved = prg();
        setExecutableName(QStringLiteral("velor"));
        // German locale, so captions and messages compare against the German texts below.
        setAppLocale(QLocale(QLocale::German, QLocale::Germany));
        // All three roots lie below home and end with a slash; open() lists the data root unless
        // given another.
        prg().prgpfad = home.path() + "/";
        prg().projektpfad = home.path() + "/daten/";
        prg().vorlagenpfad = home.path() + "/Vorlagen/";
    }
    void TearDown() override
    {
        // Clears any scripted dialog callback, several of which capture test locals by reference
        // and must not run after the test.
        setDialogRunner({});
        prg() = saved;
    }
    // Absolute path below the data root; with no argument it is the root itself, as shown in
    // status panel 2.
    QString data(const QString& rel = {}) const { return home.file("daten/" + rel); }
    // Shows the browser over a root (the data root unless given).
    std::unique_ptr<TFOpenAp> open(const QString& root = {})
    {
        auto dlg = std::make_unique<TFOpenAp>();
        // stammpfad is set before show(), because the tests read the listed rows as soon as open
        // returns.
        dlg->stammpfad = root.isEmpty() ? prg().projektpfad : root;
        dlg->show();
        return dlg;
    }
    // Texts of one column in row order; every cell of the column must hold an item, since a null
    // item would be dereferenced.
    static QStringList column(QTableWidget* g, int c)
    {
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r)
            out.append(g->item(r, c)->text());
        return out;
    }
    // Header captions of the columns the grid has; hidden columns are absent, so the list shrinks
    // when columns are switched off.
    static QStringList headers(QTableWidget* g)
    {
        QStringList out;
        for (int c = 0; c < g->columnCount(); ++c)
            out.append(g->horizontalHeaderItem(c)->text());
        return out;
    }
    // Raw bytes of velor.cfg, so tests can compare exact key order and CRLF line ends.
    QByteArray cfg() const { return home.read("velor.cfg"); }
};

} // namespace

TEST_F(TFOpenApTest, ListsWorkSystemsOfTheDataRoot)
{
    // Only 00001 and 00004 qualify: 00002 has no apinfo.dat, 00003 has an empty APlatz, and abcde
    // and _00001 are not plain number names; 00001 also shows the file name may be upper case.
    home.write("daten/00001/APINFO.DAT", apinfo("Dreherei", "4711"));
    home.write("daten/00001/gesperrt.flg", "Arbeitsplatz ist in Benutzung.\r\n");
    home.write("daten/00002/other.txt", "no apinfo.dat");
    home.write("daten/00003/apinfo.dat", apinfo(""));
    home.write("daten/00004/apinfo.dat", apinfo("Lager"));
    home.write("daten/abcde/apinfo.dat", apinfo("kein Arbeitssystem"));
    home.write("daten/_00001/apinfo.dat", apinfo("Archiv"));

    auto dlg = open();
    QTableWidget* g = dlg->StringGridAktiv;
    EXPECT_EQ(dlg->windowTitle(), " Arbeitssystem öffnen");
    EXPECT_EQ(headers(g), (QStringList{"Verzeichnis", "Arbeitsplatz", "Betrieb/Werk", "Betriebsbereich",
                                       "Arbeitsbereich", "Kostenstelle", "Status"}));
    EXPECT_EQ(dlg->AktivNrListe, (QStringList{"00001", "00004"}));
    EXPECT_EQ(column(g, 1), (QStringList{"Dreherei", "Lager"}));
    // The status comes from gesperrt.flg, and a locked row is drawn in red italics.
    EXPECT_EQ(column(g, 6), (QStringList{"gesperrt", "frei"}));
    EXPECT_TRUE(g->item(0, 1)->font().italic());
    EXPECT_EQ(g->item(0, 1)->foreground().color(), QColor(Qt::red));
    EXPECT_FALSE(g->item(1, 1)->font().italic());
    EXPECT_EQ(g->item(0, 3)->background().color(), QColor(Qt::yellow)); // first row counts as odd
    EXPECT_EQ(g->item(1, 3)->background().style(), Qt::NoBrush);
    // Row height is 1.3 times the font height, rounded to nearest; a font height of 16 gives 20.8,
    // so 21.
    EXPECT_EQ(g->verticalHeader()->defaultSectionSize(),
              static_cast<int>(std::nearbyint(1.3 * QFontMetrics(g->font()).height())));
    // Panel 1 counts the rows of the page shown, panel 2 shows the root after a leading space.
    EXPECT_EQ(dlg->statusPanel(1)->text(), "2 Arbeitssystem(e)");
    EXPECT_EQ(dlg->statusPanel(2)->text(), " " + data());
    EXPECT_TRUE(dlg->BtnInZweite->isEnabled());
    // The first-list page is shown, so only the move into the second list is offered.
    EXPECT_FALSE(dlg->BtnInErste->isEnabled());
    EXPECT_TRUE(dlg->BtnDrucken->isEnabled());
    EXPECT_TRUE(dlg->BtnPDF->isEnabled());

    // velor-cli list reads the same rows through the same scan.
    QStringList scanned;
    // Cross-checks the browser against the shared scan used by the command-line listing.
    for (const TWorkSystemRow& r : ScanWorkSystems(prg().projektpfad, ScanScope::WorkSystems))
        scanned.append(r.verz);
    EXPECT_EQ(scanned, dlg->AktivNrListe);

    // The locked work system can be chosen like any other.
    g->setCurrentCell(0, 2);
    // OK yields the absolute directory of the current row, whatever column is current.
    dlg->BtnOK->click();
    EXPECT_EQ(dlg->result(), mrOk);
    EXPECT_EQ(dlg->auswahl, data("00001"));
}

TEST_F(TFOpenApTest, SortsByCostCentrePrefixAndFallsBackToTheDirectory)
{
    // 00003 and 00004 share their first 20 characters and differ only after the hyphen, yet stay
    // in directory order, so the key is cut before the difference and ties fall back to the
    // directory; "Alpha" and "alpha" likewise keep 00002 before 00005.
    home.write("velor.cfg", "[OpenAP]\r\nSortColumn=kostenstelle\r\n");
    home.write("daten/00001/apinfo.dat", apinfo("a", "beta"));
    home.write("daten/00002/apinfo.dat", apinfo("b", "Alpha"));
    home.write("daten/00003/apinfo.dat", apinfo("c", "12345678901234567890-zzz"));
    home.write("daten/00004/apinfo.dat", apinfo("d", "12345678901234567890-aaa"));
    home.write("daten/00005/apinfo.dat", apinfo("e", "alpha"));
    auto dlg = open();
    EXPECT_EQ(dlg->AktivNrListe, (QStringList{"00003", "00004", "00002", "00005", "00001"}));
    // The stored key kostenstelle selects the combo entry "Kostenstelle".
    EXPECT_EQ(dlg->ComboBoxSortierung->currentText(), "Kostenstelle");
}

TEST_F(TFOpenApTest, HiddenDirectoryColumnChangesNeitherMoveNorChoice)
{
    // "#verz" is the key of the Verzeichnis column and betrieb that of Betrieb/Werk; 0 hides them.
    home.write("velor.cfg", "[OpenAP]\r\n#verz=0\r\nbetrieb=0\r\n");
    for (const char* d : {"00001", "00002", "00003"})
        home.write(QStringLiteral("daten/%1/apinfo.dat").arg(d), apinfo(QByteArray("AP ") + d));
    auto dlg = open();
    EXPECT_EQ(headers(dlg->StringGridAktiv),
              (QStringList{"Arbeitsplatz", "Betriebsbereich", "Arbeitsbereich", "Kostenstelle", "Status"}));
    dlg->StringGridAktiv->setCurrentCell(1, 0);
    dlg->BtnInZweite->click();
    // ErledigtListe records the moved directories, ErlNrListe the rows of the second grid.
    EXPECT_EQ(dlg->ErledigtListe, QStringList{"00002"});
    EXPECT_EQ(dlg->AktivNrListe, (QStringList{"00001", "00003"}));
    EXPECT_EQ(dlg->ErlNrListe, QStringList{"00002"});
    EXPECT_EQ(dlg->StringGridAktiv->currentRow(), 1); // the row number is kept
    dlg->StringGridAktiv->setCurrentCell(1, 0);
    dlg->BtnOK->click();
    // After the move row 1 holds 00003, so the choice follows the row's directory, not a hidden
    // column.
    EXPECT_EQ(dlg->auswahl, data("00003"));
}

TEST_F(TFOpenApTest, SecondListIsKeptInTheSettingsEvenAfterCancel)
{
    // An existing section survives; the browser appends its own [OpenAP] section after it.
    home.write("velor.cfg", "[PathSettings]\r\naspath=x\r\n");
    home.write("daten/00001/apinfo.dat", apinfo("eins"));
    home.write("daten/00002/apinfo.dat", apinfo("zwei"));
    {
        auto dlg = open();
        dlg->StringGridAktiv->setCurrentCell(1, 0);
        dlg->BtnInZweite->click();
        dlg->StringGridAktiv->setCurrentCell(0, 0);
        dlg->BtnInZweite->click();
        EXPECT_TRUE(dlg->AktivNrListe.isEmpty());
        EXPECT_FALSE(dlg->BtnInZweite->isEnabled());
        // With the first list empty OK is disabled until the second page is shown.
        EXPECT_FALSE(dlg->BtnOK->isEnabled());
        dlg->PageControl1->setCurrentIndex(TFOpenAp::PageErledigt);
        EXPECT_TRUE(dlg->BtnInErste->isEnabled());
        EXPECT_TRUE(dlg->BtnOK->isEnabled());
        EXPECT_EQ(dlg->ErlNrListe, (QStringList{"00001", "00002"}));
        // Cancel still writes the settings, as the file check below shows.
        dlg->BtnCancel->click();
        EXPECT_EQ(dlg->result(), mrCancel);
    }
    // The stored second list keeps moving order (00002, then 00001) while its grid shows it
    // sorted; oddcolor 65535 is 0x00FFFF, full red and green in the low bytes, the yellow of odd
    // rows.
    EXPECT_EQ(cfg(), "[PathSettings]\r\naspath=x\r\n[OpenAP]\r\noddcolor=65535\r\n#verz=1\r\naplatz=1\r\n"
                     "betrieb=1\r\nbbereich=1\r\nabereich=1\r\nkostenstelle=1\r\nSortColumn=\r\nanzerl=2\r\n"
                     "erl0=00002\r\nerl1=00001\r\ntablabel1=Erste Liste: Arbeitssysteme\r\n"
                     "tablabel2=Zweite Liste: Arbeitssysteme\r\nthumbnail=1\r\n");
    {
        auto dlg = open();
        EXPECT_EQ(dlg->ErlNrListe, (QStringList{"00001", "00002"}));
        dlg->PageControl1->setCurrentIndex(TFOpenAp::PageErledigt);
        dlg->StringGridErledigt->setCurrentCell(0, 0);
        // Moves 00001 back; 00002 moves up to row 0 of the second grid and the current row number
        // stays 0.
        dlg->BtnInErste->click();
        EXPECT_EQ(dlg->AktivNrListe, QStringList{"00001"});
        EXPECT_EQ(dlg->StringGridErledigt->currentRow(), 0);
        dlg->BtnOK->click();
        EXPECT_EQ(dlg->auswahl, data("00002")); // the row of the page shown
    }
    // The stored second list shrinks to its one remaining entry.
    EXPECT_TRUE(cfg().contains("anzerl=1\r\nerl0=00002\r\n"));
}

TEST_F(TFOpenApTest, EmptyRootCannotBeConfirmed)
{
    home.write("daten/readme.txt", "nothing here");
    // Queued before open(), since the empty scan reports this while the dialog is being shown.
    ui.expectMessage("Es können keine Arbeitssysteme gefunden werden. Bitte legen Sie erst ein neues "
                     "Arbeitssystem an.");
    auto dlg = open();
    EXPECT_TRUE(ui.allUsed());
    EXPECT_FALSE(dlg->BtnOK->isEnabled());
    EXPECT_FALSE(dlg->BtnKopieren->isEnabled());
    EXPECT_FALSE(dlg->BtnDrucken->isEnabled());
    EXPECT_FALSE(dlg->BtnPDF->isEnabled());
    EXPECT_FALSE(dlg->StringGridAktiv->isEnabled());
    EXPECT_EQ(dlg->statusPanel(1)->text(), " Keine Arbeitssysteme gefunden.");
    // Forcing an OK result with nothing selectable leaves auswahl empty instead of naming the
    // root.
    dlg->done(mrOk);
    EXPECT_TRUE(dlg->auswahl.isEmpty());
}

TEST_F(TFOpenApTest, FilterByClassification)
{
    // 00001: Nohl class 6; 00002: only unrated nodes; 00003 (second list): MRL class 4.
    home.write("velor.cfg", "[OpenAP]\r\nanzerl=1\r\nerl0=00003\r\n");
    for (const char* d : {"00001", "00002", "00003"})
        home.write(QStringLiteral("daten/%1/apinfo.dat").arg(d), apinfo(QByteArray("AP ") + d));
    home.write("daten/00001/AAAA0001.tre", "[~Baumknoten]\r\nanzahl=2\r\n0=11\r\n1=12\r\n");
    home.write("daten/00001/AAAA0001.dat", "[Kopfdaten]\r\nBewertung=0\r\n[12]\r\nzeile=3\r\nspalte=4\r\n");
    home.write("daten/00002/BBBB0001.tre", "[~Baumknoten]\r\nanzahl=1\r\n0=11\r\n");
    home.write("daten/00002/BBBB0001.dat", "[Kopfdaten]\r\nBewertung=0\r\n[11]\r\nzeile=-1\r\nspalte=-1\r\n");
    home.write("daten/00003/CCCC0001.tre", "[~Baumknoten]\r\nanzahl=1\r\n0=5\r\n");
    // The data file of 00003 differs in case from its tree file and still counts, so the pairing
    // ignores case.
    home.write("daten/00003/cccc0001.DAT", "[Kopfdaten]\r\nBewertung=1\r\n[5]\r\nzeile=3\r\nspalte=4\r\n");
    // Program-wide rating setting; the filter must leave it at 2, as checked further down.
    prg().bewertung = 2;

    auto dlg = open();
    dlg->PageControl1->setCurrentIndex(TFOpenAp::PageFilter);
    EXPECT_TRUE(dlg->BtnFilter->isEnabled());
    EXPECT_FALSE(dlg->BtnOK->isEnabled());
    EXPECT_EQ(dlg->LabelFilterListen->text(), "Keine Liste");

    // Answers the filter dialog with a class range and list choice through the dialog runner, then
    // returns the resulting filter list.
    auto filter = [&](int lower, int upper, bool l1, bool l2) {
        setDialogRunner([=](QDialog& d) {
            auto& f = dynamic_cast<TFFilterBearb&>(d);
            f.show();
            EXPECT_EQ(f.CheckBoxListe1->text(), "Erste Liste: Arbeitssysteme");
            f.SpinEditMin->setValue(lower);
            f.SpinEditMax->setValue(upper);
            f.CheckBoxListe1->setChecked(l1);
            f.CheckBoxListe2->setChecked(l2);
            f.BtnOK->click();
            return f.result();
        });
        dlg->BtnFilter->click();
        return dlg->FilterNrListe;
    };
    // Class 6 of 00001 lies in 5 to 10, while 00003 is left out because only the first list is
    // searched.
    EXPECT_EQ(filter(5, 10, true, false), QStringList{"00001"});
    EXPECT_EQ(dlg->LabelFilterMin->text(), "Untere Einstufung: 5");
    EXPECT_EQ(dlg->LabelFilterMax->text(), "Obere Einstufung: 10");
    EXPECT_EQ(dlg->LabelFilterListen->text(), "Erste Liste: Arbeitssysteme");
    EXPECT_EQ(dlg->statusPanel(1)->text(), "1 Arbeitssystem(e)");
    EXPECT_TRUE(dlg->BtnOK->isEnabled());
    // Searching both lists over 0 to 10 adds 00003 from the second list, and the label switches to
    // "Beide Listen".
    EXPECT_EQ(filter(0, 10, true, true), (QStringList{"00001", "00003"}));
    EXPECT_EQ(dlg->LabelFilterListen->text(), "Beide Listen");
    EXPECT_EQ(filter(4, 4, false, true), QStringList{"00003"});
    // No system reaches class 7, so the filter grid and OK are disabled.
    EXPECT_EQ(filter(7, 10, true, true), QStringList{});
    EXPECT_EQ(dlg->statusPanel(1)->text(), "0 Arbeitssystem(e)");
    EXPECT_FALSE(dlg->StringGridFilter->isEnabled());
    EXPECT_FALSE(dlg->BtnOK->isEnabled());
    // With neither list chosen nothing matches, whatever the range.
    EXPECT_EQ(filter(0, 10, false, false), QStringList{});
    EXPECT_EQ(prg().bewertung, 2); // the program settings are left alone

    // A cancelled filter dialog changes nothing.
    filter(5, 10, true, false);
    // A runner that cancels at once; the list of the previous run must survive.
    setDialogRunner([](QDialog&) { return int(mrCancel); });
    dlg->BtnFilter->click();
    EXPECT_EQ(dlg->FilterNrListe, QStringList{"00001"});
    dlg->StringGridFilter->setCurrentCell(0, 0);
    dlg->BtnOK->click();
    EXPECT_EQ(dlg->auswahl, data("00001"));
}

TEST_F(TFOpenApTest, TemplateModeLeavesTheSecondListOfTheDataRootAlone)
{
    // 00002 exists under both roots and is in the data root's stored second list.
    home.write("velor.cfg", "[OpenAP]\r\nanzerl=1\r\nerl0=00002\r\n");
    home.write("Vorlagen/00002/apinfo.dat", apinfo("Vorlage Werkstatt"));
    home.write("Vorlagen/Buero/apinfo.dat", apinfo("Vorlage Büro"));
    home.write("daten/00002/apinfo.dat", apinfo("Arbeitssystem zwei"));

    setDialogRunner([&](QDialog& d) {
        auto& b = dynamic_cast<TFOpenAp&>(d);
        b.show();
        EXPECT_EQ(b.windowTitle(), " Vorlage auswählen");
        EXPECT_EQ(b.LabelUeberschrift->text(), "  Bitte wählen Sie die gewünschte Vorlage aus:");
        EXPECT_FALSE(b.isDataRoot());
        // The templates root uses no second list, so 00002 stays in the first list and moving is
        // disabled.
        EXPECT_EQ(b.AktivNrListe, (QStringList{"00002", "Buero"}));
        EXPECT_TRUE(b.ErlNrListe.isEmpty());
        EXPECT_FALSE(b.BtnInZweite->isEnabled());
        b.StringGridAktiv->setCurrentCell(0, 0);
        b.BtnOK->click();
        return b.result();
    });
    // choose runs the browser modally over the templates root and returns the chosen absolute
    // directory.
    EXPECT_EQ(TFOpenAp::choose(nullptr, TFOpenAp::Mode::Templates), home.file("Vorlagen/00002"));
    EXPECT_TRUE(cfg().contains("anzerl=1\r\nerl0=00002\r\n"));

    // The data root still keeps 00002 in its second list.
    auto dlg = open();
    EXPECT_TRUE(dlg->AktivNrListe.isEmpty());
    EXPECT_EQ(dlg->ErlNrListe, QStringList{"00002"});
}

TEST_F(TFOpenApTest, SettingsPageRebuildsAndKeepsCaptions)
{
    home.write("daten/00001/apinfo.dat", apinfo("eins", "200"));
    home.write("daten/00002/apinfo.dat", apinfo("zwei", "100"));
    auto dlg = open();
    dlg->PageControl1->setCurrentIndex(TFOpenAp::PageEinstellungen);
    // On the settings page nothing can be chosen, moved, filtered or copied.
    for (QPushButton* b : {dlg->BtnOK, dlg->BtnInZweite, dlg->BtnFilter, dlg->BtnKopieren})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(dlg->statusPanel(1)->text().isEmpty());
    dlg->EditErsteListe->setText("Aktuell");
    dlg->CheckListBoxSpalten->item(0)->setCheckState(Qt::Unchecked);
    // Index 5 is Kostenstelle, as the stored SortColumn shows; cost centres 100 and 200 then put
    // 00002 first.
    dlg->ComboBoxSortierung->setCurrentIndex(5);
    // Panel 0 marks unapplied changes while the settings page is shown.
    EXPECT_EQ(dlg->statusPanel(0)->text(), "Geändert");
    ui.expectColor(QColor(0x10, 0x20, 0x30));
    dlg->BtnFarbe->click();
    // Leaving the settings page rebuilds the grid with the new caption, columns, order and colour,
    // and clears the mark.
    dlg->PageControl1->setCurrentIndex(TFOpenAp::PageAktiv);
    EXPECT_TRUE(dlg->statusPanel(0)->text().isEmpty());
    EXPECT_EQ(dlg->PageControl1->tabText(0), "Aktuell");
    EXPECT_EQ(headers(dlg->StringGridAktiv).first(), "Arbeitsplatz");
    EXPECT_EQ(dlg->AktivNrListe, (QStringList{"00002", "00001"}));
    EXPECT_EQ(dlg->StringGridAktiv->item(0, 0)->background().color(), QColor(0x10, 0x20, 0x30));
    dlg->done(mrCancel);
    const QByteArray c = cfg();
    // Colours are stored with red in the low byte: 0x30*65536 + 0x20*256 + 0x10 = 3153936.
    EXPECT_TRUE(c.contains("oddcolor=3153936\r\n#verz=0\r\n")) << c.toStdString();
    EXPECT_TRUE(c.contains("SortColumn=kostenstelle\r\n"));
    EXPECT_TRUE(c.contains("tablabel1=Aktuell\r\n"));
}

TEST_F(TFOpenApTest, CopyAndThumbnail)
{
    // 00001 names a bare file, 00002 a path reaching outside the work system, which gets no
    // thumbnail.
    home.write("daten/00001/apinfo.dat", apinfo("eins", "", "[Bild]\r\nDatei=0A1B2C3D.jpg\r\n"));
    home.write("daten/00002/apinfo.dat", apinfo("zwei", "", "[Bild]\r\nDatei=../../x.jpg\r\n"));
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(Qt::blue);
    // The file on disk is upper case while apinfo.dat names it in lower case; the preview still
    // finds it and reports the name as on disk.
    ASSERT_TRUE(SaveBitmapAsJpeg(img, data("00001/Bilder"), "0A1B2C3D.JPG", 90));

    QString previewed;
    // The opener lambda has no captures, so it reaches the local string through this static
    // pointer.
    static QString* target = nullptr;
    target = &previewed;
    // setOpener returns the opener it replaces, which is put back below so later tests get the
    // usual viewer.
    const auto previous = TFViewBitmap::setOpener([](QWidget*, const QString& path) { *target = path; });
    auto dlg = open();
    EXPECT_TRUE(dlg->BtnVorschau->isEnabled());
    EXPECT_FALSE(dlg->ImageThumbnail->image().isNull());
    dlg->BtnVorschau->click();
    EXPECT_EQ(previewed, data("00001/Bilder/0A1B2C3D.JPG"));
    dlg->StringGridAktiv->setCurrentCell(1, 0);
    EXPECT_FALSE(dlg->BtnVorschau->isEnabled()); // a name that is no bare name shows the logo
    EXPECT_TRUE(dlg->ImageThumbnail->image().isNull());
    TFViewBitmap::setOpener(previous);

    ui.expectMessage("Eine Kopie der Übersicht befindet sich in der Zwischenablage.");
    dlg->BtnKopieren->click();
    // Copying gives tab-separated headers and rows with CRLF ends; empty fields stay empty cells.
    EXPECT_EQ(QApplication::clipboard()->text(),
              "Verzeichnis\tArbeitsplatz\tBetrieb/Werk\tBetriebsbereich\tArbeitsbereich\tKostenstelle\tStatus\r\n"
              "00001\teins\tWerk\t\t\t\tfrei\r\n00002\tzwei\tWerk\t\t\t\tfrei\r\n");
    ui.expectMessage("Dieses Register enthält keine Daten, die gedruckt werden können.");
    dlg->PageControl1->setCurrentIndex(TFOpenAp::PageErledigt);
    // The button is disabled for the empty second list, so it is enabled by hand to reach the
    // message.
    dlg->BtnKopieren->setEnabled(true);
    dlg->BtnKopieren->click();
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(TFOpenApTest, PrintsTheListOfThePageShown)
{
    // tablabel1 renames the first list, and that caption becomes the report header.
    home.write("velor.cfg", "[OpenAP]\r\nanzerl=1\r\nerl0=00002\r\ntablabel1=Laufende Systeme\r\n");
    home.write("daten/00001/apinfo.dat", apinfo("Dreherei"));
    home.write("daten/00002/apinfo.dat", apinfo("Altes Lager"));
    // Print settings live in openap.cfg inside this directory, which must exist.
    prg().dfvpfad = home.path() + "/DruckFV/";
    ASSERT_TRUE(QDir().mkpath(prg().dfvpfad));
    const QString settingsFile = home.file("DruckFV/openap.cfg");
    // Resets the shared printer setup so earlier tests cannot change what the dialog offers.
    currentPrinter() = PrinterSetup();

    QString pdf;
    bool preview = false;
    QStringList captions;
    QString offeredPdf;
    int runs = 0;
    // Each print or PDF run opens the print dialog once; the runner records settings file, entry
    // and header, then applies the target file and preview choice from the test locals.
    setDialogRunner([&](QDialog& d) {
        ++runs;
        auto& dlg = dynamic_cast<TFRavePrintDlg&>(d);
        dlg.loadSettings();
        captions.append(dlg.userinidatei + "|" + dlg.entry + "|" + dlg.kopfleistentext);
        offeredPdf = dlg.EditPDFDateiname->text();
        dlg.EditPDFDateiname->setText(pdf);
        dlg.CheckBoxDruckPreview->setChecked(preview);
        dlg.BtnOK->click();
        return dlg.result();
    });
    auto dlg = open();
    dlg->StringGridAktiv->setCurrentCell(0, 2);

    // First list to PDF: the page caption is the header, its own entry keeps the settings.
    pdf = home.file("erste.pdf");
    dlg->BtnPDF->click();
    // No work system is open: the offered file lies in a real directory, not the working one.
    EXPECT_TRUE(QFileInfo(offeredPdf).isAbsolute()) << offeredPdf.toStdString();
    EXPECT_TRUE(offeredPdf.endsWith("/unbenannt.pdf"));
    QString text = test::pdfText(pdf);
    EXPECT_TRUE(text.contains("Laufende Systeme")) << text.toStdString();
    EXPECT_TRUE(text.contains("Arbeitsplatz"));
    EXPECT_TRUE(text.contains("Dreherei"));
    EXPECT_FALSE(text.contains("Altes Lager"));
    EXPECT_TRUE(dlg->isEnabled());
    // Printing neither leaves the browser disabled nor moves its current row.
    EXPECT_EQ(dlg->StringGridAktiv->currentRow(), 0);

    // Second list to PDF.
    dlg->PageControl1->setCurrentIndex(TFOpenAp::PageErledigt);
    pdf = home.file("zweite.pdf");
    dlg->BtnPDF->click();
    text = test::pdfText(pdf);
    EXPECT_TRUE(text.contains("Zweite Liste: Arbeitssysteme"));
    EXPECT_TRUE(text.contains("Altes Lager"));
    EXPECT_FALSE(text.contains("Dreherei"));

    // The first list to the preview, which stays usable beside the browser.
    dlg->PageControl1->setCurrentIndex(TFOpenAp::PageAktiv);
    preview = true;
    dlg->BtnDrucken->click();
    QPrintPreviewDialog* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "ReportPreview" && w->isVisible())
            shown = qobject_cast<QPrintPreviewDialog*>(w);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isEnabled());
    EXPECT_EQ(shown->windowTitle(), "Laufende Systeme");
    shown->close();

    // Each list has its own entry, OpenAP1 or OpenAP2, in one settings file, with a section per
    // output kind.
    EXPECT_EQ(captions, (QStringList{settingsFile + "|OpenAP1|Laufende Systeme",
                                     settingsFile + "|OpenAP2|Zweite Liste: Arbeitssysteme",
                                     settingsFile + "|OpenAP1|Laufende Systeme"}));
    const IniFile ini(settingsFile);
    for (const char* section : {"OpenAP1_pdf", "OpenAP2_pdf", "OpenAP1_printer"})
        EXPECT_TRUE(ini.sectionExists(section)) << section;

    // The empty filter list: nothing to print, no dialog.
    dlg->PageControl1->setCurrentIndex(TFOpenAp::PageFilter);
    EXPECT_FALSE(dlg->BtnDrucken->isEnabled());
    EXPECT_FALSE(dlg->BtnPDF->isEnabled());
    ui.expectMessage("Dieses Register enthält keine Daten, die gedruckt werden können.");
    ui.expectMessage("Dieses Register enthält keine Daten, die gedruckt werden können.");
    // Both buttons are disabled here, so the slots are called directly; each shows the message
    // without opening a dialog, so runs stays 3.
    dlg->BtnDruckenClick();
    dlg->BtnPDFClick();
    EXPECT_TRUE(ui.allUsed());
    EXPECT_EQ(runs, 3);
    // The settings page has no list to print.
    dlg->PageControl1->setCurrentIndex(TFOpenAp::PageEinstellungen);
    EXPECT_FALSE(dlg->BtnDrucken->isEnabled());
    EXPECT_FALSE(dlg->BtnPDF->isEnabled());
    dlg->done(mrCancel);
}

/*
 * Exercises the TFHut_LMM assessment window against a temporary project folder. The fixture points
 * the global program settings at a work system that holds one assessment file. Each test opens the
 * window on that assessment and drives its controls, while ScriptedServices answers every message
 * box and later confirms that each scripted answer was asked for. Edits go to a lowercase ".~da"
 * working copy beside the committed ".dat"; OK copies it back and Cancel discards it. The tests
 * also cover a failed copy-back, stale or foreign working copies, a missing file, archive mode and
 * the main window's command, and TearDown restores settings, dialog runner and write-fault hook.
 */
#include "gui/special/TFHut_LMM.h"

#include "ScriptedServices.h"
#include "TempDir.h"
#include "app/PrgSettings.h"
#include "gui/app/TFMain.h"
#include "gui/common/DirtyMarker.h"
#include "gui/text/RunDialog.h"
#include "gui/text/TextModuleButtons.h"
#include "ini/IniFile.h"
#include "ini/WorkingCopy.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <cerrno>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

// Committed assessment used by most tests, with CRLF line ends. Besides the LASI section the
// window edits, it has [Kopfdaten] and [000001], which the window does not edit, so later checks
// can show these survive byte for byte.
const QByteArray kAssessment = "[Kopfdaten]\r\nbewertung=0\r\nbeschreibung=Lager\r\n"
                               "[LASI]\r\nzw1=3\r\nzw2=0\r\nzw3=0\r\nlast=4\r\naufschlag=0\r\n"
                               "haltung=1\r\nausf=3\r\n[000001]\r\nwert=5\r\n";

class TFHut_LMMTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // IniFile caches file contents by path; dropping the cache makes each test read the files
        // it has just written rather than what an earlier test left cached.
        IniFile::dropCache();
        // prg() is one process-wide settings object, so it is copied here and restored in TearDown
        // to keep the tests independent of each other.
        saved = prg();
        // The trailing slash matters because ws() appends file names directly to aktprojekt.
        prg().aktprojekt = dir.path() + "/00001/";
        prg().isarchiv = false;
        prg().tbspfad = dir.path() + "/TBS/";
        dir.write("00001/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=Dreherei\r\n");
        dir.write("00001/AAAA0001.dat", kAssessment);
    }
    void TearDown() override
    {
        // Cleared first, so that a hook left set by a test does not make the next test's writes
        // fail.
        Fs::setWriteFaultHook(nullptr);
        setDialogRunner({});
        prg() = saved;
    }
    QString ws(const QString& name) const { return prg().aktprojekt + name; }
    // bewertungsid must be set before show(); the tests expect the form to be filled by the time
    // show() returns.
    void open(TFHut_LMM& d, const QString& key = QStringLiteral("aaaa0001"))
    {
        d.bewertungsid = key;
        d.show();
    }
    // A synthetic focus-in event makes the memo count as the active field without really moving
    // keyboard focus; the text-module buttons are only enabled after it.
    static void enterMemo(TFHut_LMM& d)
    {
        QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(d.MemoHUT, &focus);
    }

    TempDir dir;
    TPrgSettings saved;
};

} // namespace

TEST_F(TFHut_LMMTest, ShowsTheStoredRatingAndCancelLeavesTheFileAlone)
{
    ScriptedServices ui;
    {
        TFHut_LMM d;
        open(d);
        // The title joins the method name with the APlatz value from apinfo.dat.
        EXPECT_EQ(d.windowTitle(), "Leitmerkmalmethode - Dreherei");
        // The directory label shows the project path lowercased. bewdatei names a lowercase ".~da"
        // working copy, created on open, rather than AAAA0001.dat.
        EXPECT_EQ(d.LabelVerzeichnis->text(), " Verzeichnis: " + ws("").toLower());
        EXPECT_EQ(d.bewdatei, ws("aaaa0001.~da"));
        EXPECT_TRUE(Fs::isFile(d.bewdatei));
        EXPECT_EQ(d.marker()->text(), "");
        // The stored values are combo indices: zw1=3 selects the fourth time entry (see the later
        // index check), and last=4 and ausf=3 select the load and execution entries shown.
        EXPECT_EQ(d.ComboBoxZW[0]->currentText(), " 40 bis < 200");
        EXPECT_EQ(d.ComboBoxLast->currentText(), " 15 bis < 20 kg");
        EXPECT_EQ(d.ComboBoxAusf->currentText(), " Instabilität des Lastschwerpunktes");
        EXPECT_EQ(d.ScrollBarHaltung->value(), 1);
        EXPECT_EQ(d.ImageHaltung->pixmap().toImage(), d.ImageListLASI()[1].toImage());
        // The pictures come from the program's resources, 220 x 115 each.
        for (int i = 0; i < 4; ++i) {
            const QImage res(QStringLiteral(":/lasi/LASI%1.bmp").arg(i + 1));
            EXPECT_EQ(res.size(), QSize(220, 115));
            EXPECT_EQ(d.ImageListLASI()[size_t(i)].toImage().convertToFormat(QImage::Format_RGB32),
                      res.convertToFormat(QImage::Format_RGB32));
        }
        // Worked numbers from the stored rating: the time rating is 4 (the unused second time row
        // gives 0), the load rates 2 for M and 7 for F, and posture and execution rate 2 each. The
        // sums are 2+2+2=6 and 7+2+2=11, and each is multiplied by the time rating 4, giving 24
        // and 44.
        EXPECT_EQ(d.PanelZW[0]->text(), "4");
        EXPECT_EQ(d.PanelZW[1]->text(), "0");
        EXPECT_EQ(d.PanelLastM->text(), "2");
        EXPECT_EQ(d.PanelLastF->text(), "7");
        EXPECT_EQ(d.PanelHaltung->text(), "2");
        EXPECT_EQ(d.PanelAusf->text(), "2");
        EXPECT_EQ(d.PanelBewZWM->text(), "4");
        EXPECT_EQ(d.PanelBewZWF->text(), "4");
        EXPECT_EQ(d.PanelSummeM->text(), "6");
        EXPECT_EQ(d.PanelSummeF->text(), "11");
        EXPECT_EQ(d.PanelPunktwertM->text(), "24");
        EXPECT_EQ(d.PanelPunktwertF->text(), "44");
        // 24 lands in risk range 2 with a yellow panel, and 44 in range 3 with an orange panel,
        // whose text opens with the "Wesentlich erhöhte Belastung" wording.
        EXPECT_EQ(d.LabelRisikoM->text(), "Risikobereich: 2");
        EXPECT_EQ(d.LabelRisikoF->text(), "Risikobereich: 3");
        EXPECT_EQ(d.PanelEinstufungM->palette().color(QPalette::Window), QColor(255, 255, 0));
        EXPECT_EQ(d.PanelEinstufungF->palette().color(QPalette::Window), QColor(255, 128, 0));
        EXPECT_TRUE(d.PanelEinstufungF->text().startsWith("Wesentlich erhöhte Belastung."));
        // Insert stays disabled until the memo has had focus. The buttons keep the object names
        // BtnTextEinfuegen and BtnTextSpeichern even though the members are called BtnTBS….
        EXPECT_FALSE(d.TextModules->BtnTBSEinfuegen->isEnabled());
        EXPECT_EQ(d.TextModules->BtnTBSEinfuegen->objectName(), "BtnTextEinfuegen");
        EXPECT_EQ(d.TextModules->BtnTBSSpeichern->objectName(), "BtnTextSpeichern");

        // Lose the load: incomplete.
        d.ComboBoxLast->setCurrentIndex(0);
        // Any change sets the marker. With index 0 no load is chosen, so every result turns into
        // "-" and the classification panel falls back to the window's button colour.
        EXPECT_EQ(d.marker()->text(), "Geändert");
        EXPECT_EQ(d.PanelPunktwertM->text(), "-");
        EXPECT_EQ(d.LabelRisikoF->text(), "Risikobereich: - -");
        EXPECT_EQ(d.PanelEinstufungM->text(),
                  "Die Eingaben sind unvollständig. Es ist keine Einstufung möglich.");
        EXPECT_EQ(d.PanelEinstufungM->palette().color(QPalette::Window),
                  d.palette().color(QPalette::Button));

        // Cancel in the save question keeps the window open. No closes it and deletes the working
        // copy without copying it back.
        ui.expectMessage("Wollen Sie die Änderungen speichern ?", mrCancel);
        d.BtnAbbrechen->click();
        EXPECT_TRUE(d.isVisible());
        ui.expectMessage("Wollen Sie die Änderungen speichern ?", mrNo);
        d.BtnAbbrechen->click();
        EXPECT_FALSE(d.isVisible());
        EXPECT_FALSE(Fs::exists(ws("aaaa0001.~da")));
    }
    // Checked after the window has been destroyed, so the destructor did not write the file
    // either.
    EXPECT_EQ(dir.read("00001/AAAA0001.dat"), kAssessment);
    // allUsed fails if any scripted answer was never asked for, so it also proves that both save
    // questions appeared.
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(TFHut_LMMTest, OkWritesTheSectionsIntoTheAssessmentFile)
{
    // A text module in the standard folder under tbspfad, stored as CP1252 so that the umlaut must
    // survive decoding on insert.
    dir.write("TBS/Standard/Hubhilfe.tbs", Cp1252::encode(u"Hubhilfe prüfen"));
    ScriptedServices ui;
    {
        TFHut_LMM d;
        open(d);
        enterMemo(d);
        EXPECT_TRUE(d.TextModules->BtnTBSEinfuegen->isEnabled());
        EXPECT_TRUE(d.TextModules->BtnTBSSpeichern->isEnabled());
        // The modal run is replaced by one that shows the text-module dialog and clicks its OK at
        // once, which inserts the only module in the folder.
        setDialogRunner([](QDialog& dlg) {
            dlg.show();
            dlg.findChild<QPushButton*>("BtnOK")->click();
            return dlg.result();
        });
        d.TextModules->BtnTBSEinfuegen->click();
        EXPECT_EQ(d.MemoHUT->toPlainText(), "Hubhilfe prüfen");
        EXPECT_EQ(d.marker()->text(), "Geändert");

        // Editing another input turns both text-module buttons off again, because the memo is no
        // longer the active field.
        d.ComboBoxZW[1]->setCurrentIndex(4); // T = 6
        EXPECT_FALSE(d.TextModules->BtnTBSEinfuegen->isEnabled());
        EXPECT_FALSE(d.TextModules->BtnTBSSpeichern->isEnabled());
        // Scroll position 0 is shown as posture rating 1 with the first picture; the spin box
        // value -3 is stored as aufschlag.
        d.ScrollBarHaltung->setValue(0);
        d.SpinEditHaltung->setValue(-3);
        EXPECT_EQ(d.PanelHaltung->text(), "1");
        EXPECT_EQ(d.ImageHaltung->pixmap().toImage(), d.ImageListLASI()[0].toImage());
        EXPECT_EQ(d.PanelPunktwertM->text(), "30"); // (2 + 1 + 2) * 6
        // F side: (7 + 1 + 2) * 6 = 60.
        EXPECT_EQ(d.PanelPunktwertF->text(), "60");
        d.MemoHUT->appendPlainText("zweite Zeile");
        // OK copies the working copy back into AAAA0001.dat. Only the LASI values change, the
        // other sections stay where they were, and the memo is appended in CP1252 as a LASImemo
        // section with Line1..LineN and a Lines count.
        d.BtnOK->click();
        EXPECT_FALSE(d.isVisible());
        EXPECT_FALSE(Fs::exists(ws("aaaa0001.~da")));
    }
    EXPECT_EQ(dir.read("00001/AAAA0001.dat"),
              Cp1252::encode(
                  u"[Kopfdaten]\r\nbewertung=0\r\nbeschreibung=Lager\r\n"
                  u"[LASI]\r\nzw1=3\r\nzw2=4\r\nzw3=0\r\nlast=4\r\naufschlag=-3\r\n"
                  u"haltung=0\r\nausf=3\r\n[000001]\r\nwert=5\r\n"
                  u"[LASImemo]\r\nLine1=Hubhilfe prüfen\r\nLine2=zweite Zeile\r\nLines=2\r\n"));
    // Only the committed file and apinfo.dat remain: the working copy is gone, and the committed
    // file keeps its uppercase name.
    EXPECT_EQ(Fs::entries(ws("")), (QStringList{"AAAA0001.dat", "apinfo.dat"}));

    // Reopened, the remark and the surcharge are back.
    TFHut_LMM again;
    open(again);
    // Reopening rejoins the memo lines with newlines and reloads the surcharge, so the point value
    // is 30 again.
    EXPECT_EQ(again.MemoHUT->toPlainText(), "Hubhilfe prüfen\nzweite Zeile");
    EXPECT_EQ(again.SpinEditHaltung->value(), -3);
    EXPECT_EQ(again.PanelPunktwertM->text(), "30");
    again.BtnAbbrechen->click();
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(TFHut_LMMTest, FailedSaveKeepsTheWindowAndItsInputs)
{
    ScriptedServices ui;
    TFHut_LMM d;
    open(d);
    d.ComboBoxAusf->setCurrentIndex(4);
    d.MemoHUT->setPlainText("bleibt");

    // The committed file refuses the copy.
    Fs::setWriteFaultHook([](const QString& p) { return p.endsWith("AAAA0001.dat") ? EACCES : 0; });
    ui.expectMessage("AAAA0001.dat kann nicht geschrieben werden");
    d.BtnOK->click();
    // After a failed copy-back, okpressed stays false, the window keeps its inputs and the
    // committed file is untouched.
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.okpressed);
    EXPECT_EQ(d.ComboBoxAusf->currentIndex(), 4);
    EXPECT_EQ(d.MemoHUT->toPlainText(), "bleibt");
    EXPECT_EQ(dir.read("00001/AAAA0001.dat"), kAssessment);

    // The working copy vanished and cannot be made again.
    Fs::remove(ws("aaaa0001.~da"));
    Fs::setWriteFaultHook([](const QString& p) { return p.endsWith(".~da") ? EACCES : 0; });
    ui.expectMessage("Die Datei zur Sicherung der Einstufungen kann nicht angelegt werden.\r\n\r\n"
                     "Bitte sprechen Sie mit ihrem Administrator.");
    d.BtnOK->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(ui.icons().back(), MsgIcon::Error);

    // Once writing works again, the vanished copy is made again from the committed file.
    Fs::setWriteFaultHook(nullptr);
    // The copy is remade from the committed file, which is why the [000001] section the form does
    // not edit is still present after this save.
    d.BtnOK->click();
    EXPECT_FALSE(d.isVisible());
    // The cache is dropped so the checks read the file as it was saved.
    IniFile::dropCache();
    IniFile dat(ws("AAAA0001.dat"));
    EXPECT_EQ(dat.readInteger("LASI", "ausf", -1), 4);
    EXPECT_EQ(dat.readInteger("000001", "wert", -1), 5);
    EXPECT_EQ(dat.readString("LASImemo", "Line1"), "bleibt");
    EXPECT_FALSE(Fs::exists(ws("aaaa0001.~da")));
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(TFHut_LMMTest, StaleCopyIsIgnoredAndMissingFileGivesAnEmptyForm)
{
    // A leftover working copy holding other values; opening takes its values from the committed
    // file instead.
    dir.write("00001/aaaa0001.~da", "[LASI]\r\nzw1=6\r\nlast=8\r\n");
    ScriptedServices ui;
    {
        TFHut_LMM d;
        open(d);
        EXPECT_EQ(d.ComboBoxZW[0]->currentIndex(), 3); // from the committed file
        d.BtnAbbrechen->click();
    }
    {
        TFHut_LMM d;
        // Uppercase key with no such file: the form opens blank, every index is 0 and the point
        // value is "-".
        open(d, "BBBB0002");
        EXPECT_EQ(d.ComboBoxZW[0]->currentIndex(), 0);
        EXPECT_EQ(d.ComboBoxLast->currentIndex(), 0);
        EXPECT_EQ(d.SpinEditHaltung->value(), 0);
        EXPECT_EQ(d.MemoHUT->toPlainText(), "");
        EXPECT_EQ(d.PanelPunktwertF->text(), "-");
        d.ComboBoxZW[2]->setCurrentIndex(1);
        d.ComboBoxLast->setCurrentIndex(1);
        // Saving a new assessment writes only the LASI section, with no header and no memo section
        // because the memo is empty.
        d.BtnOK->click();
    }
    EXPECT_EQ(dir.read("00001/BBBB0002.dat"), "[LASI]\r\nzw1=0\r\nzw2=0\r\nzw3=1\r\nlast=1\r\n"
                                              "aufschlag=0\r\nhaltung=0\r\nausf=0\r\n");
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(TFHut_LMMTest, ArchiveIsReadOnly)
{
    // In archive mode the window reads the committed file directly and makes no working copy.
    // Inputs and memo are locked, memo focus does not enable the text modules, and OK closes
    // without writing.
    prg().isarchiv = true;
    ScriptedServices ui;
    {
        TFHut_LMM d;
        open(d);
        EXPECT_EQ(d.bewdatei, ws("aaaa0001.dat"));
        EXPECT_FALSE(Fs::exists(ws("aaaa0001.~da")));
        EXPECT_EQ(d.PanelPunktwertM->text(), "24");
        EXPECT_FALSE(d.ComboBoxZW[0]->isEnabled());
        EXPECT_FALSE(d.ScrollBarHaltung->isEnabled());
        EXPECT_FALSE(d.SpinEditHaltung->isEnabled());
        EXPECT_TRUE(d.MemoHUT->isReadOnly());
        enterMemo(d);
        EXPECT_FALSE(d.TextModules->BtnTBSEinfuegen->isEnabled());
        d.BtnOK->click();
        EXPECT_FALSE(d.isVisible());
    }
    EXPECT_EQ(dir.read("00001/AAAA0001.dat"), kAssessment);
    EXPECT_EQ(Fs::entries(ws("")), (QStringList{"AAAA0001.dat", "apinfo.dat"}));
}

// While another window holds the assessment's working copy (here a copy of another case of
// the name), the window says so and closes; the other window's unsaved input stays.
TEST_F(TFHut_LMMTest, AssessmentEditedInAnotherWindowIsRefused)
{
    // A WorkingCopy of the same assessment stands for another window. Its unsaved zw1=6 must still
    // be there after the refused open.
    WorkingCopy other(ws("AAAA0001.dat"));
    ASSERT_TRUE(other.open());
    IniFile(other.path()).writeString(QStringLiteral("LASI"), QStringLiteral("zw1"), QStringLiteral("6"));
    ScriptedServices ui;
    ui.expectMessage("wird bereits in einem anderen Fenster bearbeitet");
    {
        TFHut_LMM d;
        open(d);
        // Visibility is checked only after pending events have run, since the test expects the
        // refusal to close the window there.
        QCoreApplication::processEvents();
        EXPECT_FALSE(d.isVisible());
    }
    IniFile::dropCache();
    EXPECT_EQ(IniFile(other.path()).readString(QStringLiteral("LASI"), QStringLiteral("zw1")), "6");
    // Once the other copy is released, the same assessment opens normally.
    other.close();
    {
        TFHut_LMM d;
        open(d);
        QCoreApplication::processEvents();
        EXPECT_TRUE(d.isVisible());
        d.BtnAbbrechen->click();
    }
    EXPECT_EQ(dir.read("00001/AAAA0001.dat"), kAssessment);
    EXPECT_TRUE(ui.allUsed());
}

// The main window's command opens the window for the chosen assessment.
TEST(TFHut_LMMMainTest, MainWindowCommand)
{
    TempDir home;
    ScriptedServices ui;
    QStringList opened;
    // The runner records the class name of every dialog run modally. onDialog decides the result
    // when it is set; otherwise each dialog is rejected as if cancelled.
    std::function<int(QDialog&)> onDialog;
    setDialogRunner([&](QDialog& d) {
        opened.append(QString::fromLatin1(d.metaObject()->className()));
        return onDialog ? onDialog(d) : int(QDialog::Rejected);
    });
    IniFile::dropCache();
    // Default settings, with VELOR_HOME pointing at a temp folder, give the main window an empty
    // home.
    prg() = TPrgSettings{};
    qputenv("VELOR_HOME", QFile::encodeName(home.path()));
    {
        TFMain main(home.file("velor"), QStringList{}, nullptr);
        // The HUT command is wired up but stays disabled until a work system is open.
        EXPECT_TRUE(main.isWired(main.BewertungHUTItem));
        EXPECT_FALSE(main.BewertungHUTItem->isEnabled());
        // DateiNeuItem makes a work system; clearing the list afterwards means that only dialogs
        // opened from here on are checked.
        main.DateiNeuItem->trigger(); // shows the work-system data
        opened.clear();
        EXPECT_TRUE(main.BewertungHUTItem->isEnabled());
        EXPECT_TRUE(main.toolButton("SBtnHUT")->isEnabled());

        // No assessment yet: one is first made from a template; a cancelled choice stops.
        ui.expectMessage("Bitte wählen Sie zunächst die Vorlage");
        // With no assessment yet, the command asks for a template and runs TFOpenAp. The rejected
        // choice ends the command before the LMM window opens.
        main.BewertungHUTItem->trigger();
        EXPECT_EQ(opened, QStringList{"velor::TFOpenAp"});
        opened.clear();

        // aktprojekt is absolute; mid(home.path().size() + 1) turns it into a path relative to
        // home for home.write().
        const QString ws = prg().aktprojekt;
        home.write(ws.mid(home.path().size() + 1) + "CAFE0001.dat",
                   "[Kopfdaten]\r\nbewertung=0\r\n");
        home.write(ws.mid(home.path().size() + 1) + "CAFE0001.tre",
                   "[~Baumknoten]\r\nanzahl=0\r\n");
        // The window receives the id in lowercase ("cafe0001"), and its OK saves last=8 into
        // CAFE0001.dat.
        onDialog = [](QDialog& dlg) {
            auto& d = dynamic_cast<TFHut_LMM&>(dlg);
            EXPECT_EQ(d.bewertungsid, "cafe0001");
            d.show();
            d.ComboBoxZW[0]->setCurrentIndex(2);
            d.ComboBoxLast->setCurrentIndex(8);
            d.BtnOK->click();
            return d.result();
        };
        main.toolButton("SBtnHUT")->click();
        EXPECT_EQ(opened, QStringList{"velor::TFHut_LMM"});
        IniFile::dropCache();
        EXPECT_EQ(IniFile(ws + "CAFE0001.dat").readInteger("LASI", "last", -1), 8);

        // Closing the main window shows a backup reminder, so the answer is queued first.
        ui.expectMessage("Bitte denken Sie an Ihre Datensicherung.");
        main.FormClose();
    }
    // This test has no fixture, so the global state is restored here by hand.
    setDialogRunner({});
    qunsetenv("VELOR_HOME");
    prg() = TPrgSettings{};
    EXPECT_TRUE(ui.allUsed());
}

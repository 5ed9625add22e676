/*
 * Tests the lifecycle of a work system in the main window: creating, closing, reopening and
 * deleting it, refusing folders that are not work systems, a lock that cannot be written, choosing
 * an assessment together with the Merkzettel, and the commands for work-system data and work
 * flows. The fixture builds TFMain on a fresh temporary home, logs the class name of every modal
 * dialog and lets onDialog answer it, rejecting by default. Message boxes and inputs are scripted
 * through ScriptedServices in the order a command asks them. TearDown expects the backup reminder
 * that closing the window shows.
 */
#include "app/PrgSettings.h"
#include "gui/app/TFMain.h"
#include "gui/app/TFOpenBewertung.h"
#include "gui/assessment/TFBewertung.h"
#include "gui/text/RunDialog.h"
#include "gui/text/TFRTFEdit.h"
#include "gui/worksystem/TFAPDaten.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"

#include "ScriptedServices.h"
#include "TempDir.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QTableWidget>
#include <cerrno>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

// A main window on a fresh program directory; closing it is scripted.
class MainWindowTest : public ::testing::Test {
protected:
    TempDir home;
    ScriptedServices ui;
    std::unique_ptr<TFMain> main;
    QStringList dialogs; // class names of the dialogs the commands opened
    // Answers each dialog; when it is empty, every dialog is rejected.
    std::function<int(QDialog&)> onDialog;

    void SetUp() override
    {
        setDialogRunner([this](QDialog& d) {
            dialogs.append(QString::fromLatin1(d.metaObject()->className()));
            return onDialog ? onDialog(d) : int(QDialog::Rejected);
        });
        IniFile::dropCache();
        prg() = TPrgSettings{};
        qputenv("VELOR_HOME", QFile::encodeName(home.path()));
        main = std::make_unique<TFMain>(home.file("velor"), QStringList{}, nullptr);
    }
    void TearDown() override
    {
        ui.expectMessage("Bitte denken Sie an Ihre Datensicherung.");
        main->FormClose();
        main.reset();
        setDialogRunner({});
        qunsetenv("VELOR_HOME");
        prg() = TPrgSettings{};
    }
    QString data(const QString& rel = {}) const { return home.file("daten/" + rel); }
    // Panel 5 shows the open work system, or the home directory when none is open.
    QString panelText() const { return main->statusPanel(5)->text(); }
};

} // namespace

TEST_F(MainWindowTest, StateWithoutAWorkSystem)
{
    EXPECT_EQ(main->windowTitle(), TFMain::kStartTitle);
    EXPECT_TRUE(main->DateiNeuItem->isEnabled());
    EXPECT_TRUE(main->DateiOeffnenItem->isEnabled());
    EXPECT_TRUE(main->toolButton("SBtnNeu")->isEnabled());
    // Each command that needs an open work system is disabled; the object name in the output tells
    // which one failed.
    for (QAction* a : {main->DateiSchliessenItem, main->DateiLoeschenItem, main->BewertungOeffnenItem,
                       main->BearbKopierenItem, main->BearbRueckgItem, main->VorlageBearbeitenItem})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_FALSE(main->toolButton("SBtnAPSchliessen")->isEnabled());
    EXPECT_EQ(main->DateiNeuItem->text(), "&Neues Arbeitssystem anlegen");
    EXPECT_EQ(main->BewertungPSAItem->text(), "Pe&rs. Schutzausüstung");
}

TEST_F(MainWindowTest, NewCloseReopenDelete)
{
    main->DateiNeuItem->trigger();
    // The first new work system gets number 00001 below daten.
    const QString ws = data("00001/");
    EXPECT_EQ(dialogs, QStringList{"velor::TFAPDaten"}); // a new work system is described at once
    EXPECT_EQ(prg().aktprojekt, ws);
    // A new work system has no name yet, so the title shows the placeholder. Once APlatz is set,
    // the title shows that name instead, as the data test below checks.
    EXPECT_EQ(main->windowTitle(), "VELOR - namenlos");
    EXPECT_EQ(panelText(), " Arbeitssystem: " + ws);
    // The lock file marks the open work system as in use.
    EXPECT_TRUE(QFile::exists(ws + "gesperrt.flg"));
    EXPECT_TRUE(main->DateiSchliessenItem->isEnabled());
    EXPECT_TRUE(main->DateiLoeschenItem->isEnabled());
    EXPECT_FALSE(main->DateiNeuItem->isEnabled());
    EXPECT_TRUE(main->BewertungOeffnenItem->isEnabled());
    EXPECT_TRUE(main->BewertungProfilItem->isEnabled());

    // Close: "No" keeps it open, "Yes" closes and removes the lock.
    ui.expectMessage("Wollen Sie das aktuelle Arbeitssystem wirklich schließen?", mrNo);
    main->DateiSchliessenItem->trigger();
    EXPECT_EQ(prg().aktprojekt, ws);
    ui.expectMessage("Wollen Sie das aktuelle Arbeitssystem wirklich schließen?", mrYes);
    main->DateiSchliessenItem->trigger();
    EXPECT_TRUE(prg().aktprojekt.isEmpty());
    EXPECT_FALSE(QFile::exists(ws + "gesperrt.flg"));
    EXPECT_EQ(main->windowTitle(), "VELOR - Gefährdungsbeurteilung");
    // With no work system open, panel 5 falls back to the home directory with a trailing slash.
    EXPECT_EQ(panelText(), " Heimatverzeichnis: " + home.path() + "/");

    // Reopen through the chooser of work systems.
    main->chooseWorkSystem = [&] { return data("00001"); };
    main->DateiOeffnenItem->trigger();
    EXPECT_EQ(prg().aktprojekt, ws);
    EXPECT_TRUE(QFile::exists(ws + "gesperrt.flg"));
    // After reopening, the work system has its Dateien subfolder.
    EXPECT_TRUE(QDir(ws + "Dateien").exists());

    // Delete: the three prompts; a wrong answer keeps everything.
    for (const QString& wrong : {QStringLiteral("081279 "), QStringLiteral("12345")}) {
        ui.expectMessage("endgültig gelöscht", mrYes)
            .expectMessage("SIND SIE SICHER ?", mrYes)
            .expectInput(wrong)
            .expectMessage("Falsche Eingabe der Zahlenfolge.");
        main->DateiLoeschenItem->trigger();
        EXPECT_EQ(prg().aktprojekt, ws);
        EXPECT_TRUE(QDir(ws).exists());
    }
    // Cancelling the second prompt stops before the input box is shown.
    ui.expectMessage("endgültig gelöscht", mrYes).expectMessage("SIND SIE SICHER ?", mrCancel);
    main->DateiLoeschenItem->trigger();
    EXPECT_TRUE(QDir(ws).exists());

    // With the exact digits, the folder is removed and the window returns to its state without a
    // work system.
    ui.expectMessage("endgültig gelöscht", mrYes)
        .expectMessage("SIND SIE SICHER ?", mrYes)
        .expectInput(QStringLiteral("081279"))
        .expectMessage("Das Arbeitssystem konnte gelöscht werden.");
    main->DateiLoeschenItem->trigger();
    EXPECT_FALSE(QDir(ws).exists());
    EXPECT_TRUE(prg().aktprojekt.isEmpty());
    EXPECT_TRUE(main->DateiNeuItem->isEnabled());
}

TEST_F(MainWindowTest, OpenRefusesOtherDirectoriesAndCancelDoesNothing)
{
    // A folder without apinfo.dat is refused, and no lock is written into it.
    QDir().mkpath(data("sub"));
    main->chooseWorkSystem = [&] { return data("sub"); };
    ui.expectMessage("Bitte wählen Sie ein Arbeitssystem aus");
    main->DateiOeffnenItem->trigger();
    EXPECT_TRUE(prg().aktprojekt.isEmpty());
    EXPECT_FALSE(QFile::exists(data("sub/gesperrt.flg")));

    // An empty result means the chooser was cancelled; no message is expected.
    main->chooseWorkSystem = [] { return QString(); };
    main->DateiOeffnenItem->trigger();
    EXPECT_TRUE(prg().aktprojekt.isEmpty());
    EXPECT_TRUE(main->DateiNeuItem->isEnabled());
}

TEST_F(MainWindowTest, LockThatCannotBeWrittenLeavesNothingHalfOpen)
{
    QDir().mkpath(data("00007"));
    IniFile(data("00007/apinfo.dat")).writeString("Arbeitssystem", "APlatz", "Lager");
    main->chooseWorkSystem = [&] { return data("00007"); };
    // Only writes to the lock file fail, with EROFS. The hook is removed right after the command
    // so that it cannot affect TearDown.
    Fs::setWriteFaultHook([](const QString& p) { return p.endsWith("gesperrt.flg") ? EROFS : 0; });
    ui.expectMessage("gesperrt.flg kann nicht geschrieben werden");
    main->DateiOeffnenItem->trigger();
    Fs::setWriteFaultHook(nullptr);
    EXPECT_TRUE(prg().aktprojekt.isEmpty());
    EXPECT_TRUE(main->DateiOeffnenItem->isEnabled());
    EXPECT_FALSE(main->DateiSchliessenItem->isEnabled());
}

TEST_F(MainWindowTest, ChooseAssessmentAndMerkzettel)
{
    main->DateiNeuItem->trigger();
    const QString ws = prg().aktprojekt;
    const TBewertungsBefehl befehl{QStringLiteral("Dieses Arbeitssystem hat noch keine Bewertung. \r\n\r\nBitte legen Sie erst eine Bewertung an."),
                                   true, true, false};
    // No assessment yet: one is first made from a template; a cancelled choice stops.
    ui.expectMessage("Bitte wählen Sie zunächst die Vorlage");
    EXPECT_EQ(main->ChooseAssessment(befehl), "");
    // The template chooser was shown and rejected by the default runner.
    EXPECT_EQ(dialogs.takeLast(), "velor::TFOpenAp");

    IniFile(ws + "AAAA0001.dat").writeString("Kopfdaten", "beschreibung", "Erste");
    // An empty tree file is enough for the assessment to be listed. The temporary QFile closes it
    // again at once.
    QFile(ws + "AAAA0001.tre").open(QIODevice::WriteOnly);
    EXPECT_EQ(main->ChooseAssessment(befehl), "aaaa0001"); // the only one, without asking

    IniFile(ws + "BBBB0002.dat").writeString("Kopfdaten", "beschreibung", "Zweite");
    QFile(ws + "BBBB0002.tre").open(QIODevice::WriteOnly);
    int shown = 0;
    int answer = mrOk;
    // Counts how often the chooser is shown. Row 1 is BBBB0002, since the list is sorted by key,
    // and the dialog is closed with the scripted answer.
    main->runChooser = [&](TFOpenBewertung& dlg) {
        ++shown;
        dlg.loadList();
        dlg.StringGrid1->selectRow(1);
        dlg.done(answer);
        return answer;
    };
    EXPECT_EQ(main->ChooseAssessment(befehl), "bbbb0002");
    EXPECT_TRUE(main->PanelMZKodierung->text().isEmpty()); // OK leaves the Merkzettel alone
    answer = mrCancel;
    EXPECT_EQ(main->ChooseAssessment(befehl), "");
    // mrYes is the answer the chooser's Merkzettel button gives; it also stores the choice in the
    // Merkzettel.
    answer = mrYes;
    EXPECT_EQ(main->ChooseAssessment(befehl), "bbbb0002");
    EXPECT_EQ(main->PanelMZKodierung->text(), " bbbb0002");
    EXPECT_EQ(main->PanelMZBeschreibung->text(), " Zweite");
    EXPECT_TRUE(main->BtnMerkzettelLeeren->isEnabled());
    EXPECT_EQ(shown, 3);
    // The Merkzettel wins from now on.
    EXPECT_EQ(main->ChooseAssessment(befehl), "bbbb0002");
    // The count does not grow, so the chooser was not shown.
    EXPECT_EQ(shown, 3);
    main->BtnMerkzettelLeeren->click();
    EXPECT_TRUE(main->PanelMZKodierung->text().isEmpty());
    EXPECT_FALSE(main->BtnMerkzettelLeeren->isEnabled());

    // "Bewertung eintragen" fills it from the chooser.
    answer = mrOk;
    // Unlike ChooseAssessment, the add button fills the Merkzettel even on OK.
    main->BtnMerkzettelAddClick();
    EXPECT_EQ(main->PanelMZKodierung->text(), " bbbb0002");
    EXPECT_EQ(shown, 4);

    // Closing the work system empties it.
    ui.expectMessage("wirklich schließen?", mrYes);
    main->DateiSchliessenItem->trigger();
    EXPECT_TRUE(main->PanelMZKodierung->text().isEmpty());
    EXPECT_FALSE(main->BtnMerkzettelAdd->isEnabled());
}

TEST_F(MainWindowTest, WorkSystemDataAndWorkFlowCommands)
{
    main->DateiNeuItem->trigger();
    EXPECT_TRUE(main->BearbAPDatenItem->isEnabled());
    EXPECT_TRUE(main->toolButton("SBtnAblaeufe")->isEnabled());
    // The data dialog loads its data, gets a new APlatz and is confirmed; the window title then
    // shows that name.
    onDialog = [](QDialog& d) {
        auto* apd = qobject_cast<TFAPDaten*>(&d);
        apd->loadData();
        apd->EditAPlatz->setText("Dreherei");
        apd->okClicked();
        return apd->result();
    };
    main->BearbAPDatenItem->trigger();
    EXPECT_EQ(main->windowTitle(), "VELOR - Dreherei");

    onDialog = [&](QDialog& d) {
        auto* ed = qobject_cast<TFRTFEdit*>(&d);
        // The work-flow text lives in Vorgaenge.txt inside the work system and is edited as plain
        // text only.
        EXPECT_EQ(ed->FFileName, prg().aktprojekt + "Vorgaenge.txt");
        EXPECT_EQ(ed->nodbtitel, "Allgemeine Beschreibung der Arbeitsabläufe");
        EXPECT_FALSE(ed->allowrtf);
        return int(QDialog::Rejected);
    };
    main->toolButton("SBtnAblaeufe")->click();
    EXPECT_EQ(dialogs.last(), "velor::TFRTFEdit");
}

TEST_F(MainWindowTest, RatingTheHazardsOpensTheEditorForTheChosenAssessment)
{
    main->DateiNeuItem->trigger();
    const QString ws = data("00001/");
    dialogs.clear();
    // No assessment yet: one is first made from a template; a cancelled choice stops.
    ui.expectMessage("Bitte wählen Sie zunächst die Vorlage");
    main->BewertungOeffnenItem->trigger();
    EXPECT_EQ(dialogs, QStringList{"velor::TFOpenAp"});
    dialogs.clear();

    // A tree with one node written by hand counts as the only assessment, so the button opens it
    // in the editor without showing the chooser.
    home.write("daten/00001/AB000001.tre", "[~Baumknoten]\r\nanzahl=1\r\n0=5\r\n[5]\r\ncaption=A\r\n");
    QString key;
    onDialog = [&](QDialog& d) {
        if (auto* b = qobject_cast<TFBewertung*>(&d))
            key = b->bewertungsschluessel;
        return int(QDialog::Rejected);
    };
    main->toolButton("SBtnEinstufen")->click();
    EXPECT_EQ(dialogs, QStringList{"velor::TFBewertung"});
    EXPECT_EQ(key, "ab000001");
    EXPECT_TRUE(ui.allUsed());
    // The work system is closed in the test itself, so TearDown only has to script the backup
    // reminder.
    ui.expectMessage("Wollen Sie das aktuelle Arbeitssystem wirklich schließen?", mrYes);
    main->DateiSchliessenItem->trigger();
}

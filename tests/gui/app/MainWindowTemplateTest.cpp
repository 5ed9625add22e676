/*
 * Tests creating assessments from a template in the main window and saving an edited hazard tree
 * as new numbered templates. SetUp writes one template with a two-node tree and makes the template
 * chooser return it. It then creates an empty work system through DateiNeuItem, whose data dialog
 * is rejected, and clears the dialog log so each test sees only the dialogs it opened. Every modal
 * dialog passes through a runner that logs its class name and hands it to onDialog, rejecting it
 * by default. assessmentFiles lists the tree and data files of the open work system, leaving out
 * apinfo.dat.
 */
#include "ScriptedServices.h"
#include "TempDir.h"
#include "app/PrgSettings.h"
#include "gui/app/TFMain.h"
#include "gui/assessment/TFBewertung.h"
#include "gui/text/RunDialog.h"
#include "ini/IniFile.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

// Shown before the template chooser. Tests must script it even when the choice is then cancelled.
const char* const kChoose = "Bitte wählen Sie zunächst die Vorlage";
// Node 10 is the top level and node 11 is its child with a hint text. The tests edit that hint and
// check where it ends up.
const QByteArray kTree =
    "[~Baumknoten]\r\nanzahl=2\r\n0=10\r\n1=11\r\n[10]\r\ncaption=Mechanik\r\nlevel=0\r\n"
    "parent=-1\r\n[11]\r\nerlaeuterung=Bewegte "
    "Teile\r\ncaption=Quetschen\r\nlevel=1\r\nparent=10\r\n";

// A main window with an open, empty work system and one template "Vorlagen/Werk".
class MainWindowTemplateTest : public ::testing::Test {
protected:
    TempDir home;
    ScriptedServices ui;
    std::unique_ptr<TFMain> main;
    QStringList dialogs;
    // Answers the dialogs; when it is empty, every dialog is rejected.
    std::function<int(QDialog&)> onDialog;
    // The directory the template chooser returns; an empty value stands for a cancelled choice.
    QString chosen;

    void SetUp() override
    {
        setDialogRunner([this](QDialog& d) {
            dialogs.append(QString::fromLatin1(d.metaObject()->className()));
            return onDialog ? onDialog(d) : int(QDialog::Rejected);
        });
        IniFile::dropCache();
        prg() = TPrgSettings{};
        qputenv("VELOR_HOME", QFile::encodeName(home.path()));
        // Every test expects the same key for its first new assessment, which is created at this
        // fixed time.
        ui.setNow(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
        main = std::make_unique<TFMain>(home.file("velor"), QStringList{}, nullptr);
        home.write("Vorlagen/Werk/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=Werk\r\n");
        home.write("Vorlagen/Werk/default.tre", kTree);
        chosen = home.file("Vorlagen/Werk/");
        main->chooseTemplate = [this] { return chosen; };
        // From here on a work system is open, so the assessment commands are enabled.
        main->DateiNeuItem->trigger(); // the work-system data dialog is cancelled
        dialogs.clear();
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
    QStringList assessmentFiles() const
    {
        // Sorted by name, so comparisons with fixed lists do not depend on the order of the
        // directory listing.
        QStringList files =
            QDir(prg().aktprojekt).entryList({"*.tre", "*.dat"}, QDir::Files, QDir::Name);
        // apinfo.dat describes the work system, not an assessment.
        files.removeAll("apinfo.dat");
        return files;
    }
};

} // namespace

TEST_F(MainWindowTemplateTest, CancelledChooserCreatesNothing)
{
    ASSERT_TRUE(main->BewertungNeuItem->isEnabled());
    // The hint message still appears, but a cancelled template choice writes no file and opens no
    // editor.
    chosen.clear();
    ui.expectMessage(kChoose);
    main->BewertungNeuItem->trigger();
    EXPECT_TRUE(assessmentFiles().isEmpty());
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(MainWindowTemplateTest, MenuCreatesFromTheTemplateAndOpensTheEditor)
{
    QString opened;
    onDialog = [&](QDialog& d) {
        // The cast assumes the only dialog is the assessment editor; the dialog log is checked
        // right after.
        opened = static_cast<TFBewertung&>(d).bewertungsschluessel;
        return int(QDialog::Rejected);
    };
    ui.expectMessage(kChoose);
    main->BewertungNeuItem->trigger();
    EXPECT_EQ(dialogs, QStringList{"velor::TFBewertung"});
    EXPECT_EQ(opened, "1BA36957");
    EXPECT_EQ(assessmentFiles(), (QStringList{"1BA36957.dat", "1BA36957.tre"}));
    QFile dat(prg().aktprojekt + "1BA36957.dat");
    ASSERT_TRUE(dat.open(QIODevice::ReadOnly));
    // A new assessment's data file holds only an empty header section.
    EXPECT_EQ(dat.readAll(), QByteArray("[Kopfdaten]\r\n"));
    // One assessment: nothing to note yet. A second one in the same tick gets the next key,
    // and the Merkzettel can take one of them now.
    EXPECT_FALSE(main->BtnMerkzettelAdd->isEnabled());
    ui.expectMessage(kChoose);
    main->BewertungNeuItem->trigger();
    EXPECT_EQ(opened, "1BA36958");
    EXPECT_TRUE(main->BtnMerkzettelAdd->isEnabled());
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(MainWindowTemplateTest, RatingAWorkSystemWithoutAssessmentCreatesOneFirst)
{
    QString opened;
    onDialog = [&](QDialog& d) {
        opened = static_cast<TFBewertung&>(d).bewertungsschluessel;
        return int(QDialog::Rejected);
    };
    ui.expectMessage(kChoose);
    main->BewertungOeffnenItem->trigger();
    // Compared in upper case, so the case in which this command reports the key does not matter.
    EXPECT_EQ(opened.toUpper(), "1BA36957");
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(MainWindowTemplateTest, NothingIsAddedToAnOpenArchive)
{
    // Reset before TearDown closes the window, so closing runs as for an ordinary work system.
    prg().isarchiv = true;
    ui.expectMessage("In einem Archiv können keine neuen Bewertungen angelegt werden.");
    main->BewertungNeuItem->trigger();
    prg().isarchiv = false;
    EXPECT_TRUE(assessmentFiles().isEmpty());
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(MainWindowTemplateTest, EditorSavesItsTreeAsNumberedTemplates)
{
    onDialog = [&](QDialog& d) {
        auto& editor = static_cast<TFBewertung&>(d);
        // Shown so that clicks and changes of the current tree item act as they do in use.
        editor.show();
        editor.EditBeschreibung->setText("Presse 3");
        editor.BtnBearbeiten->click();
        // An edited hint text goes into the template although the field was never left.
        editor.TreeView1->setCurrentItem(editor.TreeView1->topLevelItem(0)->child(0));
        editor.MemoErlaeuterung->setPlainText("Walzen und Riemen");
        // Blanks are no description: refused, nothing written.
        ui.expectMessage("als Vorlage für neue Bewertungen speichern?", mrYes)
            .expectInput(QString("   "));
        ui.expectMessage("Es kann keine neue Vorlage ohne Beschreibung angelegt werden.");
        editor.BtnVorlage->click();
        // No numbered template directory is created after the refusal.
        EXPECT_FALSE(QFileInfo::exists(home.file("Vorlagen/00001")));
        // "Nein" and a cancelled input box stop as well.
        ui.expectMessage("als Vorlage für neue Bewertungen speichern?", mrNo);
        editor.BtnVorlage->click();
        ui.expectMessage("als Vorlage für neue Bewertungen speichern?", mrYes)
            .expectInput(std::nullopt);
        editor.BtnVorlage->click();
        // Each confirmed save takes the next free number, so the two names end up in
        // Vorlagen/00001 and Vorlagen/00002.
        for (const char* name : {"Presse", "Lager"}) {
            ui.expectMessage("als Vorlage für neue Bewertungen speichern?", mrYes)
                .expectInput(QString(name));
            ui.expectMessage("Dieser Gefährdungsbaum steht als neue Vorlage zur Verfügung.");
            editor.BtnVorlage->click();
        }
        // The editor is still usable after the saves.
        EXPECT_TRUE(editor.isEnabled());
        ui.expectMessage("Wollen Sie die Änderungen speichern ?", mrNo);
        // Rejecting asks whether to save. Answering No leaves the assessment's files as they were
        // created.
        editor.reject();
        return int(QDialog::Rejected);
    };
    ui.expectMessage(kChoose);
    main->BewertungNeuItem->trigger();
    // Each template gets its name as APlatz and the tree with the edited hint, but no data file.
    for (const auto& [dir, name] :
         {std::pair{"Vorlagen/00001/", "Presse"}, {"Vorlagen/00002/", "Lager"}}) {
        SCOPED_TRACE(dir);
        EXPECT_EQ(
            IniFile(home.file(QString(dir) + "apinfo.dat")).readString("Arbeitssystem", "APlatz"),
            name);
        const IniFile tre(home.file(QString(dir) + "default.tre"));
        EXPECT_EQ(tre.readString("11", "erlaeuterung"), "Walzen und Riemen");
        EXPECT_EQ(tre.readString("11", "caption"), "Quetschen");
        EXPECT_FALSE(QFileInfo::exists(home.file(QString(dir) + "default.dat")));
    }
    // The assessment itself was not saved (the editor was left with "Nein").
    EXPECT_EQ(IniFile(prg().aktprojekt + "1BA36957.tre").readString("11", "erlaeuterung"),
              "Bewegte Teile");
    EXPECT_TRUE(ui.allUsed());
}

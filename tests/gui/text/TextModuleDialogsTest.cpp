/*
 * Tests the text module dialogs: inserting a stored module into a field, saving a field's
 * selection as a module, and managing module folders. Modules are .tbs files in folders below
 * tbspfad. The fixture creates a Standard folder with two modules and an Andere folder with no
 * .tbs file. Inserting and saving go through InsertTextModule, SaveSelectionAsTextModule or
 * TextModuleButtons, whose modal dialogs are handed to a dialog-runner lambda; other tests build
 * TFTBSSaveDlg or TFTBSOpenDlg directly. ScriptedServices answers messages and input boxes in
 * queue order.
 */
#include "ScriptedServices.h"
#include "TempDir.h"
#include "app/PrgSettings.h"
#include "gui/text/RunDialog.h"
#include "gui/text/TFTBSOpenDlg.h"
#include "gui/text/TFTBSSaveDlg.h"
#include "gui/text/TextModuleButtons.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

class TextModuleDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = prg();
        // Module paths are built by appending to this value, so it ends in a slash.
        prg().tbspfad = dir.path() + "/TBS/";
        dir.write("TBS/Standard/XY.tbs", "XY");
        // The CR LF in this file checks the conversion to the field's line breaks.
        dir.write("TBS/Standard/Zwei Zeilen.tbs", "eins\r\nzwei");
        // nur.txt is not a module, so Andere counts as a folder without modules.
        dir.write("TBS/Andere/nur.txt", "x");
    }
    void TearDown() override
    {
        setDialogRunner({});
        prg() = saved;
    }
    // The next insert dialog picks this module of the preselected folder and closes with OK.
    void chooseModule(const QString& name)
    {
        // The name is captured by value because the runner outlives this call.
        setDialogRunner([name](QDialog& d) {
            auto& dlg = dynamic_cast<TFTBSOpenDlg&>(d);
            dlg.show();
            const auto found = dlg.ListBoxTBS->findItems(name, Qt::MatchExactly);
            // Exactly one list entry must match. If none matches, OK is still clicked, and the
            // test fails on the checks.
            EXPECT_EQ(found.size(), 1);
            if (!found.isEmpty())
                dlg.ListBoxTBS->setCurrentItem(found.first());
            dlg.BtnOK->click();
            return dlg.result();
        });
    }

    TempDir dir;
    TPrgSettings saved;
};

void select(QPlainTextEdit& edit, int start, int length)
{
    QTextCursor c(edit.document());
    c.setPosition(start);
    c.setPosition(start + length, QTextCursor::KeepAnchor);
    edit.setTextCursor(c);
}

TEST_F(TextModuleDialogsTest, InsertReplacesTheSelectionAndSelectsTheModule)
{
    ScriptedServices ui;
    QPlainTextEdit edit;
    edit.setPlainText("abcdef");
    // Selects "cd", the characters the module replaces.
    select(edit, 2, 2);
    TextModuleButtons buttons;
    buttons.setField(&edit);
    int inserted = 0;
    // Counts the emissions of inserted, so the test can check for one signal per successful
    // insert.
    QObject::connect(&buttons, &TextModuleButtons::inserted, [&] { ++inserted; });
    chooseModule("XY");
    buttons.BtnTBSEinfuegen->click();
    EXPECT_EQ(edit.toPlainText(), "abXYef");
    // The inserted module stays selected, starting where the replaced selection started.
    EXPECT_EQ(edit.textCursor().selectedText(), "XY");
    EXPECT_EQ(edit.textCursor().selectionStart(), 2);
    EXPECT_EQ(inserted, 1);

    // Into an empty field: just the module, selected; CR LF becomes one line break.
    QPlainTextEdit empty;
    chooseModule("Zwei Zeilen");
    ASSERT_TRUE(InsertTextModule(&empty));
    EXPECT_EQ(empty.toPlainText(), "eins\nzwei");
    EXPECT_EQ(fieldSelection(&empty).start, 0);
    // "eins", the line break and "zwei" make 9 characters.
    EXPECT_EQ(fieldSelection(&empty).length, 9);
}

TEST_F(TextModuleDialogsTest, CancelledInsertAndMissingFieldChangeNothing)
{
    ScriptedServices ui;
    QPlainTextEdit edit;
    edit.setPlainText("abc");
    setDialogRunner([](QDialog& d) {
        d.show();
        // The button is found by its object name because the runner does not know the dialog type.
        d.findChild<QPushButton*>("BtnAbbrechen")->click();
        return d.result();
    });
    EXPECT_FALSE(InsertTextModule(&edit));
    EXPECT_EQ(edit.toPlainText(), "abc");
    TextModuleButtons buttons;
    // Without a field, both buttons stay disabled.
    EXPECT_FALSE(buttons.BtnTBSEinfuegen->isEnabled());
    EXPECT_FALSE(buttons.BtnTBSSpeichern->isEnabled());
}

TEST_F(TextModuleDialogsTest, SavingNeedsASelectionAndKeepsIt)
{
    ScriptedServices ui;
    // With no selection, saving shows this message and opens no dialog.
    ui.expectMessage("Bitte markieren Sie erst den Text");
    QPlainTextEdit edit;
    edit.setPlainText("Vorsicht beim Heben\nschwerer Lasten");
    SaveSelectionAsTextModule(&edit);

    // From position 9, the 26 characters are "beim Heben", the line break and "schwerer Lasten".
    select(edit, 9, 26);
    setDialogRunner([](QDialog& d) {
        auto& dlg = dynamic_cast<TFTBSSaveDlg&>(d);
        dlg.show();
        EXPECT_EQ(dlg.tbsinhalt, "beim Heben\r\nschwerer Lasten");
        // The first 20 characters are "beim Heben", the line break and "schwerer", and the
        // proposed name shows the break as a blank.
        EXPECT_EQ(dlg.EditTBSName->text(), "beim Heben schwerer"); // first 20 characters
        EXPECT_EQ(dlg.ComboBoxOrdner->currentText(), "Standard");
        dlg.EditTBSName->setText("Heben");
        dlg.BtnOK->click();
        return dlg.result();
    });
    SaveSelectionAsTextModule(&edit);
    EXPECT_EQ(dir.read("TBS/Standard/Heben.tbs"), "beim Heben\r\nschwerer Lasten");
    // Saving leaves the field's selection as it was.
    EXPECT_EQ(fieldSelection(&edit).start, 9);
    EXPECT_EQ(fieldSelection(&edit).length, 26);
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(TextModuleDialogsTest, OverwritingAsksFirst)
{
    // There is no runner and no field here: the dialog is driven directly, with its content set by
    // hand.
    TFTBSSaveDlg dlg;
    dlg.tbsinhalt = "neu";
    dlg.show();
    dlg.EditTBSName->setText("XY");
    {
        ScriptedServices ui;
        // No keeps the old file, and the dialog still ends with Accepted.
        ui.expectMessage("Es existiert schon ein Textbaustein mit diesem Namen", mrNo);
        dlg.BtnOK->click();
        EXPECT_TRUE(ui.allUsed());
    }
    EXPECT_EQ(dir.read("TBS/Standard/XY.tbs"), "XY");
    EXPECT_EQ(dlg.result(), QDialog::Accepted);

    TFTBSSaveDlg again;
    again.tbsinhalt = "neu";
    again.show();
    again.EditTBSName->setText("XY");
    ScriptedServices ui;
    ui.expectMessage("Es existiert schon ein Textbaustein mit diesem Namen", mrYes);
    again.BtnOK->click();
    EXPECT_EQ(dir.read("TBS/Standard/XY.tbs"), "neu");
}

TEST_F(TextModuleDialogsTest, RefusedNamesAndFailedWritesAreReported)
{
    TFTBSSaveDlg dlg;
    dlg.tbsinhalt = "Text";
    dlg.show();
    ScriptedServices ui;
    // A name that leads out of the module directory is refused, and no folder is made beside it.
    ui.expectInput(QString("../draussen")).expectMessage("kann nicht verwendet werden");
    dlg.BtnNeuerOrdner->click();
    EXPECT_FALSE(Fs::exists(dir.file("draussen")));

    ui.expectInput(QString("Bau")); // new folder, selected afterwards
    dlg.BtnNeuerOrdner->click();
    EXPECT_TRUE(Fs::isDir(dir.file("TBS/Bau")));
    EXPECT_EQ(dlg.ComboBoxOrdner->currentText(), "Bau");

    // A slash in the name is refused too, and the dialog stays open.
    dlg.EditTBSName->setText("a/b");
    ui.expectMessage("kann nicht verwendet werden");
    dlg.BtnOK->click();
    EXPECT_TRUE(dlg.isVisible()); // the user can correct the name

    dlg.EditTBSName->setText("Gut");
    // The hook makes every write fail with a nonzero code. It is reset right after the click so
    // that the retry succeeds.
    Fs::setWriteFaultHook([](const QString&) { return 28; });
    ui.expectMessage("Der Textbaustein kann nicht gespeichert werden");
    dlg.BtnOK->click();
    Fs::setWriteFaultHook(nullptr);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(Fs::exists(dir.file("TBS/Bau/Gut.tbs")));
    // With the hook cleared, the same OK writes the file and closes the dialog.
    dlg.BtnOK->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dir.read("TBS/Bau/Gut.tbs"), "Text");
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(TextModuleDialogsTest, ManagingFoldersAndModules)
{
    ScriptedServices ui;
    TFTBSOpenDlg dlg;
    dlg.show();
    // Both folders are listed, and Standard is preselected.
    EXPECT_EQ(dlg.ListBoxOrdner->count(), 2);
    EXPECT_EQ(dlg.ListBoxOrdner->currentItem()->text(), "Standard");
    EXPECT_EQ(dlg.ListBoxTBS->count(), 2);
    EXPECT_TRUE(dlg.BtnOK->isEnabled());

    // A folder that still holds modules is not removed.
    ui.expectMessage("Bitte löschen Sie erst alle Textbausteine");
    dlg.BtnOrdnerLoeschen->click();

    // Deleting a module asks; No keeps it, Yes deletes it.
    dlg.ListBoxTBS->setCurrentRow(0);
    // Row 0 holds XY, which Yes deletes below.
    ui.expectMessage("Wollen Sie wirklich den markierten Textbaustein löschen?", mrNo);
    dlg.BtnTBSLoeschen->click();
    EXPECT_EQ(dlg.ListBoxTBS->count(), 2);
    ui.expectMessage("Wollen Sie wirklich den markierten Textbaustein löschen?", mrYes);
    dlg.BtnTBSLoeschen->click();
    EXPECT_FALSE(Fs::exists(dir.file("TBS/Standard/XY.tbs")));
    EXPECT_EQ(dlg.ListBoxTBS->count(), 1);

    // A folder without modules shows the placeholder and is removed with its other files.
    dlg.ListBoxOrdner->setCurrentRow(0);
    // Andere is row 0 of the folder list.
    ASSERT_EQ(dlg.ListBoxOrdner->currentItem()->text(), "Andere");
    ASSERT_EQ(dlg.ListBoxTBS->count(), 1);
    EXPECT_EQ(dlg.ListBoxTBS->item(0)->text(), "( Keine Textbausteine vorhanden )");
    // The placeholder row is not a module, so the list and OK are disabled.
    EXPECT_FALSE(dlg.ListBoxTBS->isEnabled());
    EXPECT_FALSE(dlg.BtnOK->isEnabled());
    ui.expectMessage("Wollen Sie wirklich den markierten Ordner entfernen?", mrYes);
    // Removing Andere also deletes nur.txt, and Standard becomes the current folder.
    dlg.BtnOrdnerLoeschen->click();
    EXPECT_FALSE(Fs::exists(dir.file("TBS/Andere")));
    EXPECT_EQ(dlg.ListBoxOrdner->count(), 1);
    EXPECT_EQ(dlg.ListBoxOrdner->currentItem()->text(), "Standard");

    dlg.BtnOK->click();
    // OK returns the content of the remaining module as stored, with its CR LF kept.
    EXPECT_EQ(dlg.tbsinhalt, "eins\r\nzwei");
    EXPECT_TRUE(ui.allUsed());
}

} // namespace

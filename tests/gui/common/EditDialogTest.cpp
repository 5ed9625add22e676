/*
 * Tests the shared edit-dialog behaviour through small subclasses that count calls to saveData and
 * closeData or commit a working copy. ScriptedServices supplies the message-box answers each test
 * queues, so the save question, write errors and the changed-on-disk question run without user
 * input. The tests pin down when the dialog saves, when it closes, what okpressed reports, and
 * that a failed or refused save keeps the dialog open.
 */
#include "gui/common/DirtyMarker.h"
#include "gui/common/EditDialog.h"
#include "gui/common/ErrorGuard.h"
#include "ini/IniFile.h"
#include "ini/WorkingCopy.h"
#include "ini/WriteError.h"

#include "ScriptedServices.h"
#include "TempDir.h"

#include <QFile>
#include <QLabel>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

// Counts how often the base class calls the two hooks; failSave makes saveData throw a WriteError
// with a fixed path that the refused-save test expects in its message.
class ProbeDialog : public EditDialog {
public:
    int saves = 0;
    int closes = 0;
    bool failSave = false;

protected:
    void saveData() override
    {
        if (failSave)
            throw WriteError(QStringLiteral("/x/apinfo.dat"));
        ++saves;
    }
    void closeData() override { ++closes; }
};

// The question asked when a changed dialog is closed.
const QString kQuestion = QStringLiteral("Wollen Sie die Änderungen speichern ?");

} // namespace

TEST(EditDialogTest, MarkerShowsChanges)
{
    ProbeDialog dlg;
    EXPECT_FALSE(dlg.marker()->isDirty());
    dlg.markChanged();
    EXPECT_EQ(dlg.marker()->text(), "Geändert");
    EXPECT_EQ(dlg.findChild<QLabel*>("DirtyMarker"), dlg.marker()->panel());
    dlg.marker()->clear();
    EXPECT_FALSE(dlg.marker()->isDirty());
}

TEST(EditDialogTest, SaveQuestionAnswers)
{
    struct Case {
        int answer;
        bool closes;
        bool saves;
    };
    // Yes saves and closes, No closes without saving, Cancel keeps the dialog open with nothing
    // saved; okpressed follows whether it saved.
    for (const Case c : {Case{mrYes, true, true}, Case{mrNo, true, false}, Case{mrCancel, false, false}}) {
        // A fresh ScriptedServices per case, so each case consumes exactly its own answer.
        ScriptedServices ui;
        ui.expectMessage(kQuestion, c.answer);
        ProbeDialog dlg;
        dlg.show();
        dlg.markChanged();
        dlg.close();
        EXPECT_EQ(dlg.isVisible(), !c.closes) << c.answer;
        EXPECT_EQ(dlg.saves, c.saves ? 1 : 0) << c.answer;
        EXPECT_EQ(dlg.okpressed, c.saves) << c.answer;
        EXPECT_EQ(dlg.closes, c.closes ? 1 : 0) << c.answer;
        EXPECT_EQ(ui.icons().front(), MsgIcon::Confirmation);
    }
}

TEST(EditDialogTest, OkSavesWithoutAskingAndUnchangedClosesQuietly)
{
    // No message is queued: neither OK on a changed dialog nor rejecting an unchanged one may ask
    // anything.
    ScriptedServices ui; // no dialog expected
    ProbeDialog ok;
    ok.show();
    ok.markChanged();
    ok.okClicked();
    EXPECT_EQ(ok.result(), QDialog::Accepted);
    EXPECT_EQ(ok.saves, 1);
    EXPECT_EQ(ok.closes, 1);

    ProbeDialog quiet;
    quiet.show();
    // For an unchanged dialog closeData still runs once while saveData never does.
    quiet.reject();
    EXPECT_FALSE(quiet.isVisible());
    EXPECT_EQ(quiet.saves, 0);
    EXPECT_EQ(quiet.closes, 1);
}

TEST(EditDialogTest, RefusedSaveIsShownAndKeepsTheDialogOpen)
{
    ScriptedServices ui;
    ui.expectMessage("In /x/apinfo.dat kann nicht geschrieben werden");
    ProbeDialog dlg;
    dlg.failSave = true;
    dlg.show();
    dlg.markChanged();
    // The thrown WriteError becomes an error message naming the file; the dialog stays open and
    // closeData is not called.
    dlg.okClicked();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(dlg.okpressed);
    EXPECT_EQ(dlg.closes, 0);
    EXPECT_EQ(ui.icons().front(), MsgIcon::Error);
}

TEST(EditDialogTest, GuardShowsErrorsAndEndsTheCommand)
{
    ScriptedServices ui;
    ui.expectMessage("In /d/a.dat kann nicht geschrieben werden");
    bool after = false;
    // runGuarded shows the WriteError and returns false, so the statement after the throw never
    // runs.
    EXPECT_FALSE(runGuarded([&] {
        throw WriteError(QStringLiteral("/d/a.dat"));
        after = true;
    }));
    EXPECT_FALSE(after);
    // Returns true when the callable completes without throwing.
    EXPECT_TRUE(runGuarded([] {}));
}

namespace {

class CopyDialog : public EditDialog {
public:
    // The working copy is opened at once, so edits go to wc.path() and the committed file changes
    // only when commitWorkingCopies runs.
    explicit CopyDialog(const QString& committed) : wc(committed) { wc.open(); }
    WorkingCopy wc;
    int closes = 0;

protected:
    void saveData() override { commitWorkingCopies({&wc}); }
    void closeData() override { ++closes; }
};

} // namespace

// The committed file changed on disk while the dialog was open: No writes nothing and keeps
// the dialog open with its working copy; Yes commits and closes.
TEST(EditDialogTest, CommitOverAChangedFileAsksAndNoKeepsTheDialogOpen)
{
    TempDir dir;
    IniFile::dropCache();
    const QString committed = dir.write("K.dat", "[Kopfdaten]\r\nBeschreibung=alt\r\n");
    CopyDialog dlg(committed);
    dlg.show();
    // Edits the working copy; the next line then rewrites the committed file from outside the
    // dialog, which triggers the overwrite question.
    IniFile(dlg.wc.path()).writeString("Kopfdaten", "Beschreibung", "meins");
    dlg.markChanged();
    dir.write("K.dat", "[Kopfdaten]\r\nBeschreibung=fremder Stand\r\n");
    const QString question = QStringLiteral("Die Datei %1 wurde inzwischen von einem anderen Benutzer "
                                            "geändert.\r\n\r\nWollen Sie sie trotzdem überschreiben?")
                                 .arg(committed);
    {
        // Scoped so these expectations end with the block and the Yes round gets its own.
        ScriptedServices ui;
        ui.expectMessage(question, mrNo);
        dlg.okClicked();
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_FALSE(dlg.okpressed);
        EXPECT_EQ(dlg.closes, 0);
        // Exactly one message, the overwrite question.
        EXPECT_EQ(ui.messages().size(), 1);
    }
    EXPECT_EQ(dir.read("K.dat"), "[Kopfdaten]\r\nBeschreibung=fremder Stand\r\n");
    // The working copy survives the refusal, so a second OK can still commit it.
    EXPECT_TRUE(QFile::exists(dlg.wc.path()));
    {
        ScriptedServices ui;
        ui.expectMessage(question, mrYes);
        dlg.okClicked();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.closes, 1);
    }
    EXPECT_EQ(dir.read("K.dat"), "[Kopfdaten]\r\nBeschreibung=meins\r\n");
}

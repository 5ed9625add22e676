/*
 * Drives the memo editor dialog and the plain-text mode of the TFRTFEdit window against a
 * temporary project directory. ScriptedServices answers messages and file dialogs in the order
 * each test queues them. Memo editor tests install a dialog runner, so EditInMemoEditor hands its
 * modal dialog to a lambda that checks it, clicks a button and returns the dialog's result. Editor
 * window tests build TFRTFEdit directly, set FFileName and an optional title before show(), then
 * type, trigger actions and click the close button. The fixture swaps the global program settings
 * for each test and restores them afterwards.
 */
#include "ScriptedServices.h"
#include "TempDir.h"
#include "app/PrgSettings.h"
#include "gui/common/DirtyMarker.h"
#include "gui/text/RunDialog.h"
#include "gui/text/TFMemoEditor.h"
#include "gui/text/TFRTFEdit.h"
#include "gui/text/TextModuleButtons.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"
#include "platform/FontNames.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

class EditorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings are one global object, so copying it here and back in TearDown keeps one
        // test's changes out of the next.
        saved = prg();
        // The project path ends in a slash because the tests append file names to it directly.
        prg().aktprojekt = dir.path() + "/00001/";
        prg().isarchiv = false;
        Fs::makePath(prg().aktprojekt);
    }
    void TearDown() override
    {
        // An empty runner makes later dialogs run normally instead of through the lambda of a
        // finished test.
        setDialogRunner({});
        prg() = saved;
    }
    TempDir dir;
    TPrgSettings saved;
};

TEST_F(EditorsTest, MemoEditorTakesTextAndSelectionInAndOut)
{
    ScriptedServices ui;
    QPlainTextEdit field;
    field.setPlainText("Erste Zeile\nZweite Zeile");
    QTextCursor c(field.document());
    // Positions 6 to 11 select the second word of "Erste Zeile", which the dialog must show
    // selected.
    c.setPosition(6);
    c.setPosition(11, QTextCursor::KeepAnchor);
    field.setTextCursor(c);
    prg().editorschriftname = "Gibt es nicht";
    prg().editorschriftgroesse = 14;

    setDialogRunner([](QDialog& d) {
        auto& ed = dynamic_cast<TFMemoEditor&>(d);
        ed.show();
        EXPECT_EQ(ed.windowTitle(), "Daten - Arbeitsaufgabe");
        EXPECT_EQ(ed.Memo1->textCursor().selectedText(), "Zeile");
        // An unknown font name selects the first font of the list, and that font is applied.
        EXPECT_EQ(ed.CBSchriftname->currentIndex(), 0);
        EXPECT_EQ(ed.Memo1->font().family(), ResolveFontFamily(ed.CBSchriftname->itemText(0)));
        EXPECT_EQ(ed.Memo1->font().pointSize(), 14);
        EXPECT_EQ(ed.marker()->text(), "");
        QTextCursor e = ed.Memo1->textCursor();
        // Typing replaces the selected word, which gives "Erste Satz" on the first line and sets
        // the marker.
        e.insertText("Satz");
        EXPECT_EQ(ed.marker()->text(), "Geändert");
        e.setPosition(0);
        // Positions 0 to 5 cover "Erste"; the field must get this selection back on OK.
        e.setPosition(5, QTextCursor::KeepAnchor);
        ed.Memo1->setTextCursor(e);
        // Picks the last font of the list, so the stored name afterwards differs from the unknown
        // one set above.
        ed.CBSchriftname->setCurrentIndex(ed.CBSchriftname->count() - 1);
        ed.BtnOK->click();
        return ed.result();
    });
    // The field takes the dialog's text and selection only when OK closes it, and the call then
    // returns true.
    EXPECT_TRUE(EditInMemoEditor(&field, "Daten - Arbeitsaufgabe"));
    EXPECT_EQ(field.toPlainText(), "Erste Satz\nZweite Zeile");
    EXPECT_EQ(field.textCursor().selectedText(), "Erste");
    EXPECT_NE(prg().editorschriftname, "Gibt es nicht"); // stored on OK
    // The field's undo takes the whole edit back.
    field.undo();
    EXPECT_EQ(field.toPlainText(), "Erste Zeile\nZweite Zeile");
}

TEST_F(EditorsTest, MemoEditorKeepsNonBreakingSpaces)
{
    ScriptedServices ui;
    const QString text = QString::fromUtf8("z.\u00A0B. 85\u00A0dB(A)\nzweite Zeile");
    QPlainTextEdit field;
    field.setPlainText(text);
    setDialogRunner([](QDialog& d) {
        auto& ed = dynamic_cast<TFMemoEditor&>(d);
        ed.show();
        // Inserting empty text at the cursor sends the editor's text through OK without changing a
        // character.
        ed.Memo1->textCursor().insertText("");
        ed.BtnOK->click();
        return ed.result();
    });
    EXPECT_TRUE(EditInMemoEditor(&field, "Memo"));
    // fieldText is compared instead of toPlainText, because the document's plain text gives U+00A0
    // as an ordinary blank.
    EXPECT_EQ(fieldText(&field), text);
}

TEST_F(EditorsTest, MemoEditorCancelKeepsFieldAndFontSetting)
{
    ScriptedServices ui;
    QPlainTextEdit field;
    field.setPlainText("Text");
    prg().editorschriftname = "Arial";
    setDialogRunner([](QDialog& d) {
        auto& ed = dynamic_cast<TFMemoEditor&>(d);
        ed.show();
        EXPECT_EQ(ed.CBSchriftname->currentText(), "Arial");
        ed.Memo1->setPlainText("anders");
        // Text, font and size are all changed before Cancel, so the checks below show that none of
        // them reaches the field or the settings.
        ed.CBSchriftname->setCurrentIndex(0);
        ed.EditSchriftgroesse->setValue(20);
        // The size box takes effect on the memo at once, before OK.
        EXPECT_EQ(ed.Memo1->font().pointSize(), 20);
        ed.BtnAbbrechen->click(); // no question, even though the text changed
        return ed.result();
    });
    EXPECT_FALSE(EditInMemoEditor(&field, "x"));
    EXPECT_EQ(field.toPlainText(), "Text");
    EXPECT_EQ(prg().editorschriftname, "Arial");
    EXPECT_TRUE(ui.allUsed());
}

// Inserts through a cursor and sets that cursor back, so the editor sees both the edit and the
// cursor move, as it would after typing.
void type(TFRTFEdit& ed, const QString& text)
{
    QTextCursor c = ed.Editor->textCursor();
    c.insertText(text);
    ed.Editor->setTextCursor(c);
}

TEST_F(EditorsTest, NewFileIsCreatedOnSaveQuestionAtClose)
{
    ScriptedServices ui;
    const QString file = prg().aktprojekt + "Vorgaenge.txt";
    TFRTFEdit ed;
    ed.nodbtitel = "Allgemeine Beschreibung der Arbeitsabläufe";
    // The file does not exist yet, and show() must open an empty text instead of failing.
    ed.FFileName = file;
    ed.show();
    EXPECT_EQ(ed.windowTitle(), "Allgemeine Beschreibung der Arbeitsabläufe - Vorgaenge.txt");
    EXPECT_EQ(ed.Editor->toPlainText(), "");
    EXPECT_FALSE(ed.ToolBar->isVisible());
    EXPECT_FALSE(ed.Ruler->isVisible());
    EXPECT_FALSE(ed.BearbeitenSchrift->isEnabled());
    EXPECT_EQ(ed.StatusFile->text(), file);
    type(ed, "Späne\nabfegen");
    EXPECT_EQ(ed.StatusMarker->text(), "Geändert");
    EXPECT_EQ(ed.StatusPos->text(), "Zeile:   2   Spalte:   8");
    EXPECT_TRUE(ed.BearbeitenRueckgaengig->isEnabled());

    // Yes to the save question at close writes the new file before the window hides.
    ui.expectMessage("Änderungen speichern in " + file + "?", mrYes);
    ed.BtnSchliessen->click();
    EXPECT_FALSE(ed.isVisible());
    // The bytes show CR LF line breaks, a single byte for the umlaut and no line break after the
    // last line.
    EXPECT_EQ(dir.read("00001/Vorgaenge.txt"), "Sp\xE4ne\r\nabfegen");
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(EditorsTest, ExistingFileIsLoadedAndPastedFormattingIsNotWritten)
{
    ScriptedServices ui;
    dir.write("00001/Pruefer.txt", "M\xFCller\r\nSchmidt\r\n");
    TFRTFEdit ed;
    ed.FFileName = prg().aktprojekt + "Pruefer.txt";
    ed.show();
    EXPECT_EQ(ed.Editor->toPlainText(), "Müller\nSchmidt\n");
    EXPECT_EQ(ed.StatusMarker->text(), "");
    // The clipboard takes ownership of the mime data, so the test does not delete it.
    auto* mime = new QMimeData;
    mime->setHtml("<b>Meier</b>");
    mime->setText("Meier");
    QApplication::clipboard()->setMimeData(mime);
    ed.Editor->moveCursor(QTextCursor::End);
    // The plain-text editor takes only the text of the HTML, so the bold never reaches the file.
    ed.Editor->paste();
    ed.DateiSpeichern->trigger();
    EXPECT_EQ(dir.read("00001/Pruefer.txt"), "M\xFCller\r\nSchmidt\r\nMeier");
    // Saving clears the marker, so the close below asks nothing.
    EXPECT_EQ(ed.StatusMarker->text(), "");
    ed.BtnSchliessen->click(); // nothing modified: no question
    EXPECT_FALSE(ed.isVisible());
}

TEST_F(EditorsTest, NewAndDropAskBeforeDiscardingChanges)
{
    ScriptedServices ui;
    const QString other = dir.write("anderes.txt", "anderer Text");
    TFRTFEdit ed;
    ed.FFileName = prg().aktprojekt + "Verantw.txt";
    ed.show();
    type(ed, "Chef");

    // Cancel keeps the text and the file name, and the New action does nothing.
    ui.expectMessage("Änderungen speichern in", mrCancel);
    ed.DateiNeu->trigger();
    EXPECT_EQ(ed.Editor->toPlainText(), "Chef");

    ui.expectMessage("Änderungen speichern in", mrNo);
    // No discards "Chef" without writing Verantw.txt. Only the first dropped file is loaded; the
    // second path has no effect.
    ed.DropFiles({other, "/egal"});
    EXPECT_EQ(ed.Editor->toPlainText(), "anderer Text");
    EXPECT_EQ(ed.FFileName, other);
    EXPECT_FALSE(Fs::exists(prg().aktprojekt + "Verantw.txt"));

    type(ed, "X");
    ui.expectMessage("Änderungen speichern in", mrNo);
    ed.DateiNeu->trigger();
    EXPECT_EQ(ed.Editor->toPlainText(), "");
    // After New, the file name is the untitled name and the window title shows it.
    EXPECT_EQ(ed.FFileName, "Unbenannt");
    EXPECT_EQ(ed.windowTitle(), "VELOR Editor - Unbenannt");

    // Yes on an untitled text, then cancelling the save dialog: the window stays open.
    type(ed, "neu");
    // An empty path from the save dialog counts as cancelled, so closing stops and the text
    // remains.
    ui.expectMessage("Änderungen speichern in Unbenannt?", mrYes).expectSaveFile("");
    ed.BtnSchliessen->click();
    EXPECT_TRUE(ed.isVisible());
    EXPECT_EQ(ed.Editor->toPlainText(), "neu");

    // Save as onto an existing file asks first.
    ui.expectSaveFile(other).expectMessage("überschreiben ?", mrYes);
    // The overwrite question comes after the file is chosen. Yes writes the text over the other
    // file, and the editor takes that file's name.
    ed.DateiSpeichernUnter->trigger();
    EXPECT_EQ(dir.read("anderes.txt"), "neu");
    EXPECT_EQ(ed.windowTitle(), "VELOR Editor - anderes.txt");
    ASSERT_FALSE(ui.fileRequests().empty());
    // The plain-text editor offers a text-file filter in its save dialog.
    EXPECT_TRUE(ui.fileRequests().back().filter.startsWith("Text-Dateien"));
    ed.BtnSchliessen->click();
    EXPECT_FALSE(ed.isVisible());
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(EditorsTest, ArchiveModeNeverWrites)
{
    ScriptedServices ui;
    prg().isarchiv = true;
    dir.write("00001/Vorgaenge.txt", "alt");
    TFRTFEdit ed;
    ed.nodbtitel = "Titel";
    ed.FFileName = prg().aktprojekt + "Vorgaenge.txt";
    ed.show();
    EXPECT_EQ(ed.windowTitle(), "Titel - Vorgaenge.txt (schreibgeschützt)");
    // In archive mode, every action listed here that could change or write a file is disabled.
    for (QAction* a : {ed.DateiNeu, ed.DateiOeffnen, ed.DateiSpeichern, ed.DateiSpeichernUnter,
                       ed.BearbeitenAusschneiden, ed.BearbeitenEinfuegen})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    type(ed, "neu ");
    ed.Editor->selectAll();
    // A selection enables copy but not cut, because cut would change the text.
    EXPECT_FALSE(ed.BearbeitenAusschneiden->isEnabled());
    EXPECT_TRUE(ed.BearbeitenKopieren->isEnabled());
    // Closing a changed read-only text shows this notice instead of a save question, and nothing
    // is written.
    ui.expectMessage("Das Projekt ist schreibgeschützt. Änderungen können nicht gesichert werden.");
    ed.BtnSchliessen->click();
    EXPECT_FALSE(ed.isVisible());
    EXPECT_EQ(dir.read("00001/Vorgaenge.txt"), "alt");
    EXPECT_TRUE(ui.allUsed());
}

} // namespace

TEST_F(EditorsTest, MemoEditorDrawsAStoredNameLikeThePrintAndKeepsIt)
{
    ScriptedServices ui;
    QPlainTextEdit field;
    field.setPlainText("Text");
    prg().editorschriftname = "Courier New";
    prg().editorschriftgroesse = 12;
    QString drawn;
    setDialogRunner([&](QDialog& d) {
        auto& ed = dynamic_cast<TFMemoEditor&>(d);
        ed.show();
        EXPECT_EQ(ed.CBSchriftname->currentText(), "Courier New");
        // QFontInfo reports the family the font system actually used for the stored name.
        drawn = QFontInfo(ed.Memo1->font()).family();
        ed.BtnOK->click();
        return ed.result();
    });
    EXPECT_TRUE(EditInMemoEditor(&field, "x"));
    // The drawn family differs from the stored name, yet OK keeps the stored name in the settings.
    EXPECT_EQ(drawn, "Liberation Mono");
    EXPECT_EQ(prg().editorschriftname, "Courier New"); // not the family it was drawn with
    EXPECT_EQ(prg().editorschriftgroesse, 12);
}

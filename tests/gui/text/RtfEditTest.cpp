/*
 * Tests the rich-text mode of TFRTFEdit: loading and saving RTF, toolbar formatting, the indent
 * ruler, RTF on the clipboard, the read-only box of the open dialog and failed reads. allowrtf is
 * set before show(), and together with the file it decides whether the editor works as rich or as
 * plain text. Files the editor writes are read back with readRtf into a separate QTextDocument,
 * which checks what was actually stored. Ruler markers are moved by synthetic mouse events, and
 * their values are compared as RulerIndents. ScriptedServices answers messages and file dialogs,
 * and the fixture restores its copy of the global settings after each test.
 */
#include "ScriptedServices.h"
#include "TempDir.h"
#include "app/PrgSettings.h"
#include "gui/text/TFRTFEdit.h"
#include "gui/text/TextRuler.h"
#include "platform/FileSystem.h"
#include "text/DocumentFormat.h"
#include "text/RtfReader.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

class RtfEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = prg();
        prg().aktprojekt = dir.path() + "/00001/";
        prg().isarchiv = false;
        Fs::makePath(prg().aktprojekt);
    }
    void TearDown() override { prg() = saved; }
    TempDir dir;
    TPrgSettings saved;
};

// Selects length characters from start; the anchor stays at start, so the selection runs forwards.
void selectWord(TFRTFEdit& ed, int start, int length)
{
    QTextCursor c = ed.Editor->textCursor();
    c.setPosition(start);
    c.setPosition(start + length, QTextCursor::KeepAnchor);
    ed.Editor->setTextCursor(c);
}

// Sends press, move and release straight to the marker with sendEvent, so the ruler has handled
// the whole drag when the call returns.
void drag(QWidget* marker, int dx)
{
    // Press and move use the marker's own coordinates, and only the move is shifted by dx.
    const QPointF at(marker->width() / 2.0, marker->height() / 2.0);
    const QPointF to = at + QPointF(dx, 0);
    QMouseEvent press(QEvent::MouseButtonPress, at, marker->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(marker, &press);
    QMouseEvent move(QEvent::MouseMove, to, marker->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(marker, &move);
    const QPointF end(marker->width() / 2.0, marker->height() / 2.0);
    QMouseEvent release(QEvent::MouseButtonRelease, end, marker->mapToGlobal(end), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(marker, &release);
}

TEST_F(RtfEditTest, RichFileIsFormattedSavedAndReadBack)
{
    ScriptedServices ui;
    // The file has a font table and a size, and it is opened as RTF in rich mode.
    const QString file =
        dir.write("00001/Kopf.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 "
                                    "Kopfzeile mit Fett\\par zweite}");
    {
        TFRTFEdit ed;
        ed.nodbtitel = "VELOR";
        ed.FFileName = file;
        // Rich mode must be allowed before show(), because show() loads the file and chooses the
        // mode.
        ed.allowrtf = true;
        ed.show();
        EXPECT_TRUE(ed.format().isRich());
        EXPECT_TRUE(ed.ToolBar->isVisible());
        EXPECT_TRUE(ed.Ruler->isVisible());
        EXPECT_TRUE(ed.BearbeitenSchrift->isEnabled());
        EXPECT_EQ(ed.Editor->toPlainText(), "Kopfzeile mit Fett\nzweite");
        EXPECT_EQ(ed.StatusMarker->text(), "");

        // Positions 14 to 18 hold "Fett", since "Kopfzeile mit " is 14 characters long.
        selectWord(ed, 14, 4);
        // Bold applies to the selection, while centring and the bullet list apply to the whole
        // first paragraph.
        ed.FormatFett->trigger();
        ed.FormatZentriert->trigger();
        ed.FormatAufzaehlung->trigger();
        EXPECT_TRUE(ed.FormatFett->isChecked());
        EXPECT_EQ(ed.StatusMarker->text(), "Geändert");
        ed.DateiSpeichern->trigger();
        EXPECT_EQ(ed.StatusMarker->text(), "");
    }
    // The editor no longer exists here, so the test checks only what DateiSpeichern wrote.
    const QByteArray bytes = *Fs::readAll(file);
    EXPECT_TRUE(bytes.startsWith("{\\rtf1"));
    QTextDocument doc;
    readRtf(doc, bytes);
    const QTextBlock first = doc.begin();
    EXPECT_EQ(first.text(), "Kopfzeile mit Fett");
    EXPECT_EQ(first.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    ASSERT_TRUE(first.textList());
    bool bold = false, plain = false;
    // The bold word ends up as its own fragment, and both fragments are found by their exact text.
    for (auto it = first.begin(); !it.atEnd(); ++it) {
        if (it.fragment().text() == "Fett")
            bold = it.fragment().charFormat().fontWeight() == QFont::Bold;
        if (it.fragment().text() == "Kopfzeile mit ")
            plain = it.fragment().charFormat().fontWeight() == QFont::Normal;
    }
    EXPECT_TRUE(bold);
    EXPECT_TRUE(plain);
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(RtfEditTest, RulerMarkersFollowAndSetTheIndents)
{
    ScriptedServices ui;
    // RTF gives indents in twips, 20 to the point: \li600 is 30 pt, \fi-300 is -15 pt and \ri240
    // is 12 pt. The second \pard resets them for the second paragraph.
    const QString file =
        dir.write("00001/E.rtf", "{\\rtf1 \\pard\\li600\\fi-300\\ri240 eins\\par\\pard zwei}");
    TFRTFEdit ed;
    ed.FFileName = file;
    ed.allowrtf = true;
    ed.show();
    TextRuler* ruler = ed.Ruler;
    // The ruler shows the indents of the paragraph that holds the cursor, so the cursor moves into
    // the first paragraph.
    ed.Editor->moveCursor(QTextCursor::Start);
    // \li600 \fi-300: first line at 15 pt, the others 15 pt further; right indent 12 pt.
    EXPECT_EQ(ruler->indents(), (RulerIndents{15, 15, 12}));
    EXPECT_EQ(ruler->FirstInd->x(), 22);
    // The first-line and left markers stand 20 pixels apart for 15 points, so one point is 4/3 of
    // a pixel, and the 8-pixel drag below is 6 points.
    EXPECT_EQ(ruler->LeftInd->x(), 42);
    EXPECT_EQ(ruler->RightInd->x(), ruler->width() - 6 - 24);

    drag(ruler->LeftInd, 8); // six points further right
    EXPECT_EQ(ruler->indents(), (RulerIndents{15, 21, 12}));
    // The second value counts from the first-line indent. The left edge stays at 15 + 21 = 36 pt,
    // so when the first line moves to 0 the offset becomes 36.
    drag(ruler->FirstInd, -20); // first line to 0 pt; the other lines stay
    EXPECT_EQ(ruler->indents(), (RulerIndents{0, 36, 12}));
    // Dragging the right marker 12 pixels to the left adds 9 pt to the right indent, from 12 to
    // 21.
    drag(ruler->RightInd, -12);
    EXPECT_EQ(ruler->indents(), (RulerIndents{0, 36, 21}));
    // The drags change the paragraph's own format, not only the ruler.
    EXPECT_EQ(indentsOf(ed.Editor->document()->begin().blockFormat()), (RulerIndents{0, 36, 21}));
    EXPECT_EQ(ed.StatusMarker->text(), "Geändert");

    ed.Editor->moveCursor(QTextCursor::End);
    // In the second paragraph the ruler shows that paragraph's zero indents.
    EXPECT_EQ(ruler->indents(), (RulerIndents{0, 0, 0}));
    ed.DateiSpeichern->trigger();
    QTextDocument back;
    readRtf(back, *Fs::readAll(file));
    // The dragged indents survive saving as RTF and reading the file back.
    EXPECT_EQ(indentsOf(back.begin().blockFormat()), (RulerIndents{0, 36, 21}));
}

TEST_F(RtfEditTest, ClipboardCarriesRtfInRichModeOnly)
{
    ScriptedServices ui;
    TFRTFEdit ed;
    ed.FFileName = prg().aktprojekt + "neu.rtf";
    ed.allowrtf = true;
    ed.show();
    QTextCursor c = ed.Editor->textCursor();
    QTextCharFormat italic;
    italic.setFontItalic(true);
    c.insertText("schräg", italic);
    ed.Editor->selectAll();
    // In rich mode, copying puts an RTF version next to the plain text on the clipboard, and the
    // italic appears in it as the \i control word.
    ed.BearbeitenKopieren->trigger();
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->text(), "schräg");
    ASSERT_TRUE(copied->hasFormat("text/rtf"));
    EXPECT_TRUE(copied->data("text/rtf").contains("\\i"));

    // RTF from another program is pasted with its formatting.
    auto* mime = new QMimeData;
    mime->setData("text/rtf", "{\\rtf1 {\\b dick}{\\ul unter}}");
    // The plain text differs from the RTF, so the expected result shows that the RTF was pasted.
    mime->setText("falsch");
    QApplication::clipboard()->setMimeData(mime);
    EXPECT_TRUE(ed.BearbeitenEinfuegen->isEnabled());
    ed.Editor->moveCursor(QTextCursor::End);
    ed.BearbeitenEinfuegen->trigger();
    EXPECT_EQ(ed.Editor->toPlainText(), "schrägdickunter");
    const QTextBlock b = ed.Editor->document()->begin();
    bool bold = false;
    for (auto it = b.begin(); !it.atEnd(); ++it)
        if (it.fragment().text() == "dick")
            bold = it.fragment().charFormat().fontWeight() == QFont::Bold;
    EXPECT_TRUE(bold);

    // The plain-text editor copies and pastes text alone.
    TFRTFEdit plain;
    // Without allowrtf and with a .txt name, this editor works in plain mode.
    plain.FFileName = prg().aktprojekt + "neu.txt";
    plain.show();
    auto* rtfOnly = new QMimeData;
    rtfOnly->setData("text/rtf", "{\\rtf1 nur rtf}");
    QApplication::clipboard()->setMimeData(rtfOnly);
    // Paste is offered only when the clipboard holds plain text, not RTF alone.
    EXPECT_FALSE(plain.BearbeitenEinfuegen->isEnabled());
    QTextCursor pc = plain.Editor->textCursor();
    pc.insertText("abc");
    plain.Editor->selectAll();
    plain.BearbeitenKopieren->trigger();
    EXPECT_FALSE(QApplication::clipboard()->mimeData()->hasFormat("text/rtf"));
}

TEST_F(RtfEditTest, OpenDialogReadOnlyBoxMakesTheTextReadOnly)
{
    ScriptedServices ui;
    const QString a = dir.write("a.rtf", "{\\rtf1 A}");
    const QString b = dir.write("b.txt", "B");
    TFRTFEdit ed;
    ed.allowrtf = true;
    ed.show();
    // The second argument answers the read-only box of the open dialog.
    ui.expectOpenFile(a, true);
    ed.DateiOeffnen->trigger();
    ASSERT_FALSE(ui.fileRequests().empty());
    // A non-null readOnly pointer shows that the request offered the read-only box.
    EXPECT_NE(ui.fileRequests().back().readOnly, nullptr);
    EXPECT_TRUE(ui.fileRequests().back().filter.startsWith("Rich-Text-Dateien"));
    EXPECT_EQ(ed.Editor->toPlainText(), "A");
    EXPECT_TRUE(ed.Editor->isReadOnly());
    ui.expectOpenFile(b, false);
    ed.DateiOeffnen->trigger();
    // Opening the next file with the box unticked makes the editor writable again.
    EXPECT_EQ(ed.Editor->toPlainText(), "B"); // not RTF: read as plain text
    EXPECT_FALSE(ed.Editor->isReadOnly());
    EXPECT_TRUE(ui.allUsed());
}

// A file that exists but cannot be read: reading /proc/self/mem at its start fails.
bool unreadableFileAvailable()
{
    // Both conditions are needed: the path must be a regular file, and reading it must fail.
    return Fs::isFile("/proc/self/mem") && !Fs::readAll("/proc/self/mem");
}

TEST_F(RtfEditTest, FailedOpenKeepsThePreviousFileAndText)
{
    if (!unreadableFileAvailable())
        GTEST_SKIP() << "no unreadable regular file on this system";
    ScriptedServices ui;
    const QString file = dir.write("00001/Pruefer.txt", "Meier");
    TFRTFEdit ed;
    ed.nodbtitel = "Liste";
    ed.FFileName = file;
    ed.show();
    QTextCursor c = ed.Editor->textCursor();
    c.movePosition(QTextCursor::End);
    c.insertText(" und Schulz");

    // No discards the typed text, and the error message follows the failed read. The earlier file,
    // title, status and text all stay.
    ui.expectMessage("Änderungen speichern in", mrNo)
        .expectMessage("Die Datei /proc/self/mem kann nicht gelesen werden.");
    ed.DropFiles({"/proc/self/mem"});
    EXPECT_EQ(ed.FFileName, file);
    EXPECT_EQ(ed.windowTitle(), "Liste - Pruefer.txt");
    EXPECT_EQ(ed.StatusFile->text(), file);
    EXPECT_EQ(ed.Editor->toPlainText(), "Meier und Schulz");

    // Opening through the file dialog fails in the same way and leaves the same state.
    ui.expectMessage("Änderungen speichern in", mrNo)
        .expectOpenFile("/proc/self/mem")
        .expectMessage("kann nicht gelesen werden");
    ed.DateiOeffnen->trigger();
    EXPECT_EQ(ed.FFileName, file);
    // DateiSpeichern still writes to the earlier file, with the text typed before the failed
    // reads.
    ed.DateiSpeichern->trigger(); // saves where the text came from
    EXPECT_EQ(dir.read("00001/Pruefer.txt"), "Meier und Schulz");

    // Shown on an unreadable file: the text is untitled, so saving asks for a name.
    TFRTFEdit other;
    other.FFileName = "/proc/self/mem";
    ui.expectMessage("kann nicht gelesen werden");
    other.show();
    // When show() cannot read the given file, FFileName falls back to the untitled name.
    EXPECT_EQ(other.FFileName, TFRTFEdit::kUntitled);
    // An untitled text has no path, so saving asks for one, and the empty answer cancels.
    ui.expectSaveFile("");
    other.DateiSpeichern->trigger();
    EXPECT_TRUE(ui.allUsed());
}

} // namespace

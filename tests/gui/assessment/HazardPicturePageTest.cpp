/*
 * Tests the page that links one picture to a node of a work system. The fixture builds a temporary
 * program folder with the work-system folder daten/00001 and a source JPEG, and scripts the file
 * dialogs, messages, clock and random values. It also captures previews instead of opening a
 * viewer. Each test selects a node with ShowPictureState, clicks the page's buttons, and checks
 * the labels, pageIcon, the working copy under Bilder and the full-size copy under Bilder/Org. The
 * later tests check that replaced or removed copies stay on disk until commit or rollback decides
 * what happens to them.
 */
#include "gui/assessment/HazardPicturePage.h"

#include "ScriptedServices.h"
#include "TempDir.h"
#include "app/PrgSettings.h"
#include "gui/common/PictureAttachment.h"
#include "gui/common/TFViewBitmap.h"
#include "picture/Jpeg.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <cerrno>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

// Last path handed to the preview opener; SetUp clears it so each test sees only its own previews.
QString g_previewed;
// Write-fault hook: a target whose path contains /Bilder/Org gets 0 and every other target gets
// EACCES, so the full-size copy can be written while the working copy fails.
int refuseWorkingCopies(const QString& target)
{
    return target.contains(QStringLiteral("/Bilder/Org")) ? 0 : EACCES;
}
void recordPreview(QWidget*, const QString& path)
{
    g_previewed = path;
}

// Builds an in-memory JPEG of one colour at quality 85; the tests care only about its dimensions
// and bytes.
QByteArray jpegOf(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB888);
    img.fill(QColor(30, 120, 200));
    return *encodeJpeg(img, 85);
}

struct HazardPictureFixture : ::testing::Test {
    void SetUp() override
    {
        // Settings are process-wide, so each test starts from defaults and TearDown resets them
        // again.
        prg() = TPrgSettings{};
        prg().prgpfad = home.path() + u'/';
        prg().resizebitmaps = 2;
        ws = home.file(QStringLiteral("daten/00001/"));
        // Only Bilder is created here; Bilder/Org appears through putPicture or the page's own
        // copying.
        QDir().mkpath(ws + QStringLiteral("Bilder"));
        source = home.write(QStringLiteral("fotos/Halle.JPG"), jpegOf(1000, 1000));
        script.setNow(QDateTime(QDate(2026, 3, 14), QTime(10, 30)));
        // Swaps the viewer's opener for recordPreview and keeps the old one for TearDown, so
        // clicking Vorschau records a path instead of opening a window.
        previous = TFViewBitmap::setOpener(recordPreview);
        g_previewed.clear();
        // Called last, after the folders it refers to exist.
        page.setWorkSystem(ws);
    }
    void TearDown() override
    {
        TFViewBitmap::setOpener(previous);
        prg() = TPrgSettings{};
    }
    // How many of the two copies (working, full-size) exist.
    int copies(const QString& diskName) const
    {
        // Each exists() adds 0 or 1, so a name with only its working copy gives 1.
        return QFileInfo::exists(ws + QStringLiteral("Bilder/") + diskName) +
               QFileInfo::exists(ws + QStringLiteral("Bilder/Org/") + diskName);
    }
    // Stores a linked picture the way the page does: an 80x60 working copy and an 800x600
    // full-size copy under the same upper-case name.
    void putPicture(const QString& diskName)
    {
        home.write(QStringLiteral("daten/00001/Bilder/") + diskName, jpegOf(80, 60));
        home.write(QStringLiteral("daten/00001/Bilder/Org/") + diskName, jpegOf(800, 600));
    }
    void load(const QString& path)
    {
        // The answer must be queued before the click, because the click asks the scripted dialog
        // for the file.
        script.expectOpenFile(path);
        page.Bild->BtnBildLaden->click();
    }

    TempDir home;
    QString ws;
    QString source;
    ScriptedServices script;
    TFViewBitmap::Opener previous = nullptr;
    // Declared last, so it is built after the temp folder and scripted services and destroyed
    // before them.
    HazardPicturePage page;
};

// Disk name the first load in the scripted minute is expected to produce; the page reports it in
// lower case.
const QString kFirst = QStringLiteral("02BF5C4E.JPG"); // 14.03.2026 10:30

} // namespace

TEST_F(HazardPictureFixture, ShowsTheNodeState)
{
    EXPECT_EQ(page.Bild->BtnBildLaden->text(), QStringLiteral("Laden ..."));
    EXPECT_EQ(page.Bild->BtnBildEntfernen->text(), QStringLiteral("Entfernen"));
    EXPECT_EQ(page.Bild->BtnBildSpeichern->text(), QStringLiteral("Speichern ..."));
    EXPECT_EQ(page.Bild->BtnVorschau->text(), QStringLiteral("Vorschau"));
    // Empty names, the placeholder text in either case, the two-letter name ab and a path leading
    // out of the folder all show the placeholder with icon 0. 0a000001.jpg exists on disk and gets
    // icon 1; 0a000009.jpg has no files and gets icon 2.
    struct Case {
        QString stored;
        QString label;
        int icon;
    } cases[] = {
        {QString(), QStringLiteral("(Kein Bild verknüpft)"), 0},
        {QStringLiteral("(kein Bild verknüpft)"), QStringLiteral("(Kein Bild verknüpft)"), 0},
        {QStringLiteral("ab"), QStringLiteral("(Kein Bild verknüpft)"), 0},
        {QStringLiteral("../apinfo.dat"), QStringLiteral("(Kein Bild verknüpft)"), 0},
        {QStringLiteral("0a000001.jpg"), QStringLiteral("0a000001.jpg"), 1},
        {QStringLiteral("0a000009.jpg"), QStringLiteral("0a000009.jpg"), 2},
    };
    putPicture(QStringLiteral("0A000001.JPG"));
    for (const Case& c : cases) {
        page.ShowPictureState(c.stored, QStringLiteral("/fotos/x.jpg"));
        EXPECT_EQ(page.Bild->LabelBilddatei->text(), c.label) << c.stored.toStdString();
        EXPECT_EQ(page.pageIcon(), c.icon) << c.stored.toStdString();
        // Preview is offered whenever the icon is nonzero, so also for a linked name whose files
        // are missing.
        EXPECT_EQ(page.Bild->BtnVorschau->isEnabled(), c.icon != 0) << c.stored.toStdString();
        // The original-file label shows the second argument whatever the stored name is.
        EXPECT_EQ(page.LabelOrgDatei->text(), QStringLiteral("/fotos/x.jpg"));
    }
}

TEST_F(HazardPictureFixture, LoadKeepsTheFullSizeCopyAndReducesTheWorkingCopy)
{
    // Starts from a node without a picture, so this load adds a link rather than replacing one.
    page.ShowPictureState(QString(), QString());
    int changes = 0;
    QObject::connect(&page, &HazardPicturePage::changed, [&] { ++changes; });
    load(source);
    EXPECT_EQ(script.fileRequests().back().caption, QStringLiteral("Bild laden"));
    EXPECT_EQ(script.fileRequests().back().filter,
              QStringLiteral("Alle Bilder (*.jpg *.JPG *.jpeg *.JPEG)"));
    // Upper case on disk, lower case for the user and in the assessment file.
    EXPECT_TRUE(QFileInfo::exists(ws + QStringLiteral("Bilder/") + kFirst));
    EXPECT_EQ(home.read(QStringLiteral("daten/00001/Bilder/Org/") + kFirst),
              home.read(QStringLiteral("fotos/Halle.JPG")));
    // With resizebitmaps 2 the 1000x1000 source becomes a 458x458 working copy.
    EXPECT_EQ(JpegFileSize(ws + QStringLiteral("Bilder/") + kFirst), QSize(458, 458));
    EXPECT_EQ(page.bilddatei(), kFirst.toLower());
    EXPECT_EQ(page.Bild->LabelBilddatei->text(), kFirst.toLower());
    EXPECT_EQ(page.orgbilddatei(), source);
    EXPECT_EQ(page.LabelOrgDatei->text(), source);
    EXPECT_EQ(prg().letztesbild, source);
    EXPECT_EQ(page.pageIcon(), 1);
    // One successful load emits changed exactly once.
    EXPECT_EQ(changes, 1);

    // Preview shows the full-size copy, the editor the reduced one.
    page.Bild->BtnVorschau->click();
    EXPECT_EQ(g_previewed, ws + QStringLiteral("Bilder/Org/") + kFirst);
    // With the full-size copy gone, the preview falls back to the working copy.
    QFile::remove(ws + QStringLiteral("Bilder/Org/") + kFirst);
    page.Bild->BtnVorschau->click();
    EXPECT_EQ(g_previewed, ws + QStringLiteral("Bilder/") + kFirst);

    // The next load starts in the folder of the node's chosen file.
    script.setRandom({1});
    load(source);
    // The dialog opens in the folder of the node's original file, with that file's name
    // preselected.
    EXPECT_EQ(script.fileRequests().back().directory, home.file(QStringLiteral("fotos/")));
    EXPECT_EQ(script.fileRequests().back().fileName, QStringLiteral("Halle.JPG"));

    // Without reduction the working copy is the file as chosen.
    prg().resizebitmaps = 0;
    page.ShowPictureState(QString(), QString());
    load(source); // the first copy was dropped at once when it was replaced: its name is free
    EXPECT_EQ(home.read(QStringLiteral("daten/00001/Bilder/") + kFirst),
              home.read(QStringLiteral("fotos/Halle.JPG")));
}

TEST_F(HazardPictureFixture, ReplaceOnOneNodeMoveOnAndCancelOrSave)
{
    putPicture(QStringLiteral("0A000001.JPG"));
    putPicture(QStringLiteral("0A000002.JPG"));
    // Runs the same three node edits, then commits or rolls back, and returns the upper-case disk
    // names of the replacing picture and the new picture.
    const auto run = [&](bool save) {
        // Node 1 has a picture that is replaced; node 2 has one that is removed; node 3
        // gets a new one.
        page.ShowPictureState(QStringLiteral("0a000001.jpg"), QString());
        load(source);
        const QString replaced = page.bilddatei();
        page.ShowPictureState(QStringLiteral("0a000002.jpg"), QString());
        script.expectMessage(QStringLiteral("Wollen Sie das Bild wirklich löschen ?"), mrYes);
        page.Bild->BtnBildEntfernen->click();
        EXPECT_TRUE(page.bilddatei().isEmpty());
        page.ShowPictureState(QString(), QString());
        script.setRandom({9});
        load(source);
        const QString added = page.bilddatei();
        // The new picture must not reuse the name still pending for node 1.
        EXPECT_NE(added, replaced);
        // Nothing is deleted before the editor decides.
        EXPECT_EQ(copies(QStringLiteral("0A000001.JPG")), 2);
        EXPECT_EQ(copies(QStringLiteral("0A000002.JPG")), 2);
        // As the checks below show, commit with the two names in use removes both old pictures and
        // keeps both new ones, while rollback does the reverse.
        if (save)
            page.commit({replaced, added});
        else
            page.rollback();
        return std::pair{replaced.toUpper(), added.toUpper()};
    };

    const auto [r1, a1] = run(false);
    EXPECT_EQ(copies(QStringLiteral("0A000001.JPG")), 2);
    EXPECT_EQ(copies(QStringLiteral("0A000002.JPG")), 2);
    EXPECT_EQ(copies(r1), 0);
    EXPECT_EQ(copies(a1), 0);

    const auto [r2, a2] = run(true);
    EXPECT_EQ(copies(QStringLiteral("0A000001.JPG")), 0);
    EXPECT_EQ(copies(QStringLiteral("0A000002.JPG")), 0);
    EXPECT_EQ(copies(r2), 2);
    EXPECT_EQ(copies(a2), 2);
}

TEST_F(HazardPictureFixture, FailedImportKeepsTheOldPicture)
{
    putPicture(QStringLiteral("0A000001.JPG"));
    page.ShowPictureState(QStringLiteral("0a000001.jpg"), QStringLiteral("/alt/x.jpg"));
    // fehlt.jpg is never written, so copying it into Org fails and the page reports the error.
    script.expectOpenFile(home.file(QStringLiteral("fotos/fehlt.jpg")));
    script.expectMessage(
        QStringLiteral("Fehler beim Kopieren der Bilddatei in das Org-Verzeichnis.\r\n\r\nBitte "
                       "fragen Sie Ihren Administrator."));
    page.Bild->BtnBildLaden->click();
    EXPECT_EQ(page.Bild->LabelStatus->text(), QStringLiteral("Status: Fehler beim Kopieren"));
    // The failed load leaves the node's old link in place and the page icon at 2.
    EXPECT_EQ(page.pageIcon(), 2);
    EXPECT_EQ(page.bilddatei(), QStringLiteral("0a000001.jpg"));
    // A commit without names still leaves both copies of the linked picture.
    page.commit();
    EXPECT_EQ(copies(QStringLiteral("0A000001.JPG")), 2);

    // The working copy cannot be written: the full-size copy just made is removed again.
    Fs::setWriteFaultHook(refuseWorkingCopies);
    script.expectOpenFile(source);
    script.expectMessage(
        QStringLiteral("Fehler beim Kopieren der Bilddatei in das Bilder-Verzeichnis."));
    page.Bild->BtnBildLaden->click();
    // Reset at once so the later checks, and other tests, write normally.
    Fs::setWriteFaultHook(nullptr);
    // kFirst is the name this import would have used; neither its working copy nor its full-size
    // copy remains.
    EXPECT_EQ(copies(kFirst), 0);
    EXPECT_EQ(page.bilddatei(), QStringLiteral("0a000001.jpg"));
}

TEST_F(HazardPictureFixture, SaveCopyTextsAndReadOnlyArchive)
{
    // 0a000009.jpg has no files, so Speichern shows only the message asking for the administrator.
    page.ShowPictureState(QStringLiteral("0a000009.jpg"), QString());
    script.expectMessage(QStringLiteral("Bitte fragen Sie Ihren Adminstartor."));
    page.Bild->BtnBildSpeichern->click();

    putPicture(QStringLiteral("0A000001.JPG"));
    page.ShowPictureState(QStringLiteral("0a000001.jpg"), QString());
    // The scripted save dialog returns an empty path; only its filter is checked, and unlike the
    // load filter it admits BMP.
    script.expectSaveFile(QString());
    page.Bild->BtnBildSpeichern->click();
    EXPECT_EQ(script.fileRequests().back().filter,
              QStringLiteral("Alle Bilder (*.bmp *.BMP *.jpg *.JPG *.jpeg *.JPEG)"));

    // Read-only disables loading and removal but keeps preview available.
    page.setReadOnly(true);
    EXPECT_FALSE(page.Bild->BtnBildLaden->isEnabled());
    EXPECT_FALSE(page.Bild->BtnBildEntfernen->isEnabled());
    EXPECT_TRUE(page.Bild->BtnVorschau->isEnabled());
}

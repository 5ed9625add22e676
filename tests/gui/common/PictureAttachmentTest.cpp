/*
 * Tests the picture attachment panel, which shows a record's stored picture name, copies a chosen
 * image into the project's picture directory and defers deletions until its owner commits or rolls
 * back. The fixture builds a program directory with an empty picture directory and a small JPEG
 * source, fixes the scripted clock, and swaps the preview opener for one that records the path it
 * was asked to open. Tests click the panel's buttons, answer file and message dialogs through
 * ScriptedServices, then check labels, enabled states and which files exist. Stored names that
 * lead out of the picture directory must neither be deleted nor previewed.
 */
#include "gui/common/PictureAttachment.h"

#include "ScriptedServices.h"
#include "TempDir.h"
#include "app/PrgSettings.h"
#include "gui/common/TFViewBitmap.h"
#include "picture/Jpeg.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

QString g_previewed;
// Records the path the preview would open; cleared in SetUp so each test starts empty.
void recordPreview(QWidget*, const QString& path) { g_previewed = path; }

struct AttachmentFixture : ::testing::Test {
    void SetUp() override
    {
        // Reset to defaults so letztesbild and paths from other tests don't leak in; TearDown
        // resets again.
        prg() = TPrgSettings{};
        prg().prgpfad = home.path() + u'/';
        // Pictures live under daten/00001/Bilder below prgpfad; the trailing slash lets inPictures
        // append a bare file name.
        bilder = home.file(QStringLiteral("daten/00001/Bilder/"));
        QDir().mkpath(bilder);
        QImage img(40, 30, QImage::Format_RGB888);
        img.fill(Qt::red);
        // A real JPEG source, so loading, preview and the save-as byte comparison work on an
        // actual image file.
        SaveBitmapAsJpeg(img, home.file(QStringLiteral("quelle")), QStringLiteral("Foto.JPG"), 80);
        source = home.file(QStringLiteral("quelle/Foto.JPG"));
        // Fixing the scripted clock keeps copy names repeatable, so the first load in a test
        // yields kFirstCopy.
        script.setNow(QDateTime(QDate(2026, 3, 14), QTime(10, 30)));
        // setOpener returns the previous opener, kept so TearDown can restore it.
        previous = TFViewBitmap::setOpener(recordPreview);
        g_previewed.clear();
        pa.setPicturesDirectory(bilder);
    }
    void TearDown() override
    {
        TFViewBitmap::setOpener(previous);
        prg() = TPrgSettings{};
    }
    bool inPictures(const QString& name) const { return QFileInfo::exists(bilder + name); }

    TempDir home;
    QString bilder;
    QString source;
    ScriptedServices script;
    TFViewBitmap::Opener previous = nullptr;
    // Declared last, so it is destroyed before script and home.
    PictureAttachment pa;
};

const QString kFirstCopy = QStringLiteral("02BF5C4E.JPG"); // 14.03.2026 10:30

} // namespace

TEST_F(AttachmentFixture, ShowsTheStoredRecord)
{
    // The file exists only in lower case, yet the upper-case stored name gets status OK and a
    // lower-case label.
    home.write(QStringLiteral("daten/00001/Bilder/0a0b0c0d.jpg"), QByteArray());
    struct Case {
        QString stored;
        QString label;
        QString status;
        bool buttons;
    } cases[] = {
        {QStringLiteral("0A0B0C0D.JPG"), QStringLiteral("0a0b0c0d.jpg"), QStringLiteral("Status: OK"), true},
        {QStringLiteral("FEHLT000.JPG"), QStringLiteral("fehlt000.jpg"), QStringLiteral("Status: Datei nicht gefunden"), true},
        {QStringLiteral("../../apinfo.dat"), QStringLiteral("../../apinfo.dat"), QStringLiteral("Status: Datei nicht gefunden"), true},
        {QString(), PictureAttachment::kNoPicture, QStringLiteral("Status: - - -"), false},
        {PictureAttachment::kNoPicture, PictureAttachment::kNoPicture, QStringLiteral("Status: - - -"), false},
    };
    // A missing file keeps the buttons enabled; only an empty name or kNoPicture disables them and
    // shows the dashes.
    for (const Case& c : cases) {
        pa.setRecord(c.stored, QStringLiteral("/irgendwo/bild.jpg"));
        EXPECT_EQ(pa.LabelBilddatei->text(), c.label) << c.stored.toStdString();
        EXPECT_EQ(pa.LabelStatus->text(), c.status) << c.stored.toStdString();
        EXPECT_EQ(pa.BtnVorschau->isEnabled(), c.buttons);
        EXPECT_EQ(pa.BtnBildEntfernen->isEnabled(), c.buttons);
        EXPECT_EQ(pa.BtnBildSpeichern->isEnabled(), c.buttons);
    }
    // After the loop's last case the status uses the panel's own text color, while a missing file
    // with no source path turns it red.
    EXPECT_EQ(pa.LabelStatus->palette().color(QPalette::WindowText), pa.palette().color(QPalette::WindowText));
    pa.setRecord(QStringLiteral("FEHLT000.JPG"), QString());
    EXPECT_EQ(pa.LabelStatus->palette().color(QPalette::WindowText), QColor(255, 0, 0));
}

TEST_F(AttachmentFixture, LoadReplacesOnlyWhenTheOwnerCommits)
{
    home.write(QStringLiteral("daten/00001/Bilder/ALT00001.JPG"), "alt");
    pa.setRecord(QStringLiteral("ALT00001.JPG"), QStringLiteral("/alt/bild.jpg"));
    int changes = 0;
    QObject::connect(&pa, &PictureAttachment::changed, [&] { ++changes; });

    script.expectOpenFile(source);
    pa.BtnBildLaden->click();
    EXPECT_EQ(script.fileRequests().back().caption, QStringLiteral("Bild laden"));
    // The open dialog starts in the directory of the stored source path.
    EXPECT_EQ(script.fileRequests().back().directory, QStringLiteral("/alt/"));
    EXPECT_EQ(pa.copyName(), kFirstCopy);
    EXPECT_EQ(pa.LabelBilddatei->text(), kFirstCopy.toLower());
    EXPECT_EQ(pa.LabelStatus->text(), QStringLiteral("Status: OK"));
    EXPECT_EQ(pa.LabelStatus->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    EXPECT_EQ(pa.sourcePath(), source);
    EXPECT_EQ(prg().letztesbild, source);
    // The copy keeps the source's modification time.
    EXPECT_EQ(QFileInfo(bilder + kFirstCopy).lastModified(), QFileInfo(source).lastModified());
    // The old picture stays until commit, and changed fires once for the load.
    EXPECT_TRUE(inPictures(QStringLiteral("ALT00001.JPG")));
    EXPECT_EQ(changes, 1);

    // A second load in the same dialog drops the first copy at once.
    script.setRandom({7});
    // With the clock unchanged, the scripted random value makes this second copy's name differ
    // from the first.
    script.expectOpenFile(source);
    pa.BtnBildLaden->click();
    EXPECT_EQ(pa.copyName(), QStringLiteral("02BF5C55.JPG"));
    EXPECT_FALSE(inPictures(kFirstCopy));
    EXPECT_TRUE(inPictures(QStringLiteral("ALT00001.JPG")));

    // commit deletes the replaced old picture and keeps the latest copy.
    pa.commit();
    EXPECT_FALSE(inPictures(QStringLiteral("ALT00001.JPG")));
    EXPECT_TRUE(inPictures(QStringLiteral("02BF5C55.JPG")));
}

TEST_F(AttachmentFixture, CancelledDialogDeletesItsCopyAndKeepsTheOld)
{
    home.write(QStringLiteral("daten/00001/Bilder/ALT00001.JPG"), "alt");
    pa.setRecord(QStringLiteral("ALT00001.JPG"), QString());
    script.expectOpenFile(source);
    pa.BtnBildLaden->click();
    ASSERT_TRUE(inPictures(kFirstCopy));
    // rollback removes only the copy made in this dialog and leaves the stored picture.
    pa.rollback();
    EXPECT_FALSE(inPictures(kFirstCopy));
    EXPECT_TRUE(inPictures(QStringLiteral("ALT00001.JPG")));
}

TEST_F(AttachmentFixture, RemoveAsksAndDefersDeletion)
{
    home.write(QStringLiteral("daten/00001/Bilder/ALT00001.JPG"), "alt");
    pa.setRecord(QStringLiteral("ALT00001.JPG"), QStringLiteral("/alt/bild.jpg"));
    script.expectMessage(QStringLiteral("Wollen Sie das Bild wirklich löschen ?"), mrNo);
    // Answering No changes nothing.
    pa.BtnBildEntfernen->click();
    EXPECT_EQ(pa.copyName(), QStringLiteral("ALT00001.JPG"));

    script.expectMessage(QStringLiteral("Wollen Sie das Bild wirklich löschen ?"), mrYes);
    pa.BtnBildEntfernen->click();
    EXPECT_TRUE(pa.copyName().isEmpty());
    EXPECT_TRUE(pa.sourcePath().isEmpty());
    EXPECT_EQ(pa.LabelBilddatei->text(), PictureAttachment::kNoPicture);
    EXPECT_EQ(pa.LabelStatus->text(), QStringLiteral("Status: - - -"));
    EXPECT_FALSE(pa.BtnVorschau->isEnabled());
    // The picture is only marked for removal; commit performs the deletion.
    EXPECT_TRUE(inPictures(QStringLiteral("ALT00001.JPG")));
    pa.commit();
    EXPECT_FALSE(inPictures(QStringLiteral("ALT00001.JPG")));
}

TEST_F(AttachmentFixture, NamesFromDataFilesNeverReachOutside)
{
    // A data file one directory above the pictures, reached by the stored name ../apinfo.dat.
    const QString victim = home.write(QStringLiteral("daten/00001/apinfo.dat"), "[Bild]\r\n");
    pa.setRecord(QStringLiteral("../apinfo.dat"), QString());
    // A name that leaves the picture directory yields no copy path, so the remove and commit below
    // delete nothing.
    EXPECT_TRUE(pa.copyPath().isEmpty());
    script.expectMessage(QStringLiteral("Wollen Sie das Bild wirklich löschen ?"), mrYes);
    pa.BtnBildEntfernen->click();
    pa.commit();
    EXPECT_TRUE(QFileInfo::exists(victim));
    // Preview shows an administrator message instead of calling the opener.
    script.expectMessage(QStringLiteral("BItte wenden Sie sich an ihren Administrator."));
    pa.setRecord(QStringLiteral("../apinfo.dat"), QString());
    pa.BtnVorschau->click();
    EXPECT_TRUE(g_previewed.isEmpty());
}

TEST_F(AttachmentFixture, CopyFailureSaveAsAndPreview)
{
    // A source that does not exist makes the copy fail with an error message and status text, and
    // leaves no copy name.
    script.expectOpenFile(home.file(QStringLiteral("gibtsnicht.jpg")));
    script.expectMessage(QStringLiteral("Fehler beim Kopieren der Bilddatei.\r\n\r\nBitte fragen Sie Ihren Administrator."));
    pa.BtnBildLaden->click();
    EXPECT_EQ(pa.LabelStatus->text(), QStringLiteral("Status: Fehler beim Kopieren"));
    EXPECT_EQ(script.icons().back(), MsgIcon::Error);
    EXPECT_TRUE(pa.copyName().isEmpty());

    script.expectOpenFile(source);
    // A successful load after the failure still yields kFirstCopy, and preview opens that copy in
    // the picture directory, not the source.
    pa.BtnBildLaden->click();
    pa.BtnVorschau->click();
    EXPECT_EQ(g_previewed, bilder + kFirstCopy);

    const QString target = home.file(QStringLiteral("export/kopie.jpg"));
    QDir().mkpath(home.file(QStringLiteral("export")));
    script.expectSaveFile(target);
    script.expectMessage(QStringLiteral("Das Bild wurde kopiert."));
    // Save-as filters for JPEGs, proposes the source's file name and writes bytes equal to the
    // source.
    pa.BtnBildSpeichern->click();
    EXPECT_EQ(script.fileRequests().back().filter, QStringLiteral("Bilder (*.jpg *.JPG)"));
    EXPECT_EQ(script.fileRequests().back().fileName, QStringLiteral("Foto.JPG"));
    EXPECT_EQ(home.read(QStringLiteral("export/kopie.jpg")), home.read(QStringLiteral("quelle/Foto.JPG")));

    // With the copy gone, save-as and preview each report it, and save-as switches the status to
    // not found.
    QFile::remove(bilder + kFirstCopy);
    script.expectMessage(QStringLiteral("Die VELOR-Kopie des Bildes kann nicht gefunden werden."));
    pa.BtnBildSpeichern->click();
    EXPECT_EQ(pa.LabelStatus->text(), QStringLiteral("Status: Datei nicht gefunden"));
    script.expectMessage(QStringLiteral("Die Bilddatei ") + bilder + kFirstCopy + QStringLiteral(" kann nicht gefunden werden."));
    pa.BtnVorschau->click();
}

/*
 * Checks TFBearbAufloesung, the dialog that lists an assessment's pictures with the size of each
 * working copy under "Bilder/" and each full-size copy under "Bilder/Org/". It also resamples the
 * working copies to one of three levels. The fixture builds one work system whose assessment names
 * three pictures. FormShow fills the list and creates a missing full-size copy. Converting runs
 * row by row, emits rowConverted after each row and can be cancelled between rows. Further tests
 * cover an open archive, an assessment without pictures and the main-window menu item that opens
 * the dialog.
 */
#include "gui/assessment/TFBearbAufloesung.h"

#include "ScriptedServices.h"
#include "TempDir.h"
#include "app/AppLocale.h"
#include "app/PrgSettings.h"
#include "gui/app/TFMain.h"
#include "gui/common/TFViewBitmap.h"
#include "gui/text/RunDialog.h"
#include "ini/IniFile.h"
#include "picture/Jpeg.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

// Receives the path the dialog asks to preview. recordPreview is installed as the TFViewBitmap
// opener, so no viewer window opens during the test.
QString g_previewed;
void recordPreview(QWidget*, const QString& path)
{
    g_previewed = path;
}

// Builds a JPEG of the given size with a colour gradient so that the encoder has real content. The
// result of encodeJpeg is dereferenced without a check, so an encoding failure is not handled
// here.
QByteArray jpegOf(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixelColor(x, y, QColor((x * 3) % 256, (y * 5) % 256, 77));
    return *encodeJpeg(img, 85);
}

// A work system with one assessment of three pictures: a large one, a 1024 x 1024 one and
// one whose full-size copy is missing.
struct ResolutionFixture : ::testing::Test {
    void SetUp() override
    {
        // Starts from default settings and the C locale, so number formatting and paths do not
        // depend on the previous test.
        IniFile::dropCache();
        prg() = TPrgSettings{};
        setAppLocale(QLocale::c());
        ws = home.file(QStringLiteral("daten/00001/"));
        prg().aktprojekt = ws;
        // The tree lists nodes 1 to 4. Nodes 2, 3 and 4 name pictures in the .dat in lower case,
        // while the files are written in upper case. The first test expects the lower-case names
        // in the list.
        home.write(QStringLiteral("daten/00001/AB12CD34.tre"),
                   "[~Baumknoten]\r\nanzahl=4\r\n0=1\r\n1=2\r\n2=3\r\n3=4\r\n");
        home.write(QStringLiteral("daten/00001/AB12CD34.dat"),
                   "[Kopfdaten]\r\nBewertung=0\r\n[2]\r\nbilddatei=0a000001.jpg\r\n"
                   "[3]\r\nbilddatei=0a000002.jpg\r\n[4]\r\nbilddatei=0a000003.jpg\r\n");
        // Picture 1 has a 529 x 396 working copy and a 2000 x 1500 full-size copy. Picture 2 is
        // 1024 x 1024 in both places. Picture 3 has only a 300 x 200 working copy.
        home.write(QStringLiteral("daten/00001/Bilder/0A000001.JPG"), jpegOf(529, 396));
        home.write(QStringLiteral("daten/00001/Bilder/Org/0A000001.JPG"), jpegOf(2000, 1500));
        home.write(QStringLiteral("daten/00001/Bilder/0A000002.JPG"), jpegOf(1024, 1024));
        home.write(QStringLiteral("daten/00001/Bilder/Org/0A000002.JPG"), jpegOf(1024, 1024));
        home.write(QStringLiteral("daten/00001/Bilder/0A000003.JPG"), jpegOf(300, 200));
        // setOpener returns the opener that was active before; TearDown puts it back so the
        // recording stub does not outlive the fixture.
        previous = TFViewBitmap::setOpener(recordPreview);
        g_previewed.clear();
        dlg.bewertung = QStringLiteral("AB12CD34");
    }
    void TearDown() override
    {
        TFViewBitmap::setOpener(previous);
        setAppLocale(QLocale::c());
        prg() = TPrgSettings{};
    }
    // Returns an empty string for a cell without an item, so a missing cell fails the comparison
    // instead of dereferencing null.
    QString cell(int row, int col) const
    {
        const QTableWidgetItem* item = dlg.StringGrid1->item(row, col);
        return item ? item->text() : QString();
    }
    // Reads only the JPEG header of the working copy; an unreadable or missing file gives an empty
    // QSize.
    QSize working(const QString& name) const
    {
        return JpegFileSize(ws + QStringLiteral("Bilder/") + name).value_or(QSize());
    }

    TempDir home;
    QString ws;
    ScriptedServices script;
    TFViewBitmap::Opener previous = nullptr;
    TFBearbAufloesung dlg;
};

} // namespace

// Under the German locale the megapixel value uses a decimal comma. The value divides the pixel
// count by 1024 x 1024, so 529 x 396 = 209,484 gives 0,20 and 2000 x 1500 = 3,000,000 gives 2,86.
// The missing full-size copy of picture 3 is made from its working copy, so both columns show the
// same size and the file now exists.
TEST_F(ResolutionFixture, ListsSizesAndFillsTheMissingFullSizeCopy)
{
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("VELOR"));
    EXPECT_EQ(dlg.LabelTitel->text(),
              QStringLiteral("Bildauflösung für den Protokolldruck einstellen"));
    EXPECT_TRUE(dlg.RBNormal->isChecked());
    setAppLocale(QLocale(QLocale::German, QLocale::Germany));
    dlg.FormShow();
    ASSERT_EQ(dlg.StringGrid1->rowCount(), 3);
    EXPECT_EQ(dlg.StringGrid1->horizontalHeaderItem(1)->text(),
              QStringLiteral("Aktuelle Auflösung"));
    EXPECT_EQ(cell(0, 0), QStringLiteral("0a000001.jpg"));
    EXPECT_EQ(cell(0, 1), QStringLiteral("529 x 396 (0,20 MPixel)"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("2000 x 1500 (2,86 MPixel)"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("1024 x 1024 (1,00 MPixel)"));
    EXPECT_EQ(cell(2, 1), QStringLiteral("300 x 200 (0,06 MPixel)"));
    EXPECT_EQ(cell(2, 2), cell(2, 1));
    EXPECT_TRUE(QFileInfo::exists(ws + QStringLiteral("Bilder/Org/0A000003.JPG")));
    EXPECT_FALSE(dlg.GroupBoxFortschritt->isVisible());
    // With the preset "Normal" level the change button starts disabled, while the preview is
    // enabled because the first row is current.
    EXPECT_FALSE(dlg.BtnAendern->isEnabled());
    EXPECT_TRUE(dlg.BtnVorschau->isEnabled()); // row 1 is shown
    dlg.BtnVorschau->click();
    EXPECT_EQ(g_previewed, ws + QStringLiteral("Bilder/0A000001.JPG"));

    // A working copy that is gone: "( fehlt )", no preview.
    QFile::remove(ws + QStringLiteral("Bilder/0A000002.JPG"));
    setAppLocale(QLocale::c());
    dlg.BuildList();
    EXPECT_EQ(cell(1, 1), QStringLiteral("( fehlt )"));
    EXPECT_EQ(cell(1, 2), QStringLiteral("1024 x 1024 (1.00 MPixel)"));
    dlg.StringGrid1->setCurrentCell(1, 0);
    EXPECT_FALSE(dlg.BtnVorschau->isEnabled());
}

// Choosing "Hoch" enables the change button. The rowConverted handler presses cancel after the
// first row, so only picture 1 changes, to 836 x 627 (0.50 MPixel). The result label then counts 1
// of 3, and both buttons are off.
TEST_F(ResolutionFixture, ConvertsAllAndCancelsAfterTheFirstRow)
{
    dlg.FormShow();
    dlg.RBHoch->click();
    EXPECT_TRUE(dlg.BtnAendern->isEnabled());
    int rows = 0;
    QObject::connect(&dlg, &TFBearbAufloesung::rowConverted, [&](int) {
        ++rows;
        EXPECT_TRUE(dlg.BtnAbbrechen->isEnabled());
        dlg.BtnAbbrechen->click();
    });
    dlg.BtnAendern->click();
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(working(QStringLiteral("0A000001.JPG")), QSize(836, 627));
    EXPECT_EQ(dlg.LabelErgebnis->text(), QStringLiteral("1 von 3 Bildern umgerechnet."));
    EXPECT_NE(dlg.LabelErgebnis->text(), QStringLiteral("Alle Bilder umgerechnet."));
    EXPECT_FALSE(dlg.BtnAendern->isEnabled());
    EXPECT_FALSE(dlg.BtnAbbrechen->isEnabled());
    EXPECT_EQ(cell(0, 1), QStringLiteral("836 x 627 (0.50 MPixel)"));

    // The cancelling handler is removed so that the later runs convert every row.
    QObject::disconnect(&dlg, &TFBearbAufloesung::rowConverted, nullptr, nullptr);
    // "Normal" is resampled from the full-size copies: 1024 x 1024 becomes 458 x 458, about 0.20
    // MPixel like 529 x 396, while the 300 x 200 picture stays as it is. "Max" then restores the
    // full-size dimensions.
    dlg.RBNormal->click();
    dlg.BtnAendern->click();
    EXPECT_EQ(dlg.LabelErgebnis->text(), QStringLiteral("Alle Bilder umgerechnet."));
    EXPECT_EQ(working(QStringLiteral("0A000001.JPG")), QSize(529, 396));
    EXPECT_EQ(working(QStringLiteral("0A000002.JPG")), QSize(458, 458));
    EXPECT_EQ(working(QStringLiteral("0A000003.JPG")), QSize(300, 200));

    dlg.RBMax->click();
    dlg.BtnAendern->click();
    EXPECT_EQ(working(QStringLiteral("0A000001.JPG")), QSize(2000, 1500));
    EXPECT_EQ(working(QStringLiteral("0A000002.JPG")), QSize(1024, 1024));
}

// In an open archive the dialog only lists sizes. The missing full-size folder is not recreated,
// the level group is disabled, and even a direct call to BtnAendernClick leaves the working copy
// byte for byte unchanged.
TEST_F(ResolutionFixture, AnOpenArchiveIsOnlyShown)
{
    prg().isarchiv = true;
    QDir(ws + QStringLiteral("Bilder/Org")).removeRecursively();
    const QByteArray before = home.read(QStringLiteral("daten/00001/Bilder/0A000001.JPG"));
    dlg.FormShow();
    ASSERT_EQ(dlg.StringGrid1->rowCount(), 3);
    EXPECT_EQ(cell(0, 2), QStringLiteral("( fehlt )"));
    EXPECT_FALSE(QFileInfo::exists(ws + QStringLiteral("Bilder/Org")));
    EXPECT_FALSE(dlg.GroupBoxAufloesung->isEnabled());
    dlg.RBMax->setChecked(true);
    dlg.BtnAendernClick();
    EXPECT_EQ(home.read(QStringLiteral("daten/00001/Bilder/0A000001.JPG")), before);
    EXPECT_FALSE(QFileInfo::exists(ws + QStringLiteral("Bilder/Org")));
}

// A .dat without picture sections yields an empty list and the "no pictures" message. Only the
// close button stays usable.
TEST_F(ResolutionFixture, NoPictures)
{
    home.write(QStringLiteral("daten/00001/AB12CD34.dat"), "[Kopfdaten]\r\nBewertung=0\r\n");
    script.expectMessage(QStringLiteral("Es sind keine Bilder zum Bearbeiten vorhanden."));
    dlg.FormShow();
    EXPECT_EQ(dlg.StringGrid1->rowCount(), 0);
    EXPECT_FALSE(dlg.BtnAendern->isEnabled());
    EXPECT_FALSE(dlg.GroupBoxAufloesung->isEnabled());
    EXPECT_TRUE(dlg.BtnSchliessen->isEnabled());
}

// The dialog runner replaces modal execution. It records the assessment key of each resolution
// dialog and answers Rejected. VELOR_HOME points the main window at the temporary folder. The menu
// item is disabled until a work system exists. Without an assessment, one combined message is
// shown and no dialog runs.
TEST(MainWindowPictureQuality, ChoosesTheAssessmentAndOpensTheWindow)
{
    TempDir home;
    ScriptedServices ui;
    QStringList keys;
    setDialogRunner([&](QDialog& d) {
        if (auto* w = qobject_cast<TFBearbAufloesung*>(&d))
            keys.append(w->bewertung);
        return int(QDialog::Rejected);
    });
    IniFile::dropCache();
    prg() = TPrgSettings{};
    qputenv("VELOR_HOME", QFile::encodeName(home.path()));
    {
        TFMain main(home.file(QStringLiteral("velor")), {}, nullptr);
        EXPECT_TRUE(main.isWired(main.BearbAufloesungItem));
        EXPECT_FALSE(main.BearbAufloesungItem->isEnabled());
        main.DateiNeuItem->trigger();
        EXPECT_TRUE(main.BearbAufloesungItem->isEnabled());
        ui.expectMessage(QStringLiteral(
            "Dieses Arbeitssystem hat noch keine Bewertung. \r\n\r\nEs sind keine Bilder "
            "zum Bearbeiten vorhanden."));
        main.BearbAufloesungItem->trigger();
        EXPECT_TRUE(keys.isEmpty());

        const QString ws = prg().aktprojekt;
        // Creating a .dat and an empty .tre gives the work system an assessment, and the dialog is
        // then opened with its key in lower case.
        IniFile(ws + QStringLiteral("AAAA0001.dat"))
            .writeString(QStringLiteral("Kopfdaten"), QStringLiteral("beschreibung"),
                         QStringLiteral("Erste"));
        QFile(ws + QStringLiteral("AAAA0001.tre")).open(QIODevice::WriteOnly);
        main.BearbAufloesungItem->trigger();
        EXPECT_EQ(keys, QStringList{QStringLiteral("aaaa0001")});
        // Closing the main window shows the backup reminder, so it is scripted before FormClose.
        ui.expectMessage(QStringLiteral("Bitte denken Sie an Ihre Datensicherung."));
        main.FormClose();
    }
    // Resets the dialog runner, the environment variable and the settings, because all three are
    // process-wide.
    setDialogRunner({});
    qunsetenv("VELOR_HOME");
    prg() = TPrgSettings{};
}

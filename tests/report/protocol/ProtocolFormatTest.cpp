/*
 * Tests the protocol print-format file end to end. Loading a format that does not exist and saving
 * it must give the fixed default bytes below. A changed format must come back unchanged from a
 * save and a load, values outside the allowed ranges are clamped on reading, and a save that
 * cannot create its file leaves nothing behind. The remaining tests cover the helpers that pick
 * the start format, merge a format into a page setup, and decide whether a picture copy or a
 * format path belongs to the format folder. Each test that touches the disk works in its own
 * TempDir.
 */
#include "report/ProtocolFormat.h"

#include "TempDir.h"
#include "ini/IniFile.h"
#include "platform/Cp1252.h"

#include <gtest/gtest.h>

using namespace velor;
using namespace velor::report;

namespace {

// A default format as it is saved: "[Margin]" first (the file is created with it), then the
// sections in the order they are written.
QByteArray defaultFormatBytes()
{
    // Cp1252::encode gives each umlaut and ß a single byte, and every line ends in CRLF, so the
    // comparison checks the file's encoding, section order and key order as well as its values.
    return Cp1252::encode(
        QStringLiteral("[Margin]\r\n"
                       "top=20\r\n"
                       "bottom=20\r\n"
                       "right=20\r\n"
                       "left=25\r\n"
                       "[RTF-File 1]\r\n"
                       "filename=\r\n"
                       "active=0\r\n"
                       "[PrintPeview]\r\n"
                       "active=1\r\n"
                       "zoom=80\r\n"
                       "[PDF]\r\n"
                       "resolution=1\r\n"
                       "quality=90\r\n"
                       "withfonts=1\r\n"
                       "author=\r\n"
                       "titel=\r\n"
                       "thema=\r\n"
                       "keywords=\r\n"
                       "[Page Size]\r\n"
                       "format=1\r\n"
                       "[Body Titel]\r\n"
                       "fontname=Arial\r\n"
                       "fontsize=12\r\n"
                       "fontcolor=0\r\n"
                       "fontstyle=1\r\n"
                       "[Body Text]\r\n"
                       "fontname=Arial\r\n"
                       "fontsize=10\r\n"
                       "fontcolor=0\r\n"
                       "fontstyle=0\r\n"
                       "[Header]\r\n"
                       "enabled=1\r\n"
                       "height=10\r\n"
                       "distance=10\r\n"
                       "fontname=Arial\r\n"
                       "fontsize=10\r\n"
                       "fontcolor=0\r\n"
                       "fontstyle=0\r\n"
                       "kltyp=0\r\n"
                       "kltext=\r\n"
                       "klwidth=0\r\n"
                       "kmtyp=0\r\n"
                       "kmtext=\r\n"
                       "kmwidth=0\r\n"
                       "krtyp=0\r\n"
                       "krtext=\r\n"
                       "krwidth=0\r\n"
                       "flwidth=0\r\n"
                       "fmwidth=0\r\n"
                       "frwidth=0\r\n"
                       "orgbild1=\r\n"
                       "orgbild2=\r\n"
                       "orgbild3=\r\n"
                       "[Footer]\r\n"
                       "enabled=1\r\n"
                       "height=10\r\n"
                       "distance=10\r\n"
                       "fontname=Arial\r\n"
                       "fontsize=10\r\n"
                       "fontcolor=0\r\n"
                       "fontstyle=0\r\n"
                       "fltyp=0\r\n"
                       "fltext=\r\n"
                       "fmtyp=0\r\n"
                       "fmtext=\r\n"
                       "frtyp=0\r\n"
                       "frtext=\r\n"
                       "orgbild1=\r\n"
                       "orgbild2=\r\n"
                       "orgbild3=\r\n"
                       "[TitlePage]\r\n"
                       "headerenabled=1\r\n"
                       "footerenabled=1\r\n"
                       "asenabled=1\r\n"
                       "vorgenabled=1\r\n"
                       "anlenabled=1\r\n"
                       "imageenabled=1\r\n"
                       "imgwidth=90\r\n"
                       "imgheight=70\r\n"
                       "imgdist=15\r\n"
                       "startpage=1\r\n"
                       "autostart=1\r\n"
                       "seitentitel=Gefährdungsbeurteilung für das Arbeitssystem:\r\n"
                       "titelfontname=Arial\r\n"
                       "titelfontsize=14\r\n"
                       "titelfontcolor=0\r\n"
                       "titelfontstyle=1\r\n"
                       "asfontname=Arial\r\n"
                       "asfontsize=18\r\n"
                       "asfontcolor=0\r\n"
                       "asfontstyle=1\r\n"
                       "qstable=1\r\n"
                       "orgbild=\r\n"
                       "maximgwidth=0\r\n"
                       "qscells11=Erstellt\r\n"
                       "qscells21=Genehmigt\r\n"
                       "qscells31=Verteilt\r\n"
                       "qscells12=Name / Tel.:\r\n"
                       "qscells22=Name / Tel.:\r\n"
                       "qscells32=Name / Tel.:\r\n"
                       "[Description]\r\n"
                       "printelementa1=1\r\n"
                       "printelementa2=1\r\n"
                       "printelementa4=1\r\n"
                       "printelementa5=1\r\n"
                       "printelementa6=1\r\n"
                       "printelementa7=1\r\n"
                       "printelementb1=1\r\n"
                       "printelementb2=1\r\n"
                       "printelementb3=1\r\n"
                       "printelementb4=1\r\n"
                       "printelementb5=1\r\n"
                       "printelementb6=1\r\n"
                       "printelementb7=1\r\n"
                       "newpagea=1\r\n"
                       "newpageb=1\r\n"
                       "newpagec=1\r\n"
                       "newpaged=1\r\n"
                       "[GefStoffHeader]\r\n"
                       "bgcolor=65535\r\n"
                       "fontname=Arial\r\n"
                       "fontsize=10\r\n"
                       "fontcolor=0\r\n"
                       "fontstyle=1\r\n"
                       "[GefStoffTable]\r\n"
                       "fontname=Arial\r\n"
                       "fontsize=10\r\n"
                       "fontcolor=0\r\n"
                       "fontstyle=0\r\n"
                       "gridcolor=8421504\r\n"
                       "gridwidth=1\r\n"
                       "title=Gefahrstoffe\r\n"
                       "[Table]\r\n"
                       "colwidth1=70\r\n"
                       "col1enabled=1\r\n"
                       "colwidth2=60\r\n"
                       "resizeimage=1\r\n"
                       "minheight2=50\r\n"
                       "cbcolumn=0\r\n"
                       "cbcolwidth=30\r\n"
                       "cbcaption=\r\n"
                       "gmohne=0\r\n"
                       "gmmarkiert=0\r\n"
                       "gmblaukreuz=0\r\n"
                       "gmbereich=1\r\n"
                       "gmmin=0\r\n"
                       "gmmax=10\r\n"
                       "massnzeile=1\r\n"
                       "autopagenr=1\r\n"
                       "startpage=1\r\n"
                       "titel=Gefährdungen im Arbeitssystem\r\n"
                       "columncaptions=1\r\n"
                       "columncaption1=Gefährdung\r\n"
                       "columncaption2=Bild\r\n"
                       "columncaption3=Maßnahmen\r\n"
                       "showdf=0\r\n"
                       "headerfontname=Arial\r\n"
                       "headerfontsize=10\r\n"
                       "headerfontcolor=0\r\n"
                       "headerfontstyle=0\r\n"
                       "headerbackcol=16777215\r\n"
                       "bodybackcol=16777215\r\n"
                       "bodyfontname=Arial\r\n"
                       "bodyfontsize=10\r\n"
                       "bodyfontcolor=0\r\n"
                       "bodyfontstyle=0\r\n"
                       "gridcolor=0\r\n"
                       "gridthickness=2\r\n"));
}

} // namespace

// The format is loaded from a file that does not exist yet, and saving it must still write every
// key, including empty ones such as "filename=".
TEST(ProtocolFormat, ADefaultFormatIsSavedWithEveryKeyAndDefault)
{
    test::TempDir dir;
    const QString file = dir.file(QStringLiteral("Default.dfv"));
    // ASSERT stops the test here because a nonzero return is an error code, and then the file read
    // below would mean nothing.
    ASSERT_EQ(SaveProtocolFormat(file, LoadProtocolFormat(file)), 0);
    EXPECT_EQ(dir.read(QStringLiteral("Default.dfv")), defaultFormatBytes());
}

TEST(ProtocolFormat, AChangedFormatSurvivesSavingAndLoading)
{
    test::TempDir dir;
    const QString file = dir.file(QStringLiteral("Mein.dfv"));
    // The values below differ from the defaults shown above where a default is shown, for example
    // top 11 instead of 20, so a key lost on saving or loading shows up in the page comparison.
    ProtocolFormat f;
    TPage& p = f.page;
    p.rtfdatei1name = dir.file(QStringLiteral("anhang.rtf"));
    p.rtfdatei1enabled = true;
    p.usepreview = false;
    p.previewzoom = 120;
    p.pdfaufloesung = 1200;
    p.pdfqualitaet = 55;
    p.pdfmitfonts = false;
    p.pdfverfasser = QStringLiteral("Müller");
    p.pdftitel = QStringLiteral("Titel");
    p.pdfthema = QStringLiteral("Thema");
    p.pdfschluesselwoerter = QStringLiteral("a, b");
    // In the default file [Page Size] holds only a format number, yet the round trip must still
    // bring back 148 by 210.
    p.mm_seitenbreite = 148;
    p.mm_seitenhoehe = 210;
    p.mm_oben = 11;
    p.mm_unten = 12;
    p.mm_rechts = 13;
    p.mm_links = 14;
    p.headerfont = TFontDesc{255, QStringLiteral("Times New Roman"), 9, StyleBold | StyleItalic};
    p.headertype = {5, 6, 3};
    p.headertxt = {QStringLiteral("L"), QStringLiteral("M"), QStringLiteral("R")};
    // headerimage[0] is saved as "klimage" in [Header], which is the key checked further down
    // after unlinking.
    p.headerimage[0] = QStringLiteral("0a1b2c3d.jpg");
    // The three footer widths are written to [Header] as flwidth, fmwidth and frwidth, not to
    // [Footer], as the checks at the end show.
    p.headerwidth = {30, 0, 7};
    p.footerwidth = {1, 2, 3};
    // Type 7 is the largest header type the reader keeps (kltyp=9 reads back as 7 in the clamp
    // test), so it must survive unchanged.
    p.footertype = {4, 7, 3};
    p.footerimage[2] = QStringLiteral("00ffee11.bmp");
    p.mm_headerheight = 15;
    p.mm_footerdist = 0;
    p.footerenabled = false;
    p.header1enabled = false;
    p.bildenabled = false;
    // 210 is the top of the picture-width range (imgwidth=500 reads back as 210), so this value is
    // kept as it is.
    p.mm_maxbildwidth = 210;
    p.seitentitel1 = QStringLiteral("Protokoll");
    p.asbezfont.Size = 24;
    p.qspicture = QStringLiteral("12345678.jpg");
    p.qsmaxwidth = 20;
    p.qs_tabelle[4] = QStringLiteral("Chef");
    p.aaelemente[5] = false;
    p.bbelemente[7] = false;
    p.abumbruch = false;
    p.lmmumbruch = false;
    p.gefkopfcolor = 0x00FF00;
    p.gefgitterdicke = 5;
    p.geftitel = QStringLiteral("Stoffe");
    p.checkspalteenabled = true;
    p.checkspaltecaption = QStringLiteral("OK?");
    p.gmmin = 4;
    p.gmmax = 300;
    p.druckemassn = 2;
    p.spbez3 = QStringLiteral("Was tun");
    p.tabbodyfont.Style = StyleUnderline;
    p.gitterdicke = 7;
    // gmbereich and orgbild belong to ProtocolFormat itself, not to page, so they are checked
    // separately from the page comparison.
    f.gmbereich = false;
    f.orgbild[CellKL] = QStringLiteral("/fotos/logo.jpg");
    f.orgbild[CellQS] = QStringLiteral("/fotos/qs.jpg");
    ASSERT_EQ(SaveProtocolFormat(file, f), 0);

    // The format is read back through LoadProtocolFormat, so clamping and defaults apply exactly
    // as they would for a user's file.
    ProtocolFormat back = LoadProtocolFormat(file);
    EXPECT_TRUE(back.page == f.page);
    EXPECT_EQ(back.gmbereich, false);
    EXPECT_EQ(back.orgbild, f.orgbild);
    // Whatever the values, the file must still start with [Margin] and its top key.
    EXPECT_TRUE(dir.read(QStringLiteral("Mein.dfv")).startsWith("[Margin]\r\ntop=11\r\n"));

    // Unlinking a picture removes its key; the footer widths stay in [Header].
    back.page.headerimage[0] = kNoPictureLinked;
    // Saving over the existing file must drop the klimage key rather than write it with an empty
    // value.
    ASSERT_EQ(SaveProtocolFormat(file, back), 0);
    // Reading the file with IniFile checks the stored key layout directly, not only what
    // LoadProtocolFormat makes of it.
    const IniFile ini(file);
    EXPECT_FALSE(ini.valueExists(QStringLiteral("Header"), QStringLiteral("klimage")));
    EXPECT_EQ(ini.readString(QStringLiteral("Footer"), QStringLiteral("frimage")),
              QStringLiteral("00ffee11.bmp"));
    // The default -1 tells a missing key apart from a stored 0.
    EXPECT_EQ(ini.readInteger(QStringLiteral("Header"), QStringLiteral("frwidth"), -1), 3);
    EXPECT_FALSE(ini.valueExists(QStringLiteral("Footer"), QStringLiteral("frwidth")));
}

TEST(ProtocolFormat, ValuesAreClampedToTheDialogRanges)
{
    test::TempDir dir;
    // Keys left out of this file fall back to their defaults; the keys present are all outside the
    // dialog ranges on purpose.
    const QString file = dir.write(
        QStringLiteral("x.dfv"),
        "[Margin]\r\ntop=-5\r\nleft=80\r\n[Header]\r\nheight=2\r\nkltyp=9\r\n"
        "[TitlePage]\r\nimgwidth=500\r\nimgheight=0\r\n[PDF]\r\nresolution=7\r\n"
        "quality=0\r\n[Page Size]\r\nformat=9\r\n[Table]\r\ngmmax=100000\r\n"
        "gridthickness=0\r\nmassnzeile=3\r\n[Body Text]\r\nfontsize=0\r\nfontstyle=255\r\n");
    const TPage p = LoadProtocolFormat(file).page;
    // top=-5 rises to 0 and left=80 drops to 50.
    EXPECT_EQ(p.mm_oben, 0);
    EXPECT_EQ(p.mm_links, 50);
    // A header height of 2 rises to 5, and imgheight=0 rises to 1 further down.
    EXPECT_EQ(p.mm_headerheight, 5);
    EXPECT_EQ(p.headertype[0], 7);
    EXPECT_EQ(p.mm_maxbildwidth, 210);
    EXPECT_EQ(p.mm_maxbildheight, 1);
    // resolution=7 reads as 1440, and quality=0 rises to 1.
    EXPECT_EQ(p.pdfaufloesung, 1440);
    EXPECT_EQ(p.pdfqualitaet, 1);
    EXPECT_EQ(p.mm_seitenhoehe, 297); // an unknown size reads as A4
    // gmmax=100000 stops at 9999, gridthickness=0 rises to 1, and massnzeile=3 reads as 2.
    EXPECT_EQ(p.gmmax, 9999);
    EXPECT_EQ(p.gitterdicke, 1);
    EXPECT_EQ(p.druckemassn, 2);
    EXPECT_EQ(p.bodyfont.Size, 1);
    // fontstyle=255 reads as 15, the highest style value kept; fontsize=0 rises to 1.
    EXPECT_EQ(p.bodyfont.Style, 15);
}

TEST(ProtocolFormat, AFormatThatCannotBeCreatedIsNotWritten)
{
    test::TempDir dir;
    // The folder "fehlt" is never created, so the save cannot create its file.
    const QString file = dir.file(QStringLiteral("fehlt/x.dfv"));
    const int error = SaveProtocolFormat(file, ProtocolFormat());
    EXPECT_NE(error, 0);
    // The nonzero return is the error number, and FormatCreateFailedMessage puts it at the end of
    // this fixed text.
    EXPECT_TRUE(FormatCreateFailedMessage(error).startsWith(
        QStringLiteral("Beim Anlegen der Druckformat-Datei meldete Windows den Fehler Nr. ")));
    EXPECT_FALSE(QFile::exists(file));
}

TEST(ProtocolFormat, TheLastFormatElseTheDefaultOne)
{
    test::TempDir dir;
    // missing starts out true, so the first check proves the call sets it to false.
    bool missing = true;
    // "a.d" is not taken as the last format, so the call returns Default.dfv in the given folder
    // and clears missing.
    EXPECT_EQ(StartFormatPath(QStringLiteral("a.d"), QStringLiteral("/p/druckfv/"), &missing),
              QStringLiteral("/p/druckfv/Default.dfv"));
    EXPECT_FALSE(missing);
    const QString last = dir.file(QStringLiteral("last.dfv"));
    // A last format that does not exist is still returned, but missing is set so the caller can
    // react.
    EXPECT_EQ(StartFormatPath(last, QStringLiteral("/p/"), &missing), last);
    EXPECT_TRUE(missing);
    dir.write(QStringLiteral("last.dfv"), "[Margin]\r\n");
    StartFormatPath(last, QStringLiteral("/p/"), &missing);
    EXPECT_FALSE(missing);
}

TEST(ProtocolFormat, PageSetupTakesTheFormatButKeepsTheRunChoices)
{
    TPage target;
    target.PrintElement[ElemTitle] = false;
    target.pdfhochformatdatei = QStringLiteral("/ws/PDF/hf.pdf");
    target.lmmdrucken = false;
    ProtocolFormat f;
    f.page.PrintElement[ElemTitle] = true;
    f.page.mm_links = 33;
    f.page.headerenabled = false;
    f.page.gmmin = 2;
    f.gmbereich = false;
    // The format's layout is copied in, while the print elements, lmmdrucken and the PDF path
    // already in target stay as they were.
    FillPageSetupFromFormat(target, f);
    EXPECT_FALSE(target.PrintElement[ElemTitle]);
    EXPECT_FALSE(target.lmmdrucken);
    EXPECT_EQ(target.pdfhochformatdatei, QStringLiteral("/ws/PDF/hf.pdf"));
    EXPECT_EQ(target.mm_links, 33);
    EXPECT_FALSE(target.header1enabled);
    // header1enabled follows the format's headerenabled, while footer1enabled keeps true.
    EXPECT_TRUE(target.footer1enabled);
    // With gmbereich false both limits become 999, even though the format's gmmin is 2.
    EXPECT_EQ(target.gmmin, 999);
    EXPECT_EQ(target.gmmax, 999);

    TPage choices;
    choices.rtfdatei1enabled = true;
    choices.rtfdatei1name = QStringLiteral("a.r");
    // With false as the second argument the substance table is turned off, the hazards stay on,
    // and the RTF attachment is disabled even though a name is set.
    StartProtocolChoices(choices, false);
    EXPECT_FALSE(choices.PrintElement[ElemSubstances]);
    EXPECT_TRUE(choices.PrintElement[ElemHazards]);
    EXPECT_FALSE(choices.rtfdatei1enabled);
}

TEST(ProtocolFormat, APictureCopyNamedByAnotherFormatStays)
{
    test::TempDir dir;
    const QString dfv = dir.path() + QStringLiteral("/DruckFV/");
    dir.write(QStringLiteral("DruckFV/A.dfv"), "[Header]\r\nklimage=0a1b2c3d.jpg\r\n");
    dir.write(QStringLiteral("DruckFV/B.DFV"), "[TitlePage]\r\nimage=11111111.bmp\r\n");
    // The upper-case name still matches A.dfv's klimage, so names are compared without regard to
    // case.
    EXPECT_TRUE(PictureCopyUsedElsewhere(dfv, QStringLiteral("0A1B2C3D.JPG"),
                                         dfv + QStringLiteral("B.DFV")));
    // A.dfv is passed as the format being edited and is left out, so no other format uses the
    // picture.
    EXPECT_FALSE(PictureCopyUsedElsewhere(dfv, QStringLiteral("0a1b2c3d.jpg"),
                                          dfv + QStringLiteral("A.dfv")));
    // The .DFV file with an upper-case extension is scanned too, and the passed name of a format
    // that does not exist excludes nothing.
    EXPECT_TRUE(PictureCopyUsedElsewhere(dfv, QStringLiteral("11111111.bmp"),
                                         dfv + QStringLiteral("neu.dfv")));
    // kNoPictureLinked is never reported as in use.
    EXPECT_FALSE(PictureCopyUsedElsewhere(dfv, kNoPictureLinked, QString()));

    EXPECT_TRUE(IsInFormatFolder(dfv + QStringLiteral("x.dfv"), dfv));
    EXPECT_FALSE(IsInFormatFolder(dir.path() + QStringLiteral("/x.dfv"), dfv));
    // Only files directly in the folder count; a subfolder such as Bilder does not.
    EXPECT_FALSE(IsInFormatFolder(dfv + QStringLiteral("Bilder/x.dfv"), dfv));
    // The message shows the folder in lower case ("/P/DruckFV/" becomes "/p/druckfv/").
    EXPECT_EQ(FormatOutsideFolderMessage(QStringLiteral("/P/DruckFV/")),
              QStringLiteral(
                  "Die Datei mit dem Druckformat muß im Verzeichnis /p/druckfv/ liegen.\r\n\r\n"
                  "Bitte wählen Sie ein Druckformat in diesem Pfad."));
}

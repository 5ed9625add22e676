/*
 * Tests reading and writing a work system's apinfo.dat and the table of linked files. ReadApInfo
 * merges older section layouts into the current memo fields, and WriteApInfo drops those old
 * sections while keeping the file's existing name. LinkedFileStatus classifies each linked row
 * against the files folder, and WriteLinkedFiles and ReadLinkedFiles round-trip the rows through
 * an ini section. Each test first calls IniFile::dropCache so its results depend only on files
 * written in that test.
 */
#include "ini/IniFile.h"
#include "platform/Cp1252.h"
#include "worksystem/ApInfo.h"
#include "worksystem/LinkedFiles.h"

#include "ScriptedServices.h"
#include "TempDir.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

TEST(ApInfoTest, ReadsOlderSectionsFirstAndRemovesThemOnWrite)
{
    IniFile::dropCache();
    TempDir dir;
    // The file is stored in Windows-1252 under an upper-case name, and its keys vary in case, so
    // reading has to cope with both.
    dir.write("00001/APINFO.DAT", Cp1252::encode(u"[Arbeitssystem]\r\nAPlatz=Dreherei\r\nbetrieb=Werk Süd\r\n"
                                                 u"[AAufgabe]\r\nzeilen=1\r\nzeile1=alt\r\n"
                                                 u"[APDMemoAufgabe]\r\nLines=2\r\nLine1=neu\r\nLine2=zwei\r\n"
                                                 u"[Bemerkungen]\r\nzeilen=1\r\nzeile1=bem\r\n"
                                                 u"[GStoffe]\r\nx=1\r\n"
                                                 u"[Bild]\r\nDatei=(kein Bild verknüpft)\r\n"
                                                 u"[Messwerte]\r\nLaermK=85 dB(A)\r\n"));
    const QString ws = dir.file("00001");
    TApInfo info = ReadApInfo(ws);
    EXPECT_EQ(info.aplatz, "Dreherei");
    EXPECT_EQ(info.betrieb, "Werk Süd");
    // Memo 0 puts the line from the old [AAufgabe] section before the two lines of
    // [APDMemoAufgabe]. Memo 4 comes from [Bemerkungen].
    EXPECT_EQ(info.memos[0], "alt\r\nneu\r\nzwei");
    EXPECT_EQ(info.memos[4], "bem");
    // The placeholder text in [Bild] is read as no picture.
    EXPECT_EQ(info.bildDatei, "");
    EXPECT_EQ(info.messwerte[0], "85 dB(A)");

    info.memos[1] = "Öl\r\nSpäne";
    ScriptedServices ui;
    ASSERT_TRUE(WriteApInfo(ws, info));
    IniFile ini(dir.file("00001/apinfo.dat"));
    EXPECT_FALSE(ini.sectionExists("AAufgabe"));
    EXPECT_FALSE(ini.sectionExists("Bemerkungen"));
    EXPECT_FALSE(ini.sectionExists("GStoffe"));
    // No lower-case file exists after the write, so the data went into the existing APINFO.DAT.
    EXPECT_FALSE(QFile::exists(dir.file("00001/apinfo.dat"))); // written into the existing name
    const TApInfo again = ReadApInfo(ws);
    EXPECT_EQ(again.memos[0], info.memos[0]);
    EXPECT_EQ(again.memos[1], "Öl\r\nSpäne");
    EXPECT_EQ(again.memos[4], "bem");
    EXPECT_TRUE(again.memos[2].isEmpty());
    EXPECT_FALSE(ini.sectionExists("APDMemoArbAnweisungen")); // an empty memo leaves no section
}

TEST(ApInfoTest, PictureNameMustBeBare)
{
    IniFile::dropCache();
    TempDir dir;
    // A picture name with parent-directory steps is read as empty, while a bare file name is kept
    // unchanged.
    dir.write("00002/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=X\r\n[Bild]\r\nDatei=../../etc/passwd\r\n");
    EXPECT_EQ(ReadApInfo(dir.file("00002")).bildDatei, "");
    dir.write("00002/apinfo.dat", "[Bild]\r\nDatei=0A1B2C3D.jpg\r\n");
    EXPECT_EQ(ReadApInfo(dir.file("00002")).bildDatei, "0A1B2C3D.jpg");
}

TEST(LinkedFilesTest, StatusAndRoundTrip)
{
    IniFile::dropCache();
    TempDir dir;
    dir.write("ws/Dateien/handbuch.pdf", "%PDF");
    const QString files = dir.file("ws/Dateien");
    const QString app = QStringLiteral("/bin/sh");
    struct Case {
        TVerknuepfung row;
        const char* status;
    };
    // The file check runs before the application check: row "e" has no application yet reports the
    // missing file. Row "b" therefore found HANDBUCH.PDF despite its case. A Windows-style program
    // path counts as not found, and a file name containing "../" is refused even though it leads
    // to the real file.
    const Case cases[] = {
        {{"a", "handbuch.pdf", app}, "ok"},
        {{"b", "HANDBUCH.PDF", ""}, "Keine Applikation"},
        {{"c", "handbuch.pdf", "/no/such/app"}, "Applikation nicht gefunden"},
        {{"d", "handbuch.pdf", "C:\\Programme\\x.exe"}, "Applikation nicht gefunden"},
        {{"e", "fehlt.pdf", ""}, "Datei nicht gefunden"},
        {{"f", "../ws/Dateien/handbuch.pdf", app}, "Datei nicht gefunden"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinkedFileStatus(c.row, files), c.status) << c.row.bezeichnung.toStdString();

    ScriptedServices ui;
    const QString dat = dir.file("ws/dateien.dat");
    // The section is written under one case and read under another, so section lookup ignores
    // case.
    ASSERT_TRUE(WriteLinkedFiles(dat, "SGDStringGridAufgabeD", {cases[0].row, cases[1].row}, "x"));
    const auto rows = ReadLinkedFiles(dat, "sgdstringgridaufgabed");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].dateiname, "HANDBUCH.PDF");
    // Writing only an empty row removes the section completely rather than leaving an empty one.
    ASSERT_TRUE(WriteLinkedFiles(dat, "SGDStringGridAufgabeD", {TVerknuepfung{}}, "x"));
    EXPECT_TRUE(ReadLinkedFiles(dat, "SGDStringGridAufgabeD").empty());
    EXPECT_FALSE(IniFile(dat).sectionExists("SGDStringGridAufgabeD"));
}

/*
 * Checks how ReadBewBericht and WriteBewBericht keep a work system's report pages. Each page is
 * stored in a Windows-1252 file as a section holding a title, numbered lines and a line count.
 * Titles and lines are taken over from apinfo.dat or from an old section. A failure to create the
 * file is thrown as an exception carrying a message. Each test works in its own temporary
 * directory, below a work-system folder named "00001".
 */
#include "assessment/SafetyReport.h"

#include "TempDir.h"
#include "ini/IniFile.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace velor;
using velor::test::TempDir;

namespace {

class SafetyReportTest : public ::testing::Test {
protected:
    // IniFile keeps a cache, and it is emptied before each test so that no values from another
    // test's files are read.
    void SetUp() override { IniFile::dropCache(); }
    TempDir dir;
    QString ws() const { return dir.file("00001"); }
};

TEST_F(SafetyReportTest, PagesAreStoredAsTitleLinesAndCount)
{
    Fs::makePath(ws());
    // In an empty directory every page comes back with its built-in title and no text.
    TBewBericht r = ReadBewBericht(ws(), "0a1b2c3d");
    for (int i = 0; i < kBewSeiten; ++i) {
        EXPECT_EQ(r.titel[i], BewSeiten()[i].builtInTitle);
        EXPECT_EQ(r.text[i], "");
    }
    EXPECT_EQ(r.titel[3],
              "Welche Vorsorge-Untersuchungen müssen bzw. sollen durchgeführt werden ?");
    EXPECT_EQ(r.titel[4], "Ausbildung / Qualifizierung");
    // The default title of page 3 is spelled differently from its built-in title.
    EXPECT_EQ(BewSeiten()[3].defaultTitle,
              "Welche Vorsorgeuntersuchungen müssen bzw. sollen durchgeführt werden ?");

    r.text[0] = "a\n\nb";
    r.text[1] = "   ";
    r.text[6] = "Gehörschutz\r\nSchutzbrille\n";
    // A blank line is written as an empty LineN, a page of blanks is quoted to keep its spaces,
    // and an empty page gets only its title with no Lines entry.
    WriteBewBericht(ws(), "0a1b2c3d", r);
    const QByteArray bytes = dir.read("00001/0a1b2c3d.bew");
    EXPECT_TRUE(bytes.startsWith(Cp1252::encode(
        u"[BewMemoErgebnisse]\r\nTitel=Ergebnisse aus der Gefährdungsbeurteilung\r\n"
        u"Line1=a\r\nLine2=\r\nLine3=b\r\nLines=3\r\n"
        u"[BewMemoPrueflisten]\r\nTitel=Prüflisten für die Überwachung der Arbeits- und "
        u"Betriebsmittel\r\n"
        u"Line1=\"   \"\r\nLines=1\r\n"
        u"[BewMemoUnterweisungen]\r\nTitel=Unterweisungsthemen für dieses Arbeitssystem\r\n"
        u"[BewMemoUntersuchungen]\r\n")))
        << bytes.toStdString();
    IniFile bew(dir.file("00001/0a1b2c3d.bew"));
    EXPECT_FALSE(bew.sectionExists("Ergebnisse")); // the header line of creation is gone again
    EXPECT_EQ(bew.readSection("BewMemoUnterweisungen"), QStringList{"Titel"});
    EXPECT_EQ(bew.readSection("BewMemoErgebnisse"),
              (QStringList{"Titel", "Line1", "Line2", "Line3", "Lines"}));
    // The trailing line break on the PSA page adds no third line.
    EXPECT_EQ(bew.readString("BewMemoPSA", "Lines"), "2");

    // The key is matched in any case when the report is read.
    const TBewBericht back = ReadBewBericht(ws(), "0A1B2C3D");
    EXPECT_EQ(back.text[0], "a\n\nb");
    EXPECT_EQ(back.text[1], "   ");
    // A page of blanks has no text, while a lone line break counts as text.
    EXPECT_FALSE(BewPageHasText(back.text[1]));
    EXPECT_TRUE(BewPageHasText(back.text[0]));
    EXPECT_TRUE(BewPageHasText("\n"));
    // CRLF is read back as LF and the trailing break is dropped.
    EXPECT_EQ(back.text[6], "Gehörschutz\nSchutzbrille");
}

TEST_F(SafetyReportTest, ShortTitlesAreIgnoredAndOlderLinesTakenOnlyOnce)
{
    dir.write("00001/apinfo.dat",
              Cp1252::encode(u"[Arbeitssystem]\r\nAPlatz=Presse\r\n"
                             u"[Ergebnisse]\r\nzeilen=2\r\nzeile1=alt 1\r\nzeile2=alt 2\r\n"
                             u"[Qualifizierung]\r\nzeilen=1\r\nzeile1=Kran\r\n"));
    dir.write("00001/k.bew",
              Cp1252::encode(u"[Ergebnisse]\r\nzeilen=1\r\nzeile1=weg\r\n"
                             u"[BewMemoErgebnisse]\r\nTitel=X\r\nLine1=neu\r\nLines=1\r\n"
                             u"[BewMemoZulage]\r\nTitel=Zulagen\r\n"));
    TBewBericht r = ReadBewBericht(ws(), "k");
    EXPECT_EQ(r.titel[0], BewSeiten()[0].builtInTitle); // "X" is too short
    // A title that is long enough is kept.
    EXPECT_EQ(r.titel[5], "Zulagen");
    EXPECT_EQ(r.text[0], "neu");  // the page was saved before: older lines not again
    EXPECT_EQ(r.text[4], "Kran"); // never saved: the older lines
    WriteBewBericht(ws(), "k", r);
    IniFile bew(dir.file("00001/k.bew"));
    // Saving drops the old Ergebnisse section from the report file.
    EXPECT_FALSE(bew.sectionExists("Ergebnisse"));
    r = ReadBewBericht(ws(), "k");
    EXPECT_EQ(r.text[4], "Kran"); // not doubled after the save
    EXPECT_EQ(r.text[0], "neu");
}

TEST_F(SafetyReportTest, FileThatCannotBeCreatedFailsWithTheMessage)
{
    Fs::makePath(ws() + "/k.bew"); // a directory in the file's place
    TBewBericht r;
    r.text[0] = "Text";
    try {
        WriteBewBericht(ws(), "k", r);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  "Die Datei zur Sicherung der Daten des Arbeitssystems kann nicht angelegt werden."
                  "\r\n\r\nBitte sprechen Sie mit ihrem Administrator.");
    }
}

} // namespace

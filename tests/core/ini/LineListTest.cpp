/*
 * Tests LineList, which keeps multi-line text or rows of cells in an IniFile section as numbered
 * keys followed by a count key. splitText turns text into lines; writeText and writeRows rewrite a
 * section; read, readBothText and readRows read it back, matching the section name regardless of
 * case.
 */
#include "ini/IniFile.h"
#include "ini/LineList.h"

#include "TempDir.h"

#include <gtest/gtest.h>

using namespace velor;
using velor::test::TempDir;

TEST(LineListTest, SplitsTextAsTheEditorPresentsIt)
{
    // No text gives no lines, a single trailing CRLF adds no empty line, and inner empty lines
    // stay.
    EXPECT_EQ(LineList::splitText(""), QStringList{});
    EXPECT_EQ(LineList::splitText("a\r\nb"), (QStringList{"a", "b"}));
    EXPECT_EQ(LineList::splitText("a\r\n"), QStringList{"a"});
    EXPECT_EQ(LineList::splitText("a\r\n\r\nb\r\n"), (QStringList{"a", "", "b"}));
    EXPECT_EQ(LineList::splitText("\r\n"), QStringList{""});
}

TEST(LineListTest, WritesAndReadsLineLists)
{
    IniFile::dropCache();
    TempDir dir;
    IniFile ini(dir.file("m.dat"));
    ini.writeString("Other", "k", "v");
    LineList::writeText(ini, "Memo", "erste\r\n\r\ndritte");
    // Lines are numbered from 1 and the count comes after them; the section is appended after
    // [Other].
    EXPECT_EQ(dir.read("m.dat"), "[Other]\r\nk=v\r\n[Memo]\r\nLine1=erste\r\nLine2=\r\nLine3=dritte\r\nLines=3\r\n");
    EXPECT_EQ(LineList::read(ini, "memo"), (QStringList{"erste", "", "dritte"}));

    // Writing empty text removes the section instead of storing a count of zero.
    LineList::writeText(ini, "Memo", "");
    EXPECT_FALSE(ini.sectionExists("Memo"));
    EXPECT_TRUE(LineList::read(ini, "Memo").isEmpty());
}

TEST(LineListTest, OlderListsComeFirstAndCountsAreClamped)
{
    IniFile::dropCache();
    TempDir dir;
    IniFile ini(dir.write("o.dat", "[alt]\r\nzeilen=2\r\nzeile1=a\r\nzeile2=b\r\n"
                                    "[neu]\r\nLines=2000000000\r\nLine1=c\r\nLine3=e\r\n"
                                    "[neg]\r\nLines=-5\r\nLine1=x\r\n"));
    // The older list with the "zeilen"/"zeileN" keys comes first; in the newer one the missing
    // Line2 reads as an empty line, and the huge count does not produce two billion lines.
    EXPECT_EQ(LineList::readBothText(ini, "alt", "neu"), "a\r\nb\r\nc\r\n\r\ne");
    // A negative count gives no lines, although Line1 is stored.
    EXPECT_TRUE(LineList::read(ini, "neg").isEmpty());
}

TEST(LineListTest, RowTables)
{
    IniFile::dropCache();
    TempDir dir;
    IniFile ini(dir.file("r.dat"));
    // Cells are stored as "Zelle" plus column letter plus row number; the short second row is
    // padded to 3 columns with an empty cell.
    LineList::writeRows(ini, "SGDListe", {{"1", "Handbuch", "0000ABCD.pdf"}, {"2", "Plan"}}, 3);
    EXPECT_EQ(dir.read("r.dat"), "[SGDListe]\r\nZelleA1=1\r\nZelleB1=Handbuch\r\nZelleC1=0000ABCD.pdf\r\n"
                                 "ZelleA2=2\r\nZelleB2=Plan\r\nZelleC2=\r\nLines=2\r\n");
    const auto rows = LineList::readRows(ini, "sgdliste", 3);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], (QStringList{"2", "Plan", ""}));
}

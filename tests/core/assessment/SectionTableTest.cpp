#include "assessment/SectionTable.h"

#include "TempDir.h"
#include "ini/IniFile.h"

#include <gtest/gtest.h>

using namespace velor;
using velor::test::TempDir;

// The whole-file loader and a keyed read follow one rule: a section exists from its header
// on, so an empty first section hides a later one of the same name for both.
TEST(SectionTableTest, EmptyFirstSectionHidesALaterOneAsAKeyedReadDoes)
{
    TempDir dir;
    IniFile::dropCache();
    const IniFile ini(dir.write("a.dat", "[100]\r\n[200]\r\nx=1\r\n[100]\r\nk=late\r\n[Leer]\r\n"));
    EXPECT_EQ(ini.readString("100", "k", "none"), "none");
    const SectionTable table(ini);
    EXPECT_TRUE(table.find(u"100").empty());
    ASSERT_EQ(table.find(u"200").size(), 1u);
    EXPECT_EQ(table.find(u"200")[0].value, "1");
    const SectionTable some(ini, {"100", "200"});
    EXPECT_TRUE(some.find(u"100").empty());
    EXPECT_EQ(some.find(u"200").size(), 1u);
}

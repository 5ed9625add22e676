/*
 * Checks the substance column table and its profile file. It covers the default column order with
 * titles, INI key prefixes and alignments, the case-insensitive lookup from key to column index,
 * and the count of non-empty cells per column. It also covers saving and loading a column profile.
 * A profile save replaces the whole file, and a load changes only the columns and fields the
 * profile names.
 */
#include "special/SubstanceColumns.h"

#include "TempDir.h"
#include "ini/IniFile.h"
#include "platform/Cp1252.h"

#include <gtest/gtest.h>

using namespace velor;
using velor::test::TempDir;

namespace {

class SubstanceColumnsTest : public ::testing::Test {
protected:
    void SetUp() override { IniFile::dropCache(); }
    TempDir dir;
};

} // namespace

TEST_F(SubstanceColumnsTest, TableHasTwentyNineColumnsInFixedOrder)
{
    const SubstanceColumnTable& t = DefaultSubstanceColumns();
    EXPECT_EQ(t[0].titel, QStringLiteral("Pos."));
    EXPECT_EQ(t[0].ausrichtung, 2);
    EXPECT_EQ(t[1].inischluessel, QStringLiteral("ZelleA"));
    EXPECT_EQ(t[5].titel, QStringLiteral("Schutzstufe"));
    EXPECT_EQ(t[5].ausrichtung, 1);
    EXPECT_EQ(t[14].inischluessel, QStringLiteral("ZelleC"));
    EXPECT_EQ(t[26].titel, QStringLiteral("Maßnahme"));
    EXPECT_EQ(t[29].inischluessel, QStringLiteral("ZelleBC"));
    // Lookup ignores case and gives -1 for a key not in the table.
    EXPECT_EQ(SubstanceColumnOf(QStringLiteral("zellebb")), 28);
    EXPECT_EQ(SubstanceColumnOf(QStringLiteral("ZelleZZ")), -1);
}

TEST_F(SubstanceColumnsTest, CountsNonEmptyCellsOfTheStoredRows)
{
    const QString dat =
        dir.write(QStringLiteral("k.dat"),
                  "[GStoffTabelle]\r\nLines=2\r\nZelleA1=1\r\nZelleB1=Aceton\r\nZelleB2=Benzol\r\n"
                  "ZelleBC2=x\r\nZelleA3=beyond the last row\r\n");
    // Only rows 1 up to the stored Lines count are counted, so ZelleA3 beyond Lines=2 adds
    // nothing. The result is indexed like the table, with ZelleA at 1.
    const auto counts = CountSubstanceEntries(IniFile(dat));
    EXPECT_EQ(counts[1], 1);
    EXPECT_EQ(counts[2], 2);
    EXPECT_EQ(counts[3], 0);
    EXPECT_EQ(counts[29], 1);
}

TEST_F(SubstanceColumnsTest, ProfileIsSavedInFullLayoutAndReadBackByKey)
{
    SubstanceColumnTable t = DefaultSubstanceColumns();
    t[27].visible = false;
    t[29].ausrichtung = 2;
    const QString path = dir.file(QStringLiteral("p.gsp"));
    dir.write(QStringLiteral("p.gsp"), "[Alt]\r\nx=1\r\n");
    ASSERT_TRUE(ColumnProfile::save(path, t));
    const QByteArray bytes = dir.read(QStringLiteral("p.gsp"));
    // Each column gets its own [SpalteN] section after [Spalten], which holds the count, and
    // alignment is the last key written.
    EXPECT_TRUE(bytes.startsWith(
        "[Spalten]\r\nanzahl=29\r\n[Spalte0]\r\ntitel=Pos.\r\nvisible=1\r\nkey=\r\n"));
    EXPECT_FALSE(bytes.contains("[Alt]"));
    EXPECT_TRUE(bytes.contains("[Spalte27]\r\ntitel=BioStoffV\r\nvisible=0\r\nkey=ZelleBA\r\n"));
    EXPECT_TRUE(bytes.contains(
        "[Spalte29]\r\ntitel=BGR 143 Feucht-AP\r\nvisible=1\r\nkey=ZelleBC\r\nbgcolor="));
    EXPECT_TRUE(bytes.endsWith("ausrichtg=2\r\n"));

    SubstanceColumnTable back = DefaultSubstanceColumns();
    ASSERT_TRUE(ColumnProfile::load(path, back));
    EXPECT_FALSE(back[27].visible);
    EXPECT_EQ(back[29].ausrichtung, 2);
}

TEST_F(SubstanceColumnsTest, LoadingMatchesKeysInAnyCaseAndRefusesProfilesWithoutCount)
{
    const QString path =
        dir.write(QStringLiteral("a.gsp"),
                  "[Spalten]\r\nanzahl=29\r\n[Spalte5]\r\nkey=zelled\r\nvisible=0\r\n");
    SubstanceColumnTable t = DefaultSubstanceColumns();
    ASSERT_TRUE(ColumnProfile::load(path, t));
    EXPECT_FALSE(t[5].visible);
    // Fields the profile leaves out keep their current values, here the alignment of column 5 and
    // all of column 4.
    EXPECT_EQ(t[5].ausrichtung, 1);
    EXPECT_TRUE(t[4].visible);

    const QString bad =
        dir.write(QStringLiteral("b.gsp"),
                  "[Spalten]\r\nanzahl=0\r\n[Spalte5]\r\nkey=ZelleD\r\nvisible=0\r\n");
    SubstanceColumnTable u = DefaultSubstanceColumns();
    // A count of 0 makes the load fail before any column changes.
    EXPECT_FALSE(ColumnProfile::load(bad, u));
    EXPECT_TRUE(u[5].visible);
}

/*
 * Checks reading, writing and editing of the substance table stored in the [GStoffTabelle]
 * section: visibility flags per column, rows as ZelleXn keys and a Lines count. Writing drops
 * empty rows, renumbers the rest from 1 and must leave the file untouched when a write fails.
 * Reading clamps the stored count to the highest row present, and a one-pass read is compared
 * against key-by-key IniFile reads on random sections. Further tests cover insert, delete and
 * locale sort of rows, the count captions of the settings tab, and moving the table from older
 * files into the assessment file.
 */
#include "special/SubstanceTable.h"

#include "TempDir.h"
#include "ini/IniFile.h"
#include "ini/LineList.h"
#include "ini/WriteError.h"
#include "platform/FileSystem.h"

#include <QLocale>
#include <random>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::TempDir;

namespace {

class SubstanceTableTest : public ::testing::Test {
protected:
    void SetUp() override { IniFile::dropCache(); }
    TempDir dir;
};

// Builds a row with the given column indices set and all other cells empty.
TGefStoffZeile row(std::initializer_list<std::pair<int, const char*>> cells)
{
    TGefStoffZeile r;
    for (const auto& [c, t] : cells)
        r.zellen[static_cast<size_t>(c)] = QString::fromUtf8(t);
    return r;
}

// Renders each row as cell 1 and cell 24 joined by '|', so one expectation shows both the sort
// column and which row moved.
QStringList names(const SubstanceRows& rows)
{
    QStringList n;
    for (const auto& r : rows)
        n << r.zellen[1] + u'|' + r.zellen[24];
    return n;
}

} // namespace

TEST_F(SubstanceTableTest, WritesVisibleFlagsThenRowsRenumberedWithAllCells)
{
    const QString dat = dir.write(QStringLiteral("k.~da"), "[Kopfdaten]\r\nx=1\r\n[GStoffTabelle]\r\nLines=9\r\nZelleA9=alt\r\n");
    TGefStoffTabelle t;
    t.visible[4] = false; // "Schutzstufe" (ZelleD)
    // The empty middle row is dropped on write, so the returned count and Lines are both 2, and
    // the third row becomes row 2 (ZelleBC2).
    t.rows = {row({{1, "Aceton"}}), TGefStoffZeile(), row({{28, "nur BGR"}})};
    IniFile f(dat);
    EXPECT_EQ(WriteSubstanceTable(f, t), 2);
    const QByteArray bytes = dir.read(QStringLiteral("k.~da"));
    // Flags come first in the table's column order (A, B, G, H, D, ...). Each row follows with
    // every cell, empty ones included, and Lines comes last; the old ZelleA9 is gone.
    EXPECT_TRUE(bytes.startsWith("[Kopfdaten]\r\nx=1\r\n[GStoffTabelle]\r\nZelleA_vis=1\r\nZelleB_vis=1\r\n"
                                 "ZelleG_vis=1\r\nZelleH_vis=1\r\nZelleD_vis=0\r\n"));
    EXPECT_TRUE(bytes.contains("ZelleBC_vis=1\r\nZelleA1=\r\nZelleB1=Aceton\r\nZelleG1=\r\n"));
    EXPECT_TRUE(bytes.contains("ZelleBC2=nur BGR\r\nLines=2\r\n"));
    EXPECT_FALSE(bytes.contains("alt"));

    const TGefStoffTabelle back = ReadSubstanceTable(IniFile(dat));
    ASSERT_EQ(back.rows.size(), 2u);
    EXPECT_FALSE(back.visible[4]);
    EXPECT_TRUE(back.visible[0]);
    EXPECT_EQ(back.rows[1].zellen[28], QStringLiteral("nur BGR"));
}

TEST_F(SubstanceTableTest, FailedSaveKeepsTheFileAndTheNextReadSeesIt)
{
    const QByteArray old = "[Kopfdaten]\r\nx=\xe4\r\n[GStoffTabelle]\r\nLines=1\r\nZelleB1=Aceton\r\n[Danach]\r\ny=1\r\n";
    const QString dat = dir.write(QStringLiteral("k.~da"), old);
    TGefStoffTabelle t;
    t.rows = {row({{1, "Benzol"}}), row({{1, "Toluol"}})};
    IniFile f(dat);
    // Each save rewrites the section in the document's buffer: a write that fails must not
    // leave that rewrite behind in what later reads see.
    Fs::setWriteFaultHook([](const QString&) { return 28; });
    // The hook makes every file write fail, so the save throws WriteError. It is reset before
    // checking that the bytes and later reads still show the old table and the section after it.
    EXPECT_THROW(WriteSubstanceTable(f, t), WriteError);
    Fs::setWriteFaultHook(nullptr);
    EXPECT_EQ(dir.read(QStringLiteral("k.~da")), old);
    const TGefStoffTabelle back = ReadSubstanceTable(IniFile(dat));
    ASSERT_EQ(back.rows.size(), 1u);
    EXPECT_EQ(back.rows[0].zellen[1], QStringLiteral("Aceton"));
    EXPECT_EQ(IniFile(dat).readString(QStringLiteral("Danach"), QStringLiteral("y")), QStringLiteral("1"));

    EXPECT_EQ(WriteSubstanceTable(f, t), 2);
    const QByteArray bytes = dir.read(QStringLiteral("k.~da"));
    // The rewritten section goes to the end, as every section rewrite does.
    EXPECT_TRUE(bytes.startsWith("[Kopfdaten]\r\nx=\xe4\r\n[Danach]\r\ny=1\r\n[GStoffTabelle]\r\n"));
    EXPECT_TRUE(bytes.contains("ZelleB1=Benzol\r\n"));
    EXPECT_TRUE(bytes.contains("ZelleB2=Toluol\r\n"));
    EXPECT_TRUE(bytes.endsWith("Lines=2\r\n"));
    EXPECT_FALSE(bytes.contains("Aceton"));
}

TEST_F(SubstanceTableTest, ReadingClampsTheCountAndTakesTheFirstOfRepeatedKeys)
{
    const QString dat = dir.write(QStringLiteral("k.dat"),
                                  "[GStoffTabelle]\r\nLines=1000000\r\nzelleb1=erst\r\nZelleB1=zweit\r\n"
                                  "ZelleBA3=bio\r\nZelleA03=keine Zeile\r\nZelleD_vis=0\r\n");
    const TGefStoffTabelle t = ReadSubstanceTable(IniFile(dat));
    // Lines=1000000 is clamped to the highest row present, 3. Of two keys differing only in case,
    // the first wins, and ZelleA03 is not taken as row 3 of column A.
    ASSERT_EQ(t.rows.size(), 3u);
    EXPECT_EQ(t.rows[0].zellen[1], QStringLiteral("erst"));
    EXPECT_EQ(t.rows[2].zellen[26], QStringLiteral("bio"));
    EXPECT_TRUE(t.rows[2].zellen[0].isEmpty());
    // A _vis value of 0 hides the column; index 4 is ZelleD.
    EXPECT_FALSE(t.visible[4]);
}

// The one-pass read gives what key-by-key reads give: random sections with gaps, repeated
// keys in other case, empty cells, stray keys and stored counts above and below the rows.
TEST_F(SubstanceTableTest, OnePassReadEqualsKeyByKeyReads)
{
    // A fixed seed makes any failing round repeatable.
    std::mt19937 rng(2424);
    for (int round = 0; round < 60; ++round) {
        // Cleared every round because the same file name is rewritten.
        IniFile::dropCache();
        QByteArray text = "[Kopf]\r\nZelleA1=fremd\r\n[GStoffTabelle]\r\n";
        int highest = -1;
        const int entries = static_cast<int>(rng() % 120);
        for (int e = 0; e < entries; ++e) {
            // Keys come from the column table, a third of them in lower case, so the read's case
            // handling is exercised.
            const int c = static_cast<int>(rng() % kSubstanceColumnCount);
            QByteArray key = SubstanceColumns()[static_cast<size_t>(c)].key;
            if (rng() % 3 == 0)
                key = key.toLower();
            const int kind = static_cast<int>(rng() % 10);
            if (kind == 0) {
                // Kind 0 writes a visibility flag, sometimes not a number. Kind 1 writes a Lines
                // count that may lie above or below the rows, kind 2 a key of no column, and kinds
                // 3 to 9 a cell.
                text += key + "_vis=" + QByteArray(rng() % 3 == 0 ? "x" : rng() % 2 ? "0" : "1") + "\r\n";
            } else if (kind == 1) {
                text += "Lines=" + QByteArray::number(static_cast<int>(rng() % 2 ? rng() % 14 : rng() % 250)) + "\r\n";
            } else if (kind == 2) {
                text += "ZelleZZ" + QByteArray::number(static_cast<int>(rng() % 5)) + "=x\r\n";
            } else {
                // Now and then a row far beyond the others (placed after the rest is read).
                const int n = 1 + static_cast<int>(rng() % 8 ? rng() % 10 : 60 + rng() % 150);
                highest = std::max(highest, n);
                // A quarter of the cells get an empty value; the others carry a non-ASCII byte,
                // and every value starts with a blank after '='.
                const QByteArray value = rng() % 4 == 0 ? QByteArray() : "v" + QByteArray::number(e) + " \xe4";
                text += key + QByteArray::number(n) + "= " + value + "\r\n";
            }
        }
        const QString dat = dir.write(QStringLiteral("r.dat"), text);
        IniFile f(dat);
        const TGefStoffTabelle t = ReadSubstanceTable(f);
        const int stored = f.readInteger(kSubstanceSection, QStringLiteral("Lines"), 0);
        // The expected row count comes from LineList::countedItems with the stored Lines and the
        // highest row written. max(0, ...) keeps a negative result out of the size comparison.
        const int count = LineList::countedItems(stored, highest, 1);
        ASSERT_EQ(static_cast<int>(t.rows.size()), std::max(0, count)) << text.constData();
        for (int c = 0; c < kSubstanceColumnCount; ++c) {
            const QString prefix = QString::fromLatin1(SubstanceColumns()[static_cast<size_t>(c)].key);
            // Missing flags default to visible (1), and any non-zero value counts as visible.
            EXPECT_EQ(t.visible[static_cast<size_t>(c)],
                      f.readInteger(kSubstanceSection, prefix + QStringLiteral("_vis"), 1) != 0);
            for (int r = 1; r <= count; ++r)
                EXPECT_EQ(t.rows[static_cast<size_t>(r - 1)].zellen[static_cast<size_t>(c)],
                          f.readString(kSubstanceSection, prefix + QString::number(r)))
                    << text.constData();
        }
    }
}

// No row with any text is lost by insert, delete, sort or save; a hidden column's values
// stay with their rows.
TEST_F(SubstanceTableTest, RowsKeepAllCellsThroughInsertDeleteAndSort)
{
    SubstanceRows rows = {row({{1, "benzol"}, {24, "b"}}), row({{24, "nur Bemerkung"}}),
                          row({{1, "Aceton"}, {24, "a"}}), TGefStoffZeile(),
                          row({{1, "aceton"}, {24, "a2"}})};
    // Insert puts a row with "(keine Angabe)" in column 1 at index 1. Deleting it restores five
    // rows, and deleting index 99 changes nothing.
    InsertSubstanceRow(rows, 1);
    EXPECT_EQ(rows[1].zellen[1], QStringLiteral("(keine Angabe)"));
    DeleteSubstanceRow(rows, 1);
    DeleteSubstanceRow(rows, 99);
    EXPECT_EQ(rows.size(), 5u);

    // Sorting by column 1 drops the all-empty row and puts the row without a name first. "Aceton"
    // stays before "aceton" in input order because their upper-cased keys are equal.
    SortSubstanceRows(rows, {1, -1, -1}, true, QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(names(rows), (QStringList{QStringLiteral("|nur Bemerkung"), QStringLiteral("Aceton|a"),
                                        QStringLiteral("aceton|a2"), QStringLiteral("benzol|b")}));
    SortSubstanceRows(rows, {1, -1, -1}, false, QLocale(QLocale::German, QLocale::Germany));
    // Descending reverses the whole order, ties included.
    EXPECT_EQ(names(rows), (QStringList{QStringLiteral("benzol|b"), QStringLiteral("aceton|a2"),
                                        QStringLiteral("Aceton|a"), QStringLiteral("|nur Bemerkung")}));
}

TEST_F(SubstanceTableTest, SortKeysAreTwentyUpperCaseCharactersAndNoRowLimit)
{
    // Sort keys are upper-cased and padded with blanks or cut to 20 characters; ß stays one
    // character.
    EXPECT_EQ(SubstanceSortPart(QStringLiteral("straße")), QStringLiteral("STRAßE              "));
    EXPECT_EQ(SubstanceSortPart(QStringLiteral("abcdefghijklmnopqrstuvwxyz")), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    SubstanceRows rows;
    for (int i = 0; i < 1500; ++i)
        rows.push_back(row({{1, "gleich"}, {0, i % 2 ? "b" : "a"}}));
    // One row among 1500 equal ones has a smaller key and must end up first, so no row limit cuts
    // the sort short.
    rows[1499].zellen[0] = QStringLiteral("0");
    SortSubstanceRows(rows, {0, -1, -1}, true, QLocale(QLocale::German));
    ASSERT_EQ(rows.size(), 1500u);
    EXPECT_EQ(rows[0].zellen[0], QStringLiteral("0"));
    EXPECT_EQ(rows[1].zellen[0], QStringLiteral("a"));
}

TEST_F(SubstanceTableTest, CountTextsOfTheSettingsTab)
{
    const SubstanceRows rows = {row({{0, "1"}, {1, "x"}}), row({{1, "y"}})};
    const auto counts = CountSubstanceCells(rows);
    // A caption is the title, two blanks and the count in brackets, singular for 1 and "leer" for
    // 0; column 27 shows only its title.
    EXPECT_EQ(SubstanceColumnCountText(1, QStringLiteral("Stoffnummer"), counts[0]), QStringLiteral("Stoffnummer  (1 Eintrag)"));
    EXPECT_EQ(SubstanceColumnCountText(2, QStringLiteral("Stoffname"), counts[1]), QStringLiteral("Stoffname  (2 Einträge)"));
    EXPECT_EQ(SubstanceColumnCountText(3, QStringLiteral("GefStoffkataster"), counts[2]), QStringLiteral("GefStoffkataster  (leer)"));
    EXPECT_EQ(SubstanceColumnCountText(27, QStringLiteral("BioStoffV"), 0), QStringLiteral("BioStoffV"));
}

TEST_F(SubstanceTableTest, MigrationMovesOldDataOnceAndOnlyWithoutRows)
{
    const QString dat = dir.write(QStringLiteral("k.dat"), "[Kopfdaten]\r\nBeschreibung=B\r\n");
    const QString ap = dir.write(QStringLiteral("apinfo.dat"),
                                 "[Arbeitssystem]\r\naplatz=P\r\n[GStoffTabelle]\r\nLines=2\r\nZelleA1=1\r\n"
                                 "ZelleB2=Benzol\r\n[APDMemoGefStoffe]\r\nLines=1\r\nLine1=Text\r\n");
    const QString dd = dir.write(QStringLiteral("dateien.dat"),
                                 "[SGDStringGridGStoffeD]\r\nLines=1\r\nZelleA1=SDB\r\nZelleB1=sdb.pdf\r\nZelleC1=\r\n");
    // Migration copies [GStoffTabelle] and [APDMemoGefStoffe] from apinfo.dat and the grid section
    // from dateien.dat into the assessment, then removes them from their sources. With nothing
    // left, a second run returns false.
    ASSERT_TRUE(MigrateSubstanceData(dat, ap, dd));
    const TGefStoffTabelle t = ReadSubstanceTable(IniFile(dat));
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[1].zellen[1], QStringLiteral("Benzol"));
    EXPECT_EQ(IniFile(dat).readString(QStringLiteral("APDMemoGefStoffe"), QStringLiteral("Line1")), QStringLiteral("Text"));
    EXPECT_EQ(IniFile(dat).readString(QStringLiteral("SGDStringGridGStoffeD"), QStringLiteral("ZelleB1")), QStringLiteral("sdb.pdf"));
    EXPECT_EQ(dir.read(QStringLiteral("apinfo.dat")), QByteArray("[Arbeitssystem]\r\naplatz=P\r\n"));
    EXPECT_FALSE(IniFile(dd).sectionExists(QStringLiteral("SGDStringGridGStoffeD")));
    EXPECT_FALSE(MigrateSubstanceData(dat, ap, dd));

    // An assessment with rows of its own is left alone, and so is the old data.
    const QString dat2 = dir.write(QStringLiteral("m.dat"), "[GStoffTabelle]\r\nLines=1\r\nZelleB1=Eigen\r\n");
    const QString ap2 = dir.write(QStringLiteral("ap2.dat"), "[GStoffTabelle]\r\nLines=1\r\nZelleB1=Alt\r\n");
    EXPECT_FALSE(MigrateSubstanceData(dat2, ap2, dd));
    EXPECT_TRUE(IniFile(ap2).sectionExists(QStringLiteral("GStoffTabelle")));
}

TEST_F(SubstanceTableTest, FailedMigrationKeepsTheOldSections)
{
    const QString ap = dir.write(QStringLiteral("apinfo.dat"), "[GStoffTabelle]\r\nLines=1\r\nZelleB1=Benzol\r\n");
    // The assessment file cannot be created: its directory does not exist.
    EXPECT_FALSE(MigrateSubstanceData(dir.file(QStringLiteral("fehlt/k.dat")), ap, dir.file(QStringLiteral("dateien.dat"))));
    // The failed run leaves the source section where it was.
    EXPECT_TRUE(IniFile(ap).sectionExists(QStringLiteral("GStoffTabelle")));
}

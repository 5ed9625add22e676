/*
 * Tests the routing slip stored in the [Laufzettel] section of an assessment .dat file.
 * WriteRoutingSlip and ReadRoutingSlip save and load its rows and its follow-up day number.
 * SlipDialogDate, SlipListDate and SlipStatusOf turn that number into a date and a status.
 * ScanRoutingSlips walks the work-system directories of a data directory and collects the sorted
 * slips that SlipListRow formats. SlipArchiveRows lists the archive directories beside a slip.
 */
#include "worksystem/RoutingSlip.h"

#include "ScriptedServices.h"
#include "TempDir.h"
#include "ini/IniFile.h"
#include "platform/Services.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

// The IniFile cache is dropped before and after each test, so contents cached in one temporary
// directory never leak into the next test.
class RoutingSlipTest : public ::testing::Test {
protected:
    TempDir t;
    void SetUp() override { IniFile::dropCache(); }
    void TearDown() override { IniFile::dropCache(); }
};

// Turns a calendar date into the day number a slip stores as its follow-up.
int day(int y, int m, int d)
{
    return dayNumberOf(QDate(y, m, d));
}

} // namespace

TEST_F(RoutingSlipTest, SavingDropsEmptyRowsRenumbersAndWritesInCp1252)
{
    // The assessment file exists under upper case; the slip goes into it, not beside it.
    t.write("ws/4A2F0C11.DAT",
            "[Kopfdaten]\r\nbeschreibung=Presse\r\n[Laufzettel]\r\nLines=9\r\nZelleA9=alt\r\n"
            "[LASI]\r\nx=1\r\n");
    TLaufzettel slip;
    // A row survives only if one of its first three cells is filled, so rows 2 and 4 go and row 3
    // becomes row 2.
    slip.zeilen = {
        {"01.03.2024", "Lärm", "", "", ""},
        {"", "", "", "Meier", "nur Bearbeiter"}, // dropped: date, reason and changes empty
        {"", "", "neu", "", ""},
        {"", "", "", "", ""},
    };
    slip.wiedervorlage = day(2024, 4, 1);
    // The path is given in lower case on purpose: the write must land in the existing upper-case
    // file.
    ASSERT_TRUE(WriteRoutingSlip(t.file("ws/4a2f0c11.dat"), slip));
    EXPECT_EQ(QDir(t.file("ws")).entryList(QDir::Files), QStringList{"4A2F0C11.DAT"});
    // The old section, with its stale Lines=9 and ZelleA9, is replaced and written after the other
    // sections. Each kept row gets keys ZelleA to ZelleE numbered from 1, followed by Lines and
    // wiedervorlage. "Lärm" is stored as the single CP1252 byte 0xE4.
    EXPECT_EQ(
        t.read("ws/4A2F0C11.DAT"),
        QByteArray("[Kopfdaten]\r\nbeschreibung=Presse\r\n[LASI]\r\nx=1\r\n[Laufzettel]\r\n"
                   "ZelleA1=01.03.2024\r\nZelleB1=L\xe4rm\r\nZelleC1=\r\nZelleD1=\r\nZelleE1=\r\n"
                   "ZelleA2=\r\nZelleB2=\r\nZelleC2=neu\r\nZelleD2=\r\nZelleE2=\r\n"
                   "Lines=2\r\nwiedervorlage=") +
            QByteArray::number(day(2024, 4, 1)) + "\r\n");

    // Reading back decodes CP1252 and gives only the two kept rows.
    const TLaufzettel back = ReadRoutingSlip(t.file("ws/4a2f0c11.dat"));
    ASSERT_EQ(back.zeilen.size(), 2u);
    EXPECT_EQ(back.zeilen[0].at(1), "Lärm");
    EXPECT_EQ(back.zeilen[1].at(2), "neu");
    EXPECT_EQ(back.wiedervorlage, day(2024, 4, 1));
}

TEST_F(RoutingSlipTest, FollowUpWithoutRowsIsReadAndKept)
{
    // A follow-up date without any revision row survives a save.
    t.write("ws/AAAA0001.dat", "[Kopfdaten]\r\n");
    TLaufzettel slip;
    slip.wiedervorlage = 45000;
    ASSERT_TRUE(WriteRoutingSlip(t.file("ws/AAAA0001.dat"), slip));
    // The section is written even without rows, with Lines=0, so the follow-up day is kept.
    EXPECT_TRUE(
        t.read("ws/AAAA0001.dat").endsWith("[Laufzettel]\r\nLines=0\r\nwiedervorlage=45000\r\n"));
    // Without dropping the cache, the read could be answered from memory instead of from the file
    // just written.
    IniFile::dropCache();
    const TLaufzettel back = ReadRoutingSlip(t.file("ws/AAAA0001.dat"));
    EXPECT_TRUE(back.zeilen.empty());
    EXPECT_EQ(back.wiedervorlage, 45000);
}

TEST_F(RoutingSlipTest, MissingFileIsCreatedWithTheSlipHeaderOrRefused)
{
    TLaufzettel slip;
    slip.zeilen = {{"01.01.2025", "Grund", "", "", ""}};
    QDir().mkpath(t.file("ws"));
    // The directory exists but the file does not, so a new file is made that starts with
    // [Laufzettel] and the first row.
    ASSERT_TRUE(WriteRoutingSlip(t.file("ws/BBBB0002.dat"), slip));
    EXPECT_TRUE(t.read("ws/BBBB0002.dat").startsWith("[Laufzettel]\r\nZelleA1=01.01.2025\r\n"));

    ScriptedServices ui;
    ui.expectMessage("Die Datei zur Speicherung des Laufzettels kann nicht angelegt werden.");
    // Here the directory itself is missing, so the write fails and the expected message is shown;
    // allUsed checks that it really was.
    EXPECT_FALSE(WriteRoutingSlip(t.file("fehlt/CCCC0003.dat"), slip));
    EXPECT_TRUE(ui.allUsed());
}

TEST_F(RoutingSlipTest, FollowUpDatesAndStatus)
{
    // The dialog takes values above 29999, the list values above 30000; neither anything
    // beyond 31.12.9999.
    EXPECT_FALSE(SlipDialogDate(29999));
    // 30000 is the lowest day number the dialog turns into a date (18.02.1982). The list needs at
    // least 30001, because there 30000 means no follow-up.
    EXPECT_EQ(SlipDialogDate(30000), QDate(1982, 2, 18));
    EXPECT_FALSE(SlipListDate(30000));
    EXPECT_EQ(SlipListDate(30001), QDate(1982, 2, 19));
    EXPECT_EQ(SlipDialogDate(kLastFollowUpDay), QDate(9999, 12, 31));
    EXPECT_FALSE(SlipDialogDate(kLastFollowUpDay + 1));
    EXPECT_FALSE(SlipListDate(kLastFollowUpDay + 1));
    EXPECT_FALSE(SlipListDate(-5));

    const int today = day(2026, 12, 13);
    const struct {
        int d;
        SlipStatus status;
        const char* text;
    } cases[] = {
        {-1, SlipStatus::Vorbei, " vorbei"},
        {0, SlipStatus::Aktuell, " aktuell"},
        {29, SlipStatus::Aktuell, " aktuell"},
        {30, SlipStatus::HatNochZeit, " hat noch Zeit"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SlipStatusOf(today + c.d, today), c.status) << c.d;
        EXPECT_EQ(SlipStatusText(c.status), QString::fromUtf8(c.text)) << c.d;
    }
    // Zero, 30000 and anything past kLastFollowUpDay give no status, and that status has an empty
    // text.
    EXPECT_EQ(SlipStatusOf(0, today), SlipStatus::None);
    EXPECT_EQ(SlipStatusOf(30000, today), SlipStatus::None);
    EXPECT_EQ(SlipStatusOf(kLastFollowUpDay + 1, today), SlipStatus::None);
    EXPECT_TRUE(SlipStatusText(SlipStatus::None).isEmpty());
}

TEST_F(RoutingSlipTest, ScanFindsSortsAndFillsRows)
{
    const int today = day(2026, 12, 13);
    // Builds an assessment file with a header, one row and the given follow-up day; extra is
    // appended after it.
    auto slipFile = [](int follow, const char* extra = "") -> QByteArray {
        return QByteArray("[Kopfdaten]\r\nbeschreibung=Besch\r\ndatum=01.02.2026\r\n[Laufzettel]"
                          "\r\nLines=1\r\n"
                          "ZelleA1=x\r\nwiedervorlage=") +
               QByteArray::number(follow) + "\r\n" + extra;
    };
    t.write("daten/00001/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=Presse\r\n");
    t.write("daten/00001/BBBB0002.dat", slipFile(today + 40));
    t.write("daten/00001/AAAA0001.DAT", slipFile(today + 40)); // same date: ordered by path
    // The lock flag marks each slip of 00001 as in use in the last column.
    t.write("daten/00001/gesperrt.flg", "x");
    // No rows (Lines 0 or a count without rows), or no slip section at all: no slip.
    t.write("daten/00001/CCCC0003.dat", "[Laufzettel]\r\nLines=0\r\nwiedervorlage=46000\r\n");
    t.write("daten/00001/DDDD0004.dat", "[Laufzettel]\r\nLines=3\r\n");
    t.write("daten/00001/EEEE0005.dat", "[Kopfdaten]\r\n");
    // Without follow-up date (30000 counts as none): first; a slip without [Kopfdaten] and
    // a work system without apinfo.dat give the defaults.
    t.write("daten/00002/FFFF0006.dat",
            "[Laufzettel]\r\nLines=1\r\nZelleB1=y\r\nwiedervorlage=30000\r\n");
    t.write("daten/00003/GGGG0007.dat", slipFile(today - 1));
    t.write("daten/00003/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=Halle\r\n");
    // Not searched: names that do not have exactly 5 characters.
    t.write("daten/0004/HHHH0008.dat", slipFile(today));
    t.write("daten/000055/IIII0009.dat", slipFile(today));
    t.write("daten/abcde/JJJJ0010.dat", slipFile(kLastFollowUpDay + 1));

    // The progress callbacks record every count they report; only the last count is checked.
    std::vector<int> candidates, slips;
    TLaufzettelScanProgress progress;
    progress.candidates = [&](int n) { candidates.push_back(n); };
    progress.slips = [&](int n) { slips.push_back(n); };
    const auto found = ScanRoutingSlips(t.file("daten"), progress);
    QStringList order;
    for (const auto& s : found)
        order.append(s.projekt + u'/' + s.bewertung);
    // Undated slips come first: FFFF0006, then JJJJ0010, whose value lies past 31.12.9999. Dated
    // slips follow in date order, and ties are broken by path.
    EXPECT_EQ(order, QStringList({"00002/FFFF0006", "abcde/JJJJ0010", "00003/GGGG0007",
                                  "00001/AAAA0001", "00001/BBBB0002"}));
    // The candidate count equals the number of five-character directories: 00001, 00002, 00003 and
    // abcde.
    EXPECT_EQ(candidates.back(), 4);
    EXPECT_EQ(slips.back(), 5);

    ASSERT_EQ(found.size(), 5u);
    // An undated slip in a work system without apinfo.dat shows dashes for date, place and
    // description; the description carries two leading spaces.
    EXPECT_EQ(SlipListRow(found[0], today),
              QStringList({"", " - - -", " - - -", "  - - -", " frei"}));
    EXPECT_EQ(found[0].datum, " - - -");
    // verzeichnis is the work-system directory with a trailing slash.
    EXPECT_EQ(found[0].verzeichnis, t.file("daten/00002/"));
    // A stored value beyond 31.12.9999 is no date.
    EXPECT_EQ(SlipListRow(found[1], today).at(1), " - - -");
    EXPECT_EQ(SlipListRow(found[2], today),
              QStringList({" vorbei", " 12.12.2026", " Halle", " Besch", " frei"}));
    // 13.12.2026 plus 40 days is 22.01.2027, which is 30 or more days ahead, so "hat noch Zeit";
    // the lock flag gives "in Benutzung".
    EXPECT_EQ(SlipListRow(found[3], today),
              QStringList({" hat noch Zeit", " 22.01.2027", " Presse", " Besch", " in Benutzung"}));
    EXPECT_EQ(found[3].pfad, t.file("daten/00001/AAAA0001.DAT"));
    EXPECT_EQ(found[3].datum, "01.02.2026");
    // sortKey starts with the follow-up date as yyyyMMdd, or with eight zeros when there is none,
    // which puts undated slips first.
    EXPECT_TRUE(found[3].sortKey.startsWith("20270122"));
    EXPECT_TRUE(found[0].sortKey.startsWith("00000000"));
}

TEST_F(RoutingSlipTest, ScanReadsTheFirstSectionsOnlyAndAnyCase)
{
    // Repeated sections: a keyed read sees the first; names of sections and keys any case.
    t.write(
        "daten/00001/AAAA0001.dat",
        "[kopfdaten]\r\nBESCHREIBUNG=erste\r\n[LAUFZETTEL]\r\nlines=1\r\nzellea1="
        "a\r\nWiedervorlage=40000\r\n"
        "[Kopfdaten]\r\nbeschreibung=zweite\r\n[Laufzettel]\r\nLines=0\r\nwiedervorlage=41000\r\n");
    // A data path with a trailing slash is accepted.
    const auto found = ScanRoutingSlips(t.file("daten/"));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].beschreibung, "erste");
    EXPECT_EQ(found[0].wiedervorlage, 40000);
    // A missing data directory gives no slips rather than an error.
    EXPECT_TRUE(ScanRoutingSlips(t.file("gibtsnicht")).empty());
}

TEST_F(RoutingSlipTest, ArchiveRowsBesideTheSlip)
{
    // Each _000NN archive directory may hold an assessment (.tre with its .dat) and archiv.flg,
    // whose line is the archive time.
    t.write("ws/_00001/aaaa0001.tre", "t");
    t.write("ws/_00001/aaaa0001.dat",
            "[Kopfdaten]\r\nbeschreibung=Alt\r\nbewertung=2\r\ndatum=01.01.2020\r\n");
    t.write("ws/_00001/archiv.flg", "02.01.2020 10:00\r\n");
    t.write("ws/_00002/archiv.flg", "03.01.2020 10:00\r\n");
    t.write("ws/_00003/x.tre", "t");
    t.write("ws/_00003/x.dat", "[Kopfdaten]\r\nbewertung=1\r\n");
    const auto rows = SlipArchiveRows(t.file("ws"));
    ASSERT_EQ(rows.size(), 3u);
    // A row holds the directory, assessment code, description, assessment text, datum and archive
    // time.
    EXPECT_EQ(rows[0],
              QStringList({"_00001", "aaaa0001", "Alt", "Nohl", "01.01.2020", "02.01.2020 10:00"}));
    // _00002 has no assessment, so placeholder texts fill its code, description and date.
    EXPECT_EQ(rows[1], QStringList({"_00002", "(Keine Bewert", "(Keine Beschreibung vorhanden)",
                                    "Nohl", "(ohne Datum)", "03.01.2020 10:00"}));
    EXPECT_EQ(rows[2].at(3), "MRL");
}

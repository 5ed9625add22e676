// Every reader of a counted list in the keyed files follows one count rule: the line lists
// of the work-system data, the older "zeilen" lists, row tables, the line lists of a node
// rating and the index of a hazard tree.
#include "TempDir.h"
#include "assessment/AssessmentFile.h"
#include "assessment/HazardTreeFile.h"
#include "ini/IniFile.h"
#include "ini/LineList.h"

#include <gtest/gtest.h>

using namespace velor;
using velor::test::TempDir;

namespace {

// One table row: the stored count text goes under every list's count key, each item number under
// every list's item prefix, and expected is the length every reader must return.
struct CountCase {
    const char* name;
    const char* stored;
    // Item numbers as stored after the prefix (1-based; the tree index uses number - 1 with
    // the same spelling).
    std::vector<const char*> items;
    int expected;
};

// "03" -> "02", "+2" -> "+1", "5" -> "4": the tree index counts from 0.
QByteArray treeSuffix(const QByteArray& item)
{
    // Walks back over trailing digits, so head keeps a sign and number keeps a leading zero; for
    // "10", less is "9" and one zero is padded back, giving "09".
    qsizetype digits = item.size();
    while (digits > 0 && item.at(digits - 1) >= '0' && item.at(digits - 1) <= '9')
        --digits;
    const QByteArray head = item.left(digits);
    const QByteArray number = item.mid(digits);
    const QByteArray less = QByteArray::number(number.toInt() - 1);
    // Keeping the old width carries a leading zero over, so the tree index gets the same
    // misspelled entries as the other lists.
    return head + QByteArray(std::max<qsizetype>(0, number.size() - less.size()), '0') + less;
}

} // namespace

TEST(CountRuleTest, EveryCountedListIsCountedAlike)
{
    // The stored count, decimal or hex, is cut to the highest correctly spelled item present, and
    // a negative or missing count gives 0; count 5 with items 1 and 2 gives 2, count 3 with items
    // 1 and 3 gives 3.
    const CountCase cases[] = {
        {"all present", "3", {"1", "2", "3"}, 3},
        {"count beyond the items", "5", {"1", "2"}, 2},
        {"items beyond the count", "2", {"1", "2", "3"}, 2},
        {"hex count", "0x2", {"1", "2"}, 2},
        {"negative count", "-1", {"1"}, 0},
        {"no count", "", {"1"}, 0},
        {"huge count", "2000000000", {"1", "2", "3"}, 3},
        {"leading zero is no item", "3", {"1", "03"}, 1},
        {"sign is no item", "2", {"1", "+2"}, 1},
        {"gap inside", "3", {"1", "3"}, 3},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        IniFile::dropCache();
        TempDir dir;
        QByteArray lines = "[Memo]\r\nLines=" + QByteArray(c.stored) + "\r\n";
        QByteArray old = "[Alt]\r\nzeilen=" + QByteArray(c.stored) + "\r\n";
        QByteArray rows = "[Tabelle]\r\nLines=" + QByteArray(c.stored) + "\r\n";
        QByteArray rating = "[7]\r\nMAnmerkunglines=" + QByteArray(c.stored) + "\r\n";
        QByteArray tree = "[~Baumknoten]\r\nanzahl=" + QByteArray(c.stored) + "\r\n";
        for (const char* item : c.items) {
            lines += "Line" + QByteArray(item) + "=x\r\n";
            old += "zeile" + QByteArray(item) + "=x\r\n";
            // readRows is called with two columns, so each row number gets a ZelleA and a ZelleB
            // key.
            rows += "ZelleA" + QByteArray(item) + "=x\r\nZelleB" + QByteArray(item) + "=y\r\n";
            rating += "MAnmerkung" + QByteArray(item) + "=x\r\n";
            // Every tree entry points at id 5, whose section follows, so each counted entry
            // becomes a node with a caption.
            tree += treeSuffix(item) + "=5\r\n";
        }
        const QString data = dir.write("a.dat", lines + old + rows + rating);
        const QString tre = dir.write("a.tre", tree + "[5]\r\ncaption=Knoten\r\n");
        const IniFile ini(data);

        EXPECT_EQ(LineList::read(ini, "Memo").size(), c.expected);
        EXPECT_EQ(LineList::readOld(ini, "Alt").size(), c.expected);
        EXPECT_EQ(LineList::readRows(ini, "Tabelle", 2).size(), static_cast<size_t>(c.expected));
        const QString remark = ReadNodeRating(data, 7).manmerkung;
        // The remark joins its lines with CRLF, so "x\r\nx" holds one separator and counts as 2;
        // an empty remark counts as 0.
        EXPECT_EQ(remark.isEmpty() ? 0 : remark.count(QStringLiteral("\r\n")) + 1, c.expected);
        EXPECT_EQ(ReadTreeIndexIds(tre).size(), static_cast<size_t>(c.expected));
        EXPECT_EQ(LoadHazardTree(tre).size(), c.expected);
    }
}

TEST(CountRuleTest, CountKeysNameTheirItems)
{
    // The key match ignores case, GefBeschrlines names the prefix before "lines", anzahl counts
    // from 0, and lines2 or caption name no list.
    EXPECT_EQ(LineList::itemsCountedBy("Lines")->prefixes.first(), "Line");
    EXPECT_TRUE(LineList::itemsCountedBy("LINES")->prefixes.contains("ZelleE"));
    EXPECT_EQ(LineList::itemsCountedBy("zeilen")->prefixes, QStringList{"zeile"});
    EXPECT_EQ(LineList::itemsCountedBy("GefBeschrlines")->prefixes, QStringList{"GefBeschr"});
    EXPECT_EQ(LineList::itemsCountedBy("anzahl")->firstIndex, 0);
    EXPECT_FALSE(LineList::itemsCountedBy("lines2"));
    EXPECT_FALSE(LineList::itemsCountedBy("caption"));
    // Only plain decimal digits without a leading zero are accepted, 0 itself included; a sign,
    // outer spaces, letters, the empty text and the ten-digit 1234567890 give -1.
    EXPECT_EQ(LineList::itemIndex(QByteArrayView("12")), 12);
    EXPECT_EQ(LineList::itemIndex(QStringView(u"0")), 0);
    for (const char* bad : {"", "01", "+1", " 1", "1 ", "x", "1234567890"})
        EXPECT_EQ(LineList::itemIndex(QByteArrayView(bad)), -1) << bad;
}

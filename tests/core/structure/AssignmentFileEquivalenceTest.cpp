// Randomized comparisons of the assignment file's section scan and section-wise save with
// the keyed reads and writes it stands for.
#include "structure/AssignmentFile.h"

#include "ScriptedServices.h"
#include "TempDir.h"
#include "ini/IniFile.h"
#include "ini/LineList.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>
#include <random>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

// Section numbers compared each round. The random headers also produce variants such as [05], [ 12
// ] and a header without a closing bracket.
const std::vector<int> kIds = {5, 7, 12, 99};

// The list of a unit as keyed reads give it: "anzahl" by the counted-list rule, entries
// with a "datei" of at least five characters, each with the values of its own number.
std::vector<Assignment> keyedList(const IniFile& ini, int id)
{
    const QString section = QString::number(id);
    int highest = -1;
    // Scans the keys for "datei" followed by a number to find the highest entry number between 1
    // and LineList::kMaxItems; keys such as datei0 or a bare "datei" do not count.
    for (const QString& key : ini.readSection(section))
        if (key.size() > 5 && key.first(5).compare(u"datei", Qt::CaseInsensitive) == 0) {
            const int n = LineList::itemIndex(QStringView(key).sliced(5));
            if (n >= 1 && n <= LineList::kMaxItems)
                highest = std::max(highest, n);
        }
    // anzahl and the highest number together decide, under LineList::countedItems, how many
    // numbers are visited.
    const int count = LineList::countedItems(ini.readInteger(section, "anzahl", 0), highest, 1);
    std::vector<Assignment> out;
    const auto& keys = AssignmentValueKeys();
    for (int i = 1; i <= count; ++i) {
        const QString nr = QString::number(i);
        // A number with no datei key yields no entry, so the list can be shorter than the count.
        if (!ini.valueExists(section, "datei" + nr))
            continue;
        Assignment a;
        a.datei = ini.readString(section, "datei" + nr);
        if (a.datei.size() < 5)
            continue;
        // Only keys present in the section set a value, so a missing key stays an empty optional
        // while an empty stored value becomes an empty string.
        for (size_t k = 0; k < keys.size(); ++k)
            if (ini.valueExists(section, keys[k] + nr))
                a.werte[k] = ini.readString(section, keys[k] + nr);
        out.push_back(a);
    }
    return out;
}

// The keyed writes a save of the list stands for.
void keyedWrite(IniFile& ini, int id, const std::vector<Assignment>& entries)
{
    const QString section = QString::number(id);
    // Writes anzahl and each entry's keys; keys of higher numbers left over from a longer list are
    // not deleted here.
    ini.writeInteger(section, "anzahl", static_cast<int>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        const QString nr = QString::number(i + 1);
        ini.writeString(section, "datei" + nr, entries[i].datei);
        for (size_t k = 0; k < kAssignmentValueCount; ++k) {
            const QString key = AssignmentValueKeys()[k] + nr;
            // An absent value deletes the key, which keeps absent and empty apart in the file.
            if (entries[i].werte[k])
                ini.writeString(section, key, *entries[i].werte[k]);
            else
                ini.deleteKey(section, key);
        }
    }
}

template <typename T>
const T& pick(std::mt19937& rng, const std::vector<T>& from)
{
    // from must not be empty.
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng)];
}

QByteArray randomFile(std::mt19937& rng, bool crlfOnly)
{
    // Headers mix the compared sections in several spellings with unrelated and malformed ones.
    static const std::vector<QByteArray> headers = {
        "[~VELOR]", "[5]", "[7]", "[ 12 ]", "[05]", "[12]", "  [99]", "[Sonstiges]", "[5"};
    static const std::vector<QByteArray> keys = {
        "anzahl", "Anzahl", "datei1", "datei2", "DATEI3", "datei4", "datei5", "arbplatz1",
        "arbplatz2", "Betrieb1", "kstelle3", "bbereich2", "abereich4", "datei0", "x"};
    static const std::vector<QByteArray> values = {
        "D:\\VELOR\\daten\\00001\\", "/d/00002/", "abc", "", " blank ", "\"q\"", "Fr\xE4se",
        "2", "3", "9", "x[y]"};
    static const std::vector<QByteArray> others = {"; comment", "", "   ", "[", "a[b"};
    static const std::vector<QByteArray> endings = {"\r\n", "\n", "\r"};
    QByteArray out;
    const int lines = std::uniform_int_distribution<int>(0, 40)(rng);
    for (int i = 0; i < lines; ++i) {
        // Kinds 0–1 add a header, and kinds 2–8 add a key line, with kind 8 putting blanks around
        // '='. Kind 9 adds a comment, blank or stray-bracket line.
        const int kind = std::uniform_int_distribution<int>(0, 9)(rng);
        if (kind < 2)
            out += pick(rng, headers);
        else if (kind < 9)
            out += pick(rng, keys) + (kind == 8 ? " = " : "=") + pick(rng, values);
        else
            out += pick(rng, others);
        out += crlfOnly ? QByteArray("\r\n") : pick(rng, endings);
    }
    // In one of four mixed-ending files the last byte is chopped. This leaves a final line with no
    // ending, or a lone \r where \r\n stood.
    if (!crlfOnly && !out.isEmpty() && rng() % 4 == 0)
        out.chop(1);
    return out;
}

std::vector<Assignment> randomList(std::mt19937& rng)
{
    static const std::vector<QString> dirs = {"D:\\VELOR\\daten\\00001\\", "/d/00002/",
                                              "D:\\x\\00003\\", "C:\\a b\\00004\\"};
    static const std::vector<QString> texts = {"Drehbank", "", " Rand ", "\"zitiert\"",
                                               QString::fromUtf8("Fräse"), "Zeile\r\nzwei"};
    // Zero to five entries. Each datei has at least five characters, so none is dropped on read,
    // and each value is set two times in three and otherwise left absent.
    std::vector<Assignment> out(std::uniform_int_distribution<size_t>(0, 5)(rng));
    for (Assignment& a : out) {
        a.datei = pick(rng, dirs);
        for (auto& v : a.werte)
            if (rng() % 3 != 0)
                v = pick(rng, texts);
    }
    return out;
}

class AssignmentFileEquivalenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IniFile::dropCache();
        // Write syncing is switched off for the test; TearDown puts back the value found here.
        m_sync = Fs::syncWrites();
        Fs::setSyncWrites(false);
    }
    void TearDown() override { Fs::setSyncWrites(m_sync); }
    TempDir dir;
    ScriptedServices services;
    bool m_sync = true;
};

TEST_F(AssignmentFileEquivalenceTest, ScanAndSectionSaveMatchKeyedReadsAndWrites)
{
    std::mt19937 rng(20261213);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        // Two rounds in three use CRLF only; the third mixes line endings.
        const QByteArray original = randomFile(rng, round % 3 != 0);
        // Two copies of the same bytes: one goes through AssignmentFile, the other through keyed
        // IniFile calls as the reference.
        const QString path = dir.write("betrieb.~am", original);
        const QString refPath = dir.write("referenz.~am", original);
        IniFile::dropCache();
        AssignmentFile file = AssignmentFile::load(path);
        IniFile ref(refPath);
        // Directory and place of each entry, read from the bytes before any list is decoded
        // and from the decoded lists afterwards.
        auto directories = [&file](int id) {
            std::vector<std::pair<QString, std::optional<QString>>> out;
            // Each callback gives an entry's datei and stored place, and the place's value is
            // compared with the first value of the keyed entry.
            file.forEachDirectory(id, [&](const QString& datei, const AssignmentFile::StoredPlace& place) {
                out.emplace_back(datei, place.value());
            });
            return out;
        };
        auto directoriesOf = [](const std::vector<Assignment>& list) {
            std::vector<std::pair<QString, std::optional<QString>>> out;
            for (const Assignment& a : list)
                out.emplace_back(a.datei, a.werte[0]);
            return out;
        };
        for (const int id : kIds)
            EXPECT_EQ(directories(id), directoriesOf(keyedList(ref, id))) << id;
        for (const int id : kIds) {
            EXPECT_EQ(file.hasSection(id), ref.sectionExists(QString::number(id))) << id;
            EXPECT_EQ(file.list(id), keyedList(ref, id)) << id;
        }
        // A few lists replaced, some by what they already hold.
        std::map<int, std::vector<Assignment>> changed;
        for (const int id : kIds) {
            // 0 leaves the section alone, 1 sets the list it already holds, and 2 and 3 set a
            // random list.
            const int what = std::uniform_int_distribution<int>(0, 3)(rng);
            if (what == 0)
                continue;
            std::vector<Assignment> list = what == 1 ? keyedList(ref, id) : randomList(rng);
            // Only lists that create a section or differ from the current one are expected to
            // count as a change, and only they are written to the reference.
            if (!ref.sectionExists(QString::number(id)) || keyedList(ref, id) != list)
                changed[id] = list;
            file.setList(id, list);
        }
        EXPECT_EQ(file.changed(), !changed.empty());
        for (const int id : kIds)
            EXPECT_EQ(directories(id), directoriesOf(file.list(id))) << id;
        {
            // The reference writes are grouped in one batch and written by commit.
            IniFile::Batch batch(ref);
            for (const auto& [id, list] : changed)
                keyedWrite(ref, id, list);
            batch.commit();
        }
        const Fs::FileStamp before = Fs::stamp(path);
        ASSERT_TRUE(file.save(path));
        // Different fallbacks keep two failed reads from comparing equal.
        const QByteArray savedBytes = Fs::readAll(path).value_or("-");
        EXPECT_EQ(savedBytes, Fs::readAll(refPath).value_or("+"));
        // A save that changes no byte leaves the file alone; any other replaces it.
        EXPECT_EQ(Fs::stamp(path).inode == before.inode, savedBytes == original);
        // The saved file reads as the keyed reads of the reference.
        IniFile::dropCache();
        const AssignmentFile again = AssignmentFile::load(path);
        // The reference after its keyed writes stands for the expected content.
        const IniFile saved(refPath);
        for (const int id : kIds)
            EXPECT_EQ(again.list(id), keyedList(saved, id)) << id;
    }
}

} // namespace

/*
 * Indexes the sections of an ini-style file by their folded names, so that the raw key/value
 * entries of a section can be found without a linear search. SectionNames stores each folded name
 * once in a single string and finds it through an open-addressing hash table with linear probing.
 * A name's index is its insertion order. SectionTable keeps all entries in one vector, and
 * m_ranges[i] holds the [begin, end) range of name index i within it. The Builder fills names,
 * entries and ranges together while the file is walked.
 */
#include "assessment/SectionTable.h"

#include "ini/IniDocument.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cstdint>

namespace velor {

QByteArray foldedName(QByteArrayView name)
{
    QByteArray out(name.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < name.size(); ++i)
        out[i] = static_cast<char>(Cp1252::foldByte(static_cast<unsigned char>(name[i])));
    return out;
}

// lowerName must already be folded; only key is folded here, byte by byte, after the lengths are
// compared.
bool keyEquals(QByteArrayView key, QByteArrayView lowerName)
{
    if (key.size() != lowerName.size())
        return false;
    for (qsizetype i = 0; i < key.size(); ++i)
        if (Cp1252::foldByte(static_cast<unsigned char>(key[i])) !=
            static_cast<unsigned char>(lowerName[i]))
            return false;
    return true;
}

int entryInteger(QByteArrayView value, int def)
{
    // Most stored numbers are a few plain digits: read them without decoding a text (the
    // same value as the general rule below gives them).
    const qsizetype sign = !value.isEmpty() && value.front() == '-' ? 1 : 0;
    // At most nine digits cannot overflow an int (999999999). "-42" gives -42, while "", "-",
    // "12a" or a tenth digit go to the general parse.
    if (value.size() > sign && value.size() - sign <= 9) {
        int v = 0;
        qsizetype i = sign;
        for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
            v = v * 10 + (value[i] - '0');
        if (i == value.size())
            return sign ? -v : v;
    }
    // def is returned when the decoded text is not an integer.
    return IniFile::parseInteger(IniFile::decodeValue(value)).value_or(def);
}

void SectionNames::reserve(size_t names)
{
    m_spans.reserve(names);
    m_names.reserve(names * 8);
    // The slot count is a power of two, at least 16 and at least twice the number of names, so the
    // table stays at most half full; 20 names give 64 slots.
    size_t cap = 16;
    while (cap < names * 2)
        cap <<= 1;
    if (cap > m_slots.size()) {
        // Growing clears every slot and reinserts each stored name by its index, because slot
        // positions depend on the mask.
        m_slots.assign(cap, -1);
        for (size_t i = 0; i < m_spans.size(); ++i) {
            size_t slot = hashOf(nameAt(static_cast<int>(i))) & (cap - 1);
            while (m_slots[slot] >= 0)
                slot = (slot + 1) & (cap - 1);
            m_slots[slot] = static_cast<qint32>(i);
        }
    }
}

size_t SectionNames::hashOf(std::string_view folded)
{
    // FNV-1a over the folded bytes; the final xor-shift mixes the high bits into the low bits that
    // the mask keeps.
    std::uint64_t h = 1469598103934665603ull;
    for (const char c : folded) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return static_cast<size_t>(h ^ (h >> 29));
}

std::string_view SectionNames::nameAt(int index) const
{
    const auto& [off, len] = m_spans[static_cast<size_t>(index)];
    // The view points into m_names, and a later add that reallocates m_names invalidates it.
    return std::string_view(m_names).substr(off, len);
}

void SectionNames::grow()
{
    reserve(std::max<size_t>(16, m_spans.size() * 2));
}

int SectionNames::findFolded(std::string_view folded) const
{
    if (m_slots.empty())
        return -1;
    const size_t mask = m_slots.size() - 1;
    // The loop ends because the table is never more than half full, so probing always reaches an
    // empty slot.
    for (size_t slot = hashOf(folded) & mask;; slot = (slot + 1) & mask) {
        const qint32 at = m_slots[slot];
        if (at < 0)
            return -1;
        if (nameAt(at) == folded)
            return at;
    }
}

int SectionNames::addFolded(std::string_view folded, bool* added)
{
    // Grows before inserting, so that the slots stay at most half full even after the new name is
    // added.
    if ((m_spans.size() + 1) * 2 > m_slots.size())
        grow();
    const size_t mask = m_slots.size() - 1;
    size_t slot = hashOf(folded) & mask;
    for (;; slot = (slot + 1) & mask) {
        const qint32 at = m_slots[slot];
        if (at < 0)
            break;
        // A name already present returns its index with *added set to false, and nothing is
        // stored.
        if (nameAt(at) == folded) {
            *added = false;
            return at;
        }
    }
    const int index = static_cast<int>(m_spans.size());
    // A new name's index is the number of names before it, so index i matches m_ranges[i] as long
    // as ranges are pushed in the same order.
    m_spans.emplace_back(static_cast<quint32>(m_names.size()), static_cast<quint32>(folded.size()));
    m_names.append(folded);
    m_slots[slot] = index;
    *added = true;
    return index;
}

int SectionNames::add(QByteArrayView name, bool* added)
{
    // m_fold is a member buffer that is reused for every name.
    m_fold.assign(name.data(), static_cast<size_t>(name.size()));
    for (char& c : m_fold)
        c = static_cast<char>(Cp1252::foldByte(static_cast<unsigned char>(c)));
    return addFolded(m_fold, added);
}

class SectionTable::Builder {
public:
    explicit Builder(SectionTable& table) : m_table(table) {}
    // A section exists from its header on, as for a keyed read: an empty first section of a
    // name hides a later one.
    void section(QByteArrayView name)
    {
        // The range of the previous section is recorded before the new header starts.
        close();
        bool added = false;
        m_table.m_names.add(name, &added);
        m_inSection = true;
        // For a repeated name, every entry is skipped until the next header, so the first section
        // of a name wins; the repeat's range is never recorded, which keeps names and ranges
        // aligned.
        m_skipping = !added;
        m_begin = static_cast<qsizetype>(m_table.m_entries.size());
    }
    void entry(QByteArrayView key, QByteArrayView value)
    {
        if (!m_skipping)
            m_table.m_entries.push_back({key, value});
    }
    void close()
    {
        if (m_inSection && !m_skipping)
            m_table.m_ranges.emplace_back(m_begin, static_cast<qsizetype>(m_table.m_entries.size()));
    }

private:
    SectionTable& m_table;
    bool m_inSection = false;
    bool m_skipping = false;
    qsizetype m_begin = 0;
};

SectionTable::SectionTable(const IniFile& file)
{
    // The read scope is taken before the walk and kept as a member for as long as the table
    // exists.
    m_scope.emplace(file);
    // Capacity is estimated from the file size at about one entry per 48 bytes and one section per
    // 512 bytes, with caps; a 4.8 MB file reserves 100016 entries.
    const qint64 size = Fs::stamp(Fs::resolve(file.fileName())).size;
    m_entries.reserve(static_cast<size_t>(std::min<qint64>(size / 48 + 16, 4000000)));
    m_names.reserve(static_cast<size_t>(std::min<qint64>(size / 512 + 16, 1000000)));
    Builder builder(*this);
    file.forEachSection([&](QByteArrayView section) { builder.section(section); },
                        [&](QByteArrayView key, QByteArrayView value) { builder.entry(key, value); });
    // Records the last section, which no following header closes.
    builder.close();
}

SectionTable::SectionTable(QByteArray bytes) : m_bytes(std::move(bytes))
{
    m_entries.reserve(static_cast<size_t>(m_bytes.size() / 48 + 16));
    m_names.reserve(static_cast<size_t>(m_bytes.size() / 512 + 16));
    Builder builder(*this);
    // The walk runs over the table's own m_bytes, not the parameter, which is empty after the
    // move.
    IniDocument::forEachSectionOf(
        m_bytes, [&](QByteArrayView section) { builder.section(section); },
        [&](QByteArrayView key, QByteArrayView value) { builder.entry(key, value); });
    builder.close();
}

SectionTable::SectionTable(const IniFile& file, const QStringList& sections)
{
    m_scope.emplace(file);
    // Only the listed sections are read, each through forEachEntry, in list order.
    for (const QString& name : sections) {
        const qsizetype begin = static_cast<qsizetype>(m_entries.size());
        file.forEachEntry(name, [&](QByteArrayView key, QByteArrayView value) {
            m_entries.push_back({key, value});
        });
        const QByteArray folded = foldedName(Cp1252::encode(name.trimmed()));
        bool added = false;
        const int at = m_names.addFolded(std::string_view(folded.constData(), static_cast<size_t>(folded.size())), &added);
        const std::pair<qsizetype, qsizetype> range(begin, static_cast<qsizetype>(m_entries.size()));
        // Unlike the other constructors, a name listed twice (after trimming and folding) points
        // to the later range; the earlier entries stay in m_entries but can no longer be reached.
        if (added)
            m_ranges.push_back(range);
        else
            m_ranges[static_cast<size_t>(at)] = range;
    }
}

std::span<const RawEntry> SectionTable::findFolded(std::string_view foldedName) const
{
    const int at = m_names.findFolded(foldedName);
    // An unknown name gives an empty span, just as a section with no entries does.
    if (at < 0)
        return {};
    const auto& [begin, end] = m_ranges[static_cast<size_t>(at)];
    return std::span<const RawEntry>(m_entries.data() + begin, static_cast<size_t>(end - begin));
}

void foldedSectionName(QStringView section, std::string& out)
{
    section = section.trimmed();
    // Each character is mapped to its Windows-1252 byte and folded, matching the folded bytes
    // stored from the file.
    out.resize(static_cast<size_t>(section.size()));
    for (qsizetype i = 0; i < section.size(); ++i)
        out[static_cast<size_t>(i)] =
            static_cast<char>(Cp1252::foldByte(Cp1252::fromUnicode(section[i].unicode())));
}

std::span<const RawEntry> SectionTable::find(QStringView section) const
{
    // Short names need no allocation (the string's own buffer).
    std::string folded;
    foldedSectionName(section, folded);
    return findFolded(folded);
}

} // namespace velor

#include "assessment/SectionTable.h"

#include "ini/IniDocument.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"

#include <algorithm>

namespace velor {

QByteArray foldedName(QByteArrayView name)
{
    QByteArray out(name.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < name.size(); ++i)
        out[i] = static_cast<char>(Cp1252::foldByte(static_cast<unsigned char>(name[i])));
    return out;
}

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
    if (value.size() > sign && value.size() - sign <= 9) {
        int v = 0;
        qsizetype i = sign;
        for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
            v = v * 10 + (value[i] - '0');
        if (i == value.size())
            return sign ? -v : v;
    }
    return IniFile::parseInteger(IniFile::decodeValue(value)).value_or(def);
}

class SectionTable::Builder {
public:
    explicit Builder(SectionTable& table) : m_table(table) {}
    // A section exists from its header on, as for a keyed read: an empty first section of a
    // name hides a later one.
    void section(QByteArrayView name)
    {
        close();
        m_inSection = true;
        m_name.assign(name.data(), static_cast<size_t>(name.size()));
        for (char& c : m_name)
            c = static_cast<char>(Cp1252::foldByte(static_cast<unsigned char>(c)));
        m_skipping = m_table.m_ranges.contains(m_name);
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
            m_table.m_ranges.emplace(m_name, std::pair<qsizetype, qsizetype>(
                                                 m_begin, static_cast<qsizetype>(m_table.m_entries.size())));
    }

private:
    SectionTable& m_table;
    std::string m_name;
    bool m_inSection = false;
    bool m_skipping = false;
    qsizetype m_begin = 0;
};

SectionTable::SectionTable(const IniFile& file)
{
    m_scope.emplace(file);
    const qint64 size = Fs::stamp(Fs::resolve(file.fileName())).size;
    m_entries.reserve(static_cast<size_t>(std::min<qint64>(size / 48 + 16, 4000000)));
    m_ranges.reserve(static_cast<size_t>(std::min<qint64>(size / 512 + 16, 1000000)));
    Builder builder(*this);
    file.forEachSection([&](QByteArrayView section) { builder.section(section); },
                        [&](QByteArrayView key, QByteArrayView value) { builder.entry(key, value); });
    builder.close();
}

SectionTable::SectionTable(QByteArray bytes) : m_bytes(std::move(bytes))
{
    m_entries.reserve(static_cast<size_t>(m_bytes.size() / 48 + 16));
    m_ranges.reserve(static_cast<size_t>(m_bytes.size() / 512 + 16));
    Builder builder(*this);
    IniDocument::forEachSectionOf(
        m_bytes, [&](QByteArrayView section) { builder.section(section); },
        [&](QByteArrayView key, QByteArrayView value) { builder.entry(key, value); });
    builder.close();
}

SectionTable::SectionTable(const IniFile& file, const QStringList& sections)
{
    m_scope.emplace(file);
    for (const QString& name : sections) {
        const qsizetype begin = static_cast<qsizetype>(m_entries.size());
        file.forEachEntry(name, [&](QByteArrayView key, QByteArrayView value) {
            m_entries.push_back({key, value});
        });
        const QByteArray folded = foldedName(Cp1252::encode(name.trimmed()));
        m_ranges.insert_or_assign(std::string(folded.constData(), static_cast<size_t>(folded.size())),
                                  std::pair<qsizetype, qsizetype>(begin, static_cast<qsizetype>(m_entries.size())));
    }
}

std::span<const RawEntry> SectionTable::findFolded(std::string_view foldedName) const
{
    const auto it = m_ranges.find(foldedName);
    if (it == m_ranges.end())
        return {};
    return std::span<const RawEntry>(m_entries.data() + it->second.first,
                                     static_cast<size_t>(it->second.second - it->second.first));
}

std::span<const RawEntry> SectionTable::find(QStringView section) const
{
    // Folded into a buffer on the stack: no allocation for the usual short names.
    section = section.trimmed();
    char small[64];
    std::string large;
    char* out = small;
    if (section.size() > qsizetype(sizeof small)) {
        large.resize(static_cast<size_t>(section.size()));
        out = large.data();
    }
    for (qsizetype i = 0; i < section.size(); ++i)
        out[i] = static_cast<char>(Cp1252::foldByte(Cp1252::fromUnicode(section[i].unicode())));
    return findFolded(std::string_view(out, static_cast<size_t>(section.size())));
}

} // namespace velor

#include "assessment/SectionTable.h"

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
    return IniFile::parseInteger(IniFile::decodeValue(value)).value_or(def);
}

SectionTable::SectionTable(const IniFile& file) : m_scope(file)
{
    const qint64 size = Fs::stamp(Fs::resolve(file.fileName())).size;
    m_entries.reserve(static_cast<size_t>(std::min<qint64>(size / 48 + 16, 4000000)));
    m_ranges.reserve(static_cast<qsizetype>(std::min<qint64>(size / 512 + 16, 1000000)));
    bool inSection = false;
    QByteArray currentName;
    bool skipping = false;
    qsizetype begin = 0;
    auto close = [&] {
        if (inSection && !skipping)
            m_ranges.insert(currentName, {begin, static_cast<qsizetype>(m_entries.size())});
    };
    // A section exists from its header on, as for a keyed read: an empty first section of a
    // name hides a later one.
    file.forEachSection(
        [&](QByteArrayView section) {
            close();
            inSection = true;
            currentName = foldedName(section);
            skipping = m_ranges.contains(currentName);
            begin = static_cast<qsizetype>(m_entries.size());
        },
        [&](QByteArrayView key, QByteArrayView value) {
            if (!skipping)
                m_entries.push_back({key, value});
        });
    close();
}

SectionTable::SectionTable(const IniFile& file, const QStringList& sections) : m_scope(file)
{
    for (const QString& name : sections) {
        const qsizetype begin = static_cast<qsizetype>(m_entries.size());
        file.forEachEntry(name, [&](QByteArrayView key, QByteArrayView value) {
            m_entries.push_back({key, value});
        });
        m_ranges.insert(foldedName(Cp1252::encode(name.trimmed())),
                        {begin, static_cast<qsizetype>(m_entries.size())});
    }
}

std::span<const RawEntry> SectionTable::find(QStringView section) const
{
    // Folded into a buffer on the stack: no allocation for the usual short names.
    section = section.trimmed();
    char small[64];
    QByteArray large;
    char* out = small;
    if (section.size() > qsizetype(sizeof small)) {
        large.resize(section.size());
        out = large.data();
    }
    for (qsizetype i = 0; i < section.size(); ++i)
        out[i] = static_cast<char>(Cp1252::foldByte(Cp1252::fromUnicode(section[i].unicode())));
    const auto it = m_ranges.constFind(QByteArray::fromRawData(out, section.size()));
    if (it == m_ranges.cend())
        return {};
    return std::span<const RawEntry>(m_entries.data() + it->first,
                                     static_cast<size_t>(it->second - it->first));
}

} // namespace velor

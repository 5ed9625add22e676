#pragma once

#include "ini/IniFile.h"

#include <QByteArrayView>
#include <QHash>
#include <span>
#include <vector>

namespace velor {

// Raw key and stored value of one entry of a keyed file.
struct RawEntry {
    QByteArrayView key;
    QByteArrayView value;
};

// Every section of a keyed file taken in one sequential pass, for loaders that read a whole
// file: the entries of each section can then be looked up by section name (case-insensitive,
// the first section of a name wins) without a key lookup each. The views stay valid while
// the table lives; the file content is held unchanged for that time.
class SectionTable {
public:
    explicit SectionTable(const IniFile& file);
    // Only the named sections, each looked up directly (for reading a few sections).
    SectionTable(const IniFile& file, const QStringList& sections);
    // Entries in file order (a repeated key is included; readers take the first).
    std::span<const RawEntry> find(QStringView section) const;

private:
    IniFile::ReadScope m_scope;
    std::vector<RawEntry> m_entries;
    QHash<QByteArray, std::pair<qsizetype, qsizetype>> m_ranges; // folded name -> [begin, end)
};

// Case-insensitive comparison of a stored key with a name in lower case ASCII.
bool keyEquals(QByteArrayView key, QByteArrayView lowerName);
// The folded (lower case) bytes of a key or section name.
QByteArray foldedName(QByteArrayView name);
// A stored integer value as a read returns it, or the default.
int entryInteger(QByteArrayView value, int def);

} // namespace velor

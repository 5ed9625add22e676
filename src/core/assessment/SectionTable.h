#pragma once

#include "ini/IniFile.h"

#include <QByteArrayView>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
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
    // The same over the bytes of a keyed file read once (a loader that reads the file
    // whole needs no cached document); the table keeps the bytes.
    explicit SectionTable(QByteArray bytes);
    // Only the named sections, each looked up directly (for reading a few sections).
    SectionTable(const IniFile& file, const QStringList& sections);
    // Entries in file order (a repeated key is included; readers take the first).
    std::span<const RawEntry> find(QStringView section) const;

    // The same by a folded name (bytes as foldedName gives them).
    std::span<const RawEntry> findFolded(std::string_view foldedName) const;

private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // Takes the sections of one pass in file order; the first section of a name wins.
    class Builder;

    std::optional<IniFile::ReadScope> m_scope;
    QByteArray m_bytes;
    std::vector<RawEntry> m_entries;
    // folded name -> [begin, end)
    std::unordered_map<std::string, std::pair<qsizetype, qsizetype>, NameHash, std::equal_to<>> m_ranges;
};

// Case-insensitive comparison of a stored key with a name in lower case ASCII.
bool keyEquals(QByteArrayView key, QByteArrayView lowerName);
// The folded (lower case) bytes of a key or section name.
QByteArray foldedName(QByteArrayView name);
// A stored integer value as a read returns it, or the default.
int entryInteger(QByteArrayView value, int def);

} // namespace velor

#pragma once

#include "ini/IniFile.h"

#include <QByteArrayView>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velor {

// Raw key and stored value of one entry of a keyed file.
struct RawEntry {
    QByteArrayView key;
    QByteArrayView value;
};

// The distinct section names of a keyed file, folded, numbered 0, 1, ... in the order they
// are first added: one flat table, no allocation per name. A section is the first one of its
// name (case-insensitive); every pass that takes sections in file order asks it.
class SectionNames {
public:
    void reserve(size_t names);
    // Number of the folded name; a new name gets the next number (*added true).
    int addFolded(std::string_view folded, bool* added);
    // The same for a name as stored (folded here).
    int add(QByteArrayView name, bool* added);
    // Number of the folded name, -1 when it was never added.
    int findFolded(std::string_view folded) const;
    size_t size() const { return m_spans.size(); }

private:
    static size_t hashOf(std::string_view folded);
    void grow();
    std::string_view nameAt(int index) const;

    std::string m_names; // folded names back to back
    std::vector<std::pair<quint32, quint32>> m_spans; // offset and length in m_names
    std::vector<qint32> m_slots;                      // open addressing; -1 empty
    std::string m_fold;                               // scratch for add()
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
    // Takes the sections of one pass in file order; the first section of a name wins.
    class Builder;

    std::optional<IniFile::ReadScope> m_scope;
    QByteArray m_bytes;
    std::vector<RawEntry> m_entries;
    // per name number: [begin, end)
    SectionNames m_names;
    std::vector<std::pair<qsizetype, qsizetype>> m_ranges;
};

// The folded bytes a section name given as text is looked up by (trimmed, encoded, folded),
// into `out`.
void foldedSectionName(QStringView section, std::string& out);
// Case-insensitive comparison of a stored key with a name in lower case ASCII.
bool keyEquals(QByteArrayView key, QByteArrayView lowerName);
// The folded (lower case) bytes of a key or section name.
QByteArray foldedName(QByteArrayView name);
// A stored integer value as a read returns it, or the default.
int entryInteger(QByteArrayView value, int def);

} // namespace velor

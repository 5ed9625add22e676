#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velor {

class IniDocument;
struct IniCacheEntry;

// Keyed text file (sections of key=value lines) with the lookup rules of Windows
// private-profile files: section and key names compared without regard to case, first
// match wins, new sections at the end of the file, new keys at the end of their section,
// values trimmed with one pair of enclosing double quotes removed, reads cut at 2047
// characters. Creating the object does no I/O.
//
// The file is parsed once and kept in a process-wide cache that is checked against the
// file on disk (size, modification time, inode) on every access, so a change by another
// user is seen. Every write goes to disk at once through an atomic rewrite; a refused write
// raises WriteError ("In <file> kann nicht geschrieben werden").
class IniFile {
public:
    explicit IniFile(QString path);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    const QString& fileName() const { return m_path; }

    QString readString(const QString& section, const QString& key, const QString& def = {}) const;
    int readInteger(const QString& section, const QString& key, int def) const;
    bool readBool(const QString& section, const QString& key, bool def) const;
    QDateTime readDateTime(const QString& section, const QString& key, const QDateTime& def) const;
    // One "key=value" line per entry of the section, in file order.
    QStringList readSectionValues(const QString& section) const;
    // Key names of the section, in file order.
    QStringList readSection(const QString& section) const;
    QStringList readSections() const;
    // Raw entries for loaders that take a section or the whole file in one pass: key and
    // stored value as Windows-1252 bytes in file order (a repeated key or section is passed
    // as well; a read sees only the first). decodeValue gives the text a read returns. The
    // views are valid during the call.
    void forEachEntry(const QString& section,
                      const std::function<void(QByteArrayView key, QByteArrayView value)>& fn) const;
    void forEachEntry(const std::function<void(QByteArrayView section, QByteArrayView key,
                                               QByteArrayView value)>& fn) const;
    // The whole file in one pass with the rules of a keyed read: onSection at every section
    // header (an empty one included: a section exists from its header on), then onEntry for
    // each entry of that section.
    void forEachSection(const std::function<void(QByteArrayView section)>& onSection,
                        const std::function<void(QByteArrayView key, QByteArrayView value)>& onEntry) const;
    static QString decodeValue(QByteArrayView raw);
    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    // True when the file exists on disk.
    bool exists() const;
    // True when the file exists but could not be read (no permission, I/O error, not a
    // regular file such as a FIFO, beyond the parse limit). Reads then give their defaults
    // and every write raises WriteError without touching the file. Checked again on each
    // access, so the file is read as soon as it becomes readable.
    bool isUnreadable() const;
    // errno of the failed read (EFBIG beyond the parse limit); 0 when readable or missing.
    int readError() const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);
    void writeDateTime(const QString& section, const QString& key, const QDateTime& value);
    void deleteKey(const QString& section, const QString& key);
    void eraseSection(const QString& section);
    // Erases the section and writes the entries (distinct keys) as a new section at the end
    // of the file: the bytes of eraseSection plus one writeString per entry, in one step.
    void replaceSection(const QString& section, const std::vector<std::pair<QString, QString>>& entries);

    // Collects the writes made through any IniFile of the same path while it lives and
    // writes the file once at the end (same bytes as key-by-key writing). commit() writes
    // early and may throw WriteError; the destructor commits unless an exception is
    // already on its way.
    class Batch {
    public:
        explicit Batch(IniFile& file);
        ~Batch() noexcept(false);
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        void commit();

    private:
        IniFile& m_file;
        std::shared_ptr<IniCacheEntry> m_entry;
        int m_uncaught;
        bool m_done = false;
    };

    // Checks the file on disk once and keeps that content for all reads while it lives:
    // for loaders that read thousands of keys in one go.
    class ReadScope {
    public:
        explicit ReadScope(const IniFile& file);
        ~ReadScope();
        ReadScope(const ReadScope&) = delete;
        ReadScope& operator=(const ReadScope&) = delete;

    private:
        std::shared_ptr<IniCacheEntry> m_entry;
    };

    // Integer text as a value is read: decimal, or hexadecimal after "0x"; nullopt when
    // the text is no 32-bit number.
    static std::optional<int> parseInteger(const QString& text);
    // Forgets every cached file (tests, and after the data root changed under us).
    static void dropCache();

private:
    // The checked cache entry of this file; stays alive in m_entry.
    IniCacheEntry& entry() const;
    // Raw stored value; false when missing.
    bool rawValue(const QString& section, const QString& key, QString* value) const;
    void afterChange(IniCacheEntry& e, bool changed);

    QString m_path;
    // The entry this object used last; reused without a cache lookup while it is pinned.
    mutable std::shared_ptr<IniCacheEntry> m_entry;
};

} // namespace velor

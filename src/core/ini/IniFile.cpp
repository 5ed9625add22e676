#include "ini/IniFile.h"

#include "ini/IniDocument.h"
#include "ini/IniFileCopy.h"
#include "ini/SectionText.h"
#include "ini/WriteError.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <list>
#include <unordered_map>

namespace velor {

// One cached keyed file. pins > 0 while a batch or read scope holds it: the content is
// then not checked against the disk again. pending marks batch writes not yet on disk.
struct IniCacheEntry {
    QString path;
    QString resolved;
    Fs::FileStamp stamp;
    std::unique_ptr<IniDocument> doc;
    int pins = 0;
    int batches = 0;
    bool pending = false;
    // The file exists but its content could not be had; it is then never written.
    bool unreadable = false;
    int readError = 0;
    bool live = true; // false once the cache has let go of it
    // The bytes the file held at `stamp`, as last read or written (none when it was not
    // read whole): a copy of the file needs no second read.
    QByteArray diskBytes;
    bool diskBytesKnown = false;
};

namespace {

constexpr qint64 kMaxParsedSize = qint64(1) << 30;
constexpr size_t kMaxCachedFiles = 64;
const QString kDateTimeFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss");

class IniCache {
public:
    // The entry of a path when the cache holds one; not checked against the disk.
    std::shared_ptr<IniCacheEntry> peek(const QString& path) const
    {
        const auto it = m_map.find(path);
        return it == m_map.end() ? nullptr : it->second;
    }

    std::shared_ptr<IniCacheEntry> get(const QString& path)
    {
        auto it = m_map.find(path);
        if (it != m_map.end()) {
            touch(it->second);
            std::shared_ptr<IniCacheEntry> e = it->second;
            if (e->pins == 0)
                refresh(*e);
            return e;
        }
        auto e = std::make_shared<IniCacheEntry>();
        e->path = path;
        refresh(*e);
        m_map.emplace(path, e);
        m_order.push_front(e);
        evict();
        return e;
    }

    void drop(const QString& path)
    {
        auto it = m_map.find(path);
        if (it == m_map.end())
            return;
        it->second->live = false;
        m_order.remove(it->second);
        m_map.erase(it);
    }

    void clear()
    {
        for (auto& kv : m_map)
            kv.second->live = false;
        m_map.clear();
        m_order.clear();
    }

    static void load(IniCacheEntry& e, const Fs::FileStamp& s)
    {
        e.stamp = s;
        e.unreadable = false;
        e.readError = 0;
        e.diskBytes.clear();
        e.diskBytesKnown = false;
        if (!s.exists || s.isDir) {
            e.doc = std::make_unique<IniDocument>();
            return;
        }
        Fs::ReadResult r;
        if (s.size > kMaxParsedSize) {
            r.status = Fs::ReadStatus::Unreadable;
            r.error = EFBIG;
        } else {
            r = Fs::readFile(e.resolved);
        }
        if (r.status == Fs::ReadStatus::Unreadable) {
            e.unreadable = true;
            e.readError = r.error;
        } else if (r.status == Fs::ReadStatus::Ok) {
            e.diskBytes = r.data; // shared with the document's content, not copied
            e.diskBytesKnown = true;
        }
        e.doc = std::make_unique<IniDocument>(std::move(r.data));
    }

private:
    static void refresh(IniCacheEntry& e)
    {
        Fs::FileStamp s = Fs::stamp(e.path);
        QString resolved = e.path;
        if (!s.exists) {
            resolved = Fs::resolve(e.path);
            if (resolved != e.path)
                s = Fs::stamp(resolved);
        }
        // An unreadable file is tried again on every access: a change of its permissions
        // leaves size, time and inode as they were.
        if (e.doc && !e.unreadable && s == e.stamp && resolved == e.resolved)
            return;
        e.resolved = resolved;
        load(e, s);
    }

    void touch(const std::shared_ptr<IniCacheEntry>& e)
    {
        if (!m_order.empty() && m_order.front() == e)
            return;
        m_order.remove(e);
        m_order.push_front(e);
    }

    void evict()
    {
        // Entries held by a batch or read scope stay; the oldest free one goes.
        for (auto it = m_order.end(); m_order.size() > kMaxCachedFiles && it != m_order.begin();) {
            --it;
            if ((*it)->pins > 0)
                continue;
            (*it)->live = false;
            m_map.erase((*it)->path);
            it = m_order.erase(it);
        }
    }

    std::unordered_map<QString, std::shared_ptr<IniCacheEntry>> m_map;
    std::list<std::shared_ptr<IniCacheEntry>> m_order;
};

IniCache& cache()
{
    static IniCache c;
    return c;
}

QString unreadableCause(const IniCacheEntry& e)
{
    return QStringLiteral("nicht lesbar: ") + QString::fromLocal8Bit(std::strerror(e.readError));
}

// A file whose content could not be read is never replaced by what little we know of it,
// and a UTF-16 file is never rewritten as 8-bit text.
void refuseUnreadable(const IniCacheEntry& e)
{
    if (e.unreadable)
        throw WriteError(e.path, unreadableCause(e));
    if (e.doc && e.doc->isUtf16())
        throw WriteError(e.path, QStringLiteral("UTF-16-Datei"));
}

void flush(IniCacheEntry& e)
{
    refuseUnreadable(e);
    QString why;
    const QByteArray bytes = e.doc->serialize();
    if (!Fs::writeAtomic(e.resolved, bytes, &why)) {
        // Forget what did not reach the disk; the next read sees the file as it is.
        const QString path = e.path;
        e.pending = false;
        IniCache::load(e, Fs::stamp(e.resolved));
        throw WriteError(path, why);
    }
    e.pending = false;
    e.stamp = Fs::stamp(e.resolved);
    e.diskBytes = bytes;
    e.diskBytesKnown = e.stamp.exists && !e.stamp.isDir;
}

// After a write through the cache: on disk at once unless a batch collects it.
void afterWrite(IniCacheEntry& e, bool changed)
{
    if (changed)
        e.pending = true;
    if (e.batches > 0)
        return;
    if (e.pending || !e.stamp.exists)
        flush(e);
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}
IniFile::~IniFile() = default;

IniCacheEntry& IniFile::entry() const
{
    if (!(m_entry && m_entry->pins > 0 && m_entry->live))
        m_entry = cache().get(m_path);
    return *m_entry;
}

bool IniFile::rawValue(const QString& section, const QString& key, QString* value) const
{
    const char* data = nullptr;
    qsizetype size = 0;
    if (!entry().doc->findView(section, key, &data, &size))
        return false;
    *value = IniDocument::unprotectValue(data, size);
    return true;
}

void IniFile::dropCache() { cache().clear(); }

void replaceSection(IniFile& file, const QString& section, const std::function<void(SectionText&)>& fill)
{
    IniCacheEntry& e = *cache().get(file.fileName());
    if (e.stamp.isDir)
        throw WriteError(file.fileName());
    refuseUnreadable(e);
    e.doc->replaceSection(section, fill);
    afterWrite(e, true);
}

bool copyKeyedFileKeepDate(const QString& source, const QString& destination)
{
    const std::shared_ptr<IniCacheEntry> e = cache().peek(source);
    if (!e || !e->diskBytesKnown || e->unreadable)
        return Fs::copyFileKeepDate(source, destination);
    // The rules of Fs::copyFileKeepDate, with the bytes in hand while the file on disk is
    // the one they were read from or written to.
    const QString src = Fs::resolve(source);
    const Fs::FileStamp s = Fs::stamp(src);
    if (s != e->stamp)
        return Fs::copyFileKeepDate(source, destination);
    const QString dst = Fs::resolve(destination);
    const Fs::FileStamp d = Fs::stamp(dst);
    if (d.exists && d.inode == s.inode && d.device == s.device)
        return false;
    // The file is still opened as a read would open it (a file we may no longer read is not
    // copied, and a read fault set by a test fails the copy), but its bytes are not read.
    if (!Fs::readFile(src, 0).ok())
        return false;
    return Fs::writeAtomic(dst, e->diskBytes, nullptr, &s);
}

std::optional<int> IniFile::parseInteger(const QString& text)
{
    QStringView t(text);
    t = t.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool neg = false;
    QStringView digits = t;
    if (digits.startsWith(u'-') || digits.startsWith(u'+')) {
        neg = digits.front() == u'-';
        digits = digits.mid(1);
    }
    bool ok = false;
    if (digits.startsWith(u"0x", Qt::CaseInsensitive)) {
        const quint64 v = digits.mid(2).toULongLong(&ok, 16);
        if (!ok || v > 0xFFFFFFFFull || digits.size() < 3)
            return std::nullopt;
        const qint32 r = static_cast<qint32>(static_cast<quint32>(v));
        return neg ? -r : r;
    }
    for (QChar c : digits)
        if (!c.isDigit() || c.unicode() > 0x7F)
            return std::nullopt;
    const qint64 v = digits.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    const qint64 s = neg ? -v : v;
    if (s < INT32_MIN || s > INT32_MAX)
        return std::nullopt;
    return static_cast<int>(s);
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    const char* data = nullptr;
    qsizetype size = 0;
    if (!entry().doc->findView(section, key, &data, &size))
        return def;
    return IniDocument::unprotectValue(data, size);
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const
{
    QString value;
    if (!rawValue(section, key, &value))
        return def;
    return parseInteger(value).value_or(def);
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

QDateTime IniFile::readDateTime(const QString& section, const QString& key, const QDateTime& def) const
{
    const QString text = readString(section, key);
    if (text.isEmpty())
        return def;
    for (const QString& fmt : {kDateTimeFormat, QStringLiteral("d.M.yyyy H:mm:ss"),
                               QStringLiteral("d.M.yyyy H:mm"), QStringLiteral("d.M.yyyy")}) {
        const QDateTime dt = QDateTime::fromString(text, fmt);
        if (dt.isValid())
            return dt;
    }
    return def;
}

QStringList IniFile::readSectionValues(const QString& section) const
{
    IniCacheEntry& e = entry();
    QStringList out;
    for (const auto& [key, raw] : e.doc->entries(section)) {
        const QString k = Cp1252::decode(key);
        // A repeated key shows the value of its first entry, as a key read does.
        QByteArray first;
        e.doc->find(section, k, &first);
        out.append(k + u'=' + IniDocument::unprotectValue(first));
    }
    return out;
}

QStringList IniFile::readSection(const QString& section) const
{
    QStringList out;
    for (const auto& kv : entry().doc->entries(section))
        out.append(Cp1252::decode(kv.first));
    return out;
}

void IniFile::forEachEntry(const QString& section,
                           const std::function<void(QByteArrayView, QByteArrayView)>& fn) const
{
    entry().doc->forEachEntry(section, fn);
}

void IniFile::forEachEntry(
    const std::function<void(QByteArrayView, QByteArrayView, QByteArrayView)>& fn) const
{
    entry().doc->forEachEntry(fn);
}

void IniFile::forEachSection(const std::function<void(QByteArrayView)>& onSection,
                             const std::function<void(QByteArrayView, QByteArrayView)>& onEntry) const
{
    entry().doc->forEachSection(onSection, onEntry);
}

QString IniFile::decodeValue(QByteArrayView raw) { return IniDocument::unprotectValue(raw.data(), raw.size()); }

QStringList IniFile::readSections() const { return entry().doc->sectionNames(); }

bool IniFile::sectionExists(const QString& section) const { return entry().doc->hasSection(section); }

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    return entry().doc->find(section, key, nullptr);
}

bool IniFile::exists() const
{
    const IniCacheEntry& e = entry();
    return e.stamp.exists && !e.stamp.isDir;
}

bool IniFile::isUnreadable() const { return entry().unreadable; }

int IniFile::readError() const { return entry().readError; }

void IniFile::afterChange(IniCacheEntry& e, bool changed) { afterWrite(e, changed); }

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    IniCacheEntry& e = entry();
    if (e.stamp.isDir)
        throw WriteError(m_path);
    refuseUnreadable(e);
    afterChange(e, e.doc->set(section, key, value));
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::writeDateTime(const QString& section, const QString& key, const QDateTime& value)
{
    writeString(section, key, value.toString(kDateTimeFormat));
}

void IniFile::deleteKey(const QString& section, const QString& key)
{
    IniCacheEntry& e = entry();
    refuseUnreadable(e);
    if (e.doc->removeKey(section, key)) {
        e.pending = true;
        if (e.batches == 0)
            flush(e);
    }
}

void IniFile::eraseSection(const QString& section)
{
    IniCacheEntry& e = entry();
    refuseUnreadable(e);
    if (e.doc->removeSection(section)) {
        e.pending = true;
        if (e.batches == 0)
            flush(e);
    }
}

void IniFile::replaceSection(const QString& section,
                             const std::vector<std::pair<QString, QString>>& entries)
{
    IniCacheEntry& e = entry();
    if (e.stamp.isDir)
        throw WriteError(m_path);
    refuseUnreadable(e);
    e.doc->replaceSection(section, entries);
    afterChange(e, true);
}

IniFile::Batch::Batch(IniFile& file)
    : m_file(file), m_uncaught(std::uncaught_exceptions())
{
    file.entry();
    m_entry = file.m_entry;
    ++m_entry->pins;
    ++m_entry->batches;
}

void IniFile::Batch::commit()
{
    if (m_done)
        return;
    m_done = true;
    --m_entry->pins;
    --m_entry->batches;
    if (m_entry->batches == 0 && m_entry->pending)
        flush(*m_entry);
}

IniFile::Batch::~Batch() noexcept(false)
{
    if (m_done)
        return;
    if (std::uncaught_exceptions() > m_uncaught) {
        // Unwinding: release the pins, keep the collected changes out of the file.
        m_done = true;
        --m_entry->pins;
        if (--m_entry->batches == 0 && m_entry->pending) {
            m_entry->pending = false;
            IniCache::load(*m_entry, Fs::stamp(m_entry->resolved));
        }
        return;
    }
    commit();
}

IniFile::ReadScope::ReadScope(const IniFile& file)
{
    file.entry();
    m_entry = file.m_entry;
    ++m_entry->pins;
}

IniFile::ReadScope::~ReadScope() { --m_entry->pins; }

} // namespace velor

#include "structure/AssignmentFile.h"

#include "assessment/SectionTable.h"
#include "ini/IniDocument.h"
#include "ini/IniFile.h"
#include "ini/KeyedFile.h"
#include "ini/LineList.h"
#include "ini/StoredValue.h"
#include "ini/WriteError.h"
#include "platform/ByteOrderMark.h"
#include "platform/DirListing.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace velor {

const QString kAssignmentCannotCreateMessage =
    QStringLiteral("Die Datei zur Sicherung der Arbeitssysteme kann nicht angelegt werden.\r\n\r\n"
                   "Bitte sprechen Sie mit ihrem Administrator.");
const QString kAssignmentFileHeader = QStringLiteral("~VELOR");

const std::array<QString, kAssignmentValueCount>& AssignmentValueKeys()
{
    static const std::array<QString, kAssignmentValueCount> keys = {
        QStringLiteral("arbplatz"), QStringLiteral("betrieb"), QStringLiteral("bbereich"),
        QStringLiteral("abereich"), QStringLiteral("kstelle")};
    return keys;
}

const std::array<QString, kAssignmentValueCount>& ApInfoValueKeys()
{
    static const std::array<QString, kAssignmentValueCount> keys = {
        QStringLiteral("APlatz"), QStringLiteral("Betrieb"), QStringLiteral("BBereich"),
        QStringLiteral("ABereich"), QStringLiteral("Kostenstelle")};
    return keys;
}

QString AssignmentStatusText(AssignmentStatus status)
{
    switch (status) {
    case AssignmentStatus::InUse:
        return QStringLiteral("1Arbeitssystem ist in Benutzung");
    case AssignmentStatus::Missing:
        return QStringLiteral("2Fehler: Datei APINFO.DAT nicht gefunden");
    case AssignmentStatus::Ok:
        break;
    }
    return QStringLiteral("0Alles in Ordnung");
}

namespace {

bool isWorkSystemNumber(QStringView name)
{
    if (name.size() != 5)
        return false;
    for (const QChar c : name)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

QString AssignedDirectory(const QString& datei, const QString& projektpfad)
{
    const QStringView text = QStringView(datei).trimmed();
    if (text.isEmpty())
        return {};
    auto isSeparator = [](QChar c) { return c == u'/' || c == u'\\'; };
    const bool localAbsolute = text.front() == u'/' && !(text.size() > 1 && isSeparator(text[1]));
    if (localAbsolute) {
        QString local = text.toString();
        local.replace(u'\\', u'/');
        if (Fs::isDir(local))
            return Path::dir(local);
    }
    // The last non-empty part, whichever separator the writing system used.
    qsizetype end = text.size();
    while (end > 0 && isSeparator(text[end - 1]))
        --end;
    qsizetype begin = end;
    while (begin > 0 && !isSeparator(text[begin - 1]))
        --begin;
    const QStringView last = text.sliced(begin, end - begin);
    if (isWorkSystemNumber(last) && !projektpfad.isEmpty()) {
        // Built in place: this runs once for every row of a list.
        const bool slash = projektpfad.endsWith(u'/');
        QString dir(projektpfad.size() + (slash ? 0 : 1) + last.size() + 1, Qt::Uninitialized);
        QChar* out = std::copy_n(projektpfad.constData(), projektpfad.size(), dir.data());
        if (!slash)
            *out++ = u'/';
        out = std::copy_n(last.data(), last.size(), out);
        *out = u'/';
        return dir;
    }
    if (!localAbsolute)
        return {};
    QString local = text.toString();
    local.replace(u'\\', u'/');
    return Path::dir(local);
}

AssignmentStatus StatusOfDirectory(const QString& dir)
{
    if (dir.isEmpty() || !Fs::isFile(Path::join(dir, QStringLiteral("apinfo.dat"))))
        return AssignmentStatus::Missing;
    if (Fs::exists(Path::join(dir, QStringLiteral("gesperrt.flg"))))
        return AssignmentStatus::InUse;
    return AssignmentStatus::Ok;
}

namespace {

ApInfoValues apInfoValuesOf(const QByteArray& bytes)
{
    static const std::array<QByteArrayView, kAssignmentValueCount> folded = {
        "aplatz", "betrieb", "bbereich", "abereich", "kostenstelle"};
    ApInfoValues result;
    // The first section of the name wins, and in it the first entry of each key; the pass
    // ends with that section or once every value is known.
    unsigned missing = (1u << kAssignmentValueCount) - 1;
    const QByteArrayView all(bytes);
    QByteArrayView current; // the header of the section the line is in
    bool inSection = false;
    const char* section = nullptr;
    IniDocument::LineView line;
    for (qsizetype pos = IniDocument::contentStart(all); pos < all.size() && missing;) {
        pos = IniDocument::readLineAt(all, pos, line);
        if (line.kind == IniDocument::LineView::Header) {
            current = line.key;
            inSection = true;
            continue;
        }
        if (line.kind != IniDocument::LineView::Entry || !inSection)
            continue;
        if (section && current.data() != section)
            break;
        if (!section) {
            if (!keyEquals(current, "arbeitssystem"))
                continue;
            section = current.data();
        }
        for (int k = 0; k < kAssignmentValueCount; ++k)
            if ((missing & (1u << k)) && line.key.size() == folded[static_cast<size_t>(k)].size() &&
                keyEquals(line.key, folded[static_cast<size_t>(k)])) {
                result.values[static_cast<size_t>(k)] = IniFile::decodeValue(line.value);
                missing &= ~(1u << k);
                break;
            }
    }
    return result;
}

} // namespace

std::optional<ApInfoValues> ReadApInfoValues(const QString& dir)
{
    return WorkSystemReader(QString()).read(dir);
}

WorkSystemProbe ProbeWorkSystem(const QString& dir)
{
    return WorkSystemReader(QString()).probe(dir);
}

WorkSystemReader::WorkSystemReader(const QString& projektpfad)
    : m_projektpfad(projektpfad), m_root(Path::dir(projektpfad)),
      m_dir(projektpfad.isEmpty() ? nullptr : std::make_unique<Fs::DirListing>(m_root))
{
}

WorkSystemReader::~WorkSystemReader() = default;

bool WorkSystemReader::isBelowRoot(const QString& dir) const
{
    return m_dir && m_dir->isOpen() && dir.size() > m_root.size() &&
           QStringView(dir).first(m_root.size()) == QStringView(m_root);
}

std::optional<ApInfoValues> WorkSystemReader::read(const QString& dir) const
{
    if (dir.isEmpty())
        return std::nullopt;
    static const QString name = QStringLiteral("apinfo.dat");
    const Fs::ReadResult file = isBelowRoot(dir) ? Fs::readFileIn(*m_dir, dir, m_root.size(), name)
                                                 : Fs::readFile(Path::join(dir, name));
    if (!file.ok())
        return std::nullopt;
    return apInfoValuesOf(file.data);
}

WorkSystemProbe WorkSystemReader::probe(const QString& dir) const
{
    WorkSystemProbe probe;
    probe.status = AssignmentStatus::Missing;
    if (dir.isEmpty())
        return probe;
    // One listing answers for both names, whatever their case.
    static const std::array<Fs::WantedName, 2> names = {Fs::WantedName(QStringLiteral("apinfo.dat")),
                                                        Fs::WantedName(QStringLiteral("gesperrt.flg"))};
    std::array<Fs::FoundName, 2> found;
    // The directory is listed as spelled first (mostly it exists so), opened relative to the
    // data root when it is a directory right below it; only when that fails is its name
    // looked up whatever the case.
    std::optional<Fs::DirListing> listing;
    if (isBelowRoot(dir) && dir.size() > m_root.size() + 1 && dir.endsWith(u'/')) {
        const QStringView name = QStringView(dir).sliced(m_root.size(), dir.size() - m_root.size() - 1);
        if (!name.contains(u'/') && name != u"." && name != u"..")
            listing.emplace(*m_dir, name);
    }
    if (!listing)
        listing.emplace(dir);
    bool listed = Fs::findNames(*listing, names.data(), found.data(), found.size());
    const bool inListing = listed;
    // Where the names lie when the directory is not read through the listing.
    QString base = dir;
    if (!listed) {
        const QString resolved = Fs::resolve(dir);
        if (resolved != dir) {
            base = resolved;
            listed = Fs::findNames(Fs::DirListing(resolved), names.data(), found.data(), found.size());
        }
    }
    if (listed && !found[0].seen())
        return probe;
    // A listed name is spelled as on disk already.
    const QString& apinfo = found[0].spelling(names[0]);
    const Fs::ReadResult file = inListing ? Fs::readFileIn(*listing, dir, dir.size(), apinfo)
                                : listed  ? Fs::readResolvedFile(Path::join(base, apinfo))
                                          : Fs::readFile(Path::join(base, apinfo));
    if (file.status == Fs::ReadStatus::Missing)
        return probe;
    if (file.status == Fs::ReadStatus::Unreadable) {
        // Not readable, yet possibly a file (a FIFO, no permission): still no missing one.
        const Fs::FileStamp s = Fs::stamp(Path::join(base, apinfo));
        if (!s.exists || s.isDir)
            return probe;
    } else {
        probe.values = apInfoValuesOf(file.data);
    }
    // The lock file counts when it is there (a link only when it leads somewhere).
    const QString& lock = found[1].spelling(names[1]);
    const bool locked = inListing ? found[1].seenAsNoLink() || (found[1].seen() && listing->stamp(lock).exists)
                                  : (!listed || found[1].seen()) && Fs::stamp(Path::join(base, lock)).exists;
    probe.status = locked ? AssignmentStatus::InUse : AssignmentStatus::Ok;
    return probe;
}

WorkSystemValues WorkSystemValuesOf(const QString& dir)
{
    WorkSystemValues out;
    if (const auto values = ReadApInfoValues(dir))
        for (int k = 0; k < kAssignmentValueCount; ++k)
            out[static_cast<size_t>(k)] =
                values->values[static_cast<size_t>(k)].value_or(QString());
    return out;
}

namespace {

const std::vector<Assignment> kNoEntries;

// A section name that is an int in the form QByteArray::number writes it; nullopt for any
// other name.
std::optional<int> canonicalInt(QByteArrayView name)
{
    qsizetype i = 0;
    const bool negative = !name.isEmpty() && name.front() == '-';
    if (negative)
        ++i;
    if (i >= name.size() || name.size() - i > 10 || (name[i] == '0' && (negative || name.size() > 1)))
        return std::nullopt;
    qint64 v = 0;
    for (; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return std::nullopt;
        v = v * 10 + (name[i] - '0');
    }
    if (negative)
        v = -v;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(v);
}

// Decimal id of a section name as this program writes it (at most ten characters); nullopt
// for any other name.
std::optional<int> sectionId(QByteArrayView name)
{
    if (name.isEmpty() || name.size() > 10)
        return std::nullopt;
    return canonicalInt(name);
}

// The numbered keys of a section: "datei" and the five stored values.
constexpr int kDatei = kAssignmentValueCount;
constexpr std::array<QByteArrayView, kAssignmentValueCount + 1> kNumberedKeys = {
    "arbplatz", "betrieb", "bbereich", "abereich", "kstelle", "datei"};

// Which numbered key a stored key is and its number; false for any other key.
bool numberedKey(QByteArrayView key, int* kind, int* number)
{
    if (key.isEmpty())
        return false;
    // Only names that can match are compared: the first letter (any case) picks them.
    const char first = static_cast<char>(key.front() | 0x20);
    for (int k = 0; k <= kDatei; ++k) {
        const QByteArrayView name = kNumberedKeys[static_cast<size_t>(k)];
        if (name.front() != first)
            continue;
        if (key.size() > name.size() && keyEquals(key.first(name.size()), name)) {
            const int n = LineList::itemIndex(key.sliced(name.size()));
            if (n < 1 || n > LineList::kMaxItems)
                return false;
            *kind = k;
            *number = n;
            return true;
        }
    }
    return false;
}

// The numbered values of one section by key and number; kept between sections so their
// storage is reused.
using NumberedValues =
    std::array<std::vector<std::optional<QByteArrayView>>, kAssignmentValueCount + 1>;

// One kept entry of a section as stored: views of its raw values (quotes not yet removed).
struct StoredEntry {
    QByteArrayView datei;
    std::array<std::optional<QByteArrayView>, kAssignmentValueCount> werte;
};

// The kept entries of one section from its raw entries, in one pass without lookups: the
// first entry of each key wins, as a keyed read finds it.
std::vector<StoredEntry> storedEntriesOf(const std::vector<RawEntry>& raw, NumberedValues& values)
{
    std::optional<QByteArrayView> anzahl;
    for (auto& column : values)
        column.clear();
    int highest = -1;
    for (const RawEntry& e : raw) {
        int kind = 0;
        int number = 0;
        if (numberedKey(e.key, &kind, &number)) {
            auto& column = values[static_cast<size_t>(kind)];
            if (column.size() <= static_cast<size_t>(number))
                column.resize(static_cast<size_t>(number) + 1);
            auto& slot = column[static_cast<size_t>(number)];
            if (!slot)
                slot = e.value;
            if (kind == kDatei)
                highest = std::max(highest, number);
        } else if (!anzahl && keyEquals(e.key, "anzahl")) {
            anzahl = e.value;
        }
    }
    const int count = LineList::countedItems(anzahl ? entryInteger(*anzahl, 0) : 0, highest, 1);
    auto valueAt = [&](int kind, int i) -> std::optional<QByteArrayView> {
        const auto& column = values[static_cast<size_t>(kind)];
        return static_cast<size_t>(i) < column.size() ? column[static_cast<size_t>(i)]
                                                      : std::nullopt;
    };
    std::vector<StoredEntry> out;
    out.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 1; i <= count; ++i) {
        const auto datei = valueAt(kDatei, i);
        // The decoded text has one character per stored byte.
        if (!datei || storedValueBytes(*datei).size() < 5)
            continue;
        StoredEntry e;
        e.datei = *datei;
        for (int k = 0; k < kAssignmentValueCount; ++k)
            e.werte[static_cast<size_t>(k)] = valueAt(k, i);
        out.push_back(e);
    }
    return out;
}

// The raw entries of a section of the loaded bytes.
std::vector<RawEntry> rawEntriesOf(QByteArrayView section)
{
    std::vector<RawEntry> entries;
    entries.reserve(static_cast<size_t>(section.size() / 16)); // lines are rarely shorter
    IniDocument::forEachEntryOf(section, [&](QByteArrayView, QByteArrayView key, QByteArrayView value) {
        entries.push_back({key, value});
        return true;
    });
    return entries;
}

std::optional<QString> decodedValue(const std::optional<QByteArrayView>& raw)
{
    return raw ? std::optional<QString>(IniFile::decodeValue(*raw)) : std::nullopt;
}

} // namespace

AssignmentFile AssignmentFile::load(const QString& path)
{
    AssignmentFile result;
    if (!Fs::isFile(path))
        return result;
    // The identity is taken before the read: a file replaced after it never passes for the
    // bytes held.
    result.m_resolved = Fs::resolve(path);
    const Fs::FileStamp stamp = Fs::stamp(result.m_resolved);
    Fs::ReadResult file = Fs::readFile(result.m_resolved);
    if (!file.ok())
        return result;
    result.m_raw = std::move(file.data);
    result.m_size = stamp.size;
    result.m_mtimeSec = stamp.mtimeSec;
    result.m_mtimeNsec = stamp.mtimeNsec;
    result.m_inode = stamp.inode;
    // Every section reaches to the next header; the first section of an id is the one read.
    std::vector<RawSection>& index = result.m_index;
    std::vector<size_t> open; // sections whose end is the next header
    IniDocument::walkHeadersOf(result.m_raw, [&](qsizetype at, QByteArrayView name) {
        for (size_t i : open)
            index[i].end = at;
        open.clear();
        if (const auto id = sectionId(name)) {
            index.push_back({*id, at, -1});
            open.push_back(index.size() - 1);
        }
    });
    for (size_t i : open)
        index[i].end = result.m_raw.size();
    // Files written by the program hold their sections in ascending order already.
    const auto byId = [](const RawSection& a, const RawSection& b) { return a.id < b.id; };
    if (!std::is_sorted(index.begin(), index.end(), byId))
        std::stable_sort(index.begin(), index.end(), byId);
    index.erase(std::unique(index.begin(), index.end(),
                            [](const RawSection& a, const RawSection& b) { return a.id == b.id; }),
                index.end());
    return result;
}

const AssignmentFile::RawSection* AssignmentFile::rawSection(int nodeId) const
{
    const auto it = std::lower_bound(m_index.begin(), m_index.end(), nodeId,
                                     [](const RawSection& s, int id) { return s.id < id; });
    return it != m_index.end() && it->id == nodeId ? &*it : nullptr;
}

const std::vector<Assignment>& AssignmentFile::list(int nodeId) const
{
    const auto it = m_sections.find(nodeId);
    if (it != m_sections.end())
        return it->second;
    const RawSection* raw = rawSection(nodeId);
    if (!raw)
        return kNoEntries;
    NumberedValues values;
    const std::vector<StoredEntry> stored = storedEntriesOf(
        rawEntriesOf(QByteArrayView(m_raw).sliced(raw->begin, raw->end - raw->begin)), values);
    std::vector<Assignment> entries;
    entries.reserve(stored.size());
    for (const StoredEntry& e : stored) {
        Assignment a;
        a.datei = IniFile::decodeValue(e.datei);
        for (int k = 0; k < kAssignmentValueCount; ++k)
            a.werte[static_cast<size_t>(k)] = decodedValue(e.werte[static_cast<size_t>(k)]);
        entries.push_back(std::move(a));
    }
    return m_sections.emplace(nodeId, std::move(entries)).first->second;
}

std::optional<QString> AssignmentFile::StoredPlace::value() const
{
    return m_decoded ? *m_decoded : decodedValue(m_raw);
}

void AssignmentFile::forEachDirectory(int nodeId, const DirectoryFn& fn) const
{
    StoredPlace place;
    if (const auto it = m_sections.find(nodeId); it != m_sections.end()) {
        for (const Assignment& a : it->second) {
            place.m_decoded = &a.werte[0];
            fn(a.datei, place);
        }
        return;
    }
    const RawSection* raw = rawSection(nodeId);
    if (!raw)
        return;
    NumberedValues values;
    const std::vector<StoredEntry> stored = storedEntriesOf(
        rawEntriesOf(QByteArrayView(m_raw).sliced(raw->begin, raw->end - raw->begin)), values);
    QString datei;
    for (const StoredEntry& e : stored) {
        datei = IniFile::decodeValue(e.datei);
        place.m_raw = e.werte[0];
        fn(datei, place);
    }
}

bool AssignmentFile::hasSection(int nodeId) const
{
    return m_sections.contains(nodeId) || rawSection(nodeId);
}

std::vector<int> AssignmentFile::sectionIds() const
{
    std::vector<int> ids;
    ids.reserve(m_index.size() + m_sections.size());
    for (const RawSection& s : m_index)
        ids.push_back(s.id);
    for (const auto& [id, entries] : m_sections)
        ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

int AssignmentFile::entryCount() const
{
    size_t n = 0;
    for (const int id : sectionIds())
        n += list(id).size();
    return static_cast<int>(n);
}

void AssignmentFile::setList(int nodeId, std::vector<Assignment> entries)
{
    if (hasSection(nodeId) && list(nodeId) == entries)
        return;
    m_sections[nodeId] = std::move(entries);
    m_dirty[nodeId] = true;
}

namespace {

// The keyed writes of one unit's list, applied to a document (the whole file or one section).
template <typename Writer>
void writeList(Writer&& set, int id, const std::vector<Assignment>& entries)
{
    const auto& keys = AssignmentValueKeys();
    const QString section = QString::number(id);
    set(section, QStringLiteral("anzahl"), std::optional<QString>(QString::number(entries.size())));
    for (size_t i = 0; i < entries.size(); ++i) {
        const QString number = QString::number(i + 1);
        const Assignment& a = entries[i];
        set(section, QStringLiteral("datei") + number, std::optional<QString>(a.datei));
        for (int k = 0; k < kAssignmentValueCount; ++k)
            set(section, keys[static_cast<size_t>(k)] + number, a.werte[static_cast<size_t>(k)]);
    }
}

} // namespace

std::optional<AssignmentFile::Splice> AssignmentFile::splicedFile(const QString& resolved) const
{
    const Fs::FileStamp stamp = Fs::stamp(resolved);
    if (!stamp.exists || stamp.isDir)
        return std::nullopt;
    Splice out;
    QByteArray& bytes = out.base;
    const bool asLoaded = resolved == m_resolved && stamp.size == m_size &&
                          stamp.mtimeSec == m_mtimeSec && stamp.mtimeNsec == m_mtimeNsec &&
                          stamp.inode == m_inode;
    if (asLoaded) {
        bytes = m_raw;
    } else {
        Fs::ReadResult file = Fs::readFile(resolved);
        if (!file.ok())
            return std::nullopt;
        bytes = std::move(file.data);
    }
    if (byteOrderMarkOf(bytes) == ByteOrderMark::Utf16 || !IniDocument::hasOnlyCrLfLines(bytes))
        return std::nullopt;
    // Where the first header named by each changed id starts, as a keyed write finds its
    // section, and where the next header starts.
    std::map<int, std::pair<qsizetype, qsizetype>> firstSection;
    // The bytes as loaded were indexed then: each id written in at most ten characters has its
    // first section there (any other name is no such id).
    const bool indexed = asLoaded && std::all_of(m_dirty.begin(), m_dirty.end(), [](const auto& d) {
        return d.first > -1000000000;
    });
    if (indexed) {
        for (const auto& [id, dirty] : m_dirty)
            if (const RawSection* raw = rawSection(id))
                firstSection.try_emplace(id, raw->begin, raw->end);
    } else {
        std::vector<int> open; // ids whose section ends at the next header
        IniDocument::walkHeadersOf(bytes, [&](qsizetype at, QByteArrayView name) {
            for (const int id : open)
                firstSection[id].second = at;
            open.clear();
            if (const auto id = canonicalInt(name); id && m_dirty.contains(*id) &&
                                                    !firstSection.contains(*id)) {
                firstSection.try_emplace(*id, at, bytes.size());
                open.push_back(*id);
            }
        });
    }
    auto applyTo = [](IniDocument& doc) {
        return [&doc](const QString& section, const QString& key, const std::optional<QString>& v) {
            if (v)
                doc.set(section, key, *v);
            else
                doc.removeKey(section, key);
        };
    };
    // Sections in file order are edited in place; sections not in the file are appended
    // in ascending id order, as the keyed writes add them.
    std::vector<std::tuple<qsizetype, qsizetype, int>> inPlace;
    for (const auto& [id, range] : firstSection)
        inPlace.emplace_back(range.first, range.second, id);
    std::sort(inPlace.begin(), inPlace.end());
    // The pieces in file order: a run of the old bytes (written < 0) or a rewritten section.
    struct Part {
        qsizetype begin;
        qsizetype size;
        int written;
    };
    std::vector<Part> parts;
    out.written.reserve(inPlace.size() + m_dirty.size());
    auto keep = [&](qsizetype begin, qsizetype end) {
        if (end > begin)
            parts.push_back({begin, end - begin, -1});
    };
    auto add = [&](QByteArray written) {
        if (written.isEmpty())
            return;
        parts.push_back({0, written.size(), static_cast<int>(out.written.size())});
        out.written.push_back(std::move(written));
    };
    qsizetype copied = 0;
    // The old bytes stay as they are: only the rewritten sections can change the file. The
    // first one that differs from what it replaces decides, unless its length changed (then
    // the whole files are compared).
    bool differs = false;
    bool decided = true;
    for (const auto& [begin, end, id] : inPlace) {
        keep(copied, begin);
        const QByteArrayView old = QByteArrayView(bytes).sliced(begin, end - begin);
        IniDocument section(old.toByteArray());
        writeList(applyTo(section), id, list(id));
        QByteArray written = section.serialize();
        if (!differs && written != old) {
            differs = true;
            decided = written.size() == old.size();
        }
        add(std::move(written));
        copied = end;
    }
    keep(copied, bytes.size());
    for (const auto& [id, dirty] : m_dirty) {
        if (firstSection.contains(id))
            continue;
        IniDocument section;
        writeList(applyTo(section), id, list(id));
        QByteArray written = section.serialize();
        differs = differs || !written.isEmpty();
        add(std::move(written));
    }
    qsizetype size = 0;
    out.pieces.reserve(parts.size());
    for (const Part& p : parts) {
        out.pieces.push_back(p.written < 0 ? QByteArrayView(bytes).sliced(p.begin, p.size)
                                           : QByteArrayView(out.written[static_cast<size_t>(p.written)]));
        size += p.size;
    }
    if (decided) {
        out.changed = differs;
    } else {
        // The pieces against the old bytes, byte for byte.
        out.changed = size != bytes.size();
        qsizetype at = 0;
        for (const QByteArrayView piece : out.pieces) {
            if (out.changed)
                break;
            out.changed = piece != QByteArrayView(bytes).sliced(at, piece.size());
            at += piece.size();
        }
    }
    return out;
}

bool AssignmentFile::save(const QString& path)
{
    if (m_dirty.empty())
        return true;
    if (!ensureKeyedFile(path, kAssignmentFileHeader, kAssignmentCannotCreateMessage))
        return false;
    const QString resolved = Fs::resolve(path);
    const std::optional<Splice> splice = splicedFile(resolved);
    if (!splice)
        return saveKeyed(path);
    // Writes that leave every byte as it was do not touch the file.
    if (splice->changed) {
        QString why;
        if (!Fs::writeAtomic(resolved, splice->pieces, &why)) {
            services().error(WriteError(path, why).text());
            return false;
        }
    }
    m_dirty.clear();
    return true;
}

bool AssignmentFile::saveKeyed(const QString& path)
{
    try {
        IniFile ini(path);
        IniFile::Batch batch(ini);
        for (const auto& [id, dirty] : m_dirty)
            writeList(
                [&ini](const QString& section, const QString& key, const std::optional<QString>& v) {
                    if (v)
                        ini.writeString(section, key, *v);
                    else
                        ini.deleteKey(section, key);
                },
                id, list(id));
        batch.commit();
    } catch (const WriteError& e) {
        services().error(e.text());
        return false;
    }
    m_dirty.clear();
    return true;
}

} // namespace velor

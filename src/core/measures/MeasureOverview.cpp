#include "measures/MeasureOverview.h"

#include "app/LooseParsing.h"
#include "assessment/AssessmentFile.h"
#include "assessment/Classification.h"
#include "assessment/SectionTable.h"
#include "ini/IniDocument.h"
#include "ini/IniFile.h"
#include "ini/KeyedFile.h"
#include "ini/LineList.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"

#include <QHash>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

namespace velor {
namespace {

const QString kKopfdaten = QStringLiteral("Kopfdaten");
const QString kSpalten = QStringLiteral("Spalten");
const QString kPreview = QStringLiteral("Preview");
const QString kNoRating = QStringLiteral("- -");
const QString kMark = QStringLiteral("X");
const QString kNoCaption = QStringLiteral("(keine Beschreibung)");
const QString kNoName = QStringLiteral("(namenlos)");

QString noTabs(QString text)
{
    return text.replace(u'\t', u' ');
}

// Work-system values of every row of one directory.
struct WorkSystemValues {
    QString arbplatz = kNoName;
    QString kstelle;
};

WorkSystemValues readWorkSystem(const QString& dir)
{
    WorkSystemValues v;
    std::optional<QByteArray> bytes =
        Fs::readAll(Path::join(dir, QStringLiteral("apinfo.dat"))); // found whatever its case
    if (!bytes)
        return v;
    const SectionTable table(std::move(*bytes));
    bool aplatz = false;
    bool kostenstelle = false;
    for (const RawEntry& e : table.find(u"Arbeitssystem")) {
        if (!aplatz && keyEquals(e.key, "aplatz")) {
            aplatz = true;
            v.arbplatz = noTabs(IniFile::decodeValue(e.value));
        } else if (!kostenstelle && keyEquals(e.key, "kostenstelle")) {
            kostenstelle = true;
            v.kstelle = noTabs(IniFile::decodeValue(e.value));
        }
    }
    return v;
}

// Node ids of the tree index: "anzahl" and the keys "0" .. "anzahl" - 1 (default "0"), by
// the count rule of every counted list.
std::vector<int> treeIds(std::span<const RawEntry> index)
{
    std::optional<QByteArrayView> anzahl;
    int highest = -1;
    for (const RawEntry& e : index) {
        if (keyEquals(e.key, "anzahl")) {
            if (!anzahl)
                anzahl = e.value;
            continue;
        }
        highest = std::max(highest, LineList::itemIndex(e.key));
    }
    const int count = LineList::countedItems(anzahl ? entryInteger(*anzahl, 0) : 0, highest, 0);
    // The first value of each index key 0 .. count - 1; a missing key stands for id 0.
    std::vector<std::optional<QByteArrayView>> values(static_cast<size_t>(std::max(count, 0)));
    for (const RawEntry& e : index) {
        const int idx = LineList::itemIndex(e.key);
        if (idx >= 0 && idx < count && !values[static_cast<size_t>(idx)])
            values[static_cast<size_t>(idx)] = e.value;
    }
    std::vector<int> ids;
    ids.reserve(values.size());
    for (const auto& v : values)
        ids.push_back(v ? entryInteger(*v, 0) : 0);
    return ids;
}

// Node sections by id, in a vector sorted once the file is read (no node allocation per
// section, as a hash map would take). The first section of a name counts, as for every
// keyed read: of equal ids the one found first is kept.
template <typename Range> class NodeIndex {
public:
    void clear()
    {
        m_items.clear();
        m_byId.clear();
    }
    void reserve(size_t n) { m_items.reserve(n); }
    void add(int id, Range range) { m_items.push_back({id, range}); }
    // Sorts by id and drops every later section of an id already seen.
    void seal()
    {
        std::stable_sort(m_items.begin(), m_items.end(),
                         [](const Item& a, const Item& b) { return a.id < b.id; });
        m_items.erase(std::unique(m_items.begin(), m_items.end(),
                                  [](const Item& a, const Item& b) { return a.id == b.id; }),
                      m_items.end());
        // Ids are mostly 1 .. the number of nodes: then a table by id finds a section in one
        // step.
        m_byId.clear();
        if (!m_items.empty() && m_items.front().id >= 0 &&
            m_items.back().id < static_cast<int>(4 * m_items.size() + 64)) {
            m_byId.assign(static_cast<size_t>(m_items.back().id) + 1, -1);
            for (size_t i = 0; i < m_items.size(); ++i)
                m_byId[static_cast<size_t>(m_items[i].id)] = static_cast<int>(i);
        }
    }
    const Range* find(int id) const
    {
        if (!m_byId.empty()) {
            if (id < 0 || static_cast<size_t>(id) >= m_byId.size())
                return nullptr;
            const int at = m_byId[static_cast<size_t>(id)];
            return at < 0 ? nullptr : &m_items[static_cast<size_t>(at)].range;
        }
        const auto it = std::lower_bound(m_items.begin(), m_items.end(), id,
                                         [](const Item& a, int v) { return a.id < v; });
        return it != m_items.end() && it->id == id ? &it->range : nullptr;
    }

private:
    struct Item {
        int id;
        Range range;
    };
    std::vector<Item> m_items;
    std::vector<int> m_byId; // position in m_items by id, -1 for none; empty: search
};

std::optional<int> nodeSectionId(QByteArrayView name);

// What the overview takes from a tree file: the index and the caption of each node. Only
// the section headers are located in one pass; the index section's lines are read, and a
// node's lines only when its caption is asked for (the hint texts of the other nodes are
// never split). The first section of a name counts, as for every keyed read; a node
// section is named by its id in decimal. One object reads file after file: its buffers
// keep their room.
class TreeCaptions {
public:
    void read(const QByteArray& bytes)
    {
        m_bytes = bytes;
        m_index = {0, 0};
        m_sections.clear();
        m_sections.reserve(static_cast<size_t>(bytes.size() / 256 + 16));
        m_headers.clear();
        bool indexSeen = false;
        IniDocument::walkHeadersOf(bytes, [&](qsizetype lineStart, QByteArrayView name) {
            std::optional<int> owner;
            if (keyEquals(name, "~baumknoten")) {
                if (!indexSeen)
                    owner = -1;
                indexSeen = true;
            } else {
                owner = nodeSectionId(name);
            }
            m_headers.push_back({lineStart, owner});
        });
        for (size_t i = 0; i < m_headers.size(); ++i) {
            const std::optional<int> owner = m_headers[i].second;
            if (!owner)
                continue;
            const qsizetype start = m_headers[i].first;
            const qsizetype end = i + 1 < m_headers.size() ? m_headers[i + 1].first : bytes.size();
            if (*owner == -1)
                m_index = {start, end};
            else
                m_sections.add(*owner, {start, end});
        }
        m_sections.seal();
        m_indexEntries.clear();
        entriesOf(m_index, [&](QByteArrayView key, QByteArrayView value) {
            m_indexEntries.push_back({key, value});
            return true;
        });
        ids = treeIds(m_indexEntries);
    }

    std::vector<int> ids;

    // The stored caption of a node; nullopt when the node has none.
    std::optional<QByteArrayView> caption(int id) const
    {
        const std::pair<qsizetype, qsizetype>* range = m_sections.find(id);
        if (!range)
            return std::nullopt;
        std::optional<QByteArrayView> value;
        entriesOf(*range, [&](QByteArrayView key, QByteArrayView v) {
            if (!keyEquals(key, "caption"))
                return true;
            value = v;
            return false;
        });
        return value;
    }

private:
    // The entries of the section whose lines are [range.first, range.second) (its header
    // line first), until fn returns false.
    template <typename Fn> void entriesOf(std::pair<qsizetype, qsizetype> range, Fn&& fn) const
    {
        if (range.second <= range.first)
            return;
        const QByteArrayView lines(m_bytes.constData() + range.first, range.second - range.first);
        IniDocument::LineView l;
        bool inSection = false;
        for (qsizetype pos = IniDocument::contentStart(lines); pos < lines.size();) {
            pos = IniDocument::readLineAt(lines, pos, l);
            if (l.kind == IniDocument::LineView::Header)
                inSection = true;
            else if (l.kind == IniDocument::LineView::Entry && inSection && !fn(l.key, l.value))
                return;
        }
    }

    QByteArray m_bytes;
    std::pair<qsizetype, qsizetype> m_index{0, 0};
    NodeIndex<std::pair<qsizetype, qsizetype>> m_sections;
    // Line start and node id (-1 the index) of each header.
    std::vector<std::pair<qsizetype, std::optional<int>>> m_headers;
    std::vector<RawEntry> m_indexEntries;
};

// A section name as a read of a node finds it: the id in decimal ("007" is no node 7).
std::optional<int> nodeSectionId(QByteArrayView name)
{
    if (name.isEmpty() || name.size() > 11)
        return std::nullopt;
    int id = 0;
    const char* first = name.data();
    const char* last = first + name.size();
    const auto [end, ec] = std::from_chars(first, last, id);
    if (ec != std::errc() || end != last)
        return std::nullopt;
    char canonical[16];
    const auto cend = std::to_chars(canonical, canonical + sizeof canonical, id).ptr;
    if (QByteArrayView(canonical, cend - canonical) != name)
        return std::nullopt;
    return id;
}

bool mayHoldMeasure(QByteArrayView key);

// Entries kept back to back, each stored in place (the room grows by doubling and stays
// from file to file).
class EntryBuffer {
public:
    void clear() { m_size = 0; }
    size_t size() const { return m_size; }
    // Drops the entries from n on.
    void cut(size_t n) { m_size = std::min(m_size, n); }
    void push(QByteArrayView key, QByteArrayView value)
    {
        if (m_size == m_items.size())
            m_items.resize(std::max<size_t>(256, m_items.size() * 2));
        m_items[m_size++] = {key, value};
    }
    std::span<const RawEntry> range(size_t begin, size_t end) const
    {
        return std::span<const RawEntry>(m_items.data() + begin, end - begin);
    }

private:
    std::vector<RawEntry> m_items;
    size_t m_size = 0;
};

// Texts that many records repeat (captions of nodes copied from one template, responsible
// persons, inspectors) are held once for a gather: records of equal text share one string.
class SharedTexts {
public:
    QString shared(QString text)
    {
        if (text.isEmpty())
            return text;
        const std::u16string_view key(reinterpret_cast<const char16_t*>(text.constData()),
                                      static_cast<size_t>(text.size()));
        const auto it = m_texts.find(key);
        if (it != m_texts.end())
            return it->second;
        return m_texts.emplace(std::u16string(key), std::move(text)).first->second;
    }
    // The decoded text of a stored value, decoded once per distinct value.
    QString decoded(QByteArrayView raw)
    {
        const std::string_view key(raw.data(), static_cast<size_t>(raw.size()));
        const auto it = m_values.find(key);
        if (it != m_values.end())
            return it->second;
        return m_values.emplace(std::string(key), IniFile::decodeValue(raw)).first->second;
    }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
        size_t operator()(std::u16string_view s) const
        {
            return std::hash<std::u16string_view>{}(s);
        }
    };
    std::unordered_map<std::u16string, QString, Hash, std::equal_to<>> m_texts;
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> m_values;
};

// What the overview takes from an assessment file, in one pass over its lines: the header
// and the entries of every node section that may hold a measure (the first section of a
// name counts, as for every keyed read). One object is filled file after file: its buffers
// keep their room.
struct AssessmentSections {
    std::vector<RawEntry> kopfdaten;
    EntryBuffer entries;                        // the kept node sections, back to back
    NodeIndex<std::pair<size_t, size_t>> nodes; // id -> [begin, end) in entries

    std::span<const RawEntry> node(int id) const
    {
        const std::pair<size_t, size_t>* range = nodes.find(id);
        if (!range)
            return {};
        return entries.range(range->first, range->second);
    }
};

void readAssessment(const QByteArray& bytes, AssessmentSections& a)
{
    a.kopfdaten.clear();
    a.entries.clear();
    a.nodes.clear();
    a.nodes.reserve(static_cast<size_t>(bytes.size() / 256 + 16));
    enum { Skip, Kopf, Node } mode = Skip;
    bool kopfSeen = false;
    int nodeId = 0;
    size_t begin = 0;
    bool mayHold = false;
    // A later section of an id already read is dropped when the index is sealed; its
    // entries are not kept either.
    const auto close = [&] {
        if (mode != Node)
            return;
        if (!mayHold)
            a.entries.cut(begin);
        a.nodes.add(nodeId, {begin, a.entries.size()});
    };
    IniDocument::walkSectionsOf(
        bytes,
        [&](QByteArrayView name) {
            close();
            mode = Skip;
            if (keyEquals(name, "kopfdaten")) {
                mode = kopfSeen ? Skip : Kopf;
                kopfSeen = true;
                return;
            }
            const std::optional<int> id = nodeSectionId(name);
            if (!id)
                return;
            mode = Node;
            nodeId = *id;
            begin = a.entries.size();
            mayHold = false;
        },
        [&](QByteArrayView key, QByteArrayView value) {
            if (mode == Node) {
                a.entries.push(key, value);
                mayHold = mayHold || mayHoldMeasure(key);
            } else if (mode == Kopf) {
                a.kopfdaten.push_back({key, value});
            }
        });
    close();
    a.nodes.seal();
}

// Measure areas as bits: a key counts when its integer value is above 0.
int areaBits(std::span<const RawEntry> entries)
{
    static constexpr QByteArrayView keys[] = {"mte", "morg", "mper", "mzus1", "mzus2", "mzus3"};
    int bits = 0;
    unsigned seen = 0;
    for (const RawEntry& e : entries) {
        if (e.key.size() < 3 || e.key.size() > 5 || (e.key[0] != 'M' && e.key[0] != 'm'))
            continue;
        for (int k = 0; k < 6; ++k) {
            if (!(seen & (1u << k)) && keyEquals(e.key, keys[k])) {
                seen |= 1u << k;
                if (entryInteger(e.value, 0) > 0)
                    bits |= 1 << k;
                break;
            }
        }
    }
    return bits;
}

// A section without any of the keys a measure is made of (responsible person, inspector,
// remark, measure description, each in any spelling HasMeasure reads) cannot hold a
// measure; it is passed over without reading its rating. True for a key that may be one.
bool mayHoldMeasure(QByteArrayView key)
{
    if (key.size() < 7 || (key[0] != 'M' && key[0] != 'm'))
        return false;
    const char c = static_cast<char>(key[1] | 0x20);
    return c == 'v' || c == 'p' || c == 'a' || c == 'b';
}

QString dayText(int dayNumber)
{
    const QDate d = dateOfDayNumber(dayNumber);
    if (!d.isValid())
        return {};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d.day(), d.month(), d.year());
    return QString::fromLatin1(buf);
}

QString dateCell(int dayNumber)
{
    return dayNumber > 10000 ? dayText(dayNumber) : QString();
}

QString ratingCell(int value, bool shown)
{
    return shown ? QString::number(value) : kNoRating;
}

bool inGrid(int v)
{
    return v >= 1 && v <= 5;
}

// A stored width: readInteger's value, or 255 for a number beyond the integer range.
int storedWidth(const IniFile& ini, const QString& key)
{
    const QString raw = ini.readString(kSpalten, key, QStringLiteral("50")).trimmed();
    if (IniFile::parseInteger(raw))
        return MeasureWidthValue(ini.readInteger(kSpalten, key, 50));
    QStringView digits(raw);
    if (digits.startsWith(u'-') || digits.startsWith(u'+'))
        digits = digits.mid(1);
    const bool number = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) {
        return c >= u'0' && c <= u'9';
    });
    return number ? 255 : MeasureWidthValue(ini.readInteger(kSpalten, key, 50));
}

} // namespace

TBewEintrag SplitBewEntry(const QString& entry)
{
    qsizetype at = entry.indexOf(u'\\');
    if (at < 0)
        at = entry.indexOf(u'/');
    if (at < 0)
        return {QString(), entry};
    return {entry.left(at), entry.mid(at + 1)};
}

namespace {

// One blank before every line, cut to 255 characters: a leading blank, and each line break
// (CR LF) as a blank; a lone CR is a character of its line. Texts read from the files need
// nothing more (they are in the code page already). The text is changed in place: a text
// of its own (as a freshly read one) needs no second string.
QString joinLines(QString text)
{
    if (text.isEmpty())
        return {};
    const qsizetype n = text.size();
    // Nothing changes before the first CR.
    const qsizetype firstCr = text.indexOf(u'\r');
    QChar* d = text.data();
    qsizetype w = firstCr < 0 ? n : firstCr;
    for (qsizetype r = w; r < n; ++r) {
        if (d[r] == u'\r' && r + 1 < n && d[r + 1] == u'\n') {
            d[w++] = u' ';
            ++r;
        } else {
            d[w++] = d[r];
        }
    }
    const qsizetype keep = std::min<qsizetype>(w, 254);
    text.resize(keep + 1);
    d = text.data();
    std::memmove(d + 1, d, static_cast<size_t>(keep) * sizeof(QChar));
    d[0] = u' ';
    return text;
}

} // namespace

QString JoinOverviewLines(const QString& text)
{
    const bool inCodePage = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() < 0x80 || (c.unicode() >= 0xA0 && c.unicode() <= 0xFF) || c == u'\r';
    });
    if (inCodePage)
        return joinLines(text);
    // Held as 8-bit text: characters outside the code page become what it stores for them
    // (a pair of surrogates one character), so the text is converted before it is cut.
    return joinLines(Cp1252::decode(Cp1252::encode(text)));
}

int OverviewDateValue(const QString& text)
{
    return text.size() > 8 ? DateTextToDayNumber(text) : 0;
}

std::vector<TMassnID> GatherMeasures(const QString& stammpfad, const QStringList& bewListe,
                                     const std::function<void(int, int)>& progress)
{
    std::vector<TMassnID> out;
    const int n = static_cast<int>(bewListe.size());
    QString lastDir;
    WorkSystemValues ws;
    bool haveWs = false;
    bool reserved = false;
    AssessmentSections dat;
    TreeCaptions tree;
    SharedTexts texts;
    for (int i = 0; i < n; ++i) {
        if (progress)
            progress(i, n);
        const QString& entry = bewListe.at(i);
        const TBewEintrag part = SplitBewEntry(entry);
        const QString dir = Path::join(stammpfad, part.verzeichnis);
        // Entries of one work system follow each other: its apinfo.dat is read once.
        if (!haveWs || part.verzeichnis.compare(lastDir, Qt::CaseInsensitive) != 0) {
            ws = readWorkSystem(dir);
            lastDir = part.verzeichnis;
            haveWs = true;
        }
        std::optional<QByteArray> treeBytes =
            Fs::readAll(Path::join(dir, part.key + QStringLiteral(".tre")));
        if (!treeBytes)
            continue;
        tree.read(*treeBytes);
        std::optional<QByteArray> datBytes =
            Fs::readAll(Path::join(dir, part.key + QStringLiteral(".dat")));
        const QByteArray datContent = datBytes ? std::move(*datBytes) : QByteArray();
        readAssessment(datContent, dat);
        const AssessmentHeader header = ReadAssessmentHeader(dat.kopfdaten);
        // Room for the whole list once the first assessment shows how many records one
        // holds (growing step by step would move every record several times).
        if (!reserved && !out.empty()) {
            reserved = true;
            const size_t perEntry = out.size() / static_cast<size_t>(i) + 1;
            out.reserve(out.size() + perEntry * static_cast<size_t>(n - i) * 5 / 4);
        }
        const int method = header.bewertung;
        const QString bewertung = QString(part.key + QStringLiteral("      ")).left(255);

        for (const int id : tree.ids) {
            if (id <= 0)
                continue;
            const std::span<const RawEntry> entries = dat.node(id);
            if (entries.empty())
                continue;
            NodeRating r = ParseNodeRating(entries);
            if (!HasMeasure(r))
                continue;
            TMassnID& m = out.emplace_back();
            m.verzeichnis = part.verzeichnis;
            m.bewertung = bewertung;
            m.beschrbewertung = header.beschreibung;
            m.knotenid = id;
            const std::optional<QByteArrayView> caption = tree.caption(id);
            m.geffaktor = caption ? texts.decoded(*caption) : kNoCaption;
            // The texts were decoded from the code page: joined without converting them again.
            m.gefbeschr = joinLines(std::move(r.gefBeschreibung));
            m.mbeschreibung = joinLines(std::move(r.mbeschreibung));
            m.top = areaBits(entries);
            m.verantw = texts.shared(std::move(r.mverantwortlich));
            m.festl_bis = OverviewDateValue(r.mfestlegen);
            m.durchf_bis = OverviewDateValue(r.mdurchfuehren);
            m.pruefer = texts.shared(std::move(r.mpruefer));
            m.gepr_am = OverviewDateValue(r.mgeprueft);
            m.erl = r.merledigt;
            m.wvorl = r.mwiedervorlage;
            m.manmerkung = joinLines(std::move(r.manmerkung));
            m.arbplatz = ws.arbplatz;
            m.kstelle = ws.kstelle;
            m.dauer = r.zeile < 0 ? -1 : r.zeile;
            m.folgen = r.spalte < 0 ? -1 : r.spalte;
            m.gm = GridClass(method, m.folgen, m.dauer);
            m.bilddatei = std::move(r.bilddatei);
        }
    }
    return out;
}

int OverviewProgressPercent(int i, int n)
{
    if (n < 2)
        return 0;
    return static_cast<int>(
        RoundHalfEven(static_cast<double>(i) * 100.0 / static_cast<double>(n - 1)));
}

bool PassesOverviewFilter(const TMassnID& m, OverviewFilter filter)
{
    switch (filter) {
    case OverviewFilter::Offene:
        return !m.erl;
    case OverviewFilter::Erledigte:
        return m.erl;
    case OverviewFilter::Alle:
        break;
    }
    return true;
}

int NumberOverviewRows(std::vector<TMassnID>& records, OverviewFilter filter)
{
    int row = 0;
    for (TMassnID& m : records)
        m.gridzeile = PassesOverviewFilter(m, filter) ? ++row : -1;
    return row;
}

bool PassesFollowUpFilter(int wvorl, int day, int typ)
{
    if (!FollowUpDate(wvorl))
        return false;
    switch (typ) {
    case 1:
        return wvorl == day;
    case 2:
        return wvorl >= day;
    default:
        return wvorl <= day;
    }
}

QString OverviewSettingsPath(const QString& dfvpfad)
{
    return Fs::resolve(Path::join(dfvpfad, QStringLiteral("default.mmd")));
}

TMultiMassnSpalten ReadOverviewSettings(const QString& path)
{
    TMultiMassnSpalten s;
    const IniFile ini(path);
    for (int i = 0; i < 3; ++i)
        s.mzusatz[static_cast<size_t>(i)] = ini.readString(
            kKopfdaten, QStringLiteral("mzusatz%1").arg(i + 1), QStringLiteral("(unbelegt)"));
    for (int i = 0; i < kOverviewColumnCount; ++i)
        s.sichtbar[static_cast<size_t>(i)] =
            ini.readBool(kSpalten, QStringLiteral("a%1").arg(i), true);
    s.breitebeschr = storedWidth(ini, QStringLiteral("breitebeschr"));
    s.breiteanm = storedWidth(ini, QStringLiteral("breiteanm"));
    s.show = ini.readBool(kPreview, QStringLiteral("show"), true);
    return s;
}

bool WriteOverviewSettings(const QString& path, const TMultiMassnSpalten& s)
{
    if (!ensureKeyedFile(path, kSpalten, kMeasureSettingsCannotCreateMessage))
        return false;
    IniFile ini(path);
    IniFile::Batch batch(ini);
    for (int i = 0; i < 3; ++i)
        ini.writeString(kKopfdaten, QStringLiteral("mzusatz%1").arg(i + 1),
                        s.mzusatz[static_cast<size_t>(i)]);
    for (int i = 0; i < kOverviewColumnCount; ++i)
        ini.writeBool(kSpalten, QStringLiteral("a%1").arg(i), s.sichtbar[static_cast<size_t>(i)]);
    ini.writeInteger(kSpalten, QStringLiteral("breitebeschr"), MeasureWidthValue(s.breitebeschr));
    ini.writeInteger(kSpalten, QStringLiteral("breiteanm"), MeasureWidthValue(s.breiteanm));
    ini.writeBool(kPreview, QStringLiteral("show"), s.show);
    batch.commit();
    return true;
}

QString OverviewColumnCaption(int column, const TMultiMassnSpalten& s)
{
    static const char* const kCaptions[kOverviewColumnCount] = {"AS-Verzeichnis",
                                                                "Arbeitsplatz",
                                                                "Kostenstelle",
                                                                "Bewertungs-ID",
                                                                "Beschreibung der Bewertung",
                                                                "Gefährdungsfaktor",
                                                                "Beschreibung der Gefährdung",
                                                                "Folgen",
                                                                "Dauer",
                                                                "Einstufung",
                                                                "Beschreibung der Maßnahme",
                                                                "Technik",
                                                                "Organisation",
                                                                "Personal",
                                                                nullptr,
                                                                nullptr,
                                                                nullptr,
                                                                "Verantwortlich",
                                                                "Festlegen bis",
                                                                "Durchführung bis",
                                                                "Prüfer/in",
                                                                "geprüft am",
                                                                "Erledigt",
                                                                "Wiedervorlage",
                                                                "Anmerkung"};
    if (column >= 14 && column <= 16)
        return s.mzusatz[static_cast<size_t>(column - 14)];
    if (column < 0 || column >= kOverviewColumnCount)
        return QStringLiteral("Pos.");
    return QString::fromUtf8(kCaptions[column]);
}

int OverviewColumnAlignment(int column)
{
    switch (column) {
    case 1:
    case 2:
    case 4:
    case 5:
    case 6:
    case 10:
    case 17:
    case 20:
    case 24:
        return 0;
    default:
        return 1;
    }
}

QString OverviewCell(const TMassnID& m, int column, const TMultiMassnSpalten& s)
{
    const bool grid = inGrid(m.folgen) && inGrid(m.dauer);
    switch (column) {
    case 0:
        return m.verzeichnis;
    case 1:
        return m.arbplatz;
    case 2:
        return m.kstelle;
    case 3:
        return m.bewertung;
    case 4:
        return m.beschrbewertung.left(s.breitebeschr);
    case 5:
        return m.geffaktor;
    case 6:
        return m.gefbeschr.left(s.breitebeschr);
    case 7:
        return ratingCell(m.folgen, grid);
    case 8:
        return ratingCell(m.dauer, grid);
    case 9:
        return ratingCell(m.gm, m.gm >= 0 && m.gm <= 10);
    case 10:
        return m.mbeschreibung.left(s.breitebeschr);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
        return (m.top & (1 << (column - 11))) ? kMark : QString();
    case 17:
        return m.verantw;
    case 18:
        return dateCell(m.festl_bis);
    case 19:
        return dateCell(m.durchf_bis);
    case 20:
        return m.pruefer;
    case 21:
        return dateCell(m.gepr_am);
    case 22:
        return m.erl ? kMark : QString();
    case 23:
        // A follow-up day number is a date only strictly between 30000 and 50000.
        return FollowUpText(m.wvorl);
    case 24:
        return m.manmerkung.left(s.breiteanm);
    default:
        return {};
    }
}

MeasureTable BuildOverviewTable(const std::vector<TMassnID>& records, const TMultiMassnSpalten& s)
{
    MeasureTable t;
    t.columns.push_back(-1);
    t.captions.append(QStringLiteral("Pos."));
    for (int c = 0; c < kOverviewColumnCount; ++c) {
        if (!s.sichtbar[static_cast<size_t>(c)])
            continue;
        t.columns.push_back(c);
        t.captions.append(OverviewColumnCaption(c, s));
    }
    t.ausrichtung.reserve(t.columns.size());
    t.zellart.reserve(t.columns.size());
    for (int c : t.columns) {
        t.ausrichtung.push_back(OverviewColumnAlignment(c));
        int kind = CellText;
        if (c < 0 || c == 7 || c == 8 || c == 9)
            kind = CellNumber;
        else if (c == 18 || c == 19 || c == 21 || c == 23)
            kind = CellDate;
        else if (c == 1 || c == 4 || c == 5 || c == 6 || c == 10 || c == 24)
            kind = CellLongText;
        t.zellart.push_back(kind);
    }
    // Rows by their number (records hidden by the filter carry -1).
    std::vector<const TMassnID*> shown;
    for (const TMassnID& m : records)
        if (m.gridzeile > 0)
            shown.push_back(&m);
    std::stable_sort(shown.begin(), shown.end(), [](const TMassnID* a, const TMassnID* b) {
        return a->gridzeile < b->gridzeile;
    });
    t.rows.reserve(shown.size());
    for (const TMassnID* m : shown) {
        QStringList cells;
        cells.reserve(static_cast<qsizetype>(t.columns.size()));
        cells.append(QString::number(m->gridzeile));
        for (size_t i = 1; i < t.columns.size(); ++i)
            cells.append(OverviewCell(*m, t.columns[i], s));
        t.rows.push_back(std::move(cells));
    }
    return t;
}

} // namespace velor

/*
 * Reads and writes the assessment file: the header from the sections "Kopfdaten" and "Ansicht",
 * and each node's rating from the section named by its id. Reading works on raw key/value views.
 * ParseNodeRating puts each known key into a fixed field slot through fieldOf, keeping the first
 * value seen. It gathers the numbered line keys of the three multi-line texts into LineCollectors,
 * whose text is then merged behind any legacy single-value text. Writing first ensures the file
 * exists, then gathers all changes of a header or node section in one IniFile batch and commits
 * them together. Follow-up day numbers become dates only inside a fixed window.
 */
#include "assessment/AssessmentFile.h"

#include "assessment/HazardTree.h"
#include "ini/IniFile.h"
#include "ini/KeyedFile.h"
#include "ini/LineList.h"
#include "ini/StoredValue.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "platform/Services.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace velor {

const QString kAssessmentCannotCreateMessage =
    FileMessages::cannotCreate(QStringLiteral("Die Datei zur Sicherung der Bewertungen"));
const QString kNodeIdUnknownSaveMessage = QStringLiteral(
    "Die ID des aktuellen Eintrages kann nicht festgestellt werden. Ein Speichern der Bewertung "
    "ist daher nicht möglich.");
const QString kNodeIdUnknownLoadMessage = QStringLiteral(
    "Die ID des aktuellen Eintrages kann nicht festgestellt werden. Ein Laden der Bewertung ist "
    "daher nicht möglich.");

namespace {

const QString kKopfdaten = QStringLiteral("Kopfdaten");
const QString kAnsicht = QStringLiteral("Ansicht");
const QString kLinesSuffix = QStringLiteral("lines");

// Multi-line fields: legacy single-value key and line-list prefix.
const QString kGefLegacy = QStringLiteral("GefBeschreibung");
const QString kGefPrefix = QStringLiteral("GefBeschr");
const QString kMBeschrLegacy = QStringLiteral("MBeschreibung");
const QString kMBeschrPrefix = QStringLiteral("MBeschr");
const QString kAnmLegacy = QStringLiteral("MAnmerkung");
const QString kAnmPrefix = QStringLiteral("MAnmerkung");

// Removes the legacy single key and the old numbered lines before writing the new ones. A shorter
// text then leaves no stale lines behind, and a reader never merges an old legacy value in front
// of the new lines.
void rewriteMultiLine(IniFile& ini, const QString& section, const QString& legacyKey,
                      const QString& prefix, const QString& text)
{
    ini.deleteKey(section, legacyKey);
    DeleteLineList(ini, section, prefix);
    WriteLineList(ini, section, prefix, text);
}

} // namespace

AssessmentHeader ReadAssessmentHeader(const QString& path)
{
    const IniFile ini(path);
    return ReadAssessmentHeader(SectionTable(ini, {kKopfdaten, kAnsicht}));
}

AssessmentHeader ReadAssessmentHeader(const SectionTable& file)
{
    return ReadAssessmentHeader(file.find(kKopfdaten), file.find(kAnsicht));
}

AssessmentHeader ReadAssessmentHeader(std::span<const RawEntry> kopfdaten, std::span<const RawEntry> ansicht)
{
    AssessmentHeader h;
    // Slots 0..5 follow `keys`, and slot 6 holds erlhoehe from Ansicht; the !v[k] test keeps only
    // the first occurrence of each key.
    std::array<std::optional<QByteArrayView>, 7> v;
    static const std::array<QByteArrayView, 6> keys = {"datum",    "beschreibung", "mzusatz1",
                                                       "mzusatz2", "mzusatz3",     "bewertung"};
    for (const RawEntry& e : kopfdaten)
        for (size_t k = 0; k < keys.size(); ++k)
            if (!v[k] && keyEquals(e.key, keys[k]))
                v[k] = e.value;
    for (const RawEntry& e : ansicht)
        if (!v[6] && keyEquals(e.key, "erlhoehe"))
            v[6] = e.value;
    if (v[0])
        h.datum = IniFile::decodeValue(*v[0]);
    if (v[1])
        h.beschreibung = IniFile::decodeValue(*v[1]);
    for (size_t i = 0; i < 3; ++i)
        if (v[2 + i])
            h.mzusatz[i] = IniFile::decodeValue(*v[2 + i]);
    // A missing value gives method 0, and any stored value is clamped into 0..2, so 5 becomes 2
    // and -1 becomes 0.
    h.bewertung = std::clamp(v[5] ? entryInteger(*v[5], 0) : 0, 0, 2);
    h.erlHoehe = v[6] ? entryInteger(*v[6], 0) : 0;
    return h;
}

bool WriteAssessmentHeader(const QString& path, const AssessmentHeader& h)
{
    // A missing file is created with [Kopfdaten] first; if that fails, the message has already
    // been shown and nothing is written.
    if (!ensureKeyedFile(path, kKopfdaten, kAssessmentCannotCreateMessage))
        return false;
    IniFile ini(path);
    // The writes below are gathered in the batch and only take effect together at commit().
    IniFile::Batch batch(ini);
    ini.writeString(kKopfdaten, QStringLiteral("datum"), h.datum);
    ini.writeString(kKopfdaten, QStringLiteral("beschreibung"), h.beschreibung);
    ini.writeInteger(kAnsicht, QStringLiteral("ErlHoehe"), h.erlHoehe);
    for (int i = 0; i < 3; ++i)
        ini.writeString(kKopfdaten, QStringLiteral("MZusatz") + QString::number(i + 1),
                        h.mzusatz[static_cast<size_t>(i)]);
    ini.writeInteger(kKopfdaten, QStringLiteral("Bewertung"), h.bewertung);
    batch.commit();
    return true;
}

NodeRating ReadNodeRating(const QString& path, int nodeId)
{
    const IniFile ini(path);
    return ReadNodeRating(ini, QString::number(nodeId));
}

NodeRating ReadNodeRating(const IniFile& ini, const QString& section)
{
    std::vector<RawEntry> entries;
    // The collected views are used only within this call, while `ini` is alive.
    ini.forEachEntry(section, [&](QByteArrayView key, QByteArrayView value) {
        entries.push_back({key, value});
    });
    return ParseNodeRating(entries);
}

namespace {

// One slot per recognised key; FieldCount sizes the value array in ParseNodeRating.
enum Field : int {
    FGefLegacy,
    FGefLines,
    FBild,
    FOrgBild,
    FMTe,
    FMOrg,
    FMPer,
    FMZus1,
    FMZus2,
    FMZus3,
    FUntThema,
    FVerantw,
    FPruefer,
    FFestlegen,
    FDurchf,
    FGeprueft,
    FErledigt,
    FWiedervorlage,
    FMBeschrLegacy,
    FMBeschrLines,
    FAnmLegacy,
    FAnmLines,
    FZeile,
    FSpalte,
    FSeverity,
    FLikelihood,
    FieldCount
};

struct FieldName {
    std::string_view name; // folded (lower case)
    Field field;
};

// Names are stored folded and each is shorter than 16 bytes, which fieldOf's length buckets depend
// on.
constexpr FieldName kFieldNames[] = {
    {"gefbeschreibung", FGefLegacy},
    {"gefbeschrlines", FGefLines},
    {"bilddatei", FBild},
    {"orgbilddatei", FOrgBild},
    {"mte", FMTe},
    {"morg", FMOrg},
    {"mper", FMPer},
    {"mzus1", FMZus1},
    {"mzus2", FMZus2},
    {"mzus3", FMZus3},
    {"untthema", FUntThema},
    {"mverantwortlich", FVerantw},
    {"mpruefer", FPruefer},
    {"mfestlegen", FFestlegen},
    {"mdurchfuehren", FDurchf},
    {"mgeprueft", FGeprueft},
    {"merledigt", FErledigt},
    {"mwiedervorlage", FWiedervorlage},
    {"mbeschreibung", FMBeschrLegacy},
    {"mbeschrlines", FMBeschrLines},
    {"manmerkung", FAnmLegacy},
    {"manmerkunglines", FAnmLines},
    {"zeile", FZeile},
    {"spalte", FSpalte},
    {"severity", FSeverity},
    {"likelihood", FLikelihood},
};

// A folded key of up to 16 bytes as two words (zero beyond its end): a name is compared
// in two word comparisons.
struct PackedKey {
    std::uint64_t lo = 0;
    std::uint64_t hi = 0;
    bool operator==(const PackedKey&) const = default;
};

// The folded bytes of a key shorter than 16 bytes, packed in registers.
PackedKey packFolded(QByteArrayView key)
{
    // Byte i goes to bits 8*i of lo for i < 8 and of hi after that; for example, "Zeile" folds to
    // "zeile", which fills the low five bytes of lo and leaves hi zero. fieldOf rejects keys of 16
    // bytes or more before calling, so every shift stays under 64 bits.
    PackedKey k;
    const auto n = static_cast<size_t>(key.size());
    for (size_t i = 0; i < n && i < 8; ++i)
        k.lo |= std::uint64_t{Cp1252::foldByte(
                    static_cast<unsigned char>(key[static_cast<qsizetype>(i)]))}
                << (8 * i);
    for (size_t i = 8; i < n; ++i)
        k.hi |= std::uint64_t{Cp1252::foldByte(
                    static_cast<unsigned char>(key[static_cast<qsizetype>(i)]))}
                << (8 * (i - 8));
    return k;
}

// The field of a stored key (any case), or -1. Keys are told apart by their length first (a
// handful of names share a length), which spares hashing every key of every section.
int fieldOf(QByteArrayView key)
{
    constexpr size_t kMaxLength = 16;
    struct Name {
        PackedKey key;
        Field field;
    };
    struct ByLength {
        std::array<std::vector<Name>, kMaxLength> names;
        ByLength()
        {
            for (const FieldName& f : kFieldNames)
                names[f.name.size()].push_back(
                    {packFolded(QByteArrayView(f.name.data(), f.name.size())), f.field});
        }
    };
    // The table is built once on the first call, bucketed by name length. A 4-byte key, for
    // example, is compared only against "morg" and "mper".
    static const ByLength table;
    const auto n = static_cast<size_t>(key.size());
    // Keys of 16 bytes or more, and lengths no name has, return -1 without being packed.
    if (n >= kMaxLength || table.names[n].empty())
        return -1;
    const PackedKey packed = packFolded(key);
    for (const Name& name : table.names[n])
        if (name.key == packed)
            return name.field;
    return -1;
}

// Lines of one line list as found in a section: the first value of each line key, and the
// highest line number present (the count rule of LineList).
struct LineCollector {
    using Line = std::pair<int, QByteArrayView>;
    // Line number and value in file order; a repeated line key keeps its first value. The
    // few lines of a usual text stay in the collector (no allocation per node read).
    static constexpr size_t kInline = 8;
    std::array<Line, kInline> few;
    std::vector<Line> many; // all lines, once there are more than kInline
    size_t count = 0;
    int highest = -1;

    void add(QByteArrayView suffix, QByteArrayView value)
    {
        // Suffixes that yield no line number of 1 or more are dropped. highest tracks the largest
        // number seen, even if text() later counts fewer lines.
        const int n = LineList::itemIndex(suffix);
        if (n < 1)
            return;
        highest = std::max(highest, n);
        // The first eight lines stay in `few`. The ninth copies them into `many`, and every later
        // line goes there too, so text() reads `many` once it is non-empty.
        if (count < kInline) {
            few[count++] = {n, value};
            return;
        }
        if (many.empty())
            many.assign(few.begin(), few.end());
        many.emplace_back(n, value);
        ++count;
    }
    QString text(int stored)
    {
        // countedItems derives the number of lines from the stored count and the highest line
        // found; a result of 0 or less gives an empty text.
        const int n = LineList::countedItems(stored, highest, 1);
        if (n <= 0)
            return {};
        const std::span<Line> lines =
            many.empty() ? std::span<Line>(few.data(), count) : std::span<Line>(many);
        const auto byNumber = [](const auto& a, const auto& b) { return a.first < b.first; };
        // Sorting is stable, so for a repeated line number the value first in file order stays
        // first, and the scan below takes only that one.
        if (!std::is_sorted(lines.begin(), lines.end(), byNumber))
            std::stable_sort(lines.begin(), lines.end(), byNumber);
        // The text is built in one string of the room its lines take: each line decoded
        // straight into it.
        qsizetype room = 2 * static_cast<qsizetype>(n - 1);
        for (const auto& line : lines)
            if (line.first <= n)
                room += line.second.size();
        // One spare character: a reader that puts a blank before the text does it in place.
        QString out;
        out.reserve(room + 1);
        size_t at = 0;
        for (int i = 1; i <= n; ++i) {
            if (i > 1)
                out += QStringLiteral("\r\n");
            while (at < lines.size() && lines[at].first < i)
                ++at;
            if (at < lines.size() && lines[at].first == i)
                appendStoredValue(lines[at].second, out);
        }
        return out;
    }
};

// The legacy text, with '|' turned into CR LF, comes before the listed lines; legacy "a|b" with
// listed "c" gives "a\r\nb\r\nc". With no count key and no lines, only the legacy text is
// returned. With a count key but an empty list, the legacy text ends in CR LF.
QString mergeLegacy(const std::optional<QByteArrayView>& legacy,
                    const std::optional<QByteArrayView>& count, LineCollector& lines)
{
    const QString listed = lines.text(count ? entryInteger(*count, 0) : 0);
    QString old =
        legacy ? IniFile::decodeValue(*legacy).replace(u'|', QStringLiteral("\r\n")) : QString();
    if (old.isEmpty())
        return listed;
    if (listed.isEmpty() && !count)
        return old;
    return old + QStringLiteral("\r\n") + listed;
}

} // namespace

NodeRating ParseNodeRating(std::span<const RawEntry> entries)
{
    std::array<std::optional<QByteArrayView>, FieldCount> v;
    LineCollector gef, mbeschr, anm;
    char buf[64];
    for (const RawEntry& e : entries) {
        // Keys of 64 bytes or more are skipped entirely, so the folding below always fits `buf`.
        if (e.key.size() >= qsizetype(sizeof buf))
            continue;
        // The exact count keys such as "gefbeschrlines" are known fields, so they are caught here
        // and never reach the prefix tests below.
        if (const int field = fieldOf(e.key); field >= 0) {
            if (!v[static_cast<size_t>(field)])
                v[static_cast<size_t>(field)] = e.value;
            continue;
        }
        // Remaining keys are folded and sorted to a collector by prefix; the part after the
        // prefix, such as "3" of "GefBeschr3", is the line number. Keys matching no prefix are
        // ignored.
        for (qsizetype i = 0; i < e.key.size(); ++i)
            buf[i] = static_cast<char>(Cp1252::foldByte(static_cast<unsigned char>(e.key[i])));
        const QByteArrayView folded(buf, e.key.size());
        if (folded.startsWith("gefbeschr")) {
            gef.add(QByteArrayView(folded).sliced(9), e.value);
        } else if (folded.startsWith("mbeschr")) {
            mbeschr.add(QByteArrayView(folded).sliced(7), e.value);
        } else if (folded.startsWith("manmerkung")) {
            anm.add(QByteArrayView(folded).sliced(10), e.value);
        }
    }
    auto str = [&](Field f) { return v[f] ? IniFile::decodeValue(*v[f]) : QString(); };
    auto num = [&](Field f, int def) { return v[f] ? entryInteger(*v[f], def) : def; };
    // Any non-zero stored integer reads as true.
    auto flag = [&](Field f) { return num(f, 0) != 0; };

    NodeRating r;
    r.gefBeschreibung = mergeLegacy(v[FGefLegacy], v[FGefLines], gef);
    r.bilddatei = str(FBild);
    r.orgbilddatei = str(FOrgBild);
    r.mte = flag(FMTe);
    r.morg = flag(FMOrg);
    r.mper = flag(FMPer);
    r.mzus = {flag(FMZus1), flag(FMZus2), flag(FMZus3)};
    r.untThema = flag(FUntThema);
    r.mverantwortlich = str(FVerantw);
    r.mpruefer = str(FPruefer);
    r.mfestlegen = str(FFestlegen);
    r.mdurchfuehren = str(FDurchf);
    r.mgeprueft = str(FGeprueft);
    r.merledigt = flag(FErledigt);
    r.mwiedervorlage = num(FWiedervorlage, 0);
    r.mbeschreibung = mergeLegacy(v[FMBeschrLegacy], v[FMBeschrLines], mbeschr);
    r.manmerkung = mergeLegacy(v[FAnmLegacy], v[FAnmLines], anm);
    // Grid position and numbers default to -1 when absent, which keeps them apart from a stored 0.
    r.zeile = num(FZeile, -1);
    r.spalte = num(FSpalte, -1);
    r.severity = num(FSeverity, -1);
    r.likelihood = num(FLikelihood, -1);
    return r;
}

bool WriteNodeRating(const QString& path, int nodeId, const NodeRating& r)
{
    // Ids of 0 or below are refused with the message before any file is touched.
    if (nodeId <= 0) {
        services().error(kNodeIdUnknownSaveMessage);
        return false;
    }
    if (!ensureKeyedFile(path, kKopfdaten, kAssessmentCannotCreateMessage))
        return false;
    IniFile ini(path);
    IniFile::Batch batch(ini);
    const QString s = QString::number(nodeId);
    rewriteMultiLine(ini, s, kGefLegacy, kGefPrefix, r.gefBeschreibung);
    // Without a picture, both picture keys are removed rather than written empty.
    if (r.hasPicture()) {
        ini.writeString(s, QStringLiteral("bilddatei"), r.bilddatei);
        ini.writeString(s, QStringLiteral("orgbilddatei"), r.orgbilddatei);
    } else {
        ini.deleteKey(s, QStringLiteral("bilddatei"));
        ini.deleteKey(s, QStringLiteral("orgbilddatei"));
    }
    ini.writeBool(s, QStringLiteral("MTe"), r.mte);
    ini.writeBool(s, QStringLiteral("MOrg"), r.morg);
    ini.writeBool(s, QStringLiteral("MPer"), r.mper);
    for (int i = 0; i < 3; ++i)
        ini.writeBool(s, QStringLiteral("MZus") + QString::number(i + 1),
                      r.mzus[static_cast<size_t>(i)]);
    ini.writeBool(s, QStringLiteral("UntThema"), r.untThema);
    ini.writeString(s, QStringLiteral("MVerantwortlich"), r.mverantwortlich);
    ini.writeString(s, QStringLiteral("MPruefer"), r.mpruefer);
    ini.writeString(s, QStringLiteral("MFestlegen"), r.mfestlegen);
    ini.writeString(s, QStringLiteral("MDurchfuehren"), r.mdurchfuehren);
    ini.writeString(s, QStringLiteral("MGeprueft"), r.mgeprueft);
    ini.writeBool(s, QStringLiteral("MErledigt"), r.merledigt);
    ini.writeInteger(s, QStringLiteral("MWiedervorlage"), r.mwiedervorlage);
    rewriteMultiLine(ini, s, kMBeschrLegacy, kMBeschrPrefix, r.mbeschreibung);
    rewriteMultiLine(ini, s, kAnmLegacy, kAnmPrefix, r.manmerkung);
    ini.writeInteger(s, QStringLiteral("zeile"), r.zeile);
    ini.writeInteger(s, QStringLiteral("spalte"), r.spalte);
    ini.writeInteger(s, QStringLiteral("severity"), r.severity);
    ini.writeInteger(s, QStringLiteral("likelihood"), r.likelihood);
    ini.eraseSection(kScratchSection);
    batch.commit();
    return true;
}

void WriteLineList(IniFile& ini, const QString& section, const QString& prefix, const QString& text)
{
    // When splitText yields no lines, nothing is written, not even the count key, so a reader
    // finds no list at all.
    const QStringList lines = LineList::splitText(text);
    if (lines.isEmpty())
        return;
    IniFile::Batch batch(ini);
    for (qsizetype i = 0; i < lines.size(); ++i)
        ini.writeString(section, prefix + QString::number(i + 1), lines.at(i));
    // The count key is written after the lines; a two-line text gives prefix1, prefix2 and
    // prefixlines=2.
    ini.writeInteger(section, prefix + kLinesSuffix, static_cast<int>(lines.size()));
    batch.commit();
}

void DeleteLineList(IniFile& ini, const QString& section, const QString& prefix)
{
    IniFile::Batch batch(ini);
    // Only keys 1..n are deleted, with n as clampedCount derives it from the stored count; the
    // count key itself goes last.
    const int n = LineList::clampedCount(ini, section, prefix + kLinesSuffix, {prefix});
    for (int i = 1; i <= n; ++i)
        ini.deleteKey(section, prefix + QString::number(i));
    ini.deleteKey(section, prefix + kLinesSuffix);
    batch.commit();
}

std::optional<QDate> FollowUpDate(int dayNumber)
{
    // Both bounds are exclusive: 30000, 50000 and the default 0 all give no date.
    if (dayNumber <= 30000 || dayNumber >= 50000)
        return std::nullopt;
    return dateOfDayNumber(dayNumber);
}

QString FollowUpText(int dayNumber)
{
    const auto d = FollowUpDate(dayNumber);
    // A day number without a date yields an empty text.
    return d ? d->toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

} // namespace velor

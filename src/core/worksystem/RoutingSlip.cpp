/*
 * Reads and writes the routing slip of an assessment ".dat", turns its follow-up day number into
 * dates and traffic-light statuses, and scans a data root for every assessment that holds slip
 * rows. The scan lists the five-character entries under the root, reads each ".dat" in them once,
 * and from the raw bytes takes only the section headers, the [Laufzettel] keys and the [Kopfdaten]
 * description and date, instead of parsing the whole file. All entries of one work system share
 * the work place read from its apinfo.dat and the lock flag set by a gesperrt.flg beside them. The
 * list is then sorted by a key built from the list date and the path, and SlipListRow and
 * SlipArchiveRows turn entries into display cells.
 */
#include "worksystem/RoutingSlip.h"

#include "ini/IniDocument.h"
#include "ini/IniFile.h"
#include "ini/KeyedFile.h"
#include "ini/LineList.h"
#include "platform/AsciiCase.h"
#include "platform/DirListing.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"
#include "worksystem/WorkSystemLifecycle.h"

#include <QFile>
#include <algorithm>

namespace velor {
namespace {

// One spelling of the follow-up key, shared by the read and the write, so both touch the same
// entry.
const QString kWiedervorlage = QStringLiteral("wiedervorlage");

// The size test comes first so first() is never asked for more bytes than the view holds;
// "ZelleB3" starts with "zelle".
bool startsWithNoCase(QByteArrayView text, QByteArrayView prefix)
{
    return text.size() >= prefix.size() && asciiEqualsNoCase(text.first(prefix.size()), prefix);
}

// Same guard as the prefix test, on the tail: "ab12.DAT" ends with ".dat".
bool endsWithNoCase(QByteArrayView text, QByteArrayView suffix)
{
    return text.size() >= suffix.size() && asciiEqualsNoCase(text.last(suffix.size()), suffix);
}

// A value above lowestExcluded and at most kLastFollowUpDay becomes a date; 0 (no follow-up),
// anything at or below the threshold and anything beyond the last day give no date.
std::optional<QDate> followUpDate(int value, int lowestExcluded)
{
    if (value <= lowestExcluded || value > kLastFollowUpDay)
        return std::nullopt;
    return dateOfDayNumber(value);
}

// The span of the first section of that name in the bytes: from its header line to the next
// header; empty when the bytes hold no such section.
QByteArrayView firstSection(QByteArrayView bytes,
                            const std::vector<std::pair<qsizetype, QByteArrayView>>& headers,
                            QByteArrayView name)
{
    // Only the first header with a matching name counts. With headers "Kopfdaten" at 0 and
    // "Laufzettel" at 120 in 300 bytes, the Laufzettel span is bytes 120..299, length 180; the
    // last section runs to the end of the bytes.
    for (size_t i = 0; i < headers.size(); ++i) {
        if (!asciiEqualsNoCase(headers[i].second, name))
            continue;
        const qsizetype end = i + 1 < headers.size() ? headers[i + 1].first : bytes.size();
        return bytes.sliced(headers[i].first, end - headers[i].first);
    }
    return {};
}

// The first value of each wanted key of one section span, as a keyed read gives it.
template <size_t N>
void readKeys(QByteArrayView span, const QByteArrayView (&keys)[N],
              std::optional<QString> (&values)[N],
              const std::function<void(QByteArrayView key)>& eachKey = {})
{
    // A missing section leaves every value empty, so callers see defaults.
    if (span.isEmpty())
        return;
    IniDocument::forEachEntryOf(
        span, [&](QByteArrayView, QByteArrayView key, QByteArrayView value) {
            // eachKey sees every key, duplicates included, before the wanted keys are matched.
            if (eachKey)
                eachKey(key);
            // A value is taken only while still empty, so the first entry of a key wins; the
            // lambda returns true so the walk continues through the whole span.
            for (size_t i = 0; i < N; ++i)
                if (!values[i] && asciiEqualsNoCase(key, keys[i]))
                    values[i] = IniDocument::unprotectValue(value.data(), value.size());
            return true;
        });
}

// A missing or unparsable value counts as 0.
int integerOf(const std::optional<QString>& value)
{
    return value ? IniFile::parseInteger(*value).value_or(0) : 0;
}

// What the slip list needs of one assessment file, from one read of its bytes.
struct SlipFacts {
    // Row count as LineList::countedItems gives it from the stored "Lines" and the highest item
    // index seen.
    int lines = 0;
    // Follow-up day number, 0 when absent.
    int wiedervorlage = 0;
    // [Kopfdaten] texts, empty when absent; defaults are applied by the scan.
    QString beschreibung;
    QString datum;
};

// No fact set comes back when the file has no [Laufzettel] section or that section counts no rows;
// only such files leave the scan.
std::optional<SlipFacts> slipFactsOf(QByteArrayView bytes)
{
    // Only the header lines are looked for in the whole file; the two sections read are
    // parsed entry by entry.
    std::vector<std::pair<qsizetype, QByteArrayView>> headers;
    IniDocument::forEachHeaderOf(
        bytes, [&](qsizetype at, QByteArrayView name) { headers.emplace_back(at, name); });
    const QByteArrayView slip = firstSection(bytes, headers, "Laufzettel");
    if (slip.isEmpty())
        return std::nullopt;
    static constexpr QByteArrayView slipKeys[] = {"Lines", "wiedervorlage"};
    std::optional<QString> slipValues[2];
    // -1 stands for "no numbered item seen".
    int highest = -1;
    readKeys(slip, slipKeys, slipValues, [&](QByteArrayView key) {
        // Items counted by "Lines": "Line" + n and the row cells "ZelleA".."ZelleE" + n.
        QByteArrayView suffix;
        // key.size() > 5 makes key[5] readable; clearing bit 0x20 folds a lowercase ASCII letter
        // to uppercase, so "zelleb7" gives 'B' and suffix "7", while "zellef7" gives no suffix.
        if (startsWithNoCase(key, "zelle") && key.size() > 5) {
            const char c = char(key[5] & ~0x20);
            if (c >= 'A' && c <= 'E')
                suffix = key.sliced(6);
        } else if (startsWithNoCase(key, "line")) {
            suffix = key.sliced(4);
        }
        if (!suffix.isEmpty())
            highest = std::max(highest, LineList::itemIndex(suffix));
    });
    SlipFacts facts;
    facts.lines = LineList::countedItems(integerOf(slipValues[0]), highest, 1);
    // A slip section that counts zero rows is not listed.
    if (facts.lines <= 0)
        return std::nullopt;
    facts.wiedervorlage = integerOf(slipValues[1]);
    static constexpr QByteArrayView headKeys[] = {"beschreibung", "datum"};
    std::optional<QString> headValues[2];
    // [Kopfdaten] is parsed only once the file has proved to hold slip rows.
    readKeys(firstSection(bytes, headers, "Kopfdaten"), headKeys, headValues);
    facts.beschreibung = headValues[0].value_or(QString());
    facts.datum = headValues[1].value_or(QString());
    return facts;
}

// [Arbeitssystem] APlatz of apinfo.dat's bytes.
QString workPlaceOf(QByteArrayView bytes)
{
    std::optional<QString> value;
    const char* section = nullptr;
    IniDocument::forEachEntryOf(bytes,
                                [&](QByteArrayView sec, QByteArrayView key, QByteArrayView raw) {
                                    // A new address of the section name marks a new section, so a
                                    // second [Arbeitssystem] further down ends the search instead
                                    // of being merged with the first.
                                    if (sec.data() != section) {
                                        if (section)
                                            return false; // the first [Arbeitssystem] has ended
                                        if (!asciiEqualsNoCase(sec, "Arbeitssystem"))
                                            return true;
                                        section = sec.data();
                                    }
                                    if (asciiEqualsNoCase(key, "APlatz")) {
                                        value = IniDocument::unprotectValue(raw.data(), raw.size());
                                        return false;
                                    }
                                    return true;
                                });
    return value.value_or(QString());
}

// Replaces an empty text with the default; the scan uses it for the placeholder texts.
QString orDefault(const QString& value, const QString& def)
{
    return value.isEmpty() ? def : value;
}

} // namespace

// Rows come through LineList with kSlipColumns cells each; the follow-up value defaults to 0 when
// the key is absent.
TLaufzettel ReadRoutingSlip(const QString& datPath)
{
    TLaufzettel slip;
    const IniFile file(datPath);
    IniFile::ReadScope scope(file);
    for (LineList::Row row : LineList::readRows(file, RoutingSlipSection(), kSlipColumns))
        slip.zeilen.push_back(row);
    slip.wiedervorlage = file.readInteger(RoutingSlipSection(), kWiedervorlage, 0);
    return slip;
}

// QStringList::value gives an empty text for a missing index, so a row with fewer than three cells
// is checked without error; {"", "", "", "x"} is dropped.
bool SlipRowKept(const QStringList& row)
{
    for (int c = 0; c < 3; ++c)
        if (!row.value(c).isEmpty())
            return true;
    return false;
}

bool WriteRoutingSlip(const QString& datPath, const TLaufzettel& slip)
{
    // When the file cannot be made ready with its section header, nothing further is written.
    if (!ensureKeyedFile(datPath, RoutingSlipSection(), FileMessages::kRoutingSlip))
        return false;
    // Dropped rows are left out before writing, so the written rows carry no gaps.
    std::vector<LineList::Row> kept;
    for (const QStringList& row : slip.zeilen)
        if (SlipRowKept(row))
            kept.push_back(row);
    IniFile file(datPath);
    // Rows and follow-up value are written inside one batch and committed together.
    IniFile::Batch batch(file);
    LineList::writeRows(file, RoutingSlipSection(), kept, kSlipColumns);
    file.writeInteger(RoutingSlipSection(), kWiedervorlage, slip.wiedervorlage);
    batch.commit();
    return true;
}

// The dialog accepts 30000 as a date while the list does not: 30000 gives a date here and none in
// SlipListDate.
std::optional<QDate> SlipDialogDate(int wiedervorlage)
{
    return followUpDate(wiedervorlage, 29999);
}

std::optional<QDate> SlipListDate(int wiedervorlage)
{
    return followUpDate(wiedervorlage, 30000);
}

// Without a list date the status is None. The difference is taken in 64 bits so no int overflow
// can occur. With today 45000: 45010 gives d = 10, Aktuell; 45030 gives d = 30, HatNochZeit; 44999
// gives d = -1, Vorbei.
SlipStatus SlipStatusOf(int wiedervorlage, int todayDayNumber)
{
    if (!SlipListDate(wiedervorlage))
        return SlipStatus::None;
    const qint64 d = qint64(wiedervorlage) - todayDayNumber;
    if (d < 0)
        return SlipStatus::Vorbei;
    return d <= 29 ? SlipStatus::Aktuell : SlipStatus::HatNochZeit;
}

// Each text starts with a space to match the other list cells; None gives an empty text.
QString SlipStatusText(SlipStatus status)
{
    switch (status) {
    case SlipStatus::Vorbei:
        return QStringLiteral(" vorbei");
    case SlipStatus::Aktuell:
        return QStringLiteral(" aktuell");
    case SlipStatus::HatNochZeit:
        return QStringLiteral(" hat noch Zeit");
    case SlipStatus::None:
        break;
    }
    return QString();
}

std::vector<TLaufzettelEintrag> ScanRoutingSlips(const QString& root,
                                                 const TLaufzettelScanProgress& progress)
{
    // Work-system paths are later formed by plain concatenation with rootDir.
    const QString rootDir = Path::dir(Fs::resolve(root));
    const Fs::DirListing top(rootDir);
    QStringList candidates;
    top.forEachName([&](QByteArrayView raw) {
        const QString name = QFile::decodeName(raw.toByteArray());
        // Only names of exactly five characters are candidates; files among them drop out when
        // opening fails.
        if (name.size() != 5)
            return;
        candidates.append(name);
        if (progress.candidates)
            progress.candidates(int(candidates.size()));
    });
    // Sorting makes work systems, and so entries with equal keys, come in name order.
    candidates.sort();

    std::vector<TLaufzettelEintrag> slips;
    for (const QString& name : candidates) {
        const Fs::DirListing dir(top, name);
        // Candidates that cannot be opened as directories are skipped.
        if (!dir.isOpen())
            continue;
        QList<QByteArray> dats;
        QByteArray apinfo;
        bool locked = false;
        dir.forEachName([&](QByteArrayView raw) {
            // A bare ".dat" of four bytes is not a file to read.
            if (raw.size() > 4 && endsWithNoCase(raw, ".dat")) {
                // apinfo.dat is searched like every ".dat" and also names the work place
                // (the exact spelling wins, else the first in sorted order).
                if (asciiEqualsNoCase(raw, "apinfo.dat") && apinfo != "apinfo.dat" &&
                    (apinfo.isEmpty() || raw == "apinfo.dat" || raw.toByteArray() < apinfo))
                    apinfo = raw.toByteArray();
                dats.append(raw.toByteArray());
            } else if (asciiEqualsNoCase(raw, "gesperrt.flg")) {
                locked = true;
            }
        });
        // Byte order of the names fixes the order of reading and of the entries.
        std::sort(dats.begin(), dats.end());
        const QString wsDir = rootDir + name + u'/';
        // Index of this work system's first entry, so the work place can be filled in for its
        // entries afterwards.
        const size_t first = slips.size();
        std::optional<QByteArray> apinfoBytes;
        for (const QByteArray& dat : dats) {
            const auto bytes = dir.readFile(dat);
            if (!bytes)
                continue;
            // Kept so apinfo.dat is not read a second time when it was already read as a candidate
            // slip.
            if (dat == apinfo)
                apinfoBytes = bytes;
            const auto facts = slipFactsOf(*bytes);
            if (!facts)
                continue;
            TLaufzettelEintrag e;
            const QString file = QFile::decodeName(dat);
            e.pfad = wsDir + file;
            e.verzeichnis = wsDir;
            // The name has exactly five characters, so this is the whole name.
            e.projekt = name.right(5);
            // Drops the four-character extension in whatever case: "ab12.DAT" gives "ab12".
            e.bewertung = file.left(file.size() - 4);
            e.beschreibung = orDefault(facts->beschreibung, QStringLiteral(" - - -"));
            e.datum = orDefault(facts->datum, QStringLiteral(" - - -"));
            e.wiedervorlage = facts->wiedervorlage;
            e.gesperrt = locked;
            const auto date = SlipListDate(e.wiedervorlage);
            // rightJustified pads the date text with leading zeros to at least 8 characters;
            // entries without a list date get "00000000" and sort first. The path follows, so
            // entries with the same date are ordered by path.
            e.sortKey = (date ? date->toString(QStringLiteral("yyyyMMdd")).rightJustified(8, u'0')
                              : QStringLiteral("00000000")) +
                        e.pfad;
            slips.push_back(std::move(e));
            if (progress.slips)
                progress.slips(int(slips.size()));
        }
        // A work system without slips needs no work place, so its apinfo.dat is never read.
        if (slips.size() == first)
            continue;
        // apinfo.dat was read with the other files; it is read here only when it was not.
        if (!apinfoBytes && !apinfo.isEmpty())
            apinfoBytes = dir.readFile(apinfo);
        const QString workPlace =
            orDefault(apinfoBytes ? workPlaceOf(*apinfoBytes) : QString(), QStringLiteral("- - -"));
        for (size_t i = first; i < slips.size(); ++i)
            slips[i].arbeitsplatz = workPlace;
    }

    const int n = int(slips.size());
    // The per-entry steps report positions from 20 upward through progressPosition; sorting is
    // reported at 40 before and 60 after.
    if (progress.step) {
        for (int i = 0; i < n; ++i)
            progress.step(
                QStringLiteral("Überprüfe Wiedervorlagedatum (%1 von %2)").arg(i + 1).arg(n),
                20 + progressPosition(i + 1, n, 20));
        progress.step(QStringLiteral("Sortiere Laufzettel nach Datum"), 40);
    }
    // stable_sort keeps the scan order for keys that differ only in case.
    std::stable_sort(slips.begin(), slips.end(),
                     [](const TLaufzettelEintrag& a, const TLaufzettelEintrag& b) {
                         return a.sortKey.compare(b.sortKey, Qt::CaseInsensitive) < 0;
                     });
    if (progress.step)
        progress.step(QStringLiteral("Sortiere Laufzettel nach Datum"), 60);
    return slips;
}

// Five cells, each starting with a space; the date uses the list threshold, so a follow-up of
// 30000 shows " - - -".
QStringList SlipListRow(const TLaufzettelEintrag& slip, int todayDayNumber)
{
    const auto date = SlipListDate(slip.wiedervorlage);
    return {SlipStatusText(SlipStatusOf(slip.wiedervorlage, todayDayNumber)),
            date ? QString(u' ' + date->toString(QStringLiteral("dd.MM.yyyy")))
                 : QStringLiteral(" - - -"),
            QString(u' ' + slip.arbeitsplatz), QString(u' ' + slip.beschreibung),
            slip.gesperrt ? QStringLiteral(" in Benutzung") : QStringLiteral(" frei")};
}

std::vector<QStringList> SlipArchiveRows(const QString& workSystemDir)
{
    std::vector<QStringList> rows;
    // Archives without an assessment are labelled "(Keine Bewertung)".
    for (const TArchivZeile& z : ArchiveRows(workSystemDir, QStringLiteral("(Keine Bewertung)"))) {
        // Beside a slip only the two matrix methods are named.
        const QString method = z.bewertung.bewertung == QStringLiteral("MRL")
                                   ? QStringLiteral("MRL")
                                   : QStringLiteral("Nohl");
        rows.push_back({z.archiv, z.bewertung.kodierung, z.bewertung.beschreibung, method,
                        z.bewertung.stand, z.archiviert});
    }
    return rows;
}

} // namespace velor

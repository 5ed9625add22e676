/*
 * Lists the work systems below a root for the browser and the assessment selection, and sorts the
 * resulting rows. WorkSystemScanner opens the root once and fixes its candidate names in the
 * constructor. read turns one candidate into a TWorkSystemRow from a single listing of its
 * directory and a single pass over apinfo.dat. ScanWorkSystems runs read over every candidate in
 * order and reports progress. SortWorkSystemRows then orders the rows by a column key, checking
 * the key against OpenApColumns and fetching values through TWorkSystemRow::value.
 */
#include "worksystem/WorkSystemScan.h"

#include "app/AppLocale.h"
#include "ini/IniDocument.h"
#include "platform/AsciiCase.h"
#include "platform/DirListing.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "worksystem/WorkSystemLifecycle.h"

#include <QCollator>
#include <QFile>
#include <algorithm>
#include <optional>

namespace velor {

QString TWorkSystemRow::value(const QString& key) const
{
    // Keys compare case-sensitively, so "APlatz" gives an empty string.
    if (key == u"#verz")
        return verz;
    if (key == u"aplatz")
        return aplatz;
    if (key == u"betrieb")
        return betrieb;
    if (key == u"bbereich")
        return bbereich;
    if (key == u"abereich")
        return abereich;
    if (key == u"kostenstelle")
        return kostenstelle;
    return {};
}

const std::array<TOpenApColumn, 6>& OpenApColumns()
{
    // Built once on the first call. Each key is one that value() answers, and SortWorkSystemRows
    // checks sort keys against this list.
    static const std::array<TOpenApColumn, 6> columns = {{
        {QStringLiteral("Verzeichnis"), QStringLiteral("#verz")},
        {QStringLiteral("Arbeitsplatz"), QStringLiteral("aplatz")},
        {QStringLiteral("Betrieb/Werk"), QStringLiteral("betrieb")},
        {QStringLiteral("Betriebsbereich"), QStringLiteral("bbereich")},
        {QStringLiteral("Arbeitsbereich"), QStringLiteral("abereich")},
        {QStringLiteral("Kostenstelle"), QStringLiteral("kostenstelle")},
    }};
    return columns;
}

struct WorkSystemScanner::Root {
    QString path;
    Fs::DirListing dir;
    // The listing is opened from the same resolved path that is stored, and every candidate is
    // later opened relative to it.
    explicit Root(const QString& p) : path(p), dir(p) {}
};

WorkSystemScanner::WorkSystemScanner(const QString& root, ScanScope scope, ScanDetail detail)
    : m_root(std::make_unique<Root>(root.isEmpty() ? QString() : Fs::resolve(root))), m_detail(detail)
{
    // No root names no directory (never the working directory).
    if (root.isEmpty())
        return;
    if (scope == ScanScope::AnyDirectory) {
        // Every entry is a candidate here, files included; read rejects those it cannot open as a
        // directory.
        m_candidates = Fs::entries(m_root->path);
        return;
    }
    // A work-system name is five ASCII digits: only five-byte names of the open root are
    // taken, sorted as raw names (the same order for ASCII) and converted one by one.
    std::vector<std::array<char, 5>> names;
    m_root->dir.forEachName([&](QByteArrayView entry) {
        // Length is counted in bytes, so a five-byte name with non-ASCII bytes passes here but
        // fails the digit test below.
        if (entry.size() == 5)
            names.push_back({entry[0], entry[1], entry[2], entry[3], entry[4]});
    });
    std::sort(names.begin(), names.end());
    m_candidates.reserve(static_cast<qsizetype>(names.size()));
    for (const auto& n : names) {
        // fromLatin1 maps each byte to one character, so "0004x" becomes a five-character string
        // that IsWorkSystemDirName rejects.
        QString name = QString::fromLatin1(n.data(), 5);
        if (IsWorkSystemDirName(name))
            m_candidates.append(std::move(name));
    }
}

WorkSystemScanner::~WorkSystemScanner() = default;

bool WorkSystemScanner::read(const QString& name, TWorkSystemRow& row) const
{
    // The row is reset first so nothing from a previous call survives, even when false is
    // returned; verz is set for every outcome.
    row = TWorkSystemRow{};
    row.verz = name;
    const Fs::DirListing dir(m_root->dir, name);
    if (!dir.isOpen())
        return false;
    // One listing tells everything but the values: apinfo.dat under any case (the exact
    // spelling wins, else the first in sorted order), the lock file and the trees.
    QByteArray apinfo;
    const QByteArray lock = LockFileName().toLatin1();
    const bool withAssessments = m_detail == ScanDetail::Assessments;
    dir.forEachName([&](QByteArrayView entry) {
        // If both "APINFO.DAT" and "Apinfo.dat" are listed, the former is kept as the smaller raw
        // name. A listed "apinfo.dat" replaces either and is never replaced itself.
        if (entry.size() == 10 && asciiEqualsNoCase(entry, "apinfo.dat")) {
            if (apinfo.isEmpty() || entry == "apinfo.dat" || (apinfo != "apinfo.dat" && entry < apinfo))
                apinfo = entry.toByteArray();
        } else if (entry.size() == lock.size() && asciiEqualsNoCase(entry, lock)) {
            // The lock file is recognized under any case.
            row.locked = true;
        } else if (entry.size() > 4 && asciiEqualsNoCase(entry.last(4), ".tre")) {
            // Each name ending in .tre under any case counts as one assessment; there is no check
            // that it is a file.
            ++row.assessments;
        } else if (withAssessments && entry.size() > 4 && asciiEqualsNoCase(entry.last(4), ".dat") &&
                   static_cast<unsigned char>(entry[0]) <= '9') {
            // Assessment files begin with their hexadecimal key; apinfo.dat, dateien.dat
            // and other data files begin with a letter.
            row.datFiles.append(QFile::decodeName(QByteArray(entry.data(), entry.size())));
        }
    });
    // Without any apinfo.dat the candidate is no work system, and the datFiles gathered during the
    // listing are dropped.
    if (apinfo.isEmpty()) {
        row.datFiles.clear();
        return false;
    }
    if (withAssessments)
        std::sort(row.datFiles.begin(), row.datFiles.end(), [](const QString& a, const QString& b) {
            // Case-insensitive order with a case-sensitive tie break. "A1.dat" and "a1.dat" first
            // compare equal, then "A1.dat" sorts first, so the order never depends on listing
            // order.
            const int c = a.compare(b, Qt::CaseInsensitive);
            return c != 0 ? c < 0 : a < b;
        });
    // A file that is listed but cannot be read also makes the candidate fail.
    const std::optional<QByteArray> bytes = dir.readFile(apinfo);
    if (!bytes)
        return false;
    // One pass over the file for all columns, by the rules of every keyed-file read: the
    // first [Arbeitssystem] section (and with the assessments the first [Bild] section) and
    // the first entry of each key. The pass ends past the sections it reads or once every
    // value is known.
    static constexpr QByteArrayView keys[] = {"aplatz", "betrieb", "bbereich", "abereich", "kostenstelle"};
    QString* fields[] = {&row.aplatz, &row.betrieb, &row.bbereich, &row.abereich, &row.kostenstelle};
    // Bits 0 to 4 mark the five columns found (mask 0x1F). Bit 5 marks the picture entry, which is
    // wanted only with assessments and makes the target 0x3F.
    constexpr unsigned columns = (1u << 5) - 1;
    constexpr unsigned bildBit = 1u << 5;
    const unsigned all = withAssessments ? (columns | bildBit) : columns;
    unsigned seen = 0;
    enum { Other, Arbeitssystem, Bild } current = Other;
    bool arbeitssystemDone = false;
    // Without assessments, [Bild] counts as done from the start, so leaving [Arbeitssystem] ends
    // the pass.
    bool bildDone = !withAssessments;
    const char* section = nullptr;
    IniDocument::forEachEntryOf(*bytes, [&](QByteArrayView s, QByteArrayView key, QByteArrayView value) {
        // A new data pointer for the section name marks a new section. Leaving a section of
        // interest marks it done, which also turns a repeated [Arbeitssystem] or [Bild] into
        // Other.
        if (s.data() != section) {
            if (current == Arbeitssystem)
                arbeitssystemDone = true;
            else if (current == Bild)
                bildDone = true;
            if (arbeitssystemDone && bildDone)
                return false; // past the sections read
            section = s.data();
            // The length is compared before the case-insensitive test as a quick filter.
            if (!arbeitssystemDone && s.size() == 13 && asciiEqualsNoCase(s, "arbeitssystem"))
                current = Arbeitssystem;
            else if (!bildDone && s.size() == 4 && asciiEqualsNoCase(s, "bild"))
                current = Bild;
            else
                current = Other;
        }
        if (current == Arbeitssystem) {
            for (int f = 0; f < 5; ++f) {
                // A key fills at most one column, and only its first entry counts.
                if (!(seen & (1u << f)) && asciiEqualsNoCase(key, keys[f])) {
                    seen |= 1u << f;
                    *fields[f] = IniDocument::unprotectValue(value.data(), value.size());
                    break;
                }
            }
        } else if (current == Bild && !(seen & bildBit) && asciiEqualsNoCase(key, "datei")) {
            seen |= bildBit;
            row.bild = IniDocument::unprotectValue(value.data(), value.size());
        }
        // The pass also stops once every wanted bit is set.
        return seen != all;
    });
    // A work system needs a non-empty APlatz. An apinfo.dat with "APlatz=", or without the key,
    // gives false even when the other columns were filled.
    return !row.aplatz.isEmpty();
}

std::vector<TWorkSystemRow> ScanWorkSystems(const QString& root, ScanScope scope,
                                            const std::function<bool(int, int)>& progress,
                                            ScanDetail detail)
{
    const WorkSystemScanner scanner(root, scope, detail);
    const QStringList& names = scanner.candidates();
    std::vector<TWorkSystemRow> rows;
    rows.reserve(static_cast<size_t>(names.size()));
    const int n = static_cast<int>(names.size());
    for (int i = 0; i < n; ++i) {
        TWorkSystemRow row;
        // Rows keep the candidate order; candidates that fail read are left out but still counted.
        if (scanner.read(names.at(i), row))
            rows.push_back(std::move(row));
        // progress gets the number of candidates done and the total, e.g. (3, 10) after the third.
        // Returning false stops the scan, and the rows read so far are returned.
        if (progress && !progress(i + 1, n))
            break;
    }
    return rows;
}

// Cuts to 20 characters, then pads with blanks. "Halle 3" gets 13 blanks and a 25-character value
// loses its last 5, so an appended directory name always starts at character 21.
QString SortPrefix(const QString& value) { return value.left(20).leftJustified(20, u' '); }

void SortWorkSystemRows(std::vector<TWorkSystemRow>& rows, const QString& sortKey)
{
    // Only a known column other than #verz sorts by column; an empty or unknown key falls back to
    // the directory name.
    const bool byColumn =
        sortKey != u"#verz" && std::any_of(OpenApColumns().begin(), OpenApColumns().end(),
                                           [&](const TOpenApColumn& c) { return c.key == sortKey; });
    // Collation follows the application locale with case ignored, so "berlin" and "Berlin" weigh
    // the same.
    QCollator collator(appLocale());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Sort keys are computed once per row, not once per comparison.
    std::vector<std::pair<QCollatorSortKey, size_t>> keys;
    keys.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const TWorkSystemRow& r = rows[i];
        keys.emplace_back(collator.sortKey(byColumn ? SortPrefix(r.value(sortKey)) + r.verz : r.verz), i);
    }
    // stable_sort keeps rows with equal keys in their incoming order.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    std::vector<TWorkSystemRow> sorted;
    sorted.reserve(rows.size());
    // Rows are moved into the new order by their stored index, and the old vector is then replaced
    // as a whole.
    for (const auto& k : keys)
        sorted.push_back(std::move(rows[k.second]));
    rows = std::move(sorted);
}

} // namespace velor

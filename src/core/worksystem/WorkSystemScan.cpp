#include "worksystem/WorkSystemScan.h"

#include "app/AppLocale.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "worksystem/WorkSystemLifecycle.h"

#include <QCollator>
#include <algorithm>

namespace velor {

QString TWorkSystemRow::value(const QString& key) const
{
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

QStringList WorkSystemCandidates(const QString& root, ScanScope scope)
{
    QStringList names = Fs::entries(root);
    if (scope == ScanScope::WorkSystems)
        names.removeIf([](const QString& n) { return !IsWorkSystemDirName(n); });
    return names;
}

bool ReadWorkSystemRow(const QString& root, const QString& name, TWorkSystemRow& row)
{
    const QString dir = Path::join(root, name);
    row = TWorkSystemRow{};
    row.verz = name;
    // One listing tells everything but the values: apinfo.dat under any case (the exact
    // spelling wins, else the first in sorted order), the lock file and the trees.
    QString apinfo;
    for (const QString& entry : Fs::entries(dir)) {
        if (entry.compare(u"apinfo.dat", Qt::CaseInsensitive) == 0) {
            if (apinfo.isEmpty() || entry == u"apinfo.dat")
                apinfo = entry;
        } else if (entry.compare(LockFileName(), Qt::CaseInsensitive) == 0) {
            row.locked = true;
        } else if (entry.size() > 4 && entry.endsWith(u".tre", Qt::CaseInsensitive)) {
            ++row.assessments;
        }
    }
    if (apinfo.isEmpty())
        return false;
    const IniFile ini(Path::join(dir, apinfo));
    const IniFile::ReadScope scope(ini);
    const QString s = QStringLiteral("Arbeitssystem");
    row.aplatz = ini.readString(s, QStringLiteral("APlatz"));
    if (row.aplatz.isEmpty())
        return false;
    row.betrieb = ini.readString(s, QStringLiteral("Betrieb"));
    row.bbereich = ini.readString(s, QStringLiteral("BBereich"));
    row.abereich = ini.readString(s, QStringLiteral("ABereich"));
    row.kostenstelle = ini.readString(s, QStringLiteral("Kostenstelle"));
    return true;
}

std::vector<TWorkSystemRow> ScanWorkSystems(const QString& root, ScanScope scope,
                                            const std::function<bool(int, int)>& progress)
{
    const QStringList names = WorkSystemCandidates(root, scope);
    std::vector<TWorkSystemRow> rows;
    rows.reserve(static_cast<size_t>(names.size()));
    const int n = static_cast<int>(names.size());
    for (int i = 0; i < n; ++i) {
        TWorkSystemRow row;
        if (ReadWorkSystemRow(root, names.at(i), row))
            rows.push_back(std::move(row));
        if (progress && !progress(i + 1, n))
            break;
    }
    return rows;
}

QString SortPrefix(const QString& value) { return value.left(20).leftJustified(20, u' '); }

void SortWorkSystemRows(std::vector<TWorkSystemRow>& rows, const QString& sortKey)
{
    const bool byColumn =
        sortKey != u"#verz" && std::any_of(OpenApColumns().begin(), OpenApColumns().end(),
                                           [&](const TOpenApColumn& c) { return c.key == sortKey; });
    QCollator collator(appLocale());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Sort keys are computed once per row, not once per comparison.
    std::vector<std::pair<QCollatorSortKey, size_t>> keys;
    keys.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const TWorkSystemRow& r = rows[i];
        keys.emplace_back(collator.sortKey(byColumn ? SortPrefix(r.value(sortKey)) + r.verz : r.verz), i);
    }
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    std::vector<TWorkSystemRow> sorted;
    sorted.reserve(rows.size());
    for (const auto& k : keys)
        sorted.push_back(std::move(rows[k.second]));
    rows = std::move(sorted);
}

} // namespace velor

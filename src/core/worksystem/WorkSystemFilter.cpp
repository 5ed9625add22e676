#include "worksystem/WorkSystemFilter.h"

#include "assessment/Classification.h"
#include "assessment/HazardTreeFile.h"
#include "assessment/SectionTable.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

#include <QHash>
#include <QSet>

namespace velor {

bool AssessmentPassesFilter(const QString& treePath, const QString& assessmentPath,
                            const TFilterBounds& bounds)
{
    const std::vector<int> ids = ReadTreeIndexIds(treePath);
    if (ids.empty() || !Fs::isFile(assessmentPath))
        return false;
    const IniFile dat(assessmentPath);
    const IniFile::ReadScope scope(dat);
    const int method = dat.readInteger(QStringLiteral("Kopfdaten"), QStringLiteral("Bewertung"), 0);
    for (const int id : ids) {
        TKnoten k;
        bool zeile = false, spalte = false, severity = false, likelihood = false;
        // The first entry of a key wins, as a read would find it.
        dat.forEachEntry(QString::number(id), [&](QByteArrayView key, QByteArrayView value) {
            if (!zeile && keyEquals(key, "zeile")) {
                zeile = true;
                k.zeile = entryInteger(value, -1);
            } else if (!spalte && keyEquals(key, "spalte")) {
                spalte = true;
                k.spalte = entryInteger(value, -1);
            } else if (!severity && keyEquals(key, "severity")) {
                severity = true;
                k.severity = entryInteger(value, -1);
            } else if (!likelihood && keyEquals(key, "likelihood")) {
                likelihood = true;
                k.likelihood = entryInteger(value, -1);
            }
        });
        if (bounds.contains(NodeClass(method, k)))
            return true;
    }
    return false;
}

bool WorkSystemPassesFilter(const QString& workSystemDir, const TFilterBounds& bounds)
{
    const QStringList names = Fs::entries(workSystemDir);
    // Tree files by their folded base name; the exact spelling wins, else the first in order.
    QSet<QString> exact;
    QHash<QString, QString> trees;
    for (const QString& n : names) {
        if (n.size() > 4 && n.endsWith(u".tre", Qt::CaseInsensitive)) {
            exact.insert(n);
            const QString folded = n.left(n.size() - 4).toLower();
            if (!trees.contains(folded))
                trees.insert(folded, n);
        }
    }
    for (const QString& n : names) {
        if (n.size() <= 4 || !n.endsWith(u".dat", Qt::CaseInsensitive))
            continue;
        const QString base = n.left(n.size() - 4);
        QString tree = base + QStringLiteral(".tre");
        if (!exact.contains(tree)) {
            tree = trees.value(base.toLower());
            if (tree.isEmpty())
                continue;
        }
        if (AssessmentPassesFilter(Path::join(workSystemDir, tree), Path::join(workSystemDir, n), bounds))
            return true;
    }
    return false;
}

} // namespace velor

#include "profile/ProfileMarks.h"

#include "ini/IniFile.h"
#include "platform/FileSystem.h"

#include <unordered_map>

namespace velor {

const QString kMarksCannotCreateMessage = QStringLiteral(
    "Die Datei zur Speicherung der Markierungen kann nicht angelegt werden.\r\n\r\n"
    "Bitte sprechen Sie mit ihrem Administrator.");

bool ReadProfileMarks(TProfil& p, const QString& path)
{
    const IniFile ini(path);
    if (!ini.exists())
        return false;
    const IniFile::ReadScope scope(ini);
    for (int i = 0; i < p.size(); ++i) {
        if (!p.isLeaf(i))
            continue;
        ProfileNode& n = p.nodes[static_cast<size_t>(i)];
        const QString section = QString::number(n.id);
        int status = ini.readInteger(section, QStringLiteral("status"), 0);
        if (status < NotInProfile || status > InProfile)
            status = NotInProfile;
        n.tabmin = ini.readInteger(section, QStringLiteral("tabmin"), 0);
        n.tabmax = ini.readInteger(section, QStringLiteral("tabmax"), 10);
        SetLeafMark(p, i, static_cast<ProfileMark>(status));
    }
    AggregateAllFolders(p);
    return true;
}

QByteArray SerializeProfileMarks(const TProfil& p)
{
    // The bytes that writing the keys one by one into a file holding only "[~Baumknoten]"
    // gives: index entries and "anzahl" in the first section, new sections appended in
    // order; a repeated id keeps its first section with the values written last.
    QByteArray index = "[~Baumknoten]\r\n";
    std::vector<int> leafIds;
    std::unordered_map<int, size_t> firstOf; // id -> slot in `values`
    std::vector<const ProfileNode*> values;
    int count = 0;
    for (int i = 0; i < p.size(); ++i) {
        if (!p.isLeaf(i))
            continue;
        const ProfileNode& n = p.nodes[static_cast<size_t>(i)];
        index += QByteArray::number(i) + '=' + QByteArray::number(n.id) + "\r\n";
        ++count;
        const auto [it, fresh] = firstOf.emplace(n.id, values.size());
        if (fresh) {
            values.push_back(&n);
            leafIds.push_back(n.id);
        } else {
            values[it->second] = &n;
        }
    }
    index += "anzahl=" + QByteArray::number(count) + "\r\n";
    QByteArray out;
    out.reserve(index.size() + static_cast<qsizetype>(values.size()) * 48);
    out += index;
    for (size_t v = 0; v < values.size(); ++v) {
        const ProfileNode& n = *values[v];
        out += '[' + QByteArray::number(leafIds[v]) + "]\r\nstatus=" + QByteArray::number(n.mark) +
               "\r\ntabmin=" + QByteArray::number(n.tabmin) + "\r\ntabmax=" +
               QByteArray::number(n.tabmax) + "\r\n";
    }
    return out;
}

bool WriteProfileMarks(const TProfil& p, const QString& path)
{
    if (!p.treeRead)
        return true;
    return Fs::writeAtomic(Fs::resolve(path), SerializeProfileMarks(p));
}

} // namespace velor

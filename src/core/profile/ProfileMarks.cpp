/*
 * Loads and stores the per-leaf marks of a profile tree in an INI-style file whose sections are
 * named by the leaf's decimal id and hold status, tabmin and tabmax. ReadProfileMarks fills each
 * leaf from its section and then aggregates the folders once. SerializeProfileMarks builds the
 * whole file as CRLF bytes. WriteProfileMarks replaces the file with those bytes in one atomic
 * write, skipping the write while the tree is unread.
 */
#include "profile/ProfileMarks.h"

#include "ini/IniFile.h"
#include "platform/FileSystem.h"

#include <charconv>
#include <unordered_map>

namespace velor {

const QString kMarksCannotCreateMessage =
    QStringLiteral("Die Datei zur Speicherung der Markierungen kann nicht angelegt werden.\r\n\r\n"
                   "Bitte sprechen Sie mit ihrem Administrator.");

bool ReadProfileMarks(TProfil& p, const QString& path)
{
    const IniFile ini(path);
    // Returns before touching the profile, so a missing file leaves every mark as it was.
    if (!ini.exists())
        return false;
    const IniFile::ReadScope scope(ini);
    for (int i = 0; i < p.size(); ++i) {
        // Only leaves are read; folder marks are derived afterwards from their leaves.
        if (!p.isLeaf(i))
            continue;
        ProfileNode& n = p.nodes[static_cast<size_t>(i)];
        const QString section = QString::number(n.id);
        int status = ini.readInteger(section, QStringLiteral("status"), 0);
        // A stored status outside the enum range, for example 7 or -1, falls back to NotInProfile.
        if (status < NotInProfile || status > InProfile)
            status = NotInProfile;
        n.tabmin = ini.readInteger(section, QStringLiteral("tabmin"), 0);
        n.tabmax = ini.readInteger(section, QStringLiteral("tabmax"), 10);
        SetLeafMark(p, i, static_cast<ProfileMark>(status));
    }
    // Runs once, after all leaves are set, so each folder is aggregated from final leaf marks.
    AggregateAllFolders(p);
    return true;
}

namespace {

void appendNumber(QByteArray& out, int v)
{
    char buf[16];
    // std::to_chars writes decimal digits without a terminator; 16 bytes hold any int, the longest
    // being "-2147483648" (11 chars).
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr - buf);
}

} // namespace

QByteArray SerializeProfileMarks(const TProfil& p)
{
    // The bytes that writing the keys one by one into a file holding only "[~Baumknoten]"
    // gives: index entries and "anzahl" in the first section, new sections appended in
    // order; a repeated id keeps its first section with the values written last.
    std::vector<const ProfileNode*> values; // one per distinct id, in first-seen order
    // Maps an id to its slot in values, so a repeated id reuses the slot where it was first seen.
    std::unordered_map<int, size_t> firstOf;
    QByteArray out;
    // Only presizes the buffer; the produced bytes do not depend on it.
    out.reserve(static_cast<qsizetype>(p.nodes.size()) * 56 + 32);
    out.append("[~Baumknoten]\r\n");
    int count = 0;
    for (int i = 0; i < p.size(); ++i) {
        if (!p.isLeaf(i))
            continue;
        const ProfileNode& n = p.nodes[static_cast<size_t>(i)];
        // The key is the leaf's position and the value its id: a leaf at index 3 with id 17 writes
        // "3=17".
        appendNumber(out, i);
        out.append('=');
        appendNumber(out, n.id);
        out.append("\r\n");
        ++count;
        const auto [it, fresh] = firstOf.emplace(n.id, values.size());
        if (fresh)
            values.push_back(&n);
        else
            values[it->second] = &n;
    }
    // Counts every leaf entry, including duplicate ids, so it can exceed the number of sections.
    out.append("anzahl=");
    appendNumber(out, count);
    out.append("\r\n");
    for (size_t v = 0; v < values.size(); ++v) {
        const ProfileNode& n = *values[v];
        out.append('[');
        appendNumber(out, n.id);
        out.append("]\r\nstatus=");
        // Written as the mark's numeric value, in the range ReadProfileMarks accepts.
        appendNumber(out, n.mark);
        out.append("\r\ntabmin=");
        appendNumber(out, n.tabmin);
        out.append("\r\ntabmax=");
        appendNumber(out, n.tabmax);
        out.append("\r\n");
    }
    return out;
}

bool WriteProfileMarks(const TProfil& p, const QString& path)
{
    // An unread tree reports success without writing, so the stored file is kept.
    if (!p.treeRead)
        return true;
    return Fs::writeAtomic(path, SerializeProfileMarks(p));
}

} // namespace velor

#include "assessment/DuplicateRepair.h"

#include "assessment/HazardTreeFile.h"
#include "assessment/NodeIds.h"
#include "picture/PictureCopyName.h"
#include "ini/IniFile.h"
#include "ini/WriteError.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"

#include <QHash>
#include <QSet>

namespace velor {
namespace {

const QString kAdmin = QStringLiteral("\r\n\r\nBitte sprechen Sie mit ihrem Administrator.");
const QString kWriteText = QStringLiteral("Schreibe Gefährdungsbaum ...");

QStringList duplicatesOf(const std::vector<int>& ids)
{
    QHash<int, int> seen;
    QStringList out;
    for (const int id : ids)
        if (++seen[id] == 2)
            out.append(QString::number(id));
    return out;
}

const QString kCannotRenumber = QStringLiteral(
    "Die Bewertungen können nicht auf die neuen ID-Nummern umgestellt werden. Der "
    "Gefährdungsbaum bleibt unverändert:\r\n");

// The bytes and time of a file before the repair touched it; restore() puts them back
// (a file that did not exist is removed again).
class SavedFile {
public:
    explicit SavedFile(const QString& path) : m_path(Fs::resolve(path)), m_stamp(Fs::stamp(m_path))
    {
        if (m_stamp.exists && !m_stamp.isDir)
            m_bytes = Fs::readAll(m_path);
    }
    // False when the file exists but cannot be read (then it could not be put back).
    bool readable() const { return !m_stamp.exists || m_bytes.has_value(); }
    bool restore() const
    {
        if (!m_stamp.exists)
            return !Fs::exists(m_path) || Fs::remove(m_path);
        const std::optional<QByteArray> now = Fs::readAll(m_path);
        if (now && m_bytes && *now == *m_bytes)
            return true;
        return m_bytes && Fs::writeAtomic(m_path, *m_bytes, nullptr, &m_stamp);
    }

private:
    QString m_path;
    Fs::FileStamp m_stamp;
    std::optional<QByteArray> m_bytes;
};

struct Renumbering {
    int index; // absolute index of the node
    int oldId;
    int newId;
};

// Copies one section key by key; returns the pairs copied.
QList<std::pair<QString, QString>> sectionEntries(const IniFile& ini, const QString& section)
{
    QList<std::pair<QString, QString>> out;
    for (const QString& line : ini.readSectionValues(section)) {
        const qsizetype eq = line.indexOf(u'=');
        out.append({line.left(eq), line.mid(eq + 1)});
    }
    return out;
}

// A copy of the picture files of a shared rating under a fresh name; empty when there is
// nothing to copy (no picture, a name that is no bare file name, no file on disk).
QString copyPicture(const QString& workDir, const QString& name)
{
    if (!Path::isBareName(name))
        return {};
    const QString pictures = Path::join(workDir, QStringLiteral("Bilder"));
    const QString originals = Path::join(pictures, QStringLiteral("Org"));
    const bool hasCopy = Fs::isFile(Path::join(pictures, name));
    const bool hasOriginal = Fs::isFile(Path::join(originals, name));
    if (!hasCopy && !hasOriginal)
        return {};
    const QString fresh = NewPictureCopyName({pictures, originals}, name);
    if (fresh.isEmpty())
        return {};
    bool ok = true;
    if (hasCopy)
        ok = Fs::copyFileKeepDate(Path::join(pictures, name), Path::join(pictures, fresh)) && ok;
    if (hasOriginal)
        ok = Fs::copyFileKeepDate(Path::join(originals, name), Path::join(originals, fresh)) && ok;
    return ok ? fresh.toLower() : QString();
}

// Picture copies made for the second holder of a shared picture: names in "Bilder" and
// "Bilder/Org"; deleted again when the repair fails.
QString copyPicture(const QString& workDir, const QString& name, QStringList& made)
{
    const QString fresh = copyPicture(workDir, name);
    if (!fresh.isEmpty())
        made.append(fresh);
    return fresh;
}

void removePictureCopies(const QString& workDir, const QStringList& made)
{
    const QString pictures = Path::join(workDir, QStringLiteral("Bilder"));
    for (const QString& name : made) {
        Fs::remove(Path::join(pictures, name));
        Fs::remove(Path::join(pictures, QStringLiteral("Org"), name));
    }
}

void renumberAssessmentFile(const QString& path, const QString& workDir,
                            const std::vector<Renumbering>& plan, QStringList& picturesMade)
{
    if (!Fs::isFile(path))
        return;
    IniFile ini(path);
    IniFile::Batch batch(ini);
    QSet<int> pictureUsed;
    for (const Renumbering& r : plan) {
        const QString from = QString::number(r.oldId);
        if (!ini.sectionExists(from))
            continue;
        const QString to = QString::number(r.newId);
        const bool firstCopy = !pictureUsed.contains(r.oldId);
        pictureUsed.insert(r.oldId);
        for (const auto& [key, value] : sectionEntries(ini, from)) {
            QString v = value;
            if (!firstCopy && key.compare(QStringLiteral("bilddatei"), Qt::CaseInsensitive) == 0) {
                // The second holder of a shared picture gets its own files.
                const QString fresh = copyPicture(workDir, value, picturesMade);
                if (!fresh.isEmpty())
                    v = fresh;
            }
            ini.writeString(to, key, v);
        }
    }
    for (const Renumbering& r : plan)
        ini.eraseSection(QString::number(r.oldId));
    batch.commit();
}

void renumberMarksFile(const QString& path, const std::vector<Renumbering>& plan)
{
    if (!Fs::isFile(path))
        return;
    IniFile ini(path);
    IniFile::Batch batch(ini);
    const QString index = QStringLiteral("~Baumknoten");
    for (const Renumbering& r : plan) {
        const QString from = QString::number(r.oldId);
        const QString to = QString::number(r.newId);
        // The index names each leaf by its position in the tree.
        const QString pos = QString::number(r.index);
        if (ini.valueExists(index, pos) && ini.readInteger(index, pos, -1) == r.oldId)
            ini.writeString(index, pos, to);
        if (!ini.sectionExists(from))
            continue;
        ini.eraseSection(to);
        for (const auto& [key, value] : sectionEntries(ini, from))
            ini.writeString(to, key, value);
    }
    for (const Renumbering& r : plan)
        ini.eraseSection(QString::number(r.oldId));
    batch.commit();
}

} // namespace

QStringList FindDuplicateNodeIds(const HazardTree& tree)
{
    std::vector<int> ids;
    for (const HazardNode* n : tree.nodes())
        if (n->data)
            ids.push_back(n->data->schluessel);
    return duplicatesOf(ids);
}

QStringList FindDuplicateNodeIds(const QString& treePath)
{
    return duplicatesOf(ReadTreeIndexIds(treePath));
}

bool RepairDuplicateNodeIds(HazardTree& tree, const QStringList& duplicates,
                            const QString& treePath, const ProgressFn& progressFn)
{
    if (tree.empty())
        return true;
    const QString datPath = Path::withExtension(treePath, QStringLiteral(".dat"));
    const QString trxPath = Path::withExtension(treePath, QStringLiteral(".trx"));
    const QString lmrPath = Path::withExtension(treePath, QStringLiteral(".lmr"));
    const QString workDir = Path::directoryOf(treePath);

    QSet<int> repeated;
    for (const QString& d : duplicates)
        if (const auto id = IniFile::parseInteger(d))
            repeated.insert(*id);

    // New ids for every node carrying a repeated id, and file ids for nodes whose id cannot
    // stand in the file, all from one pool.
    NodeIdPool pool(tree, datPath);
    const auto& nodes = tree.nodes();
    std::vector<Renumbering> plan;
    std::vector<int> fileIds(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        const TKnoten* k = nodes[i]->data.get();
        if (k && repeated.contains(k->schluessel)) {
            const int id = pool.draw();
            if (id < 0)
                return false;
            plan.push_back({static_cast<int>(i), k->schluessel, id});
            fileIds[i] = id;
        } else if (k && k->schluessel >= 1) {
            fileIds[i] = k->schluessel;
        } else {
            const int id = pool.draw();
            if (id < 0)
                return false;
            fileIds[i] = id;
        }
    }

    // The files as they are, so that a failure after the tree was replaced puts them back.
    const SavedFile oldTree(treePath);
    const SavedFile oldAssessment(datPath);
    const SavedFile oldMarks(lmrPath);

    ProgressReporter progress(progressFn);
    progress(kWriteText, 0);
    auto fail = [&](const QString& text, const QString& path) {
        Fs::remove(trxPath);
        progress(kWriteText, 100);
        services().error(text + path + kAdmin);
        return false;
    };
    Fs::remove(trxPath);
    if (!oldTree.readable() || !oldAssessment.readable() || !oldMarks.readable())
        return fail(kCannotRenumber, !oldTree.readable()       ? treePath
                                     : !oldAssessment.readable() ? datPath
                                                                 : lmrPath);
    const QByteArray bytes = SerializeHazardTree(tree, fileIds, progressFn, kWriteText, 95);
    if (!Fs::writeAtomic(trxPath, bytes) || !Fs::isFile(trxPath))
        return fail(QStringLiteral(
                        "Die Datei mit dem neuen Gefährdungsbaum kann nicht angelegt werden:\r\n"),
                    trxPath);
    progress(kWriteText, 95);
    if (!Fs::replaceFile(trxPath, treePath))
        return fail(
            QStringLiteral(
                "Die Datei mit dem neuen Gefährdungsbaumes kann nicht angelegt werden:\r\n"),
            treePath);
    progress(kWriteText, 100);

    QStringList picturesMade;
    QString failedFile;
    try {
        failedFile = datPath;
        renumberAssessmentFile(datPath, workDir, plan, picturesMade);
        failedFile = lmrPath;
        renumberMarksFile(lmrPath, plan);
    } catch (const WriteError&) {
        // The ratings could not follow the new ids: back to the old tree, so no node loses
        // its rating, measure or picture.
        removePictureCopies(workDir, picturesMade);
        const bool restored = oldTree.restore() && oldAssessment.restore() && oldMarks.restore();
        IniFile::dropCache();
        fail(kCannotRenumber, failedFile);
        if (!restored)
            services().error(QStringLiteral("Die Datei mit dem alten Gefährdungsbaum kann nicht "
                                            "wiederhergestellt werden:\r\n") +
                             treePath + kAdmin);
        return false;
    }

    for (const Renumbering& r : plan)
        nodes[static_cast<size_t>(r.index)]->data->schluessel = r.newId;
    return true;
}

} // namespace velor

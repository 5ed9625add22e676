/*
 * Tracks picture copies made and given up by name, and deletes the files under those names from
 * every ledger directory on givenUp, commit or rollback. Names match case-insensitively, through
 * indexOf and through lower-casing in commit.
 */
#include "picture/PictureLedger.h"

#include "platform/FileSystem.h"
#include "platform/Path.h"

namespace velor {
namespace {

qsizetype indexOf(const QStringList& list, const QString& name)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

void PictureLedger::made(const QString& name)
{
    // Non-bare and already listed names are ignored, so each name appears at most once.
    if (Path::isBareName(name) && indexOf(m_made, name) < 0)
        m_made.append(name);
}

void PictureLedger::givenUp(const QString& name)
{
    if (!Path::isBareName(name))
        return;
    const qsizetype i = indexOf(m_made, name);
    // A copy made since the last save is deleted at once and forgotten, so neither commit nor
    // rollback touches it again.
    if (i >= 0) {
        removeEverywhere(name);
        m_made.removeAt(i);
    } else if (indexOf(m_givenUp, name) < 0) {
        m_givenUp.append(name);
    }
}

void PictureLedger::commit(const QSet<QString>& stillUsed)
{
    QSet<QString> used;
    for (const QString& n : stillUsed)
        used.insert(n.toLower());
    for (const QString& name : std::as_const(m_givenUp))
        if (!used.contains(name.toLower()))
            removeEverywhere(name);
    m_givenUp.clear();
    m_made.clear();
}

void PictureLedger::rollback()
{
    for (const QString& name : std::as_const(m_made))
        removeEverywhere(name);
    m_made.clear();
    m_givenUp.clear();
}

bool PictureLedger::isMadeHere(const QString& name) const
{
    return indexOf(m_made, name) >= 0;
}

void PictureLedger::removeEverywhere(const QString& name) const
{
    if (!Path::isBareName(name))
        return;
    for (const QString& dir : m_dirs) {
        const QString path = Path::join(dir, name);
        // Only existing files are removed; a directory without the copy is skipped.
        if (Fs::isFile(path))
            Fs::remove(path);
    }
}

} // namespace velor

#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace velor {

// What an editing dialog did to the picture copies of its records, for as long as it is
// open: the copies it made since the last save and the committed copies it gave up. A
// picture is replaced by importing the new copy first; the old one goes only when the dialog
// saves, and a cancelled dialog deletes again what it made. One ledger serves all records
// of the dialog and every directory a copy is kept in (the working copy and the full-size
// copy share their name). Names compare without regard to case.
class PictureLedger {
public:
    PictureLedger() = default;
    explicit PictureLedger(QStringList directories) : m_dirs(std::move(directories)) {}

    void setDirectories(const QStringList& directories) { m_dirs = directories; }
    const QStringList& directories() const { return m_dirs; }

    // A new copy was made under this name.
    void made(const QString& name);
    // The record no longer names this copy: a copy made since the last save is deleted at
    // once (nothing committed names it), a committed one is deleted on commit.
    void givenUp(const QString& name);

    // The dialog saved: the given-up copies are deleted, except names still in use by a
    // record; the made copies now belong to the committed state.
    void commit(const QSet<QString>& stillUsed = {});
    // The dialog was cancelled: the copies made since the last save are deleted; the
    // given-up copies stay, since the committed records still name them.
    void rollback();

    bool isMadeHere(const QString& name) const;
    const QStringList& madeCopies() const { return m_made; }
    const QStringList& givenUpCopies() const { return m_givenUp; }

private:
    void removeEverywhere(const QString& name) const;

    QStringList m_dirs;
    QStringList m_made;
    QStringList m_givenUp;
};

} // namespace velor

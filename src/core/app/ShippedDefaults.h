#pragma once

#include <QString>
#include <QStringList>

namespace velor {

// An installed program lies in <prefix>/bin and finds the defaults it ships (templates,
// print formats, language files, manual, sample work system) in <prefix>/share/velor/.
// Returns that directory with "/", empty when the executable is not laid out that way (a
// build directory, where the defaults lie beside the executable).
QString ShippedDataDirectoryFor(const QString& executablePath);

// The program directory of an installed program: $XDG_DATA_HOME/velor/ (by default
// ~/.local/share/velor/), since the executable's own directory is not the user's.
QString UserProgramDirectory();

// Name of the list in the program directory of every shipped entry already offered to it.
inline QString ShippedListName()
{
    return QStringLiteral("geliefert.lst");
}

struct ShippedUpdate {
    QStringList copied; // relative paths copied in this run ("Vorlagen/Buero/" for a directory)
    QStringList failed; // relative paths that could not be copied (offered again next time)
};

// Fills the program directory from the shipped defaults without ever replacing what is
// there: a shipped file is copied only when the program directory has no file of that name
// (whatever its case), and only once: what was offered is noted in the shipped list, so a
// file the user deleted stays deleted and the start after an update copies only the files
// the update added. A directory holding a work system (a template, the sample) is one
// entry: copied whole when missing, never completed file by file.
ShippedUpdate UpdateFromShipped(const QString& shippedDir, const QString& programDir);

} // namespace velor

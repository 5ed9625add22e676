#include "app/PrgSettings.h"

#include "ini/IniFile.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

namespace velor {

bool MethodChoiceLocked = true;

namespace {

// Writes into the program's own trees never follow a symbolic link out of them.
QStringList programTrees()
{
    const TPrgSettings& s = prg();
    return {s.aktprojekt, s.projektpfad, s.bzopfad, s.prgpfad};
}
const bool g_treesRegistered = [] {
    Fs::setWriteRootsProvider(programTrees);
    return true;
}();

QString& exeName()
{
    static QString name = QStringLiteral("velor");
    return name;
}
} // namespace

void setExecutableName(const QString& baseName)
{
    if (Path::isBareName(baseName))
        exeName() = baseName;
}

QString executableName() { return exeName(); }

QString SettingsFile() { return Path::join(prg().prgpfad, exeName() + QStringLiteral(".cfg")); }

QString DebugFile() { return Path::join(prg().prgpfad, exeName() + QStringLiteral(".deb")); }

TPrgSettings& prg()
{
    static TPrgSettings settings;
    return settings;
}

QString LanguageText(const QString& section, const QString& key, const QString& def)
{
    const TPrgSettings& s = prg();
    if (s.prgpfad.isEmpty() || !Path::isBareName(s.language + QStringLiteral(".lif")))
        return def;
    return IniFile(Path::join(s.prgpfad, s.language + QStringLiteral(".lif"))).readString(section, key, def);
}

} // namespace velor

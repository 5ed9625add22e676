/*
 * Holds the program-wide settings record as a function-local static and derives file paths from
 * it: the settings, debug and language files, all in the program directory and named after a
 * replaceable executable base name. While static objects are set up, it registers a provider that
 * hands the file-system layer the program's directories as write roots, read afresh from the
 * settings on each call. Language texts come through LanguageFile, which parses one .lif file once
 * and answers many lookups.
 */
#include "app/PrgSettings.h"

#include "ini/IniFile.h"
#include "platform/FileSystem.h"
#include "platform/FontNames.h"
#include "platform/Path.h"

#include <algorithm>

namespace velor {

bool MethodChoiceLocked = true;

namespace {

// Writes into the program's own trees never follow a symbolic link out of them.
QStringList programTrees()
{
    // Built anew on each call, so a work system opened later is included; an unset field comes
    // along as an empty string.
    const TPrgSettings& s = prg();
    return {s.aktprojekt, s.projektpfad, s.bzopfad, s.prgpfad};
}
// Initialising this constant performs the registration once, when the static objects of this file
// are set up.
const bool g_treesRegistered = [] {
    Fs::setWriteRootsProvider(programTrees);
    return true;
}();

QString& exeName()
{
    // A function-local static, so the default exists before any other static initialiser asks for
    // it.
    static QString name = QStringLiteral("velor");
    return name;
}
} // namespace

void setExecutableName(const QString& baseName)
{
    // Only a name Path::isBareName accepts replaces the current one; otherwise the previous name,
    // "velor" at first, stays.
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

void SetProjektpfad(const QString& dir)
{
    // Path::dir brings the chosen directory into the stored form ending in "/".
    prg().projektpfad = Path::dir(dir);
    prg().projektpfadGeaendert = true;
}

void SetBzopfad(const QString& dir)
{
    prg().bzopfad = Path::dir(dir);
    prg().bzopfadGeaendert = true;
}

QString LanguageFilePath(const QString& language)
{
    const TPrgSettings& s = prg();
    const QString name = language + QStringLiteral(".lif");
    // A language name that is not a bare file name gives an empty path, which leaves LanguageFile
    // without content.
    if (s.prgpfad.isEmpty() || !Path::isBareName(name))
        return {};
    return Path::join(s.prgpfad, name);
}

struct LanguageFile::Impl {
    // ini is declared before scope, so it is built first and scope can take it; destruction runs
    // in reverse, scope before ini.
    explicit Impl(const QString& path) : ini(path), scope(ini) {}
    IniFile ini;
    IniFile::ReadScope scope;
};

LanguageFile::LanguageFile(const QString& language)
{
    const QString path = LanguageFilePath(language);
    // With an empty path m_impl stays null, and exists() then answers false and text() the
    // default.
    if (!path.isEmpty())
        m_impl = std::make_unique<Impl>(path);
}

LanguageFile::~LanguageFile() = default;

bool LanguageFile::exists() const { return m_impl && m_impl->ini.exists(); }

QString LanguageFile::text(const QString& section, const QString& key, const QString& def) const
{
    return m_impl ? m_impl->ini.readString(section, key, def) : def;
}

QString LanguageText(const QString& section, const QString& key, const QString& def)
{
    // A LanguageFile is built and discarded per call, so the file is read again for each text.
    return LanguageFile(prg().language).text(section, key, def);
}

QFont TableFont()
{
    const TPrgSettings& s = prg();
    // Only the table size is clamped; the memo size below goes to FontFromStoredName as stored.
    return FontFromStoredName(s.tabellenschriftname, std::clamp(s.tabellenschriftgroesse, 6, 72));
}

QFont MemoFieldFont()
{
    const TPrgSettings& s = prg();
    return FontFromStoredName(s.memofelderschriftname, s.memofelderschriftgroesse);
}

} // namespace velor

#include "app/PrgSettings.h"

#include "ini/IniFile.h"
#include "platform/Path.h"

namespace velor {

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

/*
 * Reads and writes the browser's [OpenAP] section and converts Windows colour integers for its row
 * colour. Reading starts from the defaults of TOpenApSettings and replaces each one only by a key
 * present in the file. Writing erases the section and writes every value anew inside one batch, so
 * the "erl" list is stored as erl0 to erl(n-1) with anzerl equal to n.
 */
#include "worksystem/OpenApSettings.h"

#include "ini/IniFile.h"
#include "ini/KeyedFile.h"
#include "worksystem/WorkSystemScan.h"

#include <algorithm>

namespace velor {
namespace {

const QString kSection = QStringLiteral("OpenAP");
// Limits how many "erl" entries one read takes, whatever anzerl says.
constexpr int kMaxEntries = 100000;

} // namespace

TOpenApSettings ReadOpenApSettings(const QString& settingsFile)
{
    const IniFile ini(settingsFile);
    const IniFile::ReadScope scope(ini);
    TOpenApSettings s;
    s.oddcolor = ini.readInteger(kSection, QStringLiteral("oddcolor"), s.oddcolor);
    for (size_t i = 0; i < s.visible.size(); ++i)
        s.visible[i] = ini.readBool(kSection, OpenApColumns()[i].key, true);
    s.sortColumn = ini.readString(kSection, QStringLiteral("SortColumn"));
    const int stored = ini.readInteger(kSection, QStringLiteral("anzerl"), 0);
    if (stored > 0) {
        // The count never reaches beyond the entries the file holds.
        int highest = -1;
        // The highest "erl" index actually present bounds the count. For example, anzerl=5 with
        // only erl0 to erl2 gives highest 2 and count 3. Keys such as "erlx", which are not
        // numbered, are ignored.
        for (const QString& key : ini.readSection(kSection)) {
            if (!key.startsWith(u"erl", Qt::CaseInsensitive))
                continue;
            bool ok = false;
            const int idx = key.mid(3).toInt(&ok);
            if (ok && idx > highest)
                highest = idx;
        }
        const int count = std::min({stored, highest + 1, kMaxEntries});
        for (int i = 0; i < count; ++i) {
            const QString name = ini.readString(kSection, QStringLiteral("erl%1").arg(i));
            // Empty entries are dropped, so the next write renumbers the remaining names from erl0
            // without gaps.
            if (!name.isEmpty())
                s.erl.append(name);
        }
    }
    s.tablabel1 = ini.readString(kSection, QStringLiteral("tablabel1"), s.tablabel1);
    s.tablabel2 = ini.readString(kSection, QStringLiteral("tablabel2"), s.tablabel2);
    s.thumbnail = ini.readBool(kSection, QStringLiteral("thumbnail"), true);
    return s;
}

bool WriteOpenApSettings(const QString& settingsFile, const TOpenApSettings& s)
{
    if (!ensureKeyedFile(settingsFile, kSection, FileMessages::kSettings))
        return false;
    IniFile ini(settingsFile);
    IniFile::Batch batch(ini);
    // Erasing first removes stale "erl" keys beyond the new count, which would otherwise raise the
    // highest index the next read finds.
    ini.eraseSection(kSection);
    ini.writeInteger(kSection, QStringLiteral("oddcolor"), s.oddcolor);
    for (size_t i = 0; i < s.visible.size(); ++i)
        ini.writeBool(kSection, OpenApColumns()[i].key, s.visible[i]);
    ini.writeString(kSection, QStringLiteral("SortColumn"), s.sortColumn);
    ini.writeInteger(kSection, QStringLiteral("anzerl"), static_cast<int>(s.erl.size()));
    for (qsizetype i = 0; i < s.erl.size(); ++i)
        ini.writeString(kSection, QStringLiteral("erl%1").arg(i), s.erl.at(i));
    ini.writeString(kSection, QStringLiteral("tablabel1"), s.tablabel1);
    ini.writeString(kSection, QStringLiteral("tablabel2"), s.tablabel2);
    ini.writeBool(kSection, QStringLiteral("thumbnail"), s.thumbnail);
    batch.commit();
    return true;
}

QColor ColorFromWinColor(int value)
{
    const auto v = static_cast<quint32>(value);
    if (v & 0x80000000u) {
        switch (v & 0xFFu) {
        case 8: // window text
            return QColor(0, 0, 0);
        case 15: // button face
            return QColor(0xF0, 0xF0, 0xF0);
        case 17: // grey text
            return QColor(0x80, 0x80, 0x80);
        default:
            return QColor(0xFF, 0xFF, 0xFF);
        }
    }
    // Red is taken from the lowest byte, so the default 65535 (0x00FFFF) gives red 255, green 255
    // and blue 0, that is yellow.
    return QColor(static_cast<int>(v & 0xFFu), static_cast<int>((v >> 8) & 0xFFu),
                  static_cast<int>((v >> 16) & 0xFFu));
}

// This is the inverse for plain colours only. A system colour comes back as the RGB value it was
// drawn with, without the high bit.
int WinColorFromColor(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

} // namespace velor

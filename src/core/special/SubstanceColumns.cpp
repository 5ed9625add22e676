#include "special/SubstanceColumns.h"

#include "ini/IniFile.h"
#include "ini/KeyedFile.h"
#include "ini/WriteError.h"

#include <QFileInfo>

namespace velor {

namespace {

SubstanceColumnTable makeDefaults()
{
    static const char* const kColumns[kSubstanceColumnCount][2] = {
        {"ZelleA", "Stoffnummer"},
        {"ZelleB", "Stoffname"},
        {"ZelleG", "GefStoffkataster"},
        {"ZelleH", "Gefahrensymbol(e)"},
        {"ZelleD", "Schutzstufe"},
        {"ZelleI", "R-Sätze"},
        {"ZelleJ", "GG"},
        {"ZelleK", "GG (Haut)"},
        {"ZelleL", "Phase"},
        {"ZelleM", "Siedepunkt"},
        {"ZelleN", "Temperatur"},
        {"ZelleO", "Freisetzungsgruppe"},
        {"ZelleP", "Tätigkeit: Art"},
        {"ZelleC", "Tätigkeit: Mengengruppe"},
        {"ZelleQ", "Tätigkeit: Dauer"},
        {"ZelleR", "Haut: Wirkmenge"},
        {"ZelleS", "Haut: Wirkdauer"},
        {"ZelleT", "Einatmen"},
        {"ZelleU", "Vorsorgeunters. erf.?"},
        {"ZelleV", "AGW-Messung (ja/nein)"},
        {"ZelleW", "Letzte AWG-Messung"},
        {"ZelleX", "AGW-Wert"},
        {"ZelleY", "AGW-Überschreitung?"},
        {"ZelleZ", "nächste AGW-Messung"},
        {"ZelleE", "Bemerkung"},
        {"ZelleF", "Maßnahme"},
        {"ZelleBA", "BioStoffV"},
        {"ZelleBB", "TRGS 401"},
        {"ZelleBC", "BGR 143 Feucht-AP"},
    };
    SubstanceColumnTable t;
    t[0].titel = QStringLiteral("Pos.");
    t[0].ausrichtung = 2;
    for (int i = 0; i < kSubstanceColumnCount; ++i) {
        t[i + 1].inischluessel = QString::fromLatin1(kColumns[i][0]);
        t[i + 1].titel = QString::fromUtf8(kColumns[i][1]);
    }
    t[5].ausrichtung = 1; // Schutzstufe
    return t;
}

QString profileSection(int position) { return QStringLiteral("Spalte%1").arg(position); }

} // namespace

const SubstanceColumnTable& DefaultSubstanceColumns()
{
    static const SubstanceColumnTable table = makeDefaults();
    return table;
}

int SubstanceColumnOf(const QString& key)
{
    if (key.isEmpty())
        return -1;
    const SubstanceColumnTable& t = DefaultSubstanceColumns();
    for (int i = 1; i <= kSubstanceColumnCount; ++i)
        if (t[i].inischluessel.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int SubstanceRowCount(const IniFile& assessmentFile)
{
    return std::max(0, assessmentFile.readInteger(kSubstanceSection, QStringLiteral("Lines"), 0));
}

std::array<int, kSubstanceColumnCount + 1> CountSubstanceEntries(const IniFile& assessmentFile)
{
    std::array<int, kSubstanceColumnCount + 1> counts{};
    IniFile::ReadScope scope(assessmentFile);
    const int rows = SubstanceRowCount(assessmentFile);
    const SubstanceColumnTable& t = DefaultSubstanceColumns();
    for (int row = 1; row <= rows; ++row)
        for (int c = 1; c <= kSubstanceColumnCount; ++c)
            if (!assessmentFile.readString(kSubstanceSection, t[c].inischluessel + QString::number(row)).isEmpty())
                ++counts[c];
    return counts;
}

namespace ColumnProfile {

bool save(const QString& path, const SubstanceColumnTable& columns)
{
    try {
        ensureKeyedFileOrThrow(path, QStringLiteral("Spalten"));
        IniFile file(path);
        IniFile::Batch batch(file);
        for (const QString& section : file.readSections())
            file.eraseSection(section);
        file.writeInteger(QStringLiteral("Spalten"), QStringLiteral("anzahl"), kSubstanceColumnCount);
        for (int i = 0; i <= kSubstanceColumnCount; ++i) {
            const TSpalte& c = columns[static_cast<size_t>(i)];
            const QString s = profileSection(i);
            file.writeString(s, QStringLiteral("titel"), c.titel);
            file.writeBool(s, QStringLiteral("visible"), c.visible);
            file.writeString(s, QStringLiteral("key"), c.inischluessel);
            file.writeInteger(s, QStringLiteral("bgcolor"), c.bkfarbe);
            file.writeInteger(s, QStringLiteral("ausrichtg"), c.ausrichtung);
        }
        batch.commit();
    } catch (const WriteError&) {
        return false;
    }
    return QFileInfo::exists(path);
}

bool load(const QString& path, SubstanceColumnTable& columns)
{
    const IniFile file(path);
    IniFile::ReadScope scope(file);
    const int count = file.readInteger(QStringLiteral("Spalten"), QStringLiteral("anzahl"), 0);
    if (count < 1)
        return false;
    for (int p = 0; p <= count; ++p) {
        const int i = SubstanceColumnOf(file.readString(profileSection(p), QStringLiteral("key")));
        if (i < 0)
            continue;
        TSpalte& c = columns[static_cast<size_t>(i)];
        const QString s = profileSection(i);
        c.titel = file.readString(s, QStringLiteral("titel"), c.titel);
        c.visible = file.readBool(s, QStringLiteral("visible"), c.visible);
        c.bkfarbe = file.readInteger(s, QStringLiteral("bgcolor"), c.bkfarbe);
        c.ausrichtung = file.readInteger(s, QStringLiteral("ausrichtg"), c.ausrichtung);
    }
    return true;
}

} // namespace ColumnProfile

} // namespace velor

/*
 * Describes the columns of the hazardous-substance table. It holds a fixed list of INI key
 * prefixes with captions and alignments, and a default table that puts a position column at index
 * 0 before them. Table index i + 1 belongs to SubstanceColumns()[i]; a cell's key is the prefix
 * followed by the row number. On top of this are lookup from key to table index and counting of
 * filled cells per column. ColumnProfile saves and loads user column settings in sections named
 * "Spalte" plus the table index.
 */
#include "special/SubstanceColumns.h"

#include "ini/IniFile.h"
#include "ini/KeyedFile.h"
#include "ini/LineList.h"
#include "ini/WriteError.h"

#include <QFileInfo>

namespace velor {

namespace {

// Index 0 is the position column, with alignment 2 and no key, so SubstanceColumnOf can never
// return it.
SubstanceColumnTable makeDefaults()
{
    SubstanceColumnTable t;
    t[0].titel = QStringLiteral("Pos.");
    t[0].ausrichtung = 2;
    for (int i = 0; i < kSubstanceColumnCount; ++i) {
        const TSubstanceColumn& c = SubstanceColumns()[static_cast<size_t>(i)];
        t[i + 1].inischluessel = QString::fromLatin1(c.key);
        t[i + 1].titel = QString::fromUtf8(c.caption);
        t[i + 1].ausrichtung = c.ausrichtung;
    }
    return t;
}

QString profileSection(int position)
{
    return QStringLiteral("Spalte%1").arg(position);
}

} // namespace

// Array order fixes the table order, not the key letters: "ZelleC" is the 14th column and "ZelleE"
// the 25th.
const std::array<TSubstanceColumn, kSubstanceColumnCount>& SubstanceColumns()
{
    static const std::array<TSubstanceColumn, kSubstanceColumnCount> columns{{
        {"ZelleA", "Stoffnummer", 0},
        {"ZelleB", "Stoffname", 0},
        {"ZelleG", "GefStoffkataster", 0},
        {"ZelleH", "Gefahrensymbol(e)", 0},
        {"ZelleD", "Schutzstufe", 1},
        {"ZelleI", "R-Sätze", 0},
        {"ZelleJ", "GG", 0},
        {"ZelleK", "GG (Haut)", 0},
        {"ZelleL", "Phase", 0},
        {"ZelleM", "Siedepunkt", 0},
        {"ZelleN", "Temperatur", 0},
        {"ZelleO", "Freisetzungsgruppe", 0},
        {"ZelleP", "Tätigkeit: Art", 0},
        {"ZelleC", "Tätigkeit: Mengengruppe", 0},
        {"ZelleQ", "Tätigkeit: Dauer", 0},
        {"ZelleR", "Haut: Wirkmenge", 0},
        {"ZelleS", "Haut: Wirkdauer", 0},
        {"ZelleT", "Einatmen", 0},
        {"ZelleU", "Vorsorgeunters. erf.?", 0},
        {"ZelleV", "AGW-Messung (ja/nein)", 0},
        {"ZelleW", "Letzte AWG-Messung", 0},
        {"ZelleX", "AGW-Wert", 0},
        {"ZelleY", "AGW-Überschreitung?", 0},
        {"ZelleZ", "nächste AGW-Messung", 0},
        {"ZelleE", "Bemerkung", 0},
        {"ZelleF", "Maßnahme", 0},
        {"ZelleBA", "BioStoffV", 0},
        {"ZelleBB", "TRGS 401", 0},
        {"ZelleBC", "BGR 143 Feucht-AP", 0},
    }};
    return columns;
}

const SubstanceColumnTable& DefaultSubstanceColumns()
{
    static const SubstanceColumnTable table = makeDefaults();
    return table;
}

// Matching ignores case and yields 1..kSubstanceColumnCount, or -1 for no match; an empty key
// returns early, so it cannot match the keyless position column.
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

namespace {

QStringList substanceKeys()
{
    QStringList prefixes;
    for (const TSubstanceColumn& c : SubstanceColumns())
        prefixes << QString::fromLatin1(c.key);
    return prefixes;
}

} // namespace

int SubstanceRowCount(const IniFile& assessmentFile)
{
    // "Lines" is bounded through LineList against keys starting with any column prefix.
    return LineList::clampedCount(assessmentFile, kSubstanceSection, QStringLiteral("Lines"),
                                  substanceKeys());
}

std::array<int, kSubstanceColumnCount + 1> CountSubstanceEntries(const IniFile& assessmentFile)
{
    // counts[0] stays 0 for the position column, and counts[c + 1] is the number of rows with a
    // non-empty cell. Example: a value under "ZelleA3" adds one to counts[1].
    std::array<int, kSubstanceColumnCount + 1> counts{};
    const IniFile::ReadScope scope(assessmentFile);
    const QStringList prefixes = substanceKeys();
    const int rows = SubstanceRowCount(assessmentFile);
    for (int n = 1; n <= rows; ++n)
        for (int c = 0; c < kSubstanceColumnCount; ++c)
            if (!assessmentFile.readString(kSubstanceSection, prefixes[c] + QString::number(n))
                     .isEmpty())
                ++counts[static_cast<size_t>(c + 1)];
    return counts;
}

std::vector<int> SubstanceEntryCounts(const QString& assessmentFile)
{
    // Dropping index 0 makes vector index i match SubstanceColumns()[i].
    const auto counts = CountSubstanceEntries(IniFile(assessmentFile));
    return std::vector<int>(counts.begin() + 1, counts.end());
}

namespace ColumnProfile {

bool save(const QString& path, const SubstanceColumnTable& columns)
{
    try {
        ensureKeyedFileOrThrow(path, QStringLiteral("Spalten"));
        IniFile file(path);
        IniFile::Batch batch(file);
        // Every section is erased, so the file holds only this profile afterwards. "anzahl" is the
        // column count, while the sections Spalte0..SpalteN also include the position column.
        for (const QString& section : file.readSections())
            file.eraseSection(section);
        file.writeInteger(QStringLiteral("Spalten"), QStringLiteral("anzahl"),
                          kSubstanceColumnCount);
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
    // Success also requires the file to exist after the commit.
    return QFileInfo::exists(path);
}

bool load(const QString& path, SubstanceColumnTable& columns)
{
    const IniFile file(path);
    IniFile::ReadScope scope(file);
    // A missing or zero "anzahl" returns false and leaves columns unchanged.
    const int count = file.readInteger(QStringLiteral("Spalten"), QStringLiteral("anzahl"), 0);
    if (count < 1)
        return false;
    for (int p = 0; p <= count; ++p) {
        // A section's "key" selects the table entry; empty or unknown keys are skipped, which
        // always skips the keyless position column's section. The values are then read from the
        // section named by the matched index.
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

#include "special/SubstanceColumns.h"

#include "ini/IniFile.h"
#include "ini/LineList.h"

namespace velor {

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

std::vector<int> SubstanceEntryCounts(const QString& assessmentFile)
{
    std::vector<int> counts(kSubstanceColumnCount, 0);
    const IniFile ini(assessmentFile);
    const IniFile::ReadScope scope(ini);
    QStringList prefixes;
    for (const TSubstanceColumn& c : SubstanceColumns())
        prefixes << QString::fromUtf8(c.key);
    const int rows = LineList::clampedCount(ini, kSubstanceSection, QStringLiteral("Lines"), prefixes);
    for (int n = 1; n <= rows; ++n)
        for (int c = 0; c < kSubstanceColumnCount; ++c)
            if (!ini.readString(kSubstanceSection, prefixes[c] + QString::number(n)).isEmpty())
                ++counts[static_cast<size_t>(c)];
    return counts;
}

} // namespace velor

/*
 * Holds the fixed tables of the work-system data, the six memo pages and the seven measured-value
 * keys, and uses them to read and write apinfo.dat. ReadApInfo and WriteApInfo walk the same
 * tables by index, so the slots of TApInfo::messwerte and memos line up with MesswertKeys() and
 * MemoSeiten(). Reading takes each memo from its current APD section together with the section of
 * earlier versions. Writing erases the old sections and writes only the current ones, inside one
 * batch that is committed at the end.
 */
#include "worksystem/ApInfo.h"

#include "ini/IniFile.h"
#include "ini/KeyedFile.h"
#include "ini/LineList.h"
#include "platform/Path.h"

namespace velor {
namespace {

const QString kAS = QStringLiteral("Arbeitssystem");
const QString kBild = QStringLiteral("Bild");
const QString kMess = QStringLiteral("Messwerte");

QString apinfoPath(const QString& dir) { return Path::join(dir, QStringLiteral("apinfo.dat")); }

} // namespace

const std::array<TMemoSeite, 6>& MemoSeiten()
{
    // The table is built once, on the first call, and the reference stays valid. Its order sets
    // the index of each memo in TApInfo::memos.
    static const std::array<TMemoSeite, 6> seiten = {{
        {QStringLiteral("MemoAufgabe"), QStringLiteral("AAufgabe"), QStringLiteral("Arbeitsaufgabe"),
         QStringLiteral("StringGridAufgabeD")},
        {QStringLiteral("MemoArbStoffe"), QStringLiteral("AStoffe"), QStringLiteral("Arbeitsstoffe"),
         QStringLiteral("StringGridAStoffeD")},
        {QStringLiteral("MemoArbAnweisungen"), QStringLiteral("Anweisungen"),
         QStringLiteral("Arbeitsanweisungen"), QStringLiteral("StringGridAnweisungenD")},
        {QStringLiteral("MemoVorgaenge"), QStringLiteral("Vorgaenge"), QStringLiteral("Arbeitsvorgänge"),
         QStringLiteral("StringGridVorgaengeD")},
        {QStringLiteral("MemoBemerkungen"), QStringLiteral("Bemerkungen"), QStringLiteral("Bemerkungen"),
         QStringLiteral("StringGridBemerkungenD")},
        {QStringLiteral("MemoAnlagen"), QStringLiteral("Anlagen"), QStringLiteral("Anlagen"),
         QStringLiteral("StringGridAnlagenD")},
    }};
    return seiten;
}

QStringList LinkedFileGrids()
{
    QStringList grids;
    for (const TMemoSeite& s : MemoSeiten())
        grids.append(s.grid);
    // The six memo grids come first, and the measured-values grid is inserted at index 3, after
    // the instructions page and before the procedures page. The list ends with seven entries in
    // page order.
    grids.insert(3, MesswerteGrid());
    return grids;
}

const std::array<QString, 7>& MesswertKeys()
{
    // The order must match the messwerte slots listed in TApInfo.
    static const std::array<QString, 7> keys = {
        QStringLiteral("LaermK"), QStringLiteral("LaermM"), QStringLiteral("LichtK"),
        QStringLiteral("LichtM"), QStringLiteral("TT"),     QStringLiteral("LG"),
        QStringLiteral("RLF")};
    return keys;
}

TApInfo ReadApInfo(const QString& workSystemDir)
{
    IniFile ini(apinfoPath(workSystemDir));
    // Every read below happens while this scope is alive.
    IniFile::ReadScope scope(ini);
    TApInfo info;
    info.aplatz = ini.readString(kAS, QStringLiteral("APlatz"));
    info.betrieb = ini.readString(kAS, QStringLiteral("Betrieb"));
    info.bbereich = ini.readString(kAS, QStringLiteral("BBereich"));
    info.abereich = ini.readString(kAS, QStringLiteral("ABereich"));
    info.kostenstelle = ini.readString(kAS, QStringLiteral("Kostenstelle"));
    info.beschaffenheit = ini.readString(kAS, QStringLiteral("Beschaffenheit"));
    info.bildOrgDatei = ini.readString(kBild, QStringLiteral("OrgDatei"));
    const QString datei = ini.readString(kBild, QStringLiteral("Datei"));
    // The picture name stays empty, meaning no picture, when it contains the placeholder's ending
    // or is not a bare name.
    if (!datei.contains(QStringLiteral("verknüpft)")) && Path::isBareName(datei))
        info.bildDatei = datei;
    for (size_t i = 0; i < MesswertKeys().size(); ++i)
        info.messwerte[i] = ini.readString(kMess, MesswertKeys()[i]);
    for (size_t i = 0; i < MemoSeiten().size(); ++i) {
        const TMemoSeite& s = MemoSeiten()[i];
        info.memos[i] = LineList::readBothText(ini, s.oldSection, s.section());
    }
    return info;
}

bool WriteApInfo(const QString& workSystemDir, const TApInfo& info)
{
    const QString path = apinfoPath(workSystemDir);
    // Nothing is written when the file cannot be ensured, and the function returns false.
    if (!ensureKeyedFile(path, kAS, FileMessages::kWorkSystem))
        return false;
    IniFile ini(path);
    IniFile::Batch batch(ini);
    ini.writeString(kAS, QStringLiteral("APlatz"), info.aplatz);
    ini.writeString(kAS, QStringLiteral("Betrieb"), info.betrieb);
    ini.writeString(kAS, QStringLiteral("BBereich"), info.bbereich);
    ini.writeString(kAS, QStringLiteral("ABereich"), info.abereich);
    ini.writeString(kAS, QStringLiteral("Kostenstelle"), info.kostenstelle);
    ini.writeString(kAS, QStringLiteral("Beschaffenheit"), info.beschaffenheit);
    // ReadApInfo folds the old sections that MemoSeiten names into the memos, so after a read,
    // edit and write their content lives on in the APD sections.
    for (const char* old : {"AAufgabe", "AStoffe", "GStoffe", "Anweisungen", "Bemerkungen", "PSA",
                            "Vorgaenge", "Anlagen"})
        ini.eraseSection(QString::fromLatin1(old));
    ini.writeString(kBild, QStringLiteral("OrgDatei"), info.bildOrgDatei);
    ini.writeString(kBild, QStringLiteral("Datei"), info.bildDatei);
    for (size_t i = 0; i < MesswertKeys().size(); ++i)
        ini.writeString(kMess, MesswertKeys()[i], info.messwerte[i]);
    for (size_t i = 0; i < MemoSeiten().size(); ++i)
        LineList::writeText(ini, MemoSeiten()[i].section(), info.memos[i]);
    // All writes above belong to the batch, and the batch is committed only after the last of
    // them.
    batch.commit();
    return true;
}

} // namespace velor

/*
 * Implements the option rules that need no window, between the options dialog and the program
 * settings record. Stored values are translated both ways: resizebitmaps to a quality and back,
 * the four font fields to an array and back, and the font dialog's answer to the font to store.
 * Hint-page names live in apinfo.dat of the open work system; they are read with defaults and
 * written in one batch after the file is ensured. StoreProgramOptions changes prg() first and
 * writes apinfo.dat last, so a failed write leaves the program settings changed.
 */
#include "app/ProgramOptions.h"

#include "app/PrgSettings.h"
#include "ini/IniFile.h"
#include "ini/KeyedFile.h"
#include "ini/WriteError.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"
#include "worksystem/ApInfo.h"
#include "worksystem/WorkSystemScan.h"

#include <algorithm>
#include <cmath>

namespace velor {
namespace {

const QString kBezeichnungen = QStringLiteral("Bezeichnungen");
const QString kMessages = QStringLiteral("Messages");

// The range FontPointSize clamps to.
constexpr int kMinFontSize = 4;
constexpr int kMaxFontSize = 96;

QString apinfoOf(const QString& dir)
{
    return Path::join(dir, QStringLiteral("apinfo.dat"));
}

} // namespace

QStringList LanguageNames(const QString& prgpfad)
{
    QStringList names;
    for (const QString& file : Fs::glob(prgpfad, QStringLiteral("*.lif"))) {
        // The name ends at the first dot, so "deutsch.old.lif" is listed as "Deutsch"; a file
        // named ".lif" gives an empty base and is skipped.
        const QString base = file.left(file.indexOf(u'.')).toLower();
        if (base.isEmpty())
            continue;
        // Case is folded before the duplicate check, so "ENGLISH.lif" and "english.lif" both
        // become "English" and are listed once.
        const QString name = base.left(1).toUpper() + base.mid(1);
        if (!names.contains(name))
            names.append(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

TSprachAuswahl LanguageChoice(const QString& prgpfad, const QString& language)
{
    TSprachAuswahl a;
    a.namen = LanguageNames(prgpfad);
    // Without any language file German is still shown, disabled, with index 0.
    if (a.namen.isEmpty()) {
        a.namen = {QStringLiteral("Deutsch")};
        a.aktiv = false;
        return a;
    }
    // When no name matches, index stays 0 and the first entry is selected.
    for (int i = 0; i < a.namen.size(); ++i)
        if (a.namen.at(i).compare(language, Qt::CaseInsensitive) == 0)
            a.index = i;
    return a;
}

BildQualitaet QualityOfResizeBitmaps(int resizebitmaps)
{
    // Example: 2 (the settings default) gives Normal, 5 gives Hoch, 0 or a negative value gives
    // Maximal; ResizeBitmapsOf gives back 6, 3 and 0, and each of these maps again to the same
    // quality.
    if (resizebitmaps > 4)
        return BildQualitaet::Hoch;
    if (resizebitmaps >= 1)
        return BildQualitaet::Normal;
    return BildQualitaet::Maximal;
}

int ResizeBitmapsOf(BildQualitaet quality)
{
    switch (quality) {
    case BildQualitaet::Hoch:
        return 6;
    case BildQualitaet::Normal:
        return 3;
    case BildQualitaet::Maximal:
        // Maximal leaves the switch for the shared return, which also covers a value outside the
        // enumerators.
        break;
    }
    return 0;
}

std::array<TSchrift, kSchriftAnzahl> FontSettings(const TPrgSettings& s)
{
    // Indices 0 to 3 follow the panel order; SetFontSettings must use the same order.
    return {TSchrift{s.gbaumschriftname, s.gbaumschriftgroesse},
            TSchrift{s.memofelderschriftname, s.memofelderschriftgroesse},
            TSchrift{s.editorschriftname, s.editorschriftgroesse},
            TSchrift{s.tabellenschriftname, s.tabellenschriftgroesse}};
}

void SetFontSettings(TPrgSettings& s, const std::array<TSchrift, kSchriftAnzahl>& fonts)
{
    s.gbaumschriftname = fonts[0].name;
    s.gbaumschriftgroesse = fonts[0].groesse;
    s.memofelderschriftname = fonts[1].name;
    s.memofelderschriftgroesse = fonts[1].groesse;
    s.editorschriftname = fonts[2].name;
    s.editorschriftgroesse = fonts[2].groesse;
    s.tabellenschriftname = fonts[3].name;
    s.tabellenschriftgroesse = fonts[3].groesse;
}

QString FontPanelText(const TSchrift& font)
{
    return font.name + QStringLiteral(" (") + QString::number(font.groesse) + u')';
}

int FontPointSize(double points)
{
    // NaN or infinity gives the smallest size instead of an undefined conversion to int.
    if (!std::isfinite(points))
        return kMinFontSize;
    // In the default rounding mode ties go to even: 10.5 gives 10 and 11.5 gives 12; then 2.0 is
    // raised to 4 and 120 lowered to 96.
    const double whole = std::nearbyint(points);
    return static_cast<int>(std::clamp(whole, double(kMinFontSize), double(kMaxFontSize)));
}

TSchrift ChosenFont(const TSchrift& stored, const QString& storedDrawnFamily,
                    const QString& dialogFamily, double dialogPoints)
{
    TSchrift chosen;
    // An empty dialog family, the stored name or the family the stored name is drawn with all
    // count as unchanged, whatever the case.
    const bool sameFamily = dialogFamily.isEmpty() ||
                            dialogFamily.compare(stored.name, Qt::CaseInsensitive) == 0 ||
                            (!storedDrawnFamily.isEmpty() &&
                             dialogFamily.compare(storedDrawnFamily, Qt::CaseInsensitive) == 0);
    // An empty stored name is never kept, so the dialog family is taken even when the families
    // match.
    chosen.name = sameFamily && !stored.name.isEmpty() ? stored.name : dialogFamily;
    // A size of 0 or below from the dialog keeps the stored size.
    chosen.groesse = dialogPoints > 0 ? FontPointSize(dialogPoints) : stored.groesse;
    return chosen;
}

const std::array<QString, 3>& BezeichnungKeys()
{
    // The order matches the indices of TBezeichnungen read and written below.
    static const std::array<QString, 3> keys = {
        QStringLiteral("erlaeuterung"), QStringLiteral("einstufung"), QStringLiteral("erschw_bed")};
    return keys;
}

TBezeichnungen ReadBezeichnungen(const QString& workSystemDir, const TBezeichnungen& defaults)
{
    const IniFile ini(apinfoOf(workSystemDir));
    TBezeichnungen names;
    // Each index i pairs BezeichnungKeys()[i] with defaults[i].
    for (size_t i = 0; i < names.size(); ++i)
        names[i] = ini.readString(kBezeichnungen, BezeichnungKeys()[i], defaults[i]);
    return names;
}

bool WriteBezeichnungen(const QString& workSystemDir, const TBezeichnungen& names,
                        const QString& failureMessage)
{
    const QString file = apinfoOf(workSystemDir);
    // A false from ensureKeyedFile returns at once, without a second message here.
    if (!ensureKeyedFile(file, QStringLiteral("Ansicht"), failureMessage))
        return false;
    try {
        IniFile ini(file);
        // All three keys go into one batch committed together; a WriteError from a write or from
        // commit becomes the shown message and false.
        IniFile::Batch batch(ini);
        for (size_t i = 0; i < names.size(); ++i)
            ini.writeString(kBezeichnungen, BezeichnungKeys()[i], names[i]);
        batch.commit();
    } catch (const WriteError&) {
        services().error(failureMessage);
        return false;
    }
    return true;
}

bool OptionsWorkSystemOpen(const TPrgSettings& s)
{
    // An empty aktprojekt, or one of three characters or fewer, counts as no work system open.
    return s.aktprojekt.size() > 3;
}

QString OptionsSaveQuestion()
{
    return LanguageText(kMessages, QStringLiteral("msg01"),
                        QStringLiteral("Wollen Sie die Änderungen speichern ?"));
}

QString OptionsBezeichnungFailure()
{
    // One LanguageFile serves both keys, so the language file is read once.
    const LanguageFile lif(prg().language);
    return lif.text(kMessages, QStringLiteral("msg02"),
                    QStringLiteral("Die Datei zur Sicherung der Projekteinstellungen kann nicht "
                                   "angelegt werden.")) +
           QStringLiteral("\r\n\r\n") +
           lif.text(kMessages, QStringLiteral("msg03"),
                    QStringLiteral("Bitte sprechen Sie mit ihrem Administrator."));
}

bool StoreProgramOptions(const TProgrammOptionen& options)
{
    TPrgSettings& s = prg();
    // The settings are changed before apinfo.dat is written, so they hold even when that write
    // fails.
    s.resizebitmaps = ResizeBitmapsOf(options.qualitaet);
    SetFontSettings(s, options.schriften);
    s.language = options.language;
    s.tbflokal = options.tbflokal;
    // An archive is read-only: its hint-page names are shown, never written.
    if (!options.bezeichnungen || !OptionsWorkSystemOpen(s) || s.isarchiv)
        return true;
    return WriteBezeichnungen(s.aktprojekt, *options.bezeichnungen, OptionsBezeichnungFailure());
}

QString EmptyRootQuestion()
{
    return QStringLiteral("Der gewählte Ordner enthält keine Arbeitssysteme.\r\n\r\nWollen Sie ihn "
                          "trotzdem verwenden?");
}

bool HoldsWorkSystems(const QString& dir)
{
    // The first work system the browser would list is enough.
    const WorkSystemScanner scanner(dir, ScanScope::WorkSystems);
    // One row is reused for every candidate; any_of stops at the first candidate read accepts.
    TWorkSystemRow row;
    return std::any_of(scanner.candidates().cbegin(), scanner.candidates().cend(),
                       [&](const QString& name) { return scanner.read(name, row); });
}

} // namespace velor

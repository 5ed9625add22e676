#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace velor {

struct TPrgSettings;

// Rules of the program options that need no window: the language list, the picture print
// quality, the four fonts, the hint-page names of the open work system and storing all of
// it into the program settings.

// ---- Language list --------------------------------------------------------------------

// The entries of the language list: one per "*.lif" of the program directory, named by the
// file name up to its first "." in lower case with the first character in upper case,
// sorted; empty names are skipped and names differing only in case are listed once.
QStringList LanguageNames(const QString& prgpfad);

struct TSprachAuswahl {
    QStringList namen; // shown entries
    int index = 0;     // selected entry
    bool aktiv = true; // false: no language file, the single entry "Deutsch" is shown disabled
};
// The list as the options dialog shows it for the active language.
TSprachAuswahl LanguageChoice(const QString& prgpfad, const QString& language);

// ---- Picture print quality ------------------------------------------------------------

enum class BildQualitaet { Maximal, Hoch, Normal };
// Stored resizebitmaps: above 4 high, 1 to 4 normal, anything else maximum.
BildQualitaet QualityOfResizeBitmaps(int resizebitmaps);
// The value stored for a quality: 6 high, 3 normal, 0 maximum.
int ResizeBitmapsOf(BildQualitaet quality);

// ---- Fonts ----------------------------------------------------------------------------

struct TSchrift {
    QString name;
    int groesse = 8;
    bool operator==(const TSchrift&) const = default;
};
// The four fonts in the order of their panels: hazard tree, multi-line text fields, memo
// editor, tables.
constexpr int kSchriftAnzahl = 4;
std::array<TSchrift, kSchriftAnzahl> FontSettings(const TPrgSettings& s);
void SetFontSettings(TPrgSettings& s, const std::array<TSchrift, kSchriftAnzahl>& fonts);

// Text of a font panel: "MS Sans Serif (8)".
QString FontPanelText(const TSchrift& font);
// Whole points within the range the start-up accepts (4 to 96).
int FontPointSize(double points);
// The font to store after the font dialog was confirmed. Names are kept as the user chose
// them: when the dialog answers with the family the stored name is drawn with on this
// machine (an installed look-alike of "Arial" or "MS Sans Serif"), the stored name stays.
TSchrift ChosenFont(const TSchrift& stored, const QString& storedDrawnFamily,
                    const QString& dialogFamily, double dialogPoints);

// ---- Hint-page names of the open work system ------------------------------------------

// Section [Bezeichnungen] of apinfo.dat: keys erlaeuterung, einstufung, erschw_bed.
using TBezeichnungen = std::array<QString, 3>;
const std::array<QString, 3>& BezeichnungKeys();
// The names stored in the work system, each with its default when missing.
TBezeichnungen ReadBezeichnungen(const QString& workSystemDir, const TBezeichnungen& defaults);
// Ensure-then-write (a missing apinfo.dat is created holding "[Ansicht]"); false after
// showing failureMessage (error icon) when the file cannot be created or written.
bool WriteBezeichnungen(const QString& workSystemDir, const TBezeichnungen& names,
                        const QString& failureMessage);
// The options edit the hint-page names while a work system is open.
bool OptionsWorkSystemOpen(const TPrgSettings& s);

// ---- Messages and storing --------------------------------------------------------------

// Texts of section [Messages] of the language file, with their German defaults.
QString OptionsSaveQuestion();       // msg01
QString OptionsBezeichnungFailure(); // msg02 + "\r\n\r\n" + msg03

struct TProgrammOptionen {
    BildQualitaet qualitaet = BildQualitaet::Normal;
    std::array<TSchrift, kSchriftAnzahl> schriften;
    QString language;
    bool tbflokal = true;
    // The hint-page names; unset when the tab was not shown.
    std::optional<TBezeichnungen> bezeichnungen;
};
// Stores the confirmed options into the program settings and, while a work system (not an
// archive) is open, the hint-page names into its apinfo.dat. The program settings are
// stored even when apinfo.dat cannot be written (reported). False when that write failed.
bool StoreProgramOptions(const TProgrammOptionen& options);

// ---- Work-systems root ---------------------------------------------------------------

// The confirmation asked before a folder without a single work system becomes the root.
QString EmptyRootQuestion();
// True when the folder holds at least one work system the browser would list.
bool HoldsWorkSystems(const QString& dir);

} // namespace velor

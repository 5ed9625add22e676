#pragma once

#include <QString>

namespace velor {

// The one record of program-wide state. Directory fields end with "/" when set.
struct TPrgSettings {
    QString prgpfad;     // program directory
    QString projektpfad; // root of all work systems
    QString aktprojekt;  // open work-system directory, empty when none
    QString tbspfad;     // text modules
    QString tbfpfad;     // table filters
    bool tbflokal = true;
    QString vorlagenpfad; // templates
    QString dfvpfad;      // print formats
    QString bzopfad;      // company structure
    QString language = QStringLiteral("Deutsch");
    bool isarchiv = false;
    QString archivpfad;
    QString gbaumschriftname = QStringLiteral("MS Sans Serif");
    int gbaumschriftgroesse = 8;
    QString memofelderschriftname = QStringLiteral("MS Sans Serif");
    int memofelderschriftgroesse = 10;
    QString editorschriftname = QStringLiteral("Arial");
    int editorschriftgroesse = 10;
    QString tabellenschriftname = QStringLiteral("Arial");
    int tabellenschriftgroesse = 8;
    QString letztedfv;
    QString letztedfd;
    QString letztesbild;
    int bewertung = 0;
    QString lastxlsdatei;
    QString lastauswahldatei;
    int resizebitmaps = 2;
};

// The program-wide instance.
TPrgSettings& prg();

// Caption of the main window while no work system is open (the language file may replace
// it, key "longtitle"), and the prefix put before the name of an open work system.
inline const QString kLongTitle = QStringLiteral("VELOR - Gefährdungsbeurteilung");
inline const QString kTitlePrefix = QStringLiteral("VELOR - ");

// While true, the assessment editor does not let the user change the assessment method in
// tree-editing mode. The command-line argument "MRL" (any case) clears it.
extern bool MethodChoiceLocked;

// Base name of the executable ("velor"); the settings and debug files are named after it.
void setExecutableName(const QString& baseName);
QString executableName();
// prgpfad + executable name + ".cfg" / ".deb".
QString SettingsFile();
QString DebugFile();

// One text of the active language file prgpfad + language + ".lif", or the default when the
// file or the entry is missing.
QString LanguageText(const QString& section, const QString& key, const QString& def);

} // namespace velor

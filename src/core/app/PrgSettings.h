#pragma once

#include <QFont>
#include <QString>
#include <memory>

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
    // Set when the user chose projektpfad / bzopfad during this run (SetProjektpfad,
    // SetBzopfad), so the exit can tell a chosen path from the one read at start.
    bool projektpfadGeaendert = false;
    bool bzopfadGeaendert = false;
};

// A directory the user chose in the program options: stored with "/" and in the case it
// has on disk, and recorded as changed.
void SetProjektpfad(const QString& dir);
void SetBzopfad(const QString& dir);

// The program-wide instance.
TPrgSettings& prg();
// The fonts of the settings as drawn: grids (size kept within 6..72 points) and
// multi-line text fields; the stored names go through the one font-name mapping.
QFont TableFont();
QFont MemoFieldFont();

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

// The file of a language: prgpfad + name + ".lif", found whatever its case; empty when the
// name cannot name a file of the program directory.
QString LanguageFilePath(const QString& language);

// Reads many texts of one language file: the file is checked once and its parsed content
// kept while the object lives (relabelling a window reads dozens of keys).
class LanguageFile {
public:
    explicit LanguageFile(const QString& language);
    ~LanguageFile();
    LanguageFile(const LanguageFile&) = delete;
    LanguageFile& operator=(const LanguageFile&) = delete;

    bool exists() const;
    // The entry, or def when the file or the entry is missing.
    QString text(const QString& section, const QString& key, const QString& def) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace velor

/*
 * Sets up and tears down the program's paths and settings around one run. InitProgramPaths must
 * run first. It fixes the program directory and, for an installed program, fills it from the
 * shipped defaults. It then restarts the debug file, resolves the data root and company-structure
 * directory from the settings file, creates the required directory tree, and on the very first
 * start installs the sample work system. LoadProgramSettings then reads the remaining keys into
 * the shared TPrgSettings. The file-scope g_startPaths keeps the two directories as resolved at
 * start, so SaveProgramSettings can leave the stored path texts alone unless the user changed
 * them.
 */
#include "app/Startup.h"

#include "app/AppLocale.h"
#include "app/PrgSettings.h"
#include "app/SampleWorkSystem.h"
#include "app/ShippedDefaults.h"
#include "ini/IniFile.h"
#include "ini/KeyedFile.h"
#include "ini/WriteError.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"
#include "worksystem/WorkSystemLifecycle.h"

#include <QDir>
#include <QFileInfo>

namespace velor {
namespace {

// The data root and company-structure directory as start-up took them from the settings.
struct StartPaths {
    QString projektpfad;
    QString bzopfad;
    // False until InitProgramPaths has resolved both directories; while it is false,
    // SaveProgramSettings writes both path keys unconditionally.
    bool known = false;
};
// Cleared at the start of InitProgramPaths and filled at its end; only SaveProgramSettings reads
// it.
StartPaths g_startPaths;

const QString kPathSettings = QStringLiteral("PathSettings");
const QString kGlobal = QStringLiteral("Global");
const QString kAnsicht = QStringLiteral("Ansicht");

// A stored font size outside 4..96 falls back to the key's default, e.g. a stored 2 or 120 for
// gbschriftgroesse gives 8.
constexpr int kMinFontSize = 4;
constexpr int kMaxFontSize = 96;

QString dirCreateFailed(const QString& what)
{
    // The caller's subject phrase goes in front, so each message names the directory that could
    // not be created.
    return what + QStringLiteral(" konnte nicht angelegt werden.\r\n\r\nBitte wenden Sie sich an "
                                 "Ihren Systemadministrator.");
}

// Creates the settings file holding only the header of the given section when it is
// missing. An existing file is never touched.
void createSettingsFileIfMissing(const QString& section)
{
    const QString file = SettingsFile();
    // The file gets only the section header line, CP1252-encoded with CRLF and written atomically,
    // so the IniFile reads that follow find the section.
    if (!Fs::exists(file))
        Fs::writeAtomic(file, Cp1252::encode(QString(u'[' + section + u']')) + "\r\n");
}

QString readFontName(const IniFile& ini, const QString& key, const QString& def)
{
    const QString name = ini.readString(kAnsicht, key, def);
    // An empty stored name is treated like a missing key, so a font name is never empty.
    return name.isEmpty() ? def : name;
}

int readFontSize(const IniFile& ini, const QString& key, int def)
{
    const int size = ini.readInteger(kAnsicht, key, def);
    return (size < kMinFontSize || size > kMaxFontSize) ? def : size;
}

void writeDebugLine(const QString& line, bool append)
{
    // With append, the old content is read and the new line goes after it, with a CRLF added when
    // the old text lacks a final line break; an unreadable file means nothing is written. Without
    // append, the file is replaced by the single line. Either way the whole file is rewritten
    // atomically.
    QByteArray data;
    if (append) {
        const auto old = Fs::readAll(DebugFile());
        if (!old)
            return;
        data = *old;
        if (!data.isEmpty() && !data.endsWith('\n') && !data.endsWith('\r'))
            data += "\r\n";
    }
    data += Cp1252::encode(line) + "\r\n";
    Fs::writeAtomic(DebugFile(), data);
}

void removeLockIn(const QString& dir)
{
    // A value of three characters or less, such as an empty text when no work system is open or a
    // root like "/", is skipped, so no lock file is looked for there.
    if (dir.size() <= 3)
        return;
    const QString lock = Path::join(dir, QStringLiteral("gesperrt.flg"));
    if (Fs::isFile(lock))
        Fs::remove(lock);
}

} // namespace

QString ProgramDirectoryFor(const QString& executablePath)
{
    // VELOR_HOME takes precedence over every other rule; it is made absolute and cleaned before
    // becoming the directory.
    const QString home = qEnvironmentVariable("VELOR_HOME");
    if (!home.isEmpty())
        return Path::dir(QDir::cleanPath(QDir(home).absolutePath()));
    // An installed executable's directory is not the user's: the program directory is then
    // the user's own copy of the shipped defaults.
    if (!ShippedDataDirectoryFor(executablePath).isEmpty())
        return UserProgramDirectory();
    // Neither set nor installed, as in a build directory: the executable's own directory is the
    // program directory.
    const QFileInfo info(executablePath);
    return Path::dir(QDir::cleanPath(info.absolutePath()));
}

QString UsableDirectoryValue(const QString& value)
{
    const QString v = value.trimmed();
    // Rejected values give an empty text, so the caller keeps its default: anything of at most 3
    // characters after trimming, a path of another system, or any text with a control character
    // below 0x20.
    if (v.size() <= 3 || Path::isForeignAbsolute(v))
        return {};
    for (const QChar c : v)
        if (c.unicode() < 0x20)
            return {};
    // An absolute value is used as it stands, turned into a directory field.
    if (v.startsWith(u'/'))
        return Path::dir(v);
    // A relative value (as other installations may write it) counts from the program
    // directory, never from the current working directory.
    return Path::dir(Path::join(prg().prgpfad, Path::fromStored(v)));
}

QString DebugTimestamp(const QDateTime& when)
{
    const QLocale& l = appLocale();
    // The date uses the application locale's short format; the time is always 24-hour HH:mm:ss.
    return l.toString(when.date(), QLocale::ShortFormat) + u' ' +
           l.toString(when.time(), QStringLiteral("HH:mm:ss"));
}

void InitProgramPaths(const QString& executablePath)
{
    TPrgSettings& s = prg();
    // Every directory field set below is derived from prgpfad.
    s.prgpfad = ProgramDirectoryFor(executablePath);
    setExecutableName(QFileInfo(executablePath).completeBaseName());

    // An installed program fills the program directory from the shipped defaults first,
    // never replacing what the user has there.
    const QString shipped = ShippedDataDirectoryFor(executablePath);
    // Skipped when the shipped directory is the program directory itself, so nothing is copied
    // onto its own source.
    if (!shipped.isEmpty() && Path::dir(shipped) != s.prgpfad) {
        // The isDir check after makePath treats a reported success without a directory as a
        // failure. On failure the error is shown, nothing is copied, and the start goes on.
        if (!Fs::isDir(s.prgpfad) && (!Fs::makePath(s.prgpfad) || !Fs::isDir(s.prgpfad))) {
            services().error(dirCreateFailed(QStringLiteral("Das Programmverzeichnis ") + s.prgpfad));
        } else {
            const ShippedUpdate update = UpdateFromShipped(shipped, s.prgpfad);
            // Failed entries are listed here and, per UpdateFromShipped, are offered again at the
            // next start.
            if (!update.failed.isEmpty())
                services().error(QStringLiteral("Folgende mitgelieferte Dateien konnten nicht in das "
                                                "Programmverzeichnis ") +
                                 s.prgpfad + QStringLiteral(" kopiert werden:\r\n") +
                                 update.failed.join(QStringLiteral("\r\n")) +
                                 QStringLiteral("\r\n\r\nBitte wenden Sie sich an Ihren Systemadministrator."));
        }
    }

    // The debug file is written only when somebody created it; each start begins it afresh.
    const QString debugFile = DebugFile();
    if (Fs::isFile(debugFile)) {
        // If removal fails, the user is told and no header is written, so the old content stays.
        // Otherwise the file restarts with a single header line.
        if (!Fs::remove(debugFile)) {
            services().information(QStringLiteral(
                "Die Debug-Datei kann nicht neu geschrieben werden.\r\n\r\nBitte benachrichtigen "
                "Sie Ihren Administrator."));
        } else {
            writeDebugLine(QStringLiteral("#--- VELOR Debugfile (Zeitpunkt: ") +
                               DebugTimestamp(services().now()) + QStringLiteral(") ---"),
                           false);
        }
    }

    // Default data root, replaced below only by a usable aspath value.
    s.projektpfad = s.prgpfad + QStringLiteral("daten/");
    // Cleared first, so known stays false until both directories below have been resolved.
    g_startPaths = {};
    // The very first start on this installation: the settings file does not exist yet.
    const bool firstStart = !Fs::isFile(SettingsFile());
    // This guarantees a [PathSettings] header to read from. The current projektpfad is passed as
    // the fallback, so a missing key keeps the default.
    createSettingsFileIfMissing(kPathSettings);
    {
        const IniFile ini(SettingsFile());
        const QString aspath = UsableDirectoryValue(ini.readString(kPathSettings, QStringLiteral("aspath"), s.projektpfad));
        if (!aspath.isEmpty())
            s.projektpfad = aspath;
    }
    // The company-structure directory defaults to the data root as just resolved, so a usable
    // aspath with no bzopath sets both to the same directory.
    s.bzopfad = s.projektpfad;
    // On an existing file this does nothing.
    createSettingsFileIfMissing(kPathSettings);
    {
        const IniFile ini(SettingsFile());
        const QString bzopath = UsableDirectoryValue(ini.readString(kPathSettings, QStringLiteral("bzopath"), s.bzopfad));
        if (!bzopath.isEmpty())
            s.bzopfad = bzopath;
    }
    // This records the resolved directories, not the raw stored texts; SaveProgramSettings
    // compares against these.
    g_startPaths = {s.projektpfad, s.bzopfad, true};

    s.vorlagenpfad = s.prgpfad + QStringLiteral("Vorlagen/");
    s.dfvpfad = s.prgpfad + QStringLiteral("DruckFV/");
    s.tbspfad = s.prgpfad + QStringLiteral("TBS/");
    s.tbfpfad = s.prgpfad + QStringLiteral("TBF/");
    // No work system is open yet; removeLockIn at close skips the empty value.
    s.aktprojekt.clear();

    struct Required {
        QString dir;
        QString message;
    };
    const QString bilder = s.dfvpfad + QStringLiteral("Bilder/");
    const QString dateien = s.dfvpfad + QStringLiteral("Dateien/");
    const QString standard = s.tbspfad + QStringLiteral("Standard/");
    // Each parent (DruckFV/, TBS/) comes before its subdirectories. Every directory that cannot be
    // created is reported on its own, and the loop continues.
    const Required required[] = {
        {s.projektpfad, QStringLiteral("Das Projektverzeichnis ") + s.projektpfad},
        {s.vorlagenpfad, QStringLiteral("Das Vorlagenverzeichnis ") + s.vorlagenpfad},
        {s.dfvpfad, QStringLiteral("Das Verzeichnis für die Druckformatvorlagen ") + s.dfvpfad},
        {bilder, QStringLiteral("Das Verzeichnis für die Bilder der Druckformatvorlagen ") + bilder},
        {dateien, QStringLiteral("Das Verzeichnis für verknüpfte Dateien") + dateien},
        {s.tbspfad, QStringLiteral("Das Verzeichnis für die Textbausteine ") + s.tbspfad},
        {standard, QStringLiteral("Das Verzeichnis für Standard-Textbausteine ") + standard},
        {s.tbfpfad, QStringLiteral("Das Verzeichnis für die Tabellenfilter ") + s.tbfpfad},
    };
    for (const Required& r : required) {
        if (Fs::isDir(r.dir))
            continue;
        if (!Fs::makePath(r.dir) || !Fs::isDir(r.dir))
            services().error(dirCreateFailed(r.message));
    }
    // "First start" was judged before createSettingsFileIfMissing created the file. The sample
    // goes into the data root as resolved above.
    if (firstStart)
        InstallSampleWorkSystem(s.prgpfad + SampleDirectoryName() + u'/', s.projektpfad);
}

void ProcessCommandLine(const QStringList& arguments)
{
    if (!arguments.isEmpty()) {
        // The comparison is in upper case, so "plan.bew" matches. The message shows the
        // upper-cased name, while the existence check uses the argument as given.
        const QString first = arguments.front().toUpper();
        if (first.endsWith(QStringLiteral(".BEW")) && Fs::isFile(arguments.front()))
            services().information(QStringLiteral("Übergebener Dateiname: ") + first);
    }
    // Every argument is checked, so MRL may stand anywhere; nothing here locks the choice again.
    for (const QString& arg : arguments)
        if (arg.toUpper() == QStringLiteral("MRL"))
            MethodChoiceLocked = false;
}

QString WorkSystemOfArguments(const QStringList& arguments)
{
    // Empty or missing arguments are skipped, but the first existing one ends the search whether
    // or not it belongs to a work system. E.g. for "", "/w/12345/a.dat", the directory /w/12345 is
    // returned as a directory field only if its name passes IsWorkSystemDirName and it holds
    // apinfo.dat.
    for (const QString& arg : arguments) {
        const QFileInfo info(arg);
        if (arg.isEmpty() || !info.exists())
            continue;
        // A file stands for its containing directory, a directory for itself.
        const QString dir = QDir::cleanPath(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
        if (IsWorkSystemDirName(Path::fileName(dir)) && Fs::isFile(Path::join(dir, QStringLiteral("apinfo.dat"))))
            return Path::dir(dir);
        return QString();
    }
    return QString();
}

void LoadProgramSettings()
{
    TPrgSettings& s = prg();
    const IniFile ini(SettingsFile());
    const IniFile::ReadScope scope(ini);
    s.tbflokal = ini.readBool(kPathSettings, QStringLiteral("tbflocal"), true);
    const QString language = ini.readString(kGlobal, QStringLiteral("language"), QStringLiteral("Deutsch"));
    // A language whose .lif name is not a bare file name falls back to Deutsch.
    s.language = Path::isBareName(language + QStringLiteral(".lif")) ? language : QStringLiteral("Deutsch");
    s.resizebitmaps = ini.readInteger(kGlobal, QStringLiteral("resizebitmaps"), 2);
    // Only negative values are rejected; 0 and above are kept as stored.
    if (s.resizebitmaps < 0)
        s.resizebitmaps = 2;
    s.gbaumschriftname = readFontName(ini, QStringLiteral("gbschriftname"), QStringLiteral("MS Sans Serif"));
    s.gbaumschriftgroesse = readFontSize(ini, QStringLiteral("gbschriftgroesse"), 8);
    s.memofelderschriftname = readFontName(ini, QStringLiteral("memoschriftname"), QStringLiteral("MS Sans Serif"));
    s.memofelderschriftgroesse = readFontSize(ini, QStringLiteral("memoschriftgroesse"), 10);
    s.editorschriftname = readFontName(ini, QStringLiteral("editorschriftname"), QStringLiteral("Arial"));
    s.editorschriftgroesse = readFontSize(ini, QStringLiteral("editorschriftgroesse"), 10);
    s.tabellenschriftname = readFontName(ini, QStringLiteral("tabellenschriftname"), QStringLiteral("Arial"));
    s.tabellenschriftgroesse = readFontSize(ini, QStringLiteral("tabellenschriftgroesse"), 8);
    // These keys default to an empty text when absent.
    s.letztedfv = ini.readString(QStringLiteral("Report Settings"), QStringLiteral("last"));
    s.letztedfd = ini.readString(QStringLiteral("Profil Settings"), QStringLiteral("last"));
    s.letztesbild = ini.readString(QStringLiteral("Linked Picture"), QStringLiteral("file"));
    s.lastxlsdatei = ini.readString(QStringLiteral("History"), QStringLiteral("lastxlsfile"));
    s.lastauswahldatei = ini.readString(QStringLiteral("MultiAPAuswahl"), QStringLiteral("lastaadfile"));
}

bool SaveProgramSettings()
{
    const TPrgSettings& s = prg();
    const QString file = SettingsFile();
    // Creates the file with an [Ansicht] header when it is missing; if that fails, nothing is
    // written.
    if (!ensureKeyedFile(file, kAnsicht, FileMessages::kSettings))
        return false;
    try {
        IniFile ini(file);
        // All writes go through one Batch that is committed after the last write. A WriteError
        // from any of them is reported and makes the result false.
        IniFile::Batch batch(ini);
        // The stored path texts are the administrator's (possibly relative, or of another
        // system): they are replaced only when the user chose another directory.
        auto writePath = [&](const QString& key, const QString& value, const QString& atStart) {
            // The key is written when start-up never resolved the paths, when the directory now
            // differs from the one resolved at start, or when the key is missing. E.g. a stored
            // relative "daten" stays as it is while projektpfad still equals its resolved form.
            if (!g_startPaths.known || value != atStart || !ini.valueExists(kPathSettings, key))
                ini.writeString(kPathSettings, key, value);
        };
        writePath(QStringLiteral("aspath"), s.projektpfad, g_startPaths.projektpfad);
        writePath(QStringLiteral("bzopath"), s.bzopfad, g_startPaths.bzopfad);
        ini.writeString(kPathSettings, QStringLiteral("tbspath"), s.tbspfad);
        ini.writeBool(kPathSettings, QStringLiteral("tbflocal"), s.tbflokal);
        ini.writeString(kGlobal, QStringLiteral("language"), s.language);
        ini.writeInteger(kGlobal, QStringLiteral("resizebitmaps"), s.resizebitmaps);
        ini.writeString(kAnsicht, QStringLiteral("gbschriftname"), s.gbaumschriftname);
        ini.writeInteger(kAnsicht, QStringLiteral("gbschriftgroesse"), s.gbaumschriftgroesse);
        ini.writeString(kAnsicht, QStringLiteral("memoschriftname"), s.memofelderschriftname);
        ini.writeInteger(kAnsicht, QStringLiteral("memoschriftgroesse"), s.memofelderschriftgroesse);
        ini.writeString(kAnsicht, QStringLiteral("editorschriftname"), s.editorschriftname);
        ini.writeInteger(kAnsicht, QStringLiteral("editorschriftgroesse"), s.editorschriftgroesse);
        ini.writeString(kAnsicht, QStringLiteral("tabellenschriftname"), s.tabellenschriftname);
        ini.writeInteger(kAnsicht, QStringLiteral("tabellenschriftgroesse"), s.tabellenschriftgroesse);
        ini.writeString(QStringLiteral("Report Settings"), QStringLiteral("last"), s.letztedfv);
        ini.writeString(QStringLiteral("Profil Settings"), QStringLiteral("last"), s.letztedfd);
        ini.writeString(QStringLiteral("Linked Picture"), QStringLiteral("file"), s.letztesbild);
        ini.writeString(QStringLiteral("History"), QStringLiteral("lastxlsfile"), s.lastxlsdatei);
        ini.writeString(QStringLiteral("MultiAPAuswahl"), QStringLiteral("lastaadfile"), s.lastauswahldatei);
        batch.commit();
    } catch (const WriteError& e) {
        services().error(e.text());
        return false;
    }
    return true;
}

void WriteDebugEndLine()
{
    // A line is appended only when the debug file exists.
    if (Fs::isFile(DebugFile()))
        writeDebugLine(QStringLiteral("#--- Dateiende (Zeitpunkt: ") + DebugTimestamp(services().now()) +
                           QStringLiteral(") ---"),
                       true);
}

void CloseProgram()
{
    const TPrgSettings& s = prg();
    // The result is ignored: failures were already reported inside, and closing continues.
    SaveProgramSettings();
    WriteDebugEndLine();
    // aktprojekt is empty when no work system is open, and removeLockIn then skips it.
    removeLockIn(s.aktprojekt);
    // With an archive open, the work system it belongs to holds the lock.
    if (s.isarchiv)
        removeLockIn(s.archivpfad);
    services().information(QStringLiteral("Bitte denken Sie an Ihre Datensicherung."));
}

} // namespace velor

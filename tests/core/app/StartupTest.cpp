/*
 * Tests start-up and shutdown around the global settings prg(). InitProgramPaths derives every
 * program path from the executable's directory or VELOR_HOME, reads velor.cfg and creates the
 * directories it needs. LoadProgramSettings and SaveProgramSettings read and write the settings
 * file, ProcessCommandLine may clear MethodChoiceLocked, and CloseProgram handles the debug file
 * and the open work system's lock. The executable path lies in a fresh temporary directory, so
 * home is that directory with a trailing slash. ScriptedServices is told in advance which messages
 * to expect. The fixture resets prg(), MethodChoiceLocked and the write fault hook so global state
 * does not cross between tests.
 */
#include "app/PrgSettings.h"
#include "app/Startup.h"

#include "ScriptedServices.h"
#include "TempDir.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qunsetenv("VELOR_HOME");
        prg() = TPrgSettings{};
        // MethodChoiceLocked is global; every test starts with it locked, and CommandLine checks
        // when ProcessCommandLine clears it.
        MethodChoiceLocked = true;
        // The executable file itself is never written; only its directory is used for the program
        // paths.
        exe = tmp.file(QStringLiteral("velor"));
        home = tmp.path() + u'/';
    }
    void TearDown() override
    {
        prg() = TPrgSettings{};
        MethodChoiceLocked = true;
        Fs::setWriteFaultHook(nullptr);
    }
    // Writing velor.cfg before start-up makes InitProgramPaths treat the start as a later one and
    // read these keys.
    void writeSettings(const QByteArray& content) { tmp.write(QStringLiteral("velor.cfg"), content); }

    TempDir tmp;
    QString exe;
    QString home;
};

// Directories a first start creates below the program directory, each parent listed before its
// children.
const char* const kProgramDirs[] = {"daten", "Vorlagen", "DruckFV", "DruckFV/Bilder", "DruckFV/Dateien",
                                    "TBS", "TBS/Standard", "TBF"};

} // namespace

TEST_F(StartupTest, FirstStartCreatesSettingsFileAndDirectories)
{
    ScriptedServices script;
    InitProgramPaths(exe);
    const TPrgSettings& s = prg();
    EXPECT_EQ(s.prgpfad, home);
    EXPECT_EQ(s.projektpfad, home + QStringLiteral("daten/"));
    // Without a bzopath key, the second data path follows the project path.
    EXPECT_EQ(s.bzopfad, s.projektpfad);
    EXPECT_EQ(s.vorlagenpfad, home + QStringLiteral("Vorlagen/"));
    EXPECT_EQ(s.dfvpfad, home + QStringLiteral("DruckFV/"));
    EXPECT_EQ(s.tbspfad, home + QStringLiteral("TBS/"));
    EXPECT_EQ(s.tbfpfad, home + QStringLiteral("TBF/"));
    EXPECT_TRUE(s.aktprojekt.isEmpty());
    // A first start writes a settings file holding only the empty PathSettings section, with CRLF
    // line ends.
    EXPECT_EQ(tmp.read(QStringLiteral("velor.cfg")), QByteArray("[PathSettings]\r\n"));
    for (const char* d : kProgramDirs)
        EXPECT_TRUE(QFileInfo(tmp.file(QString::fromLatin1(d))).isDir()) << d;
    // No debug file is created unless one already exists.
    EXPECT_FALSE(QFileInfo::exists(tmp.file(QStringLiteral("velor.deb"))));
}

TEST_F(StartupTest, VelorHomeOverridesTheExecutableDirectory)
{
    ScriptedServices script;
    TempDir other;
    // VELOR_HOME replaces the executable's directory, and the trailing slash is added to it.
    qputenv("VELOR_HOME", other.path().toUtf8());
    InitProgramPaths(exe);
    qunsetenv("VELOR_HOME");
    EXPECT_EQ(prg().prgpfad, other.path() + u'/');
    EXPECT_TRUE(QFileInfo::exists(other.file(QStringLiteral("velor.cfg"))));
    EXPECT_FALSE(QFileInfo::exists(tmp.file(QStringLiteral("velor.cfg"))));
}

TEST_F(StartupTest, AspathRules)
{
    TempDir data;
    QDir().mkpath(data.file(QStringLiteral("ws")));
    struct Case {
        QString aspath;
        QString expected; // empty: the default below the program directory
    } cases[] = {
        {data.file(QStringLiteral("ws")), data.file(QStringLiteral("ws/"))},
        {data.file(QStringLiteral("ws/")), data.file(QStringLiteral("ws/"))},
        {QStringLiteral("/"), {}},
        {QStringLiteral("D:\\"), {}},
        {QStringLiteral("\\\\server\\share\\daten\\"), {}},
        {QStringLiteral("X:\\Daten\\VELOR"), {}},
        {QString(), {}},
        {QStringLiteral("andere"), home + QStringLiteral("andere/")},
    };
    // An existing absolute aspath is used with a slash appended, and a relative name is taken
    // below the program directory. A root, a drive letter, a UNC path, another system's drive path
    // or an empty value fall back to daten/ below the program directory.
    for (const Case& c : cases) {
        ScriptedServices script;
        // Each case starts from fresh settings so the previous case's path cannot remain.
        prg() = TPrgSettings{};
        writeSettings("[PathSettings]\r\naspath=" + c.aspath.toUtf8() + "\r\n");
        InitProgramPaths(exe);
        const QString expected = c.expected.isEmpty() ? home + QStringLiteral("daten/") : c.expected;
        EXPECT_EQ(prg().projektpfad, expected) << c.aspath.toStdString();
        EXPECT_EQ(prg().bzopfad, expected) << "bzopath missing follows aspath";
        // Whichever data root is chosen is created if it is missing.
        EXPECT_TRUE(QFileInfo(expected).isDir());
    }
}

TEST_F(StartupTest, BzopathIsReadSeparately)
{
    ScriptedServices script;
    TempDir b;
    // bzopath is read on its own and does not move the project path.
    writeSettings("[PathSettings]\r\nbzopath=" + b.path().toUtf8() + "\r\n");
    InitProgramPaths(exe);
    EXPECT_EQ(prg().projektpfad, home + QStringLiteral("daten/"));
    EXPECT_EQ(prg().bzopfad, b.path() + u'/');
}

TEST_F(StartupTest, DirectoryThatCannotBeCreatedIsReportedAndStartGoesOn)
{
    // A plain file named blocker makes blocker/daten impossible to create.
    tmp.write(QStringLiteral("blocker"), "a file, not a directory");
    writeSettings("[PathSettings]\r\naspath=" + tmp.file(QStringLiteral("blocker/daten")).toUtf8() + "\r\n");
    ScriptedServices script;
    // The error text names the directory with its trailing slash and is shown with an error icon.
    script.expectMessage(QStringLiteral("Das Projektverzeichnis ") + tmp.file(QStringLiteral("blocker/daten/")) +
                         QStringLiteral(" konnte nicht angelegt werden.\r\n\r\nBitte wenden Sie sich an Ihren "
                                        "Systemadministrator."));
    InitProgramPaths(exe);
    EXPECT_EQ(script.icons().at(0), MsgIcon::Error);
    // Start-up goes on after the error, so later directories such as TBS/Standard still exist.
    EXPECT_TRUE(QFileInfo(tmp.file(QStringLiteral("TBS/Standard"))).isDir());
}

TEST_F(StartupTest, DebugFileIsRestartedAndClosedOnlyWhenPresent)
{
    {
        // Without a debug file, close shows only the backup reminder and creates no file.
        ScriptedServices script;
        script.expectMessage(QStringLiteral("Bitte denken Sie an Ihre Datensicherung."));
        InitProgramPaths(exe);
        CloseProgram();
        EXPECT_FALSE(QFileInfo::exists(tmp.file(QStringLiteral("velor.deb"))));
    }
    // An existing debug file is emptied at start and begins with a header line carrying the
    // scripted clock's time.
    tmp.write(QStringLiteral("velor.deb"), "alter Inhalt\r\n");
    ScriptedServices script;
    script.setNow(QDateTime(QDate(2026, 3, 14), QTime(10, 30, 5)));
    script.expectMessage(QStringLiteral("Bitte denken Sie an Ihre Datensicherung."));
    InitProgramPaths(exe);
    const QByteArray started = tmp.read(QStringLiteral("velor.deb"));
    EXPECT_TRUE(started.startsWith("#--- VELOR Debugfile (Zeitpunkt: ")) << started.constData();
    EXPECT_TRUE(started.endsWith("10:30:05) ---\r\n")) << started.constData();
    EXPECT_FALSE(started.contains("alter Inhalt"));
    CloseProgram();
    const QByteArray closed = tmp.read(QStringLiteral("velor.deb"));
    EXPECT_TRUE(closed.startsWith(started));
    EXPECT_TRUE(closed.mid(started.size()).startsWith("#--- Dateiende (Zeitpunkt: "));
    // Exactly two line ends: one from the start header and one from the footer that close appends.
    EXPECT_EQ(closed.count("\r\n"), 2);
}

TEST_F(StartupTest, CommandLine)
{
    // MRL unlocks whatever its case, either after the file or as the only argument. A file is
    // announced, upper-cased, only when it exists and comes first. A missing file, a file given
    // second, or no argument leaves the choice locked.
    const QString bew = tmp.write(QStringLiteral("akte.bew"), "x");
    struct Case {
        QStringList args;
        bool announced;
        bool unlocked;
    } cases[] = {
        {{bew, QStringLiteral("MRL")}, true, true},
        {{bew, QStringLiteral("mrl")}, true, true},
        {{QStringLiteral("MrL")}, false, true},
        {{tmp.file(QStringLiteral("fehlt.BEW")), QStringLiteral("x")}, false, false},
        {{QStringLiteral("egal"), bew}, false, false},
        {{}, false, false},
    };
    for (const Case& c : cases) {
        // The flag is global, so it is locked again before each case.
        MethodChoiceLocked = true;
        ScriptedServices script;
        if (c.announced)
            script.expectMessage(QStringLiteral("Übergebener Dateiname: ") + bew.toUpper());
        ProcessCommandLine(c.args);
        EXPECT_EQ(MethodChoiceLocked, !c.unlocked) << c.args.join(u' ').toStdString();
    }
}

TEST_F(StartupTest, GarbageSettingsGiveDefaults)
{
    ScriptedServices script;
    // Binary junk, a bare '=' line, and out-of-range, non-numeric, empty or path-like values all
    // fall back to defaults. The one valid value, tabellenschriftgroesse=11, is kept.
    static const char raw[] = "\x00\xff\xfe garbage ]]]\r\n=\r\n[Ansicht]\r\ngbschriftgroesse=-12\r\n"
                             "memoschriftgroesse=99999999\r\neditorschriftgroesse=abc\r\ntabellenschriftgroesse=11\r\n"
                             "gbschriftname=\r\n[Global]\r\nresizebitmaps=-3\r\nlanguage=../../etc/passwd\r\n";
    // Subtracting one drops the terminating NUL, and the length constructor keeps the embedded NUL
    // byte at the start.
    writeSettings(QByteArray(raw, sizeof(raw) - 1));
    InitProgramPaths(exe);
    LoadProgramSettings();
    const TPrgSettings& s = prg();
    EXPECT_EQ(s.gbaumschriftgroesse, 8);
    EXPECT_EQ(s.memofelderschriftgroesse, 10);
    EXPECT_EQ(s.editorschriftgroesse, 10);
    EXPECT_EQ(s.tabellenschriftgroesse, 11);
    // Keys absent from the file, such as editorschriftname, keep their defaults as well.
    EXPECT_EQ(s.gbaumschriftname, QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(s.editorschriftname, QStringLiteral("Arial"));
    EXPECT_EQ(s.resizebitmaps, 2);
    EXPECT_EQ(s.language, QStringLiteral("Deutsch"));
    EXPECT_TRUE(s.tbflokal);
}

TEST_F(StartupTest, SaveWritesEveryKeyInOrderAndLoadReadsThemBack)
{
    ScriptedServices script;
    InitProgramPaths(exe);
    // With velor.cfg removed, the save writes a fresh file, so its whole content can be compared
    // exactly.
    Fs::remove(tmp.file(QStringLiteral("velor.cfg")));
    TPrgSettings& s = prg();
    s.tbflokal = false;
    s.language = QStringLiteral("English");
    s.resizebitmaps = 5;
    s.tabellenschriftgroesse = 12;
    s.letztedfv = QStringLiteral("/x/a.dfv");
    s.letztesbild = QStringLiteral("/bilder/foto.jpg");
    s.lastauswahldatei = QStringLiteral("sel.aad");
    ASSERT_TRUE(SaveProgramSettings());
    // Sections come in a fixed order and every key is written, even an empty one. Booleans are
    // written as 0 or 1 and lines end in CRLF. The path keys hold the paths start-up derived, each
    // with a trailing slash.
    const QString expected =
        QStringLiteral("[Ansicht]\r\ngbschriftname=MS Sans Serif\r\ngbschriftgroesse=8\r\nmemoschriftname=MS Sans "
                       "Serif\r\nmemoschriftgroesse=10\r\neditorschriftname=Arial\r\neditorschriftgroesse=10\r\n"
                       "tabellenschriftname=Arial\r\ntabellenschriftgroesse=12\r\n[PathSettings]\r\naspath=") +
        home + QStringLiteral("daten/\r\nbzopath=") + home + QStringLiteral("daten/\r\ntbspath=") + home +
        QStringLiteral("TBS/\r\ntbflocal=0\r\n[Global]\r\nlanguage=English\r\nresizebitmaps=5\r\n"
                       "[Report Settings]\r\nlast=/x/a.dfv\r\n[Profil Settings]\r\nlast=\r\n[Linked Picture]\r\n"
                       "file=/bilder/foto.jpg\r\n[History]\r\nlastxlsfile=\r\n[MultiAPAuswahl]\r\n"
                       "lastaadfile=sel.aad\r\n");
    EXPECT_EQ(QString::fromLatin1(tmp.read(QStringLiteral("velor.cfg"))), expected);

    const TPrgSettings saved = s;
    s = TPrgSettings{};
    // Only prgpfad is restored, which is enough for the load to find velor.cfg in home.
    s.prgpfad = home;
    LoadProgramSettings();
    EXPECT_FALSE(s.tbflokal);
    EXPECT_EQ(s.language, saved.language);
    EXPECT_EQ(s.resizebitmaps, 5);
    EXPECT_EQ(s.tabellenschriftgroesse, 12);
    EXPECT_EQ(s.letztedfv, saved.letztedfv);
    EXPECT_EQ(s.letztesbild, saved.letztesbild);
    EXPECT_EQ(s.lastauswahldatei, saved.lastauswahldatei);
}

TEST_F(StartupTest, SettingsFileThatCannotBeCreatedIsReported)
{
    ScriptedServices script;
    InitProgramPaths(exe);
    Fs::remove(tmp.file(QStringLiteral("velor.cfg")));
    // Every write now fails with EACCES, so the save cannot create velor.cfg and reports it.
    Fs::setWriteFaultHook([](const QString&) { return EACCES; });
    script.expectMessage(QStringLiteral("Die Datei zur Sicherung der Programmeinstellungen kann nicht angelegt "
                                        "werden.\r\n\r\nBitte sprechen Sie mit ihrem Administrator."));
    EXPECT_FALSE(SaveProgramSettings());
    EXPECT_FALSE(QFileInfo::exists(tmp.file(QStringLiteral("velor.cfg"))));
}

TEST_F(StartupTest, CloseRemovesOnlyTheLockOfTheOpenWorkSystem)
{
    // Two work systems, each locked; only the one that is open should lose its lock on close.
    const QString open = tmp.write(QStringLiteral("daten/00001/gesperrt.flg"), "Arbeitsplatz ist in Benutzung.\r\n");
    const QString other = tmp.write(QStringLiteral("daten/00002/gesperrt.flg"), "Arbeitsplatz ist in Benutzung.\r\n");
    {
        // With no open work system, close removes no lock and ends with the backup reminder as an
        // information message.
        ScriptedServices script;
        script.expectMessage(QStringLiteral("Bitte denken Sie an Ihre Datensicherung."));
        InitProgramPaths(exe);
        CloseProgram();
        EXPECT_TRUE(QFileInfo::exists(open));
        EXPECT_TRUE(QFileInfo::exists(other));
        EXPECT_EQ(script.icons().back(), MsgIcon::Information);
    }
    ScriptedServices script;
    script.expectMessage(QStringLiteral("Bitte denken Sie an Ihre Datensicherung."));
    // Naming daten/00001/ as the open work system makes close remove that lock alone. Close also
    // saves the settings, as the lastaadfile key in velor.cfg shows.
    prg().aktprojekt = tmp.file(QStringLiteral("daten/00001/"));
    CloseProgram();
    EXPECT_FALSE(QFileInfo::exists(open));
    EXPECT_TRUE(QFileInfo::exists(other));
    EXPECT_TRUE(IniFile(tmp.file(QStringLiteral("velor.cfg"))).valueExists(QStringLiteral("MultiAPAuswahl"),
                                                                           QStringLiteral("lastaadfile")));
}

// A stored path that start-up could not use as it stands (another system's path, a relative
// one) is the administrator's text: it is written back only when the user chose another.
TEST_F(StartupTest, StoredPathsSurviveExitUnlessChanged)
{
    ScriptedServices script;
    // aspath holds another system's drive path and bzopath a relative name; start-up uses daten/
    // and home/andere/ instead.
    writeSettings("[PathSettings]\r\naspath=X:\\Daten\\VELOR\r\nbzopath=andere\r\n");
    InitProgramPaths(exe);
    EXPECT_EQ(prg().projektpfad, home + QStringLiteral("daten/"));
    EXPECT_EQ(prg().bzopfad, home + QStringLiteral("andere/"));
    // Saving with the paths unchanged writes the stored texts back, not the paths start-up used.
    ASSERT_TRUE(SaveProgramSettings());
    {
        const IniFile ini(tmp.file(QStringLiteral("velor.cfg")));
        EXPECT_EQ(ini.readString("PathSettings", "aspath"), "X:\\Daten\\VELOR");
        EXPECT_EQ(ini.readString("PathSettings", "bzopath"), "andere");
    }
    TempDir chosen;
    // Once projektpfad changes, aspath takes the new path while the untouched bzopath keeps its
    // stored text.
    prg().projektpfad = chosen.path() + u'/';
    ASSERT_TRUE(SaveProgramSettings());
    const IniFile ini(tmp.file(QStringLiteral("velor.cfg")));
    EXPECT_EQ(ini.readString("PathSettings", "aspath"), chosen.path() + u'/');
    EXPECT_EQ(ini.readString("PathSettings", "bzopath"), "andere");
}

namespace {

// A program directory with the shipped sample beside the executable.
void shipSample(const TempDir& tmp)
{
    // The sample lies beside the executable with apinfo.dat, a tree file and a picture in a
    // subdirectory.
    tmp.write(QStringLiteral("Beispiel/apinfo.dat"), "[Arbeitssystem]\r\nAPlatz=Beispiel: Werkstatt\r\n");
    tmp.write(QStringLiteral("Beispiel/ABCDEF01.tre"), "[~Baumknoten]\r\nanzahl=0\r\n");
    tmp.write(QStringLiteral("Beispiel/Bilder/Org/b.jpg"), "jpg");
}

} // namespace

TEST_F(StartupTest, FirstStartCopiesTheSampleWorkSystemOnce)
{
    ScriptedServices script;
    shipSample(tmp);
    // A first start copies the sample, subdirectories included, into the first work-system
    // directory daten/00001/.
    InitProgramPaths(exe);
    EXPECT_EQ(tmp.read(QStringLiteral("daten/00001/apinfo.dat")),
              QByteArray("[Arbeitssystem]\r\nAPlatz=Beispiel: Werkstatt\r\n"));
    EXPECT_EQ(tmp.read(QStringLiteral("daten/00001/Bilder/Org/b.jpg")), QByteArray("jpg"));

    // Later starts (the settings file exists) copy nothing, even when the user deleted it.
    QDir(tmp.file(QStringLiteral("daten/00001"))).removeRecursively();
    // velor.cfg from the first start exists now, so this start copies nothing.
    InitProgramPaths(exe);
    EXPECT_TRUE(QDir(tmp.file(QStringLiteral("daten"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(StartupTest, SampleNeverEntersADataRootThatHoldsAWorkSystem)
{
    ScriptedServices script;
    shipSample(tmp);
    // A work system already in the data root stops the sample even on a first start and is left
    // unchanged.
    tmp.write(QStringLiteral("daten/00003/apinfo.dat"), "[Arbeitssystem]\r\nAPlatz=Eigenes\r\n");
    InitProgramPaths(exe);
    EXPECT_EQ(QDir(tmp.file(QStringLiteral("daten"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("00003")});
    EXPECT_EQ(tmp.read(QStringLiteral("daten/00003/apinfo.dat")), QByteArray("[Arbeitssystem]\r\nAPlatz=Eigenes\r\n"));
}

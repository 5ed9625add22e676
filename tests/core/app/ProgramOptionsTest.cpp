/*
 * Tests the program-options logic: finding language files and reading texts from them, mapping
 * picture quality, choosing and storing fonts, storing options into the global settings and into
 * the open work system's apinfo.dat, setting the data paths, and checking whether a folder holds
 * work systems. The fixture resets the process-wide prg() settings, points the program directory
 * at a temp home and drops the IniFile cache so each test reads its own files; TearDown resets
 * prg() again and removes any write-fault hook. ScriptedServices records and checks the messages
 * shown while options are stored.
 */
#include "app/ProgramOptions.h"

#include "ScriptedServices.h"
#include "TempDir.h"
#include "app/PrgSettings.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <cerrno>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

class ProgramOptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // prg() is shared by the whole process, so each test starts from defaults; prgpfad with
        // its trailing slash sends language lookups to home.
        prg() = TPrgSettings{};
        prg().prgpfad = home.path() + u'/';
        // Otherwise INI contents cached by an earlier test could be read in place of the files
        // written here.
        IniFile::dropCache();
    }
    void TearDown() override
    {
        prg() = TPrgSettings{};
        // The hook is global to Fs; left in place it would fail writes in later tests.
        Fs::setWriteFaultHook(nullptr);
    }
    // A work system with the given apinfo.dat file name, made the open one.
    QString openWorkSystem(const QString& apinfoName, const QByteArray& content)
    {
        // An empty apinfoName leaves the work-system folder without the file; aktprojekt keeps the
        // trailing slash.
        const QString dir = data.path() + QStringLiteral("/00001/");
        QDir().mkpath(dir);
        if (!apinfoName.isEmpty())
            data.write(QStringLiteral("00001/") + apinfoName, content);
        prg().aktprojekt = dir;
        return dir;
    }
    // Options as the dialog would hand them over: quality Hoch, four fonts, English, tbflokal off,
    // and the three names that go into apinfo.dat.
    TProgrammOptionen options() const
    {
        TProgrammOptionen o;
        o.qualitaet = BildQualitaet::Hoch;
        o.schriften = {
            TSchrift{QStringLiteral("Arial"), 9}, TSchrift{QStringLiteral("MS Sans Serif"), 10},
            TSchrift{QStringLiteral("Courier New"), 12}, TSchrift{QStringLiteral("Arial"), 7}};
        o.language = QStringLiteral("English");
        o.tbflokal = false;
        o.bezeichnungen = TBezeichnungen{QStringLiteral("Hinweise"), QStringLiteral("Stufe"),
                                         QStringLiteral("Extras")};
        return o;
    }
    // Hoch is stored as 6 (see the quality table), the third font becomes the editor font and the
    // size of the fourth the table font size.
    void expectOtherSettingsStored()
    {
        const TPrgSettings& s = prg();
        EXPECT_EQ(s.resizebitmaps, 6);
        EXPECT_EQ(s.language, QStringLiteral("English"));
        EXPECT_FALSE(s.tbflokal);
        EXPECT_EQ(s.editorschriftname, QStringLiteral("Courier New"));
        EXPECT_EQ(s.editorschriftgroesse, 12);
        EXPECT_EQ(s.tabellenschriftgroesse, 7);
    }

    TempDir home;
    TempDir data;
};

} // namespace

TEST_F(ProgramOptionsTest, LanguageListFollowsTheFilesOfTheProgramDirectory)
{
    // No language file: one disabled entry "Deutsch".
    TSprachAuswahl none = LanguageChoice(prg().prgpfad, QStringLiteral("English"));
    EXPECT_EQ(none.namen, QStringList{QStringLiteral("Deutsch")});
    EXPECT_EQ(none.index, 0);
    EXPECT_FALSE(none.aktiv);

    // Matching ignores case and names come out with a capital first letter, so deutsch.lif and
    // ENGLISH.LIF give Deutsch and English.
    home.write(QStringLiteral("deutsch.lif"), "");
    home.write(QStringLiteral("ENGLISH.LIF"), "");
    EXPECT_EQ(LanguageNames(prg().prgpfad),
              (QStringList{QStringLiteral("Deutsch"), QStringLiteral("English")}));

    // Empty names are skipped, names differing in case listed once, the name ends at the
    // first dot; other files do not count.
    home.write(QStringLiteral(".lif"), "");
    home.write(QStringLiteral("Deutsch.LIF"), "");
    home.write(QStringLiteral("français.v2.lif"), "");
    home.write(QStringLiteral("italiano.txt"), "");
    QDir(home.path()).mkdir(QStringLiteral("ordner.lif"));
    EXPECT_EQ(LanguageNames(prg().prgpfad),
              (QStringList{QStringLiteral("Deutsch"), QStringLiteral("English"),
                           QStringLiteral("Français")}));

    // The choice matches the stored language ignoring case; an unknown name falls back to index 0.
    const TSprachAuswahl english = LanguageChoice(prg().prgpfad, QStringLiteral("eNGLISH"));
    EXPECT_TRUE(english.aktiv);
    EXPECT_EQ(english.index, 1);
    EXPECT_EQ(LanguageChoice(prg().prgpfad, QStringLiteral("Klingon")).index, 0);
}

TEST_F(ProgramOptionsTest, LanguageTextFindsTheFileWhateverItsCase)
{
    // Without any .lif in home, the default text is returned; once DEUTSCH.LIF exists, its section
    // and key are matched ignoring case.
    EXPECT_EQ(LanguageText(QStringLiteral("Common"), QStringLiteral("changed"),
                           QStringLiteral("Geändert")),
              QStringLiteral("Geändert"));
    home.write(QStringLiteral("DEUTSCH.LIF"), "[Common]\r\nchanged=Anders\r\n");
    EXPECT_EQ(LanguageText(QStringLiteral("common"), QStringLiteral("CHANGED"),
                           QStringLiteral("Geändert")),
              QStringLiteral("Anders"));
    EXPECT_EQ(
        LanguageText(QStringLiteral("Common"), QStringLiteral("missing"), QStringLiteral("x")),
        QStringLiteral("x"));
    // A language name that is no bare file name never names a file.
    prg().language = QStringLiteral("../DEUTSCH");
    EXPECT_TRUE(LanguageFilePath(prg().language).isEmpty());
    EXPECT_FALSE(LanguageFile(prg().language).exists());
    EXPECT_EQ(
        LanguageText(QStringLiteral("Common"), QStringLiteral("changed"), QStringLiteral("d")),
        QStringLiteral("d"));
}

TEST_F(ProgramOptionsTest, PictureQualityIsShownAndStoredByTheTable)
{
    struct Case {
        int stored;
        BildQualitaet shown;
        int storedAgain;
    };
    // Stored values of 0 and below show as Maximal, 1 to 4 as Normal, 5 and above as Hoch; storing
    // back writes 0, 3 or 6, so for example 2 is shown as Normal and stored again as 3.
    const Case cases[] = {{-1, BildQualitaet::Maximal, 0}, {0, BildQualitaet::Maximal, 0},
                          {1, BildQualitaet::Normal, 3},   {2, BildQualitaet::Normal, 3},
                          {4, BildQualitaet::Normal, 3},   {5, BildQualitaet::Hoch, 6},
                          {6, BildQualitaet::Hoch, 6},     {7, BildQualitaet::Hoch, 6}};
    for (const Case& c : cases) {
        EXPECT_EQ(QualityOfResizeBitmaps(c.stored), c.shown) << c.stored;
        EXPECT_EQ(ResizeBitmapsOf(QualityOfResizeBitmaps(c.stored)), c.storedAgain) << c.stored;
    }
}

TEST_F(ProgramOptionsTest, FontsKeepTheirStoredNameAndWholePointSizes)
{
    const TSchrift arial{QStringLiteral("Arial"), 10};
    EXPECT_EQ(FontPanelText(TSchrift{QStringLiteral("MS Sans Serif"), 8}),
              QStringLiteral("MS Sans Serif (8)"));
    // Confirming the dialog on the look-alike it resolved to keeps the stored name.
    EXPECT_EQ(ChosenFont(arial, QStringLiteral("Liberation Sans"),
                         QStringLiteral("Liberation Sans"), 12.0),
              (TSchrift{QStringLiteral("Arial"), 12}));
    // The resolved family "arial" matches the stored Arial ignoring case, so the stored name and
    // size are kept.
    EXPECT_EQ(ChosenFont(arial, QStringLiteral("Liberation Sans"), QStringLiteral("arial"), 10.0),
              arial);
    // Another family is stored as chosen.
    EXPECT_EQ(
        ChosenFont(arial, QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Serif"), 10.0),
        (TSchrift{QStringLiteral("DejaVu Serif"), 10}));
    // Whole points within 4 to 96, halves to the even neighbour; no size keeps the stored one.
    const std::pair<double, int> sizes[] = {
        {3.4, 4}, {10.5, 10}, {11.5, 12}, {96.4, 96}, {200.0, 96}};
    // 3.4 rises to the minimum 4, 10.5 goes to 10 and 11.5 to 12, and 200 drops to 96; -1 below
    // keeps the stored 10.
    for (const auto& [points, whole] : sizes)
        EXPECT_EQ(ChosenFont(arial, {}, QStringLiteral("Arial"), points).groesse, whole) << points;
    EXPECT_EQ(ChosenFont(arial, {}, QStringLiteral("Arial"), -1.0).groesse, 10);

    // Default settings give MS Sans Serif 8 first and Arial 8 fourth; the second entry maps to the
    // memo-field font, and reading the settings back returns the same four fonts.
    TPrgSettings s;
    auto fonts = FontSettings(s);
    EXPECT_EQ(fonts[0], (TSchrift{QStringLiteral("MS Sans Serif"), 8}));
    EXPECT_EQ(fonts[3], (TSchrift{QStringLiteral("Arial"), 8}));
    fonts[1] = TSchrift{QStringLiteral("Courier New"), 11};
    SetFontSettings(s, fonts);
    EXPECT_EQ(s.memofelderschriftname, QStringLiteral("Courier New"));
    EXPECT_EQ(s.memofelderschriftgroesse, 11);
    EXPECT_EQ(FontSettings(s), fonts);
}

TEST_F(ProgramOptionsTest, StoringWithoutWorkSystemWritesNoApinfo)
{
    ScriptedServices script;
    // With no open work system, StoreProgramOptions succeeds and creates nothing under the data
    // folder.
    EXPECT_TRUE(StoreProgramOptions(options()));
    expectOtherSettingsStored();
    EXPECT_TRUE(QDir(data.path()).isEmpty());
}

TEST_F(ProgramOptionsTest, StoringWritesTheNamesIntoTheWorkSystemFoundUnderAnyCase)
{
    ScriptedServices script;
    // apinfo.dat named in upper case; ReadBezeichnungen returns the given defaults while the file
    // has no [Bezeichnungen] section.
    const QString dir =
        openWorkSystem(QStringLiteral("APINFO.DAT"), "[Arbeitssystem]\r\nAPlatz=Presse\r\n");
    EXPECT_EQ(
        ReadBezeichnungen(dir, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}),
        (TBezeichnungen{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_TRUE(StoreProgramOptions(options()));
    expectOtherSettingsStored();
    // The existing upper-case file is updated, with [Bezeichnungen] appended after its content,
    // and no lower-case second file is added.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("APINFO.DAT")});
    EXPECT_EQ(data.read(QStringLiteral("00001/APINFO.DAT")),
              QByteArray(
                  "[Arbeitssystem]\r\nAPlatz=Presse\r\n[Bezeichnungen]\r\nerlaeuterung=Hinweise\r\n"
                  "einstufung=Stufe\r\nerschw_bed=Extras\r\n"));
    EXPECT_EQ(ReadBezeichnungen(dir, {}), *options().bezeichnungen);
}

TEST_F(ProgramOptionsTest, MissingApinfoIsCreatedWithTheViewSection)
{
    ScriptedServices script;
    // No apinfo.dat at all: it is created as apinfo.dat with an empty [Ansicht] section ahead of
    // the names.
    openWorkSystem({}, {});
    EXPECT_TRUE(StoreProgramOptions(options()));
    EXPECT_EQ(
        data.read(QStringLiteral("00001/apinfo.dat")),
        QByteArray("[Ansicht]\r\n[Bezeichnungen]\r\nerlaeuterung=Hinweise\r\neinstufung=Stufe\r\n"
                   "erschw_bed=Extras\r\n"));
}

TEST_F(ProgramOptionsTest, AnArchiveIsNeverWritten)
{
    ScriptedServices script;
    const QByteArray before("[Arbeitssystem]\r\nAPlatz=Archiv\r\n");
    openWorkSystem(QStringLiteral("apinfo.dat"), before);
    // With isarchiv set, the call still succeeds and stores the other settings, but apinfo.dat
    // keeps its bytes.
    prg().isarchiv = true;
    EXPECT_TRUE(StoreProgramOptions(options()));
    expectOtherSettingsStored();
    EXPECT_EQ(data.read(QStringLiteral("00001/apinfo.dat")), before);
}

TEST_F(ProgramOptionsTest, AnUnwritableWorkSystemIsReportedAndTheOtherSettingsStored)
{
    // The message comes in the language just stored.
    home.write(QStringLiteral("english.lif"), "[Messages]\r\nmsg02=Kaputt.\r\n");
    // Runs once without and once with an existing apinfo.dat; in both runs the write to the work
    // system fails.
    for (const bool exists : {false, true}) {
        SCOPED_TRACE(exists);
        ScriptedServices script;
        // msg02 comes from english.lif because English was stored before the failure is reported;
        // the administrator line is appended after a blank line.
        script.expectMessage(
            QStringLiteral("Kaputt.\r\n\r\nBitte sprechen Sie mit ihrem Administrator."));
        openWorkSystem(exists ? QStringLiteral("apinfo.dat") : QString(), "[Arbeitssystem]\r\n");
        // Any write whose path contains 00001 fails with EACCES; 0 lets writes to other paths go
        // through.
        Fs::setWriteFaultHook(
            [](const QString& p) { return p.contains(QStringLiteral("00001")) ? EACCES : 0; });
        EXPECT_FALSE(StoreProgramOptions(options()));
        Fs::setWriteFaultHook(nullptr);
        expectOtherSettingsStored();
        // Exactly one message with the error icon, and every scripted expectation used.
        EXPECT_EQ(script.icons(), std::vector<MsgIcon>{MsgIcon::Error});
        EXPECT_TRUE(script.allUsed());
    }
}

TEST_F(ProgramOptionsTest, ChosenPathsKeepTheirCaseAndAreMarkedChanged)
{
    EXPECT_FALSE(prg().projektpfadGeaendert);
    // A trailing slash is added, the case is kept and the changed flag set; the BZO path already
    // ending in a slash is stored unchanged.
    SetProjektpfad(QStringLiteral("/Mnt/Sicherung/Daten"));
    EXPECT_EQ(prg().projektpfad, QStringLiteral("/Mnt/Sicherung/Daten/"));
    EXPECT_TRUE(prg().projektpfadGeaendert);
    EXPECT_FALSE(prg().bzopfadGeaendert);
    SetBzopfad(QStringLiteral("/Srv/BZO/"));
    EXPECT_EQ(prg().bzopfad, QStringLiteral("/Srv/BZO/"));
    EXPECT_TRUE(prg().bzopfadGeaendert);
}

TEST_F(ProgramOptionsTest, ARootHoldsWorkSystemsOnlyWithAWorkSystemInIt)
{
    // An empty root holds no work systems, and a work-system folder does not either, since its
    // Bilder subfolder has no apinfo.dat; the root counts once a subfolder holds one.
    EXPECT_FALSE(HoldsWorkSystems(data.path()));
    // A work system picked by mistake: its sub-folders are no work systems.
    data.write(QStringLiteral("00001/apinfo.dat"), "[Arbeitssystem]\r\nAPlatz=Presse\r\n");
    data.write(QStringLiteral("00001/Bilder/x.jpg"), "x");
    EXPECT_FALSE(HoldsWorkSystems(data.path() + QStringLiteral("/00001")));
    EXPECT_TRUE(HoldsWorkSystems(data.path()));
    EXPECT_TRUE(EmptyRootQuestion().startsWith(
        QStringLiteral("Der gewählte Ordner enthält keine Arbeitssysteme.")));
}

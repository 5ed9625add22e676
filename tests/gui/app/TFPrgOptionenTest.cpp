/*
 * Tests the program options dialog: the settings it shows, language choice from .lif files with
 * live translation, the save question on cancel or close, choosing root paths, fonts kept by their
 * stored names, label names of the open work system, and the main window following a language
 * change. SetUp points every program path into two temporary directories and writes a German and
 * an English language file. kEnglish holds only a few keys, so the tests can see the dialog fall
 * back to German text. openWorkSystem writes apinfo.dat and sets aktprojekt directly, without a
 * main window or lock.
 */
#include "gui/app/TFPrgOptionen.h"

#include "ScriptedServices.h"
#include "TempDir.h"
#include "app/PrgSettings.h"
#include "app/Startup.h"
#include "gui/app/TFInfo.h"
#include "gui/app/TFMain.h"
#include "gui/common/DirtyMarker.h"
#include "gui/text/RunDialog.h"
#include "ini/IniFile.h"
#include "platform/FontNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

// Only some keys are translated. Texts without a key, such as the table font button, stay German.
const QByteArray kEnglish = "[Settings]\r\ntab1=General\r\nlbreg2=Rating\r\nasdir=Pick the root\r\n"
                            "[Buttons]\r\ncancel=Cancel\r\nselectfont=Font...\r\n"
                            "[Common]\r\nchanged=Changed\r\n[Messages]\r\nmsg01=Save?\r\n";

struct TFPrgOptionenTest : ::testing::Test {
    void SetUp() override
    {
        qunsetenv("VELOR_HOME");
        prg() = TPrgSettings{};
        IniFile::dropCache();
        TPrgSettings& s = prg();
        // prgpfad ends in a slash, and the template, print and TBS/TBF paths are built from it.
        // The work-system root lies in the second directory.
        s.prgpfad = home.path() + u'/';
        s.projektpfad = data.path() + QStringLiteral("/daten/");
        s.bzopfad = s.projektpfad;
        s.vorlagenpfad = s.prgpfad + QStringLiteral("Vorlagen/");
        s.dfvpfad = s.prgpfad + QStringLiteral("DruckFV/");
        s.tbspfad = s.prgpfad + QStringLiteral("TBS/");
        s.tbfpfad = s.prgpfad + QStringLiteral("TBF/");
        // The two files differ in case; the combo still offers both languages.
        home.write(QStringLiteral("deutsch.lif"), "[Main]\r\n");
        home.write(QStringLiteral("ENGLISH.LIF"), kEnglish);
    }
    void TearDown() override
    {
        setDialogRunner({});
        prg() = TPrgSettings{};
    }
    QString openWorkSystem(const QByteArray& apinfo)
    {
        data.write(QStringLiteral("daten/00001/apinfo.dat"), apinfo);
        prg().aktprojekt = data.path() + QStringLiteral("/daten/00001/");
        return prg().aktprojekt;
    }
    static QString tabText(TFPrgOptionen& dlg, const char* page)
    {
        // The tab is looked up through its page's object name, so the check does not depend on the
        // order of the tabs.
        return dlg.PageControl1->tabText(
            dlg.PageControl1->indexOf(dlg.findChild<QWidget*>(QString::fromLatin1(page))));
    }

    TempDir home;
    TempDir data;
};

} // namespace

TEST_F(TFPrgOptionenTest, ShowsTheSettings)
{
    ScriptedServices script;
    // Shown with the normal-quality button checked. OK then stores 3, the value of that button,
    // not the 2 set here.
    prg().resizebitmaps = 2;
    // A local TBF setting disables the TBF path panel.
    prg().tbflokal = true;
    prg().gbaumschriftname = QStringLiteral("MS Sans Serif");
    prg().tabellenschriftgroesse = 11;
    TFPrgOptionen dlg;
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("VELOR"));
    EXPECT_EQ(dlg.PageControl1->currentIndex(), 0);
    EXPECT_EQ(dlg.ComboBoxSprache->count(), 2);
    EXPECT_EQ(dlg.ComboBoxSprache->itemText(0), QStringLiteral("Deutsch"));
    EXPECT_EQ(dlg.ComboBoxSprache->itemText(1), QStringLiteral("English"));
    EXPECT_EQ(dlg.ComboBoxSprache->currentText(), QStringLiteral("Deutsch"));
    EXPECT_TRUE(dlg.ComboBoxSprache->isEnabled());
    EXPECT_EQ(dlg.PanelASPfad->text(), prg().projektpfad);
    EXPECT_EQ(dlg.PanelPrgPfad->text(), prg().prgpfad);
    EXPECT_EQ(dlg.PanelTBFPfad->text(), prg().tbfpfad);
    EXPECT_TRUE(dlg.CheckBoxTBFLokal->isChecked());
    EXPECT_FALSE(dlg.PanelTBFPfad->isEnabled());
    EXPECT_TRUE(dlg.RBNormaleQualitaet->isChecked());
    // Panels show the stored name and size as text, while their font is the family that name is
    // drawn with.
    EXPECT_EQ(dlg.fontPanels[0]->text(), QStringLiteral("MS Sans Serif (8)"));
    EXPECT_EQ(dlg.fontPanels[3]->text(), QStringLiteral("Arial (11)"));
    EXPECT_EQ(QFontInfo(dlg.fontPanels[3]->font()).family(), QStringLiteral("Liberation Sans"));
    // No work system is open, so the page with the label names is hidden.
    EXPECT_FALSE(dlg.bezeichnungenShown());
    EXPECT_FALSE(dlg.marker()->isDirty());
    // Only OK reacts to Return.
    EXPECT_TRUE(dlg.BtnOK->isDefault());
    // Only OK is auto-default, so Return never triggers another button.
    for (QPushButton* b : dlg.findChildren<QPushButton*>())
        EXPECT_EQ(b->autoDefault(), b == dlg.BtnOK) << b->objectName().toStdString();
    EXPECT_EQ(dlg.BtnOK->toolTip(), QStringLiteral("Änderungen speichern"));
    EXPECT_EQ(dlg.BtnASVerzeichnis->toolTip(), QStringLiteral("Pfad für Arbeitssysteme auswählen"));

    // OK without touching anything stores the shown quality.
    dlg.BtnOK->click();
    EXPECT_EQ(prg().resizebitmaps, 3);
    // Saving unchanged settings asks nothing.
    EXPECT_TRUE(script.messages().isEmpty());
}

TEST_F(TFPrgOptionenTest, WithoutLanguageFilesOnlyGermanIsOffered)
{
    ScriptedServices script;
    // With neither language file present, only German is offered. OK then replaces the stored
    // English setting.
    QFile::remove(home.file(QStringLiteral("deutsch.lif")));
    QFile::remove(home.file(QStringLiteral("ENGLISH.LIF")));
    prg().language = QStringLiteral("English");
    TFPrgOptionen dlg;
    dlg.show();
    EXPECT_EQ(dlg.ComboBoxSprache->count(), 1);
    EXPECT_EQ(dlg.ComboBoxSprache->currentText(), QStringLiteral("Deutsch"));
    EXPECT_FALSE(dlg.ComboBoxSprache->isEnabled());
    dlg.BtnOK->click();
    EXPECT_EQ(prg().language, QStringLiteral("Deutsch"));
}

TEST_F(TFPrgOptionenTest, LanguageSwitchesLiveAndIsRestoredWhenNotSaved)
{
    ScriptedServices script;
    TFPrgOptionen dlg;
    dlg.show();
    // The language at opening is kept so that it can be restored when the change is not saved.
    EXPECT_EQ(dlg.altlanguage, QStringLiteral("Deutsch"));
    dlg.ComboBoxSprache->setCurrentIndex(1);
    // Choosing a language takes effect at once, before the dialog is confirmed.
    EXPECT_EQ(prg().language, QStringLiteral("English"));
    EXPECT_EQ(tabText(dlg, "TabSheetAllgemein"), QStringLiteral("General"));
    EXPECT_EQ(dlg.BtnAbbrechen->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(dlg.fontButtons[0]->text(), QStringLiteral("Font..."));
    EXPECT_EQ(dlg.fontButtons[3]->text(),
              QStringLiteral("Schrift wählen")); // the table font has no key
    EXPECT_EQ(dlg.marker()->text(), QStringLiteral("Changed"));
    EXPECT_EQ(dlg.geaendertstr, QStringLiteral("Changed"));

    // Back to German: keys its file lacks show the German text again.
    dlg.ComboBoxSprache->setCurrentIndex(0);
    EXPECT_EQ(tabText(dlg, "TabSheetAllgemein"), QStringLiteral("Allgemeines"));
    EXPECT_EQ(dlg.BtnAbbrechen->text(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(dlg.marker()->text(), QStringLiteral("Geändert"));

    // Cancel asks in the language shown; Cancel keeps the dialog, No restores the language.
    dlg.ComboBoxSprache->setCurrentIndex(1);
    // Cancel on the save question keeps the dialog open and the new language active.
    script.expectMessage(QStringLiteral("Save?"), mrCancel);
    dlg.BtnAbbrechen->click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(prg().language, QStringLiteral("English"));
    // No closes the dialog and restores the language from altlanguage.
    script.expectMessage(QStringLiteral("Save?"), mrNo);
    dlg.BtnAbbrechen->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(prg().language, QStringLiteral("Deutsch"));
    EXPECT_TRUE(script.allUsed());
}

TEST_F(TFPrgOptionenTest, YesToTheSaveQuestionStores)
{
    ScriptedServices script;
    TFPrgOptionen dlg;
    dlg.show();
    dlg.RBHoheQualitaet->setChecked(true);
    // The click unchecks the box, so the default settings have it checked. Unchecking it enables
    // the path panel.
    dlg.CheckBoxTBFLokal->click();
    EXPECT_TRUE(dlg.PanelTBFPfad->isEnabled());
    script.expectMessage(QStringLiteral("Wollen Sie die Änderungen speichern ?"), mrYes);
    // Closing a changed dialog asks to save; Yes stores the changes as OK would.
    dlg.close();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(prg().resizebitmaps, 6);
    EXPECT_FALSE(prg().tbflokal);
    EXPECT_TRUE(script.allUsed());
}

TEST_F(TFPrgOptionenTest, ChosenRootTakesEffectAtOnceAndKeepsItsCase)
{
    ScriptedServices script;
    // The backup folder holds work system 00003, while Leer holds only a plain file.
    data.write(QStringLiteral("Sicherung/Daten/00003/apinfo.dat"),
               "[Arbeitssystem]\r\nAPlatz=Presse\r\n");
    data.write(QStringLiteral("Leer/x.txt"), "x");
    const QString oldRoot = prg().projektpfad;
    TFPrgOptionen dlg;
    dlg.show();

    // A folder without work systems: No leaves the root alone.
    script.expectDirectory(data.file(QStringLiteral("Leer")));
    script.expectMessage(
        QStringLiteral("Der gewählte Ordner enthält keine Arbeitssysteme.\r\n\r\nWollen Sie ihn "
                       "trotzdem verwenden?"),
        mrNo);
    dlg.BtnASVerzeichnis->click();
    EXPECT_EQ(prg().projektpfad, oldRoot);
    EXPECT_FALSE(prg().projektpfadGeaendert);
    ASSERT_FALSE(script.fileRequests().empty());
    EXPECT_EQ(script.fileRequests().back().caption, QStringLiteral("AS-Verzeichnis auswählen"));
    // The folder dialog starts at the current root.
    EXPECT_EQ(script.fileRequests().back().directory, oldRoot);

    // A backup folder holding work systems is taken without a question, in its own case.
    script.expectDirectory(data.file(QStringLiteral("Sicherung/Daten")));
    dlg.BtnASVerzeichnis->click();
    // The chosen folder is stored with a trailing slash and in the case it was given.
    const QString newRoot = data.file(QStringLiteral("Sicherung/Daten/"));
    EXPECT_EQ(prg().projektpfad, newRoot);
    EXPECT_TRUE(prg().projektpfadGeaendert);
    EXPECT_EQ(dlg.PanelASPfad->text(), newRoot);

    script.expectDirectory(data.file(QStringLiteral("Leer")));
    // The BZO path takes a folder without work systems without asking, since no message is
    // scripted.
    dlg.BtnBZOPfad->click();
    EXPECT_EQ(script.fileRequests().back().caption, QStringLiteral("BZO-Pfad auswählen"));
    EXPECT_EQ(prg().bzopfad, data.file(QStringLiteral("Leer/")));
    EXPECT_TRUE(prg().bzopfadGeaendert);

    // Choosing paths is no change of the dialog: cancelling asks nothing and keeps them.
    EXPECT_FALSE(dlg.marker()->isDirty());
    dlg.BtnAbbrechen->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(prg().projektpfad, newRoot);
    EXPECT_TRUE(script.allUsed());
}

TEST_F(TFPrgOptionenTest, FontsAreKeptByName)
{
    ScriptedServices script;
    TFPrgOptionen dlg;
    dlg.show();
    // Confirming on the family the stored name is drawn with keeps the stored name.
    const QString drawn = ResolveFontFamily(QStringLiteral("MS Sans Serif"));
    script.expectFont(QFont(drawn, 9));
    dlg.fontButtons[0]->click();
    EXPECT_EQ(dlg.fontPanels[0]->text(), QStringLiteral("MS Sans Serif (9)"));
    // A new font size marks the dialog as changed.
    EXPECT_TRUE(dlg.marker()->isDirty());
    // Another family is taken as chosen; cancelling the font dialog changes nothing.
    script.expectFont(QFont(QStringLiteral("DejaVu Serif"), 14));
    dlg.fontButtons[3]->click();
    EXPECT_EQ(dlg.fontPanels[3]->text(), QStringLiteral("DejaVu Serif (14)"));
    // nullopt stands for a cancelled font dialog; the panel keeps its default.
    script.expectFont(std::nullopt);
    dlg.fontButtons[2]->click();
    EXPECT_EQ(dlg.fontPanels[2]->text(), QStringLiteral("Arial (10)"));
    dlg.BtnOK->click();
    // OK stores the kept name together with the size that was picked for it.
    EXPECT_EQ(prg().gbaumschriftname, QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(prg().gbaumschriftgroesse, 9);
    EXPECT_EQ(prg().tabellenschriftname, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(prg().tabellenschriftgroesse, 14);
    EXPECT_EQ(prg().editorschriftname, QStringLiteral("Arial"));
}

// A stored name is shown in the family the print draws it with (not whatever the system's
// font matching picks for it), and confirming the font dialog as offered keeps the name.
TEST_F(TFPrgOptionenTest, StoredFontNamesAreDrawnLikeThePrintDrawsThem)
{
    // Each stored name is paired with the family expected to be drawn. nullptr takes whatever
    // family the system resolves for the offered font.
    const struct {
        const char* stored;
        const char* drawn;
    } cases[] = {{"Arial", "Liberation Sans"},
                 {"Helvetica", "Liberation Sans"},
                 {"Courier", "Liberation Mono"},
                 {"times new roman", "Liberation Serif"},
                 {"MS Sans Serif", nullptr}}; // the system's sans font
    for (const auto& c : cases) {
        const QString stored = QString::fromLatin1(c.stored);
        // The font the dialog is offered; answered unchanged, as a user who only confirms.
        const QFont offered = FontFromStoredName(stored, 12);
        const QString drawn = c.drawn ? QString::fromLatin1(c.drawn) : QFontInfo(offered).family();
        prg().tabellenschriftname = stored;
        prg().tabellenschriftgroesse = 12;
        // A fresh script and dialog for each case, so one case cannot use another's scripted
        // answers.
        ScriptedServices script;
        TFPrgOptionen dlg;
        dlg.show();
        EXPECT_EQ(QFontInfo(dlg.fontPanels[3]->font()).family(), drawn) << c.stored;
        EXPECT_EQ(dlg.fontPanels[3]->text(), stored + QStringLiteral(" (12)"));
        script.expectFont(offered);
        dlg.fontButtons[3]->click();
        // Confirming unchanged keeps even a lower-case stored spelling.
        EXPECT_EQ(dlg.fontPanels[3]->text(), stored + QStringLiteral(" (12)")) << c.stored;
        dlg.BtnOK->click();
        EXPECT_EQ(prg().tabellenschriftname, stored);
        EXPECT_TRUE(script.allUsed());
    }
}

TEST_F(TFPrgOptionenTest, HintPageNamesOfTheOpenWorkSystem)
{
    ScriptedServices script;
    // English, so unset names default from the English file. EditReg3 has no key there and shows
    // German.
    prg().language = QStringLiteral("English");
    const QString dir = openWorkSystem(
        "[Arbeitssystem]\r\nAPlatz=Presse\r\n[Bezeichnungen]\r\nerlaeuterung=Hinweis\r\n");
    TFPrgOptionen dlg;
    dlg.show();
    ASSERT_TRUE(dlg.bezeichnungenShown());
    EXPECT_EQ(dlg.EditReg1->text(), QStringLiteral("Hinweis"));
    EXPECT_EQ(dlg.EditReg2->text(), QStringLiteral("Rating")); // default from the language file
    EXPECT_EQ(dlg.EditReg3->text(), QStringLiteral("Erschwerende Bedingungen"));
    EXPECT_FALSE(dlg.EditReg1->isReadOnly());
    dlg.EditReg3->setText(QStringLiteral("Erschwernisse"));
    // setText does not emit textEdited, so the signal is sent by hand to mark the field as edited
    // by the user.
    Q_EMIT dlg.EditReg3->textEdited(dlg.EditReg3->text());
    EXPECT_TRUE(dlg.marker()->isDirty());
    dlg.BtnOK->click();
    // OK writes all three names, including unchanged defaults, into the work system's apinfo.dat.
    const IniFile apinfo(dir + QStringLiteral("apinfo.dat"));
    EXPECT_EQ(apinfo.readString(QStringLiteral("Bezeichnungen"), QStringLiteral("erlaeuterung")),
              QStringLiteral("Hinweis"));
    EXPECT_EQ(apinfo.readString(QStringLiteral("Bezeichnungen"), QStringLiteral("einstufung")),
              QStringLiteral("Rating"));
    EXPECT_EQ(apinfo.readString(QStringLiteral("Bezeichnungen"), QStringLiteral("erschw_bed")),
              QStringLiteral("Erschwernisse"));
}

TEST_F(TFPrgOptionenTest, AnArchiveShowsTheNamesReadOnly)
{
    ScriptedServices script;
    const QByteArray content("[Bezeichnungen]\r\nerlaeuterung=Alt\r\n");
    const QString dir = openWorkSystem(content);
    // In an archive the names are read-only and apinfo.dat stays byte for byte unchanged, while
    // other settings are still stored.
    prg().isarchiv = true;
    TFPrgOptionen dlg;
    dlg.show();
    ASSERT_TRUE(dlg.bezeichnungenShown());
    EXPECT_TRUE(dlg.EditReg1->isReadOnly());
    dlg.RBHoheQualitaet->setChecked(true);
    dlg.BtnOK->click();
    EXPECT_EQ(prg().resizebitmaps, 6);
    EXPECT_EQ(data.read(QStringLiteral("daten/00001/apinfo.dat")), content);
}

TEST_F(TFPrgOptionenTest, MainWindowFollowsTheLanguageAfterTheDialog)
{
    ScriptedServices script;
    // The English file gets a menu key, so the main menu can show the switch.
    home.write(QStringLiteral("ENGLISH.LIF"), kEnglish + "[MainMenu]\r\nfilemenu=&File\r\n");
    TFInfo info;
    TFMain main(home.file(QStringLiteral("velor")), {}, &info);
    main.FormShow();
    ASSERT_TRUE(main.EinstProgrammItem->isEnabled());

    // Switched and cancelled with No: the German menu stays.
    setDialogRunner([&](QDialog& d) {
        auto& dlg = dynamic_cast<TFPrgOptionen&>(d);
        dlg.show();
        dlg.ComboBoxSprache->setCurrentIndex(1);
        script.expectMessage(QStringLiteral("Save?"), mrNo);
        dlg.BtnAbbrechen->click();
        return dlg.result();
    });
    main.EinstProgrammItem->trigger();
    EXPECT_EQ(main.DateiMenu->title(), QStringLiteral("&Datei"));
    EXPECT_EQ(prg().language, QStringLiteral("Deutsch"));

    // Switched and confirmed: the menu follows at once and the language is written at exit.
    setDialogRunner([&](QDialog& d) {
        auto& dlg = dynamic_cast<TFPrgOptionen&>(d);
        dlg.show();
        dlg.ComboBoxSprache->setCurrentIndex(1);
        dlg.BtnOK->click();
        return dlg.result();
    });
    main.EinstProgrammItem->trigger();
    EXPECT_EQ(main.DateiMenu->title(), QStringLiteral("&File"));
    script.expectMessage(QStringLiteral("Datensicherung"));
    main.close();
    // The confirmed language is written to velor.cfg when the window closes.
    EXPECT_EQ(IniFile(home.file(QStringLiteral("velor.cfg")))
                  .readString(QStringLiteral("Global"), QStringLiteral("language")),
              QStringLiteral("English"));
    EXPECT_TRUE(script.allUsed());
}

/*
 * Checks that ApplyLanguage relabels the main window from a .lif file and falls back to the
 * built-in German texts when the file or a key is missing. It also checks that the shipped
 * deutsch.lif and english.lif hold exactly the keys the program reads. The fixture resets program
 * settings and the INI cache and clears VELOR_HOME; language files go into a temporary home.
 * texts() snapshots every label the main window's language keys touch, so whole window states can
 * be compared at once. Tests that open a window expect the backup reminder before closing it.
 */
#include "gui/app/ApplyLanguage.h"

#include "ScriptedServices.h"
#include "TempDir.h"
#include "app/PrgSettings.h"
#include "gui/app/TFInfo.h"
#include "gui/app/TFMain.h"
#include "gui/app/TFPrgOptionen.h"
#include "gui/assessment/RatingGrid.h"
#include "ini/IniFile.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

struct ApplyLanguageTest : ::testing::Test {
    void SetUp() override
    {
        // Each test starts from default settings with no home directory taken from the
        // environment.
        qunsetenv("VELOR_HOME");
        prg() = TPrgSettings{};
        IniFile::dropCache();
    }
    void TearDown() override { prg() = TPrgSettings{}; }

    // Every text the main window's language keys relabel, keyed by control and kind.
    static std::map<QString, QString> texts(TFMain& main)
    {
        std::map<QString, QString> t;
        t[QStringLiteral("longtitle")] = main.longtitle;
        // Keys with an empty control name are skipped. Each control is looked up as a menu, an
        // action, a button and a label in that order, and the first match supplies its text.
        for (const TSprachSchluessel& k : MainWindowLanguageKeys()) {
            const QString c = QString::fromLatin1(k.control);
            if (c.isEmpty())
                continue;
            if (auto* m = main.findChild<QMenu*>(c))
                t[c] = m->title();
            else if (auto* a = main.findChild<QAction*>(c))
                t[c] = a->text();
            else if (auto* b = main.findChild<QAbstractButton*>(c))
                t[c] = b->text() + u'#' + b->toolTip() + u'#' + b->statusTip();
            else if (auto* l = main.findChild<QLabel*>(c))
                t[c] = l->text();
        }
        return t;
    }

    TempDir home;
};

// Section and key as one name, for comparing key sets.
QString keyName(const QString& section, const QString& key)
{
    // Lower-casing both parts lets key sets be compared regardless of the case used in the files.
    return section.toLower() + u'/' + key.toLower();
}

} // namespace

TEST_F(ApplyLanguageTest, RelabelsMenusAndToolPanelFromTheLanguageFile)
{
    ScriptedServices script;
    TFInfo info;
    TFMain main(home.file(QStringLiteral("velor")), {}, &info);
    const auto german = texts(main);
    // The 51 entries are the long title, one heading, 11 tool buttons and 38 menu captions.
    EXPECT_EQ(german.size(), 51u); // long title, heading, 11 tool buttons, 38 menu captions

    // A missing file changes nothing.
    ApplyLanguage(main, QStringLiteral("English"));
    EXPECT_EQ(texts(main), german);

    // An empty file shows the built-in German texts: the table agrees with the window.
    home.write(QStringLiteral("leer.lif"), "");
    // The empty file changes nothing, so the defaults in the key table equal the texts the window
    // was built with.
    ApplyLanguage(main, QStringLiteral("Leer"));
    EXPECT_EQ(texts(main), german);

    // The file name is upper case while the language is "English"; it is still found. "hnew" has a
    // '|' and splits into tool tip and status tip, while "hopen" has none and supplies both.
    home.write(QStringLiteral("ENGLISH.LIF"),
               "[Main]\r\nlongtitle=VELOR - Risk\r\n"
               "[MainMenu]\r\nfilemenu=&File\r\nfileexit=E&xit\r\n"
               "[Toolbar]\r\ntitle=Tasks\r\ncnew=New\r\n"
               "hnew=Create|Creates a work system\r\nhopen=Open one\r\n");
    ApplyLanguage(main, QStringLiteral("English"));
    EXPECT_EQ(main.DateiMenu->title(), QStringLiteral("&File"));
    // The '&' before F in the caption gives the Alt+F mnemonic.
    EXPECT_EQ(QKeySequence::mnemonic(main.DateiMenu->title()), QKeySequence(Qt::ALT | Qt::Key_F));
    EXPECT_EQ(QKeySequence::mnemonic(main.DateiBeendenItem->text()),
              QKeySequence(Qt::ALT | Qt::Key_X));
    EXPECT_EQ(main.findChild<QLabel*>(QStringLiteral("LabelFunktionen"))->text(),
              QStringLiteral("Tasks"));
    QAbstractButton* neu = main.toolButton(QStringLiteral("SBtnNeu"));
    EXPECT_EQ(neu->text(), QStringLiteral("New"));
    EXPECT_EQ(neu->toolTip(), QStringLiteral("Create"));
    EXPECT_EQ(neu->statusTip(), QStringLiteral("Creates a work system"));
    QAbstractButton* oeffnen = main.toolButton(QStringLiteral("SBtnOeffnen"));
    EXPECT_EQ(oeffnen->toolTip(), QStringLiteral("Open one"));
    EXPECT_EQ(oeffnen->statusTip(), QStringLiteral("Open one"));
    // Keys the file lacks keep the German text; the buttons without keys are untouched.
    EXPECT_EQ(main.BearbeitenMenu->title(), QStringLiteral("&Bearbeiten"));
    EXPECT_EQ(main.toolButton(QStringLiteral("SBtnGefStoffe"))->text(),
              QStringLiteral("Gefahrstoffe"));
    EXPECT_EQ(main.longtitle, QStringLiteral("VELOR - Risk"));
    // longtitle only reaches the window title once UpdateMenuState runs.
    main.UpdateMenuState();
    EXPECT_EQ(main.windowTitle(), QStringLiteral("VELOR - Risk"));

    // Switching to a language whose file lacks a key gives the German text back at once.
    home.write(QStringLiteral("deutsch.lif"), "[Toolbar]\r\ncnew=Neu\r\n");
    ApplyLanguage(main, QStringLiteral("Deutsch"));
    EXPECT_EQ(main.DateiMenu->title(), QStringLiteral("&Datei"));
    EXPECT_EQ(neu->text(), QStringLiteral("Neu"));
    EXPECT_EQ(neu->toolTip(), QStringLiteral("Neues Arbeitssystem anlegen"));
    EXPECT_TRUE(neu->statusTip().isEmpty());
    EXPECT_EQ(main.longtitle, kLongTitle);
    script.expectMessage(QStringLiteral("Datensicherung"));
    main.close();
}

TEST_F(ApplyLanguageTest, StartAppliesTheStoredLanguage)
{
    ScriptedServices script;
    // The stored language is lower case, while the file is named English.lif.
    home.write(QStringLiteral("velor.cfg"), "[Global]\r\nlanguage=english\r\n");
    home.write(QStringLiteral("English.lif"), "[MainMenu]\r\nhelpmenu=&Help\r\n");
    TFInfo info;
    TFMain main(home.file(QStringLiteral("velor")), {}, &info);
    // The constructor does not apply the language; FormShow does.
    EXPECT_EQ(main.HilfeMenu->title(), QStringLiteral("&Hilfe"));
    main.FormShow();
    EXPECT_EQ(main.HilfeMenu->title(), QStringLiteral("&Help"));
    script.expectMessage(QStringLiteral("Datensicherung"));
    main.close();
}

// The shipped German file holds every section and key the program reads, each with the
// built-in text; the English file holds the same keys (the calendar always reads German).
TEST_F(ApplyLanguageTest, ShippedLanguageFilesHoldEveryKey)
{
    // Maps each lower-cased section/key to its German text: the window keys, the options dialog
    // keys, the editor buttons, the rating grid texts and the calendar.
    std::map<QString, QString> expected; // section/key -> German text
    auto add = [&](const char* section, const char* key, const QString& text) {
        expected[keyName(QString::fromLatin1(section), QString::fromLatin1(key))] = text;
    };
    for (const TSprachSchluessel& k : MainWindowLanguageKeys())
        add(k.section, k.key, k.defaultText());
    for (const TSprachSchluessel& k : TFPrgOptionen::LanguageKeys())
        add(k.section, k.key, k.defaultText());
    // Texts of the assessment editor and its rating grid.
    const std::pair<const char*, const char*> editorButtons[] = {
        {"save", "Speichern"},
        {"prev", "Vorgänger"},
        {"next", "Nachfolger"},
        {"profil", "Gefährdungsprofil"},
        {"extended", "Bearbeiten"},
        {"newsubnode", "Neuer Untereintrag"},
        {"movedown", "Eine Ebene tiefer"},
        {"newprevnode", "Neuer Eintrag vorher"},
        {"newnextnode", "Neuer Eintrag nachher"},
        {"nodelabel", "Eintragtext ändern"},
        {"deletenode", "Eintrag löschen"},
        {"template", "Als neue Vorlage ..."},
        {"noscore", "Keine Einstufung"},
        {"setflag", "Markierung setzen"},
        {"blanking", "Ignorieren"}};
    for (const auto& [key, text] : editorButtons)
        add("Buttons", key, QString::fromUtf8(text));
    add("BtnHints", "ok", QStringLiteral("Änderungen speichern|"));
    add("ClassHazards", "title", QStringLiteral("Einstufung der Gefährdungen "));
    add("ClassHazards", "assessment", QStringLiteral("Bewertung nach:"));
    add("ClassHazards", "factors", QStringLiteral("Gefährdungsfaktoren"));
    add("ClassHazards", "consequences", QStringLiteral("Folgen"));
    add("ClassHazards", "danger", QStringLiteral("Gefährdung"));
    add("ClassHazards", "duration", QStringLiteral("Dauer"));
    add("ClassHazards", "0-6-0", QStringLiteral("ständig"));
    const char* const columns[5][4] = {{"keine", "Folgen", "", ""},
                                       {"Bagatell-", "folgen", "", ""},
                                       {"Verletzungs-/", "Erkrankungs-", "folgen", ""},
                                       {"leichter", "bleibender", "Gesundheits-", "schaden"},
                                       {"schwerer", "bleibender", "Gesundheits-", "schaden, Tod"}};
    // Grid header keys run from 0-0-2a to 0-0-6d: c+2 gives columns 2..6 and a..d the four lines,
    // making 20 keys, some with empty text.
    for (int c = 0; c < 5; ++c)
        for (int line = 0; line < 4; ++line)
            expected[keyName(QStringLiteral("ClassHazards"),
                             QStringLiteral("0-0-%1%2").arg(c + 2).arg(QChar(u'a' + line)))] =
                QString::fromUtf8(columns[c][line]);
    add("Calendar", "Title", QStringLiteral("Kalender"));
    const char* const months[12][2] = {
        {"Jan", "Januar"},    {"Feb", "Februar"}, {"Mar", "März"},     {"Apr", "April"},
        {"May", "Mai"},       {"Jun", "Juni"},    {"Jul", "Juli"},     {"Aug", "August"},
        {"Sep", "September"}, {"Oct", "Oktober"}, {"Nov", "November"}, {"Dec", "Dezember"}};
    for (const auto& m : months)
        add("Calendar", m[0], QString::fromUtf8(m[1]));

    // Reads every section and key of a language file into the same lower-cased form as the
    // expected map.
    auto keysOf = [](const IniFile& lif) {
        std::map<QString, QString> found;
        for (const QString& section : lif.readSections())
            for (const QString& key : lif.readSection(section))
                found[keyName(section, key)] = lif.readString(section, key);
        return found;
    };
    const IniFile deutsch(QStringLiteral(VELOR_SOURCE_DIR "/data/deutsch.lif"));
    ASSERT_TRUE(deutsch.exists());
    // Equality of the two maps means no missing key, no extra key and each text equal to the
    // built-in one.
    EXPECT_EQ(keysOf(deutsch), expected);

    const IniFile english(QStringLiteral(VELOR_SOURCE_DIR "/data/english.lif"));
    ASSERT_TRUE(english.exists());
    std::set<QString> englishKeys, germanKeys;
    for (const auto& [k, v] : keysOf(english)) {
        englishKeys.insert(k);
        // English values may be empty only for the grid header lines, whose German counterparts
        // are empty too.
        EXPECT_FALSE(v.isEmpty() && !k.startsWith(QStringLiteral("classhazards/0-0-")))
            << k.toStdString();
    }
    // Calendar keys are left out of the English comparison.
    for (const auto& [k, v] : expected)
        if (!k.startsWith(QStringLiteral("calendar/")))
            germanKeys.insert(k);
    EXPECT_EQ(englishKeys, germanKeys);
}

// The shipped German file gives the rating grid exactly its built-in texts.
TEST_F(ApplyLanguageTest, ShippedGermanFileChangesNoGridText)
{
    // The built-in grid must be constructed before prgpfad points at data/; the second grid then
    // reads the shipped file. prgpfad is reset in TearDown.
    RatingGrid builtIn;
    prg().prgpfad = QStringLiteral(VELOR_SOURCE_DIR "/data/");
    RatingGrid shipped;
    for (int c = 0; c < builtIn.columnCount(); ++c)
        EXPECT_EQ(shipped.headerLines(c), builtIn.headerLines(c)) << c;
    for (int r = 0; r < builtIn.rowCount(); ++r)
        EXPECT_EQ(shipped.labelLines(r), builtIn.labelLines(r)) << r;
}

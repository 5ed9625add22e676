/*
 * Tests the measure area of an assessment node. showRating fills the controls from a NodeRating
 * without emitting ratingChanged, storeInto writes back only the measure fields, and each user
 * edit emits ratingChanged. The fixture points program settings at a temporary folder that holds
 * the work system 00001 and a TBS folder. Dialogs the area opens go to a runner installed with
 * setDialogRunner, which plays the user and returns the dialog result. Further tests cover the
 * follow-up calendar, person lists read from work-system text files, enabling by leaf, inner-node
 * and archive state, the settings page for the three extra area names, text modules and the
 * Details variant.
 */
#include "gui/assessment/MeasureArea.h"

#include "ScriptedServices.h"
#include "TempDir.h"
#include "app/PrgSettings.h"
#include "gui/common/TFKalender.h"
#include "gui/text/RunDialog.h"
#include "gui/text/TFMemoEditor.h"
#include "gui/text/TFRTFEdit.h"
#include "gui/text/TFTBSOpenDlg.h"
#include "gui/text/TextModuleButtons.h"
#include "platform/Services.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextCursor>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

// Counts the emissions of one signal while it lives.
struct Count {
    // Connects in the constructor and disconnects in the destructor, so a Count declared inside a
    // loop body counts only that iteration's emissions.
    template <typename Signal> Count(MeasureArea* area, Signal signal)
    {
        c = QObject::connect(area, signal, [this] { ++n; });
    }
    ~Count() { QObject::disconnect(c); }
    int count() const { return n; }
    int n = 0;
    QMetaObject::Connection c;
};

class MeasureAreaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // prg() is global state; the copy taken here is restored in TearDown.
        saved = prg();
        prg().prgpfad = dir.path() + "/prg/";
        prg().tbspfad = dir.path() + "/prg/TBS/";
        prg().aktprojekt = dir.path() + "/00001/";
        // A minimal apinfo.dat in the folder that aktprojekt names.
        dir.write("00001/apinfo.dat", "[Arbeitssystem]\r\n");
        // The calendar opens on this scripted day when no follow-up date is stored.
        script.setNow(QDateTime(QDate(2026, 3, 14), QTime(9, 0)));
    }
    void TearDown() override
    {
        // The runner is cleared before the settings are restored, so no later dialog reaches a
        // lambda that captured this test's locals.
        setDialogRunner({});
        prg() = saved;
    }

    // Sends only a left-button press at (4,4) straight to the widget, with no release; for memos
    // the tests target the viewport, which receives the mouse events.
    static void click(QWidget* w)
    {
        const QPointF at(4, 4);
        QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    }

    // Fills every measure field except morg, which keeps its default; the hazard and rating fields
    // stay default so the storeInto checks can tell the two groups apart.
    static NodeRating fullRating()
    {
        NodeRating r;
        r.mte = true;
        r.mper = true;
        r.mzus = {false, true, true};
        r.untThema = true;
        r.mverantwortlich = "Frau Ämter";
        r.mpruefer = "Herr Prüf";
        r.mfestlegen = "01.02.2026";
        r.mdurchfuehren = "bald";
        r.mgeprueft = "03.04.2026";
        r.merledigt = true;
        r.mwiedervorlage = dayNumberOf(QDate(2026, 5, 6));
        // Stored with CRLF line ends, which the memo shows as single newlines; the round trip in
        // the first test only compares equal if storeInto writes CRLF again.
        r.mbeschreibung = "Schutzhandschuhe\r\ntragen";
        r.manmerkung = "erste\r\n\r\ndritte Zeile";
        return r;
    }

    ScriptedServices script;
    TempDir dir;
    TPrgSettings saved;
};

// Compares the measure fields and the hazard and rating fields alike, so one check proves that
// storeInto wrote the former and left the latter alone.
bool operator==(const NodeRating& a, const NodeRating& b)
{
    return a.mte == b.mte && a.morg == b.morg && a.mper == b.mper && a.mzus == b.mzus &&
           a.untThema == b.untThema && a.mverantwortlich == b.mverantwortlich &&
           a.mpruefer == b.mpruefer && a.mfestlegen == b.mfestlegen &&
           a.mdurchfuehren == b.mdurchfuehren && a.mgeprueft == b.mgeprueft &&
           a.merledigt == b.merledigt && a.mwiedervorlage == b.mwiedervorlage &&
           a.mbeschreibung == b.mbeschreibung && a.manmerkung == b.manmerkung &&
           a.gefBeschreibung == b.gefBeschreibung && a.zeile == b.zeile && a.spalte == b.spalte &&
           a.severity == b.severity && a.likelihood == b.likelihood;
}

} // namespace

TEST_F(MeasureAreaTest, ShowsAndStoresTheMeasureFieldsWithoutSignalling)
{
    MeasureArea area;
    Count changed(&area, &MeasureArea::ratingChanged);
    const NodeRating shown = fullRating();
    area.showRating(shown);
    // Filling the controls programmatically must not count as a user change.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(area.EditWiedervorlage->text(), "06.05.2026");
    EXPECT_EQ(area.MemoMBeschreibung->toPlainText(), "Schutzhandschuhe\ntragen");
    EXPECT_EQ(area.ComboBoxVerantwortlich->currentText(), "Frau Ämter");

    // Only the measure fields are taken; the hazard and rating fields stay as they are.
    NodeRating back;
    back.gefBeschreibung = "Gefahr";
    back.zeile = 3;
    back.severity = 7;
    area.storeInto(back);
    NodeRating expected = shown;
    expected.gefBeschreibung = "Gefahr";
    expected.zeile = 3;
    expected.severity = 7;
    EXPECT_TRUE(back == expected);

    // An empty rating clears every field, and a stored number that is no date is kept as is.
    NodeRating odd;
    odd.mwiedervorlage = 12;
    area.showRating(odd);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(area.EditWiedervorlage->text(), "");
    EXPECT_FALSE(area.CheckBoxUnterweisung->isChecked());
    // Storing into a fully filled rating must give exactly odd: every measure field is
    // overwritten, and the number 12 survives although its field showed nothing.
    NodeRating cleared = fullRating();
    area.storeInto(cleared);
    EXPECT_TRUE(cleared == odd);
}

TEST_F(MeasureAreaTest, EveryKindOfControlMarksTheRatingChanged)
{
    MeasureArea area;
    area.showRating(fullRating());
    // One action per kind of control, each checked against a fresh Count.
    const std::vector<std::pair<const char*, std::function<void()>>> edits = {
        {"Technik", [&] { area.CheckBoxTechnik->click(); }},
        {"Organisation", [&] { area.CheckBoxOrganisation->click(); }},
        {"Personal", [&] { area.CheckBoxPersonal->click(); }},
        {"Zusatz 1", [&] { area.CheckBoxZusatz[0]->click(); }},
        {"Zusatz 3", [&] { area.CheckBoxZusatz[2]->click(); }},
        {"ist Unterw.-Thema", [&] { area.CheckBoxUnterweisung->click(); }},
        {"Erledigt", [&] { area.CheckBoxErledigt->click(); }},
        {"Beschreibung", [&] { area.MemoMBeschreibung->textCursor().insertText("x"); }},
        {"Anmerkung", [&] { area.MemoMAnmerkung->textCursor().insertText("x"); }},
        {"Verantwortlich", [&] { area.ComboBoxVerantwortlich->setEditText("Neu"); }},
        {"Pruefer", [&] { area.ComboBoxPruefer->setEditText("Neu"); }},
        {"Festlegen", [&] { area.EditFestlegen->insert("1"); }},
        {"Durchfuehren", [&] { area.EditDurchfuehren->insert("1"); }},
        {"Geprueft", [&] { area.EditGeprueft->insert("1"); }},
        {"Wiedervorlage click", [&] { click(area.EditWiedervorlage); }},
        {"Zusatzbereich name", [&] { area.EditZ[1]->insert("B"); }},
    };
    for (const auto& [name, edit] : edits) {
        Count changed(&area, &MeasureArea::ratingChanged);
        edit();
        // At least one emission, since a single edit may emit more than once.
        EXPECT_GE(changed.count(), 1) << name;
    }
    // The clicks toggled flags from fullRating: untThema and merledigt go from true to false, and
    // morg from its default to true.
    NodeRating r;
    area.storeInto(r);
    EXPECT_FALSE(r.untThema);
    EXPECT_FALSE(r.merledigt);
    EXPECT_TRUE(r.morg);
    EXPECT_EQ(r.mverantwortlich, "Neu");
}

TEST_F(MeasureAreaTest, CalendarStoresClearsOrKeepsTheFollowUpDateAndAlwaysMarksTheChange)
{
    MeasureArea area;
    area.showRating(fullRating());
    struct Case {
        const char* name;
        std::function<void(TFKalender&)> answer;
        QString text;
    };
    // Order matters: OK stores a date, Cancel must keep that date although another one was
    // selected, and No clears it; every case expects exactly one ratingChanged, even Cancel.
    const Case cases[] = {
        {"OK",
         [](TFKalender& k) {
             k.MonthCalendar1->setSelectedDate(QDate(2027, 1, 2));
             k.BtnOK->click();
         },
         "02.01.2027"},
        {"Cancel",
         [](TFKalender& k) {
             k.MonthCalendar1->setSelectedDate(QDate(2028, 1, 2));
             k.BtnAbbrechen->click();
         },
         "02.01.2027"},
        {"No", [](TFKalender& k) { k.BtnKeinDatum->click(); }, ""},
    };
    QDate opened;
    QString title;
    for (const Case& c : cases) {
        // Plays the calendar: records its title and the date it opened on, applies the case's
        // answer and returns the dialog result.
        setDialogRunner([&](QDialog& d) {
            auto& k = dynamic_cast<TFKalender&>(d);
            k.show();
            title = k.windowTitle();
            opened = k.shownDate();
            c.answer(k);
            return k.result();
        });
        Count changed(&area, &MeasureArea::ratingChanged);
        area.SBtnKalender->click();
        EXPECT_EQ(changed.count(), 1) << c.name;
        EXPECT_EQ(area.EditWiedervorlage->text(), c.text) << c.name;
        EXPECT_EQ(title, "Wiedervorlage");
    }
    // The stored date is where the calendar opens.
    EXPECT_EQ(opened, QDate(2027, 1, 2));
    NodeRating r;
    area.storeInto(r);
    // After the No case the stored follow-up number is 0.
    EXPECT_EQ(r.mwiedervorlage, 0);

    setDialogRunner([&](QDialog& d) {
        auto& k = dynamic_cast<TFKalender&>(d);
        k.show();
        opened = k.shownDate();
        k.BtnOK->click();
        return k.result();
    });
    // Without a date it opens on today.
    area.SBtnKalender->click();
    // With no date stored, the calendar opens on the scripted day, and OK then stores that day's
    // number.
    EXPECT_EQ(opened, QDate(2026, 3, 14));
    area.storeInto(r);
    EXPECT_EQ(r.mwiedervorlage, dayNumberOf(QDate(2026, 3, 14)));
}

TEST_F(MeasureAreaTest, PersonListsComeFromTheWorkSystemAndAreEditedAsPlainText)
{
    // Only the responsible-person list has a file here; it holds two names with CRLF endings.
    dir.write("00001/VERANTW.TXT", "Frau A\r\nHerr B\r\n");
    MeasureArea area;
    area.ComboBoxPruefer->setEditText("getippt");
    area.setWorkSystemDir(prg().aktprojekt);
    ASSERT_EQ(area.ComboBoxVerantwortlich->count(), 2);
    EXPECT_EQ(area.ComboBoxVerantwortlich->itemText(1), "Herr B");
    // Without a Pruefer file the combo has no items but keeps the text typed before
    // setWorkSystemDir.
    EXPECT_EQ(area.ComboBoxPruefer->count(), 0);
    EXPECT_EQ(area.ComboBoxPruefer->currentText(), "getippt");

    QString file;
    QString title;
    bool rtf = true;
    // Plays the list editor: records its file, title and RTF flag, writes three names the way the
    // user's save would, and rejects. The area still reloads the list from disk.
    setDialogRunner([&](QDialog& d) {
        auto& ed = dynamic_cast<TFRTFEdit&>(d);
        file = ed.FFileName;
        title = ed.nodbtitel;
        rtf = ed.allowrtf;
        // What the user saves in the editor.
        dir.write("00001/Pruefer.txt", "Pr\xfc"
                                       "fer 1\r\nPr\xfc"
                                       "fer 2\r\nPr\xfc"
                                       "fer 3");
        return int(QDialog::Rejected);
    });
    Count changed(&area, &MeasureArea::ratingChanged);
    area.SBtnPruefer->click();
    EXPECT_EQ(file, prg().aktprojekt + "Pruefer.txt");
    EXPECT_EQ(title, "Liste mit Pruefern bearbeiten");
    EXPECT_FALSE(rtf);
    ASSERT_EQ(area.ComboBoxPruefer->count(), 3);
    EXPECT_EQ(area.ComboBoxPruefer->itemText(0), QString::fromUtf8("Prüfer 1"));
    EXPECT_EQ(area.ComboBoxPruefer->currentText(), "getippt");
    // Editing a person list does not change the rating, and the typed text stays.
    EXPECT_EQ(changed.count(), 0);

    // The runner is still installed, so this click records the responsible list's file and title.
    area.SBtnVerantwortlich->click();
    EXPECT_EQ(file, prg().aktprojekt + "VERANTW.TXT");
    EXPECT_EQ(title, "Liste mit Verantwortlichen bearbeiten");
}

TEST_F(MeasureAreaTest, LeafArchiveAndTextModuleButtons)
{
    MeasureArea area;
    area.showRating(fullRating());
    Count entered(&area, &MeasureArea::fieldEntered);
    // One control of each kind that follows the leaf and archive state.
    QWidget* controls[] = {
        area.MemoMBeschreibung, area.MemoMAnmerkung,       area.CheckBoxTechnik,
        area.CheckBoxZusatz[2], area.CheckBoxUnterweisung, area.ComboBoxVerantwortlich,
        area.SBtnPruefer,       area.EditGeprueft,         area.EditWiedervorlage,
        area.SBtnKalender,      area.CheckBoxErledigt};
    // True when any text-module or editor button of either memo is enabled.
    auto tbsOn = [&] {
        return area.TBSMBeschreibung->BtnTBSEinfuegen->isEnabled() ||
               area.TBSMBeschreibung->BtnTBSSpeichern->isEnabled() ||
               area.BtnMBeschreibungBearbeiten->isEnabled() ||
               area.TBSMAnmerkung->BtnTBSEinfuegen->isEnabled() ||
               area.BtnMAnmerkungBearbeiten->isEnabled();
    };

    // A leaf: everything editable; the buttons of a text field wake when it is clicked.
    for (QWidget* w : controls)
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(tbsOn());
    click(area.MemoMBeschreibung->viewport());
    // A click into the description memo emits fieldEntered once and wakes only that memo's
    // buttons.
    EXPECT_EQ(entered.count(), 1);
    EXPECT_TRUE(area.TBSMBeschreibung->BtnTBSEinfuegen->isEnabled());
    EXPECT_TRUE(area.BtnMBeschreibungBearbeiten->isEnabled());
    EXPECT_FALSE(area.TBSMAnmerkung->BtnTBSEinfuegen->isEnabled());
    area.disableTextModuleButtons();
    EXPECT_FALSE(tbsOn());
    click(area.MemoMBeschreibung->viewport());
    // The click re-enabled the buttons, and switching the page must turn them off again.
    area.PageControlMassnahme->setCurrentIndex(1);
    EXPECT_FALSE(tbsOn()) << "another page was entered";

    // An inner node: everything off, text fields on grey.
    area.setLeaf(false);
    for (QWidget* w : controls)
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // Disabled memos get a non-white base colour in the disabled palette.
    EXPECT_NE(area.MemoMBeschreibung->palette().color(QPalette::Disabled, QPalette::Base),
              QColor(Qt::white));
    click(area.MemoMAnmerkung->viewport());
    EXPECT_FALSE(tbsOn());

    // An archive: off even for a leaf, and the buttons never wake.
    area.setLeaf(true);
    // Archive state overrides leaf state.
    area.setArchive(true);
    for (QWidget* w : controls)
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    click(area.MemoMBeschreibung->viewport());
    click(area.MemoMAnmerkung->viewport());
    EXPECT_FALSE(tbsOn());
    // The name fields on the settings page are disabled as well.
    EXPECT_FALSE(area.EditZ[0]->isEnabled());
    area.setArchive(false);
    for (QWidget* w : controls)
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
}

TEST_F(MeasureAreaTest, SettingsPageOnlyInEditModeAndItsNamesBecomeTheCaptions)
{
    MeasureArea area;
    QTabWidget* pages = area.PageControlMassnahme;
    // The names become the captions of the three extra checkboxes at once.
    area.setAreaNames({"Lärm", "Staub", "(unbelegt)"});
    EXPECT_EQ(area.CheckBoxZusatz[0]->text(), QString::fromUtf8("Lärm"));
    EXPECT_EQ(area.CheckBoxZusatz[2]->text(), "(unbelegt)");
    const int settings = pages->indexOf(area.TabEinstellungen);
    EXPECT_EQ(pages->tabText(settings), "Einstellungen");
    // The settings tab exists but stays hidden outside edit mode.
    EXPECT_FALSE(pages->isTabVisible(settings));

    area.setEditMode(true);
    EXPECT_TRUE(pages->isTabVisible(settings));
    pages->setCurrentIndex(settings);
    // Typing a name changes no caption until the settings page is left; index 2 is just another
    // page.
    area.EditZ[1]->setText("Hitze");
    EXPECT_EQ(area.CheckBoxZusatz[1]->text(), "Staub") << "only leaving the page copies the names";
    pages->setCurrentIndex(2);
    EXPECT_EQ(area.CheckBoxZusatz[1]->text(), "Hitze");

    pages->setCurrentIndex(settings);
    area.EditZ[2]->setText("Kälte");
    // Leaving edit mode while on the settings page copies the names, hides the tab and moves to
    // the first page.
    area.setEditMode(false);
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_FALSE(pages->isTabVisible(settings));
    EXPECT_EQ(area.CheckBoxZusatz[2]->text(), QString::fromUtf8("Kälte"));
    EXPECT_EQ(area.areaNames(), (std::array<QString, 3>{"Lärm", "Hitze", "Kälte"}));

    // Leaving edit mode on another page keeps that page.
    area.setEditMode(true);
    pages->setCurrentIndex(1);
    area.setEditMode(false);
    EXPECT_EQ(pages->currentIndex(), 1);
    area.showFirstPage();
    EXPECT_EQ(pages->currentIndex(), 0);
}

TEST_F(MeasureAreaTest, TextModulesAndTheMemoEditorMarkTheRatingChanged)
{
    dir.write("prg/TBS/Standard/Brille.tbs", "Schutzbrille tragen");
    MeasureArea area;
    area.show();
    area.showRating(fullRating());
    Count changed(&area, &MeasureArea::ratingChanged);

    // The click wakes the description's text-module buttons, and moving the cursor to the end
    // makes the module appear at the end of the text.
    click(area.MemoMBeschreibung->viewport());
    area.MemoMBeschreibung->moveCursor(QTextCursor::End);
    // Plays the text-module dialog: selects the item named exactly Brille and presses OK.
    setDialogRunner([](QDialog& d) {
        auto& dlg = dynamic_cast<TFTBSOpenDlg&>(d);
        dlg.show();
        const auto found = dlg.ListBoxTBS->findItems("Brille", Qt::MatchExactly);
        EXPECT_EQ(found.size(), 1);
        if (!found.isEmpty())
            dlg.ListBoxTBS->setCurrentItem(found.first());
        dlg.BtnOK->click();
        return dlg.result();
    });
    const int before = changed.count();
    area.TBSMBeschreibung->BtnTBSEinfuegen->click();
    EXPECT_GT(changed.count(), before);
    EXPECT_TRUE(area.MemoMBeschreibung->toPlainText().endsWith("Schutzbrille tragen"));

    // Switching the page turns the buttons off, so the remarks memo is clicked after the switch to
    // wake its edit button.
    area.PageControlMassnahme->setCurrentIndex(2);
    click(area.MemoMAnmerkung->viewport());
    QString title;
    // Plays the memo editor: records its title, replaces the text and presses OK.
    setDialogRunner([&](QDialog& d) {
        auto& ed = dynamic_cast<TFMemoEditor&>(d);
        ed.show();
        title = ed.windowTitle();
        ed.Memo1->setPlainText("neu");
        ed.BtnOK->click();
        return ed.result();
    });
    Count edited(&area, &MeasureArea::ratingChanged);
    area.BtnMAnmerkungBearbeiten->click();
    EXPECT_EQ(title, QString::fromUtf8("Schutzziel / Maßnahmenvorschlag  - Anmerkung"));
    EXPECT_GE(edited.count(), 1);
    NodeRating r;
    area.storeInto(r);
    EXPECT_EQ(r.manmerkung, "neu");
}

TEST_F(MeasureAreaTest, DetailsVariantHasPlainPersonFieldsAndNoInstructionTopic)
{
    // The Details variant builds no instruction-topic box and no person combos or list buttons;
    // plain line edits take the place of the person combos.
    MeasureArea area(MeasureArea::Variant::Details, nullptr);
    EXPECT_EQ(area.CheckBoxUnterweisung, nullptr);
    EXPECT_EQ(area.ComboBoxVerantwortlich, nullptr);
    EXPECT_EQ(area.SBtnPruefer, nullptr);
    ASSERT_NE(area.EditVerantwortlich, nullptr);
    area.showRating(fullRating());
    EXPECT_EQ(area.EditPruefer->text(), "Herr Prüf");
    Count changed(&area, &MeasureArea::ratingChanged);
    area.EditVerantwortlich->setText("Jemand");
    // Exactly one emission per setText on a plain person field.
    EXPECT_EQ(changed.count(), 1);
    NodeRating r;
    // Preset to true so the check below shows that storeInto leaves untThema alone in this
    // variant.
    r.untThema = true;
    area.storeInto(r);
    EXPECT_TRUE(r.untThema) << "the details leave the instruction topic alone";
    EXPECT_EQ(r.mverantwortlich, "Jemand");
}

/*
 * Builds the measure panel of a rating in two variants: the Editor variant has editable person
 * combo boxes filled from the work system's person lists plus the Unterweisung box, the Details
 * variant plain line edits instead. showRating fills the widgets from a NodeRating and storeInto
 * copies them back, converting memo line ends between CRLF and LF. Each user edit runs changed(),
 * which emits ratingChanged only while the m_loading counter is zero; every programmatic fill
 * raises that counter, so showing a node is not taken for an edit. m_leaf and m_archive decide
 * through updateEnabling what can be edited, and the text-module buttons follow the memo that was
 * last entered.
 */
#include "gui/assessment/MeasureArea.h"

#include "core/platform/FileSystem.h"
#include "core/platform/Path.h"
#include "core/platform/Services.h"
#include "core/worksystem/PersonLists.h"
#include "gui/common/TFKalender.h"
#include "gui/text/RunDialog.h"
#include "gui/text/TFMemoEditor.h"
#include "gui/text/TFRTFEdit.h"
#include "gui/text/TextModuleButtons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace velor {

namespace {

// Group title in both variants and, in the Editor variant, the prefix of the memo editor's title;
// its trailing space is kept in both uses.
const QString kGroupCaption = QStringLiteral("Schutzziel / Maßnahmenvorschlag ");

// Stored texts use CRLF line ends while the memo works with LF: a stored "a\r\nb" is shown as
// "a\nb", and toStoredText turns it back.
QString fromStoredText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

QString toStoredText(QString text)
{
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

// Disabled text fields show a grey ground instead of the white of editable ones.
void greyWhenDisabled(QWidget* w)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Disabled, QPalette::Base,
                 pal.color(QPalette::Disabled, QPalette::Window));
    w->setPalette(pal);
}

// Sets the object name and returns the same widget, so creating, naming and assigning fit into one
// expression.
template <typename T> T* named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

// The one-argument constructor always builds the Editor variant.
MeasureArea::MeasureArea(QWidget* parent) : MeasureArea(Variant::Editor, parent) {}

MeasureArea::MeasureArea(Variant variant, QWidget* parent)
    : QWidget(parent), m_variant(variant),
      m_titlePrefix(variant == Variant::Editor ? kGroupCaption : QStringLiteral("Maßnahme"))
{
    // Every widget must exist before updateEnabling runs, since it enables or disables them all
    // and releases the text-module buttons.
    build();
    updateEnabling();
}

void MeasureArea::build()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* group = named(new QGroupBox(kGroupCaption, this), "GroupBoxMassnahme");
    outer->addWidget(group);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(4, 4, 4, 4);
    PageControlMassnahme = named(new QTabWidget(group), "PageControlMassnahme");
    groupLayout->addWidget(PageControlMassnahme);

    TabBeschreibung = buildBeschreibung();
    TabDurchfuehrung = buildDurchfuehrung();
    TabAnmerkung = buildAnmerkung();
    // GroupBoxBereich is created inside buildBeschreibung, so the details branch below can retitle
    // it only after the pages are built.
    TabEinstellungen = buildEinstellungen();
    // The details dialog shows the measure pages beside its own pages, named in full.
    const bool details = m_variant == Variant::Details;
    PageControlMassnahme->addTab(TabBeschreibung, details ? QStringLiteral("Beschreibung der Maßnahme")
                                                          : QStringLiteral("Beschreibung"));
    PageControlMassnahme->addTab(TabDurchfuehrung, QStringLiteral("Durchführung"));
    PageControlMassnahme->addTab(TabAnmerkung, QStringLiteral("Anmerkung"));
    PageControlMassnahme->addTab(TabEinstellungen, QStringLiteral("Einstellungen"));
    // The settings page (index 3) starts hidden; setEditMode shows it.
    PageControlMassnahme->setTabVisible(3, false);
    PageControlMassnahme->setCurrentIndex(0);
    if (details) {
        group->setTitle(QString());
        group->setFlat(true);
        GroupBoxBereich->setTitle(QStringLiteral("Bereich:"));
    }
    // Connected only after the tabs are added and the start page is set, so building the tabs does
    // not run PageControlMassnahmeChange.
    connect(PageControlMassnahme, &QTabWidget::currentChanged, this,
            &MeasureArea::PageControlMassnahmeChange);

    // Both the memo and its viewport get the filter, because mouse presses reach the viewport
    // while focus goes to the memo itself.
    for (QPlainTextEdit* memo : {MemoMBeschreibung, MemoMAnmerkung}) {
        memo->installEventFilter(this);
        memo->viewport()->installEventFilter(this);
        greyWhenDisabled(memo);
        connect(memo, &QPlainTextEdit::textChanged, this, &MeasureArea::changed);
    }
    for (auto* tbs : {TBSMBeschreibung, TBSMAnmerkung})
        connect(tbs, &TextModuleButtons::inserted, this, &MeasureArea::changed);
}

QWidget* MeasureArea::buildBeschreibung()
{
    auto* page = named(new QWidget, "TabBeschreibung");
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(4, 4, 4, 4);

    MemoMBeschreibung = named(new QPlainTextEdit(page), "MemoMBeschreibung");
    grid->addWidget(MemoMBeschreibung, 0, 0);

    auto* buttons = new QVBoxLayout;
    TBSMBeschreibung = named(new TextModuleButtons(page), "TBSMBeschreibung");
    // The cast needs the buttons' layout to be a box layout; turning it top to bottom stacks the
    // buttons in the side column.
    static_cast<QBoxLayout*>(TBSMBeschreibung->layout())->setDirection(QBoxLayout::TopToBottom);
    TBSMBeschreibung->layout()->setContentsMargins(0, 0, 0, 0);
    TBSMBeschreibung->BtnTBSEinfuegen->setText(QStringLiteral("TBS einfügen"));
    TBSMBeschreibung->BtnTBSSpeichern->setText(QStringLiteral("TBS speichern"));
    BtnMBeschreibungBearbeiten = named(new QPushButton(QStringLiteral("TBS bearbeiten"), page),
                                       "BtnMBeschreibungBearbeiten");
    BtnMBeschreibungBearbeiten->setToolTip(QStringLiteral("In Texteditor bearbeiten"));
    // NoFocus keeps a click on the button from taking focus away from the memo.
    BtnMBeschreibungBearbeiten->setFocusPolicy(Qt::NoFocus);
    buttons->addWidget(TBSMBeschreibung);
    buttons->addWidget(BtnMBeschreibungBearbeiten);
    buttons->addStretch(1);
    grid->addLayout(buttons, 0, 1);
    connect(BtnMBeschreibungBearbeiten, &QPushButton::clicked, this,
            &MeasureArea::BtnMBeschreibungBearbeitenClick);

    auto* bottom = new QHBoxLayout;
    GroupBoxBereich = named(new QGroupBox(QStringLiteral("Bereich"), page), "GroupBoxBereich");
    auto* areas = new QGridLayout(GroupBoxBereich);
    areas->setContentsMargins(6, 2, 6, 2);
    areas->setVerticalSpacing(2);
    CheckBoxTechnik =
        named(new QCheckBox(QStringLiteral("Technik"), GroupBoxBereich), "CheckBoxTechnik");
    CheckBoxOrganisation = named(new QCheckBox(QStringLiteral("Organisation"), GroupBoxBereich),
                                 "CheckBoxOrganisation");
    CheckBoxPersonal =
        named(new QCheckBox(QStringLiteral("Personal"), GroupBoxBereich), "CheckBoxPersonal");
    areas->addWidget(CheckBoxTechnik, 0, 0);
    areas->addWidget(CheckBoxOrganisation, 0, 1);
    areas->addWidget(CheckBoxPersonal, 0, 2);
    for (int i = 0; i < 3; ++i) {
        CheckBoxZusatz[i] =
            new QCheckBox(QStringLiteral("%1. Zusatzbereich").arg(i + 1), GroupBoxBereich);
        CheckBoxZusatz[i]->setObjectName(QStringLiteral("CheckBoxZusatz%1").arg(i + 1));
        areas->addWidget(CheckBoxZusatz[i], 1, i);
    }
    bottom->addWidget(GroupBoxBereich, 1);
    for (QCheckBox* box : {CheckBoxTechnik, CheckBoxOrganisation, CheckBoxPersonal,
                           CheckBoxZusatz[0], CheckBoxZusatz[1], CheckBoxZusatz[2]})
        connect(box, &QCheckBox::toggled, this, &MeasureArea::changed);
    // The Unterweisung box exists only in the Editor variant, which is why showRating, storeInto
    // and updateEnabling check it for null.
    if (m_variant == Variant::Editor) {
        CheckBoxUnterweisung =
            named(new QCheckBox(QStringLiteral("ist Unterw.-Thema"), page), "CheckBoxUnterweisung");
        CheckBoxUnterweisung->setToolTip(
            QStringLiteral("Die Maßnahme ist ein Thema der Unterweisung"));
        bottom->addWidget(CheckBoxUnterweisung, 0, Qt::AlignBottom);
        // Marks the rating changed like every other box: a changed box must not be lost
        // silently on cancel.
        connect(CheckBoxUnterweisung, &QCheckBox::toggled, this, &MeasureArea::changed);
    }
    grid->addLayout(bottom, 1, 0, 1, 2);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);
    return page;
}

QWidget* MeasureArea::buildDurchfuehrung()
{
    auto* page = named(new QWidget, "TabDurchfuehrung");
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(6);

    // In the Editor variant sets combo and button, otherwise only edit; the pointers of the other
    // kind are left as they were, so later code checks them for null.
    auto personRow = [&](int row, const QString& caption, const char* comboName,
                         const char* editName, const char* buttonName, const QString& tip,
                         QComboBox*& combo, QLineEdit*& edit, QToolButton*& button) {
        auto* label = new QLabel(caption, page);
        grid->addWidget(label, row, 0);
        auto* line = new QHBoxLayout;
        line->setSpacing(2);
        if (m_variant == Variant::Editor) {
            combo = named(new QComboBox(page), comboName);
            combo->setEditable(true);
            // Typed names are not added to the list; its entries come only from the person-list
            // file.
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            combo->setMinimumContentsLength(20);
            greyWhenDisabled(combo);
            label->setBuddy(combo);
            line->addWidget(combo, 1);
            button = named(new QToolButton(page), buttonName);
            button->setText(QStringLiteral("..."));
            button->setToolTip(tip);
            line->addWidget(button);
            connect(combo, &QComboBox::editTextChanged, this, &MeasureArea::changed);
        } else {
            edit = named(new QLineEdit(page), editName);
            greyWhenDisabled(edit);
            label->setBuddy(edit);
            line->addWidget(edit, 1);
            connect(edit, &QLineEdit::textChanged, this, &MeasureArea::changed);
        }
        grid->addLayout(line, row, 1);
    };
    // Persons on the left, their dates on the right, follow-up and completion below.
    auto dateRow = [&](int row, const QString& caption, const char* name) {
        auto* label = new QLabel(caption, page);
        auto* edit = named(new QLineEdit(page), name);
        // Wide enough for a date text of the form "00.00.00000" plus 16 pixels.
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) +
                            16);
        greyWhenDisabled(edit);
        label->setBuddy(edit);
        grid->addWidget(label, row, 2);
        grid->addWidget(edit, row, 3);
        connect(edit, &QLineEdit::textChanged, this, &MeasureArea::changed);
        return edit;
    };

    personRow(0, QStringLiteral("Verantwortlich:"), "ComboBoxVerantwortlich", "EditVerantwortlich",
              "SBtnVerantwortlich", QStringLiteral("Liste mit Verantwortlichen bearbeiten"),
              ComboBoxVerantwortlich, EditVerantwortlich, SBtnVerantwortlich);
    EditFestlegen = dateRow(0, QStringLiteral("Festlegen bis:"), "EditFestlegen");
    EditDurchfuehren = dateRow(1, QStringLiteral("Durchführen bis:"), "EditDurchfuehren");
    personRow(2, QStringLiteral("Prüfer/in:"), "ComboBoxPruefer", "EditPruefer", "SBtnPruefer",
              QStringLiteral("Liste mit Pruefern bearbeiten"), ComboBoxPruefer, EditPruefer,
              SBtnPruefer);
    EditGeprueft = dateRow(2, QStringLiteral("Geprüft am:"), "EditGeprueft");

    auto* label = new QLabel(QStringLiteral("Wiedervorlage"), page);
    grid->addWidget(label, 3, 0);
    auto* line = new QHBoxLayout;
    line->setSpacing(2);
    EditWiedervorlage = named(new QLineEdit(page), "EditWiedervorlage");
    // Read-only because the date is only picked with the calendar button; the text comes from
    // FollowUpText.
    EditWiedervorlage->setReadOnly(true);
    // A fixed width also sets the minimum, so this copies the width of the date fields.
    EditWiedervorlage->setFixedWidth(EditFestlegen->minimumWidth());
    EditWiedervorlage->installEventFilter(this);
    greyWhenDisabled(EditWiedervorlage);
    label->setBuddy(EditWiedervorlage);
    SBtnKalender = named(new QToolButton(page), "SBtnKalender");
    SBtnKalender->setText(QStringLiteral("..."));
    SBtnKalender->setToolTip(QStringLiteral("Datum der Wiedervorlage wählen"));
    line->addWidget(EditWiedervorlage);
    line->addWidget(SBtnKalender);
    line->addStretch(1);
    grid->addLayout(line, 3, 1);

    CheckBoxErledigt = named(new QCheckBox(QStringLiteral("Erledigt"), page), "CheckBoxErledigt");
    grid->addWidget(CheckBoxErledigt, 3, 3);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(1, 1);
    // Keeps at least 12 pixels between the person column and the date labels.
    grid->setColumnMinimumWidth(2, 12);

    connect(CheckBoxErledigt, &QCheckBox::toggled, this, &MeasureArea::changed);
    connect(SBtnKalender, &QToolButton::clicked, this, &MeasureArea::SBtnKalenderClick);
    // The list buttons exist only in the Editor variant.
    if (SBtnVerantwortlich)
        connect(SBtnVerantwortlich, &QToolButton::clicked, this,
                &MeasureArea::SBtnVerantwortlichClick);
    if (SBtnPruefer)
        connect(SBtnPruefer, &QToolButton::clicked, this, &MeasureArea::SBtnPrueferClick);
    return page;
}

QWidget* MeasureArea::buildAnmerkung()
{
    auto* page = named(new QWidget, "TabAnmerkung");
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(4, 4, 4, 4);
    MemoMAnmerkung = named(new QPlainTextEdit(page), "MemoMAnmerkung");
    row->addWidget(MemoMAnmerkung, 1);
    auto* buttons = new QVBoxLayout;
    TBSMAnmerkung = named(new TextModuleButtons(page), "TBSMAnmerkung");
    static_cast<QBoxLayout*>(TBSMAnmerkung->layout())->setDirection(QBoxLayout::TopToBottom);
    TBSMAnmerkung->layout()->setContentsMargins(0, 0, 0, 0);
    TBSMAnmerkung->BtnTBSEinfuegen->setText(QStringLiteral("TBS einfügen"));
    TBSMAnmerkung->BtnTBSSpeichern->setText(QStringLiteral("TBS speichern"));
    BtnMAnmerkungBearbeiten =
        named(new QPushButton(QStringLiteral("TBS bearbeiten"), page), "BtnMAnmerkungBearbeiten");
    BtnMAnmerkungBearbeiten->setToolTip(QStringLiteral("In Texteditor bearbeiten"));
    BtnMAnmerkungBearbeiten->setFocusPolicy(Qt::NoFocus);
    buttons->addWidget(TBSMAnmerkung);
    buttons->addWidget(BtnMAnmerkungBearbeiten);
    buttons->addStretch(1);
    row->addLayout(buttons);
    connect(BtnMAnmerkungBearbeiten, &QPushButton::clicked, this,
            &MeasureArea::BtnMAnmerkungBearbeitenClick);
    return page;
}

QWidget* MeasureArea::buildEinstellungen()
{
    auto* page = named(new QWidget, "TabEinstellungen");
    auto* form = new QFormLayout(page);
    form->setContentsMargins(6, 6, 6, 6);
    auto* hint =
        new QLabel(QStringLiteral("Bezeichnungen der zusätzlichen Maßnahmenbereiche"), page);
    form->addRow(hint);
    for (int i = 0; i < 3; ++i) {
        EditZ[i] = new QLineEdit(page);
        EditZ[i]->setObjectName(QStringLiteral("EditZ%1").arg(i + 1));
        greyWhenDisabled(EditZ[i]);
        form->addRow(QStringLiteral("%1. Zusatzbereich").arg(i + 1), EditZ[i]);
        // The names belong to the assessment header: a change must not be lost silently.
        connect(EditZ[i], &QLineEdit::textChanged, this, &MeasureArea::changed);
    }
    return page;
}

void MeasureArea::changed()
{
    // A counter rather than a flag: showRating raises it to 1, its call of setFollowUp to 2 and
    // back to 1, and the edits stay silent until it is 0 again.
    if (m_loading == 0)
        Q_EMIT ratingChanged();
}

// --- person lists ---------------------------------------------------------------------------

void MeasureArea::setWorkSystemDir(const QString& dir)
{
    m_dir = dir;
    reloadPersonLists();
}

void MeasureArea::reloadPersonLists()
{
    // The Details variant has no combo boxes to fill.
    if (m_variant != Variant::Editor)
        return;
    // Raised so that clearing and refilling the combos does not emit ratingChanged.
    ++m_loading;
    const std::pair<QComboBox*, const char*> lists[] = {
        {ComboBoxVerantwortlich, kResponsibleListFile}, {ComboBoxPruefer, kInspectorListFile}};
    for (const auto& [combo, file] : lists) {
        // Keeps the typed text: clear() drops it, so it is put back afterwards with no item
        // selected, and a typed name survives even when the reloaded list lacks it.
        const QString typed = combo->currentText();
        combo->clear();
        combo->addItems(ReadPersonList(m_dir, QString::fromLatin1(file)));
        combo->setCurrentIndex(-1);
        combo->setEditText(typed);
    }
    --m_loading;
}

void MeasureArea::editPersonList(const QString& fileName, const QString& title)
{
    // Without a work system directory, or in an archive, the list cannot be edited.
    if (m_dir.isEmpty() || m_archive)
        return;
    TFRTFEdit editor(this);
    editor.FFileName = Fs::resolve(Path::join(m_dir, fileName));
    editor.nodbtitel = title;
    // The person list is edited as plain text only.
    editor.allowrtf = false;
    runDialog(editor);
    // Reloads whatever the dialog returned, so combos always show the file's current state.
    reloadPersonLists();
}

void MeasureArea::SBtnVerantwortlichClick()
{
    editPersonList(QString::fromLatin1(kResponsibleListFile),
                   QStringLiteral("Liste mit Verantwortlichen bearbeiten"));
}

void MeasureArea::SBtnPrueferClick()
{
    editPersonList(QString::fromLatin1(kInspectorListFile),
                   QStringLiteral("Liste mit Pruefern bearbeiten"));
}

QString MeasureArea::personText(int which) const
{
    if (m_variant == Variant::Editor)
        return (which == 0 ? ComboBoxVerantwortlich : ComboBoxPruefer)->currentText();
    return (which == 0 ? EditVerantwortlich : EditPruefer)->text();
}

void MeasureArea::setPersonText(int which, const QString& text)
{
    if (m_variant == Variant::Editor) {
        QComboBox* combo = which == 0 ? ComboBoxVerantwortlich : ComboBoxPruefer;
        // Clears the selection first so the text can stand even when it is not a list entry.
        combo->setCurrentIndex(-1);
        combo->setEditText(text);
    } else {
        (which == 0 ? EditVerantwortlich : EditPruefer)->setText(text);
    }
}

// --- follow-up date -------------------------------------------------------------------------

void MeasureArea::setFollowUp(int day)
{
    // The day number is kept separately from the shown text and is what storeInto writes; 0 stands
    // for no follow-up, as the No answer below shows.
    m_wiedervorlage = day;
    ++m_loading;
    EditWiedervorlage->setText(FollowUpText(day));
    --m_loading;
}

void MeasureArea::SBtnKalenderClick()
{
    // Only a leaf outside an archive can get a follow-up date.
    if (m_archive || !m_leaf)
        return;
    TFKalender dlg(this);
    dlg.setWindowTitle(QStringLiteral("Wiedervorlage"));
    // Preselects the stored date when FollowUpDate gives one for the day number.
    if (const auto date = FollowUpDate(m_wiedervorlage))
        dlg.aktdate = *date;
    const int result = runDialog(dlg);
    // OK with a valid date stores its day number; No, or OK with no date, clears it to 0; any
    // other result leaves the day number as it was.
    if (result == mrOk && !dlg.nodate && dlg.aktdate.isValid())
        setFollowUp(dayNumberOf(dlg.aktdate));
    else if (result == mrNo || dlg.nodate)
        setFollowUp(0);
    // Emitted directly rather than through changed(), after setFollowUp has lowered m_loading
    // again.
    Q_EMIT ratingChanged();
}

// --- text modules and memo editor -----------------------------------------------------------

void MeasureArea::BtnMBeschreibungBearbeitenClick()
{
    // The title joins prefix and tab caption, for example "Maßnahme - Beschreibung der Maßnahme"
    // in the Details variant.
    const QString title = m_titlePrefix + QStringLiteral(" - ") +
                          PageControlMassnahme->tabText(PageControlMassnahme->indexOf(TabBeschreibung));
    // Marks the rating changed only when the memo editor reports that it changed the text.
    if (EditInMemoEditor(MemoMBeschreibung, title))
        changed();
}

void MeasureArea::BtnMAnmerkungBearbeitenClick()
{
    const QString title = m_titlePrefix + QStringLiteral(" - ") +
                          PageControlMassnahme->tabText(PageControlMassnahme->indexOf(TabAnmerkung));
    if (EditInMemoEditor(MemoMAnmerkung, title))
        changed();
}

void MeasureArea::fieldActivated(QWidget* field)
{
    // Nothing is bound in an archive, on a non-leaf, or for a disabled field.
    if (m_archive || !m_leaf || !field->isEnabled())
        return;
    // Binds the text modules of the entered memo and releases the other memo's; any field other
    // than the description memo counts as the note memo.
    const bool beschreibung = field == MemoMBeschreibung;
    (beschreibung ? TBSMBeschreibung : TBSMAnmerkung)->setField(field);
    (beschreibung ? BtnMBeschreibungBearbeiten : BtnMAnmerkungBearbeiten)->setEnabled(true);
    (beschreibung ? TBSMAnmerkung : TBSMBeschreibung)->setField(nullptr);
    (beschreibung ? BtnMAnmerkungBearbeiten : BtnMBeschreibungBearbeiten)->setEnabled(false);
    Q_EMIT fieldEntered();
}

void MeasureArea::disableTextModuleButtons()
{
    TBSMBeschreibung->setField(nullptr);
    TBSMAnmerkung->setField(nullptr);
    BtnMBeschreibungBearbeiten->setEnabled(false);
    BtnMAnmerkungBearbeiten->setEnabled(false);
}

bool MeasureArea::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    // Focus from the keyboard and a mouse press both count as entering a memo.
    if (type == QEvent::FocusIn || type == QEvent::MouseButtonPress) {
        for (QPlainTextEdit* memo : {MemoMBeschreibung, MemoMAnmerkung})
            if (watched == memo || watched == memo->viewport())
                fieldActivated(memo);
    }
    // A click on the follow-up field counts as a change (the date is picked with the button).
    if (type == QEvent::MouseButtonPress && watched == EditWiedervorlage &&
        EditWiedervorlage->isEnabled() && !m_archive)
        changed();
    // The event is never consumed; the watched widget still handles it.
    return QWidget::eventFilter(watched, event);
}

// --- pages, area names, edit mode -----------------------------------------------------------

void MeasureArea::applyAreaCaptions()
{
    // The Zusatz checkboxes take the names typed on the settings page as their captions.
    for (int i = 0; i < 3; ++i)
        CheckBoxZusatz[i]->setText(EditZ[i]->text());
}

void MeasureArea::PageControlMassnahmeChange(int index)
{
    // m_lastPage still holds the page being left: when it was the settings page (3), its names are
    // applied to the checkboxes before m_lastPage moves on.
    if (m_lastPage == PageControlMassnahme->indexOf(TabEinstellungen))
        applyAreaCaptions();
    m_lastPage = index;
    // Another page was entered: the text-module buttons wait until a field is entered.
    disableTextModuleButtons();
}

void MeasureArea::setAreaNames(const std::array<QString, 3>& names)
{
    ++m_loading;
    for (int i = 0; i < 3; ++i)
        EditZ[i]->setText(names[i]);
    // Applied at once, since no page switch follows to apply them.
    applyAreaCaptions();
    --m_loading;
}

std::array<QString, 3> MeasureArea::areaNames() const
{
    return {EditZ[0]->text(), EditZ[1]->text(), EditZ[2]->text()};
}

void MeasureArea::setEditMode(bool on)
{
    m_editMode = on;
    const int settings = PageControlMassnahme->indexOf(TabEinstellungen);
    // Moves off the settings page before hiding it, so the hidden tab never stays current.
    if (!on && PageControlMassnahme->currentIndex() == settings)
        PageControlMassnahme->setCurrentWidget(TabBeschreibung);
    PageControlMassnahme->setTabVisible(settings, on);
}

void MeasureArea::showFirstPage()
{
    PageControlMassnahme->setCurrentWidget(TabBeschreibung);
}

void MeasureArea::setMemoFont(const QFont& font)
{
    MemoMBeschreibung->setFont(font);
    MemoMAnmerkung->setFont(font);
}

// --- enabling -------------------------------------------------------------------------------

void MeasureArea::setArchive(bool archive)
{
    m_archive = archive;
    updateEnabling();
}

void MeasureArea::setLeaf(bool leaf)
{
    m_leaf = leaf;
    updateEnabling();
}

void MeasureArea::updateEnabling()
{
    // Rating fields are editable only for a leaf outside an archive.
    const bool on = m_leaf && !m_archive;
    QWidget* controls[] = {
        CheckBoxTechnik,   CheckBoxOrganisation, CheckBoxPersonal,     CheckBoxZusatz[0],
        CheckBoxZusatz[1], CheckBoxZusatz[2],    CheckBoxUnterweisung, ComboBoxVerantwortlich,
        ComboBoxPruefer,   EditVerantwortlich,   EditPruefer,          SBtnVerantwortlich,
        SBtnPruefer,       EditFestlegen,        EditDurchfuehren,     EditGeprueft,
        EditWiedervorlage, SBtnKalender,         CheckBoxErledigt,     MemoMBeschreibung,
        MemoMAnmerkung};
    // Skips the null pointers of the widgets the other variant does not create.
    for (QWidget* w : controls)
        if (w)
            w->setEnabled(on);
    // The area names also stay editable on non-leaf nodes; only an archive locks them.
    for (QLineEdit* edit : EditZ)
        edit->setEnabled(!m_archive);
    TBSMBeschreibung->setReadOnly(!on);
    TBSMAnmerkung->setReadOnly(!on);
    // Any binding of the text-module buttons is released on each enabling change; they wait until
    // a memo is entered.
    disableTextModuleButtons();
}

// --- data -----------------------------------------------------------------------------------

void MeasureArea::showRating(const NodeRating& r)
{
    // Raised so none of the fills below emits ratingChanged.
    ++m_loading;
    CheckBoxTechnik->setChecked(r.mte);
    CheckBoxOrganisation->setChecked(r.morg);
    CheckBoxPersonal->setChecked(r.mper);
    for (int i = 0; i < 3; ++i)
        CheckBoxZusatz[i]->setChecked(r.mzus[i]);
    if (CheckBoxUnterweisung)
        CheckBoxUnterweisung->setChecked(r.untThema);
    setPersonText(0, r.mverantwortlich);
    setPersonText(1, r.mpruefer);
    EditFestlegen->setText(r.mfestlegen);
    EditDurchfuehren->setText(r.mdurchfuehren);
    EditGeprueft->setText(r.mgeprueft);
    CheckBoxErledigt->setChecked(r.merledigt);
    // Also writes m_wiedervorlage, which storeInto reads back.
    setFollowUp(r.mwiedervorlage);
    MemoMBeschreibung->setPlainText(fromStoredText(r.mbeschreibung));
    MemoMAnmerkung->setPlainText(fromStoredText(r.manmerkung));
    --m_loading;
}

// In the Details variant untThema is left as it already is in r.
void MeasureArea::storeInto(NodeRating& r) const
{
    r.mte = CheckBoxTechnik->isChecked();
    r.morg = CheckBoxOrganisation->isChecked();
    r.mper = CheckBoxPersonal->isChecked();
    for (int i = 0; i < 3; ++i)
        r.mzus[i] = CheckBoxZusatz[i]->isChecked();
    if (CheckBoxUnterweisung)
        r.untThema = CheckBoxUnterweisung->isChecked();
    r.mverantwortlich = personText(0);
    r.mpruefer = personText(1);
    r.mfestlegen = EditFestlegen->text();
    r.mdurchfuehren = EditDurchfuehren->text();
    r.mgeprueft = EditGeprueft->text();
    r.merledigt = CheckBoxErledigt->isChecked();
    // Stores the day number, not the text shown in the field.
    r.mwiedervorlage = m_wiedervorlage;
    r.mbeschreibung = toStoredText(MemoMBeschreibung->toPlainText());
    r.manmerkung = toStoredText(MemoMAnmerkung->toPlainText());
}

} // namespace velor

/*
 * Builds the two print-settings pages as plain widgets and moves a TProfilDruck between them and
 * their controls. The constructor lays out the controls, wires each counted control to emitChanged
 * and then loads default settings through setSettings. setSettings and BtnStandardRaenderClick
 * raise m_setting while they write to the controls, so emitChanged drops the signals those writes
 * cause. settings() reads every control back into a fresh TProfilDruck. Only user edits of the
 * connected controls, or the single emit after the standard margins, reach changed().
 */
#include "gui/profile/ProfilePrintPages.h"

#include "gui/common/LogoGroup.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace velor {
namespace {

// Sets the Qt object name from a Latin-1 literal and hands the widget back with its own type, so
// creating and naming fit in one expression.
template <class W> W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QGroupBox* group(QWidget* parent, const char* name, const QString& title)
{
    return named(new QGroupBox(title, parent), name);
}

// Margin spin box limited to 0..99; setValue clamps values outside that range, so a stored margin
// of 120 is shown and read back as 99.
QSpinBox* margin(QWidget* parent, const char* name)
{
    auto* s = named(new QSpinBox(parent), name);
    s->setRange(0, 99);
    return s;
}

QCheckBox* check(QWidget* parent, const char* name, const QString& caption)
{
    return named(new QCheckBox(caption, parent), name);
}

// Italic, word-wrapped hint label; it gets no object name and is not kept in a member.
QLabel* note(QWidget* parent, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setItalic(true);
    l->setFont(f);
    return l;
}

} // namespace

ProfilePrintPages::ProfilePrintPages(QObject* parent) : QObject(parent)
{
    // "Druckeinstellungen: Seitenformat".
    TabSheetSeitenformat = new QWidget;
    // The page widgets have no parent, so this QObject does not own them; they get a parent only
    // once they are placed into a widget such as a tab control.
    TabSheetSeitenformat->setObjectName(QStringLiteral("TabSheetSeitenformat"));
    QWidget* page = TabSheetSeitenformat;

    GroupBoxRaender = group(page, "GroupBoxRaender", QStringLiteral("Ränder (in mm)"));
    auto* margins = new QGridLayout(GroupBoxRaender);
    SpinEditRandL = margin(GroupBoxRaender, "SpinEditRandL");
    SpinEditRandR = margin(GroupBoxRaender, "SpinEditRandR");
    SpinEditRandO = margin(GroupBoxRaender, "SpinEditRandO");
    SpinEditRandU = margin(GroupBoxRaender, "SpinEditRandU");
    // Labels and spin boxes pair up in this order, left, right, top, bottom, in rows 0 to 3, with
    // the labels in column 0.
    const std::pair<QString, QSpinBox*> sides[] = {{QStringLiteral("Links"), SpinEditRandL},
                                                   {QStringLiteral("Rechts"), SpinEditRandR},
                                                   {QStringLiteral("Oben"), SpinEditRandO},
                                                   {QStringLiteral("Unten"), SpinEditRandU}};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(sides[i].first, GroupBoxRaender);
        label->setBuddy(sides[i].second);
        margins->addWidget(label, i, 0);
        margins->addWidget(sides[i].second, i, 1);
    }
    BtnStandardRaender =
        named(new QPushButton(QStringLiteral("Standard-Ränder setzen"), GroupBoxRaender),
              "BtnStandardRaender");
    // Not auto-default, so inside a QDialog it never becomes the default button that Enter
    // presses.
    BtnStandardRaender->setAutoDefault(false);
    // Spans both columns in row 4 under the margin rows; the stretch on the empty column 2 keeps
    // labels and spin boxes at their natural width.
    margins->addWidget(BtnStandardRaender, 4, 0, 1, 2);
    margins->setColumnStretch(2, 1);

    GroupBoxFarbe = group(page, "GroupBoxFarbe", QStringLiteral("Ausdruck des Gefährdungsprofils"));
    auto* colour = new QVBoxLayout(GroupBoxFarbe);
    RBtnFCol = named(new QRadioButton(QStringLiteral("Farbe"), GroupBoxFarbe), "RBtnFCol");
    RBtnFSW = named(new QRadioButton(QStringLiteral("Schwarzweiß"), GroupBoxFarbe), "RBtnFSW");
    // Both radios have GroupBoxFarbe as parent and are auto-exclusive, so checking one unchecks
    // the other; colour is the start state until setSettings runs.
    RBtnFCol->setChecked(true);
    colour->addWidget(RBtnFCol);
    colour->addWidget(RBtnFSW);
    colour->addStretch(1);

    GroupBoxSonstiges = group(page, "GroupBoxSonstiges", QStringLiteral("Sonstige Einstellungen"));
    auto* other = new QVBoxLayout(GroupBoxSonstiges);
    CheckBoxPreview = check(GroupBoxSonstiges, "CheckBoxPreview", QStringLiteral("Druckvorschau"));
    other->addWidget(CheckBoxPreview);
    other->addWidget(note(GroupBoxSonstiges,
                          QStringLiteral("Die Druckvorschau wird nur beim Ausdruck aktiviert")));
    other->addStretch(1);

    GroupBoxAnlagen = group(page, "GroupBoxAnlagen", QStringLiteral("Anlagen"));
    auto* annex = new QVBoxLayout(GroupBoxAnlagen);
    CheckBoxAnlagenLMM = check(GroupBoxAnlagen, "CheckBoxAnlagenLMM",
                               QStringLiteral("Ergebnisse der Leitmerkmalmethode"));
    CheckBoxAnlagenMW = check(GroupBoxAnlagen, "CheckBoxAnlagenMW",
                              QStringLiteral("Messwerte der Arbeitsumgebung"));
    annex->addWidget(CheckBoxAnlagenLMM);
    annex->addWidget(CheckBoxAnlagenMW);
    annex->addStretch(1);

    // Margins span rows 0–1 in column 0, colour and other settings stack in column 1, and annexes
    // span column 2; the stretch on the empty row 2 and column 3 takes the spare space, so the
    // groups keep their size at the top left.
    auto* formatLayout = new QGridLayout(page);
    formatLayout->addWidget(GroupBoxRaender, 0, 0, 2, 1);
    formatLayout->addWidget(GroupBoxFarbe, 0, 1);
    formatLayout->addWidget(GroupBoxSonstiges, 1, 1);
    formatLayout->addWidget(GroupBoxAnlagen, 0, 2, 2, 1);
    formatLayout->setRowStretch(2, 1);
    formatLayout->setColumnStretch(3, 1);

    // "Druckeinstellungen: Druckumfang".
    TabSheetDruckumfang = new QWidget;
    TabSheetDruckumfang->setObjectName(QStringLiteral("TabSheetDruckumfang"));
    page = TabSheetDruckumfang;

    GroupBoxSeitenkopf = group(page, "GroupBoxSeitenkopf", QStringLiteral("Seitenkopf"));
    auto* head = new QGridLayout(GroupBoxSeitenkopf);
    EditTitel = named(new QLineEdit(GroupBoxSeitenkopf), "EditTitel");
    auto* titleLabel = new QLabel(QStringLiteral("Titel"), GroupBoxSeitenkopf);
    titleLabel->setBuddy(EditTitel);
    CheckBoxWerk =
        check(GroupBoxSeitenkopf, "CheckBoxWerk", QStringLiteral("Betrieb / Werk drucken"));
    CheckBoxBBereich =
        check(GroupBoxSeitenkopf, "CheckBoxBBereich", QStringLiteral("Betriebsbereich drucken"));
    CheckBoxABereich =
        check(GroupBoxSeitenkopf, "CheckBoxABereich", QStringLiteral("Arbeitsbereich drucken"));
    head->addWidget(titleLabel, 0, 0);
    head->addWidget(EditTitel, 0, 1);
    head->addWidget(CheckBoxWerk, 1, 0, 1, 2);
    head->addWidget(CheckBoxBBereich, 2, 0, 1, 2);
    head->addWidget(CheckBoxABereich, 3, 0, 1, 2);
    head->addWidget(
        note(GroupBoxSeitenkopf, QStringLiteral("Hinweis: Leere Felder werden nicht gedruckt")), 4,
        0, 1, 2);
    head->setColumnStretch(1, 1);
    head->setRowStretch(5, 1);

    GroupBoxSeitenfuss = group(page, "GroupBoxSeitenfuss", QStringLiteral("Seitenfuß"));
    auto* foot = new QVBoxLayout(GroupBoxSeitenfuss);
    CheckBoxPrintBem = check(GroupBoxSeitenfuss, "CheckBoxPrintBem",
                             QStringLiteral("Bemerkungen ausdrucken, wenn vorhanden"));
    CheckBoxGefKennzahl = check(GroupBoxSeitenfuss, "CheckBoxGefKennzahl",
                                QStringLiteral("Gefährdungskennzahl ausweisen"));
    CheckBoxVerteilung = check(GroupBoxSeitenfuss, "CheckBoxVerteilung",
                               QStringLiteral("Häufigkeitsverteilung darstellen"));
    foot->addWidget(CheckBoxPrintBem);
    foot->addWidget(CheckBoxGefKennzahl);
    foot->addWidget(CheckBoxVerteilung);
    foot->addStretch(1);

    LogoL = new LogoGroup(QStringLiteral("Logo oben links"), QStringLiteral("L"), page);
    LogoR = new LogoGroup(QStringLiteral("Logo oben rechts"), QStringLiteral("R"), page);
    for (LogoGroup* logo : {LogoL, LogoR})
        logo->setCopyCaption(QStringLiteral("Kopie in VELOR:"));

    // Header and foot sit side by side above the two logo groups; both columns stretch equally and
    // the empty row 2 absorbs extra height.
    auto* scopeLayout = new QGridLayout(page);
    scopeLayout->addWidget(GroupBoxSeitenkopf, 0, 0);
    scopeLayout->addWidget(GroupBoxSeitenfuss, 0, 1);
    scopeLayout->addWidget(LogoL, 1, 0);
    scopeLayout->addWidget(LogoR, 1, 1);
    scopeLayout->setColumnStretch(0, 1);
    scopeLayout->setColumnStretch(1, 1);
    scopeLayout->setRowStretch(2, 1);

    // setValue called from code also emits valueChanged, which is why emitChanged checks m_setting
    // instead of relying on these connections alone.
    for (QSpinBox* s : {SpinEditRandL, SpinEditRandR, SpinEditRandO, SpinEditRandU})
        connect(s, &QSpinBox::valueChanged, this, &ProfilePrintPages::emitChanged);
    // The partner takes the opposite state, so one of the two reports the change.
    connect(RBtnFCol, &QRadioButton::toggled, this, &ProfilePrintPages::emitChanged);
    for (QCheckBox* c : {CheckBoxPreview, CheckBoxAnlagenLMM, CheckBoxAnlagenMW, CheckBoxPrintBem,
                         CheckBoxGefKennzahl, CheckBoxVerteilung})
        connect(c, &QCheckBox::toggled, this, &ProfilePrintPages::emitChanged);
    for (LogoGroup* logo : {LogoL, LogoR})
        connect(logo, &LogoGroup::changed, this, &ProfilePrintPages::emitChanged);
    // The click goes straight to the slot rather than through emitChanged; the slot emits changed
    // itself.
    connect(BtnStandardRaender, &QPushButton::clicked, this,
            &ProfilePrintPages::BtnStandardRaenderClick);
    // Starts every control from a default-constructed TProfilDruck; m_setting keeps this fill from
    // emitting.
    setSettings(TProfilDruck());
}

// Forwards user edits as changed(); while m_setting is true the call comes from a fill done in
// code and is dropped.
void ProfilePrintPages::emitChanged()
{
    if (!m_setting)
        Q_EMIT changed();
}

// m_setting must stay true through every write below, because spin box and check box writes fire
// their connected signals; e.g. setting SpinEditRandL from 0 to 25 emits valueChanged, which
// emitChanged then ignores.
void ProfilePrintPages::setSettings(const TProfilDruck& d)
{
    m_setting = true;
    SpinEditRandL->setValue(d.randL);
    SpinEditRandR->setValue(d.randR);
    SpinEditRandO->setValue(d.randO);
    SpinEditRandU->setValue(d.randU);
    (d.farbe ? RBtnFCol : RBtnFSW)->setChecked(true);
    CheckBoxPreview->setChecked(d.preview);
    LogoL->setValues(d.logoLDatei, d.logoLDruck, d.logoLBreite);
    LogoR->setValues(d.logoRDatei, d.logoRDruck, d.logoRBreite);
    EditTitel->setText(d.titel);
    CheckBoxWerk->setChecked(d.werk);
    CheckBoxBBereich->setChecked(d.bbereich);
    CheckBoxABereich->setChecked(d.abereich);
    CheckBoxPrintBem->setChecked(d.printBem);
    CheckBoxGefKennzahl->setChecked(d.printGK);
    CheckBoxVerteilung->setChecked(d.printVT);
    CheckBoxAnlagenLMM->setChecked(d.anlLMM);
    CheckBoxAnlagenMW->setChecked(d.anlMW);
    m_setting = false;
}

// The colour flag comes from RBtnFCol alone, since RBtnFSW is its exclusive partner. Any
// TProfilDruck field not assigned here keeps its default-constructed value.
TProfilDruck ProfilePrintPages::settings() const
{
    TProfilDruck d;
    d.randL = SpinEditRandL->value();
    d.randR = SpinEditRandR->value();
    d.randO = SpinEditRandO->value();
    d.randU = SpinEditRandU->value();
    d.farbe = RBtnFCol->isChecked();
    d.preview = CheckBoxPreview->isChecked();
    d.logoLDatei = LogoL->name();
    d.logoLDruck = LogoL->print();
    d.logoLBreite = LogoL->maxWidth();
    d.logoRDatei = LogoR->name();
    d.logoRDruck = LogoR->print();
    d.logoRBreite = LogoR->maxWidth();
    d.titel = EditTitel->text();
    d.werk = CheckBoxWerk->isChecked();
    d.bbereich = CheckBoxBBereich->isChecked();
    d.abereich = CheckBoxABereich->isChecked();
    d.printVT = CheckBoxVerteilung->isChecked();
    d.printBem = CheckBoxPrintBem->isChecked();
    d.printGK = CheckBoxGefKennzahl->isChecked();
    d.anlLMM = CheckBoxAnlagenLMM->isChecked();
    d.anlMW = CheckBoxAnlagenMW->isChecked();
    return d;
}

// Both logo groups use the one folder.
void ProfilePrintPages::setLogoDir(const QString& dir)
{
    LogoL->setPictureDir(dir);
    LogoR->setPictureDir(dir);
}

// Takes the margins from SetStandardMargins on a fresh TProfilDruck and writes only the four
// margin boxes. The setValue calls run under m_setting, so they do not emit up to four times.
// changed() is then emitted once, even when the boxes already held the standard values.
void ProfilePrintPages::BtnStandardRaenderClick()
{
    TProfilDruck d;
    SetStandardMargins(d);
    m_setting = true;
    SpinEditRandL->setValue(d.randL);
    SpinEditRandR->setValue(d.randR);
    SpinEditRandO->setValue(d.randO);
    SpinEditRandU->setValue(d.randU);
    m_setting = false;
    Q_EMIT changed();
}

} // namespace velor

/*
 * Builds and drives the program's main window: a menu bar of named commands, a tool panel whose
 * buttons mirror those commands, a Merkzettel strip, an archive panel and a status bar. Each
 * command starts disabled. wire() connects a command to a handler that runs through runGuarded and
 * marks it as wired. UpdateMenuState enables only wired commands that fit the current state in
 * prg(): whether a work system is open, and whether it is an archive. Program paths are set up on
 * creation, while the command line, settings and language are handled on the first show.
 */
#include "gui/app/TFMain.h"

#include "app/PrgSettings.h"
#include "app/Startup.h"
#include "app/WorkSystemInfo.h"
#include "gui/app/ApplyLanguage.h"
#include "gui/app/Help.h"
#include "gui/app/TFInfo.h"
#include "gui/app/TFOpenBewertung.h"
#include "gui/app/TFPrgOptionen.h"
#include "gui/assessment/TFBearbAufloesung.h"
#include "gui/assessment/TFBewBericht.h"
#include "gui/common/ErrorGuard.h"
#include "gui/common/HourglassCursor.h"
#include "gui/common/ProgramLogo.h"
#include "gui/common/ScreenSize.h"
#include "gui/text/RunDialog.h"
#include "gui/text/TFRTFEdit.h"
#include "gui/text/TFTBSOpenDlg.h"
#include "gui/worksystem/TFAPDaten.h"
#include "gui/worksystem/TFOpenAp.h"
#include "platform/Path.h"
#include "platform/Services.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cmath>

namespace velor {

// The leading space is part of the title as shown.
const QString TFMain::kStartTitle = QStringLiteral(" VELOR - Gefährdungsbeurteilungen für Windows");

namespace {

// Tool panel: button, command, caption and hint (short part "|" long part).
struct ToolSpec {
    // objectName given to the button, used as its key in m_toolButtons.
    const char* button;
    // objectName of the menu action the button triggers; it must match a name passed to
    // addCommand.
    const char* command;
    const char* caption;
    const char* hint;
};
// Array order is the top-to-bottom order of the buttons in the tool panel.
const ToolSpec kTools[] = {
    {"SBtnNeu", "DateiNeuItem", "Neues Arbeitssystem", "Neues Arbeitssystem anlegen|"},
    {"SBtnOeffnen", "DateiOeffnenItem", "Arbeitssystem öffnen ...",
     "Vorhandenes Arbeitssystem öffnen|"},
    {"SBtnAPDaten", "BearbAPDatenItem", "Daten des Arbeitssystems",
     "Daten des Arbeitssystems bearbeiten|"},
    {"SBtnAblaeufe", "BearbAblaeufeItem", "Arbeitsabläufe",
     "Allgemeine Beschreibung der Arbeitsabläufe|"},
    {"SBtnEinstufen", "BewertungOeffnenItem", "Gefährdungen einstufen",
     "Gefährdungsfaktoren einstufen"},
    {"SBtnHUT", "BewertungHUTItem", "Leitmerkmalmethode", "Lastensituation nach der LMM bewerten|"},
    {"SBtnGefStoffe", "BewertungGefStoffeItem", "Gefahrstoffe", "Gefahrstoffe erfassen|"},
    {"SBtnPSA", "BewertungPSAItem", "Pers. Schutzausrüstung",
     "Persönliche Schutzausrüstung dokumentieren|"},
    {"SBtnBericht", "BewertungBerichtItem", "SiTe. Bewertung",
     "Sicherheitstechnische Bewertung und Folgemaßnahmen erfassen|"},
    {"SBtnProfil", "BewertungProfilItem", "Profil der Gefährdungen",
     "Profil der bewerteten Gefährdungen ausgeben|"},
    {"SBtnProtokollDrucker", "BewertungProtokollDruckItem", "Protokoll drucken",
     "Protokoll ausdrucken|"},
    {"SBtnProtokollPDF", "BewertungProtokollPDFItem", "Protokoll als PDF-Datei",
     "Protokoll als PDF-Datei ausgeben|"},
    {"SBtnAPSchliessen", "DateiSchliessenItem", "Arbeitssystem schließen",
     "Aktuelles Arbeitssystem schließen|"},
};

// A filled panel gets the tool-tip background colour and an empty one the button colour. The
// Window role is painted only because buildMerkzettel turns on autoFillBackground.
void setPanelFilled(QLabel* panel, bool filled)
{
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, filled ? QApplication::palette().color(QPalette::ToolTipBase)
                                          : QApplication::palette().color(QPalette::Button));
    panel->setPalette(pal);
}

} // namespace

// longtitle starts as kLongTitle. It is the title shown when no work system is open, and
// ApplyLanguage can relabel it.
TFMain::TFMain(const QString& executablePath, const QStringList& arguments, TFInfo* info,
               QWidget* parent)
    : QMainWindow(parent), longtitle(kLongTitle), m_executable(executablePath),
      m_arguments(arguments), m_info(info)
{
    setObjectName(QStringLiteral("FMain"));
    // Set again at the end, because UpdateMenuState replaces the title along the way.
    setWindowTitle(kStartTitle);
    // The menus must exist before buildToolPanel, which looks up each button's action by
    // objectName.
    buildMenus();

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("PanelMain"));
    auto* outer = new QHBoxLayout(central);
    auto* tools = new QVBoxLayout;
    buildToolPanel(tools);
    outer->addLayout(tools);
    auto* right = new QVBoxLayout;
    right->addWidget(buildMerkzettel());
    right->addWidget(buildArchivPanel());
    auto* logo = new QLabel(central);
    logo->setObjectName(QStringLiteral("ImageLogo"));
    logo->setPixmap(programLogo(QSize(240, 200)));
    logo->setAlignment(Qt::AlignCenter);
    right->addWidget(logo, 1);
    outer->addLayout(right, 1);
    setCentralWidget(central);
    wireLaufzettel();

    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    // Fills every slot of m_panels with a framed label. All but the last are narrow and fixed; the
    // last takes the spare width. With three panels, panels 0 and 1 get a minimum of 60 pixels and
    // stretch 0, and panel 2 gets 200 pixels and stretch 1.
    for (size_t i = 0; i < m_panels.size(); ++i) {
        auto* panel = new QLabel(StatusBar1);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setMinimumWidth(i + 1 < m_panels.size() ? 60 : 200);
        StatusBar1->addWidget(panel, i + 1 < m_panels.size() ? 0 : 1);
        m_panels[i] = panel;
    }

    // Opening a work system: the browser over the data root.
    chooseWorkSystem = [this] { return TFOpenAp::choose(this, TFOpenAp::Mode::WorkSystems); };
    // The assessment chooser is run modally; its exec result is returned.
    runChooser = [](TFOpenBewertung& dlg) { return dlg.exec(); };
    chooseTemplate = [this] { return TFOpenAp::choose(this, TFOpenAp::Mode::Templates); };
    // Reports success when NewAssessment(false) returns a non-empty key.
    newAssessmentQuiet = [this] { return !NewAssessment(false).isEmpty(); };
    wireArchiv();
    wireMultiMassn();
    wireBackup();

    // Program paths are set up before UpdateMenuState reads prg().
    FormCreate();
    UpdateMenuState();
    setWindowTitle(kStartTitle);
}

// Every command starts disabled and is recorded as not wired, so UpdateMenuState keeps it disabled
// until wire marks it.
QAction* TFMain::addCommand(QMenu* menu, const char* name, const QString& caption)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    a->setEnabled(false);
    m_wired[a] = false;
    return a;
}

// Marks the action as wired and runs the member handler through runGuarded on each trigger.
void TFMain::wire(QAction* action, void (TFMain::*slot)())
{
    m_wired[action] = true;
    connect(action, &QAction::triggered, this,
            [this, slot] { runGuarded([&] { (this->*slot)(); }); });
}

// An action missing from the map counts as not wired, the same as one recorded as false.
bool TFMain::isWired(const QAction* action) const
{
    const auto it = m_wired.find(action);
    return it != m_wired.end() && it->second;
}

void TFMain::buildMenus()
{
    QMenuBar* bar = menuBar();
    auto menu = [&](const char* name, const QString& caption) {
        QMenu* m = bar->addMenu(caption);
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    DateiMenu = menu("DateiMenu", QStringLiteral("&Datei"));
    DateiNeuItem =
        addCommand(DateiMenu, "DateiNeuItem", QStringLiteral("&Neues Arbeitssystem anlegen"));
    DateiOeffnenItem =
        addCommand(DateiMenu, "DateiOeffnenItem", QStringLiteral("Arbeitssystem &öffnen..."));
    DateiSpeichernItem =
        addCommand(DateiMenu, "DateiSpeichernItem", QStringLiteral("Arbeitssystem &speichern"));
    DateiSpeichernunterItem = addCommand(DateiMenu, "DateiSpeichernunterItem",
                                         QStringLiteral("Arbeitssystem speichern &unter..."));
    DateiLoeschenItem =
        addCommand(DateiMenu, "DateiLoeschenItem", QStringLiteral("Arbeitssystem löschen"));
    DateiSchliessenItem =
        addCommand(DateiMenu, "DateiSchliessenItem", QStringLiteral("Arbeitssystem schlie&ßen"));
    DateiMenu->addSeparator();
    DateiMassnItem = addCommand(DateiMenu, "DateiMassnItem",
                                QStringLiteral("Maßnahmen-Übersicht mehrerer Bewertungen"));
    DateiLaufzettelItem = addCommand(DateiMenu, "DateiLaufzettelItem",
                                     QStringLiteral("Laufzettel aller Projekte auflisten"));
    DateiBetriebItem =
        addCommand(DateiMenu, "DateiBetriebItem", QStringLiteral("Betriebsstruktur"));
    DateiBackupItem = addCommand(DateiMenu, "DateiBackupItem", QStringLiteral("Datensicherung"));
    DateiMenu->addSeparator();
    DateiBeendenItem = addCommand(DateiMenu, "DateiBeendenItem", QStringLiteral("VELOR &beenden"));

    BearbeitenMenu = menu("BearbeitenMenu", QStringLiteral("&Bearbeiten"));
    BearbRueckgItem = addCommand(BearbeitenMenu, "BearbRueckgItem", QStringLiteral("&Rückgängig"));
    BearbWiderrufenItem =
        addCommand(BearbeitenMenu, "BearbWiderrufenItem", QStringLiteral("&Widerrufen"));
    BearbeitenMenu->addSeparator();
    BearbAusschneidenItem =
        addCommand(BearbeitenMenu, "BearbAusschneidenItem", QStringLiteral("A&usschneiden"));
    BearbKopierenItem =
        addCommand(BearbeitenMenu, "BearbKopierenItem", QStringLiteral("&Kopieren"));
    BearbEinfuegenItem =
        addCommand(BearbeitenMenu, "BearbEinfuegenItem", QStringLiteral("&Einfügen"));
    BearbLoeschenItem = addCommand(BearbeitenMenu, "BearbLoeschenItem", QStringLiteral("&Löschen"));
    BearbeitenMenu->addSeparator();
    BearbAPDatenItem =
        addCommand(BearbeitenMenu, "BearbAPDatenItem", QStringLiteral("&Daten des Arbeitssystems"));
    BearbAblaeufeItem = addCommand(BearbeitenMenu, "BearbAblaeufeItem",
                                   QStringLiteral("&Beschreibung der Arbeitsabläufe"));
    BearbAufloesungItem = addCommand(BearbeitenMenu, "BearbAufloesungItem",
                                     QStringLiteral("Bild&qualität für den Druck einstellen"));
    BearbTBSVerwaltenItem = addCommand(BearbeitenMenu, "BearbTBSVerwaltenItem",
                                       QStringLiteral("Textbausteine verwalten"));

    BewertenMenu = menu("BewertenMenu", QStringLiteral("Be&wertung"));
    BewertungNeuItem =
        addCommand(BewertenMenu, "BewertungNeuItem", QStringLiteral("&Neue Bewertung anlegen..."));
    BewertenMenu->addSeparator();
    BewertungOeffnenItem = addCommand(BewertenMenu, "BewertungOeffnenItem",
                                      QStringLiteral("&Einstufen der Gefährdungen"));
    BewertungHUTItem =
        addCommand(BewertenMenu, "BewertungHUTItem", QStringLiteral("&Leitmerkmalmethode"));
    BewertungGefStoffeItem =
        addCommand(BewertenMenu, "BewertungGefStoffeItem", QStringLiteral("&Gefahrstoffe"));
    BewertungPSAItem =
        addCommand(BewertenMenu, "BewertungPSAItem", QStringLiteral("Pe&rs. Schutzausüstung"));
    BewertungBerichtItem = addCommand(BewertenMenu, "BewertungBerichtItem",
                                      QStringLiteral("&Sicherheitstechn. Bewertung"));
    BewertungProfilItem =
        addCommand(BewertenMenu, "BewertungProfilItem", QStringLiteral("&Profil der Gefährdungen"));
    BewertenMenu->addSeparator();
    BewertungProtokollDruckItem = addCommand(BewertenMenu, "BewertungProtokollDruckItem",
                                             QStringLiteral("Protokoll &drucken..."));
    BewertungProtokollPDFItem = addCommand(BewertenMenu, "BewertungProtokollPDFItem",
                                           QStringLiteral("Protokoll als PDF-Datei ausgeben"));
    BewertungLaufzettelItem =
        addCommand(BewertenMenu, "BewertungLaufzettelItem", QStringLiteral("La&ufzettel"));
    BewertenMenu->addSeparator();
    BewertungAlleMItem =
        addCommand(BewertenMenu, "BewertungAlleMItem", QStringLiteral("&Alle Maßnahmen"));
    BewertungOffeneMItem =
        addCommand(BewertenMenu, "BewertungOffeneMItem", QStringLiteral("&Offene Maßnahmen"));
    BewertungErledigteMItem =
        addCommand(BewertenMenu, "BewertungErledigteMItem", QStringLiteral("Erledigte &Maßnahmen"));
    BewertungWiedervorlageItem =
        addCommand(BewertenMenu, "BewertungWiedervorlageItem", QStringLiteral("&Wiedervorlage"));

    ArchivMenu = menu("ArchivMenu", QStringLiteral("&Archiv"));
    ArchivEinstellenItem =
        addCommand(ArchivMenu, "ArchivEinstellenItem", QStringLiteral("Bewertung &archivieren..."));
    ArchivOeffnenItem =
        addCommand(ArchivMenu, "ArchivOeffnenItem", QStringLiteral("Archiv &öffnen..."));
    ArchivSchliessenItem =
        addCommand(ArchivMenu, "ArchivSchliessenItem", QStringLiteral("Archiv &schließen"));

    VorlagenMenu = menu("VorlagenMenu", QStringLiteral("&Vorlagen"));
    VorlageBearbeitenItem =
        addCommand(VorlagenMenu, "VorlageBearbeitenItem", QStringLiteral("Vorlage &bearbeiten"));
    VorlageLoeschenItem =
        addCommand(VorlagenMenu, "VorlageLoeschenItem", QStringLiteral("Vorlage &löschen"));

    EinstellungenMenu = menu("EinstellungenMenu", QStringLiteral("&Einstellungen"));
    EinstProgrammItem =
        addCommand(EinstellungenMenu, "EinstProgrammItem", QStringLiteral("&Programmoptionen"));

    HilfeMenu = menu("HilfeMenu", QStringLiteral("&Hilfe"));
    HilfeThemenItem = addCommand(HilfeMenu, "HilfeThemenItem", QStringLiteral("&Hilfethemen"));
    // The platform's standard help key opens the manual.
    HilfeThemenItem->setShortcut(QKeySequence::HelpContents);
    HilfeVerwendenItem =
        addCommand(HilfeMenu, "HilfeVerwendenItem", QStringLiteral("Hilfe &verwenden"));
    HilfeMenu->addSeparator();
    HilfeInfoItem = addCommand(HilfeMenu, "HilfeInfoItem", QStringLiteral("Inf&o..."));

    wire(DateiNeuItem, &TFMain::DateiNeuItemClick);
    wire(DateiOeffnenItem, &TFMain::DateiOeffnenItemClick);
    wire(DateiSchliessenItem, &TFMain::DateiSchliessenItemClick);
    wire(DateiLoeschenItem, &TFMain::DateiLoeschenItemClick);
    wire(DateiBetriebItem, &TFMain::DateiBetriebItemClick);
    wire(DateiBeendenItem, &TFMain::DateiBeendenItemClick);
    // Saving has nothing to do: every dialog writes its data when it is confirmed.
    m_wired[DateiSpeichernItem] = true;
    wire(BearbAusschneidenItem, &TFMain::BearbAusschneidenItemClick);
    wire(BearbKopierenItem, &TFMain::BearbKopierenItemClick);
    wire(BearbEinfuegenItem, &TFMain::BearbEinfuegenItemClick);
    wire(BearbAPDatenItem, &TFMain::BearbAPDatenItemClick);
    wire(BearbAblaeufeItem, &TFMain::BearbAblaeufeItemClick);
    wire(BearbAufloesungItem, &TFMain::BearbAufloesungItemClick);
    wire(BearbTBSVerwaltenItem, &TFMain::BearbTBSVerwaltenItemClick);
    wire(BewertungHUTItem, &TFMain::BewertungHUTItemClick);
    wire(BewertungGefStoffeItem, &TFMain::BewertungGefStoffeItemClick);
    wire(BewertungPSAItem, &TFMain::BewertungPSAItemClick);
    wire(BewertungProtokollDruckItem, &TFMain::BewertungProtokollDruckItemClick);
    wire(BewertungProtokollPDFItem, &TFMain::BewertungProtokollPDFItemClick);
    wire(BewertungOeffnenItem, &TFMain::BewertungOeffnenItemClick);
    wire(BewertungNeuItem, &TFMain::BewertungNeuItemClick);
    wire(BewertungProfilItem, &TFMain::BewertungProfilItemClick);
    wire(EinstProgrammItem, &TFMain::EinstProgrammItemClick);
    wire(BewertungBerichtItem, &TFMain::BewertungBerichtItemClick);
    wire(HilfeThemenItem, &TFMain::HilfeThemenItemClick);
    wire(HilfeVerwendenItem, &TFMain::HilfeVerwendenItemClick);
    wire(HilfeInfoItem, &TFMain::HilfeInfoItemClick);
    wire(BewertungAlleMItem, &TFMain::BewertungAlleMItemClick);
    wire(BewertungOffeneMItem, &TFMain::BewertungOffeneMItemClick);
    wire(BewertungErledigteMItem, &TFMain::BewertungErledigteMItemClick);
    wire(BewertungWiedervorlageItem, &TFMain::BewertungWiedervorlageItemClick);
    // UpdateMenuState never touches these four, so they stay enabled in every state from here on.
    for (QAction* a : {DateiBeendenItem, HilfeThemenItem, HilfeVerwendenItem, HilfeInfoItem})
        a->setEnabled(true);
}

// Each button copies its action's enabled state now and follows it through enabledChanged
// afterwards. A click triggers the action, so the button runs the same guarded handler as the menu
// item.
void TFMain::buildToolPanel(QVBoxLayout* layout)
{
    auto* heading = new QLabel(QStringLiteral("Funktionen"), this);
    heading->setObjectName(QStringLiteral("LabelFunktionen"));
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    layout->addWidget(heading);
    for (const ToolSpec& t : kTools) {
        auto* action = findChild<QAction*>(QString::fromLatin1(t.command));
        auto* b = new QPushButton(QString::fromUtf8(t.caption), this);
        b->setObjectName(QString::fromLatin1(t.button));
        SetHint(b, QString::fromUtf8(t.hint));
        b->setMinimumWidth(190);
        b->setEnabled(action->isEnabled());
        connect(b, &QPushButton::clicked, action, &QAction::trigger);
        connect(action, &QAction::enabledChanged, b, &QPushButton::setEnabled);
        layout->addWidget(b);
        // Keyed by the button's objectName for toolButton().
        m_toolButtons[QString::fromLatin1(t.button)] = b;
    }
    layout->addStretch(1);
}

// The three panels stretch 1:3:1, so the description gets three fifths of the spare width. Both
// buttons start disabled until fillMerkzettel enables them.
QWidget* TFMain::buildMerkzettel()
{
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("PanelMerkzettel"));
    auto* grid = new QHBoxLayout(box);
    auto* caption = new QLabel(QStringLiteral("Merkzettel:"), box);
    grid->addWidget(caption);
    auto panel = [&](const char* name, int stretch) {
        auto* p = new QLabel(box);
        p->setObjectName(QString::fromLatin1(name));
        p->setFrameShape(QFrame::StyledPanel);
        p->setAutoFillBackground(true);
        p->setMinimumWidth(80);
        setPanelFilled(p, false);
        grid->addWidget(p, stretch);
        return p;
    };
    PanelMZKodierung = panel("PanelMZKodierung", 1);
    PanelMZBeschreibung = panel("PanelMZBeschreibung", 3);
    PanelMZStand = panel("PanelMZStand", 1);
    BtnMerkzettelAdd = new QPushButton(QStringLiteral("Bewertung eintragen"), box);
    BtnMerkzettelAdd->setObjectName(QStringLiteral("BtnMerkzettelAdd"));
    BtnMerkzettelLeeren = new QPushButton(QStringLiteral("Merkzettel leeren"), box);
    BtnMerkzettelLeeren->setObjectName(QStringLiteral("BtnMerkzettelLeeren"));
    BtnMerkzettelAdd->setEnabled(false);
    BtnMerkzettelLeeren->setEnabled(false);
    grid->addWidget(BtnMerkzettelAdd);
    grid->addWidget(BtnMerkzettelLeeren);
    // Adding runs through runGuarded. Clearing is connected directly and only resets the labels.
    connect(BtnMerkzettelAdd, &QPushButton::clicked, this,
            [this] { runGuarded([this] { BtnMerkzettelAddClick(); }); });
    connect(BtnMerkzettelLeeren, &QPushButton::clicked, this, &TFMain::BtnMerkzettelLeerenClick);
    return box;
}

// Returns null for a name that is not in kTools.
QPushButton* TFMain::toolButton(const QString& name) const
{
    const auto it = m_toolButtons.find(name);
    return it == m_toolButtons.end() ? nullptr : it->second;
}

// Writes to the last, stretching panel. It relies on m_panels being non-empty and filled by the
// constructor.
void TFMain::setLastStatusPanel(const QString& text)
{
    m_panels.back()->setText(text);
}

void TFMain::FormCreate()
{
    // The hourglass lasts until this method returns.
    HourglassCursor hourglass;
    runGuarded([&] { InitProgramPaths(m_executable); });
}

void TFMain::FormShow()
{
    // s is a reference into prg(), so the language read below is the value that
    // LoadProgramSettings has just loaded.
    const TPrgSettings& s = prg();
    // 95 % of the screen's width and height.
    resizeToScreen(this, 0.95, 0.95, true);
    runGuarded([&] { ProcessCommandLine(m_arguments); });
    // Stores the manual's path in the program directory; the file's existence is checked only when
    // it is opened.
    helpfile = HelpFile();
    runGuarded([&] { LoadProgramSettings(); });
    runGuarded([&] { ApplyLanguage(*this, s.language); });
    // The status line is written even when one of the steps above failed.
    setLastStatusPanel(QStringLiteral(" Heimatverzeichnis: ") + s.prgpfad);
    // Started from the file manager with a file of a work system: that work system is opened
    // (one outside the data root is refused with the browser's message).
    const QString handedOver = WorkSystemOfArguments(m_arguments);
    if (!handedOver.isEmpty())
        runGuarded([&] { openChosenWorkSystem(handedOver); });
}

void TFMain::FormClose()
{
    // Shutdown runs at most once, even if several close events arrive.
    if (m_closed)
        return;
    m_closed = true;
    // The lock that goes at exit is the work system's, not the archive's.
    runGuarded([&] { leaveArchive(); });
    runGuarded([&] { CloseProgram(); });
}

void TFMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Only the first show event starts FormShow; later show events leave the window as it is.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFMain::closeEvent(QCloseEvent* event)
{
    // After shutdown, the info window, which only ever hides, is hidden with the main window.
    // Accepting the event lets the main window close.
    FormClose();
    if (m_info)
        m_info->hide();
    event->accept();
}

QString TFMain::workSystemTitle() const
{
    // The caption name is derived from the open work system's path.
    return WorkSystemName(prg().aktprojekt);
}

void TFMain::UpdateMenuState()
{
    const TPrgSettings& s = prg();
    // A work-system path of fewer than two characters, including an empty one, counts as no open
    // work system.
    const bool open = s.aktprojekt.size() >= 2;
    // A command is enabled only if the state allows it and wire has marked it. An unwired command
    // stays disabled whatever the state.
    auto set = [this](QAction* a, bool on) { a->setEnabled(on && isWired(a)); };
    for (QAction* a : {DateiNeuItem, DateiOeffnenItem, DateiBackupItem})
        set(a, !open);
    for (QAction* a :
         {DateiSpeichernItem,        DateiSpeichernunterItem, DateiLoeschenItem,
          DateiSchliessenItem,       BearbAusschneidenItem,   BearbKopierenItem,
          BearbEinfuegenItem,        BearbAPDatenItem,        BearbAblaeufeItem,
          BearbAufloesungItem,       BewertungNeuItem,        BewertungOeffnenItem,
          BewertungHUTItem,          BewertungGefStoffeItem,  BewertungPSAItem,
          BewertungBerichtItem,      BewertungProfilItem,     BewertungProtokollDruckItem,
          BewertungProtokollPDFItem, BewertungLaufzettelItem, BewertungAlleMItem,
          BewertungOffeneMItem,      BewertungErledigteMItem, BewertungWiedervorlageItem})
        set(a, open);
    // No assessment is ever created inside an archive.
    set(BewertungNeuItem, open && !s.isarchiv);
    set(ArchivEinstellenItem, open && !s.isarchiv);
    set(ArchivOeffnenItem, open && !s.isarchiv);
    set(ArchivSchliessenItem, open && s.isarchiv);
    // Commands available in every state.
    for (QAction* a : {DateiMassnItem, DateiLaufzettelItem, DateiBetriebItem, BearbTBSVerwaltenItem,
                       EinstProgrammItem})
        set(a, true);
    // These are disabled directly, without the isWired check, in every state.
    for (QAction* a : {BearbRueckgItem, BearbWiderrufenItem, BearbLoeschenItem,
                       VorlageBearbeitenItem, VorlageLoeschenItem})
        a->setEnabled(false);

    // For an open archive, the title reads "VELOR - " plus the work system's name plus " [Archiv -
    // nur lesen]". Without an open work system, the title is longtitle.
    if (open) {
        QString title = QStringLiteral("VELOR - ") + workSystemTitle();
        if (s.isarchiv)
            title += QStringLiteral(" [Archiv - nur lesen]");
        setWindowTitle(title);
    } else {
        setWindowTitle(longtitle);
    }
}

// Each text is indented by one space; a key "A1" is shown as " A1". Filling also enables both
// buttons.
void TFMain::fillMerkzettel(const QString& key, const QString& beschreibung, const QString& stand)
{
    PanelMZKodierung->setText(u' ' + key);
    PanelMZBeschreibung->setText(u' ' + beschreibung);
    PanelMZStand->setText(u' ' + stand);
    for (QLabel* p : {PanelMZKodierung, PanelMZBeschreibung, PanelMZStand})
        setPanelFilled(p, true);
    BtnMerkzettelAdd->setEnabled(true);
    BtnMerkzettelLeeren->setEnabled(true);
}

void TFMain::clearMerkzettel()
{
    // Only the clear button is disabled; the add button keeps the state that fillMerkzettel left.
    for (QLabel* p : {PanelMZKodierung, PanelMZBeschreibung, PanelMZStand}) {
        p->clear();
        setPanelFilled(p, false);
    }
    BtnMerkzettelLeeren->setEnabled(false);
}

void TFMain::BtnMerkzettelLeerenClick()
{
    clearMerkzettel();
}

// Calls the named invokable method on the focused widget. With no focus widget nothing happens,
// and if the widget has no such method, invokeMethod returns false and the call has no effect.
void TFMain::sendToFocus(const char* method)
{
    if (QWidget* w = QApplication::focusWidget())
        QMetaObject::invokeMethod(w, method);
}

void TFMain::BearbAusschneidenItemClick()
{
    sendToFocus("cut");
}
void TFMain::BearbKopierenItemClick()
{
    sendToFocus("copy");
}
void TFMain::BearbEinfuegenItemClick()
{
    sendToFocus("paste");
}

void TFMain::BearbAPDatenItemClick()
{
    // The menus and title are refreshed afterwards, so they show whatever the data dialog left in
    // prg().
    TFAPDaten dlg(this);
    runDialog(dlg);
    UpdateMenuState();
}

void TFMain::BearbAblaeufeItemClick()
{
    TFRTFEdit editor(this);
    // Edits the plain-text file Vorgaenge.txt in the open work system's directory; allowrtf is
    // false, so no RTF is allowed.
    editor.FFileName = Path::join(prg().aktprojekt, QStringLiteral("Vorgaenge.txt"));
    editor.nodbtitel = QStringLiteral("Allgemeine Beschreibung der Arbeitsabläufe");
    editor.allowrtf = false;
    runDialog(editor);
}

void TFMain::BearbAufloesungItemClick()
{
    // Unlike TBewertungsBefehl::standard, this command sets its own message about missing pictures
    // and does not set neueBewertung.
    TBewertungsBefehl befehl;
    befehl.fehlerMeldung =
        QStringLiteral("Dieses Arbeitssystem hat noch keine Bewertung. \r\n\r\nEs sind keine "
                       "Bilder zum Bearbeiten vorhanden.");
    befehl.dublettenPruefung = true;
    const QString key = ChooseAssessment(befehl);
    // An empty key means no assessment was chosen.
    if (key.isEmpty())
        return;
    TFBearbAufloesung dlg(this);
    dlg.bewertung = key;
    runDialog(dlg);
}

void TFMain::BearbTBSVerwaltenItemClick()
{
    ManageTextModules(this);
}

void TFMain::EinstProgrammItemClick()
{
    {
        // The block ends the dialog's lifetime before the language is applied.
        TFPrgOptionen dlg(this);
        runDialog(dlg);
    }
    // Whatever the dialog's result: a cancelled dialog has restored the language.
    ApplyLanguage(*this, prg().language);
}

// Builds the usual chooser command: a message asking for an assessment to be created first,
// neueBewertung set, and the caller's choices for weiter and the duplicate check.
TBewertungsBefehl TBewertungsBefehl::standard(bool weiter, bool dublettenPruefung)
{
    TBewertungsBefehl befehl;
    befehl.fehlerMeldung = QStringLiteral("Dieses Arbeitssystem hat noch keine Bewertung. "
                                          "\r\n\r\nBitte legen Sie erst eine Bewertung an.");
    befehl.neueBewertung = true;
    befehl.weiter = weiter;
    befehl.dublettenPruefung = dublettenPruefung;
    return befehl;
}

void TFMain::BewertungBerichtItemClick()
{
    // Without continuation and with the duplicate check.
    const QString key = ChooseAssessment(TBewertungsBefehl::standard(false, true));
    if (key.isEmpty())
        return;
    TFBewBericht dlg(this);
    dlg.bewertungsid = key;
    runDialog(dlg);
}

void TFMain::DateiBeendenItemClick()
{
    // Goes through closeEvent, so FormClose runs as for any other way of closing.
    close();
}

void TFMain::HilfeThemenItemClick()
{
    OpenHelp();
}

void TFMain::HilfeVerwendenItemClick()
{
    // Opens the manual at the anchor "hilfe".
    OpenHelp(QStringLiteral("hilfe"));
}

void TFMain::HilfeInfoItemClick()
{
    // Without an info window the command does nothing.
    if (!m_info)
        return;
    m_info->show();
    // Raising and activating bring an info window that is already open but hidden behind others to
    // the front.
    m_info->raise();
    m_info->activateWindow();
}

} // namespace velor

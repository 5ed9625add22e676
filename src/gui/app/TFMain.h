#pragma once

#include <QMainWindow>
#include <QStringList>
#include <array>
#include <functional>
#include <map>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QVBoxLayout;

namespace velor {

class TFBackup;
class TFInfo;
class TFOpenBewertung;
class TFSpeichernUnter;

// How a command that works on an assessment behaves when the work system has none yet.
struct TBewertungsBefehl {
    QString fehlerMeldung;      // shown when there is no assessment
    bool neueBewertung = false; // first create one quietly (when that command exists)
    bool weiter = false;        // and go on with it
    bool dublettenPruefung = false;

    // A command on an assessment of the open work system: "no assessment yet" message, one
    // is created first when there is none, and used at once when `weiter`.
    static TBewertungsBefehl standard(bool weiter, bool dublettenPruefung);
};

// The main window: the hub of the program. It holds at most one open work system
// (aktprojekt), remembers one assessment of it in the Merkzettel, and opens every other
// window. Creating it fills the program settings from the executable's location and the
// settings file; showing it applies the command line and the remaining settings; closing it
// writes the settings back.
class TFMain : public QMainWindow {
    Q_OBJECT
public:
    // The start title, before any work system was opened.
    static const QString kStartTitle;

    TFMain(const QString& executablePath, const QStringList& arguments, TFInfo* info,
           QWidget* parent = nullptr);

    QString helpfile; // the manual, handed to the dialogs
    // Caption while no work system is open; the language file may replace it.
    QString longtitle;

    QMenu* DateiMenu;
    QMenu* BearbeitenMenu;
    QMenu* BewertenMenu;
    QMenu* ArchivMenu;
    QMenu* VorlagenMenu;
    QMenu* EinstellungenMenu;
    QMenu* HilfeMenu;

    QAction* DateiNeuItem;
    QAction* DateiOeffnenItem;
    QAction* DateiSpeichernItem;
    QAction* DateiSpeichernunterItem;
    QAction* DateiLoeschenItem;
    QAction* DateiSchliessenItem;
    QAction* DateiMassnItem;
    QAction* DateiLaufzettelItem;
    QAction* DateiBetriebItem;
    QAction* DateiBackupItem;
    QAction* DateiBeendenItem;
    QAction* BearbRueckgItem;
    QAction* BearbWiderrufenItem;
    QAction* BearbAusschneidenItem;
    QAction* BearbKopierenItem;
    QAction* BearbEinfuegenItem;
    QAction* BearbLoeschenItem;
    QAction* BearbAPDatenItem;
    QAction* BearbAblaeufeItem;
    QAction* BearbAufloesungItem;
    QAction* BearbTBSVerwaltenItem;
    QAction* BewertungNeuItem;
    QAction* BewertungOeffnenItem;
    QAction* BewertungHUTItem;
    QAction* BewertungGefStoffeItem;
    QAction* BewertungPSAItem;
    QAction* BewertungBerichtItem;
    QAction* BewertungProfilItem;
    QAction* BewertungProtokollDruckItem;
    QAction* BewertungProtokollPDFItem;
    QAction* BewertungLaufzettelItem;
    QAction* BewertungAlleMItem;
    QAction* BewertungOffeneMItem;
    QAction* BewertungErledigteMItem;
    QAction* BewertungWiedervorlageItem;
    QAction* ArchivEinstellenItem;
    QAction* ArchivOeffnenItem;
    QAction* ArchivSchliessenItem;
    QAction* VorlageBearbeitenItem;
    QAction* VorlageLoeschenItem;
    QAction* EinstProgrammItem;
    QAction* HilfeThemenItem;
    QAction* HilfeVerwendenItem;
    QAction* HilfeInfoItem;
    QStatusBar* StatusBar1;

    QLabel* PanelMZKodierung;
    QLabel* PanelMZBeschreibung;
    QLabel* PanelMZStand;
    QPushButton* BtnMerkzettelAdd;
    QPushButton* BtnMerkzettelLeeren;

    // The archive panel: directory, key, description, assessment date, archiving date.
    QLabel* PanelAVerzeichnis;
    QLabel* PanelAKodierung;
    QLabel* PanelABeschreibung;
    QLabel* PanelAStand;
    QLabel* PanelADatum;
    QPushButton* BtnCloseArchiv;

    // The six panels of the status bar; only the last one is written.
    QLabel* statusPanel(int index) const { return m_panels.at(static_cast<size_t>(index)); }
    void setLastStatusPanel(const QString& text);
    TFInfo* info() const { return m_info; }
    // The tool button of a command (SBtnNeu, ...), nullptr when it has none.
    QPushButton* toolButton(const QString& name) const;

    // Steps run when the window is created, shown the first time and closed.
    void FormCreate();
    void FormShow();
    void FormClose();

    // Enables the commands for the current state (no work system / work system open /
    // archive open) and sets the title. Commands whose window does not exist yet stay off.
    void UpdateMenuState();
    // Whether a command has a handler (otherwise it stays disabled).
    bool isWired(const QAction* action) const;

    // The assessment the Merkzettel names, the only one, or "123" for several.
    QString DefaultAssessmentOf(const QString& dir) const;
    // The key a command works on, or empty when the command stops.
    QString ChooseAssessment(const TBewertungsBefehl& befehl);
    void fillMerkzettel(const QString& key, const QString& beschreibung, const QString& stand);
    void clearMerkzettel();

    // Shows the assessment chooser; replaceable by tests.
    std::function<int(TFOpenBewertung&)> runChooser;
    // Picks a work-system directory to open (the browser); returns the directory or empty.
    std::function<QString()> chooseWorkSystem;
    // Creates an assessment without opening the editor (the quiet form of NewAssessment);
    // true when one was created.
    std::function<bool()> newAssessmentQuiet;
    // Picks a template directory (the browser over the template directory); empty: cancelled.
    std::function<QString()> chooseTemplate;

    // A new assessment in the open work system from a template the user picks; from the
    // menu it is then opened in the editor. Returns the new key, empty when none was made.
    QString NewAssessment(bool fromMenu);
    // Shows the save-as dialog; replaceable by tests.
    std::function<int(TFSpeichernUnter&)> runSaveAsDialog;
    // Shows the backup dialog; replaceable by tests.
    std::function<int(TFBackup&)> runBackupDialog;

public Q_SLOTS:
    void DateiNeuItemClick();
    void DateiOeffnenItemClick();
    void DateiSchliessenItemClick();
    void DateiLoeschenItemClick();
    void DateiBetriebItemClick();
    void DateiSpeichernunterItemClick();
    void DateiBackupItemClick();
    void ArchivEinstellenItemClick();
    void ArchivOeffnenItemClick();
    void ArchivSchliessenItemClick();
    void DateiBeendenItemClick();
    void BearbAusschneidenItemClick();
    void BearbKopierenItemClick();
    void BearbEinfuegenItemClick();
    void BearbAPDatenItemClick();
    void BearbAblaeufeItemClick();
    void BearbAufloesungItemClick();
    void BearbTBSVerwaltenItemClick();
    void BewertungHUTItemClick();
    void BewertungGefStoffeItemClick();
    void BewertungPSAItemClick();
    void BewertungProtokollDruckItemClick();
    void BewertungProtokollPDFItemClick();
    void BewertungOeffnenItemClick();
    void BewertungNeuItemClick();
    void BewertungProfilItemClick();
    void EinstProgrammItemClick();
    void BewertungBerichtItemClick();
    void HilfeThemenItemClick();
    void HilfeVerwendenItemClick();
    void HilfeInfoItemClick();
    void BtnMerkzettelAddClick();
    void BtnMerkzettelLeerenClick();
    void BewertungAlleMItemClick();
    void BewertungOffeneMItemClick();
    void BewertungErledigteMItemClick();
    void BewertungWiedervorlageItemClick();
    void BewertungLaufzettelItemClick();
    void DateiLaufzettelItemClick();
    void DateiMassnItemClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    // Shows the hazard profile of an assessment of the open work system over `owner`.
    void showProfile(const QString& key, QWidget* owner);
    void buildToolPanel(QVBoxLayout* layout);
    QWidget* buildMerkzettel();
    QWidget* buildArchivPanel();
    void wireArchiv();
    void wireLaufzettel();
    // Makes the work system of a slip chosen in the slip list the open one.
    void openSlipWorkSystem(const QString& projekt, const QString& bewertung, const QString& beschr,
                            const QString& datum);
    void wireMultiMassn();
    void wireBackup();
    void fillArchivPanel(const QStringList& values);
    QAction* addCommand(QMenu* menu, const char* name, const QString& caption);
    void wire(QAction* action, void (TFMain::*slot)());
    void sendToFocus(const char* method);

public:
    // Leaves an open archive (close, delete, save as copy, exit and switching work on the
    // work system): the archive panel is emptied and the commands and title refreshed.
    void leaveArchive();

private:
    // The work system has become the open one: picture directories, lock file, state.
    bool openWorkSystem(const QString& dir);
    // Opens a work system the user chose (empty: none) and refreshes the state.
    void openChosenWorkSystem(const QString& chosen);
    void workSystemClosed();
    // Shows the assessment editor for a key of the open work system.
    void editAssessment(const QString& key);
    QString workSystemTitle() const;
    // The measures list of the chosen assessment (follow-up: after asking for the date).
    void showMeasures(const QString& caption, bool offene, bool erledigte, bool followUp);

    QString m_executable;
    QStringList m_arguments;
    TFInfo* m_info;
    std::array<QLabel*, 6> m_panels{};
    std::map<const QAction*, bool> m_wired;
    std::map<QString, QPushButton*> m_toolButtons;
    bool m_shown = false;
    bool m_closed = false;
    bool m_started = false; // a work system was open once: the long title replaces the start title
};

} // namespace velor

/*
 * Applies a language file to the main window. A static table lists, for each translatable text,
 * its section and key in the file, the object name of the control it labels, the kind of target
 * and a German default. ApplyLanguage opens the file, stores the long title from the first table
 * entry in TFMain::longtitle and hands the table to RelabelFromLanguage. RelabelFromLanguage looks
 * each control up by object name and sets its text, title, tab text or tips. Controls that are not
 * found are skipped, and a missing language file leaves every text as it is.
 */
#include "gui/app/ApplyLanguage.h"

#include "app/PrgSettings.h"
#include "gui/app/TFMain.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>

namespace velor {

// Only the position of the first entry matters: ApplyLanguage reads the long title from front(),
// so that entry must stay the Titel one.
const std::vector<TSprachSchluessel>& MainWindowLanguageKeys()
{
    using Z = SprachZiel;
    // A button and its hint share one control name with different targets. Hint defaults put the
    // tooltip before "|" and the status text after it, and the status text is empty when nothing
    // follows. The hint for SBtnEinstufen has no bar, so both tips get its full text.
    static const std::vector<TSprachSchluessel> keys = {
        {"Main", "longtitle", "", Z::Titel, "VELOR - Gefährdungsbeurteilung"},

        {"Toolbar", "title", "LabelFunktionen", Z::Label, "Funktionen"},
        {"Toolbar", "cnew", "SBtnNeu", Z::Button, "Neues Arbeitssystem"},
        {"Toolbar", "copen", "SBtnOeffnen", Z::Button, "Arbeitssystem öffnen ..."},
        {"Toolbar", "capdata", "SBtnAPDaten", Z::Button, "Daten des Arbeitssystems"},
        {"Toolbar", "cflow", "SBtnAblaeufe", Z::Button, "Arbeitsabläufe"},
        {"Toolbar", "crating", "SBtnEinstufen", Z::Button, "Gefährdungen einstufen"},
        {"Toolbar", "clift", "SBtnHUT", Z::Button, "Leitmerkmalmethode"},
        {"Toolbar", "ctext", "SBtnBericht", Z::Button, "SiTe. Bewertung"},
        {"Toolbar", "cprofil", "SBtnProfil", Z::Button, "Profil der Gefährdungen"},
        {"Toolbar", "creport", "SBtnProtokollDrucker", Z::Button, "Protokoll drucken"},
        {"Toolbar", "cpdf", "SBtnProtokollPDF", Z::Button, "Protokoll als PDF-Datei"},
        {"Toolbar", "cclose", "SBtnAPSchliessen", Z::Button, "Arbeitssystem schließen"},
        {"Toolbar", "hnew", "SBtnNeu", Z::Hint, "Neues Arbeitssystem anlegen|"},
        {"Toolbar", "hopen", "SBtnOeffnen", Z::Hint, "Vorhandenes Arbeitssystem öffnen|"},
        {"Toolbar", "hapdata", "SBtnAPDaten", Z::Hint, "Daten des Arbeitssystems bearbeiten|"},
        {"Toolbar", "hflow", "SBtnAblaeufe", Z::Hint,
         "Allgemeine Beschreibung der Arbeitsabläufe|"},
        {"Toolbar", "hrating", "SBtnEinstufen", Z::Hint, "Gefährdungsfaktoren einstufen"},
        {"Toolbar", "hlift", "SBtnHUT", Z::Hint, "Lastensituation nach der LMM bewerten|"},
        {"Toolbar", "htext", "SBtnBericht", Z::Hint,
         "Sicherheitstechnische Bewertung und Folgemaßnahmen erfassen|"},
        {"Toolbar", "hprofil", "SBtnProfil", Z::Hint,
         "Profil der bewerteten Gefährdungen ausgeben|"},
        {"Toolbar", "hreport", "SBtnProtokollDrucker", Z::Hint, "Protokoll ausdrucken|"},
        {"Toolbar", "hpdf", "SBtnProtokollPDF", Z::Hint, "Protokoll als PDF-Datei ausgeben|"},
        {"Toolbar", "hclose", "SBtnAPSchliessen", Z::Hint, "Aktuelles Arbeitssystem schließen|"},

        {"MainMenu", "filemenu", "DateiMenu", Z::Menu, "&Datei"},
        {"MainMenu", "filenew", "DateiNeuItem", Z::Action, "&Neues Arbeitssystem anlegen"},
        {"MainMenu", "fileopen", "DateiOeffnenItem", Z::Action, "Arbeitssystem &öffnen..."},
        {"MainMenu", "filesave", "DateiSpeichernItem", Z::Action, "Arbeitssystem &speichern"},
        {"MainMenu", "filesaveas", "DateiSpeichernunterItem", Z::Action,
         "Arbeitssystem speichern &unter..."},
        {"MainMenu", "fileclose", "DateiSchliessenItem", Z::Action, "Arbeitssystem schlie&ßen"},
        {"MainMenu", "fileexit", "DateiBeendenItem", Z::Action, "VELOR &beenden"},
        {"MainMenu", "editmenu", "BearbeitenMenu", Z::Menu, "&Bearbeiten"},
        {"MainMenu", "editundo", "BearbRueckgItem", Z::Action, "&Rückgängig"},
        {"MainMenu", "editredo", "BearbWiderrufenItem", Z::Action, "&Widerrufen"},
        {"MainMenu", "editcut", "BearbAusschneidenItem", Z::Action, "A&usschneiden"},
        {"MainMenu", "editcopy", "BearbKopierenItem", Z::Action, "&Kopieren"},
        {"MainMenu", "editinsert", "BearbEinfuegenItem", Z::Action, "&Einfügen"},
        {"MainMenu", "editdelete", "BearbLoeschenItem", Z::Action, "&Löschen"},
        {"MainMenu", "editap", "BearbAPDatenItem", Z::Action, "&Daten des Arbeitssystems"},
        {"MainMenu", "editabl", "BearbAblaeufeItem", Z::Action, "&Beschreibung der Arbeitsabläufe"},
        {"MainMenu", "assmenu", "BewertenMenu", Z::Menu, "Be&wertung"},
        {"MainMenu", "assneu", "BewertungNeuItem", Z::Action, "&Neue Bewertung anlegen..."},
        {"MainMenu", "assopen", "BewertungOeffnenItem", Z::Action, "&Einstufen der Gefährdungen"},
        {"MainMenu", "asslift", "BewertungHUTItem", Z::Action, "&Leitmerkmalmethode"},
        {"MainMenu", "assrecord", "BewertungBerichtItem", Z::Action,
         "&Sicherheitstechn. Bewertung"},
        {"MainMenu", "asshistogram", "BewertungProfilItem", Z::Action, "&Profil der Gefährdungen"},
        {"MainMenu", "assprotocol", "BewertungProtokollDruckItem", Z::Action,
         "Protokoll &drucken..."},
        {"MainMenu", "asspdf", "BewertungProtokollPDFItem", Z::Action,
         "Protokoll als PDF-Datei ausgeben"},
        {"MainMenu", "assactionall", "BewertungAlleMItem", Z::Action, "&Alle Maßnahmen"},
        {"MainMenu", "assactionopen", "BewertungOffeneMItem", Z::Action, "&Offene Maßnahmen"},
        {"MainMenu", "assactiondone", "BewertungErledigteMItem", Z::Action, "Erledigte &Maßnahmen"},
        {"MainMenu", "assre", "BewertungWiedervorlageItem", Z::Action, "&Wiedervorlage"},
        {"MainMenu", "archivemenu", "ArchivMenu", Z::Menu, "&Archiv"},
        {"MainMenu", "archivestore", "ArchivEinstellenItem", Z::Action,
         "Bewertung &archivieren..."},
        {"MainMenu", "archiveopen", "ArchivOeffnenItem", Z::Action, "Archiv &öffnen..."},
        {"MainMenu", "archiveclose", "ArchivSchliessenItem", Z::Action, "Archiv &schließen"},
        {"MainMenu", "settingsmenu", "EinstellungenMenu", Z::Menu, "&Einstellungen"},
        {"MainMenu", "settprg", "EinstProgrammItem", Z::Action, "&Programmoptionen"},
        {"MainMenu", "helpmenu", "HilfeMenu", Z::Menu, "&Hilfe"},
        {"MainMenu", "helpcontent", "HilfeThemenItem", Z::Action, "&Hilfethemen"},
        {"MainMenu", "helpuse", "HilfeVerwendenItem", Z::Action, "Hilfe &verwenden"},
        {"MainMenu", "helpinfo", "HilfeInfoItem", Z::Action, "Inf&o..."},
    };
    return keys;
}

void SetHint(QWidget* widget, const QString& hint)
{
    // Splits at the first "|". "Protokoll ausdrucken|" sets the tooltip "Protokoll ausdrucken" and
    // an empty status tip, while a text without a bar goes to both.
    const qsizetype bar = hint.indexOf(u'|');
    widget->setToolTip(bar < 0 ? hint : hint.left(bar));
    widget->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

void RelabelFromLanguage(QWidget& window, const LanguageFile& file,
                         const std::vector<TSprachSchluessel>& keys)
{
    for (const TSprachSchluessel& k : keys) {
        // Titel and Text entries are not bound to a control here; ApplyLanguage reads the title
        // separately.
        if (k.ziel == SprachZiel::Titel || k.ziel == SprachZiel::Text)
            continue;
        // The entry's German default is passed as the fallback for a key the file may lack.
        const QString text =
            file.text(QString::fromLatin1(k.section), QString::fromLatin1(k.key), k.defaultText());
        // Controls are found by object name anywhere below the window. A name with no match of the
        // required type is skipped without notice.
        const QString control = QString::fromLatin1(k.control);
        switch (k.ziel) {
        case SprachZiel::Fenster:
            // Fenster sets the window's own title, so its control name is not used.
            window.setWindowTitle(text);
            break;
        case SprachZiel::Label:
            if (auto* l = window.findChild<QLabel*>(control))
                l->setText(text);
            break;
        case SprachZiel::Button:
            if (auto* b = window.findChild<QAbstractButton*>(control))
                b->setText(text);
            break;
        // Hints go to a widget of any type and are split by SetHint.
        case SprachZiel::Hint:
            if (auto* w = window.findChild<QWidget*>(control))
                SetHint(w, text);
            break;
        case SprachZiel::Menu:
            if (auto* m = window.findChild<QMenu*>(control))
                m->setTitle(text);
            break;
        case SprachZiel::Action:
            if (auto* a = window.findChild<QAction*>(control))
                a->setText(text);
            break;
        case SprachZiel::Tab:
            // The tab text is set in every QTabWidget below the window that holds the named page;
            // tab widgets without that page are left as they are.
            if (auto* page = window.findChild<QWidget*>(control))
                for (QTabWidget* tabs : window.findChildren<QTabWidget*>())
                    if (const int i = tabs->indexOf(page); i >= 0)
                        tabs->setTabText(i, text);
            break;
        case SprachZiel::Gruppe:
            if (auto* g = window.findChild<QGroupBox*>(control))
                g->setTitle(text);
            break;
        // Listed only so that the switch covers every target; these entries were skipped at the
        // top of the loop.
        case SprachZiel::Titel:
        case SprachZiel::Text:
            break;
        }
    }
}

void ApplyLanguage(TFMain& main, const QString& language)
{
    // When the language file does not exist, nothing changes, longtitle included.
    const LanguageFile lif(language);
    if (!lif.exists())
        return;
    // The title entry is the table's first, so its section and key are taken from there.
    const TSprachSchluessel& title = MainWindowLanguageKeys().front();
    main.longtitle = lif.text(QString::fromLatin1(title.section), QString::fromLatin1(title.key),
                              title.defaultText());
    // The same table is then applied to the window's controls, where its Titel entry is skipped.
    RelabelFromLanguage(main, lif, MainWindowLanguageKeys());
}

} // namespace velor

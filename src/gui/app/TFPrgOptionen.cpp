/*
 * Edits the program options in a dialog with three tabs: folders, language and print picture
 * quality; the fonts; and the three register names of the open work system. The constructor builds
 * the widgets once, and loadData fills them from prg() on the first show, with m_loading keeping
 * the change marker quiet while the filling fires signals. Some changes apply at once: a new
 * work-systems root or structure path is stored as soon as it is chosen, and the language is
 * written to prg() on selection and put back by closeData unless okpressed is set. Everything else
 * is gathered by saveData into one TProgrammOptionen and stored together.
 */
#include "gui/app/TFPrgOptionen.h"

#include "app/PrgSettings.h"
#include "gui/common/DirtyMarker.h"
#include "gui/common/ProgramLogo.h"
#include "platform/FontNames.h"
#include "platform/Services.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velor {
namespace {

// Language-file section for this dialog's texts, the same as the first column of most LanguageKeys
// entries.
const QString kSettings = QStringLiteral("Settings");

// Read-only sunken panel: the user can select and copy the value but not edit it.
QLabel* displayPanel(QWidget* parent, const char* name)
{
    auto* p = new QLabel(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setFrameShape(QFrame::Panel);
    p->setFrameShadow(QFrame::Sunken);
    p->setMinimumWidth(320);
    p->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return p;
}

QLabel* label(QWidget* parent, const char* name, const char* text)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const char* text)
{
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    // Only OK reacts to Return.
    b->setAutoDefault(false);
    return b;
}

QGroupBox* group(QWidget* parent, const char* name, const char* title)
{
    auto* g = new QGroupBox(QString::fromUtf8(title), parent);
    g->setObjectName(QString::fromLatin1(name));
    return g;
}

// The tooltip repeats the path, so a long path cut off by the panel can still be read in full; the
// status tip is cleared.
void showPath(QLabel* panel, const QString& path)
{
    panel->setText(path);
    panel->setToolTip(path);
    panel->setStatusTip(QString());
}

} // namespace

// Table used by relabel. Each entry names a language-file section and key, the object name of the
// widget it relabels (empty for texts not tied to a widget, such as the title and the messages),
// the kind of target and the German text. One key can serve several widgets, as "selectfont" does
// for the three font buttons. The table is built once, on first use.
const std::vector<TSprachSchluessel>& TFPrgOptionen::LanguageKeys()
{
    using Z = SprachZiel;
    static const std::vector<TSprachSchluessel> keys = {
        {"Settings", "title", "", Z::Fenster, "VELOR"},
        {"Settings", "tab1", "TabSheetAllgemein", Z::Tab, "Allgemeines"},
        {"Settings", "gbdir", "GroupBoxOrdner", Z::Gruppe, "Ordner"},
        {"Settings", "prgpath", "LabelPrgPfad", Z::Label, "Programmpfad"},
        {"Settings", "aspath", "LabelASPfad", Z::Label, "Arbeitssysteme"},
        {"Settings", "vorlpath", "LabelVorlPfad", Z::Label, "Vorlagen"},
        {"Settings", "dfvpath", "LabelDFVPfad", Z::Label, "Druckformate"},
        {"Settings", "textbst", "LabelTBSPfad", Z::Label, "Textbausteine"},
        {"Settings", "tabfilter", "LabelTBFPfad", Z::Label, "Tabellenfilter"},
        {"Settings", "gbmisc", "GroupBoxSonstiges", Z::Gruppe, "Sonstige Einstellungen"},
        {"Settings", "lang", "LabelSprache", Z::Label, "Sprache"},
        {"Settings", "tab2", "TabSheetAnsicht", Z::Tab, "Ansicht"},
        {"Settings", "gbtree", "GroupBoxGBaum", Z::Gruppe, "Schrift Gefährdungsbaum"},
        {"Settings", "gbfields", "GroupBoxMemoFelder", Z::Gruppe,
         "Schrift mehrzeiliger Textfelder"},
        {"Settings", "gbeditor", "GroupBoxEditor", Z::Gruppe, "Schrift Memo-Editor"},
        {"Settings", "tab3", "TabSheetBezeichnungen", Z::Tab, "Bezeichnungen"},
        {"Settings", "gbregist", "GroupBoxRegister", Z::Gruppe, "Bewertungs-Register"},
        {"Settings", "lbreg1", "LabelReg1", Z::Label, "Erläuterung"},
        {"Settings", "lbreg2", "LabelReg2", Z::Label, "Einstufung"},
        {"Settings", "lbreg3", "LabelReg3", Z::Label, "Erschwerende Bedingungen"},
        {"Settings", "selectas", "BtnASVerzeichnis", Z::Hint, "Pfad für Arbeitssysteme auswählen"},
        {"Settings", "asdir", "", Z::Text, "AS-Verzeichnis auswählen"},
        {"Buttons", "ok", "BtnOK", Z::Button, "OK"},
        {"Buttons", "cancel", "BtnAbbrechen", Z::Button, "Abbrechen"},
        {"Buttons", "selectfont", "BtnGBaumSchrift", Z::Button, "Schrift wählen"},
        {"Buttons", "selectfont", "BtnMemoFelderSchrift", Z::Button, "Schrift wählen"},
        {"Buttons", "selectfont", "BtnEditorSchrift", Z::Button, "Schrift wählen"},
        {"Common", "changed", "", Z::Text, "Geändert"},
        {"Messages", "msg01", "", Z::Text, "Wollen Sie die Änderungen speichern ?"},
        {"Messages", "msg02", "", Z::Text,
         "Die Datei zur Sicherung der Projekteinstellungen kann nicht angelegt werden."},
        {"Messages", "msg03", "", Z::Text, "Bitte sprechen Sie mit ihrem Administrator."},
    };
    return keys;
}

// Object names are set to the names listed in LanguageKeys, so RelabelFromLanguage can find the
// widgets to relabel.
TFPrgOptionen::TFPrgOptionen(QWidget* parent) : EditDialog(parent)
{
    setObjectName(QStringLiteral("TFPrgOptionen"));
    setWindowTitle(QStringLiteral("VELOR"));

    // Heading with the logo.
    auto* head = new QHBoxLayout;
    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("ImageLogo"));
    logo->setPixmap(programLogo(QSize(64, 54)));
    head->addWidget(logo);
    auto* titles = new QVBoxLayout;
    auto* heading = label(this, "LabelUeberschrift", "Programmoptionen");
    QFont hf = heading->font();
    hf.setBold(true);
    hf.setPointSizeF(hf.pointSizeF() * 1.4);
    heading->setFont(hf);
    titles->addWidget(heading);
    titles->addWidget(label(this, "LabelUnterueberschrift",
                            "Hier finden Sie die zentralen Einstellungen des VELOR."));
    head->addLayout(titles, 1);
    contentLayout()->addLayout(head);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    // Tab "Allgemeines": folders, language, picture quality.
    auto* general = new QWidget;
    general->setObjectName(QStringLiteral("TabSheetAllgemein"));
    auto* generalLayout = new QVBoxLayout(general);
    auto* folders = group(general, "GroupBoxOrdner", "Ordner");
    auto* fg = new QGridLayout(folders);
    PanelPrgPfad = displayPanel(folders, "PanelPrgPfad");
    PanelASPfad = displayPanel(folders, "PanelASPfad");
    PanelVorlPfad = displayPanel(folders, "PanelVorlPfad");
    PanelDFVPfad = displayPanel(folders, "PanelDFVPfad");
    PanelTBSPfad = displayPanel(folders, "PanelTBSPfad");
    PanelTBFPfad = displayPanel(folders, "PanelTBFPfad");
    PanelBZOPfad = displayPanel(folders, "PanelBZOPfad");
    BtnASVerzeichnis = button(folders, "BtnASVerzeichnis", "...");
    SetHint(BtnASVerzeichnis, QStringLiteral("Pfad für Arbeitssysteme auswählen"));
    BtnBZOPfad = button(folders, "BtnBZOPfad", "...");
    // Both "..." buttons get the width of four dots plus 16 pixels, so they stay narrow next to
    // the stretching path panels.
    for (QPushButton* b : {BtnASVerzeichnis, BtnBZOPfad})
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    SetHint(BtnBZOPfad, QStringLiteral("Pfad für Betriebsstruktur auswählen"));
    CheckBoxTBFLokal = new QCheckBox(
        QStringLiteral("Tabellenfilter im Verzeichnis des aktuellen Arbeitssystems speichern"),
        folders);
    CheckBoxTBFLokal->setObjectName(QStringLiteral("CheckBoxTBFLokal"));
    // Row counter shared with pathRow. The filter check box takes its own row, spanning columns 1
    // and 2, between the filter path and the structure path, so the counter is advanced by hand
    // there.
    int row = 0;
    auto pathRow = [&](QLabel* caption, QLabel* panel, QWidget* extra) {
        fg->addWidget(caption, row, 0);
        fg->addWidget(panel, row, 1);
        if (extra)
            fg->addWidget(extra, row, 2);
        ++row;
    };
    pathRow(label(folders, "LabelPrgPfad", "Programmpfad"), PanelPrgPfad, nullptr);
    pathRow(label(folders, "LabelASPfad", "Arbeitssysteme"), PanelASPfad, BtnASVerzeichnis);
    pathRow(label(folders, "LabelVorlPfad", "Vorlagen"), PanelVorlPfad, nullptr);
    pathRow(label(folders, "LabelDFVPfad", "Druckformate"), PanelDFVPfad, nullptr);
    pathRow(label(folders, "LabelTBSPfad", "Textbausteine"), PanelTBSPfad, nullptr);
    pathRow(label(folders, "LabelTBFPfad", "Tabellenfilter"), PanelTBFPfad, nullptr);
    fg->addWidget(CheckBoxTBFLokal, row++, 1, 1, 2);
    pathRow(label(folders, "LabelBZOPfad", "Betriebsstrukturen"), PanelBZOPfad, BtnBZOPfad);
    fg->setColumnStretch(1, 1);
    generalLayout->addWidget(folders);

    auto* misc = group(general, "GroupBoxSonstiges", "Sonstige Einstellungen");
    auto* mg = new QHBoxLayout(misc);
    auto* langBox = new QVBoxLayout;
    auto* langLabel = label(misc, "LabelSprache", "Sprache");
    ComboBoxSprache = new QComboBox(misc);
    ComboBoxSprache->setObjectName(QStringLiteral("ComboBoxSprache"));
    ComboBoxSprache->setMinimumWidth(160);
    langLabel->setBuddy(ComboBoxSprache);
    langBox->addWidget(langLabel);
    langBox->addWidget(ComboBoxSprache);
    langBox->addStretch(1);
    mg->addLayout(langBox);
    auto* qualityBox = group(misc, "GroupBoxBildqualitaet", "Bildqualität beim Ausdruck");
    auto* qg = new QVBoxLayout(qualityBox);
    RBMaxQualitaet = new QRadioButton(QStringLiteral("maximale Qualität"), qualityBox);
    RBMaxQualitaet->setObjectName(QStringLiteral("RBMaxQualitaet"));
    RBHoheQualitaet = new QRadioButton(QStringLiteral("hohe Qualität"), qualityBox);
    RBHoheQualitaet->setObjectName(QStringLiteral("RBHoheQualitaet"));
    RBNormaleQualitaet = new QRadioButton(QStringLiteral("normale Qualität"), qualityBox);
    RBNormaleQualitaet->setObjectName(QStringLiteral("RBNormaleQualitaet"));
    for (QRadioButton* rb : {RBMaxQualitaet, RBHoheQualitaet, RBNormaleQualitaet})
        qg->addWidget(rb);
    mg->addWidget(qualityBox, 1);
    generalLayout->addWidget(misc);
    generalLayout->addStretch(1);
    PageControl1->addTab(general, QStringLiteral("Allgemeines"));

    // Tab "Ansicht": the four fonts.
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("TabSheetAnsicht"));
    auto* viewLayout = new QGridLayout(view);
    struct FontGroup {
        const char* group;
        const char* title;
        const char* panel;
        const char* button;
    };
    const FontGroup fontGroups[kSchriftAnzahl] = {
        {"GroupBoxGBaum", "Schrift Gefährdungsbaum", "PanelGBaum", "BtnGBaumSchrift"},
        {"GroupBoxMemoFelder", "Schrift mehrzeiliger Textfelder", "PanelMemoFelder",
         "BtnMemoFelderSchrift"},
        {"GroupBoxEditor", "Schrift Memo-Editor", "PanelEditor", "BtnEditorSchrift"},
        {"GroupBoxTabelle", "Schrift Tabellen", "PanelTabelle", "BtnTabelleSchrift"},
    };
    // Groups are placed two per row: i = 0, 1, 2, 3 land at (0,0), (0,1), (1,0), (1,1), and the
    // stretch on row 2 keeps them at the top. Each button passes its own index, so fontButtonClick
    // edits the matching m_fonts entry and panel.
    for (int i = 0; i < kSchriftAnzahl; ++i) {
        const FontGroup& fgSpec = fontGroups[i];
        auto* g = group(view, fgSpec.group, fgSpec.title);
        auto* gl = new QVBoxLayout(g);
        auto* panel = displayPanel(g, fgSpec.panel);
        panel->setMinimumWidth(220);
        panel->setMinimumHeight(48);
        panel->setAlignment(Qt::AlignCenter);
        auto* b = button(g, fgSpec.button, "Schrift wählen");
        gl->addWidget(panel, 1);
        gl->addWidget(b, 0, Qt::AlignRight);
        viewLayout->addWidget(g, i / 2, i % 2);
        fontPanels[static_cast<size_t>(i)] = panel;
        fontButtons[static_cast<size_t>(i)] = b;
        connect(b, &QPushButton::clicked, this, [this, i] { fontButtonClick(i); });
    }
    viewLayout->setRowStretch(2, 1);
    PageControl1->addTab(view, QStringLiteral("Ansicht"));

    // Tab "Bezeichnungen": the hint-page names of the open work system.
    m_tabBezeichnungen = new QWidget;
    m_tabBezeichnungen->setObjectName(QStringLiteral("TabSheetBezeichnungen"));
    auto* namesLayout = new QVBoxLayout(m_tabBezeichnungen);
    auto* register_ = group(m_tabBezeichnungen, "GroupBoxRegister", "Bewertungs-Register");
    auto* rg = new QGridLayout(register_);
    const char* const regLabels[3][2] = {{"LabelReg1", "Erläuterung"},
                                         {"LabelReg2", "Einstufung"},
                                         {"LabelReg3", "Erschwerende Bedingungen"}};
    // Pointers to the members, so the loop can store each new edit in EditReg1, EditReg2 and
    // EditReg3.
    QLineEdit** edits[3] = {&EditReg1, &EditReg2, &EditReg3};
    for (int i = 0; i < 3; ++i) {
        auto* l = label(register_, regLabels[i][0], regLabels[i][1]);
        auto* e = new QLineEdit(register_);
        e->setObjectName(QStringLiteral("EditReg%1").arg(i + 1));
        l->setBuddy(e);
        rg->addWidget(l, i, 0);
        rg->addWidget(e, i, 1);
        *edits[i] = e;
        // textEdited fires only on user input, not on setText in loadData, so loading the names
        // does not mark the dialog changed.
        connect(e, &QLineEdit::textEdited, this, &TFPrgOptionen::fieldChanged);
    }
    rg->setColumnStretch(1, 1);
    namesLayout->addWidget(register_);
    namesLayout->addStretch(1);
    PageControl1->addTab(m_tabBezeichnungen, QStringLiteral("Bezeichnungen"));
    contentLayout()->addWidget(PageControl1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnOK = button(this, "BtnOK", "OK");
    // The helper turned auto-default off for every button; OK alone gets it back, so Return saves.
    BtnOK->setAutoDefault(true);
    BtnOK->setDefault(true);
    SetHint(BtnOK, QStringLiteral("Änderungen speichern|"));
    BtnAbbrechen = button(this, "BtnAbbrechen", "Abbrechen");
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnAbbrechen);
    contentLayout()->addLayout(buttons);

    connect(BtnOK, &QPushButton::clicked, this, &EditDialog::okClicked);
    connect(BtnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnASVerzeichnis, &QPushButton::clicked, this, &TFPrgOptionen::BtnASVerzeichnisClick);
    connect(BtnBZOPfad, &QPushButton::clicked, this, &TFPrgOptionen::BtnBZOPfadClick);
    connect(CheckBoxTBFLokal, &QCheckBox::clicked, this, &TFPrgOptionen::CheckBoxTBFLokalClick);
    connect(ComboBoxSprache, &QComboBox::currentIndexChanged, this,
            &TFPrgOptionen::ComboBoxSpracheChange);
    // toggled also fires when loadData checks a button; fieldChanged ignores it while m_loading is
    // set.
    for (QRadioButton* rb : {RBMaxQualitaet, RBHoheQualitaet, RBNormaleQualitaet})
        connect(rb, &QRadioButton::toggled, this, &TFPrgOptionen::fieldChanged);
}

// Data is loaded before the base show so the dialog appears filled; it is loaded only on the first
// show, and later shows keep the widgets' state.
void TFPrgOptionen::showEvent(QShowEvent* event)
{
    if (!m_loaded)
        loadData();
    EditDialog::showEvent(event);
}

// Remembers the language for closeData and resets okpressed. The language combo is filled and
// relabelled first, so texts and the "changed" caption follow the stored language; then come
// paths, filter option, quality and fonts, and last the names tab. m_loading stays set because
// clearing and filling the combo and checking a radio button emit change signals, and the marker
// is cleared at the end so the dialog opens unchanged.
void TFPrgOptionen::loadData()
{
    m_loaded = true;
    m_loading = true;
    const TPrgSettings& s = prg();
    altlanguage = s.language;
    okpressed = false;
    PageControl1->setCurrentIndex(0);

    const TSprachAuswahl choice = LanguageChoice(s.prgpfad, s.language);
    ComboBoxSprache->clear();
    ComboBoxSprache->addItems(choice.namen);
    ComboBoxSprache->setCurrentIndex(choice.index);
    ComboBoxSprache->setEnabled(choice.aktiv);
    geaendertstr = QStringLiteral("Geändert");
    relabel();

    showPaths();
    CheckBoxTBFLokal->setChecked(s.tbflokal);
    // With the filter stored locally the filter path panel does not apply and is greyed out;
    // CheckBoxTBFLokalClick keeps the two in step.
    PanelTBFPfad->setEnabled(!s.tbflokal);
    switch (QualityOfResizeBitmaps(s.resizebitmaps)) {
    case BildQualitaet::Hoch:
        RBHoheQualitaet->setChecked(true);
        break;
    case BildQualitaet::Normal:
        RBNormaleQualitaet->setChecked(true);
        break;
    case BildQualitaet::Maximal:
        RBMaxQualitaet->setChecked(true);
        break;
    }
    m_fonts = FontSettings(s);
    for (int i = 0; i < kSchriftAnzahl; ++i)
        showFont(i);

    // The names tab is hidden without an open work system. The register names from the language
    // file of the selected language are passed to ReadBezeichnungen as defaults.
    const bool open = OptionsWorkSystemOpen(s);
    PageControl1->setTabVisible(PageControl1->indexOf(m_tabBezeichnungen), open);
    if (open) {
        const LanguageFile lif(ComboBoxSprache->currentText());
        const TBezeichnungen defaults = {
            lif.text(kSettings, QStringLiteral("lbreg1"), QStringLiteral("Erläuterung")),
            lif.text(kSettings, QStringLiteral("lbreg2"), QStringLiteral("Einstufung")),
            lif.text(kSettings, QStringLiteral("lbreg3"),
                     QStringLiteral("Erschwerende Bedingungen"))};
        const TBezeichnungen names = ReadBezeichnungen(s.aktprojekt, defaults);
        EditReg1->setText(names[0]);
        EditReg2->setText(names[1]);
        EditReg3->setText(names[2]);
    }
    // An archive is read-only: its names are shown, never changed.
    for (QLineEdit* e : {EditReg1, EditReg2, EditReg3})
        e->setReadOnly(s.isarchiv);
    marker()->clear();
    m_loading = false;
}

// saveData uses this to decide whether the names are included.
bool TFPrgOptionen::bezeichnungenShown() const
{
    return PageControl1->isTabVisible(PageControl1->indexOf(m_tabBezeichnungen));
}

// Relabels from the language file named by the combo's current text; when that file does not
// exist, the texts and the "changed" caption stay as they are.
void TFPrgOptionen::relabel()
{
    const LanguageFile lif(ComboBoxSprache->currentText());
    if (!lif.exists())
        return;
    RelabelFromLanguage(*this, lif, LanguageKeys());
    geaendertstr =
        lif.text(QStringLiteral("Common"), QStringLiteral("changed"), QStringLiteral("Geändert"));
    marker()->setChangedText(geaendertstr);
}

// Re-read from prg() each time, so the panels show paths the folder buttons have just stored.
void TFPrgOptionen::showPaths()
{
    const TPrgSettings& s = prg();
    showPath(PanelPrgPfad, s.prgpfad);
    showPath(PanelASPfad, s.projektpfad);
    showPath(PanelVorlPfad, s.vorlagenpfad);
    showPath(PanelDFVPfad, s.dfvpfad);
    showPath(PanelTBSPfad, s.tbspfad);
    showPath(PanelTBFPfad, s.tbfpfad);
    showPath(PanelBZOPfad, s.bzopfad);
}

// The panel shows the font in its own face, built from the stored name and size, with
// FontPanelText as its caption.
void TFPrgOptionen::showFont(int index)
{
    const TSchrift& f = m_fonts[static_cast<size_t>(index)];
    QLabel* panel = fontPanels[static_cast<size_t>(index)];
    panel->setFont(FontFromStoredName(f.name, f.groesse));
    panel->setText(FontPanelText(f));
}

// Only user changes mark the dialog; loadData runs with m_loading set.
void TFPrgOptionen::fieldChanged()
{
    if (!m_loading)
        markChanged();
}

// Maximal is the fallback when neither of the other two buttons is checked, including when none is
// checked at all.
BildQualitaet TFPrgOptionen::quality() const
{
    if (RBHoheQualitaet->isChecked())
        return BildQualitaet::Hoch;
    if (RBNormaleQualitaet->isChecked())
        return BildQualitaet::Normal;
    return BildQualitaet::Maximal;
}

// An empty name means the folder dialog was cancelled, and nothing changes.
void TFPrgOptionen::BtnASVerzeichnisClick()
{
    FileDialogRequest r;
    r.caption = LanguageText(kSettings, QStringLiteral("asdir"),
                             QStringLiteral("AS-Verzeichnis auswählen"));
    r.directory = prg().projektpfad;
    const QString dir = services().directoryName(r);
    if (dir.isEmpty())
        return;
    // A work system picked by mistake (or any folder without one) becomes the root only on
    // request: the browser would show nothing there.
    if (!HoldsWorkSystems(dir) && services().confirm(EmptyRootQuestion()) != mrYes)
        return;
    // The new root takes effect at once, whatever becomes of the dialog.
    SetProjektpfad(dir);
    showPaths();
}

void TFPrgOptionen::BtnBZOPfadClick()
{
    FileDialogRequest r;
    r.caption = QStringLiteral("BZO-Pfad auswählen");
    r.directory = prg().bzopfad;
    const QString dir = services().directoryName(r);
    if (dir.isEmpty())
        return;
    // Stored at once, like the work-systems root, but without any check of the folder's content.
    SetBzopfad(dir);
    showPaths();
}

// The language goes to prg() at once; a negative index, as while the combo is cleared, and changes
// during loading are ignored. closeData undoes it unless OK was pressed.
void TFPrgOptionen::ComboBoxSpracheChange()
{
    if (m_loading || ComboBoxSprache->currentIndex() < 0)
        return;
    prg().language = ComboBoxSprache->currentText();
    relabel();
    markChanged();
}

void TFPrgOptionen::CheckBoxTBFLokalClick()
{
    PanelTBFPfad->setEnabled(!CheckBoxTBFLokal->isChecked());
    fieldChanged();
}

// A cancelled font dialog leaves the font unchanged and the dialog unmarked.
void TFPrgOptionen::fontButtonClick(int index)
{
    TSchrift& stored = m_fonts[static_cast<size_t>(index)];
    const QFont current = FontFromStoredName(stored.name, stored.groesse);
    const std::optional<QFont> chosen = services().fontDialog(current);
    if (!chosen)
        return;
    // The dialog offers the family the stored name is drawn with; answering with it keeps
    // the stored name ("Arial", not its installed look-alike).
    const QString drawn = current.family();
    stored = ChosenFont(stored, drawn, chosen->family(), chosen->pointSizeF());
    showFont(index);
    markChanged();
}

// Gathers what the dialog still holds; the two paths are not part of it, since they were stored
// when chosen. The register names are included only when their tab is visible, so nothing is
// passed for them without an open work system.
void TFPrgOptionen::saveData()
{
    TProgrammOptionen o;
    o.qualitaet = quality();
    o.schriften = m_fonts;
    o.language = ComboBoxSprache->currentText();
    o.tbflokal = CheckBoxTBFLokal->isChecked();
    if (bezeichnungenShown())
        o.bezeichnungen = TBezeichnungen{EditReg1->text(), EditReg2->text(), EditReg3->text()};
    StoreProgramOptions(o);
}

// Without OK, the language written to prg() by ComboBoxSpracheChange is replaced by the value
// saved in loadData.
void TFPrgOptionen::closeData()
{
    if (!okpressed)
        prg().language = altlanguage;
}

QString TFPrgOptionen::saveQuestion() const
{
    return OptionsSaveQuestion();
}

} // namespace velor

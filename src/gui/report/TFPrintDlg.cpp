/*
 * Dialog for the direct table print settings: a general tab with printer, copies and paper size,
 * and a page tab holding a PageLayoutPanel. The controls are filled once, at the first show, from
 * the settings file given by userinidatei, entry and kopfleistentext, so these must be set before
 * the dialog is shown. While filling, m_loading stops the paper combo from pushing sizes to the
 * panel. OK gathers the controls into DirectPrintSettings and writes them under runGuarded. Only
 * if the save succeeds does it fill PageSetup and close with mrOk; otherwise it closes with
 * mrCancel.
 */
#include "gui/report/TFPrintDlg.h"

#include "gui/common/ErrorGuard.h"
#include "gui/report/PageLayoutPanel.h"
#include "platform/Services.h"
#include "report/DirectTablePrint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velor {
namespace {
// Sets the object name and returns the same pointer, so a widget is created and named in one
// expression.
template <typename T>
T* named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
} // namespace

TFPrintDlg::TFPrintDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFPrintDlg"));
    setWindowTitle(QStringLiteral("Drucken"));
    auto* layout = new QVBoxLayout(this);
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    // Stretch factor 1 gives the tabs all spare height above the button row.
    layout->addWidget(PageControl1, 1);

    auto* general = named(new QWidget, "TabAllgemein");
    auto* fa = new QFormLayout(general);
    ComboBoxDrucker = named(new QComboBox(general), "ComboBoxDrucker");
    BtnEinrichten = named(new QPushButton(QStringLiteral("Einrichten..."), general), "BtnEinrichten");
    auto* row = new QHBoxLayout;
    row->addWidget(ComboBoxDrucker, 1);
    row->addWidget(BtnEinrichten);
    fa->addRow(QStringLiteral("Drucker:"), row);
    SpinEditAnzahl = named(new QSpinBox(general), "SpinEditAnzahl");
    // Copies range from 1 to 999, so a stored count outside that range is clamped by the spin box.
    SpinEditAnzahl->setRange(1, 999);
    fa->addRow(QStringLiteral("Anzahl Exemplare:"), SpinEditAnzahl);
    CheckBoxSortieren = named(new QCheckBox(QStringLiteral("Sortieren"), general), "CheckBoxSortieren");
    fa->addRow(CheckBoxSortieren);
    auto* range = new QGroupBox(QStringLiteral("Druckbereich"), general);
    auto* rl = new QVBoxLayout(range);
    RadioAlles = named(new QRadioButton(QStringLiteral("Alles"), range), "RadioAlles");
    RadioAktuelleSeite = named(new QRadioButton(QStringLiteral("Aktuelle Seite"), range), "RadioAktuelleSeite");
    RadioMarkierung = named(new QRadioButton(QStringLiteral("Markierung"), range), "RadioMarkierung");
    RadioSeiten = named(new QRadioButton(QStringLiteral("Seiten:"), range), "RadioSeiten");
    RadioAlles->setChecked(true);
    // The four buttons share the group box, so checking one unchecks the others; "Alles" starts
    // checked.
    for (QRadioButton* b : {RadioAlles, RadioAktuelleSeite, RadioMarkierung, RadioSeiten})
        rl->addWidget(b);
    fa->addRow(range);
    ComboBoxPapier = named(new QComboBox(general), "ComboBoxPapier");
    // Combo row i stands for kPaperSizes[i]. This index is what gets loaded, saved and passed to
    // the panel as the paper size.
    for (const report::PaperSize& p : report::kPaperSizes)
        ComboBoxPapier->addItem(QString::fromUtf8(p.text));
    fa->addRow(QStringLiteral("Papierformat des Druckers:"), ComboBoxPapier);
    CheckBoxKeineHintergrundfarben = named(new QCheckBox(QStringLiteral("Keine Hintergrundfarben"), general),
                                           "CheckBoxKeineHintergrundfarben");
    fa->addRow(CheckBoxKeineHintergrundfarben);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("TabSeite"));
    scroll->setWidgetResizable(true);
    Seite = new PageLayoutPanel(false);
    scroll->setWidget(Seite);
    PageControl1->addTab(general, QStringLiteral("Allgemein"));
    PageControl1->addTab(scroll, QStringLiteral("Seite einrichten"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnOK = named(new QPushButton(QStringLiteral("OK"), this), "BtnOK");
    BtnCancel = named(new QPushButton(QStringLiteral("Abbrechen"), this), "BtnCancel");
    BtnOK->setDefault(true);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);

    connect(BtnOK, &QPushButton::clicked, this, &TFPrintDlg::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(BtnEinrichten, &QPushButton::clicked, this, &TFPrintDlg::BtnEinrichtenClick);
    // activated is emitted only when the user picks an entry, so refilling the list does not
    // change the program's current printer. A pick changes it at once, before OK.
    connect(ComboBoxDrucker, &QComboBox::activated, this,
            [this](int index) { currentPrinter().printerName = ComboBoxDrucker->itemText(index); });
    // loadSettings sets the panel's size itself, so this handler does nothing while m_loading is
    // set.
    connect(ComboBoxPapier, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_loading)
            Seite->setPaperSize(index);
    });
    resize(600, 600);
}

void TFPrintDlg::showEvent(QShowEvent* event)
{
    // Settings load only on the first show, so a later show keeps the user's edits.
    if (!m_loaded)
        loadSettings();
    QDialog::showEvent(event);
}

void TFPrintDlg::loadSettings()
{
    // m_loaded is set first so a repeated show never reloads. m_loading covers the whole fill so
    // that signals from the controls are ignored.
    m_loaded = true;
    m_loading = true;
    FillPrinterList(ComboBoxDrucker);
    const report::DirectPrintSettings s = report::LoadDirectPrintSettings(userinidatei, entry, kopfleistentext);
    // The combo change is ignored while loading, so the panel is given the size directly. Paper
    // size comes before margins so that checkAllMargins works on the loaded paper and margins
    // together.
    ComboBoxPapier->setCurrentIndex(s.pagesize);
    Seite->setPaperSize(s.pagesize);
    Seite->setOrientationAndMargins(s.portrait, s.margins);
    Seite->checkAllMargins();
    Seite->setFonts(s.tabFont, s.headerFont, s.footerFont);
    // For this print the grid is always switched on; only its colour comes from the file.
    Seite->setGrid(true, s.gridcolor);
    Seite->setHeader(s.headertext, s.headerinactive, s.headeralign);
    Seite->setFooter(s.footertext, s.footerinactive, s.footeralign);
    CheckBoxKeineHintergrundfarben->setChecked(s.nobackground);
    // The copy count is taken from the shared PageSetup and is at least 1, so a stored 0 shows as
    // 1.
    SpinEditAnzahl->setValue(std::max(1, report::PageSetup().anzahl));
    m_loading = false;
}

void TFPrintDlg::BtnEinrichtenClick()
{
    // A cancelled setup dialog leaves the current printer as it was. The list is refilled either
    // way.
    if (const auto chosen = services().printerSetupDialog(currentPrinter()))
        currentPrinter() = *chosen;
    FillPrinterList(ComboBoxDrucker);
}

void TFPrintDlg::BtnOKClick()
{
    report::DirectPrintSettings s;
    s.pagesize = ComboBoxPapier->currentIndex();
    s.portrait = Seite->portrait();
    s.margins = Seite->margins();
    s.tabFont = Seite->tableFont();
    s.headerFont = Seite->headerFont();
    s.footerFont = Seite->footerFont();
    s.headertext = Seite->headerText();
    s.headerinactive = Seite->headerInactive();
    s.headeralign = Seite->headerAlign();
    s.footertext = Seite->footerText();
    s.footerinactive = Seite->footerInactive();
    s.footeralign = Seite->footerAlign();
    s.gridcolor = Seite->gridColor();
    s.nobackground = CheckBoxKeineHintergrundfarben->isChecked();
    // If the save fails, the dialog closes as cancelled and PageSetup is left untouched.
    if (!runGuarded([&] { report::SaveDirectPrintSettings(userinidatei, entry, s); })) {
        done(mrCancel);
        return;
    }
    // With an empty printer list currentIndex() is -1, which is passed on as 0.
    report::FillPageSetup(report::PageSetup(), s, SpinEditAnzahl->value(), std::max(0, ComboBoxDrucker->currentIndex()));
    done(mrOk);
}

} // namespace velor

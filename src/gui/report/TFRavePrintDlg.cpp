/*
 * Dialog for one table print, either to the printer or to a PDF file, chosen by zielformat. Five
 * tabs exist, and updateTabs shows only those that fit the target, the preview checkbox and
 * whether a grid (Gitter) was given. At the first show, loadSettings fills the controls from the
 * target's own section of the settings file, and m_loading keeps every signal from counting as an
 * edit. Any later user change calls markChanged, which marks the status label. On OK, BtnOKClick
 * saves the settings for the target and fills GridSetup. For PDF it also writes the chosen path
 * back into pdfdatei.
 */
#include "gui/report/TFRavePrintDlg.h"

#include "app/PrgSettings.h"
#include "gui/common/ErrorGuard.h"
#include "gui/report/PageLayoutPanel.h"
#include "platform/Path.h"
#include "platform/Services.h"
#include "report/OutputJob.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velor {

using report::PrintTarget;

namespace {

// Sets the object name and returns the same pointer, so creating and naming fit in one expression.
template <typename T>
T* named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The paper combos list kPaperSizes in order, so row i is paper index i. A4 is preselected.
QComboBox* paperCombo(const char* name, QWidget* parent)
{
    auto* c = named(new QComboBox(parent), name);
    for (const report::PaperSize& p : report::kPaperSizes)
        c->addItem(QString::fromUtf8(p.text));
    c->setCurrentIndex(report::kPaperA4);
    return c;
}

// Row spin boxes take 0..999999. Larger inputs, such as a letztezeile above that, are clamped by
// the spin box.
QSpinBox* rowSpin(const char* name, QWidget* parent)
{
    auto* s = named(new QSpinBox(parent), name);
    s->setRange(0, 999999);
    return s;
}

} // namespace

TFRavePrintDlg::TFRavePrintDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFRavePrintDlg"));
    setWindowTitle(QStringLiteral("Tabelle drucken"));
    auto* layout = new QVBoxLayout(this);
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    layout->addWidget(PageControl1, 1);

    // "Ausdruck"
    TabAusdruck = named(new QWidget, "TabAusdruck");
    auto* fa = new QFormLayout(TabAusdruck);
    ComboBoxDrucker = named(new QComboBox(TabAusdruck), "ComboBoxDrucker");
    BtnEinrichten = named(new QPushButton(QStringLiteral("Einrichten..."), TabAusdruck), "BtnEinrichten");
    auto* printerRow = new QHBoxLayout;
    printerRow->addWidget(ComboBoxDrucker, 1);
    printerRow->addWidget(BtnEinrichten);
    fa->addRow(QStringLiteral("Drucker:"), printerRow);
    SpinEditAnzahl = named(new QSpinBox(TabAusdruck), "SpinEditAnzahl");
    SpinEditAnzahl->setRange(1, 999);
    fa->addRow(QStringLiteral("Anzahl Kopien:"), SpinEditAnzahl);
    // Each target has its own paper combo; BtnOKClick reads only the one that belongs to the
    // target.
    ComboBoxPapierDrucker = paperCombo("ComboBoxPapierDrucker", TabAusdruck);
    fa->addRow(QStringLiteral("Papierformat:"), ComboBoxPapierDrucker);
    CheckBoxDruckHintergrund = named(new QCheckBox(QStringLiteral("Hintergrundfarben drucken"), TabAusdruck),
                                     "CheckBoxDruckHintergrund");
    CheckBoxDruckPreview = named(new QCheckBox(QStringLiteral("Druckvorschau"), TabAusdruck), "CheckBoxDruckPreview");
    fa->addRow(CheckBoxDruckHintergrund);
    fa->addRow(CheckBoxDruckPreview);
    SpinEditErsteZeile = rowSpin("SpinEditErsteZeile", TabAusdruck);
    SpinEditLetzteZeile = rowSpin("SpinEditLetzteZeile", TabAusdruck);
    fa->addRow(QStringLiteral("Oberste Zeile:"), SpinEditErsteZeile);
    fa->addRow(QStringLiteral("Unterste Zeile:"), SpinEditLetzteZeile);

    // "Druckvorschau"
    TabVorschau = named(new QWidget, "TabVorschau");
    auto* fv = new QFormLayout(TabVorschau);
    SpinEditPreviewZoom = named(new QSpinBox(TabVorschau), "SpinEditPreviewZoom");
    // These are the same bounds that ShowReportPreview clamps the zoom to.
    SpinEditPreviewZoom->setRange(10, 200);
    SpinEditPreviewZoom->setSuffix(QStringLiteral(" %"));
    fv->addRow(QStringLiteral("Zoomfaktor:"), SpinEditPreviewZoom);

    // "PDF"
    TabPDF = named(new QWidget, "TabPDF");
    auto* fp = new QFormLayout(TabPDF);
    EditPDFDateiname = named(new QLineEdit(TabPDF), "EditPDFDateiname");
    BtnSuchen = named(new QPushButton(QStringLiteral("Suchen ..."), TabPDF), "BtnSuchen");
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(EditPDFDateiname, 1);
    fileRow->addWidget(BtnSuchen);
    fp->addRow(QStringLiteral("PDF-Datei:"), fileRow);
    ComboBoxPapierPDF = paperCombo("ComboBoxPapierPDF", TabPDF);
    fp->addRow(QStringLiteral("Papierformat:"), ComboBoxPapierPDF);
    ComboBoxPDFAufloesung = named(new QComboBox(TabPDF), "ComboBoxPDFAufloesung");
    // Row i stands for kPdfResolutions[i]. The index, not the dpi value, is loaded and saved.
    for (int dpi : report::kPdfResolutions)
        ComboBoxPDFAufloesung->addItem(QString::number(dpi) + QStringLiteral(" dpi"));
    fp->addRow(QStringLiteral("Auflösung der Bilder:"), ComboBoxPDFAufloesung);
    SpinEditPDFQuality = named(new QSpinBox(TabPDF), "SpinEditPDFQuality");
    SpinEditPDFQuality->setRange(1, 100);
    SpinEditPDFQuality->setSuffix(QStringLiteral(" %"));
    fp->addRow(QStringLiteral("Bildqualität:"), SpinEditPDFQuality);
    CheckBoxPDFSchriften = named(new QCheckBox(QStringLiteral("Schriften einbetten"), TabPDF), "CheckBoxPDFSchriften");
    fp->addRow(CheckBoxPDFSchriften);
    EditPDFErzeuger = named(new QLineEdit(TabPDF), "EditPDFErzeuger");
    // The creator text always comes from DefaultPdfCreator and is passed unchanged into GridSetup.
    EditPDFErzeuger->setReadOnly(true);
    fp->addRow(QStringLiteral("Erzeugt mit:"), EditPDFErzeuger);
    EditPDFVerfasser = named(new QLineEdit(TabPDF), "EditPDFVerfasser");
    EditPDFTitel = named(new QLineEdit(TabPDF), "EditPDFTitel");
    EditPDFThema = named(new QLineEdit(TabPDF), "EditPDFThema");
    EditPDFSchluesselwoerter = named(new QLineEdit(TabPDF), "EditPDFSchluesselwoerter");
    fp->addRow(QStringLiteral("Verfasser:"), EditPDFVerfasser);
    fp->addRow(QStringLiteral("Titel:"), EditPDFTitel);
    fp->addRow(QStringLiteral("Thema:"), EditPDFThema);
    fp->addRow(QStringLiteral("Schlüsselwörter:"), EditPDFSchluesselwoerter);
    SpinEditPDFErsteZeile = rowSpin("SpinEditPDFErsteZeile", TabPDF);
    SpinEditPDFLetzteZeile = rowSpin("SpinEditPDFLetzteZeile", TabPDF);
    fp->addRow(QStringLiteral("Oberste Zeile:"), SpinEditPDFErsteZeile);
    fp->addRow(QStringLiteral("Unterste Zeile:"), SpinEditPDFLetzteZeile);

    // "Seite einrichten"
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("TabSeite"));
    scroll->setWidgetResizable(true);
    Seite = new PageLayoutPanel(true);
    scroll->setWidget(Seite);
    // The page tab is the scroll area itself, so it has an index in the tab widget like the other
    // tabs.
    TabSeite = scroll;

    // "Spalten"
    TabSpalten = named(new QWidget, "TabSpalten");
    auto* fs = new QVBoxLayout(TabSpalten);
    CheckListBoxSpalten = named(new QListWidget(TabSpalten), "CheckListBoxSpalten");
    fs->addWidget(CheckListBoxSpalten);

    PageControl1->addTab(TabAusdruck, QStringLiteral("Ausdruck"));
    PageControl1->addTab(TabVorschau, QStringLiteral("Druckvorschau"));
    PageControl1->addTab(TabPDF, QStringLiteral("PDF"));
    PageControl1->addTab(TabSeite, QStringLiteral("Seite einrichten"));
    PageControl1->addTab(TabSpalten, QStringLiteral("Spalten"));

    auto* bottom = new QHBoxLayout;
    StatusBar1 = named(new QLabel(this), "StatusBar1");
    bottom->addWidget(StatusBar1, 1);
    BtnOK = named(new QPushButton(QStringLiteral("OK"), this), "BtnOK");
    BtnCancel = named(new QPushButton(QStringLiteral("Abbrechen"), this), "BtnCancel");
    BtnOK->setDefault(true);
    bottom->addWidget(BtnOK);
    bottom->addWidget(BtnCancel);
    layout->addLayout(bottom);

    connect(BtnOK, &QPushButton::clicked, this, &TFRavePrintDlg::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(BtnEinrichten, &QPushButton::clicked, this, &TFRavePrintDlg::BtnEinrichtenClick);
    connect(BtnSuchen, &QPushButton::clicked, this, &TFRavePrintDlg::BtnSuchenClick);
    // activated is emitted only for a user pick. The name goes into the program's current printer
    // at once, even if the dialog is then cancelled.
    connect(ComboBoxDrucker, &QComboBox::activated, this, [this](int index) {
        currentPrinter().printerName = ComboBoxDrucker->itemText(index);
        markChanged();
    });
    // Each paper combo resizes the panel only when it belongs to the current target and no load is
    // running. The change still counts as an edit.
    connect(ComboBoxPapierDrucker, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_loading && target() == PrintTarget::Printer)
            Seite->setPaperSize(index);
        markChanged();
    });
    connect(ComboBoxPapierPDF, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_loading && target() == PrintTarget::Pdf)
            Seite->setPaperSize(index);
        markChanged();
    });
    // The preview tab's visibility follows this checkbox.
    connect(CheckBoxDruckPreview, &QCheckBox::toggled, this, [this] {
        updateTabs();
        markChanged();
    });
    connect(Seite, &PageLayoutPanel::changed, this, &TFRavePrintDlg::markChanged);
    // textEdited is emitted only for typing, not for setText, so loadSettings marks nothing and
    // BtnSuchenClick calls markChanged itself.
    for (QLineEdit* e : {EditPDFDateiname, EditPDFVerfasser, EditPDFTitel, EditPDFThema, EditPDFSchluesselwoerter})
        connect(e, &QLineEdit::textEdited, this, &TFRavePrintDlg::markChanged);
    for (QSpinBox* s : {SpinEditAnzahl, SpinEditErsteZeile, SpinEditLetzteZeile, SpinEditPreviewZoom,
                        SpinEditPDFQuality, SpinEditPDFErsteZeile, SpinEditPDFLetzteZeile})
        connect(s, &QSpinBox::valueChanged, this, &TFRavePrintDlg::markChanged);
    for (QCheckBox* c : {CheckBoxDruckHintergrund, CheckBoxPDFSchriften})
        connect(c, &QCheckBox::toggled, this, &TFRavePrintDlg::markChanged);
    connect(ComboBoxPDFAufloesung, &QComboBox::currentIndexChanged, this, &TFRavePrintDlg::markChanged);
    // itemChanged is also emitted while loadSettings adds and checks items, which m_loading
    // silences.
    connect(CheckListBoxSpalten, &QListWidget::itemChanged, this, &TFRavePrintDlg::markChanged);
    resize(640, 620);
}

// Only 1 selects PDF; 0 and any other value, such as 2, mean the printer.
PrintTarget TFRavePrintDlg::target() const { return zielformat == 1 ? PrintTarget::Pdf : PrintTarget::Printer; }

// The section name depends on the target, so the printer and PDF settings of one table are stored
// apart.
QString TFRavePrintDlg::section() const { return report::RaveSectionName(entry, target()); }

void TFRavePrintDlg::markChanged()
{
    // Suppressed during loading so that filling the controls does not show up as a change.
    if (!m_loading)
        StatusBar1->setText(QStringLiteral("Geändert"));
}

void TFRavePrintDlg::updateTabs()
{
    // The page tab is always shown. The printout tab appears only for the printer, the preview tab
    // only for the printer with preview checked, the PDF tab only for PDF, and the columns tab
    // only when a grid is set.
    const bool printer = target() == PrintTarget::Printer;
    PageControl1->setTabVisible(PageControl1->indexOf(TabAusdruck), printer);
    PageControl1->setTabVisible(PageControl1->indexOf(TabVorschau), printer && CheckBoxDruckPreview->isChecked());
    PageControl1->setTabVisible(PageControl1->indexOf(TabPDF), !printer);
    PageControl1->setTabVisible(PageControl1->indexOf(TabSpalten), Gitter != nullptr);
}

void TFRavePrintDlg::showEvent(QShowEvent* event)
{
    // Loads only on the first show; later shows keep the user's edits.
    if (!m_loaded)
        loadSettings();
    QDialog::showEvent(event);
}

void TFRavePrintDlg::loadSettings()
{
    // m_loaded is set first so a repeated show never reloads. m_loading spans the whole fill.
    m_loaded = true;
    m_loading = true;
    FillPrinterList(ComboBoxDrucker);
    const PrintTarget t = target();
    // Tabs are updated before the current one is chosen, so the tab made current is a visible one.
    updateTabs();
    PageControl1->setCurrentWidget(t == PrintTarget::Printer ? TabAusdruck : TabPDF);

    // One checkable row per grid column, in column order. The text is the header's, or empty when
    // a column has no header item. Column 0 starts unchecked when ohneerstespalte is set.
    CheckListBoxSpalten->clear();
    if (Gitter) {
        for (int c = 0; c < Gitter->columnCount(); ++c) {
            const QTableWidgetItem* h = Gitter->horizontalHeaderItem(c);
            auto* item = new QListWidgetItem(h ? h->text() : QString(), CheckListBoxSpalten);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(c == 0 && ohneerstespalte ? Qt::Unchecked : Qt::Checked);
        }
    }

    // Read from the target's own section, so the printer and PDF settings never mix.
    const report::RavePrintSettings s = report::LoadRaveSettings(userinidatei, section(), t, kopfleistentext);
    // Both paper combos and the panel start at A4 for either target. The combo changes are ignored
    // during loading, so the panel is set directly.
    ComboBoxPapierDrucker->setCurrentIndex(report::kPaperA4);
    ComboBoxPapierPDF->setCurrentIndex(report::kPaperA4);
    Seite->setPaperSize(report::kPaperA4);
    Seite->setOrientationAndMargins(s.portrait, s.margins);
    // Only the target's own controls are filled. The other target's tab keeps its defaults from
    // construction and stays hidden.
    if (t == PrintTarget::Printer) {
        CheckBoxDruckHintergrund->setChecked(s.background);
        CheckBoxDruckPreview->setChecked(s.preview);
        SpinEditErsteZeile->setValue(erstezeile);
        SpinEditLetzteZeile->setValue(letztezeile);
    } else {
        QString file = s.lastpdffile;
        // A stored name shorter than 3 characters counts as none, and a path is built instead. A
        // pdfdatei shorter than 5 characters, such as "a.pd", gives unbenannt.pdf, while "x.pdf"
        // is used as given.
        if (file.size() < 3) {
            // Beside the open work system; with none open (the work-system browser) in the
            // user's documents, not wherever the program happened to be started.
            QString dir = prg().aktprojekt;
            if (dir.isEmpty()) {
                dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
                // The documents location can be unset or missing on disk; the home directory is
                // the last resort.
                if (dir.isEmpty() || !QFileInfo(dir).isDir())
                    dir = QDir::homePath();
                // The separator is added only for these fallback directories; prg().aktprojekt is
                // joined as it stands.
                dir += u'/';
            }
            file = dir + (pdfdatei.size() < 5 ? QStringLiteral("unbenannt.pdf") : pdfdatei);
        }
        EditPDFDateiname->setText(file);
        ComboBoxPDFAufloesung->setCurrentIndex(s.resolution);
        SpinEditPDFQuality->setValue(s.quality);
        CheckBoxPDFSchriften->setChecked(s.withfonts);
        SpinEditPDFErsteZeile->setValue(erstezeile);
        SpinEditPDFLetzteZeile->setValue(letztezeile);
        EditPDFVerfasser->setText(s.author);
        EditPDFTitel->setText(s.title);
        EditPDFThema->setText(s.thema);
        EditPDFSchluesselwoerter->setText(s.keywords);
    }
    // Filled for both targets, because OK passes this text to FillGridSetup either way.
    EditPDFErzeuger->setText(report::DefaultPdfCreator());
    SpinEditPreviewZoom->setValue(s.zoom);
    Seite->setFonts(s.tabFont, s.headerFont, s.footerFont);
    Seite->setGrid(s.printgrid, s.gridcolor);
    Seite->setHeader(s.headertext, s.headerinactive, s.headeralign);
    Seite->setFooter(s.footertext, s.footerinactive, s.footeralign);
    // Run again now that the preview box holds its loaded state, in case toggled did not fire
    // because the state was unchanged.
    updateTabs();
    // Cleared so the dialog opens without the change mark.
    StatusBar1->clear();
    m_loading = false;
}

void TFRavePrintDlg::BtnEinrichtenClick()
{
    if (const auto chosen = services().printerSetupDialog(currentPrinter()))
        currentPrinter() = *chosen;
    FillPrinterList(ComboBoxDrucker);
}

void TFRavePrintDlg::BtnSuchenClick()
{
    // The save dialog starts in the folder of the current text, with its file name proposed.
    const QFileInfo current(EditPDFDateiname->text());
    FileDialogRequest r;
    r.caption = QStringLiteral("PDF-Dokument speichern");
    r.directory = current.absolutePath();
    r.fileName = current.fileName();
    r.filter = QStringLiteral("PDF-Dokumente (*.pdf *.PDF)");
    r.defaultSuffix = QStringLiteral(".pdf");
    const QString chosen = services().saveFileName(r);
    // An empty result means the user cancelled, and the text stays. setText emits no textEdited,
    // so the change is marked here.
    if (!chosen.isEmpty()) {
        EditPDFDateiname->setText(chosen);
        markChanged();
    }
}

std::vector<bool> TFRavePrintDlg::checkedColumns() const
{
    // Entry i is list row i, which is grid column i. Only Qt::Checked counts as true, and without
    // a grid the vector is empty.
    std::vector<bool> out;
    for (int i = 0; i < CheckListBoxSpalten->count(); ++i)
        out.push_back(CheckListBoxSpalten->item(i)->checkState() == Qt::Checked);
    return out;
}

void TFRavePrintDlg::BtnOKClick()
{
    // Every control is gathered whatever the target. Only the page size and the row range depend
    // on it.
    const PrintTarget t = target();
    report::RavePrintSettings s;
    s.portrait = Seite->portrait();
    s.pagesize = t == PrintTarget::Printer ? ComboBoxPapierDrucker->currentIndex() : ComboBoxPapierPDF->currentIndex();
    s.background = CheckBoxDruckHintergrund->isChecked();
    s.preview = CheckBoxDruckPreview->isChecked();
    s.lastpdffile = EditPDFDateiname->text();
    s.resolution = ComboBoxPDFAufloesung->currentIndex();
    s.quality = SpinEditPDFQuality->value();
    s.withfonts = CheckBoxPDFSchriften->isChecked();
    s.author = EditPDFVerfasser->text();
    s.title = EditPDFTitel->text();
    s.thema = EditPDFThema->text();
    s.keywords = EditPDFSchluesselwoerter->text();
    s.zoom = SpinEditPreviewZoom->value();
    s.margins = Seite->margins();
    s.tabFont = Seite->tableFont();
    s.headerFont = Seite->headerFont();
    s.footerFont = Seite->footerFont();
    s.printgrid = Seite->printGrid();
    s.gridcolor = Seite->gridColor();
    s.headertext = Seite->headerText();
    s.headerinactive = Seite->headerInactive();
    s.headeralign = Seite->headerAlign();
    s.footertext = Seite->footerText();
    s.footerinactive = Seite->footerInactive();
    s.footeralign = Seite->footerAlign();
    // If the save fails, the dialog closes as cancelled; GridSetup and pdfdatei stay as they were.
    const bool saved = runGuarded([&] { report::SaveRaveSettings(userinidatei, section(), t, s); });
    if (!saved) {
        done(mrCancel);
        return;
    }
    const bool printer = t == PrintTarget::Printer;
    // The row range comes from the target's own spin boxes. The copy count and the creator text
    // are passed for both targets.
    report::FillGridSetup(report::GridSetup(), s, t, Seite->pageMm(),
                          printer ? SpinEditErsteZeile->value() : SpinEditPDFErsteZeile->value(),
                          printer ? SpinEditLetzteZeile->value() : SpinEditPDFLetzteZeile->value(),
                          SpinEditAnzahl->value(), EditPDFErzeuger->text());
    // Only a PDF run reports its file back through pdfdatei; a printer run leaves it unchanged.
    if (!printer)
        pdfdatei = EditPDFDateiname->text();
    done(mrOk);
}

} // namespace velor

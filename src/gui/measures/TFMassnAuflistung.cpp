/*
 * A dialog that lists the measures of one assessment in a grid, with a second page for visible
 * columns, text widths and node options, and buttons to print, export, copy and switch filters.
 * The first show loads the saved settings and builds the table. Leaving the settings page after a
 * change rebuilds it. rebuild reads the measure files through ListMeasures with the current filter
 * flags, keeps the node of each row in KnotenListe for details and hazard tables, and fills the
 * grid from the built MeasureTable. The settings go back to file on each filter switch and on
 * close.
 */
#include "gui/measures/TFMassnAuflistung.h"

#include "app/PrgSettings.h"
#include "gui/common/ErrorGuard.h"
#include "gui/common/HourglassCursor.h"
#include "gui/common/ScreenSize.h"
#include "gui/measures/MeasureTableExport.h"
#include "gui/measures/TFMassnKnoteninfo.h"
#include "gui/protocol/TFProtokollDlg.h"
#include "gui/report/TablePrint.h"
#include "gui/text/RunDialog.h"
#include "measures/MeasureXlsx.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

namespace velor {

namespace {

const QString kNoMeasures = QStringLiteral("Es liegen keine Maßnahmen vor.");
// These serve both as captions of the three filter buttons and as window titles, to which
// filterButton appends the description.
const QString kCaptionAll = QStringLiteral("Alle Maßnahmen");
const QString kCaptionOpen = QStringLiteral("Offene Maßnahmen");
const QString kCaptionDone = QStringLiteral("Erledigte Maßnahmen");

// Names the widget from a Latin-1 literal and returns it, so creating and naming fit in one
// expression.
template <typename T> T* named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

// The grid stays empty until the first show. The column list starts with one checked entry per
// measure column, captioned for an empty assessment header; rebuild later renames entries 5 to 7.
TFMassnAuflistung::TFMassnAuflistung(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FMassnAuflistung"));
    setWindowTitle(QStringLiteral("Auflistung der Maßnahmen"));
    setSizeGripEnabled(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);
    outer->addLayout(body, 1);

    PageControl1 = named(new QTabWidget(this), "PageControl1");
    body->addWidget(PageControl1, 1);
    TabUebersicht = named(new QWidget, "TabUebersicht");
    auto* overview = new QVBoxLayout(TabUebersicht);
    StringGrid1 = named(new QTableWidget(TabUebersicht), "StringGrid1");
    // Whole single rows are selected and nothing is editable, so currentRow names exactly one
    // measure for Details.
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->verticalHeader()->hide();
    {
        // The header row on light grey.
        QPalette pal = StringGrid1->horizontalHeader()->palette();
        pal.setColor(QPalette::Button, QColor(0xE0, 0xE0, 0xE0));
        StringGrid1->horizontalHeader()->setPalette(pal);
    }
    overview->addWidget(StringGrid1);
    PageControl1->addTab(TabUebersicht, QStringLiteral("Übersicht"));

    TabEinstellungen = named(new QWidget, "TabEinstellungen");
    auto* settings = new QHBoxLayout(TabEinstellungen);
    auto* columnsBox = new QGroupBox(QStringLiteral("Sichtbare Spalten"), TabEinstellungen);
    auto* columnsLayout = new QVBoxLayout(columnsBox);
    CheckListBoxSpalten = named(new QListWidget(columnsBox), "CheckListBoxSpalten");
    columnsLayout->addWidget(CheckListBoxSpalten);
    settings->addWidget(columnsBox, 1);
    auto* right = new QVBoxLayout;
    auto* widths = new QGroupBox(QStringLiteral("Feldbreite der Textfelder"), TabEinstellungen);
    auto* widthForm = new QFormLayout(widths);
    SpinEditBeschreibung = named(new QSpinBox(widths), "SpinEditBeschreibung");
    SpinEditAnmerkung = named(new QSpinBox(widths), "SpinEditAnmerkung");
    // Both widths range from 1 to 255 characters; settingsFromControls converts them with
    // MeasureWidthValue.
    for (QSpinBox* spin : {SpinEditBeschreibung, SpinEditAnmerkung}) {
        spin->setRange(1, 255);
        spin->setSuffix(QStringLiteral(" Zeichen"));
    }
    widthForm->addRow(QStringLiteral("Beschreibung"), SpinEditBeschreibung);
    widthForm->addRow(QStringLiteral("Anmerkung"), SpinEditAnmerkung);
    right->addWidget(widths);
    auto* nodes = new QGroupBox(QStringLiteral("Aufzulistende Maßnahmen"), TabEinstellungen);
    auto* nodesLayout = new QVBoxLayout(nodes);
    CheckBoxNodeIgn =
        named(new QCheckBox(QStringLiteral("ignorierte Knoten auf Maßnahmen überprüfen"), nodes),
              "CheckBoxNodeIgn");
    CheckBoxNodeMark =
        named(new QCheckBox(QStringLiteral("markierte Knoten auf Maßnahmen überprüfen"), nodes),
              "CheckBoxNodeMark");
    nodesLayout->addWidget(CheckBoxNodeIgn);
    nodesLayout->addWidget(CheckBoxNodeMark);
    right->addWidget(nodes);
    right->addStretch(1);
    settings->addLayout(right, 1);
    PageControl1->addTab(TabEinstellungen, QStringLiteral("Einstellungen"));

    auto* buttons = new QVBoxLayout;
    body->addLayout(buttons);
    const auto button = [&](const QString& text, const char* name) {
        auto* b = named(new QPushButton(text, this), name);
        buttons->addWidget(b);
        return b;
    };
    BtnSchliessen = button(QStringLiteral("&Schließen"), "BtnSchliessen");
    buttons->addSpacing(12);
    BtnDetails = button(QStringLiteral("Details"), "BtnDetails");
    BtnKopieren = button(QStringLiteral("&Kopieren"), "BtnKopieren");
    BtnDrucken = button(QStringLiteral("Drucken ..."), "BtnDrucken");
    BtnPDF = button(QStringLiteral("PDF-Dokument"), "BtnPDF");
    BtnExportieren = button(QStringLiteral("Exportieren ..."), "BtnExportieren");
    BtnExportXlsx = button(QStringLiteral("Excel-Arbeitsmappe ..."), "BtnExportXlsx");
    BtnExportXlsx->setToolTip(QStringLiteral("Exportieren als Excel-Arbeitsmappe (.xlsx)"));
    // The workbook export is offered only when MeasureXlsxAvailable says it can be written.
    BtnExportXlsx->setVisible(MeasureXlsxAvailable());
    buttons->addSpacing(12);
    BtnAlle = button(kCaptionAll, "BtnAlle");
    BtnOffene = button(kCaptionOpen, "BtnOffene");
    BtnErledigte = button(kCaptionDone, "BtnErledigte");
    buttons->addStretch(1);

    // Printing and PDF offer the same two actions; the argument passed to printOverview or
    // printHazardTable picks the target.
    auto* printMenu = new QMenu(BtnDrucken);
    printMenu
        ->addAction(QStringLiteral("Übersicht über Maßnahmen ..."), this,
                    [this] { printOverview(0); })
        ->setObjectName(QStringLiteral("DruckenUebersicht"));
    printMenu
        ->addAction(QStringLiteral("Gefährdungstabelle ..."), this,
                    [this] { printHazardTable(false); })
        ->setObjectName(QStringLiteral("DruckenGefTabelle"));
    BtnDrucken->setMenu(printMenu);
    auto* pdfMenu = new QMenu(BtnPDF);
    pdfMenu
        ->addAction(QStringLiteral("Übersicht über Maßnahmen ..."), this,
                    [this] { printOverview(1); })
        ->setObjectName(QStringLiteral("PDFUebersicht"));
    pdfMenu
        ->addAction(QStringLiteral("Gefährdungstabelle ..."), this,
                    [this] { printHazardTable(true); })
        ->setObjectName(QStringLiteral("PDFGefTabelle"));
    BtnPDF->setMenu(pdfMenu);

    StatusBar1 = named(new QStatusBar(this), "StatusBar1");
    StatusPanel0 = new QLabel(StatusBar1);
    StatusPanel0->setMinimumWidth(120);
    StatusPanel1 = new QLabel(StatusBar1);
    StatusBar1->addWidget(StatusPanel0);
    StatusBar1->addWidget(StatusPanel1, 1);
    outer->addWidget(StatusBar1);

    for (int c = 0; c < kMeasureColumnCount; ++c) {
        auto* item =
            new QListWidgetItem(MeasureColumnCaption(c, AssessmentHeader{}), CheckListBoxSpalten);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }

    connect(BtnSchliessen, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnDetails, &QPushButton::clicked, this, &TFMassnAuflistung::BtnDetailsClick);
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this] { BtnDetailsClick(); });
    connect(BtnKopieren, &QPushButton::clicked, this, &TFMassnAuflistung::BtnKopierenClick);
    connect(BtnExportieren, &QPushButton::clicked, this, &TFMassnAuflistung::BtnExportierenClick);
    connect(BtnExportXlsx, &QPushButton::clicked, this, &TFMassnAuflistung::BtnExportXlsxClick);
    connect(BtnAlle, &QPushButton::clicked, this, &TFMassnAuflistung::BtnAlleClick);
    connect(BtnOffene, &QPushButton::clicked, this, &TFMassnAuflistung::BtnOffeneClick);
    connect(BtnErledigte, &QPushButton::clicked, this, &TFMassnAuflistung::BtnErledigteClick);
    // Changes on the settings page only mark the view as stale. The rebuild waits until the page
    // is left, so several ticks cost one rebuild.
    connect(CheckListBoxSpalten, &QListWidget::itemChanged, this, [this] { spviewchanged = true; });
    for (QCheckBox* box : {CheckBoxNodeIgn, CheckBoxNodeMark})
        connect(box, &QCheckBox::toggled, this, [this] { spviewchanged = true; });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        // Leaving the settings page after a change of the columns or node options rebuilds.
        if (m_lastPage == PageControl1->indexOf(TabEinstellungen) && spviewchanged) {
            spviewchanged = false;
            rebuild();
        }
        // This is updated after the check, because the check needs the page that was just left.
        m_lastPage = index;
    });

    // A replaceable hook for showing the details dialog; by default it hands the dialog to
    // runDialog.
    runDetails = [](TFMassnKnoteninfo& dlg) { return runDialog(dlg); };
}

TFMassnAuflistung::~TFMassnAuflistung() = default;

void TFMassnAuflistung::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show initialises. m_shown is set in FormShow, so showing the window again
    // keeps the current filter and table.
    if (!m_shown)
        FormShow();
}

// The dialog is sized to 95 % by 90 % of the screen, and the row height is 1.4 times the font
// height: a 15-pixel font gives 21 pixels. The project directory is taken at this point, and every
// later file path is built from it.
void TFMassnAuflistung::FormShow()
{
    m_shown = true;
    HourglassCursor hourglass;
    resizeToScreen(this, 0.95, 0.90, true);
    PageControl1->setCurrentWidget(TabUebersicht);
    m_lastPage = PageControl1->currentIndex();
    m_dir = prg().aktprojekt;
    StringGrid1->setFont(TableFont());
    StringGrid1->horizontalHeader()->setFont(TableFont());
    const int rowHeight =
        static_cast<int>(std::nearbyint(1.4 * QFontMetrics(StringGrid1->font()).height()));
    StringGrid1->verticalHeader()->setDefaultSectionSize(rowHeight);
    StringGrid1->verticalHeader()->setMinimumSectionSize(1);

    const MeasureFiles files = MeasureFilesOf(m_dir, bewertungsid);
    m_description = ReadAssessmentHeader(files.bewdatei).beschreibung;
    // A description of two characters or fewer stays out of the title.
    if (m_description.size() > 2)
        setWindowTitle(windowTitle() + QStringLiteral(" - ") + m_description);
    updateFilterButtons();
    loadSettings();
    rebuild();
}

// A button is disabled only when it matches the current filter, and never while wiedervorlage is
// set. Open-only, for example, disables Offene and leaves Alle and Erledigte enabled.
void TFMassnAuflistung::updateFilterButtons()
{
    BtnAlle->setEnabled(wiedervorlage || !(einschl_offene && einschl_erledigte));
    BtnOffene->setEnabled(wiedervorlage || !(einschl_offene && !einschl_erledigte));
    BtnErledigte->setEnabled(wiedervorlage || !(!einschl_offene && einschl_erledigte));
}

void TFMassnAuflistung::loadSettings()
{
    m_settings = ReadMeasureSettings(MeasureSettingsPath(m_dir, bewertungsid));
    // Signals are blocked so that loaded values do not count as user changes; for the same reason
    // spviewchanged is cleared at the end.
    QSignalBlocker block(CheckListBoxSpalten);
    for (int c = 0; c < kMeasureColumnCount; ++c)
        CheckListBoxSpalten->item(c)->setCheckState(
            m_settings.sichtbar[static_cast<size_t>(c)] ? Qt::Checked : Qt::Unchecked);
    SpinEditBeschreibung->setValue(m_settings.breitebeschr);
    SpinEditAnmerkung->setValue(m_settings.breiteanm);
    QSignalBlocker blockIgn(CheckBoxNodeIgn);
    QSignalBlocker blockMark(CheckBoxNodeMark);
    CheckBoxNodeIgn->setChecked(m_settings.nodeign);
    CheckBoxNodeMark->setChecked(m_settings.nodemark);
    spviewchanged = false;
}

// This reads the settings as the controls show them. rebuild and saveSettings both use it, so
// edits on the settings page count even before they are saved.
TMassnSpalten TFMassnAuflistung::settingsFromControls() const
{
    TMassnSpalten s;
    for (int c = 0; c < kMeasureColumnCount; ++c)
        s.sichtbar[static_cast<size_t>(c)] =
            CheckListBoxSpalten->item(c)->checkState() == Qt::Checked;
    s.breitebeschr = MeasureWidthValue(SpinEditBeschreibung->value());
    s.breiteanm = MeasureWidthValue(SpinEditAnmerkung->value());
    s.nodeign = CheckBoxNodeIgn->isChecked();
    s.nodemark = CheckBoxNodeMark->isChecked();
    return s;
}

// The controls' state is written, not m_settings. Nothing is written without a directory or an
// assessment id.
void TFMassnAuflistung::saveSettings()
{
    // An archive is only read.
    if (prg().isarchiv || m_dir.isEmpty() || bewertungsid.isEmpty())
        return;
    WriteMeasureSettings(MeasureSettingsPath(m_dir, bewertungsid), settingsFromControls());
}

// The settings are taken first because ListMeasures and BuildMeasureTable both use them.
// KnotenListe and the table come from the same listing, and BtnDetailsClick indexes KnotenListe by
// grid row.
void TFMassnAuflistung::rebuild()
{
    HourglassCursor hourglass;
    m_settings = settingsFromControls();
    const MeasureFiles files = MeasureFilesOf(m_dir, bewertungsid);
    baumdatei = files.baumdatei;
    bewdatei = files.bewdatei;
    MeasureFilter filter;
    filter.offene = einschl_offene;
    filter.erledigte = einschl_erledigte;
    filter.wiedervorlage = wiedervorlage;
    filter.wvDatum = wv_datum;
    filter.wvTyp = wv_typ;
    const MeasureListing listing =
        ListMeasures(files, filter, m_settings, ReadMeasureWorkSystem(m_dir));
    KnotenListe = listing.knotenListe();
    m_table = BuildMeasureTable(listing, m_settings);
    Ausrichtung = m_table.alignment();

    // The names of the extra areas come from the assessment.
    {
        // Renaming entries would fire itemChanged and mark the view as stale, so the signals are
        // blocked here.
        QSignalBlocker block(CheckListBoxSpalten);
        for (int c = 5; c <= 7; ++c)
            CheckListBoxSpalten->item(c)->setText(MeasureColumnCaption(c, listing.header));
    }

    // Painting is off while every cell is replaced, and comes back only after the widths are
    // fitted.
    StringGrid1->setUpdatesEnabled(false);
    StringGrid1->clear();
    const int columns = static_cast<int>(m_table.captions.size());
    const int rows = static_cast<int>(m_table.rows.size());
    StringGrid1->setColumnCount(columns);
    StringGrid1->setRowCount(rows);
    StringGrid1->setHorizontalHeaderLabels(m_table.captions);
    // Headers are left-aligned for alignment 0 and centred otherwise; cells also use 2 for right
    // alignment.
    for (int c = 0; c < columns; ++c)
        if (QTableWidgetItem* h = StringGrid1->horizontalHeaderItem(c))
            h->setTextAlignment(Ausrichtung[static_cast<size_t>(c)] == 0
                                    ? Qt::AlignLeft | Qt::AlignVCenter
                                    : Qt::AlignCenter);
    for (int r = 0; r < rows; ++r) {
        const QStringList& cells = m_table.rows[static_cast<size_t>(r)];
        for (int c = 0; c < columns; ++c) {
            auto* item = new QTableWidgetItem(cells.value(c));
            const int a = Ausrichtung[static_cast<size_t>(c)];
            item->setTextAlignment(a == 0   ? Qt::AlignLeft | Qt::AlignVCenter
                                   : a == 2 ? Qt::AlignRight | Qt::AlignVCenter
                                            : Qt::AlignCenter);
            StringGrid1->setItem(r, c, item);
        }
    }
    fitColumns();
    StringGrid1->setUpdatesEnabled(true);

    // An empty table is disabled and drawn in the window colour instead of white. The notice
    // appears only while the window is visible.
    const bool empty = rows == 0;
    StringGrid1->setEnabled(!empty);
    QPalette pal = StringGrid1->palette();
    pal.setColor(QPalette::Base, empty ? pal.color(QPalette::Window) : QColor(Qt::white));
    StringGrid1->setPalette(pal);
    if (empty && isVisible())
        services().information(kNoMeasures);
}

// Each column gets its widest caption or cell plus the width of "88", at least 10 pixels, capped
// at 60 % of the table width less 130. A viewport of 1130 pixels gives a cap of 600.
void TFMassnAuflistung::fitColumns()
{
    const QFontMetrics fm(StringGrid1->font());
    const QFontMetrics headerFm(StringGrid1->horizontalHeader()->font());
    const int extra = fm.horizontalAdvance(QStringLiteral("88"));
    // At 200 pixels or less the viewport is taken as not yet laid out, and the dialog width minus
    // 200 is used instead, at least 400.
    const int tableWidth = StringGrid1->viewport()->width() > 200 ? StringGrid1->viewport()->width()
                                                                  : std::max(width() - 200, 400);
    const int cap = static_cast<int>(std::nearbyint(0.6 * (tableWidth - 130)));
    for (int c = 0; c < StringGrid1->columnCount(); ++c) {
        int widest = headerFm.horizontalAdvance(m_table.captions.value(c));
        for (const QStringList& row : m_table.rows)
            widest = std::max(widest, fm.horizontalAdvance(row.value(c)));
        const int w = std::max(widest + extra, 10);
        StringGrid1->setColumnWidth(c, std::min(w, std::max(cap, 10)));
    }
}

void TFMassnAuflistung::setButtonsEnabled(bool on)
{
    for (QPushButton* b : {BtnSchliessen, BtnDetails, BtnKopieren, BtnDrucken, BtnPDF,
                           BtnExportieren, BtnExportXlsx})
        b->setEnabled(on);
    // Switching back on goes through updateFilterButtons instead of enabling all three, so the
    // button of the current filter stays disabled.
    if (on)
        updateFilterButtons();
    else
        for (QPushButton* b : {BtnAlle, BtnOffene, BtnErledigte})
            b->setEnabled(false);
}

void TFMassnAuflistung::filterButton(const QString& caption, bool offene, bool erledigte)
{
    // The settings are saved first because loadSettings below reads them back from the file.
    runGuarded([this] { saveSettings(); });
    setWindowTitle(m_description.size() > 2 ? caption + QStringLiteral(" - ") + m_description
                                            : caption);
    einschl_offene = offene;
    einschl_erledigte = erledigte;
    // Any filter button ends the wiedervorlage mode, so from here on the three buttons follow
    // einschl_offene and einschl_erledigte alone.
    wiedervorlage = false;
    loadSettings();
    updateFilterButtons();
    rebuild();
}

void TFMassnAuflistung::BtnAlleClick()
{
    filterButton(kCaptionAll, true, true);
}
void TFMassnAuflistung::BtnOffeneClick()
{
    filterButton(kCaptionOpen, true, false);
}
void TFMassnAuflistung::BtnErledigteClick()
{
    filterButton(kCaptionDone, false, true);
}

void TFMassnAuflistung::BtnDetailsClick()
{
    const int row = StringGrid1->currentRow();
    // A current row without a node or without a selection gets a hint instead of the dialog.
    if (row < 0 || row >= static_cast<int>(KnotenListe.size()) ||
        StringGrid1->selectedItems().isEmpty()) {
        services().information(QStringLiteral(
            "Bitte wählen Sie erst eine Maßnahme, zu der Sie Details sehen möchten."));
        return;
    }
    {
        // The dialog lives in its own block, so it is destroyed and its copies removed before
        // rebuild reads the files again.
        TFMassnKnoteninfo dlg(this);
        dlg.bewertungsid = bewertungsid;
        dlg.knotenid = KnotenListe[static_cast<size_t>(row)];
        // The dialog commits its own working copy on OK only and removes its copies on close.
        runDetails(dlg);
    }
    // The measure may have changed, so the table is rebuilt and the same row index is selected
    // again while it exists; if the list changed, that row may show another measure.
    rebuild();
    if (row < StringGrid1->rowCount())
        StringGrid1->selectRow(row);
}

void TFMassnAuflistung::BtnKopierenClick()
{
    // The text is built from the stored table, not from the grid items.
    QGuiApplication::clipboard()->setText(MeasureClipboardText(m_table));
    services().information(
        QStringLiteral("Eine Kopie der Übersicht befindet sich in der Zwischenablage."));
}

void TFMassnAuflistung::BtnExportierenClick()
{
    ExportMeasureTable(m_table, QStringLiteral(".xls"));
}

void TFMassnAuflistung::BtnExportXlsxClick()
{
    ExportMeasureTable(m_table, QStringLiteral(".xlsx"));
}

// zielformat 1 writes a PDF to Massnahmen.pdf in the project's PDF folder, which is created if
// missing. If the folder cannot be made, pdfName stays empty. Every other value prints. The
// buttons stay disabled while PrintTable runs.
void TFMassnAuflistung::printOverview(int zielformat)
{
    TablePrintRequest request;
    request.zielformat = zielformat;
    request.settingsFile = Path::join(prg().dfvpfad, QStringLiteral("massntab.cfg"));
    request.caption = QStringLiteral("Übersicht: Maßnahmen");
    if (zielformat == 1) {
        request.entry = QStringLiteral("Maßnahmentabelle");
        request.header = QStringLiteral("Maßnahmen-Übersicht");
        const QString pdfDir = Path::join(m_dir, QStringLiteral("PDF"));
        if (Fs::isDir(pdfDir) || Fs::makePath(pdfDir))
            request.pdfName = Path::join(Fs::resolve(pdfDir), QStringLiteral("Massnahmen.pdf"));
    } else {
        request.entry = QStringLiteral("Massnahmentabelle");
        request.header = QStringLiteral("Übersicht der Maßnahmen");
    }
    setButtonsEnabled(false);
    PrintTable(StringGrid1, request, this);
    setButtonsEnabled(true);
}

void TFMassnAuflistung::printHazardTable(bool pdf)
{
    // Without any listed node there is nothing to print.
    if (KnotenListe.empty()) {
        services().information(
            QStringLiteral("Es liegen keine Maßnahmen vor, die gedruckt werden können."));
        return;
    }
    if (pdf) {
        const QString pdfDir = Path::join(m_dir, QStringLiteral("PDF"));
        // Unlike the overview, a PDF folder that cannot be created stops the hazard table with an
        // error.
        if (!Fs::isDir(pdfDir) && !Fs::makePath(pdfDir)) {
            services().error(QStringLiteral(
                "Das Verzeichnis für die PDF-Protokolle konnte nicht angelegt werden."
                "\r\n\r\nBitte wenden Sie sich an Ihren Systemadministrator."));
            return;
        }
    }
    TFProtokollDlg dlg(this);
    dlg.druckdatei = bewertungsid;
    dlg.ispdf = pdf;
    // The node ids go to the dialog as strings, in the row order of KnotenListe.
    for (int id : KnotenListe)
        dlg.MassnKnotenListe.append(QString::number(id));
    dlg.hideForMeasures();
    runDialog(dlg);
}

// QDialog's accept and reject both end here, so closing with Schließen saves the settings as well.
// The buttons are disabled first so that nothing starts while the settings are written.
void TFMassnAuflistung::done(int result)
{
    setButtonsEnabled(false);
    // A settings file that cannot be written is reported; the window closes all the same.
    runGuarded([this] { saveSettings(); });
    QDialog::done(result);
}

} // namespace velor

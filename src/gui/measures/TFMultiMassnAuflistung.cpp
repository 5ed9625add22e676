/*
 * Lists the measures of several assessments in one table, with a second tab for the visible
 * columns, the widths of the text fields, the names of the extra areas and the preview switch. On
 * first show, FormShow loads the saved settings into the controls, gathers MassnListe from
 * stammpfad and BewListe behind a progress window, numbers the rows for the current filter and
 * hands the list to the model behind StringGrid1. Edits on the settings tab only raise
 * spviewchanged, and the table is rebuilt when that tab is left. The filter buttons, copy, print
 * and export all work from MassnListe and the model's settings. Closing the window writes the
 * settings back.
 */
#include "gui/measures/TFMultiMassnAuflistung.h"

#include "app/PrgSettings.h"
#include "gui/common/ErrorGuard.h"
#include "gui/common/HourglassCursor.h"
#include "gui/common/PicturePanel.h"
#include "gui/common/ProgramLogo.h"
#include "gui/common/ScreenSize.h"
#include "gui/common/TFFortschr.h"
#include "gui/common/TFViewBitmap.h"
#include "gui/measures/MeasureTableExport.h"
#include "gui/measures/MultiMassnModel.h"
#include "gui/report/TablePrint.h"
#include "measures/MeasureXlsx.h"
#include "picture/Jpeg.h"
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
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

namespace velor {
namespace {

// Shown as a message after the (empty) table is already on screen.
const QString kNoMeasures = QStringLiteral("Es liegen keine Maßnahmen vor.");

// Sets the object name and hands the widget back, so creation and naming fit in one expression;
// the name is read as Latin-1.
template <typename T> T* named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Left-aligned cells are drawn indented by one blank.
class IndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Only the text drawn is changed, not the model's value; right-aligned cells such as numbers
    // and empty cells keep their text as it is.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->displayAlignment & Qt::AlignLeft && !option->text.isEmpty())
            option->text.prepend(QLatin1Char(' '));
    }
};

// For example panelCount("Sichtbar: ", 12) gives "Sichtbar: 12 Bewertungen.".
QString panelCount(const QString& prefix, int n)
{
    return prefix + QString::number(n) + QStringLiteral(" Bewertungen.");
}

} // namespace

// Builds the widgets only; settings and data are not read until the first show, since stammpfad
// and BewListe are set by the caller after construction.
TFMultiMassnAuflistung::TFMultiMassnAuflistung(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FMultiMassnAuflistung"));
    setWindowTitle(QStringLiteral("Auflistung der Maßnahmen mehrerer Bewertungen"));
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
    StringGrid1 = named(new QTableView(TabUebersicht), "StringGrid1");
    // The model is parented to the dialog; it holds no data until fillTable gives it MassnListe.
    m_model = new MultiMassnModel(this);
    StringGrid1->setModel(m_model);
    StringGrid1->setItemDelegate(new IndentDelegate(StringGrid1));
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setWordWrap(false);
    StringGrid1->verticalHeader()->hide();
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    StringGrid1->horizontalHeader()->setHighlightSections(false);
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
    for (QSpinBox* spin : {SpinEditBeschreibung, SpinEditAnmerkung}) {
        // The widths are counted in characters, from 1 to 255.
        spin->setRange(1, 255);
        spin->setSuffix(QStringLiteral(" Zeichen"));
        spin->setMaximumWidth(140);
    }
    widthForm->addRow(QStringLiteral("Beschreibung"), SpinEditBeschreibung);
    widthForm->addRow(QStringLiteral("Anmerkung"), SpinEditAnmerkung);
    right->addWidget(widths);
    auto* areas = new QGroupBox(QStringLiteral("Bezeichnung der zusätzlichen Bereiche"), TabEinstellungen);
    auto* areaForm = new QFormLayout(areas);
    // The extra-area edits stand in the same order as the column list entries 14 onward, which the
    // textChanged handler and loadSettings rely on.
    for (size_t i = 0; i < EditZusatz.size(); ++i) {
        EditZusatz[i] = new QLineEdit(areas);
        EditZusatz[i]->setObjectName(QStringLiteral("EditZusatz%1").arg(i + 1));
        areaForm->addRow(QStringLiteral("Bereich %1").arg(i + 1), EditZusatz[i]);
    }
    right->addWidget(areas);
    auto* other = new QGroupBox(QStringLiteral("Sonstige Einstellungen"), TabEinstellungen);
    auto* otherLayout = new QVBoxLayout(other);
    CheckBoxVorschau = named(new QCheckBox(QStringLiteral("Vorschaubild anzeigen"), other), "CheckBoxVorschau");
    otherLayout->addWidget(CheckBoxVorschau);
    right->addWidget(other);
    right->addStretch(1);
    settings->addLayout(right, 1);
    PageControl1->addTab(TabEinstellungen, QStringLiteral("Einstellungen"));

    auto* side = new QVBoxLayout;
    body->addLayout(side);
    const auto button = [&](const QString& text, const char* name) {
        auto* b = named(new QPushButton(text, this), name);
        b->setAutoDefault(false);
        side->addWidget(b);
        return b;
    };
    BtnSchliessen = button(QStringLiteral("&Schließen"), "BtnSchliessen");
    side->addSpacing(12);
    BtnDetails = button(QStringLiteral("Details"), "BtnDetails");
    BtnDetails->setEnabled(false);
    BtnKopieren = button(QStringLiteral("&Kopieren"), "BtnKopieren");
    BtnDrucken = button(QStringLiteral("Drucken ..."), "BtnDrucken");
    BtnExportieren = button(QStringLiteral("Exportieren ..."), "BtnExportieren");
    BtnExportXlsx = button(QStringLiteral("Excel-Arbeitsmappe ..."), "BtnExportXlsx");
    BtnExportXlsx->setToolTip(QStringLiteral("Exportieren als Excel-Arbeitsmappe (.xlsx)"));
    BtnExportXlsx->setVisible(MeasureXlsxAvailable());
    BtnVorschau = button(QStringLiteral("Vorschau"), "BtnVorschau");
    BtnVorschau->setEnabled(false);
    side->addSpacing(12);
    BtnAlle = button(QStringLiteral("Alle Maßnahmen"), "BtnAlle");
    BtnOffene = button(QStringLiteral("Offene Maßnahmen"), "BtnOffene");
    BtnErledigte = button(QStringLiteral("Erledigte Maßnahmen"), "BtnErledigte");
    side->addSpacing(12);
    ImageVorschau = named(new PicturePanel(this), "ImageVorschau");
    ImageVorschau->setFixedSize(180, 150);
    ImageVorschau->setPixmapPlaceholder(programLogo(QSize(180, 150)));
    side->addWidget(ImageVorschau);
    side->addStretch(1);

    StatusBar1 = named(new QStatusBar(this), "StatusBar1");
    for (size_t i = 0; i < m_panels.size(); ++i) {
        auto* panel = new QLabel(StatusBar1);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameShape(QFrame::StyledPanel);
        // The first panel is narrower; only the last panel gets stretch 1 and takes the spare
        // width, e.g. with five panels, panels 0 to 3 get stretch 0.
        panel->setMinimumWidth(i == 0 ? 80 : 220);
        StatusBar1->addWidget(panel, i + 1 < m_panels.size() ? 0 : 1);
        m_panels[i] = panel;
    }
    outer->addWidget(StatusBar1);

    // Placeholder entries, one per overview column, with default captions and all ticked;
    // loadSettings overwrites their ticks and the captions of the extra areas.
    for (int c = 0; c < kOverviewColumnCount; ++c) {
        auto* item = new QListWidgetItem(OverviewColumnCaption(c, TMultiMassnSpalten{}), CheckListBoxSpalten);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }

    connect(BtnSchliessen, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnKopieren, &QPushButton::clicked, this, &TFMultiMassnAuflistung::BtnKopierenClick);
    connect(BtnDrucken, &QPushButton::clicked, this, &TFMultiMassnAuflistung::BtnDruckenClick);
    connect(BtnExportieren, &QPushButton::clicked, this, &TFMultiMassnAuflistung::BtnExportierenClick);
    connect(BtnExportXlsx, &QPushButton::clicked, this, &TFMultiMassnAuflistung::BtnExportXlsxClick);
    connect(BtnVorschau, &QPushButton::clicked, this, &TFMultiMassnAuflistung::BtnVorschauClick);
    connect(BtnAlle, &QPushButton::clicked, this, &TFMultiMassnAuflistung::BtnAlleClick);
    connect(BtnOffene, &QPushButton::clicked, this, &TFMultiMassnAuflistung::BtnOffeneClick);
    connect(BtnErledigte, &QPushButton::clicked, this, &TFMultiMassnAuflistung::BtnErledigteClick);
    // Before FormShow has finished (m_shown false), row changes during setup paint no preview.
    connect(StringGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (m_shown && CheckBoxVorschau->isChecked())
            updatePreview();
    });
    // Column and width edits only raise the flag; the costly rebuild waits until the settings tab
    // is left.
    connect(CheckListBoxSpalten, &QListWidget::itemChanged, this, [this] { spviewchanged = true; });
    for (QSpinBox* spin : {SpinEditBeschreibung, SpinEditAnmerkung})
        connect(spin, &QSpinBox::valueChanged, this, [this] { spviewchanged = true; });
    for (size_t i = 0; i < EditZusatz.size(); ++i)
        connect(EditZusatz[i], &QLineEdit::textChanged, this, [this, i](const QString& text) {
            // The column list names the area at once; an emptied name shows as one blank.
            const QSignalBlocker block(CheckListBoxSpalten);
            // Entry 14 + i is the column of extra area i; signals are blocked so renaming it does
            // not count as a column tick change, and the flag is raised by hand.
            CheckListBoxSpalten->item(14 + static_cast<int>(i))->setText(text.isEmpty() ? QStringLiteral(" ") : text);
            spviewchanged = true;
        });
    // Before the first show the toggle is ignored; switching off returns the panel to the logo and
    // disables BtnVorschau.
    connect(CheckBoxVorschau, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_shown)
            return;
        if (on)
            updatePreview();
        else
            showLogo();
    });
    // m_lastPage is kept because currentChanged reports only the new page, and the rebuild depends
    // on which page was left.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        // Leaving the settings page after a change rebuilds columns, rows and widths.
        if (m_lastPage == PageControl1->indexOf(TabEinstellungen) && spviewchanged) {
            spviewchanged = false;
            // Rows are renumbered for the current filter before fillTable, so the model shows them
            // under the new column set.
            NumberOverviewRows(MassnListe, m_filter);
            fillTable();
            if (CheckBoxVorschau->isChecked())
                updatePreview();
        }
        m_lastPage = index;
    });
}

// Runs before the members are destroyed, so the model never holds a pointer into a cleared
// MassnListe.
TFMultiMassnAuflistung::~TFMultiMassnAuflistung()
{
    // The model points into the records: detach it before they go.
    m_model->reset(nullptr, m_model->settings());
}

void TFMultiMassnAuflistung::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // m_shown is set at the end of FormShow, so hiding and showing again does not gather the
    // measures a second time.
    if (!m_shown)
        FormShow();
}

void TFMultiMassnAuflistung::FormShow()
{
    HourglassCursor hourglass;
    resizeToScreen(this, 0.95, 0.90, true);
    PageControl1->setCurrentWidget(TabUebersicht);
    m_lastPage = PageControl1->currentIndex();
    // An empty root is left empty; otherwise it is replaced by Path::dir of itself before any
    // picture path is built from it.
    if (!stammpfad.isEmpty())
        stammpfad = Path::dir(stammpfad);
    showLogo();
    m_filter = OverviewFilter::Alle;
    updateFilterButtons();
    StringGrid1->setFont(TableFont());
    StringGrid1->horizontalHeader()->setFont(TableFont());
    // The row height is 1.4 times the font height, e.g. a font height of 15 pixels gives 21
    // pixels; the fixed resize mode keeps every row at that height.
    const int rowHeight = static_cast<int>(std::nearbyint(1.4 * QFontMetrics(StringGrid1->font()).height()));
    // The minimum is lowered to 1 so a small default row height is not raised by the header's own
    // minimum.
    StringGrid1->verticalHeader()->setMinimumSectionSize(1);
    StringGrid1->verticalHeader()->setDefaultSectionSize(rowHeight);
    StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    // The settings must be in the controls before fillTable, which reads its column set from them.
    loadSettings();
    gather();
    // "Gesamt" counts every gathered measure, while "Sichtbar" counts only the rows that pass the
    // current filter.
    const int visible = NumberOverviewRows(MassnListe, m_filter);
    fillTable();
    statusPanel(0)->clear();
    statusPanel(1)->setText(panelCount(QStringLiteral("Gesamt: "), static_cast<int>(MassnListe.size())));
    statusPanel(2)->setText(panelCount(QStringLiteral("Sichtbar: "), visible));
    // From here on the row-change and preview-toggle handlers act.
    m_shown = true;
    if (!MassnListe.empty())
        StringGrid1->selectRow(0);
    if (CheckBoxVorschau->isChecked())
        updatePreview();
    if (MassnListe.empty())
        services().information(kNoMeasures);
}

// With no assessments chosen, the list is cleared and no progress window opens.
void TFMultiMassnAuflistung::gather()
{
    if (BewListe.isEmpty()) {
        MassnListe.clear();
        return;
    }
    // The progress window cannot be cancelled, so GatherMeasures always runs over all entries of
    // BewListe.
    TFFortschr progress(this);
    progress.setCancelEnabled(false);
    progress.start(windowTitle());
    progress.setSubHeading(QStringLiteral("Durchsuche nach Massnahmen ..."));
    MassnListe = GatherMeasures(stammpfad, BewListe, [&](int i, int n) {
        // The bar moves with each round of events (about 20 times a second), not for every
        // entry: a new position is painted at once.
        if (!progress.eventsDue())
            return;
        progress.setPosition(OverviewProgressPercent(i, n));
        progress.processEvents();
    });
    // The bar is set to 100 at the end, since the callback may have skipped the last positions.
    progress.setSubHeading(QStringLiteral("Fertig."));
    progress.setPosition(100);
    progress.processEvents(true);
    progress.finish();
}

// Every control is changed under a signal blocker, so restoring values neither raises
// spviewchanged nor repaints the preview; the flag is cleared at the end all the same.
void TFMultiMassnAuflistung::loadSettings()
{
    const TMultiMassnSpalten s = ReadOverviewSettings(OverviewSettingsPath(prg().dfvpfad));
    {
        const QSignalBlocker block(CheckListBoxSpalten);
        for (int c = 0; c < kOverviewColumnCount; ++c) {
            QListWidgetItem* item = CheckListBoxSpalten->item(c);
            item->setCheckState(s.sichtbar[static_cast<size_t>(c)] ? Qt::Checked : Qt::Unchecked);
            // Columns 14 to 16 are the extra areas and carry their names from mzusatz; an empty
            // name shows as one blank, as in the textChanged handler.
            if (c >= 14 && c <= 16) {
                const QString& name = s.mzusatz[static_cast<size_t>(c - 14)];
                item->setText(name.isEmpty() ? QStringLiteral(" ") : name);
            }
        }
    }
    for (size_t i = 0; i < EditZusatz.size(); ++i) {
        const QSignalBlocker block(EditZusatz[i]);
        EditZusatz[i]->setText(s.mzusatz[i]);
    }
    {
        const QSignalBlocker b1(SpinEditBeschreibung);
        const QSignalBlocker b2(SpinEditAnmerkung);
        const QSignalBlocker b3(CheckBoxVorschau);
        SpinEditBeschreibung->setValue(s.breitebeschr);
        SpinEditAnmerkung->setValue(s.breiteanm);
        CheckBoxVorschau->setChecked(s.show);
    }
    spviewchanged = false;
}

// The controls are the one source of the current settings; this collects them for fillTable and
// for saving.
TMultiMassnSpalten TFMultiMassnAuflistung::settingsFromControls() const
{
    TMultiMassnSpalten s;
    for (int c = 0; c < kOverviewColumnCount; ++c)
        s.sichtbar[static_cast<size_t>(c)] = CheckListBoxSpalten->item(c)->checkState() == Qt::Checked;
    for (size_t i = 0; i < EditZusatz.size(); ++i)
        s.mzusatz[i] = EditZusatz[i]->text();
    s.breitebeschr = SpinEditBeschreibung->value();
    s.breiteanm = SpinEditAnmerkung->value();
    s.show = CheckBoxVorschau->isChecked();
    return s;
}

// Returns the result of the write; both callers run it under runGuarded, so a failure is reported
// and the caller goes on.
bool TFMultiMassnAuflistung::saveSettings()
{
    return WriteOverviewSettings(OverviewSettingsPath(prg().dfvpfad), settingsFromControls());
}

// The model keeps a pointer to MassnListe, so the list must not be replaced while the model still
// holds it. Ausrichtung caches one alignment per shown column. An empty list disables the grid and
// paints its background in the window colour.
void TFMultiMassnAuflistung::fillTable()
{
    HourglassCursor hourglass;
    const TMultiMassnSpalten s = settingsFromControls();
    StringGrid1->setUpdatesEnabled(false);
    m_model->reset(&MassnListe, s);
    Ausrichtung.clear();
    for (int c = 0; c < m_model->columnCount(); ++c)
        Ausrichtung.push_back(m_model->alignment(c));
    fitColumns();
    StringGrid1->setUpdatesEnabled(true);
    const bool empty = MassnListe.empty();
    StringGrid1->setEnabled(!empty);
    QPalette pal = StringGrid1->palette();
    pal.setColor(QPalette::Base, empty ? pal.color(QPalette::Window) : QColor(Qt::white));
    StringGrid1->setPalette(pal);
}

// For example a viewport 1000 pixels wide gives cap = round(0.6 × 870) = 522; a column whose
// widest text is 300 pixels, with "88" at 16, gets 316. Before layout (viewport at most 200) the
// dialog width less 200, at least 400, is used instead.
void TFMultiMassnAuflistung::fitColumns()
{
    // Each column: its widest text plus "88", at least 10 pixels, at most the cap.
    const QFontMetrics fm(StringGrid1->font());
    const QFontMetrics headerFm(StringGrid1->horizontalHeader()->font());
    const int extra = fm.horizontalAdvance(QStringLiteral("88"));
    const int tableWidth = StringGrid1->viewport()->width() > 200 ? StringGrid1->viewport()->width()
                                                                  : std::max(width() - 200, 400);
    const int cap = std::max(10, static_cast<int>(std::nearbyint(0.6 * (tableWidth - 130))));
    const std::vector<int> widest = m_model->widestTexts(fm, headerFm, cap - extra);
    for (size_t c = 0; c < widest.size(); ++c)
        StringGrid1->setColumnWidth(static_cast<int>(c), std::min(std::max(widest[c] + extra, 10), cap));
}

// Uses the model's settings, i.e. those of the last fillTable, so settings edits not yet applied
// are left out of copy, print and export.
MeasureTable TFMultiMassnAuflistung::shownTable() const
{
    return BuildOverviewTable(MassnListe, m_model->settings());
}

// The button of the active filter is the only one disabled.
void TFMultiMassnAuflistung::updateFilterButtons()
{
    BtnAlle->setEnabled(m_filter != OverviewFilter::Alle);
    BtnOffene->setEnabled(m_filter != OverviewFilter::Offene);
    BtnErledigte->setEnabled(m_filter != OverviewFilter::Erledigte);
}

// Saving comes first and does not stop the filter change if it fails. fillTable reads the
// controls, so pending settings edits also show here, while spviewchanged stays set.
void TFMultiMassnAuflistung::applyFilter(OverviewFilter filter)
{
    runGuarded([this] { saveSettings(); });
    m_filter = filter;
    updateFilterButtons();
    const int visible = NumberOverviewRows(MassnListe, m_filter);
    statusPanel(2)->setText(panelCount(QStringLiteral("Sichtbar: "), visible));
    statusPanel(0)->clear();
    fillTable();
    if (visible > 0)
        StringGrid1->selectRow(0);
    if (CheckBoxVorschau->isChecked())
        updatePreview();
}

void TFMultiMassnAuflistung::BtnAlleClick()
{
    applyFilter(OverviewFilter::Alle);
}
void TFMultiMassnAuflistung::BtnOffeneClick()
{
    applyFilter(OverviewFilter::Offene);
}
void TFMultiMassnAuflistung::BtnErledigteClick()
{
    applyFilter(OverviewFilter::Erledigte);
}

void TFMultiMassnAuflistung::showLogo()
{
    // Empties the picture panel and forgets the picture, so BtnVorschau cannot open a stale file.
    ImageVorschau->clear();
    aktbilddatei.clear();
    BtnVorschau->setEnabled(false);
}

// The picture file name must be longer than three characters, e.g. "a.jpg" (5) passes and "x.b"
// (3) does not. Both it and the directory must be bare names, so the path stays below
// stammpfad\<directory>\Bilder. Any failed step leaves the logo shown.
void TFMultiMassnAuflistung::updatePreview()
{
    showLogo();
    const QModelIndex current = StringGrid1->currentIndex();
    const TMassnID* m = m_model->recordAt(current.isValid() ? current.row() : -1);
    if (!m || m->bilddatei.size() <= 3 || !Path::isBareName(m->bilddatei) || !Path::isBareName(m->verzeichnis))
        return;
    const QString file = Fs::resolve(Path::join(stammpfad, m->verzeichnis, QStringLiteral("Bilder"), m->bilddatei));
    if (!Fs::isFile(file))
        return;
    const QImage image = LoadPictureScaled(file, ImageVorschau->size());
    if (image.isNull())
        return;
    ImageVorschau->setImage(image);
    aktbilddatei = file;
    BtnVorschau->setEnabled(true);
}

void TFMultiMassnAuflistung::BtnVorschauClick()
{
    // The file may have gone since the preview was drawn; then the panel falls back to the logo
    // and the button is disabled.
    if (aktbilddatei.isEmpty() || !Fs::isFile(aktbilddatei)) {
        showLogo();
        return;
    }
    TFViewBitmap::open(this, aktbilddatei);
}

void TFMultiMassnAuflistung::BtnKopierenClick()
{
    QGuiApplication::clipboard()->setText(MeasureClipboardText(shownTable()));
    services().information(QStringLiteral("Eine Kopie der Liste befindet sich in der Zwischenablage."));
}

void TFMultiMassnAuflistung::BtnExportierenClick()
{
    // Same table as the copy; only the target format differs from BtnExportXlsxClick.
    ExportMeasureTable(shownTable(), QStringLiteral(".xls"));
}

void TFMultiMassnAuflistung::BtnExportXlsxClick()
{
    ExportMeasureTable(shownTable(), QStringLiteral(".xlsx"));
}

// On enable, the filter buttons follow the active filter again and BtnVorschau returns only if a
// picture is loaded. On disable, all of them are switched off.
void TFMultiMassnAuflistung::setButtonsEnabled(bool on)
{
    for (QPushButton* b : {BtnSchliessen, BtnKopieren, BtnDrucken, BtnExportieren, BtnExportXlsx})
        b->setEnabled(on);
    if (on) {
        updateFilterButtons();
        BtnVorschau->setEnabled(!aktbilddatei.isEmpty());
    } else {
        for (QPushButton* b : {BtnAlle, BtnOffene, BtnErledigte, BtnVorschau})
            b->setEnabled(false);
    }
}

void TFMultiMassnAuflistung::BtnDruckenClick()
{
    // The current cell and the focus are kept and restored after printing, since the print run can
    // move both.
    const QModelIndex current = StringGrid1->currentIndex();
    QWidget* focus = focusWidget();
    // The print takes the table as shown, with the widths on screen.
    report::TextGrid grid;
    grid.screenFont = StringGrid1->font();
    const MeasureTable table = shownTable();
    std::vector<QString> captions(table.captions.begin(), table.captions.end());
    // The captions become the first grid row, followed by one grid row per table row.
    grid.rows.push_back(std::move(captions));
    for (const QStringList& row : table.rows)
        grid.rows.emplace_back(row.begin(), row.end());
    // One screen width per shown column, in the same order as the captions.
    for (int c = 0; c < m_model->columnCount(); ++c)
        grid.screenWidths.push_back(StringGrid1->columnWidth(c));
    // Buttons stay disabled for the whole print run, so no second print, export or close can start
    // from this window meanwhile.
    setButtonsEnabled(false);
    DirectPrintGrid(grid, Path::join(prg().dfvpfad, QStringLiteral("mmassn.cfg")), QStringLiteral("MMassnahmen"),
                    QStringLiteral("Maßnahmen-Übersicht"), QStringLiteral("Maßnahmen-Übersicht"), false, this);
    setButtonsEnabled(true);
    if (current.isValid())
        StringGrid1->setCurrentIndex(current);
    if (focus)
        focus->setFocus();
}

void TFMultiMassnAuflistung::done(int result)
{
    // Disabling the buttons first keeps them from being clicked while the settings are written.
    setButtonsEnabled(false);
    // A settings file that cannot be written is reported; the window closes all the same.
    runGuarded([this] { saveSettings(); });
    QDialog::done(result);
}

} // namespace velor

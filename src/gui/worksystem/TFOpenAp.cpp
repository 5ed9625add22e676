/*
 * Lets the user pick a work system, or a template, below stammpfad from four tabs: a first list, a
 * second list, a filter result and settings. FormShow reads the settings, scans the root once with
 * WorkSystemScanner and builds both lists, splitting the candidates by whether they are in
 * ErledigtListe, then builds the filter list from the rows already read. Each grid has a parallel
 * list of directory names in row order (AktivNrListe, ErlNrListe, FilterNrListe), and done turns
 * the selected row into auswahl = stammpfad + name. Leaving the settings tab applies the settings
 * and rebuilds the lists when something was marked changed; done writes the settings back.
 */
#include "gui/worksystem/TFOpenAp.h"

#include "app/PrgSettings.h"
#include "app/WorkSystemInfo.h"
#include "gui/common/ErrorGuard.h"
#include "gui/common/FitGridColumns.h"
#include "gui/common/PicturePanel.h"
#include "gui/common/ProgramLogo.h"
#include "gui/common/ScreenSize.h"
#include "gui/common/TFFortschr.h"
#include "gui/common/TFViewBitmap.h"
#include "gui/report/TablePrint.h"
#include "gui/text/RunDialog.h"
#include "gui/worksystem/TFFilterBearb.h"
#include "picture/Jpeg.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"
#include "worksystem/WorkSystemFilter.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

namespace velor {
namespace {

// Status-column texts; kChanged in panel 0 is the mark that PageControl1Change tests before
// rebuilding.
const QString kLocked = QStringLiteral("gesperrt");
const QString kFree = QStringLiteral("frei");
const QString kNoData = QStringLiteral("Dieses Register enthält keine Daten, die gedruckt werden können.");
const QString kChanged = QStringLiteral("Geändert");
const QString kCountSuffix = QStringLiteral(" Arbeitssystem(e)");

// Each cell's text is drawn with one leading blank.
class LeadingBlankDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Adds the blank only when drawing; the item text keeps no blank, so copying the grid through
    // item text leaves it out.
    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        return QLatin1Char(' ') + QStyledItemDelegate::displayText(value, locale);
    }
};

// Running counts in the progress window: the texts are renewed at most every 50 ms (and at
// the end of a phase), so a large tree is not slowed down by relabelling. Each redraw of the
// window costs about as much as reading dozens of work systems: a step that follows the
// last redraw within 50 ms is only noted, and the last noted step of a phase is drawn when
// the phase ends.
class PhaseSteps {
public:
    // Holds a reference to the progress window, so it must not outlive it; each list phase makes
    // its own instance.
    explicit PhaseSteps(TFFortschr& progress) : m_progress(progress) {}
    // A step noted but not yet drawn is drawn when the phase's object goes out of scope.
    ~PhaseSteps()
    {
        if (m_pending)
            draw();
    }
    PhaseSteps(const PhaseSteps&) = delete;
    PhaseSteps& operator=(const PhaseSteps&) = delete;

    // Tells a loop whether to build a new text: true when forced, on the first call, or when 50 ms
    // have passed since the last true; each true restarts the timer. Callers force the final item,
    // so the full count always appears; e.g. 1000 candidates checked in 200 ms build about 5
    // texts.
    bool due(bool force)
    {
        if (force || !m_timer.isValid() || m_timer.elapsed() >= 50) {
            m_timer.start();
            return true;
        }
        return false;
    }
    // Always notes the step; it is drawn at once when nothing has been drawn yet or 50 ms have
    // passed since the last draw, otherwise it waits for the next call or the destructor.
    void show(const QString& text, int position)
    {
        m_text = text;
        m_position = position;
        m_pending = true;
        if (!m_drawn.isValid() || m_drawn.elapsed() >= 50)
            draw();
    }

private:
    void draw()
    {
        m_progress.setSubHeading(m_text);
        m_progress.setPosition(m_position);
        m_progress.processEvents(true);
        m_pending = false;
        m_drawn.start();
    }

    TFFortschr& m_progress;
    QElapsedTimer m_timer;
    QElapsedTimer m_drawn;
    QString m_text;
    int m_position = 0;
    bool m_pending = false;
};

// Linear position of step i of n between from and to; e.g. from 5, to 11, i 3, n 6 gives 5 + 6 × 3
// / 6 = 8. n of 0 or less gives to, and the 64-bit product keeps large counts from overflowing.
int between(int from, int to, int i, int n) { return n <= 0 ? to : from + static_cast<int>((qint64(to - from) * i) / n); }

// E.g. ("Übertrage Projektdaten", 3, 10) gives "Übertrage Projektdaten (3 von 10)".
QString ofText(const QString& what, int i, int n)
{
    return what + QStringLiteral(" (") + QString::number(i) + QStringLiteral(" von ") + QString::number(n) +
           QLatin1Char(')');
}

// The look every cell of a list shares: the colour of the odd rows, a locked work system in
// red italics.
struct ListLook {
    // Background of the odd rows, then the red text brush and the italic font for locked work
    // systems.
    QBrush odd;
    QBrush locked;
    QFont lockedFont;
};

// A cell of a list. Its text and look are kept as plain members (the look once per list, as
// it follows from the row) rather than as role values of the cell, which would cost several
// allocations per cell for thousands of work systems; a value set on the cell later (a new
// odd-row colour, a changed text) wins.
class ListCell : public QTableWidgetItem {
public:
    // The look is one shared object per grid fill; odd and locked come from the row.
    ListCell(QString text, std::shared_ptr<const ListLook> look, bool odd, bool locked)
        : QTableWidgetItem(UserType), m_text(std::move(text)), m_look(std::move(look)), m_odd(odd),
          m_locked(locked)
    {
    }

    // A value set on the item for a role wins; only unset roles fall back to the members. E.g.
    // BtnFarbeClick's setBackground overrides the shared odd colour, and a role with no member
    // value returns the invalid variant.
    QVariant data(int role) const override
    {
        QVariant v = QTableWidgetItem::data(role);
        if (v.isValid())
            return v;
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return m_text;
        case Qt::BackgroundRole:
            return m_odd ? QVariant(m_look->odd) : v;
        case Qt::ForegroundRole:
            return m_locked ? QVariant(m_look->locked) : v;
        case Qt::FontRole:
            return m_locked ? QVariant(m_look->lockedFont) : v;
        default:
            return v;
        }
    }

    // The copy shares the same look object.
    QTableWidgetItem* clone() const override { return new ListCell(*this); }

private:
    QString m_text;
    std::shared_ptr<const ListLook> m_look;
    bool m_odd;
    bool m_locked;
};

} // namespace

// Builds the four tabs, the picture column, the button row and the status bar and wires the
// signals; all grids start empty until FormShow.
TFOpenAp::TFOpenAp(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FOpenAp"));
    setWindowTitle(QStringLiteral(" Arbeitssystem öffnen"));
    auto* layout = new QVBoxLayout(this);
    LabelUeberschrift = new QLabel(QStringLiteral("  Bitte wählen Sie das gewünschte Arbeitssystem aus:"), this);
    LabelUeberschrift->setObjectName(QStringLiteral("LabelUeberschrift"));
    QFont hf = LabelUeberschrift->font();
    hf.setBold(true);
    LabelUeberschrift->setFont(hf);
    layout->addWidget(LabelUeberschrift);

    auto* middle = new QHBoxLayout;
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto makeGrid = [this](const char* name) {
        auto* g = new QTableWidget(0, 0, this);
        g->setObjectName(QString::fromLatin1(name));
        setupGrid(g);
        return g;
    };
    StringGridAktiv = makeGrid("StringGridAktiv");
    StringGridErledigt = makeGrid("StringGridErledigt");
    StringGridFilter = makeGrid("StringGridFilter");
    PageControl1->addTab(StringGridAktiv, QStringLiteral("Erste Liste: Arbeitssysteme"));
    PageControl1->addTab(StringGridErledigt, QStringLiteral("Zweite Liste: Arbeitssysteme"));

    auto* filterPage = new QWidget(this);
    filterPage->setObjectName(QStringLiteral("TabSheetFilter"));
    auto* fl = new QVBoxLayout(filterPage);
    auto* labels = new QHBoxLayout;
    auto makeLabel = [&](const char* name) {
        auto* l = new QLabel(filterPage);
        l->setObjectName(QString::fromLatin1(name));
        labels->addWidget(l);
        return l;
    };
    LabelFilterMin = makeLabel("LabelFilterMin");
    LabelFilterMax = makeLabel("LabelFilterMax");
    LabelFilterListen = makeLabel("LabelFilterListen");
    labels->addStretch(1);
    fl->addLayout(labels);
    fl->addWidget(StringGridFilter, 1);
    PageControl1->addTab(filterPage, QStringLiteral("Filter"));

    auto* settingsPage = new QWidget(this);
    settingsPage->setObjectName(QStringLiteral("TabSheetEinstellungen"));
    auto* form = new QFormLayout(settingsPage);
    EditErsteListe = new QLineEdit(settingsPage);
    EditErsteListe->setObjectName(QStringLiteral("EditErsteListe"));
    EditZweiteListe = new QLineEdit(settingsPage);
    EditZweiteListe->setObjectName(QStringLiteral("EditZweiteListe"));
    form->addRow(QStringLiteral("Bezeichnung der ersten Liste"), EditErsteListe);
    form->addRow(QStringLiteral("Bezeichnung der zweiten Liste"), EditZweiteListe);
    CheckListBoxSpalten = new QListWidget(settingsPage);
    CheckListBoxSpalten->setObjectName(QStringLiteral("CheckListBoxSpalten"));
    // The check list and the sort combo are both built in OpenApColumns order, so item i matches
    // m_settings.visible[i]; the combo's data is the column key that sortColumn stores.
    for (const TOpenApColumn& c : OpenApColumns()) {
        auto* item = new QListWidgetItem(c.caption, CheckListBoxSpalten);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    form->addRow(QStringLiteral("Sichtbare Spalten"), CheckListBoxSpalten);
    ComboBoxSortierung = new QComboBox(settingsPage);
    ComboBoxSortierung->setObjectName(QStringLiteral("ComboBoxSortierung"));
    for (const TOpenApColumn& c : OpenApColumns())
        ComboBoxSortierung->addItem(c.caption, c.key);
    form->addRow(QStringLiteral("Sortieren nach Spalte"), ComboBoxSortierung);
    auto* colourRow = new QHBoxLayout;
    PanelFarbe = new QLabel(QStringLiteral("Farben ungerade Zeilen"), settingsPage);
    PanelFarbe->setObjectName(QStringLiteral("PanelFarbe"));
    PanelFarbe->setAutoFillBackground(true);
    PanelFarbe->setFrameShape(QFrame::Panel);
    PanelFarbe->setFrameShadow(QFrame::Sunken);
    PanelFarbe->setMinimumHeight(24);
    BtnFarbe = new QPushButton(QStringLiteral("Farbe wählen"), settingsPage);
    BtnFarbe->setObjectName(QStringLiteral("BtnFarbe"));
    BtnFarbe->setAutoDefault(false);
    colourRow->addWidget(PanelFarbe, 1);
    colourRow->addWidget(BtnFarbe);
    form->addRow(QStringLiteral("Farbe"), colourRow);
    CheckBoxThumbnail = new QCheckBox(QStringLiteral("Bild des Arbeitssystems anzeigen"), settingsPage);
    CheckBoxThumbnail->setObjectName(QStringLiteral("CheckBoxThumbnail"));
    form->addRow(QString(), CheckBoxThumbnail);
    PageControl1->addTab(settingsPage, QStringLiteral("Einstellungen"));
    middle->addWidget(PageControl1, 1);

    auto* right = new QVBoxLayout;
    ImageThumbnail = new PicturePanel(this);
    ImageThumbnail->setObjectName(QStringLiteral("ImageThumbnail"));
    ImageThumbnail->setMinimumSize(200, 160);
    // Fixed at 240 × 200; the placeholder logo and the scaled picture in showThumbnail both use
    // this size.
    ImageThumbnail->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    ImageThumbnail->setFixedSize(240, 200);
    ImageThumbnail->setPixmapPlaceholder(programLogo(QSize(240, 200)));
    right->addWidget(ImageThumbnail);
    BtnVorschau = new QPushButton(QStringLiteral("Vorschau"), this);
    BtnVorschau->setObjectName(QStringLiteral("BtnVorschau"));
    BtnVorschau->setAutoDefault(false);
    BtnVorschau->setEnabled(false);
    right->addWidget(BtnVorschau);
    right->addStretch(1);
    middle->addLayout(right);
    layout->addLayout(middle, 1);

    auto* buttons = new QHBoxLayout;
    auto make = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    BtnOK = make("BtnOK", QStringLiteral("OK"));
    BtnCancel = make("BtnCancel", QStringLiteral("Abbrechen"));
    buttons->addStretch(1);
    BtnInZweite = make("BtnInZweite", QStringLiteral("in zweite Liste"));
    BtnInErste = make("BtnInErste", QStringLiteral("in erste Liste"));
    BtnFilter = make("BtnFilter", QStringLiteral("Filter bearbeiten"));
    buttons->addStretch(1);
    BtnDrucken = make("BtnDrucken", QStringLiteral("Drucken ..."));
    BtnPDF = make("BtnPDF", QStringLiteral("PDF-Dokument"));
    BtnKopieren = make("BtnKopieren", QStringLiteral("&Kopieren"));
    BtnOK->setDefault(true);
    // The first tab is active at the start, so moving back to the first list and editing the
    // filter start disabled; updateButtons sets them from then on.
    BtnInErste->setEnabled(false);
    BtnFilter->setEnabled(false);
    layout->addLayout(buttons);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // The number of panels follows m_panels; the last is at least 200 wide and takes the spare
    // width, the others at least 160.
    for (size_t i = 0; i < m_panels.size(); ++i) {
        auto* panel = new QLabel(StatusBar1);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setMinimumWidth(i + 1 < m_panels.size() ? 160 : 200);
        StatusBar1->addWidget(panel, i + 1 < m_panels.size() ? 0 : 1);
        m_panels[i] = panel;
    }
    layout->addWidget(StatusBar1);

    // Both close through the overridden done, which derives auswahl and saves the settings.
    connect(BtnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(BtnInZweite, &QPushButton::clicked, this, &TFOpenAp::BtnInZweiteClick);
    connect(BtnInErste, &QPushButton::clicked, this, &TFOpenAp::BtnInErsteClick);
    connect(BtnFilter, &QPushButton::clicked, this, &TFOpenAp::BtnFilterClick);
    connect(BtnKopieren, &QPushButton::clicked, this, &TFOpenAp::BtnKopierenClick);
    connect(BtnDrucken, &QPushButton::clicked, this, &TFOpenAp::BtnDruckenClick);
    connect(BtnPDF, &QPushButton::clicked, this, &TFOpenAp::BtnPDFClick);
    connect(BtnVorschau, &QPushButton::clicked, this, &TFOpenAp::BtnVorschauClick);
    connect(BtnFarbe, &QPushButton::clicked, this, &TFOpenAp::BtnFarbeClick);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFOpenAp::PageControl1Change);
    for (QTableWidget* g : {StringGridAktiv, StringGridErledigt, StringGridFilter}) {
        connect(g, &QTableWidget::cellDoubleClicked, this, [this] { done(mrOk); });
        // A row change reloads the picture only after FormShow, only for a real change of row and
        // only in the grid of the current tab, so filling hidden grids does not load pictures.
        connect(g, &QTableWidget::currentCellChanged, this, [this, g](int row, int, int previousRow, int) {
            if (!init && row != previousRow && g == gridOf(PageControl1->currentIndex()))
                showThumbnail();
        });
    }
    // Ticking a column or choosing another sort order marks panel 0; leaving the settings tab
    // rebuilds the lists only when this mark is present.
    auto markChanged = [this] {
        if (m_shown && !init)
            statusPanel(0)->setText(kChanged);
    };
    connect(CheckListBoxSpalten, &QListWidget::itemChanged, this, markChanged);
    connect(ComboBoxSortierung, &QComboBox::currentIndexChanged, this, markChanged);

    resizeToScreen(this, 0.9, 0.8);
}

// Points the dialog at the template root or the project root and returns the chosen path, or an
// empty string unless the dialog ends with OK.
QString TFOpenAp::choose(QWidget* parent, Mode mode)
{
    TFOpenAp dlg(parent);
    dlg.stammpfad = mode == Mode::Templates ? prg().vorlagenpfad : prg().projektpfad;
    if (mode == Mode::Templates)
        dlg.setTemplateMode();
    return runDialog(dlg) == mrOk ? dlg.auswahl : QString();
}

void TFOpenAp::setTemplateMode()
{
    setWindowTitle(QStringLiteral(" Vorlage auswählen"));
    LabelUeberschrift->setText(QStringLiteral("  Bitte wählen Sie die gewünschte Vorlage aus:"));
}

void TFOpenAp::setupGrid(QTableWidget* g)
{
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setWordWrap(false);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setHighlightSections(false);
    g->setItemDelegate(new LeadingBlankDelegate(g));
    g->setFont(TableFont());
    // Every row is 1.3 times the height of "Gg" in the grid's font.
    const int h = static_cast<int>(std::nearbyint(1.3 * QFontMetrics(g->font()).height()));
    // A minimum section size of 1 keeps the header from raising rows above h; the fixed mode stops
    // users resizing rows.
    g->verticalHeader()->setMinimumSectionSize(1);
    g->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    g->verticalHeader()->setDefaultSectionSize(h);
}

// Maps a tab to its grid; the settings tab and any other index give nullptr, which callers check.
QTableWidget* TFOpenAp::gridOf(int page) const
{
    switch (page) {
    case PageAktiv:
        return StringGridAktiv;
    case PageErledigt:
        return StringGridErledigt;
    case PageFilter:
        return StringGridFilter;
    default:
        return nullptr;
    }
}

// At the data root only work systems are scanned; under another root any directory is a candidate.
ScanScope TFOpenAp::scanScope() const
{
    return m_dataRoot ? ScanScope::WorkSystems : ScanScope::AnyDirectory;
}

// Every page other than the second list and the filter, the settings tab included, maps to
// AktivNrListe; callers pair it with a row of -1 when gridOf returns nullptr.
QStringList& TFOpenAp::orderOf(int page)
{
    return page == PageErledigt ? ErlNrListe : page == PageFilter ? FilterNrListe : AktivNrListe;
}

void TFOpenAp::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown)
        FormShow();
}

// Signals are blocked so that loading the settings does not mark them changed. A sort key that is
// not among the combo's data selects the first entry.
void TFOpenAp::applySettingsToControls()
{
    const QSignalBlocker b1(CheckListBoxSpalten);
    const QSignalBlocker b2(ComboBoxSortierung);
    EditErsteListe->setText(m_settings.tablabel1);
    EditZweiteListe->setText(m_settings.tablabel2);
    PageControl1->setTabText(PageAktiv, m_settings.tablabel1);
    PageControl1->setTabText(PageErledigt, m_settings.tablabel2);
    for (int i = 0; i < CheckListBoxSpalten->count(); ++i)
        CheckListBoxSpalten->item(i)->setCheckState(m_settings.visible[static_cast<size_t>(i)] ? Qt::Checked
                                                                                               : Qt::Unchecked);
    const int sortIndex = ComboBoxSortierung->findData(m_settings.sortColumn);
    ComboBoxSortierung->setCurrentIndex(sortIndex < 0 ? 0 : sortIndex);
    QPalette pal = PanelFarbe->palette();
    pal.setColor(QPalette::Window, ColorFromWinColor(m_settings.oddcolor));
    PanelFarbe->setPalette(pal);
    CheckBoxThumbnail->setChecked(m_settings.thumbnail);
}

// When the combo stays on entry 0 and the stored key names no column, e.g. a key "xyz", the stored
// key is kept; choosing any other entry, or a stored key that is a column, stores the combo's key.
void TFOpenAp::takeSettingsFromControls()
{
    m_settings.tablabel1 = EditErsteListe->text();
    m_settings.tablabel2 = EditZweiteListe->text();
    for (int i = 0; i < CheckListBoxSpalten->count(); ++i)
        m_settings.visible[static_cast<size_t>(i)] = CheckListBoxSpalten->item(i)->checkState() == Qt::Checked;
    const QString key = ComboBoxSortierung->currentData().toString();
    // A stored value that names no column keeps its meaning (directory order) as it is.
    if (ComboBoxSortierung->currentIndex() > 0 || ComboBoxSortierung->findData(m_settings.sortColumn) >= 0)
        m_settings.sortColumn = key;
    m_settings.thumbnail = CheckBoxThumbnail->isChecked();
    PageControl1->setTabText(PageAktiv, m_settings.tablabel1);
    PageControl1->setTabText(PageErledigt, m_settings.tablabel2);
}

// Runs once per dialog; init stays true through the build so cell changes start no thumbnail loads
// and no change marks.
void TFOpenAp::FormShow()
{
    m_shown = true;
    init = true;
    if (!stammpfad.isEmpty())
        stammpfad = Path::dir(stammpfad);
    auswahl.clear();
    const QString dataRoot = prg().projektpfad;
    // The data-root mode applies only when stammpfad resolves to the configured project root.
    m_dataRoot = !dataRoot.isEmpty() && Path::dir(Fs::resolve(stammpfad)) == Path::dir(Fs::resolve(dataRoot));
    {
        // Blocked so that selecting the first tab does not run PageControl1Change, which would
        // read the settings controls before they are filled.
        const QSignalBlocker block(PageControl1);
        PageControl1->setCurrentIndex(PageAktiv);
        m_lastPage = PageAktiv;
    }
    statusPanel(0)->clear();
    statusPanel(1)->clear();
    statusPanel(2)->setText(QLatin1Char(' ') + stammpfad);

    m_settings = ReadOpenApSettings(SettingsFile());
    // The stored second list is kept as read, so done can write it back unchanged under a root
    // that does not use it.
    m_erlAsRead = m_settings.erl;
    // The second list belongs to the data root: a template or another root never takes it.
    ErledigtListe = m_dataRoot ? m_settings.erl : QStringList();
    applySettingsToControls();

    {
        TFFortschr progress(this);
        progress.setCancelEnabled(false);
        progress.start(QStringLiteral("Arbeitssystem öffnen"));
        progress.setSubHeading(QStringLiteral("Initialisiere Verzeichnislisten ... "));
        progress.setPosition(0);
        // A single scan serves both lists, which split its candidates; the progress ranges 5–30,
        // 35–60 and 65–95 follow one another.
        const WorkSystemScanner scanner(stammpfad, scanScope());
        buildList(PageAktiv, scanner, progress, 5, 30);
        buildList(PageErledigt, scanner, progress, 35, 60);
        buildFilterList(progress, 65, 95);
        progress.setSubHeading(QStringLiteral("Listen komplett aufgebaut."));
        progress.setPosition(100);
        progress.processEvents(true);
        progress.finish();
    }
    updateButtons();
    if (AktivNrListe.isEmpty() && ErlNrListe.isEmpty()) {
        StringGridAktiv->setEnabled(false);
        StringGridErledigt->setEnabled(false);
        for (QPushButton* b : {BtnOK, BtnDrucken, BtnPDF, BtnKopieren})
            b->setEnabled(false);
        statusPanel(1)->setText(QStringLiteral(" Keine Arbeitssysteme gefunden."));
        services().information(QStringLiteral("Es können keine Arbeitssysteme gefunden werden. Bitte legen Sie "
                                              "erst ein neues Arbeitssystem an."));
    }
    // Cleared before showThumbnail, so the picture of the first selected row is loaded once here.
    init = false;
    showThumbnail();
}

// Takes from the scanner's candidates the names that are (second list) or are not (first list) in
// ErledigtListe, so each candidate lands in exactly one list. It then reads, sorts and fills the
// grid and its name list. Each step gets a quarter of the range; e.g. from 5 to 30 gives span 6:
// splitting runs to 11, reading from 11 to 24, and the end is 30.
void TFOpenAp::buildList(int page, const WorkSystemScanner& scanner, TFFortschr& progress, int from, int to)
{
    const bool second = page == PageErledigt;
    QTableWidget* grid = gridOf(page);
    PhaseSteps steps(progress);
    const int span = (to - from) / 4;

    const QStringList& candidates = scanner.candidates();
    const int n = static_cast<int>(candidates.size());
    steps.show(QStringLiteral("Suche nach Projektverzeichnissen (") + QString::number(n) + QLatin1Char(')'), from);

    // A set gives a constant-time membership test per candidate.
    const QSet<QString> erledigt(ErledigtListe.begin(), ErledigtListe.end());
    const QString check = second ? QStringLiteral("Überprüfe auf sekundäre Projekte")
                                 : QStringLiteral("Überprüfe auf aktive Projekte");
    QStringList mine;
    for (int i = 0; i < n; ++i) {
        if (erledigt.contains(candidates.at(i)) == second)
            mine.append(candidates.at(i));
        if (steps.due(i + 1 == n))
            steps.show(ofText(check, i + 1, n), between(from, from + span, i + 1, n));
    }
    const int m = static_cast<int>(mine.size());
    steps.show(QString::number(m) + (second ? QStringLiteral(" sekundäre Projekte gefunden")
                                            : QStringLiteral(" aktive Projekte gefunden")),
               from + span);

    std::vector<TWorkSystemRow>& rows = second ? m_erlRows : m_aktivRows;
    rows.clear();
    rows.reserve(static_cast<size_t>(m));
    const QString transfer = QStringLiteral("Übertrage Projektdaten");
    for (int i = 0; i < m; ++i) {
        TWorkSystemRow row;
        // A directory whose row cannot be read is left out, so a list can be shorter than m; the
        // name list is built from the rows kept, so rows and names stay aligned.
        if (scanner.read(mine.at(i), row))
            rows.push_back(std::move(row));
        if (steps.due(i + 1 == m))
            steps.show(ofText(transfer, i + 1, m), between(from + span, to - span, i + 1, m));
    }
    SortWorkSystemRows(rows, m_settings.sortColumn);
    fillGrid(grid, rows, orderOf(page));
    steps.show(second ? QStringLiteral("Zweite Liste komplett eingetragen.")
                      : QStringLiteral("Erste Liste komplett eingetragen."),
               to);
}

// The list label names the chosen list by its tab caption, "Beide Listen" for both, "Keine Liste"
// for none.
void TFOpenAp::updateFilterLabels()
{
    LabelFilterMin->setText(QStringLiteral("Untere Einstufung: ") + QString::number(filtermin));
    LabelFilterMax->setText(QStringLiteral("Obere Einstufung: ") + QString::number(filtermax));
    QString lists = QStringLiteral("Keine Liste");
    if (filterliste1 && filterliste2)
        lists = QStringLiteral("Beide Listen");
    else if (filterliste1)
        lists = m_settings.tablabel1;
    else if (filterliste2)
        lists = m_settings.tablabel2;
    LabelFilterListen->setText(lists);
}

// With no list chosen the filter grid is emptied. Otherwise the rows already read from the chosen
// lists are tested with WorkSystemPassesFilter on their full paths against the bounds, and the
// passing copies are sorted and filled in. Testing uses the first three quarters of the range;
// e.g. 65–95 gives mid 87.
void TFOpenAp::buildFilterList(TFFortschr& progress, int from, int to)
{
    updateFilterLabels();
    PhaseSteps steps(progress);
    std::vector<TWorkSystemRow> passed;
    if (!filterliste1 && !filterliste2) {
        fillGrid(StringGridFilter, passed, FilterNrListe);
        steps.show(QStringLiteral("Filter komplett erstellt"), to);
        return;
    }
    // Pointers into m_aktivRows and m_erlRows, which are not changed while this loop runs.
    std::vector<const TWorkSystemRow*> examine;
    if (filterliste1)
        for (const TWorkSystemRow& r : m_aktivRows)
            examine.push_back(&r);
    if (filterliste2)
        for (const TWorkSystemRow& r : m_erlRows)
            examine.push_back(&r);
    const int n = static_cast<int>(examine.size());
    const int mid = from + (to - from) * 3 / 4;
    const TFilterBounds bounds{filtermin, filtermax};
    for (int i = 0; i < n; ++i) {
        if (WorkSystemPassesFilter(Path::join(stammpfad, examine[static_cast<size_t>(i)]->verz), bounds))
            passed.push_back(*examine[static_cast<size_t>(i)]);
        if (steps.due(i + 1 == n))
            steps.show(QStringLiteral("Filtere Projekte (") + QString::number(i + 1) + QLatin1Char(')'),
                       between(from, mid, i + 1, n));
    }
    const int m = static_cast<int>(passed.size());
    steps.show(QString::number(m) + QStringLiteral(" Projekte gefiltert"), mid);
    SortWorkSystemRows(passed, m_settings.sortColumn);
    steps.show(ofText(QStringLiteral("Übertrage Projektdaten"), m, m), mid);
    fillGrid(StringGridFilter, passed, FilterNrListe);
    steps.show(QStringLiteral("Gefilterte Projekte eingetragen."), to);
}

// Shows the columns ticked in the settings plus a final "Status" column. One look object is shared
// by every cell of this fill, and order is rebuilt as the row-by-row list of directory names.
void TFOpenAp::fillGrid(QTableWidget* grid, const std::vector<TWorkSystemRow>& rows, QStringList& order)
{
    QStringList keys; // KeyListe: the visible columns
    QStringList captions;
    for (size_t i = 0; i < OpenApColumns().size(); ++i) {
        if (m_settings.visible[i]) {
            keys.append(OpenApColumns()[i].key);
            captions.append(OpenApColumns()[i].caption);
        }
    }
    captions.append(QStringLiteral("Status"));
    auto look = std::make_shared<ListLook>();
    look->odd = QBrush(ColorFromWinColor(m_settings.oddcolor));
    look->locked = QBrush(Qt::red);
    look->lockedFont = grid->font();
    look->lockedFont.setItalic(true);

    // Painting is off during the fill; clearing the contents and setting zero rows drops the old
    // cells before the new shape is set.
    grid->setUpdatesEnabled(false);
    grid->clearContents();
    grid->setRowCount(0);
    grid->setColumnCount(static_cast<int>(captions.size()));
    grid->setHorizontalHeaderLabels(captions);
    grid->setRowCount(static_cast<int>(rows.size()));
    order.clear();
    order.reserve(static_cast<qsizetype>(rows.size()));
    // The model would announce every cell on its own (and the grid repeat it as itemChanged);
    // the new contents are announced once when all cells are in.
    QAbstractItemModel* model = grid->model();
    // Restores the earlier blocked state, not just false, then sends one dataChanged covering
    // every new cell.
    const bool wasBlocked = model->blockSignals(true);
    const int columns = static_cast<int>(keys.size()) + 1;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const TWorkSystemRow& row = rows[static_cast<size_t>(r)];
        order.append(row.verz);
        // The first row below the header counts as odd.
        const bool odd = r % 2 == 0;
        for (int c = 0; c < columns; ++c)
            grid->setItem(r, c,
                          new ListCell(c < keys.size() ? row.value(keys.at(c)) : (row.locked ? kLocked : kFree),
                                       look, odd, row.locked));
    }
    model->blockSignals(wasBlocked);
    if (!rows.empty())
        Q_EMIT model->dataChanged(model->index(0, 0), model->index(static_cast<int>(rows.size()) - 1, columns - 1));
    FitGridColumns(grid);
    grid->setUpdatesEnabled(true);
    // Selects the first row; the currentCellChanged handler reacts to it only when init is false.
    if (!rows.empty())
        grid->setCurrentCell(0, 0);
}

// On the settings tab there is no grid, so every action button is off. On a list tab, open, print,
// PDF and copy need rows, and the grid is disabled when it is empty.
void TFOpenAp::updateButtons()
{
    const int page = PageControl1->currentIndex();
    QTableWidget* grid = gridOf(page);
    if (!grid) {
        for (QPushButton* b :
             {BtnOK, BtnInZweite, BtnInErste, BtnFilter, BtnVorschau, BtnDrucken, BtnPDF, BtnKopieren})
            b->setEnabled(false);
        return;
    }
    const bool rows = grid->rowCount() > 0;
    grid->setEnabled(rows);
    BtnOK->setEnabled(rows);
    BtnDrucken->setEnabled(rows);
    BtnPDF->setEnabled(rows);
    BtnKopieren->setEnabled(rows);
    // Moving between the lists is kept for the data root only.
    BtnInZweite->setEnabled(page == PageAktiv && rows && m_dataRoot);
    BtnInErste->setEnabled(page == PageErledigt && rows && m_dataRoot);
    BtnFilter->setEnabled(page == PageFilter);
    // Row count of the current tab, e.g. "12 Arbeitssystem(e)".
    statusPanel(1)->setText(QString::number(grid->rowCount()) + kCountSuffix);
}

// Leaving the settings tab takes the settings from the controls, which also renames the list tabs,
// and rebuilds all three lists when panel 0 shows the change mark. Entering it clears panels 0 and
// 1 and disables the list buttons. Other switches reset the picture and load the one for the new
// tab's row.
void TFOpenAp::PageControl1Change(int page)
{
    if (m_lastPage == PageEinstellungen && page != PageEinstellungen) {
        takeSettingsFromControls();
        if (statusPanel(0)->text() == kChanged) {
            TFFortschr progress(this);
            progress.setCancelEnabled(false);
            progress.start(QStringLiteral("Arbeitssystem verschieben"));
            const WorkSystemScanner scanner(stammpfad, scanScope());
            buildList(PageAktiv, scanner, progress, 5, 30);
            buildList(PageErledigt, scanner, progress, 30, 65);
            buildFilterList(progress, 65, 95);
            progress.finish();
        }
        statusPanel(0)->clear();
    }
    m_lastPage = page;
    if (page == PageEinstellungen) {
        updateButtons();
        statusPanel(0)->clear();
        statusPanel(1)->clear();
        return;
    }
    showDefaultPicture();
    updateButtons();
    showThumbnail();
}

// Clears the picture panel and turns the preview button off.
void TFOpenAp::showDefaultPicture()
{
    ImageThumbnail->clear();
    BtnVorschau->setEnabled(false);
}

// A picture is shown only when the setting is on and the current tab's grid is enabled with a row
// that maps to a name. The path comes from WorkSystemPicturePath; a missing file or a failed load
// falls back to the default picture.
void TFOpenAp::showThumbnail()
{
    const int page = PageControl1->currentIndex();
    QTableWidget* grid = gridOf(page);
    const int row = grid && grid->isEnabled() ? grid->currentRow() : -1;
    const QStringList& order = orderOf(page);
    if (!m_settings.thumbnail || row < 0 || row >= order.size()) {
        showDefaultPicture();
        return;
    }
    thumbnail = WorkSystemPicturePath(Path::join(stammpfad, order.at(row)));
    const QString file = thumbnail.isEmpty() ? QString() : Fs::resolve(thumbnail);
    const QImage image = file.isEmpty() || !Fs::isFile(file) ? QImage()
                                                              : LoadPictureScaled(file, ImageThumbnail->size());
    if (image.isNull()) {
        showDefaultPicture();
        return;
    }
    ImageThumbnail->setImage(image);
    BtnVorschau->setEnabled(true);
}

// Opens the stored picture path in the bitmap viewer when it names an existing file.
void TFOpenAp::BtnVorschauClick()
{
    if (thumbnail.size() > 4 && Fs::isFile(thumbnail))
        TFViewBitmap::open(this, Fs::resolve(thumbnail));
}

// Rebuilds both lists but not the filter list, then selects the same row index, clamped to the new
// count; e.g. moving row 9 out of 10 leaves 9 rows and selects row 8.
void TFOpenAp::rebuildAfterMove(int page, int row)
{
    {
        TFFortschr progress(this);
        progress.setCancelEnabled(false);
        progress.start(QStringLiteral("Arbeitssystem verschieben"));
        const WorkSystemScanner scanner(stammpfad, scanScope());
        buildList(PageAktiv, scanner, progress, 5, 50);
        buildList(PageErledigt, scanner, progress, 55, 95);
        progress.finish();
    }
    QTableWidget* grid = gridOf(page);
    if (grid->rowCount() > 0)
        grid->setCurrentCell(std::min(row, grid->rowCount() - 1), 0);
    updateButtons();
    showThumbnail();
}

// Adds the selected directory name to ErledigtListe once; the rebuild then shows it in the second
// list. Works only at the data root.
void TFOpenAp::BtnInZweiteClick()
{
    const int row = StringGridAktiv->currentRow();
    if (!m_dataRoot || row < 0 || row >= AktivNrListe.size())
        return;
    if (!ErledigtListe.contains(AktivNrListe.at(row)))
        ErledigtListe.append(AktivNrListe.at(row));
    rebuildAfterMove(PageAktiv, row);
}

// removeAll also drops duplicate entries of the name.
void TFOpenAp::BtnInErsteClick()
{
    const int row = StringGridErledigt->currentRow();
    if (!m_dataRoot || row < 0 || row >= ErlNrListe.size())
        return;
    ErledigtListe.removeAll(ErlNrListe.at(row));
    rebuildAfterMove(PageErledigt, row);
}

// Cancelling keeps the old bounds. After OK only the filter list is rebuilt, from rows already
// read.
void TFOpenAp::BtnFilterClick()
{
    TFFilterBearb dlg(this);
    dlg.filtermin = filtermin;
    dlg.filtermax = filtermax;
    dlg.filterliste1 = filterliste1;
    dlg.filterliste2 = filterliste2;
    dlg.caption1 = m_settings.tablabel1;
    dlg.caption2 = m_settings.tablabel2;
    if (runDialog(dlg) != mrOk)
        return;
    filtermin = dlg.filtermin;
    filtermax = dlg.filtermax;
    filterliste1 = dlg.filterliste1;
    filterliste2 = dlg.filterliste2;
    {
        TFFortschr progress(this);
        progress.setCancelEnabled(false);
        progress.start(QStringLiteral("Projekte neu filtern"));
        buildFilterList(progress, 5, 95);
        progress.finish();
    }
    updateButtons();
    showThumbnail();
}

// Tab-separated header and rows with CRLF after every line, the last one included; cells come from
// the item text, without the drawn leading blank.
void TFOpenAp::BtnKopierenClick()
{
    QTableWidget* grid = gridOf(PageControl1->currentIndex());
    if (!grid || grid->rowCount() == 0) {
        services().information(kNoData);
        return;
    }
    QStringList lines;
    QStringList header;
    for (int c = 0; c < grid->columnCount(); ++c)
        header.append(grid->horizontalHeaderItem(c) ? grid->horizontalHeaderItem(c)->text() : QString());
    lines.append(header.join(u'\t'));
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c)
            cells.append(grid->item(r, c) ? grid->item(r, c)->text() : QString());
        lines.append(cells.join(u'\t'));
    }
    QGuiApplication::clipboard()->setText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    services().information(QStringLiteral("Eine Kopie der Übersicht befindet sich in der Zwischenablage."));
}

void TFOpenAp::BtnDruckenClick() { printList(0); }

void TFOpenAp::BtnPDFClick() { printList(1); }

// The tab index picks the settings entry; only tabs 0 to 2 get this far, since the settings tab
// has no grid.
void TFOpenAp::printList(int zielformat)
{
    const int page = PageControl1->currentIndex();
    QTableWidget* grid = gridOf(page);
    if (!grid || grid->rowCount() == 0) {
        services().information(kNoData);
        return;
    }
    // One settings entry per list; the page caption is the default header.
    static const char* const kEntries[] = {"OpenAP1", "OpenAP2", "OpenAP3"};
    TablePrintRequest request;
    request.zielformat = zielformat;
    request.settingsFile = Path::join(prg().dfvpfad, QStringLiteral("openap.cfg"));
    request.entry = QString::fromLatin1(kEntries[page]);
    request.header = PageControl1->tabText(page);
    PrintTable(grid, request, this);
}

// Stores the new colour and repaints rows 0, 2, 4… of all three grids through setBackground, which
// ListCell::data prefers over the shared look.
void TFOpenAp::BtnFarbeClick()
{
    const auto colour = services().colorDialog(ColorFromWinColor(m_settings.oddcolor));
    if (!colour)
        return;
    m_settings.oddcolor = WinColorFromColor(*colour);
    QPalette pal = PanelFarbe->palette();
    pal.setColor(QPalette::Window, ColorFromWinColor(m_settings.oddcolor));
    PanelFarbe->setPalette(pal);
    const QBrush odd(ColorFromWinColor(m_settings.oddcolor));
    for (QTableWidget* g : {StringGridAktiv, StringGridErledigt, StringGridFilter})
        for (int r = 0; r < g->rowCount(); r += 2)
            for (int c = 0; c < g->columnCount(); ++c)
                if (QTableWidgetItem* item = g->item(r, c))
                    item->setBackground(odd);
}

// auswahl is worked out on every close, Cancel included; choose uses it only after OK. Once shown,
// the settings are written back, with the edited second list at the data root and the list as read
// elsewhere, and runGuarded wraps the write.
void TFOpenAp::done(int result)
{
    const int page = PageControl1->currentIndex();
    QTableWidget* grid = gridOf(page);
    const int row = grid && grid->isEnabled() ? grid->currentRow() : -1;
    const QStringList& order = orderOf(page);
    auswahl = row >= 0 && row < order.size() ? stammpfad + order.at(row) : QString();
    if (m_shown) {
        takeSettingsFromControls();
        TOpenApSettings s = m_settings;
        s.erl = m_dataRoot ? ErledigtListe : m_erlAsRead;
        runGuarded([&] { WriteOpenApSettings(SettingsFile(), s); });
    }
    QDialog::done(result);
}

} // namespace velor

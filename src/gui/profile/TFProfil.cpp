/*
 * Builds and runs the hazard profile dialog: a header of assessment fields, a tab widget with the
 * mark tree, the profile grid, the distribution chart and two print settings tabs, then a button
 * row and a status bar. On first show FormShow loads the profile into m_profil, reads the ".lmr"
 * marks, creates one tree item per node in m_items (indexed like the nodes) and loads the ".lmd"
 * print settings. Mark buttons and double clicks change the marks in m_profil and end in
 * changed(), which repaints the pictures and sets "Geändert". The rows and the chart are rebuilt
 * from the marks only when leaving the first tab or when printing from it. Print and PDF output
 * draw one portrait page from printInput(), and done() runs FormClose once to write marks and
 * settings.
 */
#include "gui/profile/TFProfil.h"

#include "app/PrgSettings.h"
#include "gui/assessment/FortschrProgress.h"
#include "gui/common/ErrorGuard.h"
#include "gui/common/HourglassCursor.h"
#include "gui/common/ScreenSize.h"
#include "gui/common/TFFortschr.h"
#include "gui/profile/DistributionChartWidget.h"
#include "gui/profile/ProfileGrid.h"
#include "gui/profile/ProfileIcons.h"
#include "gui/profile/ProfilePrintPages.h"
#include "gui/profile/TFProf_EFilter.h"
#include "gui/profile/TFProf_TabFilter.h"
#include "gui/report/PageLayoutPanel.h"
#include "gui/report/ReportOutput.h"
#include "gui/report/TFRavePrintDlg.h"
#include "gui/text/RunDialog.h"
#include "platform/Path.h"
#include "platform/Services.h"
#include "profile/ProfileMarks.h"
#include "profile/ProfilePrintSettings.h"
#include "report/GridSetup.h"
#include "report/ReportCanvas.h"
#include "report/profile/ProfilePrint.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velor {
namespace {

// A sunken read-only label for header and status values; its text can be selected with the mouse
// but not edited.
QLabel* panel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setMinimumWidth(120);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// autoDefault is off, so pressing Enter in the dialog does not press whichever button has focus;
// the tooltip is set only when a hint is given.
QPushButton* button(QWidget* parent, const char* name, const QString& caption,
                    const QString& hint = {})
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

// stretch 0 keeps the field at its size hint, while larger factors share the spare width:
// PanelDruckformat with 2 gets twice the extra width of PanelBewertet with 1.
QLabel* statusField(QStatusBar* bar, const char* name, int stretch)
{
    auto* l = new QLabel(bar);
    l->setObjectName(QString::fromLatin1(name));
    bar->addWidget(l, stretch);
    return l;
}

const QString kMarkFilter = QStringLiteral("Markierungsdateien (*.asw *.ASW)");
const QString kFormatFilter = QStringLiteral("Druckformate (*.dfd *.DFD)");
const QString kPrintTitle = QStringLiteral("Profil der Gefährdungen");

// Hides a field of a form together with its label.
void hideFormRow(QWidget* field)
{
    field->setVisible(false);
    // Every form below the parent is searched, because the field may sit in a nested form;
    // getWidgetPosition leaves row at -1 in forms that do not hold the field, so only the holding
    // form hides a row.
    for (QFormLayout* form : field->parentWidget()->findChildren<QFormLayout*>()) {
        int row = -1;
        QFormLayout::ItemRole role;
        form->getWidgetPosition(field, &row, &role);
        if (row >= 0)
            form->setRowVisible(row, false);
    }
}

// The folder of the logo copies shared by every print format.
QString logoDir()
{
    // The logo folder lies below the print formats directory that the format dialogs also use.
    return Path::join(prg().dfvpfad, QStringLiteral("Bilder"));
}

} // namespace

TFProfil::TFProfil(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFProfil"));
    setWindowTitle(QStringLiteral(" Profil der Gefährdungen"));
    auto* main = new QVBoxLayout(this);

    // Header panels.
    auto* head = new QGridLayout;
    PanelArbeitsplatz = panel(this, "PanelArbeitsplatz");
    PanelBetrieb = panel(this, "PanelBetrieb");
    PanelBBereich = panel(this, "PanelBBereich");
    PanelABereich = panel(this, "PanelABereich");
    PanelDatum = panel(this, "PanelDatum");
    PanelBeschreibung = panel(this, "PanelBeschreibung");
    // The order fills the grid row by row, so "Datum" lands in the top right corner rather than in
    // creation order.
    const std::pair<QString, QLabel*> fields[] = {
        {QStringLiteral("Arbeitsplatz"), PanelArbeitsplatz},
        {QStringLiteral("Betrieb / Werk"), PanelBetrieb},
        {QStringLiteral("Datum"), PanelDatum},
        {QStringLiteral("Betriebsbereich"), PanelBBereich},
        {QStringLiteral("Arbeitsbereich"), PanelABereich},
        {QStringLiteral("Beschreibung"), PanelBeschreibung},
    };
    // i / 3 picks the pair of grid rows and i % 3 the column, with each caption above its panel: i
    // = 4 ("Arbeitsbereich") puts its caption at row 2, column 1 and its panel at row 3, column 1.
    for (int i = 0; i < 6; ++i) {
        head->addWidget(new QLabel(fields[i].first, this), (i / 3) * 2, i % 3);
        head->addWidget(fields[i].second, (i / 3) * 2 + 1, i % 3);
    }
    main->addLayout(head);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    main->addWidget(PageControl1, 1);

    // "Sichtbare Items": the tree and the mark buttons.
    auto* items = new QWidget;
    items->setObjectName(QStringLiteral("TabSheetItems"));
    auto* itemsLayout = new QHBoxLayout(items);
    TreeView1 = new QTreeWidget(items);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setIconSize(QSize(34, 16));
    TreeView1->setToolTipDuration(0);
    itemsLayout->addWidget(TreeView1, 1);
    auto* marks = new QVBoxLayout;
    BtnMarkieren = button(items, "BtnMarkieren", QStringLiteral("auf jeden Fall ins Profil"));
    BtnKeineMarkierung =
        button(items, "BtnKeineMarkierung", QStringLiteral("Faktor ist nicht im Profil"));
    BtnTabFilterMarkierung =
        button(items, "BtnTabFilterMarkierung", QStringLiteral("Tabellenfilter entscheidet"));
    BtnMarkierenAlle =
        button(items, "BtnMarkierenAlle", QStringLiteral("Alle Faktoren ins Profil"));
    BtnMarkierungEntf =
        button(items, "BtnMarkierungEntf", QStringLiteral("Kein Faktor ins Profil"));
    BtnNurBewertete = button(items, "BtnNurBewertete", QStringLiteral("Nur Bewertete ins Profil"));
    BtnEinfFilter = button(items, "BtnEinfFilter", QStringLiteral("Einfacher Filter"));
    BtnTabFilter = button(items, "BtnTabFilter", QStringLiteral("Tabellenfilter bearbeiten"));
    BtnMarkierungLaden =
        button(items, "BtnMarkierungLaden", QStringLiteral("Markierungen laden ..."));
    BtnMarkierungSpeichern =
        button(items, "BtnMarkierungSpeichern", QStringLiteral("Markierungen speichern"));
    BtnMarkSpeichernUnter =
        button(items, "BtnMarkSpeichernUnter", QStringLiteral("Mark. speichern unter ..."));
    PanelMarkStatus = panel(items, "PanelMarkStatus");
    // Each legend row pairs a mark picture with its meaning; the lambda captures the local layouts
    // by reference and is used only inside the constructor.
    const auto addLegend = [&](MarkIcon icon, const QString& text) {
        auto* row = new QHBoxLayout;
        auto* pic = new QLabel(items);
        pic->setPixmap(MarkIconPixmap(icon));
        row->addWidget(pic);
        row->addWidget(new QLabel(text, items), 1);
        marks->addLayout(row);
    };
    marks->addWidget(new QLabel(QStringLiteral("Markierung des gewählten Knotens:"), items));
    marks->addWidget(BtnMarkieren);
    marks->addWidget(BtnKeineMarkierung);
    marks->addWidget(BtnTabFilterMarkierung);
    marks->addSpacing(8);
    marks->addWidget(new QLabel(QStringLiteral("Alle Faktoren:"), items));
    marks->addWidget(BtnMarkierenAlle);
    marks->addWidget(BtnMarkierungEntf);
    marks->addWidget(BtnNurBewertete);
    marks->addWidget(BtnEinfFilter);
    marks->addWidget(BtnTabFilter);
    marks->addSpacing(8);
    marks->addWidget(BtnMarkierungLaden);
    marks->addWidget(BtnMarkierungSpeichern);
    marks->addWidget(BtnMarkSpeichernUnter);
    marks->addWidget(PanelMarkStatus);
    marks->addSpacing(8);
    addLegend(MarkIcon::Cross, QStringLiteral("im Profil"));
    addLegend(MarkIcon::Empty, QStringLiteral("nicht im Profil"));
    addLegend(MarkIcon::FilterInside, QStringLiteral("Tabellenfilter: im Profil"));
    addLegend(MarkIcon::FilterOutside, QStringLiteral("Tabellenfilter: nicht im Profil"));
    addLegend(MarkIcon::Partly, QStringLiteral("teilweise im Profil"));
    marks->addStretch(1);
    itemsLayout->addLayout(marks);
    PageControl1->addTab(items, QStringLiteral("Sichtbare Items"));

    // "Gefährdungsprofil": the grid and GK.
    auto* profile = new QWidget;
    profile->setObjectName(QStringLiteral("TabSheetProfil"));
    auto* profileLayout = new QVBoxLayout(profile);
    // The grid gets its rows only from BuildRows, so it stays empty until the first rebuild.
    DrawGridProfil = new ProfileGrid(profile);
    profileLayout->addWidget(DrawGridProfil, 1);
    auto* gk = new QHBoxLayout;
    gk->addWidget(new QLabel(QStringLiteral("Gefährdungskennzahl:"), profile));
    PanelGK = panel(profile, "PanelGK");
    PanelGK->setMinimumWidth(80);
    gk->addWidget(PanelGK);
    gk->addWidget(
        new QLabel(QStringLiteral("(Mittelwert aller Gefährdungen im untersuchten System)"),
                   profile),
        1);
    profileLayout->addLayout(gk);
    PageControl1->addTab(profile, QStringLiteral("Gefährdungsprofil"));

    // "Verteilung": the chart.
    auto* dist = new QWidget;
    dist->setObjectName(QStringLiteral("TabSheetVerteilung"));
    auto* distLayout = new QVBoxLayout(dist);
    ChartVerteilung = new DistributionChartWidget(dist);
    ChartVerteilung->setObjectName(QStringLiteral("ChartVerteilung"));
    distLayout->addWidget(ChartVerteilung);
    PageControl1->addTab(dist, QStringLiteral("Verteilung"));

    // The print settings.
    Druck = new ProfilePrintPages(this);
    // addTab reparents the two pages owned by Druck into the tab widget, so they are tabs 3 and 4
    // after the three built here.
    PageControl1->addTab(Druck->TabSheetSeitenformat,
                         QStringLiteral("Druckeinstellungen: Seitenformat"));
    PageControl1->addTab(Druck->TabSheetDruckumfang,
                         QStringLiteral("Druckeinstellungen: Druckumfang"));

    // Button panel.
    auto* buttons = new QHBoxLayout;
    BtnDFVSpeichernUnter =
        button(this, "BtnDFVSpeichernUnter", QStringLiteral("DF speichern unter ..."),
               QStringLiteral("Aktuelle Einstellungen als Druckformat speichern"));
    BtnDFVSpeichern =
        button(this, "BtnDFVSpeichern", QStringLiteral("Druckformat speichern"),
               QStringLiteral("Aktuelle Einstellungen im aktuellen Druckformat speichern"));
    BtnDFVLaden = button(this, "BtnDFVLaden", QStringLiteral("Druckformat laden ..."),
                         QStringLiteral("Ein gespeichertes Druckformat laden"));
    BtnDruck = button(this, "BtnDruck", QStringLiteral("Drucken"),
                      QStringLiteral("Tabelle auf Drucker ausgeben"));
    BtnPDF = button(this, "BtnPDF", QStringLiteral("PDF-Dokument"),
                    QStringLiteral("PDF-Dokument erzeugen"));
    BtnSchliessen = button(this, "BtnSchliessen", QStringLiteral("&Schließen"));
    // Tab 0 is current at first and offers no printing; pageChanged enables both buttons on every
    // other tab.
    BtnDruck->setEnabled(false);
    BtnPDF->setEnabled(false);
    buttons->addWidget(BtnDruck);
    buttons->addWidget(BtnPDF);
    buttons->addSpacing(16);
    buttons->addWidget(BtnDFVLaden);
    buttons->addWidget(BtnDFVSpeichern);
    buttons->addWidget(BtnDFVSpeichernUnter);
    buttons->addStretch(1);
    buttons->addWidget(BtnSchliessen);
    main->addLayout(buttons);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    PanelDruckStatus = statusField(StatusBar1, "PanelDruckStatus", 0);
    PanelDruckStatus->setMinimumWidth(80);
    PanelBewertet = statusField(StatusBar1, "PanelBewertet", 1);
    PanelStatus3 = statusField(StatusBar1, "PanelStatus3", 0);
    PanelStatus4 = statusField(StatusBar1, "PanelStatus4", 0);
    PanelDruckformat = statusField(StatusBar1, "PanelDruckformat", 2);
    main->addWidget(StatusBar1);

    connect(BtnMarkieren, &QPushButton::clicked, this, &TFProfil::BtnMarkierenClick);
    connect(BtnKeineMarkierung, &QPushButton::clicked, this, &TFProfil::BtnKeineMarkierungClick);
    connect(BtnTabFilterMarkierung, &QPushButton::clicked, this,
            &TFProfil::BtnTabFilterMarkierungClick);
    connect(BtnMarkierenAlle, &QPushButton::clicked, this, &TFProfil::BtnMarkierenAlleClick);
    connect(BtnMarkierungEntf, &QPushButton::clicked, this, &TFProfil::BtnMarkierungEntfClick);
    connect(BtnNurBewertete, &QPushButton::clicked, this, &TFProfil::BtnNurBewerteteClick);
    connect(BtnEinfFilter, &QPushButton::clicked, this, &TFProfil::BtnEinfFilterClick);
    connect(BtnTabFilter, &QPushButton::clicked, this, &TFProfil::BtnTabFilterClick);
    connect(BtnMarkierungLaden, &QPushButton::clicked, this, &TFProfil::BtnMarkierungLadenClick);
    connect(BtnMarkierungSpeichern, &QPushButton::clicked, this,
            &TFProfil::BtnMarkierungSpeichernClick);
    connect(BtnMarkSpeichernUnter, &QPushButton::clicked, this,
            &TFProfil::BtnMarkSpeichernUnterClick);
    // Closing goes through done(), which runs FormClose, so the close button also writes the marks
    // and settings.
    connect(BtnSchliessen, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnDFVLaden, &QPushButton::clicked, this, &TFProfil::BtnDFVLadenClick);
    connect(BtnDFVSpeichern, &QPushButton::clicked, this, &TFProfil::BtnDFVSpeichernClick);
    connect(BtnDFVSpeichernUnter, &QPushButton::clicked, this,
            &TFProfil::BtnDFVSpeichernUnterClick);
    connect(BtnDruck, &QPushButton::clicked, this, &TFProfil::BtnDruckClick);
    connect(BtnPDF, &QPushButton::clicked, this, &TFProfil::BtnPDFClick);
    connect(Druck, &ProfilePrintPages::changed, this, &TFProfil::printChanged);
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { TreeView1DblClick(item); });
    connect(TreeView1, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem*) { refreshIcons(); });
    connect(TreeView1, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem*) { refreshIcons(); });
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFProfil::pageChanged);
}

TFProfil::~TFProfil() = default;

// m_shown makes FormShow run only on the first show, so hiding and showing again keeps the marks
// and settings in memory.
void TFProfil::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TFProfil::FormShow()
{
    resizeToScreen(this, 0.9, 0.9, true);
    PageControl1->setCurrentIndex(0);
    // Every field is emptied first; PanelBewertet and PanelGK are filled only when the tree was
    // read, so otherwise they stay empty.
    for (QLabel* l : {PanelArbeitsplatz, PanelBetrieb, PanelBBereich, PanelABereich, PanelDatum,
                      PanelBeschreibung, PanelMarkStatus, PanelGK, PanelDruckStatus, PanelBewertet,
                      PanelStatus3, PanelStatus4, PanelDruckformat})
        l->clear();
    {
        // The progress window lives in its own block and is gone before the tree is built;
        // cancelling is disabled, so loading runs to its end.
        TFFortschr progress(this);
        progress.start(QStringLiteral("Lade Gefährdungsbaum ..."));
        progress.setCancelEnabled(false);
        m_profil = BaueProfilAuf(prg().aktprojekt, bewertungsid, fortschrProgress(progress));
        progress.finish();
    }
    // The method of this profile becomes the program-wide evaluation method, shared with the rest
    // of the program through prg().
    prg().bewertung = m_profil.method;
    baumdatei = m_profil.baumdatei;
    bewdatei = m_profil.bewdatei;
    PanelArbeitsplatz->setText(m_profil.header.aplatz);
    PanelBetrieb->setText(m_profil.header.betrieb);
    PanelBBereich->setText(m_profil.header.bbereich);
    PanelABereich->setText(m_profil.header.abereich);
    PanelDatum->setText(m_profil.header.datum);
    PanelBeschreibung->setText(m_profil.header.beschreibung);
    if (m_profil.treeRead) {
        PanelBewertet->setText(QStringLiteral("Bewertete Faktoren: ") +
                               QString::number(m_profil.bewertete));
        PanelGK->setText(m_profil.gkText);
    }
    // The marks of this assessment are read before buildTree, so the first refreshIcons already
    // shows them.
    ReadProfileMarks(m_profil, Path::join(prg().aktprojekt, bewertungsid + QStringLiteral(".lmr")));
    buildTree();
    BuildRows();
    PanelMarkStatus->clear();
    Druck->setLogoDir(logoDir());
    // The logo folder is set before the ".lmd" settings are loaded, since loading is handed the
    // same folder.
    LoadProfilePrintSettings(lmdDatei());
    PanelDruckStatus->clear();
    {
        // One renewal of the pictures after expanding, not one per folder.
        const QSignalBlocker quiet(TreeView1);
        TreeView1->expandAll();
    }
    refreshIcons();
    TreeView1->setFocus();
}

// Items are created in index order and each parent is looked up in m_items; a node whose parent
// had a higher index would find nullptr there and be added at the top level.
void TFProfil::buildTree()
{
    TreeView1->clear();
    m_items.assign(static_cast<size_t>(m_profil.size()), nullptr);
    for (int i = 0; i < m_profil.size(); ++i) {
        const HazardNode* node = m_profil.tree.at(i);
        QTreeWidgetItem* parentItem =
            node->parent() ? m_items[static_cast<size_t>(node->parent()->absoluteIndex())]
                           : nullptr;
        auto* item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(TreeView1);
        item->setText(0, node->caption);
        // Column 0 keeps the node index under Qt::UserRole, which indexOf reads back.
        item->setData(0, Qt::UserRole, i);
        m_items[static_cast<size_t>(i)] = item;
    }
    refreshIcons();
}

void TFProfil::refreshIcons()
{
    // Walks every node; refreshIcon itself skips items that need no new picture.
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i)
        refreshIcon(i);
}

void TFProfil::refreshIcon(int i)
{
    QTreeWidgetItem* item = itemOf(i);
    if (!item)
        return;
    // markIcons and nodes share the node index; leaves show a risk picture from their gm value,
    // folders the open or closed picture by their expanded state.
    const MarkIcon mark = m_profil.markIcons[static_cast<size_t>(i)];
    const RiskIcon risk =
        m_profil.isLeaf(i)
            ? ProfileRiskIcon(m_profil.method, m_profil.nodes[static_cast<size_t>(i)].gm)
        : item->isExpanded() ? RiskIcon::OpenFolder
                             : RiskIcon::ClosedFolder;
    // The pictures in use are remembered on the item, so unchanged items are not touched.
    const int key = static_cast<int>(mark) * 100 + static_cast<int>(risk) + 1;
    // The +1 keeps every key above zero, so a fresh item, whose missing data reads as 0, is never
    // taken as already painted; mark value 2 with risk value 5 gives key 206. Keys stay distinct
    // only while risk values are below 99.
    if (item->data(0, Qt::UserRole + 1).toInt() == key)
        return;
    item->setData(0, Qt::UserRole + 1, key);
    item->setIcon(0, QIcon(ProfileNodePixmap(mark, risk)));
}

QTreeWidgetItem* TFProfil::itemOf(int index) const
{
    // Any index outside m_items, including -1 from indexOf, yields nullptr.
    return index >= 0 && index < static_cast<int>(m_items.size())
               ? m_items[static_cast<size_t>(index)]
               : nullptr;
}

int TFProfil::indexOf(const QTreeWidgetItem* item) const
{
    // A null item, as when nothing is current, gives -1.
    return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

void TFProfil::BuildRows()
{
    // The grid and the chart read FaktorenListe, Bewertungsliste, MaxListe and BewVerteilung after
    // BuildProfileRows has run on m_profil, so this order must stay.
    BuildProfileRows(m_profil);
    DrawGridProfil->setRows(m_profil.FaktorenListe, m_profil.Bewertungsliste, m_profil.MaxListe);
    ChartVerteilung->setDistribution(m_profil.method, m_profil.BewVerteilung);
}

// Only the pictures are renewed here; the grid and chart keep their old rows until BuildRows runs
// on a tab change or before printing.
void TFProfil::changed()
{
    refreshIcons();
    PanelMarkStatus->setText(QStringLiteral("Geändert"));
    TreeView1->setFocus();
}

// Returns the node index of the current item, or -1 after showing message and returning focus to
// the tree.
int TFProfil::selectedIndex(const QString& message)
{
    const int i = indexOf(TreeView1->currentItem());
    if (i < 0) {
        services().information(message);
        TreeView1->setFocus();
    }
    return i;
}

void TFProfil::BtnMarkierenClick()
{
    const int i = selectedIndex(
        QStringLiteral("Bitte wählen Sie erst einen Knoten aus, den Sie ankreuzen wollen."));
    if (i < 0)
        return;
    MarkSubtree(m_profil, i, InProfile);
    changed();
}

void TFProfil::BtnKeineMarkierungClick()
{
    const int i = selectedIndex(QStringLiteral(
        "Bitte wählen Sie erst einen Knoten aus, vom dem Sie das Kreuz entfernen wollen."));
    if (i < 0)
        return;
    MarkSubtree(m_profil, i, NotInProfile);
    changed();
}

void TFProfil::BtnTabFilterMarkierungClick()
{
    const int i = selectedIndex(QStringLiteral(
        "Bitte wählen Sie erst einen Knoten aus, den Sie dem Tabellenfilter zuordnen wollen."));
    if (i < 0)
        return;
    // Leaves skip this step and go straight to the table filter marking.
    if (!m_profil.isLeaf(i)) {
        // The folder shows the filter picture while its leaves are switched.
        m_profil.markIcons[static_cast<size_t>(i)] = MarkIcon::FilterPending;
        refreshIcons();
    }
    MarkSubtreeTableFilter(m_profil, i);
    changed();
}

// The marking buttons that change the whole tree ask first; anything but Yes leaves the
// marks and returns to the tree.
void TFProfil::markAllAfterConfirm(const QString& question, const std::function<void()>& mark)
{
    // Only Yes goes on; No and Cancel both leave the marks as they are.
    if (services().confirm(question, MsgButtons::YesNoCancel) != mrYes) {
        TreeView1->setFocus();
        return;
    }
    mark();
    changed();
}

void TFProfil::BtnMarkierenAlleClick()
{
    markAllAfterConfirm(QStringLiteral("Wollen Sie wirklich ALLE Faktoren ankreuzen?"),
                        [this] { MarkEveryNode(m_profil, InProfile); });
}

void TFProfil::BtnMarkierungEntfClick()
{
    markAllAfterConfirm(QStringLiteral("Wollen Sie wirklich ALLE Kreuze entfernen?"),
                        [this] { MarkEveryNode(m_profil, NotInProfile); });
}

void TFProfil::BtnNurBewerteteClick()
{
    markAllAfterConfirm(QStringLiteral("Wollen Sie nur die bewerteten Faktoren markieren?"),
                        [this] { MarkOnlyRated(m_profil); });
}

// The dialog opens with the last values used (0 to 10 and all boxes unchecked at first); they are
// stored and the filter applied only on Accepted, so cancelling keeps the previous values and
// marks.
void TFProfil::BtnEinfFilterClick()
{
    TFProf_EFilter dlg(this);
    dlg.SpinEditMin->setValue(efiltermin);
    dlg.SpinEditMax->setValue(efiltermax);
    dlg.CheckBoxUnbewertete->setChecked(efilterunb);
    dlg.CheckBoxMarkierte->setChecked(efiltermark);
    dlg.CheckBoxIgnorierte->setChecked(efilterign);
    if (runDialog(dlg) == QDialog::Accepted) {
        efiltermin = dlg.SpinEditMin->value();
        efiltermax = dlg.SpinEditMax->value();
        efilterunb = dlg.CheckBoxUnbewertete->isChecked();
        efiltermark = dlg.CheckBoxMarkierte->isChecked();
        efilterign = dlg.CheckBoxIgnorierte->isChecked();
        ApplySimpleFilter(m_profil, {efiltermin, efiltermax, efilterunb, efiltermark, efilterign});
        changed();
    }
    TreeView1->setFocus();
}

// The dialog works on m_profil through Baum and reports its bounds as three parallel lists; entry
// i of KnotenListe, MinListe and MaxListe forms one TableBound.
void TFProfil::BtnTabFilterClick()
{
    TFProf_TabFilter dlg(this);
    dlg.Baum = &m_profil;
    const int result = runDialog(dlg);
    if (result == QDialog::Accepted) {
        std::vector<TableBound> bounds;
        for (qsizetype i = 0; i < dlg.KnotenListe.size(); ++i)
            bounds.push_back({dlg.KnotenListe.at(i).toInt(), dlg.MinListe.at(i).toInt(),
                              dlg.MaxListe.at(i).toInt()});
        ApplyTableBounds(m_profil, bounds);
    }
    // changed() runs after either result of the dialog.
    changed();
}

void TFProfil::BtnMarkierungLadenClick()
{
    FileDialogRequest req;
    req.caption = QStringLiteral("Markierungen laden");
    req.directory = prg().aktprojekt;
    // A name shorter than three characters counts as no mark file, and the project folder is
    // offered instead.
    if (aktuellemark.size() >= 3) {
        req.directory = Path::directoryOf(aktuellemark);
        req.fileName = Path::fileName(aktuellemark);
    }
    req.filter = kMarkFilter;
    req.defaultSuffix = QStringLiteral("asw");
    const QString file = services().openFileName(req);
    if (!file.isEmpty()) {
        aktuellemark = file;
        // The loaded marks now match a file, so "Geändert" is cleared; the rows follow on the next
        // rebuild.
        ReadProfileMarks(m_profil, file);
        refreshIcons();
        PanelMarkStatus->clear();
    }
    TreeView1->setFocus();
}

void TFProfil::BtnMarkierungSpeichernClick()
{
    // Without a current mark file of at least three characters, saving asks for a name first.
    if (aktuellemark.size() < 3) {
        BtnMarkSpeichernUnterClick();
        return;
    }
    saveMarksTo(aktuellemark);
}

void TFProfil::BtnMarkSpeichernUnterClick()
{
    FileDialogRequest req;
    req.caption = QStringLiteral("Markierungen speichern");
    req.directory = prg().aktprojekt;
    // The default name is offered only when no mark file is current yet.
    req.fileName = QStringLiteral("Neue_Markierung.asw");
    if (aktuellemark.size() >= 3) {
        req.directory = Path::directoryOf(aktuellemark);
        req.fileName = Path::fileName(aktuellemark);
    }
    req.filter = kMarkFilter;
    req.defaultSuffix = QStringLiteral("asw");
    const QString file = services().saveFileName(req);
    if (!file.isEmpty()) {
        aktuellemark = file;
        saveMarksTo(file);
    }
    TreeView1->setFocus();
}

void TFProfil::saveMarksTo(const QString& path)
{
    // "Geändert" is cleared only when the write succeeded; a failed write keeps it and writeMarks
    // has told the user.
    if (writeMarks(path))
        PanelMarkStatus->clear();
    TreeView1->setFocus();
}

bool TFProfil::writeMarks(const QString& path)
{
    if (WriteProfileMarks(m_profil, path))
        return true;
    services().error(kMarksCannotCreateMessage);
    return false;
}

// Each double click steps the node to the next mark of the cycle by calling the matching button
// handler, so the same checks and the same changed() apply.
void TFProfil::TreeView1DblClick(QTreeWidgetItem* item)
{
    const int under = indexOf(item);
    if (under < 0)
        return;
    // Qt has already expanded or collapsed the node; the node's mark picks the next one.
    const ProfileMark next = NextMarkInCycle(m_profil.nodes[static_cast<size_t>(under)].mark);
    // selectedIndex reads the current item, so the clicked item becomes current when there is
    // none.
    if (!TreeView1->currentItem())
        TreeView1->setCurrentItem(item);
    if (next == TableFilterDecides)
        BtnTabFilterMarkierungClick();
    else if (next == InProfile)
        BtnMarkierenClick();
    else
        BtnKeineMarkierungClick();
}

// Every way of closing, accept, reject or Escape, passes through done; m_closed runs FormClose
// only once, and m_shown skips it for a window never shown, when nothing was loaded to save.
void TFProfil::done(int result)
{
    if (!m_closed && m_shown)
        FormClose();
    QDialog::done(result);
}

void TFProfil::FormClose()
{
    m_closed = true;
    // The output and format buttons are disabled so no further action can start while the files
    // are written.
    for (QPushButton* b :
         {BtnDruck, BtnPDF, BtnDFVLaden, BtnDFVSpeichern, BtnDFVSpeichernUnter, BtnSchliessen})
        b->setEnabled(false);
    // An archive is read only; a profile without its tree never replaces the stored marks
    // and never creates an assessment file. Each step runs even when the one before failed.
    if (prg().isarchiv || bewertungsid.isEmpty())
        return;
    if (m_profil.treeRead)
        runGuarded([this] {
            writeMarks(Path::join(prg().aktprojekt, bewertungsid + QStringLiteral(".lmr")));
        });
    runGuarded([this] { SaveProfilePrintSettings(lmdDatei()); });
    if (m_profil.treeRead)
        runGuarded([this] { SaveProfileSettingsToAssessment(); });
}

// The print settings of this assessment live in the project folder as key + ".lmd".
QString TFProfil::lmdDatei() const
{
    return Path::join(prg().aktprojekt, bewertungsid + QStringLiteral(".lmd"));
}

void TFProfil::pageChanged(int index)
{
    // Leaving "Sichtbare Items" rebuilds the rows and the chart; printing is offered on
    // every other tab.
    if (index != 0) {
        BuildRows();
        PanelDruckStatus->clear();
    }
    // Tab 0 has no current rows, so printing is offered only from the other tabs.
    BtnDruck->setEnabled(index != 0);
    BtnPDF->setEnabled(index != 0);
}

void TFProfil::printChanged()
{
    PanelDruckStatus->setText(QStringLiteral("Geändert"));
}

void TFProfil::LoadProfilePrintSettings(const QString& path)
{
    // The settings now on the tabs are handed over together with the file and the logo folder, and
    // the result replaces them.
    Druck->setSettings(velor::LoadProfilePrintSettings(path, logoDir(), Druck->settings()));
}

bool TFProfil::SaveProfilePrintSettings(const QString& path)
{
    QString message;
    // On failure the message is shown and "Geändert" stays, so the change is still flagged.
    if (!velor::SaveProfilePrintSettings(path, Druck->settings(), &message)) {
        services().messageBox(message, MsgIcon::Error, MsgButtons::Ok);
        return false;
    }
    PanelDruckStatus->clear();
    return true;
}

void TFProfil::SaveProfileSettingsToAssessment()
{
    QString message;
    // Writes into bewdatei, the assessment file recorded by FormShow.
    if (!velor::SaveProfileSettingsToAssessment(bewdatei, Druck->settings(), &message))
        services().messageBox(message, MsgIcon::Error, MsgButtons::Ok);
}

void TFProfil::setPrintFormat(const QString& path)
{
    aktuelledfd = path;
    // The status bar shows the path in lower case, while aktuelledfd keeps it as chosen.
    PanelDruckformat->setText(path.toLower());
}

void TFProfil::BtnDFVLadenClick()
{
    // A non-empty PanelDruckStatus means unsaved print settings: Cancel stops, Yes saves to the
    // current format or asks for a name, No discards them.
    if (!PanelDruckStatus->text().isEmpty()) {
        const int answer =
            services().messageBox(QStringLiteral("Wollen Sie vorher die Änderungen speichern?"),
                                  MsgIcon::Confirmation, MsgButtons::YesNoCancel);
        if (answer == mrCancel)
            return;
        if (answer == mrYes) {
            if (aktuelledfd.size() > 2)
                SaveProfilePrintSettings(aktuelledfd);
            else
                BtnDFVSpeichernUnterClick();
        }
    }
    FileDialogRequest req;
    req.caption = QStringLiteral("Druckformat laden");
    req.filter = kFormatFilter;
    req.defaultSuffix = QStringLiteral("dfd");
    req.directory = prg().dfvpfad;
    // Lengths above 2 match the "at least three characters" rule used for the mark files.
    if (aktuelledfd.size() > 2)
        req.fileName = QFileInfo(aktuelledfd).fileName();
    const QString path = services().openFileName(req);
    if (path.isEmpty())
        return;
    // A path refused against the print formats directory is reported and neither the current
    // format nor the tabs change.
    const QString refusal = ProfileFormatRefusal(path, prg().dfvpfad);
    if (!refusal.isEmpty()) {
        services().messageBox(refusal, MsgIcon::Error, MsgButtons::Ok);
        return;
    }
    // The format becomes current before its settings are loaded into the tabs.
    setPrintFormat(path);
    LoadProfilePrintSettings(path);
    // The tabs now show the stored format.
    PanelDruckStatus->clear();
}

void TFProfil::BtnDFVSpeichernClick()
{
    // Without a current format name, saving asks for a name first.
    if (aktuelledfd.size() < 3)
        BtnDFVSpeichernUnterClick();
    else
        SaveProfilePrintSettings(aktuelledfd);
}

void TFProfil::BtnDFVSpeichernUnterClick()
{
    FileDialogRequest req;
    req.caption = QStringLiteral("Druckformat speichern");
    req.filter = kFormatFilter;
    req.defaultSuffix = QStringLiteral("dfd");
    req.directory = prg().dfvpfad;
    // Only the file name of the current format is offered, because the dialog starts in the print
    // formats directory.
    req.fileName = aktuelledfd.size() >= 3 ? QFileInfo(aktuelledfd).fileName()
                                           : QStringLiteral("Neues_Druckformat.dfd");
    const QString path = services().saveFileName(req);
    if (path.isEmpty())
        return;
    // A format outside the print formats directory could never be loaded again.
    const QString refusal = ProfileFormatRefusal(path, prg().dfvpfad);
    if (!refusal.isEmpty()) {
        services().messageBox(refusal, MsgIcon::Error, MsgButtons::Ok);
        return;
    }
    setPrintFormat(path);
    SaveProfilePrintSettings(path);
}

report::TProfilPrintInput TFProfil::printInput() const
{
    // The page is drawn from the profile, the settings on the tabs, apinfo.dat in the project
    // folder and the logo folder.
    report::TProfilPrintInput in = report::ProfilePrintInputFrom(
        m_profil, Druck->settings(), Path::join(prg().aktprojekt, QStringLiteral("apinfo.dat")),
        logoDir());
    // The picture keeps the proportions of the chart as it is displayed.
    if (ChartVerteilung->width() > 0 && ChartVerteilung->height() > 0)
        in.chartPixels = ChartVerteilung->size();
    return in;
}

bool TFProfil::preparePrint()
{
    // On tab 0 the rows may predate the last mark change, so they are rebuilt before the page is
    // checked.
    if (PageControl1->currentIndex() == 0) {
        BuildRows();
        PanelDruckStatus->clear();
    }
    const QString refusal = report::ProfilePrintRefusal(printInput());
    if (!refusal.isEmpty()) {
        services().messageBox(refusal, MsgIcon::Error, MsgButtons::Ok);
        return false;
    }
    return true;
}

void TFProfil::setOutputRunning(bool running)
{
    // Closing and every output and format button are off while a job runs, so no second job or
    // close can start in the middle.
    for (QPushButton* b :
         {BtnSchliessen, BtnDruck, BtnPDF, BtnDFVLaden, BtnDFVSpeichern, BtnDFVSpeichernUnter})
        b->setEnabled(!running);
}

void TFProfil::BtnDruckClick()
{
    if (!preparePrint())
        return;
    report::OutputJob job;
    // The preview checkbox on the print settings tabs chooses between preview and printer.
    job.destination = Druck->CheckBoxPreview->isChecked() ? report::Destination::Preview
                                                          : report::Destination::Printer;
    job.portrait = true;
    job.previewZoom = 80;
    job.title = job.destination == report::Destination::Preview
                    ? QStringLiteral("Profil der Gefährdungsbeurteilung")
                    : QStringLiteral("Profildruck");
    // The printer check comes before the buttons are disabled, so returning here leaves them
    // usable.
    if (job.destination == report::Destination::Printer && !PrinterAvailable(currentPrinter()))
        return;
    setOutputRunning(true);
    // A 210 by 297 portrait page; drawing happens under the busy cursor, which is gone before the
    // job, possibly a preview window, starts.
    report::ReportCanvas canvas(QSizeF(210, 297));
    {
        const HourglassCursor busy;
        report::PrintProfilePage(canvas, printInput());
    }
    // The job runs through runGuarded, as the closing steps do, so setOutputRunning(false) is
    // reached afterwards.
    runGuarded([&] { RunOutputJob(job, canvas.takeDocument(), this); });
    setOutputRunning(false);
}

void TFProfil::BtnPDFClick()
{
    if (!preparePrint())
        return;
    TFRavePrintDlg dlg(this);
    dlg.zielformat = 1;
    dlg.entry = QStringLiteral("ProfilP");
    dlg.userinidatei = Path::join(prg().dfvpfad, QStringLiteral("profil.cfg"));
    dlg.kopfleistentext = kPrintTitle;
    dlg.pdfdatei = QStringLiteral("Profil.pdf");
    dlg.setWindowTitle(kPrintTitle);
    // The stored dialog settings are loaded first, so the forced portrait choice and the hidden
    // row range below override them.
    dlg.loadSettings();
    // One portrait page: neither the orientation nor a row range can be chosen.
    dlg.Seite->RadioHochformat->setChecked(true);
    dlg.Seite->RadioHochformat->setEnabled(false);
    dlg.Seite->RadioQuerformat->setEnabled(false);
    hideFormRow(dlg.SpinEditPDFErsteZeile);
    hideFormRow(dlg.SpinEditPDFLetzteZeile);
    if (runDialog(dlg) != mrOk)
        return;
    // The PDF options of the job come from the grid setup after the dialog has run; the last
    // document property is left empty.
    const report::TRaveGitter& g = report::GridSetup();
    report::OutputJob job;
    job.destination = report::Destination::Pdf;
    job.portrait = true;
    job.title = kPrintTitle;
    job.pdf.fileName = dlg.pdfdatei;
    job.pdf.embedFonts = g.pdf_withfonts;
    job.pdf.quality = g.pdf_quality;
    job.pdf.resolution = g.pdf_resolution;
    job.pdf.properties = {g.pdf_titel,    g.pdf_autor,   g.pdf_thema,
                          g.pdf_keywords, g.pdf_creator, QString()};
    setOutputRunning(true);
    // Drawing matches BtnDruckClick: the same page size, input and busy cursor, with only the job
    // differing.
    report::ReportCanvas canvas(QSizeF(210, 297));
    {
        const HourglassCursor busy;
        report::PrintProfilePage(canvas, printInput());
    }
    runGuarded([&] { RunOutputJob(job, canvas.takeDocument(), this); });
    setOutputRunning(false);
}

} // namespace velor

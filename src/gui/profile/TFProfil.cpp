#include "gui/profile/TFProfil.h"

#include "app/PrgSettings.h"
#include "gui/assessment/FortschrProgress.h"
#include "gui/common/ScreenSize.h"
#include "gui/common/TFFortschr.h"
#include "gui/profile/DistributionChartWidget.h"
#include "gui/profile/ProfileGrid.h"
#include "gui/profile/ProfileIcons.h"
#include "gui/profile/TFProf_EFilter.h"
#include "gui/profile/TFProf_TabFilter.h"
#include "gui/text/RunDialog.h"
#include "platform/Path.h"
#include "platform/Services.h"
#include "profile/ProfileMarks.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velor {
namespace {

QLabel* panel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setMinimumWidth(120);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

const QString kMarkFilter = QStringLiteral("Markierungsdateien (*.asw *.ASW)");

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
    const std::pair<QString, QLabel*> fields[] = {
        {QStringLiteral("Arbeitsplatz"), PanelArbeitsplatz},
        {QStringLiteral("Betrieb / Werk"), PanelBetrieb},
        {QStringLiteral("Datum"), PanelDatum},
        {QStringLiteral("Betriebsbereich"), PanelBBereich},
        {QStringLiteral("Arbeitsbereich"), PanelABereich},
        {QStringLiteral("Beschreibung"), PanelBeschreibung},
    };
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

    // Button panel.
    auto* buttons = new QHBoxLayout;
    BtnDruck = button(this, "BtnDruck", QStringLiteral("Drucken"));
    BtnPDF = button(this, "BtnPDF", QStringLiteral("PDF-Dokument"));
    BtnSchliessen = button(this, "BtnSchliessen", QStringLiteral("&Schließen"));
    BtnDruck->setEnabled(false);
    BtnPDF->setEnabled(false);
    buttons->addWidget(BtnDruck);
    buttons->addWidget(BtnPDF);
    buttons->addStretch(1);
    buttons->addWidget(BtnSchliessen);
    main->addLayout(buttons);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    PanelBewertet = new QLabel(StatusBar1);
    PanelBewertet->setObjectName(QStringLiteral("PanelBewertet"));
    StatusBar1->addWidget(PanelBewertet, 1);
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
    connect(BtnSchliessen, &QPushButton::clicked, this, &QDialog::accept);
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { TreeView1DblClick(item); });
    connect(TreeView1, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem*) { refreshIcons(); });
    connect(TreeView1, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem*) { refreshIcons(); });
    // Leaving "Sichtbare Items" rebuilds the rows and the chart.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (index != 0)
            BuildRows();
    });
}

TFProfil::~TFProfil() = default;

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
    for (QLabel* l : {PanelArbeitsplatz, PanelBetrieb, PanelBBereich, PanelABereich, PanelDatum,
                      PanelBeschreibung, PanelMarkStatus, PanelGK, PanelBewertet})
        l->clear();
    {
        TFFortschr progress(this);
        progress.start(QStringLiteral("Lade Gefährdungsbaum ..."));
        progress.setCancelEnabled(false);
        m_profil = BaueProfilAuf(prg().aktprojekt, bewertungsid, fortschrProgress(progress));
        progress.finish();
    }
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
    ReadProfileMarks(m_profil, Path::join(prg().aktprojekt, bewertungsid + QStringLiteral(".lmr")));
    buildTree();
    BuildRows();
    PanelMarkStatus->clear();
    {
        // One renewal of the pictures after expanding, not one per folder.
        const QSignalBlocker quiet(TreeView1);
        TreeView1->expandAll();
    }
    refreshIcons();
    TreeView1->setFocus();
}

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
        item->setData(0, Qt::UserRole, i);
        m_items[static_cast<size_t>(i)] = item;
    }
    refreshIcons();
}

void TFProfil::refreshIcons()
{
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i)
        refreshIcon(i);
}

void TFProfil::refreshIcon(int i)
{
    QTreeWidgetItem* item = itemOf(i);
    if (!item)
        return;
    const MarkIcon mark = m_profil.markIcons[static_cast<size_t>(i)];
    const RiskIcon risk =
        m_profil.isLeaf(i)
            ? ProfileRiskIcon(m_profil.method, m_profil.nodes[static_cast<size_t>(i)].gm)
        : item->isExpanded() ? RiskIcon::OpenFolder
                             : RiskIcon::ClosedFolder;
    // The pictures in use are remembered on the item, so unchanged items are not touched.
    const int key = static_cast<int>(mark) * 100 + static_cast<int>(risk) + 1;
    if (item->data(0, Qt::UserRole + 1).toInt() == key)
        return;
    item->setData(0, Qt::UserRole + 1, key);
    item->setIcon(0, QIcon(ProfileNodePixmap(mark, risk)));
}

QTreeWidgetItem* TFProfil::itemOf(int index) const
{
    return index >= 0 && index < static_cast<int>(m_items.size())
               ? m_items[static_cast<size_t>(index)]
               : nullptr;
}

int TFProfil::indexOf(const QTreeWidgetItem* item) const
{
    return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

void TFProfil::BuildRows()
{
    BuildProfileRows(m_profil);
    DrawGridProfil->setRows(m_profil.FaktorenListe, m_profil.Bewertungsliste, m_profil.MaxListe);
    ChartVerteilung->setDistribution(m_profil.method, m_profil.BewVerteilung);
}

void TFProfil::changed()
{
    refreshIcons();
    PanelMarkStatus->setText(QStringLiteral("Geändert"));
    TreeView1->setFocus();
}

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
    if (!m_profil.isLeaf(i)) {
        // The folder shows the filter picture while its leaves are switched.
        m_profil.markIcons[static_cast<size_t>(i)] = MarkIcon::FilterPending;
        refreshIcons();
    }
    MarkSubtreeTableFilter(m_profil, i);
    changed();
}

void TFProfil::BtnMarkierenAlleClick()
{
    if (services().confirm(QStringLiteral("Wollen Sie wirklich ALLE Faktoren ankreuzen?"),
                           MsgButtons::YesNoCancel) != mrYes) {
        TreeView1->setFocus();
        return;
    }
    MarkEveryNode(m_profil, InProfile);
    changed();
}

void TFProfil::BtnMarkierungEntfClick()
{
    if (services().confirm(QStringLiteral("Wollen Sie wirklich ALLE Kreuze entfernen?"),
                           MsgButtons::YesNoCancel) != mrYes) {
        TreeView1->setFocus();
        return;
    }
    MarkEveryNode(m_profil, NotInProfile);
    changed();
}

void TFProfil::BtnNurBewerteteClick()
{
    if (services().confirm(QStringLiteral("Wollen Sie nur die bewerteten Faktoren markieren?"),
                           MsgButtons::YesNoCancel) != mrYes) {
        TreeView1->setFocus();
        return;
    }
    MarkOnlyRated(m_profil);
    changed();
}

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
    changed();
}

void TFProfil::BtnMarkierungLadenClick()
{
    FileDialogRequest req;
    req.caption = QStringLiteral("Markierungen laden");
    req.directory = prg().aktprojekt;
    if (aktuellemark.size() >= 3) {
        req.directory = Path::directoryOf(aktuellemark);
        req.fileName = Path::fileName(aktuellemark);
    }
    req.filter = kMarkFilter;
    req.defaultSuffix = QStringLiteral("asw");
    const QString file = services().openFileName(req);
    if (!file.isEmpty()) {
        aktuellemark = file;
        ReadProfileMarks(m_profil, file);
        refreshIcons();
        PanelMarkStatus->clear();
    }
    TreeView1->setFocus();
}

void TFProfil::BtnMarkierungSpeichernClick()
{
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

void TFProfil::TreeView1DblClick(QTreeWidgetItem* item)
{
    const int under = indexOf(item);
    if (under < 0)
        return;
    // Qt has already expanded or collapsed the node; the node's mark picks the next one.
    const ProfileMark next = NextMarkInCycle(m_profil.nodes[static_cast<size_t>(under)].mark);
    if (!TreeView1->currentItem())
        TreeView1->setCurrentItem(item);
    if (next == TableFilterDecides)
        BtnTabFilterMarkierungClick();
    else if (next == InProfile)
        BtnMarkierenClick();
    else
        BtnKeineMarkierungClick();
}

void TFProfil::done(int result)
{
    if (!m_closed && m_shown)
        FormClose();
    QDialog::done(result);
}

void TFProfil::FormClose()
{
    m_closed = true;
    for (QPushButton* b : {BtnDruck, BtnPDF, BtnSchliessen})
        b->setEnabled(false);
    // An archive is read only; a profile without its tree never replaces the stored marks.
    if (!prg().isarchiv && m_profil.treeRead)
        writeMarks(Path::join(prg().aktprojekt, bewertungsid + QStringLiteral(".lmr")));
}

} // namespace velor

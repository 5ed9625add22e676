/*
 * Builds the dialog that edits a hazard tree read from `strukturdatei`: a tree view beside a
 * column of command buttons, an info panel with the unit count and the selected unit's id, and a
 * context menu whose actions click those same buttons. The tree is loaded on first show. Each
 * command changes `m_tree` through the structure functions and then calls `changed`, which redraws
 * the view, marks the dialog dirty and recomputes which commands are enabled. Commands that create
 * units draw ids from a `StructureIdPool` built over the tree and the assignments loaded from
 * `linkdatei`. Copy fills `KnotenListe`, and paste reads it back after `askPlacement` picks where
 * the units go.
 */
#include "gui/structure/TFBStrukturBearbeiten.h"

#include "gui/assessment/FortschrProgress.h"
#include "gui/common/DirtyMarker.h"
#include "gui/common/TFFortschr.h"
#include "gui/structure/StructureTreeView.h"
#include "gui/structure/TFKnotenEinfuegen.h"
#include "gui/text/RunDialog.h"
#include "platform/Services.h"
#include "structure/StructureFile.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

namespace velor {

namespace {

// Shown by BtnLoeschenClick with Yes, No and Cancel; only Yes deletes.
const QString kDeleteQuestion =
    QStringLiteral("Der markierte Eintrag mit allen Untereinträgen wird endgültig gelöscht.\r\n\r\n"
                   "Sind Sie sicher, das Sie das tun wollen?");

} // namespace

// Every widget gets `this` or one of its children as parent, so Qt owns and deletes them; the raw
// pointer members are never freed here.
TFBStrukturBearbeiten::TFBStrukturBearbeiten(QWidget* parent) : EditDialog(parent)
{
    setObjectName(QStringLiteral("TFBStrukturBearbeiten"));
    setWindowTitle(QStringLiteral("Betriebsstruktur bearbeiten"));

    auto* row = new QHBoxLayout;
    // Added with stretch factor 1, so the tree takes all extra width and the button column keeps
    // its natural size.
    TreeView1 = new StructureTreeView(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setDropsEnabled(true);
    // With CustomContextMenu the view emits customContextMenuRequested instead of showing a menu,
    // and the handler at the end of the constructor shows PopupMenu1.
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    row->addWidget(TreeView1, 1);

    auto* column = new QVBoxLayout;
    // autoDefault is switched off, so a focused command button does not become the default button
    // and pressing Enter does not click it.
    auto makeButton = [this, column](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        column->addWidget(b);
        return b;
    };
    BtnUnterEintrag = makeButton("BtnUnterEintrag", QStringLiteral("Neuer Untereintrag"));
    BtnEintragOberhalb = makeButton("BtnEintragOberhalb", QStringLiteral("Neuer Eintrag oberhalb"));
    BtnEintragUnterhalb =
        makeButton("BtnEintragUnterhalb", QStringLiteral("Neuer Eintrag unterhalb"));
    column->addSpacing(8);
    BtnBearbeiten = makeButton("BtnBearbeiten", QStringLiteral("Bezeichnung bearbeiten"));
    BtnLoeschen = makeButton("BtnLoeschen", QStringLiteral("Eintrag löschen"));
    column->addSpacing(8);
    BtnNachOben = makeButton("BtnNachOben", QStringLiteral("Nach oben verschieben"));
    BtnNachUnten = makeButton("BtnNachUnten", QStringLiteral("Nach unten verschieben"));
    column->addSpacing(8);
    BtnKopieren = makeButton("BtnKopieren", QStringLiteral("Eintrag kopieren"));
    BtnEinfuegen = makeButton("BtnEinfuegen", QStringLiteral("Eintrag einfügen"));
    column->addSpacing(16);

    auto* info = new QFrame(this);
    info->setObjectName(QStringLiteral("PanelInfo"));
    info->setFrameShape(QFrame::StyledPanel);
    auto* infoLayout = new QGridLayout(info);
    LabelAnzahlTitel = new QLabel(QStringLiteral("Anzahl Betriebsteile:"), info);
    LabelAnzahlTitel->setObjectName(QStringLiteral("LabelAnzahlTitel"));
    LabelAnzahl = new QLabel(info);
    LabelAnzahl->setObjectName(QStringLiteral("LabelAnzahl"));
    LabelIDTitel = new QLabel(QStringLiteral("ID des markierten Betriebsteils:"), info);
    LabelIDTitel->setObjectName(QStringLiteral("LabelIDTitel"));
    LabelID = new QLabel(info);
    LabelID->setObjectName(QStringLiteral("LabelID"));
    for (QLabel* l : {LabelAnzahl, LabelID}) {
        QFont bold = l->font();
        bold.setBold(true);
        l->setFont(bold);
    }
    infoLayout->addWidget(LabelAnzahlTitel, 0, 0);
    infoLayout->addWidget(LabelAnzahl, 1, 0);
    infoLayout->addWidget(LabelIDTitel, 2, 0);
    infoLayout->addWidget(LabelID, 3, 0);
    column->addWidget(info);
    column->addStretch(1);

    BtnUebernehmen = makeButton("BtnUebernehmen", QStringLiteral("Übernehmen"));
    BtnUebernehmen->setToolTip(
        QStringLiteral("Die Betriebsstruktur mit allen Änderungen übernehmen"));
    BtnAbbrechen = makeButton("BtnAbbrechen", QStringLiteral("Abbrechen"));
    row->addLayout(column);
    contentLayout()->addLayout(row, 1);

    // Stretch factor 1 lets the file label fill the status bar; FormShow puts the structure file's
    // path into it.
    LabelDatei = new QLabel(statusBar());
    LabelDatei->setObjectName(QStringLiteral("StatusPanel1"));
    statusBar()->addWidget(LabelDatei, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Each action copies its button's caption and forwards triggered to the button's click(), so
    // the menu runs exactly the slot connected to that button below.
    auto makeItem = [this](const char* name, QPushButton* button) {
        QAction* a = PopupMenu1->addAction(button->text());
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, button, &QPushButton::click);
        return a;
    };
    MenuUnterEintrag = makeItem("MenuUnterEintrag", BtnUnterEintrag);
    MenuEintragOberhalb = makeItem("MenuEintragOberhalb", BtnEintragOberhalb);
    MenuEintragUnterhalb = makeItem("MenuEintragUnterhalb", BtnEintragUnterhalb);
    PopupMenu1->addSeparator();
    MenuBearbeiten = makeItem("MenuBearbeiten", BtnBearbeiten);
    MenuLoeschen = makeItem("MenuLoeschen", BtnLoeschen);
    PopupMenu1->addSeparator();
    MenuNachOben = makeItem("MenuNachOben", BtnNachOben);
    MenuNachUnten = makeItem("MenuNachUnten", BtnNachUnten);
    PopupMenu1->addSeparator();
    MenuKopieren = makeItem("MenuKopieren", BtnKopieren);
    MenuEinfuegen = makeItem("MenuEinfuegen", BtnEinfuegen);

    // The default asks through the TFKnotenEinfuegen dialog; anything but Accepted gives nullopt,
    // and BtnEinfuegenClick then pastes nothing.
    askPlacement = [this]() -> std::optional<PastePlacement> {
        TFKnotenEinfuegen dlg(this);
        if (runDialog(dlg) != QDialog::Accepted)
            return std::nullopt;
        return dlg.placement();
    };

    connect(BtnUnterEintrag, &QPushButton::clicked, this,
            &TFBStrukturBearbeiten::BtnUnterEintragClick);
    connect(BtnEintragOberhalb, &QPushButton::clicked, this,
            &TFBStrukturBearbeiten::BtnEintragOberhalbClick);
    connect(BtnEintragUnterhalb, &QPushButton::clicked, this,
            &TFBStrukturBearbeiten::BtnEintragUnterhalbClick);
    connect(BtnBearbeiten, &QPushButton::clicked, this, &TFBStrukturBearbeiten::BtnBearbeitenClick);
    connect(BtnLoeschen, &QPushButton::clicked, this, &TFBStrukturBearbeiten::BtnLoeschenClick);
    connect(BtnNachOben, &QPushButton::clicked, this, &TFBStrukturBearbeiten::BtnNachObenClick);
    connect(BtnNachUnten, &QPushButton::clicked, this, &TFBStrukturBearbeiten::BtnNachUntenClick);
    connect(BtnKopieren, &QPushButton::clicked, this, &TFBStrukturBearbeiten::BtnKopierenClick);
    connect(BtnEinfuegen, &QPushButton::clicked, this, &TFBStrukturBearbeiten::BtnEinfuegenClick);
    // Saving is left to EditDialog::okClicked, while Abbrechen only rejects the dialog.
    connect(BtnUebernehmen, &QPushButton::clicked, this, &EditDialog::okClicked);
    connect(BtnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(TreeView1, &QTreeWidget::itemSelectionChanged, this,
            &TFBStrukturBearbeiten::TreeView1Change);
    // An in-place caption edit only marks the dialog changed; the view is not rebuilt and the
    // commands are not recomputed.
    connect(TreeView1, &StructureTreeView::captionEdited, this, [this] { markChanged(); });
    // The move runs after the drag has ended, never inside it.
    connect(TreeView1, &StructureTreeView::unitDropped, this,
            &TFBStrukturBearbeiten::TreeView1DragDrop, Qt::QueuedConnection);
    // A right-click on an item selects it first, so the menu's commands act on the item under the
    // cursor; on empty space the selection stays. updateCommands runs before popup, so the menu's
    // enabled items match that selection.
    connect(TreeView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (QTreeWidgetItem* item = TreeView1->itemAt(pos))
            TreeView1->selectNode(TreeView1->nodeOf(item));
        updateCommands();
        PopupMenu1->popup(TreeView1->viewport()->mapToGlobal(pos));
    });
}

TFBStrukturBearbeiten::~TFBStrukturBearbeiten() = default;

// m_shown makes sizing and loading happen once, on the first show only. The size is the larger of
// the hint width and 45% of the available width, by 85% of the available height; with an available
// area of 1920×1040 and a smaller hint that gives 864×884, centred on the area.
void TFBStrukturBearbeiten::showEvent(QShowEvent* event)
{
    EditDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // A window that is not yet placed on a screen falls back to the primary screen; with no screen
    // at all, sizing is skipped but loading still runs.
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        resize(std::max(sizeHint().width(), area.width() * 45 / 100), area.height() * 85 / 100);
        move(area.center() - rect().center());
    }
    FormShow();
}

void TFBStrukturBearbeiten::FormShow()
{
    {
        // The inner block ends the progress window before the tree is drawn. Cancel is disabled,
        // so the load cannot stop halfway.
        TFFortschr progress(this);
        progress.start(QStringLiteral("Lade Betriebsstruktur ..."));
        progress.setCancelEnabled(false);
        m_tree = LoadStructure(strukturdatei, fortschrProgress(progress));
    }
    m_assignments = AssignmentFile::load(linkdatei);
    // Setting expanded before showTree makes the view open fully expanded, with the first node
    // selected.
    for (HazardNode* n : m_tree.nodes())
        n->expanded = true;
    TreeView1->showTree(&m_tree, m_tree.first());
    // Cleared after the view is filled, so loading does not count as an unsaved change.
    marker()->clear();
    LabelDatei->setText(QStringLiteral(" ") + strukturdatei);
    LabelAnzahl->setText(QString::number(m_tree.size()));
    updateCommands();
}

void TFBStrukturBearbeiten::TreeView1Change()
{
    updateCommands();
}

// The id label shows "(nil)" for a selected node without data and is empty when nothing is
// selected. Only paste, delete and the two moves are switched here; the other commands stay
// enabled, and their slots handle a missing selection themselves.
void TFBStrukturBearbeiten::updateCommands()
{
    HazardNode* n = TreeView1->selectedNode();
    if (n)
        LabelID->setText(n->data ? QString::number(n->id()) : QStringLiteral("(nil)"));
    else
        LabelID->clear();
    const bool hasList = !KnotenListe.isEmpty();
    const bool canDelete = CanDeleteUnit(m_tree, n);
    const bool up = PreviousSibling(m_tree, n) != nullptr;
    const bool down = NextSibling(m_tree, n) != nullptr;
    BtnEinfuegen->setEnabled(hasList);
    MenuEinfuegen->setEnabled(hasList);
    BtnLoeschen->setEnabled(canDelete);
    MenuLoeschen->setEnabled(canDelete);
    BtnNachOben->setEnabled(up);
    MenuNachOben->setEnabled(up);
    BtnNachUnten->setEnabled(down);
    MenuNachUnten->setEnabled(down);
}

// showTree rebuilds the whole view from m_tree, so every command that changes the tree goes
// through here. With edit and a non-null node, the caption editor opens on that node, as it does
// for new units.
void TFBStrukturBearbeiten::changed(HazardNode* select, bool edit)
{
    TreeView1->showTree(&m_tree, select);
    markChanged();
    LabelAnzahl->setText(QString::number(m_tree.size()));
    updateCommands();
    if (edit && select)
        TreeView1->editNode(select);
}

// finishEditing commits a pending caption edit before the command changes the tree. The pool is
// built from the tree as it stands at that point. The id source captures the pool by reference, so
// it is valid only while `command` runs.
HazardNode*
TFBStrukturBearbeiten::withIds(const std::function<HazardNode*(const UnitIdSource&)>& command)
{
    TreeView1->finishEditing();
    StructureIdPool pool(m_tree, &m_assignments);
    return command([&pool] { return pool.draw(); });
}

// A null result means nothing was created, and the view is left untouched. Otherwise the new unit
// is selected with its caption open for editing; the two slots below work the same way.
void TFBStrukturBearbeiten::BtnUnterEintragClick()
{
    HazardNode* selected = TreeView1->selectedNode();
    if (HazardNode* n =
            withIds([&](const UnitIdSource& ids) { return AddChildUnit(m_tree, selected, ids); }))
        changed(n, true);
}

void TFBStrukturBearbeiten::BtnEintragOberhalbClick()
{
    HazardNode* selected = TreeView1->selectedNode();
    if (HazardNode* n = withIds(
            [&](const UnitIdSource& ids) { return InsertUnitAbove(m_tree, selected, ids); }))
        changed(n, true);
}

void TFBStrukturBearbeiten::BtnEintragUnterhalbClick()
{
    HazardNode* selected = TreeView1->selectedNode();
    if (HazardNode* n = withIds(
            [&](const UnitIdSource& ids) { return InsertUnitBelow(m_tree, selected, ids); }))
        changed(n, true);
}

// Cancelling the input box gives nullopt and leaves the caption unchanged; the default text is the
// current caption.
void TFBStrukturBearbeiten::BtnBearbeitenClick()
{
    TreeView1->finishEditing();
    HazardNode* n = TreeView1->selectedNode();
    if (!n) {
        services().information(
            QStringLiteral("Bitte wählen Sie erst einen Eintrag zum Bearbeiten."));
        return;
    }
    const std::optional<QString> answer =
        services().inputBox(QStringLiteral("Eintragbeschreibung bearbeiten"),
                            QStringLiteral("Bitte geben Sie den neuen Text ein:"), n->caption);
    if (!answer)
        return;
    n->caption = *answer;
    changed(n);
}

void TFBStrukturBearbeiten::BtnLoeschenClick()
{
    TreeView1->finishEditing();
    HazardNode* n = TreeView1->selectedNode();
    if (!n) {
        services().information(QStringLiteral("Bitte wählen Sie erst einen Eintrag zum Löschen."));
        return;
    }
    // The rule behind the disabled button is checked again here, so a call through the public slot
    // keeps it too.
    if (!CanDeleteUnit(m_tree, n))
        return;
    const int answer =
        services().messageBox(kDeleteQuestion, MsgIcon::Warning, MsgButtons::YesNoCancel);
    // Only Yes deletes, and `n` becomes the node that DeleteUnit returns for selection. On No or
    // Cancel, changed still runs with the same node, which redraws the view and marks the dialog
    // changed.
    if (answer == mrYes)
        n = DeleteUnit(m_tree, n);
    changed(n);
}

void TFBStrukturBearbeiten::BtnNachObenClick()
{
    TreeView1->finishEditing();
    // A null result, with nothing selected or no sibling in that direction, leaves the view and
    // the dirty state as they are.
    if (HazardNode* n = MoveUnitUp(m_tree, TreeView1->selectedNode()))
        changed(n);
}

void TFBStrukturBearbeiten::BtnNachUntenClick()
{
    TreeView1->finishEditing();
    if (HazardNode* n = MoveUnitDown(m_tree, TreeView1->selectedNode()))
        changed(n);
}

void TFBStrukturBearbeiten::BtnKopierenClick()
{
    TreeView1->finishEditing();
    HazardNode* n = TreeView1->selectedNode();
    if (!n)
        return;
    // Replaces any earlier copy; updateCommands then enables paste.
    KnotenListe = CopyNodeList(m_tree, n);
    updateCommands();
}

void TFBStrukturBearbeiten::BtnEinfuegenClick()
{
    TreeView1->finishEditing();
    if (KnotenListe.isEmpty())
        return;
    const std::optional<PastePlacement> placement = askPlacement();
    if (!placement)
        return;
    HazardNode* selected = TreeView1->selectedNode();
    // One pool serves the whole paste, so drawn ids and kept ids never collide. For example, if
    // the copied units carry ids 5 and 7 and 5 is still in use, keepId(5) returns false and that
    // unit draws a new id; 7 is free, so it is kept and removed from the pool.
    StructureIdPool pool(m_tree, &m_assignments);
    // A kept id leaves the pool, so no unit below it draws the same one.
    auto keepId = [&pool](int id) {
        if (!pool.isFree(id))
            return false;
        pool.exclude(id);
        return true;
    };
    if (HazardNode* root = PasteNodeList(
            m_tree, selected, *placement, KnotenListe, [&pool] { return pool.draw(); }, keepId))
        changed(root);
}

// When DropUnit refuses, the view is still rebuilt so that it matches m_tree, but nothing is
// marked changed.
void TFBStrukturBearbeiten::TreeView1DragDrop(HazardNode* dragged, HazardNode* target,
                                              DropZone zone)
{
    if (DropUnit(m_tree, dragged, target, zone))
        changed(dragged);
    else
        TreeView1->showTree(&m_tree, dragged); // the view shows the tree as it stands
}

void TFBStrukturBearbeiten::saveData()
{
    TreeView1->finishEditing();
    // The progress window lives until the end of the method, so it stays open while the file is
    // written.
    TFFortschr progress(this);
    progress.start(QStringLiteral("Sichere Betriebsstruktur ..."));
    progress.setCancelEnabled(false);
    if (!SaveStructure(m_tree, strukturdatei, &m_assignments, fortschrProgress(progress)))
        keepOpen();
}

// The buttons are disabled first, so no command runs on the emptied tree. The view is detached
// with showTree(nullptr) before m_tree is cleared, so it holds no nodes that the clear removes.
void TFBStrukturBearbeiten::closeData()
{
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setEnabled(false);
    TreeView1->showTree(nullptr);
    m_tree.clear();
    KnotenListe.clear();
}

} // namespace velor

/*
 * Shows a hazard tree with the nodes whose id is in DoppelteListe marked, and hands them to the
 * repair when the dialog closes after Korrigieren. loadTree reads the tree file of bewid, flags
 * each listed node, carries a flag from each listed leaf up to every folder above it and builds
 * one item per node; both steps rely on each parent having a lower absolute index than its
 * children. updateIcon redraws an item's picture from those flags and its expansion state. done()
 * runs the repair at most once before the base close, and CheckDuplicateNodeIds creates the dialog
 * only when the scan finds repeated ids.
 */
#include "gui/assessment/TFDoppelteKnoten.h"

#include "app/PrgSettings.h"
#include "assessment/DuplicateRepair.h"
#include "assessment/HazardTreeFile.h"
#include "gui/assessment/FortschrProgress.h"
#include "gui/common/TFFortschr.h"
#include "platform/Path.h"

#include "gui/common/ScreenSize.h"
#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velor {
namespace {

// The square drawn in the icon: red for a listed node itself, orange with "!" for a folder holding
// a listed leaf below it, green otherwise.
enum MarkKind { MarkNone, MarkDublette, MarkBelow };

// State picture and node picture side by side.
QIcon nodeIcon(const QStyle* style, NodePicture picture, MarkKind mark)
{
    // 34 by 16 pixels: the 11-pixel square at x 1 and a 16-pixel standard picture at x 17,
    // matching the icon size set on TreeView1.
    QPixmap pm(34, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    const QColor colour = mark == MarkDublette ? QColor(220, 0, 0)
                          : mark == MarkBelow  ? QColor(255, 140, 0)
                                               : QColor(0, 160, 0);
    p.setPen(Qt::black);
    p.setBrush(colour);
    p.drawRect(1, 2, 11, 11);
    if (mark == MarkBelow) {
        p.setPen(Qt::white);
        p.drawText(QRect(1, 2, 12, 12), Qt::AlignCenter, QStringLiteral("!"));
    }
    const QStyle::StandardPixmap sp = picture == NodePicture::Leaf ? QStyle::SP_FileIcon
                                      : picture == NodePicture::OpenFolder
                                          ? QStyle::SP_DirOpenIcon
                                          : QStyle::SP_DirClosedIcon;
    p.drawPixmap(17, 0, style->standardIcon(sp).pixmap(16, 16));
    return QIcon(pm);
}

} // namespace

TFDoppelteKnoten::TFDoppelteKnoten(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFDoppelteKnoten"));
    setWindowTitle(QStringLiteral("Warnung: Knoten mit identischer ID gefunden"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("Image1"));
    logo->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    head->addWidget(logo, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    for (const QString& t :
         {QStringLiteral("Die rot markierten Knoten haben eine doppelte ID-Nummer."),
          QStringLiteral("Jeder Knoten hat eine interne ID-Nummer, die eindeutig sein muss."),
          QStringLiteral("Wenn Sie den Schalter [Korrigieren] anklicken, erhalten die "
                         "betroffenen Knoten eine neue ID-Nummer.")}) {
        auto* label = new QLabel(t, this);
        label->setWordWrap(true);
        texts->addWidget(label);
    }
    head->addLayout(texts, 1);
    layout->addLayout(head);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    TreeView1->setIconSize(QSize(34, 16));
    TreeView1->setToolTipDuration(0);
    layout->addWidget(TreeView1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnKorrigieren = new QPushButton(QStringLiteral("Korrigieren"), this);
    BtnKorrigieren->setObjectName(QStringLiteral("BtnKorrigieren"));
    BtnNichtKorrigieren = new QPushButton(QStringLiteral("Nicht korrigieren"), this);
    BtnNichtKorrigieren->setObjectName(QStringLiteral("BtnNichtKorrigieren"));
    // An open archive is read-only: its files are never renumbered.
    BtnKorrigieren->setEnabled(!prg().isarchiv);
    buttons->addWidget(BtnKorrigieren);
    buttons->addWidget(BtnNichtKorrigieren);
    layout->addLayout(buttons);

    connect(BtnKorrigieren, &QPushButton::clicked, this, &TFDoppelteKnoten::BtnKorrigierenClick);
    connect(BtnNichtKorrigieren, &QPushButton::clicked, this,
            &TFDoppelteKnoten::BtnNichtKorrigierenClick);
    connect(TreeView1, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { updateIcon(item); });
    connect(TreeView1, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* item) { updateIcon(item); });

    resizeToScreen(this, 0.70, 0.95);
}

TFDoppelteKnoten::~TFDoppelteKnoten() = default;

QString TFDoppelteKnoten::treePath() const
{
    // The same path that CheckDuplicateNodeIds scans, so the dialog loads and repairs the file in
    // which the duplicates were found.
    return Path::join(prg().aktprojekt, bewid + QStringLiteral(".tre"));
}

bool TFDoppelteKnoten::isDublette(int i) const
{
    // Negative or out-of-range indices, and any index before loadTree has sized the vectors, count
    // as not marked.
    return i >= 0 && static_cast<size_t>(i) < m_isDublette.size() &&
           m_isDublette[static_cast<size_t>(i)];
}

bool TFDoppelteKnoten::hatDublette(int i) const
{
    return i >= 0 && static_cast<size_t>(i) < m_hatDublette.size() &&
           m_hatDublette[static_cast<size_t>(i)];
}

void TFDoppelteKnoten::loadTree()
{
    // Set first, so a later show does not load again after a direct call from the caller or from
    // done().
    m_loaded = true;
    TFFortschr progress(this);
    progress.start(QStringLiteral("Lade Gefährdungsbaum ..."));
    progress.setCancelEnabled(false);
    m_tree = LoadHazardTree(treePath(), fortschrProgress(progress));
    progress.setHeading(QStringLiteral("Lade Bewertungen ..."));

    TreeView1->clear();
    const auto& nodes = m_tree.nodes();
    const size_t n = nodes.size();
    // One slot per node by absolute index; assign also discards everything from an earlier load.
    m_items.assign(n, nullptr);
    m_isDublette.assign(n, false);
    m_hatDublette.assign(n, false);
    // A node is listed when its data key as decimal text is in DoppelteListe, e.g. key 42 matches
    // the entry "42"; nodes without data never are.
    for (size_t i = 0; i < n; ++i)
        m_isDublette[i] =
            nodes[i]->data && DoppelteListe.contains(QString::number(nodes[i]->data->schluessel));
    // Folders with a duplicate leaf anywhere below them, children before parents.
    std::vector<bool> leafBelow(n, false);
    // Going from the last index back finishes each child before its parent. E.g. listed leaf 5
    // under folder 2 under root 0: step 5 sets leafBelow[2], step 2 copies it into
    // m_hatDublette[2] and passes it on to 0. A listed folder marks its ancestors only through
    // listed leaves below it.
    for (size_t i = n; i-- > 0;) {
        const HazardNode* node = nodes[i];
        if (!node->hasChildren() && m_isDublette[i])
            leafBelow[i] = true;
        if (node->hasChildren())
            m_hatDublette[i] = leafBelow[i];
        if (leafBelow[i] && node->parent())
            leafBelow[static_cast<size_t>(node->parent()->absoluteIndex())] = true;
    }
    // With parents at lower indices, the parent's item already exists in m_items when a child is
    // created.
    for (size_t i = 0; i < n; ++i) {
        const HazardNode* node = nodes[i];
        QTreeWidgetItem* item =
            node->parent()
                ? new QTreeWidgetItem(m_items[static_cast<size_t>(node->parent()->absoluteIndex())])
                : new QTreeWidgetItem(TreeView1);
        item->setText(0, node->caption);
        // The absolute index stored on the item is how updateIcon finds the node and its flags
        // again.
        item->setData(0, Qt::UserRole, static_cast<int>(i));
        m_items[i] = item;
        updateIcon(item);
        // Events are processed every 256 items, starting with the first, so the progress window
        // stays responsive on large trees.
        if (i % 256 == 0)
            progress.processEvents();
    }
    progress.setPosition(100);
    progress.finish();
}

void TFDoppelteKnoten::updateIcon(QTreeWidgetItem* item)
{
    const int i = item->data(0, Qt::UserRole).toInt();
    // When the stored index yields no node, the item keeps its current icon.
    const HazardNode* node = m_tree.at(i);
    if (!node)
        return;
    // Folders choose the open or closed picture from the item's expansion, which is why the expand
    // and collapse signals call this.
    const NodePicture picture = !node->hasChildren() ? NodePicture::Leaf
                                : item->isExpanded() ? NodePicture::OpenFolder
                                                     : NodePicture::ClosedFolder;
    const MarkKind mark = isDublette(i) ? MarkDublette : hatDublette(i) ? MarkBelow : MarkNone;
    item->setIcon(0, nodeIcon(style(), picture, mark));
}

void TFDoppelteKnoten::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Loading waits for the first show so bewid and DoppelteListe can be set after construction;
    // m_loaded keeps later shows from reloading.
    if (!m_loaded)
        loadTree();
}

void TFDoppelteKnoten::BtnKorrigierenClick()
{
    // Even when called directly, an open archive neither sets okpressed nor closes the window.
    if (prg().isarchiv)
        return;
    // okpressed is what done() tests to run the repair; accept ends in the overridden done.
    okpressed = true;
    accept();
}

void TFDoppelteKnoten::BtnNichtKorrigierenClick()
{
    reject();
}

void TFDoppelteKnoten::done(int result)
{
    // m_finishing lets the repair run at most once even when done is entered again while the
    // progress window processes events.
    if (!m_finishing) {
        m_finishing = true;
        // Only a close through Korrigieren outside an archive repairs; a dialog never shown loads
        // its tree first.
        if (okpressed && !prg().isarchiv) {
            if (!m_loaded)
                loadTree();
            // With no nodes loaded nothing is written and m_repaired stays false.
            if (!m_tree.empty()) {
                TFFortschr progress(this);
                progress.start(QStringLiteral("Schreibe Gefährdungsbaum ..."));
                progress.setCancelEnabled(false);
                m_repaired = RepairDuplicateNodeIds(m_tree, DoppelteListe, treePath(),
                                                    [&](const QString& text, int percent) {
                                                        progress.setHeading(text);
                                                        progress.setPosition(percent);
                                                        // The window is closed before a failure
                                                        // message is shown.
                                                        if (percent >= 100)
                                                            progress.finish();
                                                        else
                                                            progress.processEvents();
                                                    });
                // Closes the window also when no step reported 100 percent.
                progress.finish();
            }
        }
    }
    // The base close runs on every call, including a reentry.
    QDialog::done(result);
}

bool CheckDuplicateNodeIds(QWidget* parent, const QString& key,
                           const std::function<void(TFDoppelteKnoten&)>& run)
{
    const QStringList duplicates =
        FindDuplicateNodeIds(Path::join(prg().aktprojekt, key + QStringLiteral(".tre")));
    if (duplicates.isEmpty())
        return false;
    TFDoppelteKnoten dialog(parent);
    dialog.bewid = key;
    dialog.DoppelteListe = duplicates;
    // The dialog lives in this frame, so run must be done with it before the function returns.
    if (run)
        run(dialog);
    else
        dialog.exec();
    // True means duplicates were found, not that they were repaired; repaired() on the dialog
    // tells that.
    return true;
}

} // namespace velor

/*
 * Shows the company structure tree on the left and, for the selected unit, the work systems
 * assigned to it in a grid; buttons add, remove or open a work system, edit the structure or
 * document it. On the first show, FormShow creates private working copies of betrieb.skt and
 * betrieb.amo and loads the tree and the assignments from them, or from the committed files when a
 * copy fails. A unit's edited list goes into the assignment copy when another unit is chosen,
 * before editing or documenting, and on OK. saveData then commits only the copies that changed and
 * refuses when a committed file was changed meanwhile. m_switching keeps programmatic tree updates
 * from running the selection handler.
 */
#include "gui/structure/TFZuordnung.h"

#include "app/FileHelpers.h"
#include "app/PrgSettings.h"
#include "gui/assessment/FortschrProgress.h"
#include "gui/common/DirtyMarker.h"
#include "gui/common/FitGridColumns.h"
#include "gui/common/ScreenSize.h"
#include "gui/common/TFFortschr.h"
#include "gui/structure/StructureTreeView.h"
#include "gui/structure/TFBStrukturBearbeiten.h"
#include "gui/structure/TFBStrukturDrucken.h"
#include "gui/text/RunDialog.h"
#include "gui/worksystem/TFOpenAp.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"
#include "structure/StructureFile.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QSysInfo>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

namespace velor {

namespace {

// Shown in the folder and status labels whenever no row is selected or the list is empty.
const QString kNoEntry = QStringLiteral("- - -");
// One heading per grid column; column 0 holds the row number and has no heading.
const QStringList kHeadings = {QString(),
                               QStringLiteral("Arbeitsplatz"),
                               QStringLiteral("Betrieb/Werk"),
                               QStringLiteral("Betriebsbereich"),
                               QStringLiteral("Arbeitsbereich"),
                               QStringLiteral("Kostenstelle")};

// Draws the list: the number column in the colour of fixed cells without its prefix, a work
// system in use in italics, a missing one in red (light red on the selected row); every text
// with a leading blank, two pixels below the cell's top.
class AssignmentGridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The status is read from the number in column 0 of the same row, so every cell of a row shows
    // that row's status.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const QString number = index.sibling(index.row(), 0).data().toString();
        const AssignmentStatus status = StatusOfRowNumber(number);
        // Column 0 never counts as selected, so the number column keeps the button colours even on
        // the highlighted row.
        const bool selected = option.state.testFlag(QStyle::State_Selected) && index.column() > 0;
        const QPalette& pal = option.palette;
        QColor background = pal.color(QPalette::Base);
        QColor text = pal.color(QPalette::Text);
        if (index.column() == 0) {
            background = pal.color(QPalette::Button);
            text = pal.color(QPalette::ButtonText);
        } else if (selected) {
            background = pal.color(QPalette::Highlight);
            text = pal.color(QPalette::HighlightedText);
        }
        QFont font = option.font;
        // On a highlighted row, a missing work system is drawn in light red so it stays readable
        // against the highlight colour.
        if (status == AssignmentStatus::Missing)
            text = selected ? QColor(255, 170, 170) : QColor(Qt::red);
        else if (status == AssignmentStatus::InUse)
            font.setItalic(true);
        // Saving and restoring the painter keeps this cell's font and pen from leaking into the
        // cells painted after it.
        painter->save();
        painter->fillRect(option.rect, background);
        painter->setFont(font);
        painter->setPen(text);
        QString shown = index.data().toString();
        if (index.column() == 0)
            shown = RowNumberWithoutPrefix(shown);
        // The text starts two pixels below the cell's top and is cut with an ellipsis at the right
        // when it is wider than the cell. The leading blank gives it a small left margin.
        const QRect r = option.rect.adjusted(0, 2, 0, 0);
        painter->drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          QFontMetrics(font).elidedText(u' ' + shown, Qt::ElideRight, r.width()));
        painter->restore();
    }
};

// The copies that changed and are to be written back.
std::vector<WorkingCopy*> pending(WorkingCopy* baum, bool baumChanged, WorkingCopy* link,
                                  bool linkChanged)
{
    // Each copy qualifies only when its change flag is set, it exists and its path() names an
    // existing file. The tree copy always comes before the link copy.
    std::vector<WorkingCopy*> list;
    if (baumChanged && baum && Fs::isFile(baum->path()))
        list.push_back(baum);
    if (linkChanged && link && Fs::isFile(link->path()))
        list.push_back(link);
    return list;
}

} // namespace

// Builds names of the form betrieb-<host>-<pid>-<n><extension> in the project folder. The host
// part is the low 16 bits of the host name's hash as four hex digits; pid and counter are in hex.
// Example: host 0x1a2b, pid 4660 and counter 1 give betrieb-1a2b-1234-1.~sk.
QString PrivateWorkingCopyPath(const QString& projektpfad, const QString& extension)
{
    // The counter is static and is increased before each use, so every call in this process
    // continues from the last number tried.
    static quint32 counter = 0;
    // Host, process and a running number: unique among the windows of every user.
    const quint32 host = qHash(QSysInfo::machineHostName()) & 0xffffu;
    const qint64 pid = QCoreApplication::applicationPid();
    // Names that already exist on disk are skipped; the loop ends with the first free name and
    // does not create the file.
    for (;;) {
        const QString token = QStringLiteral("%1-%2-%3")
                                  .arg(host, 4, 16, QLatin1Char('0'))
                                  .arg(pid, 0, 16)
                                  .arg(++counter, 0, 16);
        const QString path =
            Path::join(projektpfad, QStringLiteral("betrieb-") + token + extension);
        if (!Fs::exists(path))
            return path;
    }
}

// Only builds the widgets, the hooks and the connections; no file is read until the first show.
TFZuordnung::TFZuordnung(QWidget* parent) : EditDialog(parent)
{
    setObjectName(QStringLiteral("TFZuordnung"));
    setWindowTitle(QStringLiteral("Betriebsstruktur"));

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->setChildrenCollapsible(false);
    TreeView1 = new StructureTreeView(splitter);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* right = new QWidget(splitter);
    right->setObjectName(QStringLiteral("PanelRechts"));
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(6, 0, 0, 0);
    LabelZugeordnet = new QLabel(QStringLiteral("Zugeordnete Arbeitssysteme"), right);
    LabelZugeordnet->setObjectName(QStringLiteral("LabelZugeordnet"));
    QFont bold = LabelZugeordnet->font();
    bold.setBold(true);
    LabelZugeordnet->setFont(bold);
    rightLayout->addWidget(LabelZugeordnet);

    // Starts with one row; fillGrid also keeps at least one row, so an empty list shows a blank
    // line under the headings.
    StringGrid1 = new QTableWidget(1, 6, right);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setHorizontalHeaderLabels(kHeadings);
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setWordWrap(false);
    StringGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    StringGrid1->horizontalHeader()->setHighlightSections(false);
    StringGrid1->setItemDelegate(new AssignmentGridDelegate(StringGrid1));
    rightLayout->addWidget(StringGrid1, 1);

    auto* labels = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    auto* values = new QVBoxLayout;
    LabelOrdnerTitel = new QLabel(QStringLiteral("Ordner und Dateiname:"), right);
    LabelOrdnerTitel->setObjectName(QStringLiteral("LabelOrdnerTitel"));
    LabelStatusTitel = new QLabel(QStringLiteral("Status des ArbSystems:"), right);
    LabelStatusTitel->setObjectName(QStringLiteral("LabelStatusTitel"));
    LabelOrdner = new QLabel(kNoEntry, right);
    LabelOrdner->setObjectName(QStringLiteral("LabelOrdner"));
    LabelOrdner->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LabelStatus = new QLabel(kNoEntry, right);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    titles->addWidget(LabelOrdnerTitel);
    titles->addWidget(LabelStatusTitel);
    values->addWidget(LabelOrdner);
    values->addWidget(LabelStatus);
    labels->addLayout(titles);
    labels->addLayout(values, 1);
    rightLayout->addLayout(labels);

    auto* commands = new QHBoxLayout;
    // With autoDefault off, a focused button does not become the default and is not triggered by
    // Enter.
    auto makeButton = [this](QBoxLayout* layout, const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        layout->addWidget(b);
        return b;
    };
    BtnHinzufuegen =
        makeButton(commands, "BtnHinzufuegen", QStringLiteral("Arb.-System hinzufügen"));
    BtnEntfernen = makeButton(commands, "BtnEntfernen", QStringLiteral("Arb.-System entfernen"));
    BtnOeffnen = makeButton(commands, "BtnOeffnen", QStringLiteral("Arb.-System öffnen"));
    commands->addStretch(1);
    rightLayout->addLayout(commands);
    splitter->addWidget(TreeView1);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);
    contentLayout()->addWidget(splitter, 1);

    auto* bottom = new QHBoxLayout;
    BtnStrukturBearbeiten =
        makeButton(bottom, "BtnStrukturBearbeiten", QStringLiteral("Struktur bearbeiten"));
    BtnDokumentieren =
        makeButton(bottom, "BtnDokumentieren", QStringLiteral("Struktur dokumentieren"));
    bottom->addStretch(1);
    BtnOK = makeButton(bottom, "BtnOK", QStringLiteral("OK"));
    BtnAbbrechen = makeButton(bottom, "BtnAbbrechen", QStringLiteral("Abbrechen"));
    contentLayout()->addLayout(bottom);

    // The three hooks are assignable members. The click handlers test chooseWorkSystem and
    // showDocumentation for emptiness, but runEditor is called without a check.
    chooseWorkSystem = [this] { return TFOpenAp::choose(this, TFOpenAp::Mode::WorkSystems); };
    runEditor = [](TFBStrukturBearbeiten& editor) { return runDialog(editor); };
    // Passes linkdatei, the working copy, so the documentation sees lists stored by storeList but
    // not yet committed.
    showDocumentation = [this] {
        ShowStructureDocumentation(m_tree, linkdatei, strukturdateiname, this);
    };

    connect(TreeView1, &QTreeWidget::itemSelectionChanged, this, &TFZuordnung::TreeView1Change);
    // Only the new row matters; the column and the previous cell are ignored.
    connect(StringGrid1, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { StringGrid1SelectCell(row); });
    connect(BtnStrukturBearbeiten, &QPushButton::clicked, this,
            &TFZuordnung::BtnStrukturBearbeitenClick);
    connect(BtnHinzufuegen, &QPushButton::clicked, this, &TFZuordnung::BtnHinzufuegenClick);
    connect(BtnEntfernen, &QPushButton::clicked, this, &TFZuordnung::BtnEntfernenClick);
    connect(BtnOeffnen, &QPushButton::clicked, this, &TFZuordnung::BtnOeffnenClick);
    connect(BtnDokumentieren, &QPushButton::clicked, this, &TFZuordnung::BtnDokumentierenClick);
    connect(BtnOK, &QPushButton::clicked, this, &EditDialog::okClicked);
    connect(BtnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

TFZuordnung::~TFZuordnung() = default;

// Setup runs once. Later shows, for example after the window was hidden, keep the loaded tree, the
// copies and the change flags.
void TFZuordnung::showEvent(QShowEvent* event)
{
    EditDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    resizeToScreen(this, 0.9, 0.8, true);
    FormShow();
}

// Resets every change flag and clears read-only flags below the project folder before the copies
// are made, then creates both working copies under fresh unique names.
void TFZuordnung::FormShow()
{
    okpressed = false;
    aenderungenda = false;
    strukturgeaendert = false;
    m_linksWritten = false;
    const QString root = prg().projektpfad;
    ClearReadOnlyFlags(root);

    baumdatei = PrivateWorkingCopyPath(root, QStringLiteral(".~sk"));
    linkdatei = PrivateWorkingCopyPath(root, QStringLiteral(".~am"));
    m_baumCopy =
        std::make_unique<WorkingCopy>(Path::join(root, QStringLiteral("betrieb.skt")), baumdatei);
    m_linkCopy =
        std::make_unique<WorkingCopy>(Path::join(root, QStringLiteral("betrieb.amo")), linkdatei);
    const bool baumOk = m_baumCopy->open();
    const bool linkOk = m_linkCopy->open();
    m_copiesOk = baumOk && linkOk;
    if (!m_copiesOk) {
        // Without a copy the window would show (and could write back) something else than the
        // files hold: it shows what it can, and OK is not offered.
        services().error(baumOk ? kAssignmentCannotCreateMessage : kStructureCannotCreateMessage);
    }

    {
        // The progress window lives in its own scope, so it closes as soon as the tree is loaded.
        TFFortschr progress(this);
        progress.start(QStringLiteral("Lade Betriebsstruktur ..."));
        progress.setCancelEnabled(false);
        // When the tree copy failed, the committed file is read instead, so the window still shows
        // the current structure.
        m_tree = LoadStructure(baumOk ? baumdatei : m_baumCopy->committedPath(),
                               fortschrProgress(progress));
    }
    m_links = AssignmentFile::load(linkOk ? linkdatei : m_linkCopy->committedPath());

    const QFontMetrics metrics(TableFont());
    StringGrid1->setFont(TableFont());
    // Row height is 1.3 times the height of "Gg" in the table font, rounded. Example: a bounding
    // box 14 pixels high gives 18.2, which is drawn as 18.
    StringGrid1->verticalHeader()->setDefaultSectionSize(
        static_cast<int>(std::lround(1.3 * metrics.boundingRect(QStringLiteral("Gg")).height())));

    // Every node is marked expanded before display, so the whole structure is open at first.
    for (HazardNode* n : m_tree.nodes())
        n->expanded = true;
    // Filling the view changes its selection; m_switching makes TreeView1Change ignore that,
    // because no list has been loaded yet.
    m_switching = true;
    TreeView1->showTree(&m_tree, m_tree.first());
    m_switching = false;
    selectUnit(m_tree.first());
    // Loading is not a user change, so the marker starts clean.
    marker()->clear();
    // OK is offered only when both working copies exist, since saveData commits from them.
    BtnOK->setEnabled(m_copiesOk);
}

// Selects a unit from code rather than by the user. It skips TreeView1Change, sets aktknotenid (-1
// for a null node) and shows the unit's list. linkdirty is cleared because the list was just read
// from m_links.
void TFZuordnung::selectUnit(HazardNode* node)
{
    m_switching = true;
    TreeView1->selectNode(node);
    m_switching = false;
    aktknotenid = node ? node->id() : -1;
    showList(node);
    linkdirty = false;
}

// Rebuilds m_rows, BewDateinameListe and StatusListe from the assignments stored for the node. The
// three lists stay index-aligned, which the add and remove handlers rely on. A null node or a node
// without data gives an empty list.
void TFZuordnung::showList(const HazardNode* node)
{
    BewDateinameListe.clear();
    StatusListe.clear();
    m_rows.clear();
    if (node && node->data) {
        // One reader serves all rows of the list.
        const WorkSystemReader reader(prg().projektpfad);
        const std::vector<Assignment>& entries = m_links.list(node->id());
        m_rows.reserve(entries.size());
        BewDateinameListe.reserve(static_cast<qsizetype>(entries.size()));
        StatusListe.reserve(static_cast<qsizetype>(entries.size()));
        for (const Assignment& entry : entries) {
            m_rows.push_back(AssignmentRowOf(entry, reader));
            BewDateinameListe.append(entry.datei);
            StatusListe.append(AssignmentStatusText(m_rows.back().status));
        }
    }
    fillGrid();
    // Column 1 is selected rather than column 0 because the number column is never drawn as
    // selected.
    if (!m_rows.empty())
        StringGrid1->setCurrentCell(0, 1);
    showEntryLabels(m_rows.empty() ? -1 : 0);
}

// Rebuilds every cell from m_rows. Row numbers are 1-based, so the third entry is shown as number
// 3 together with its status. An empty list still leaves one blank row.
void TFZuordnung::fillGrid()
{
    StringGrid1->clearContents();
    StringGrid1->setRowCount(std::max<int>(1, static_cast<int>(m_rows.size())));
    for (int r = 0; r < static_cast<int>(m_rows.size()); ++r) {
        const TZuordnungsZeile& row = m_rows[static_cast<size_t>(r)];
        StringGrid1->setItem(r, 0, new QTableWidgetItem(AssignmentRowNumber(r + 1, row.status)));
        for (int c = 0; c < kAssignmentValueCount; ++c)
            StringGrid1->setItem(r, c + 1, new QTableWidgetItem(row.werte[static_cast<size_t>(c)]));
    }
    FitGridColumns(StringGrid1);
    // Button states depend on whether rows exist, so they are refreshed each time the grid is
    // rebuilt.
    updateButtons();
}

// An index outside m_rows, including -1, shows kNoEntry in both labels.
void TFZuordnung::showEntryLabels(int index)
{
    if (index < 0 || index >= static_cast<int>(m_rows.size())) {
        LabelOrdner->setText(kNoEntry);
        LabelStatus->setText(kNoEntry);
        return;
    }
    const TZuordnungsZeile& row = m_rows[static_cast<size_t>(index)];
    // When the entry's folder could not be resolved, its stored datei is shown instead.
    LabelOrdner->setText(row.verzeichnis.isEmpty() ? row.eintrag.datei : row.verzeichnis);
    LabelStatus->setText(StatusMessageOf(row.status));
}

// Adding, removing and structure editing change the working copies, so they need both copies.
// Opening only needs an entry to choose.
void TFZuordnung::updateButtons()
{
    const bool hasUnit = TreeView1->selectedNode() != nullptr && aktknotenid >= 0;
    const bool hasEntries = !m_rows.empty();
    BtnHinzufuegen->setEnabled(hasUnit && m_copiesOk);
    BtnEntfernen->setEnabled(hasEntries && m_copiesOk);
    BtnOeffnen->setEnabled(hasEntries);
    BtnStrukturBearbeiten->setEnabled(m_copiesOk);
}

void TFZuordnung::StringGrid1SelectCell(int row)
{
    showEntryLabels(row);
}

// Changes made from code are ignored. For a user change, the old unit's list is stored before the
// new unit's list replaces it.
void TFZuordnung::TreeView1Change()
{
    if (m_switching)
        return;
    HazardNode* node = TreeView1->selectedNode();
    if (!node)
        return;
    if (!storeList()) {
        // The list stays on screen with the unit it belongs to, so nothing typed is lost.
        for (HazardNode* n : m_tree.nodes())
            if (n->id() == aktknotenid) {
                m_switching = true;
                TreeView1->selectNode(n);
                m_switching = false;
                break;
            }
        return;
    }
    aktknotenid = node->id();
    showList(node);
    linkdirty = false;
}

// Returns true at once when the list is not dirty, linkdatei has three characters or fewer, or no
// unit is current. Otherwise the unit's list in m_links is replaced, and the whole assignment file
// is written to linkdatei only when m_links reports a change. A failed save returns false and
// leaves linkdirty set, so callers can stay on the list.
bool TFZuordnung::storeList()
{
    if (!linkdirty || linkdatei.size() <= 3 || aktknotenid < 0)
        return true;
    m_links.setList(aktknotenid, AssignmentsToStore(m_rows));
    if (!m_links.changed()) {
        linkdirty = false;
        return true;
    }
    if (!m_links.save(linkdatei))
        return false;
    // Marks the link working copy as differing from the committed file; saveData commits it only
    // when this is set.
    m_linksWritten = true;
    linkdirty = false;
    return true;
}

// The three markers are always set together: aenderungenda and the window marker for the user,
// linkdirty for storeList.
void TFZuordnung::setWorkSystemsChanged()
{
    aenderungenda = true;
    linkdirty = true;
    markChanged();
}

// Does nothing when no unit is current or the chooser returns an empty path.
void TFZuordnung::BtnHinzufuegenClick()
{
    if (aktknotenid < 0)
        return;
    const QString chosen = chooseWorkSystem ? chooseWorkSystem() : QString();
    if (chosen.isEmpty())
        return;
    Assignment entry;
    // The folder of the chosen path is stored, not the chosen file itself.
    entry.datei = Path::dir(chosen);
    m_rows.push_back(AssignmentRowOf(entry, prg().projektpfad));
    BewDateinameListe.append(entry.datei);
    StatusListe.append(AssignmentStatusText(m_rows.back().status));
    fillGrid();
    const int last = static_cast<int>(m_rows.size()) - 1;
    // The new entry becomes the current row so it can be removed or opened at once.
    StringGrid1->setCurrentCell(last, 1);
    showEntryLabels(last);
    setWorkSystemsChanged();
}

// Needs a current row inside the list and a visible selection. Only Yes removes the entry; No and
// Cancel both leave the list as it was.
void TFZuordnung::BtnEntfernenClick()
{
    const int row = StringGrid1->currentRow();
    if (row < 0 || row >= static_cast<int>(m_rows.size()) ||
        StringGrid1->selectedItems().isEmpty()) {
        services().information(QStringLiteral("Bitte wählen Sie das Arbeitssystem, das Sie aus "
                                              "dieser Verknüpfung entfernen wollen."));
        return;
    }
    const int answer = services().messageBox(
        QStringLiteral(
            "Sind Sie sicher, dass Sie dieses Arbeitssystem aus der Betriebsstruktur entfernen "
            "wollen?\r\n\r\nHinweis: Die Daten an sich werden nicht verändert, nur der Eintrag in "
            "diesem Fenster."),
        MsgIcon::Confirmation, MsgButtons::YesNoCancel);
    if (answer != mrYes)
        return;
    // All three parallel lists lose the same index so they stay aligned.
    m_rows.erase(m_rows.begin() + row);
    BewDateinameListe.removeAt(row);
    StatusListe.removeAt(row);
    fillGrid();
    if (!m_rows.empty()) {
        // The same index stays selected, or the new last row when the last one was removed.
        // Example: removing index 2 of 3 entries selects index 1.
        const int now = std::min(row, static_cast<int>(m_rows.size()) - 1);
        StringGrid1->setCurrentCell(now, 1);
        showEntryLabels(now);
    } else {
        showEntryLabels(-1);
    }
    setWorkSystemsChanged();
}

// Missing work systems are refused with their status message and stored name. Otherwise auswahl
// receives the entry's folder and the window closes with an accepted result.
void TFZuordnung::BtnOeffnenClick()
{
    const int row = StringGrid1->currentRow();
    if (row < 0 || row >= static_cast<int>(m_rows.size())) {
        services().information(
            QStringLiteral("Bitte wählen Sie das Arbeitssystem, das Sie öffnen wollen."));
        return;
    }
    const TZuordnungsZeile& entry = m_rows[static_cast<size_t>(row)];
    if (entry.status == AssignmentStatus::Missing) {
        services().information(
            QStringLiteral("Das Arbeitssystem kann nicht geöffnet werden:\r\n\r\n") +
            StatusMessageOf(entry.status) + QStringLiteral("\r\n") + entry.eintrag.datei);
        return;
    }
    auswahl = entry.verzeichnis;
    done(Accepted);
    if (isVisible())
        auswahl.clear(); // the close was cancelled
}

void TFZuordnung::BtnStrukturBearbeitenClick()
{
    // The list shown is stored first: the editor draws new ids around the stored sections,
    // and the list comes back after the tree is reloaded.
    if (!storeList())
        return;
    TFBStrukturBearbeiten editor(this);
    editor.strukturdatei = baumdatei;
    editor.linkdatei = linkdatei;
    runEditor(editor);
    // Saved with "Übernehmen" or Yes to the editor's save question.
    if (!editor.okpressed)
        return;
    // Marks the tree copy for commit in saveData, because the editor wrote to baumdatei.
    strukturgeaendert = true;
    markChanged();
    reloadTree();
}

// The view is detached before m_tree is replaced, because the view holds a pointer to the tree.
// Afterwards the unit with the previous aktknotenid is selected again, or the first unit when that
// id no longer exists.
void TFZuordnung::reloadTree()
{
    {
        TFFortschr progress(this);
        progress.start(QStringLiteral("Lade Betriebsstruktur ..."));
        progress.setCancelEnabled(false);
        m_switching = true;
        TreeView1->showTree(nullptr);
        m_switching = false;
        m_tree = LoadStructure(baumdatei, fortschrProgress(progress));
    }
    for (HazardNode* n : m_tree.nodes())
        n->expanded = true;
    // The first node is the fallback when the editor removed the current unit.
    HazardNode* select = m_tree.first();
    for (HazardNode* n : m_tree.nodes())
        if (n->id() == aktknotenid) {
            select = n;
            break;
        }
    m_switching = true;
    TreeView1->showTree(&m_tree, nullptr);
    m_switching = false;
    selectUnit(select);
}

void TFZuordnung::BtnDokumentierenClick()
{
    // The documentation reads the working copy: the list just edited goes there first.
    if (!storeList())
        return;
    if (showDocumentation)
        showDocumentation();
}

// A failed storeList keeps the window open and commits nothing. If any pending copy's committed
// file changed since it was copied, the user is warned and nothing at all is committed.
void TFZuordnung::saveData()
{
    if (!storeList()) {
        keepOpen();
        return;
    }
    const std::vector<WorkingCopy*> copies =
        pending(m_baumCopy.get(), strukturgeaendert, m_linkCopy.get(), m_linksWritten);
    for (WorkingCopy* wc : copies) {
        // Copies whose committed file is unchanged can be committed.
        if (!wc->committedChanged())
            continue;
        // Nobody's work is overwritten: the user learns why and keeps the window.
        services().messageBox(
            QStringLiteral(
                "Die Datei %1 wurde inzwischen von einem anderen Benutzer geändert.\r\n\r\n"
                "Ihre Änderungen werden nicht gespeichert, damit die Änderungen des anderen "
                "Benutzers erhalten bleiben. Schließen Sie das Fenster mit \"Abbrechen\" und "
                "öffnen Sie die Betriebsstruktur erneut.")
                .arg(Fs::resolve(wc->committedPath())),
            MsgIcon::Warning, MsgButtons::Ok);
        keepOpen();
        return;
    }
    // Both copies go to one commitWorkingCopies call. With no changes, nothing is written.
    switch (copies.size()) {
    case 2:
        commitWorkingCopies({copies[0], copies[1]});
        break;
    case 1:
        commitWorkingCopies({copies[0]});
        break;
    default:
        break;
    }
}

// Every button is disabled and the view is detached before the tree is cleared. Each working copy
// that was created is closed, and the row lists are emptied.
void TFZuordnung::closeData()
{
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setEnabled(false);
    m_switching = true;
    TreeView1->showTree(nullptr);
    m_switching = false;
    if (m_baumCopy)
        m_baumCopy->close();
    if (m_linkCopy)
        m_linkCopy->close();
    m_tree.clear();
    m_rows.clear();
    BewDateinameListe.clear();
    StatusListe.clear();
}

} // namespace velor

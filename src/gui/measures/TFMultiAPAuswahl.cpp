/*
 * Lets the user tick assessments across many work systems for a combined measures overview, using
 * a two-level tree of work systems with their assessments below. Each tree item stores an index
 * into m_records under kRecordRole, and recordOf maps items back to those records. A record's
 * ismarked holds its tick state (0 none, 1 partly, 2 ticked), which is drawn with composed state
 * icons. On first show, FormShow reads the display settings, scans the root path through buildTree
 * and fills the status panels. Single ticks, list-wide marking and loading a selection file all go
 * through setMarked with recomputeParent or ParentTickState, and changed then refreshes the
 * counts. done writes the settings and collects every ticked assessment into MarkBewListe.
 */
#include "gui/measures/TFMultiAPAuswahl.h"

#include "app/PrgSettings.h"
#include "gui/common/ErrorGuard.h"
#include "gui/common/PicturePanel.h"
#include "gui/common/ProgramLogo.h"
#include "gui/common/ScreenSize.h"
#include "gui/common/TFFortschr.h"
#include "gui/common/TFViewBitmap.h"
#include "ini/IniFile.h"
#include "ini/KeyedFile.h"
#include "measures/MultiSelection.h"
#include "picture/Jpeg.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"
#include "worksystem/OpenApSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velor {
namespace {

const QString kSection = QStringLiteral("OpenMultiAP");
const QString kChanged = QStringLiteral("Geändert");
const QString kNoneLoaded = QStringLiteral(" Keine Auswahl geladen");
const QString kNothingTicked = QStringLiteral("Es wurde keine Bewertung ausgewählt.");
// Role under which every tree item stores the index of its record in m_records; recordOf reads it
// back.
constexpr int kRecordRole = Qt::UserRole + 1;

template <typename T> T* named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The state image of a node: an empty box, a box half filled (partly ticked) or a ticked box,
// followed by the closed folder of a work system or the sheet of an assessment.
QIcon stateIcon(int state, bool workSystem)
{
    // The pixmap is 36×16: the 16-pixel box on the left, a 4-pixel gap, then the 16-pixel folder
    // or file icon at x = 20. This matches the tree's icon size of 36×16.
    const int side = 16;
    QPixmap pm(2 * side + 4, side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(1.5, 1.5, side - 3, side - 3);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.setBrush(Qt::white);
    p.drawRect(box);
    // State 1 fills a grey square inset by 3 pixels, state 2 draws a green tick, and any other
    // value leaves the box empty.
    if (state == 1) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x90, 0x90, 0x90));
        p.drawRect(box.adjusted(3, 3, -3, -3));
    } else if (state == 2) {
        QPen tick(QColor(0x00, 0x80, 0x00), 2.2);
        tick.setCapStyle(Qt::RoundCap);
        tick.setJoinStyle(Qt::RoundJoin);
        p.setPen(tick);
        p.setBrush(Qt::NoBrush);
        const QPointF points[] = {{4.0, 8.5}, {7.0, 11.5}, {12.5, 4.5}};
        p.drawPolyline(points, 3);
    }
    const QIcon kind = QApplication::style()->standardIcon(workSystem ? QStyle::SP_DirClosedIcon
                                                                     : QStyle::SP_FileIcon);
    p.drawPixmap(side + 4, 0, kind.pixmap(side, side));
    p.end();
    return QIcon(pm);
}

QString countText(int n, const QString& one, const QString& many)
{
    // n = 1 gives the singular text ("1 Bewertung"), n = 3 gives "3" + many ("3 Bewertungen"), and
    // n = 0 gives "0 Bewertungen".
    return n == 1 ? one : QString::number(n) + many;
}

} // namespace

TFMultiAPAuswahl::TFMultiAPAuswahl(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FMultiAPAuswahl"));
    setWindowTitle(QStringLiteral("Maßnahmen-Übersicht mehrerer Bewertungen"));
    setSizeGripEnabled(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);
    outer->addLayout(body, 1);

    auto* left = new QVBoxLayout;
    auto* heading = new QLabel(
        QStringLiteral("Bitte kreuzen Sie die Bewertungen an, deren Maßnahmen aufgelistet werden sollen:"),
        this);
    left->addWidget(heading);
    TreeView1 = named(new QTreeWidget(this), "TreeView1");
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    TreeView1->setIconSize(QSize(36, 16));
    TreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeView1->setUniformRowHeights(true);
    TreeView1->setExpandsOnDoubleClick(true);
    left->addWidget(TreeView1, 1);
    body->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    // Every button is made non-auto-default, so Enter reaches only BtnOK, which is set as the
    // default button below.
    const auto button = [&](QLayout* into, QWidget* owner, const QString& text, const char* name) {
        auto* b = named(new QPushButton(text, owner), name);
        b->setAutoDefault(false);
        into->addWidget(b);
        return b;
    };
    auto* single = named(new QGroupBox(QStringLiteral("Ausgewählter Eintrag"), this), "GroupBoxEintrag");
    auto* singleLayout = new QVBoxLayout(single);
    BtnMarkieren = button(singleLayout, single, QStringLiteral("Diesen Eintrag markieren"), "BtnMarkieren");
    BtnEntfernen = button(singleLayout, single, QStringLiteral("Diese Markierung entfernen"), "BtnEntfernen");
    right->addWidget(single);
    GroupBoxListe1 = named(new QGroupBox(QStringLiteral("Erste Liste"), this), "GroupBoxListe1");
    auto* list1 = new QVBoxLayout(GroupBoxListe1);
    BtnAlleMarkieren1 =
        button(list1, GroupBoxListe1, QStringLiteral("Alle Einträge markieren"), "BtnAlleMarkieren1");
    BtnAlleEntfernen1 =
        button(list1, GroupBoxListe1, QStringLiteral("Markierungen entfernen"), "BtnAlleEntfernen1");
    right->addWidget(GroupBoxListe1);
    GroupBoxListe2 = named(new QGroupBox(QStringLiteral("Zweite Liste"), this), "GroupBoxListe2");
    auto* list2 = new QVBoxLayout(GroupBoxListe2);
    BtnAlleMarkieren2 =
        button(list2, GroupBoxListe2, QStringLiteral("Alle Einträge markieren"), "BtnAlleMarkieren2");
    BtnAlleEntfernen2 =
        button(list2, GroupBoxListe2, QStringLiteral("Markierungen entfernen"), "BtnAlleEntfernen2");
    right->addWidget(GroupBoxListe2);

    auto* files = named(new QGroupBox(QStringLiteral("Auswahldatei"), this), "GroupBoxAuswahl");
    auto* filesLayout = new QVBoxLayout(files);
    BtnLaden = button(filesLayout, files, QStringLiteral("Auswahl laden ..."), "BtnLaden");
    BtnSpeichern = button(filesLayout, files, QStringLiteral("Auswahl speichern"), "BtnSpeichern");
    BtnSpeichernUnter =
        button(filesLayout, files, QStringLiteral("Auswahl speichern unter ..."), "BtnSpeichernUnter");
    right->addWidget(files);

    auto* options = named(new QGroupBox(QStringLiteral("Anzeige"), this), "GroupBoxAnzeige");
    auto* optionsLayout = new QVBoxLayout(options);
    CheckBoxThumbnail =
        named(new QCheckBox(QStringLiteral("Vorschaubild anzeigen"), options), "CheckBoxThumbnail");
    CheckBoxASBez = named(new QCheckBox(QStringLiteral("AS-Verzeichnis anzeigen"), options), "CheckBoxASBez");
    CheckBoxIDBez = named(new QCheckBox(QStringLiteral("Bewertungs-ID anzeigen"), options), "CheckBoxIDBez");
    for (QCheckBox* box : {CheckBoxThumbnail, CheckBoxASBez, CheckBoxIDBez}) {
        box->setChecked(true);
        optionsLayout->addWidget(box);
    }
    right->addWidget(options);

    ImageThumbnail = named(new PicturePanel(this), "ImageThumbnail");
    ImageThumbnail->setFixedSize(220, 165);
    ImageThumbnail->setPixmapPlaceholder(programLogo(QSize(220, 165)));
    right->addWidget(ImageThumbnail, 0, Qt::AlignHCenter);
    BtnVorschau = button(right, this, QStringLiteral("Vorschau"), "BtnVorschau");
    BtnVorschau->setEnabled(false);
    right->addStretch(1);
    auto* okRow = new QHBoxLayout;
    BtnOK = button(okRow, this, QStringLiteral("OK"), "BtnOK");
    BtnCancel = button(okRow, this, QStringLiteral("Abbrechen"), "BtnCancel");
    BtnOK->setDefault(true);
    right->addLayout(okRow);
    body->addLayout(right);

    StatusBar1 = named(new QStatusBar(this), "StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    // The first panel has a minimum width of 80 and the others 150; only the last one gets stretch
    // 1 and fills the rest of the bar.
    for (size_t i = 0; i < m_panels.size(); ++i) {
        auto* panel = new QLabel(StatusBar1);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setMinimumWidth(i == 0 ? 80 : 150);
        StatusBar1->addWidget(panel, i + 1 < m_panels.size() ? 0 : 1);
        m_panels[i] = panel;
    }
    outer->addWidget(StatusBar1);

    // Indices 0–2 hold the work-system icons for states 0, 1 and 2, and indices 3–5 hold the
    // assessment icons; setMarked adds 3 for assessments.
    for (int state = 0; state < 3; ++state) {
        m_icons[static_cast<size_t>(state)] = stateIcon(state, true);
        m_icons[static_cast<size_t>(state + 3)] = stateIcon(state, false);
    }

    connect(BtnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(BtnMarkieren, &QPushButton::clicked, this, &TFMultiAPAuswahl::BtnMarkierenClick);
    connect(BtnEntfernen, &QPushButton::clicked, this, &TFMultiAPAuswahl::BtnEntfernenClick);
    connect(BtnAlleMarkieren1, &QPushButton::clicked, this, &TFMultiAPAuswahl::BtnAlleMarkieren1Click);
    connect(BtnAlleEntfernen1, &QPushButton::clicked, this, &TFMultiAPAuswahl::BtnAlleEntfernen1Click);
    connect(BtnAlleMarkieren2, &QPushButton::clicked, this, &TFMultiAPAuswahl::BtnAlleMarkieren2Click);
    connect(BtnAlleEntfernen2, &QPushButton::clicked, this, &TFMultiAPAuswahl::BtnAlleEntfernen2Click);
    connect(BtnVorschau, &QPushButton::clicked, this, &TFMultiAPAuswahl::BtnVorschauClick);
    connect(BtnLaden, &QPushButton::clicked, this, &TFMultiAPAuswahl::BtnLadenClick);
    connect(BtnSpeichern, &QPushButton::clicked, this, &TFMultiAPAuswahl::BtnSpeichernClick);
    connect(BtnSpeichernUnter, &QPushButton::clicked, this, &TFMultiAPAuswahl::BtnSpeichernUnterClick);
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { TreeView1DblClick(item); });
    // While init is true (during FormShow), selecting the first item does not load a picture;
    // FormShow calls showPicture itself once the tree is ready.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] {
        if (!init)
            showPicture();
    });
    connect(CheckBoxASBez, &QCheckBox::toggled, this, [this] { relabel(); });
    connect(CheckBoxIDBez, &QCheckBox::toggled, this, [this] { relabel(); });
    connect(CheckBoxThumbnail, &QCheckBox::toggled, this, [this](bool on) {
        thumbnail = on;
        showPicture();
    });
}

TFMultiAPAuswahl::~TFMultiAPAuswahl() = default;

void TFMultiAPAuswahl::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // m_shown makes the scan and setup run on the first show only.
    if (!m_shown)
        FormShow();
}

void TFMultiAPAuswahl::FormShow()
{
    m_shown = true;
    init = true;
    resizeToScreen(this, 0.9, 0.8, true);
    TreeView1->setToolTip(QString());
    // A non-empty stammpfad is reduced with Path::dir before it is scanned; an empty one stays
    // empty.
    if (!stammpfad.isEmpty())
        stammpfad = Path::dir(stammpfad);
    readSettings();
    for (QLabel* panel : m_panels)
        panel->clear();
    statusPanel(4)->setText(kNoneLoaded);
    buildTree();
    TreeView1->expandAll();
    // With an empty tree there is no current item, and showPicture then clears the thumbnail.
    if (TreeView1->topLevelItemCount() > 0)
        TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
    updateCounts();
    init = false;
    showPicture();
}

void TFMultiAPAuswahl::readSettings()
{
    const IniFile ini(SettingsFile());
    const IniFile::ReadScope scope(ini);
    {
        // Signals are blocked so that restoring the boxes does not run relabel or showPicture
        // before the tree exists; this is why thumbnail is copied by hand afterwards.
        const QSignalBlocker b1(CheckBoxThumbnail);
        const QSignalBlocker b2(CheckBoxASBez);
        const QSignalBlocker b3(CheckBoxIDBez);
        CheckBoxThumbnail->setChecked(ini.readBool(kSection, QStringLiteral("thumbnail"), true));
        CheckBoxASBez->setChecked(ini.readBool(kSection, QStringLiteral("asbez"), true));
        CheckBoxIDBez->setChecked(ini.readBool(kSection, QStringLiteral("idbez"), true));
    }
    thumbnail = CheckBoxThumbnail->isChecked();
    // The captions and the second list are the browser's; this window only reads them.
    const QString openAp = QStringLiteral("OpenAP");
    GroupBoxListe1->setTitle(ini.readString(openAp, QStringLiteral("tablabel1"), QStringLiteral("Erste Liste")));
    GroupBoxListe2->setTitle(ini.readString(openAp, QStringLiteral("tablabel2"), QStringLiteral("Zweite Liste")));
    // The second list's buttons are disabled when the browser has no second list.
    ZweiteListe = ReadOpenApSettings(SettingsFile()).erl;
    BtnAlleMarkieren2->setEnabled(!ZweiteListe.isEmpty());
    BtnAlleEntfernen2->setEnabled(!ZweiteListe.isEmpty());
}

void TFMultiAPAuswahl::writeSettings()
{
    // If ensureKeyedFile fails, no setting is written.
    if (!ensureKeyedFile(SettingsFile(), kSection, FileMessages::kSettings))
        return;
    IniFile ini(SettingsFile());
    // The three writes are grouped in one batch and stored by commit.
    IniFile::Batch batch(ini);
    ini.writeBool(kSection, QStringLiteral("thumbnail"), CheckBoxThumbnail->isChecked());
    ini.writeBool(kSection, QStringLiteral("asbez"), CheckBoxASBez->isChecked());
    ini.writeBool(kSection, QStringLiteral("idbez"), CheckBoxIDBez->isChecked());
    batch.commit();
}

TAPAuswahlEintrag* TFMultiAPAuswahl::recordOf(const QTreeWidgetItem* item) const
{
    if (!item)
        return nullptr;
    bool ok = false;
    const int index = item->data(0, kRecordRole).toInt(&ok);
    // Returns null for a null item, missing or non-integer data, or an index outside m_records.
    // relabel, recomputeParent, updateCounts and the other walks dereference the result without a
    // check, so they rely on every item having been built by buildTree.
    if (!ok || index < 0 || index >= static_cast<int>(m_records.size()))
        return nullptr;
    // The const_cast lets const methods return a writable record. It points into m_records, so it
    // stays usable only until buildTree clears the vector.
    return const_cast<TAPAuswahlEintrag*>(&m_records[static_cast<size_t>(index)]);
}

QString TFMultiAPAuswahl::captionOf(const TAPAuswahlEintrag& rec) const
{
    // An empty bewertungsid marks a work-system record; only assessment records carry one.
    if (rec.bewertungsid.isEmpty()) {
        TSelArbeitssystem ws;
        ws.verzeichnis = rec.verzeichnis;
        ws.bezeichnung = rec.bezeichnung;
        return SelectionWorkSystemCaption(ws, CheckBoxASBez->isChecked());
    }
    TSelBewertung a;
    a.bewertungsid = rec.bewertungsid;
    // The key is bewertungsid without its last four characters, e.g. "abcd1234" gives "abcd".
    a.key = rec.bewertungsid.left(rec.bewertungsid.size() - 4);
    a.bezeichnung = rec.bezeichnung;
    return SelectionAssessmentCaption(a, CheckBoxIDBez->isChecked());
}

void TFMultiAPAuswahl::relabel()
{
    // Updates are switched off while every caption is rewritten and switched on again at the end.
    TreeView1->setUpdatesEnabled(false);
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* ws = TreeView1->topLevelItem(i);
        ws->setText(0, captionOf(*recordOf(ws)));
        for (int j = 0; j < ws->childCount(); ++j)
            ws->child(j)->setText(0, captionOf(*recordOf(ws->child(j))));
    }
    TreeView1->setUpdatesEnabled(true);
}

void TFMultiAPAuswahl::setMarked(QTreeWidgetItem* item, int state)
{
    TAPAuswahlEintrag* rec = recordOf(item);
    if (!rec)
        return;
    rec->ismarked = state;
    // The icon index is clamped to 0–2, but the record keeps the value as given. An assessment
    // with state 2 gets m_icons[5], and a work system with state 1 gets m_icons[1].
    item->setIcon(0, m_icons[static_cast<size_t>(std::clamp(state, 0, 2) + (rec->bewertungsid.isEmpty() ? 0 : 3))]);
}

void TFMultiAPAuswahl::recomputeParent(QTreeWidgetItem* workSystem)
{
    if (!workSystem)
        return;
    const int children = workSystem->childCount();
    int ticked = 0;
    // Counts children with any state above 0; ParentTickState turns the count and the child total
    // into the work system's state.
    for (int j = 0; j < children; ++j)
        if (recordOf(workSystem->child(j))->ismarked > 0)
            ++ticked;
    setMarked(workSystem, ParentTickState(children, ticked));
}

void TFMultiAPAuswahl::tickSelected(bool tick)
{
    QTreeWidgetItem* item = TreeView1->currentItem();
    if (!item || !recordOf(item)) {
        services().information(
            tick ? QStringLiteral("Bitte wählen Sie erst einen Knoten aus, den Sie ankreuzen wollen.")
                 : QStringLiteral("Bitte wählen Sie erst einen Knoten aus, bei dem Sie die Markierung "
                                  "entfernen wollen."));
        return;
    }
    // On an assessment, the parent is recomputed from its children. On a work system, every child
    // gets the state and the parent is then recomputed, so a system without children ends with
    // whatever ParentTickState gives for 0 of 0, not the state just set.
    const int state = tick ? 2 : 0;
    setMarked(item, state);
    if (item->parent()) {
        recomputeParent(item->parent());
    } else {
        for (int j = 0; j < item->childCount(); ++j)
            setMarked(item->child(j), state);
        recomputeParent(item);
    }
    changed();
}

void TFMultiAPAuswahl::BtnMarkierenClick()
{
    tickSelected(true);
}

void TFMultiAPAuswahl::BtnEntfernenClick()
{
    tickSelected(false);
}

void TFMultiAPAuswahl::TreeView1DblClick(QTreeWidgetItem* item)
{
    const TAPAuswahlEintrag* rec = recordOf(item);
    if (!rec)
        return;
    // An unticked node gets ticked, a fully ticked one (state 2) gets unticked, and a partly
    // ticked work system (state 1) is left unchanged.
    TreeView1->setCurrentItem(item);
    // The view itself toggles the node's expansion.
    if (rec->ismarked == 0)
        tickSelected(true);
    else if (rec->ismarked > 1)
        tickSelected(false);
}

void TFMultiAPAuswahl::markList(bool secondList, bool tick)
{
    // Directory names are matched whatever their case.
    QSet<QString> second;
    for (const QString& dir : ZweiteListe)
        second.insert(dir.toUpper());
    // A work system is in the second list when its upper-cased directory is in ZweiteListe, and in
    // the first list otherwise. Its children get the same state directly, so no parent recompute
    // is needed.
    const int state = tick ? 2 : 0;
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* ws = TreeView1->topLevelItem(i);
        const bool inSecond = second.contains(recordOf(ws)->verzeichnis.toUpper());
        if (inSecond != secondList)
            continue;
        setMarked(ws, state);
        for (int j = 0; j < ws->childCount(); ++j)
            setMarked(ws->child(j), state);
    }
    // Called even when no work system matched the chosen list.
    changed();
}

void TFMultiAPAuswahl::BtnAlleMarkieren1Click()
{
    markList(false, true);
}
void TFMultiAPAuswahl::BtnAlleEntfernen1Click()
{
    markList(false, false);
}
void TFMultiAPAuswahl::BtnAlleMarkieren2Click()
{
    markList(true, true);
}
void TFMultiAPAuswahl::BtnAlleEntfernen2Click()
{
    markList(true, false);
}

void TFMultiAPAuswahl::changed()
{
    // Any change writes "Geändert" into panel 0 and refreshes the counts.
    statusPanel(0)->setText(kChanged);
    updateCounts();
}

void TFMultiAPAuswahl::updateCounts()
{
    // Only assessments are counted for the total and the marked figure: 2 systems with 3 and 1
    // assessments, 2 of them ticked, give "2 Arbeitssysteme", "Gesamt: 4 Bewertungen" and
    // "Markiert: 2 Bewertungen".
    const int systems = TreeView1->topLevelItemCount();
    int total = 0;
    int marked = 0;
    for (int i = 0; i < systems; ++i) {
        const QTreeWidgetItem* ws = TreeView1->topLevelItem(i);
        total += ws->childCount();
        for (int j = 0; j < ws->childCount(); ++j)
            if (recordOf(ws->child(j))->ismarked > 0)
                ++marked;
    }
    statusPanel(1)->setText(countText(systems, QStringLiteral("1 Arbeitssystem"), QStringLiteral(" Arbeitssysteme")));
    statusPanel(2)->setText(QStringLiteral("Gesamt: ") +
                            countText(total, QStringLiteral("1 Bewertung"), QStringLiteral(" Bewertungen")));
    statusPanel(3)->setText(QStringLiteral("Markiert: ") +
                            countText(marked, QStringLiteral("1 Bewertung"), QStringLiteral(" Bewertungen")));
}

// Compares directories ignoring case and returns the first matching top-level item, or null if
// none matches.
QTreeWidgetItem* TFMultiAPAuswahl::workSystemItem(const QString& verzeichnis) const
{
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* ws = TreeView1->topLevelItem(i);
        if (recordOf(ws)->verzeichnis.compare(verzeichnis, Qt::CaseInsensitive) == 0)
            return ws;
    }
    return nullptr;
}

QTreeWidgetItem* TFMultiAPAuswahl::assessmentItem(const QString& verzeichnis, const QString& datei) const
{
    QTreeWidgetItem* ws = workSystemItem(verzeichnis);
    if (!ws)
        return nullptr;
    for (int j = 0; j < ws->childCount(); ++j)
        if (recordOf(ws->child(j))->bewertungsid.compare(datei, Qt::CaseInsensitive) == 0)
            return ws->child(j);
    return nullptr;
}

// Collects every assessment with a state above 0, in tree order, as SelectionFileEntry strings;
// both saving paths use it.
QStringList TFMultiAPAuswahl::markedFiles() const
{
    QStringList out;
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* ws = TreeView1->topLevelItem(i);
        for (int j = 0; j < ws->childCount(); ++j) {
            const TAPAuswahlEintrag* rec = recordOf(ws->child(j));
            if (rec->ismarked > 0)
                out.append(SelectionFileEntry(rec->verzeichnis, rec->bewertungsid));
        }
    }
    return out;
}

void TFMultiAPAuswahl::showPicture()
{
    // Cleared first, so that on any failure below BtnVorschau stays disabled and no file is
    // remembered.
    aktbilddatei.clear();
    BtnVorschau->setEnabled(false);
    const TAPAuswahlEintrag* rec = recordOf(TreeView1->currentItem());
    // For an assessment, the picture of its parent work system is used, since bilddatei is filled
    // only for work-system records.
    if (rec && TreeView1->currentItem()->parent())
        rec = recordOf(TreeView1->currentItem()->parent());
    QImage image;
    // A picture is tried only with the thumbnail option on and a name longer than four characters:
    // "a.jpg" qualifies, ".jpg" does not.
    if (thumbnail && rec && rec->bilddatei.size() > 4) {
        const QString file = Fs::resolve(rec->bilddatei);
        if (Fs::isFile(file)) {
            image = LoadPictureScaled(file, ImageThumbnail->size());
            if (!image.isNull())
                aktbilddatei = file;
        }
    }
    // The panel is cleared when no image could be shown, whether because the option is off, the
    // file is missing or the load failed.
    if (image.isNull()) {
        ImageThumbnail->clear();
        return;
    }
    ImageThumbnail->setImage(image);
    BtnVorschau->setEnabled(true);
}

void TFMultiAPAuswahl::BtnVorschauClick()
{
    // Existence is checked again, since the file may have gone since showPicture found it.
    if (aktbilddatei.size() > 4 && Fs::isFile(aktbilddatei))
        TFViewBitmap::open(this, aktbilddatei);
}

void TFMultiAPAuswahl::buildTree()
{
    // The progress window cannot be cancelled, and the scan callback always returns true, so the
    // scan always runs to the end.
    TFFortschr progress(this);
    progress.setCancelEnabled(false);
    progress.start(windowTitle());
    progress.setSubHeading(QStringLiteral("Durchsuche Verzeichnisse ..."));
    progress.setPosition(0);
    progress.processEvents(true);
    bool described = false;
    const std::vector<TSelArbeitssystem> tree = ScanSelectionTree(stammpfad, [&](int i, int n) {
        if (!described) {
            progress.setSubHeading(QStringLiteral("Suche Beschreibungen der Systeme ..."));
            described = true;
        }
        // The scan fills the first half of a range of 2n. The loop further down reports
        // tree.size() + i + 1 of 2 × tree.size(); with 10 systems that runs from 11 of 20 to 20 of
        // 20.
        progress.setProgress(i, 2 * static_cast<qint64>(n));
        progress.processEvents();
        return true;
    });

    // Work-system records come first, at indices 0 to tree.size() − 1, and assessment records
    // follow. reserve sizes m_records for all of them at once.
    m_records.clear();
    size_t assessments = 0;
    for (const TSelArbeitssystem& ws : tree)
        assessments += ws.bewertungen.size();
    m_records.reserve(tree.size() + assessments);
    TreeView1->setUpdatesEnabled(false);
    TreeView1->clear();
    progress.setSubHeading(QStringLiteral("Trage Verzeichnisse ein ..."));
    progress.processEvents(true);
    std::vector<QTreeWidgetItem*> systems;
    systems.reserve(tree.size());
    // Every item starts with the icon for state 0.
    const QIcon folder = m_icons[0];
    const QIcon sheet = m_icons[3];
    for (size_t i = 0; i < tree.size(); ++i) {
        TAPAuswahlEintrag rec;
        // A work system's schluessel is its position in the tree. Assessments are numbered by one
        // running count across all systems, starting at 0.
        rec.schluessel = static_cast<int>(i);
        rec.verzeichnis = tree[i].verzeichnis;
        rec.bezeichnung = tree[i].bezeichnung;
        rec.bilddatei = tree[i].bilddatei;
        m_records.push_back(rec);
        auto* item = new QTreeWidgetItem;
        item->setData(0, kRecordRole, static_cast<int>(m_records.size() - 1));
        item->setText(0, SelectionWorkSystemCaption(tree[i], CheckBoxASBez->isChecked()));
        item->setIcon(0, folder);
        systems.push_back(item);
    }
    progress.setSubHeading(QStringLiteral("Suche nach Bewertungen ..."));
    int running = 0;
    for (size_t i = 0; i < tree.size(); ++i) {
        QList<QTreeWidgetItem*> children;
        for (const TSelBewertung& a : tree[i].bewertungen) {
            TAPAuswahlEintrag rec;
            rec.schluessel = running++;
            rec.verzeichnis = tree[i].verzeichnis;
            rec.bewertungsid = a.bewertungsid;
            rec.bezeichnung = a.bezeichnung;
            m_records.push_back(rec);
            auto* child = new QTreeWidgetItem;
            child->setData(0, kRecordRole, static_cast<int>(m_records.size() - 1));
            child->setText(0, SelectionAssessmentCaption(a, CheckBoxIDBez->isChecked()));
            child->setIcon(0, sheet);
            children.append(child);
        }
        // Children are attached per system, and the top-level items are added in one call after
        // the loop while updates are off.
        systems[i]->addChildren(children);
        progress.setProgress(static_cast<qint64>(tree.size() + i + 1), 2 * static_cast<qint64>(tree.size()));
        progress.processEvents();
    }
    TreeView1->addTopLevelItems(QList<QTreeWidgetItem*>(systems.begin(), systems.end()));
    TreeView1->setUpdatesEnabled(true);
    progress.setSubHeading(QStringLiteral("Fertig."));
    progress.setPosition(100);
    progress.processEvents(true);
    progress.finish();
}

void TFMultiAPAuswahl::BtnLadenClick()
{
    FileDialogRequest request;
    request.caption = QStringLiteral("Auswahldatei laden");
    request.filter = QStringLiteral("Auswahldateien (*.aad *.AAD)");
    request.defaultSuffix = QStringLiteral("aad");
    request.directory = prg().dfvpfad;
    const QString last = prg().lastauswahldatei;
    // The last selection file is preselected only if it is set and not a foreign absolute path;
    // its directory replaces dfvpfad only if it exists.
    if (!last.isEmpty() && !Path::isForeignAbsolute(last)) {
        request.fileName = Path::fileName(last);
        if (Fs::isDir(Path::directoryOf(last)))
            request.directory = Path::directoryOf(last);
    }
    const QString chosen = services().openFileName(request);
    // Cancelling the dialog keeps the ticks as they are.
    if (chosen.isEmpty())
        return;

    TFFortschr progress(this);
    progress.start(windowTitle());
    progress.setSubHeading(QStringLiteral("Lese Auswahldatei ..."));
    progress.setPosition(0);
    progress.processEvents(true);
    const SelectionSet selection(ReadSelectionFile(chosen));
    // A false result from processEvents ends the load here, before any tick has changed.
    if (!progress.processEvents(true))
        return;
    progress.setSubHeading(QStringLiteral("Trage Auswahl in Baum ein ..."));
    // The new states are worked out first and applied only when the reading was not
    // cancelled, so an interrupted load leaves the previous ticks alone.
    std::vector<std::pair<QTreeWidgetItem*, int>> states;
    const int systems = TreeView1->topLevelItemCount();
    for (int i = 0; i < systems; ++i) {
        QTreeWidgetItem* ws = TreeView1->topLevelItem(i);
        int ticked = 0;
        for (int j = 0; j < ws->childCount(); ++j) {
            const TAPAuswahlEintrag* rec = recordOf(ws->child(j));
            // An assessment is ticked (2) exactly when the selection contains its directory and
            // id, and every other one is set to 0, so loading replaces the ticks rather than
            // adding to them.
            const bool on = selection.contains(rec->verzeichnis, rec->bewertungsid);
            ticked += on ? 1 : 0;
            states.emplace_back(ws->child(j), on ? 2 : 0);
        }
        // The parent's state comes from the counted ticks, because recomputeParent would read
        // states that have not been applied yet.
        states.emplace_back(ws, ParentTickState(ws->childCount(), ticked));
        progress.setProgress(i + 1, systems);
        if (!progress.processEvents())
            return;
    }
    for (const auto& [item, state] : states)
        setMarked(item, state);
    progress.setSubHeading(QStringLiteral("Fertig."));
    progress.setPosition(100);
    progress.processEvents(true);
    progress.finish();
    // The loaded file becomes both the current selection file and the program's last one.
    aktauswahldatei = chosen;
    prg().lastauswahldatei = chosen;
    changed();
    statusPanel(4)->setText(QStringLiteral(" Auswahldatei: ") + chosen);
}

void TFMultiAPAuswahl::BtnSpeichernClick()
{
    // A current file name shorter than five characters counts as none, so Speichern falls back to
    // Speichern unter.
    if (aktauswahldatei.size() < 5) {
        BtnSpeichernUnterClick();
        return;
    }
    saveTo(aktauswahldatei);
}

void TFMultiAPAuswahl::BtnSpeichernUnterClick()
{
    // Nothing ticked: there is nothing to save, so no file is asked for or written.
    const QStringList entries = markedFiles();
    // The same five-character rule below decides whether the current file presets the dialog's
    // directory and name.
    if (entries.isEmpty()) {
        services().information(kNothingTicked);
        return;
    }
    FileDialogRequest request;
    request.caption = QStringLiteral("Auswahldatei speichern");
    request.filter = QStringLiteral("Auswahldateien (*.aad *.AAD)");
    request.defaultSuffix = QStringLiteral("aad");
    if (aktauswahldatei.size() >= 5) {
        request.directory = Path::directoryOf(aktauswahldatei);
        request.fileName = Path::fileName(aktauswahldatei);
    } else {
        request.directory = prg().dfvpfad;
        request.fileName = QStringLiteral("Neue_Auswahl.aad");
    }
    const QString chosen = services().saveFileName(request);
    if (chosen.isEmpty())
        return;
    saveTo(chosen);
}

void TFMultiAPAuswahl::saveTo(const QString& path)
{
    // Checked again because BtnSpeichernClick reaches this method without going through
    // BtnSpeichernUnterClick.
    const QStringList entries = markedFiles();
    if (entries.isEmpty()) {
        services().information(kNothingTicked);
        return;
    }
    // If writing fails, the current file and status panel stay as they were.
    if (!WriteSelectionFile(path, entries))
        return;
    aktauswahldatei = path;
    prg().lastauswahldatei = path;
    statusPanel(4)->setText(QStringLiteral(" Auswahldatei: ") + path);
}

void TFMultiAPAuswahl::done(int result)
{
    // okpressed is true only for mrOk, but the settings are written and MarkBewListe is rebuilt on
    // every close, including a cancel.
    okpressed = result == mrOk;
    runGuarded([this] { writeSettings(); });
    MarkBewListe.clear();
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* ws = TreeView1->topLevelItem(i);
        for (int j = 0; j < ws->childCount(); ++j) {
            const TAPAuswahlEintrag* rec = recordOf(ws->child(j));
            // Only state 2 is taken here, while markedFiles takes any state above 0.
            if (rec->ismarked == 2)
                MarkBewListe.append(BewListeEntry(rec->verzeichnis, rec->bewertungsid));
        }
    }
    QDialog::done(result);
}

} // namespace velor

/*
 * The main assessment window: a hazard tree above three hint pages on the left, and on the right
 * the header fields, the rating panel, the description and picture pages, and the measure area.
 * The data and its rules sit in an AssessmentEditor owned by the dialog. The editor calls back
 * through the AssessmentEditorView methods to read and show ratings and hints, to update the
 * status markers and to refresh node icons. The QTreeWidget mirrors the editor's tree: buildTree
 * creates one item per node, storing the node pointer under kNodeRole, and m_items maps each node
 * back to its item. The m_loading counter silences the signal handlers while code fills widgets,
 * so only user edits mark the tree or the rating as changed. EditDialog drives closing through
 * saveData and closeData.
 */
#include "gui/assessment/TFBewertung.h"

#include "app/PrgSettings.h"
#include "assessment/Classification.h"
#include "gui/assessment/FortschrProgress.h"
#include "gui/assessment/HazardPicturePage.h"
#include "gui/assessment/MeasureArea.h"
#include "gui/assessment/RatingGrid.h"
#include "gui/common/DirtyMarker.h"
#include "gui/common/HourglassCursor.h"
#include "gui/common/ScreenSize.h"
#include "gui/common/TFFortschr.h"
#include "gui/text/TFMemoEditor.h"
#include "gui/text/TextModuleButtons.h"
#include "ini/IniFile.h"
#include "ini/WriteError.h"
#include "platform/FileSystem.h"
#include "platform/FontNames.h"
#include "platform/Path.h"
#include "platform/Services.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velor {
namespace {

// Default window title; applyLabels also uses it as the fallback when the language file has no
// entry.
const QString kTitle = QStringLiteral("Einstufung der Gefährdungen ");
const QString kEmptyMask = QStringLiteral("  .  .    ");
// Status panel texts shown while there are changes; hasChanges tests the panels' text length.
const QString kTreeChanged = QStringLiteral("Baum: geändert");
const QString kRatingChanged = QStringLiteral("Bewertung: geändert");
// Item data role that holds the HazardNode pointer as void*; buildTree writes it and nodeOf reads
// it.
constexpr int kNodeRole = Qt::UserRole + 1;
// If loading finishes within this time, no progress window is ever created.
constexpr qint64 kProgressDelayMs = 400;

// Sets the object name and returns the same widget, so creating and naming fit into one
// expression.
template <typename W> W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Every button is made without auto-default, so Enter in the tree or a field does not press a
// button.
QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = named(new QPushButton(caption, parent), name);
    b->setAutoDefault(false);
    return b;
}

// Memo text uses \n, while the stored text uses CRLF: "a\nb" becomes "a\r\nb".
QString toStored(QString text)
{
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

// CRLF is replaced first and lone CR second, so "a\r\nb" becomes "a\nb" rather than "a\n\nb", and
// "a\rb" also becomes "a\nb".
QString fromStored(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// Colour of a state image; partly rated is drawn half filled.
QColor stateColour(int state)
{
    switch (state) {
    case StateBand1:
        return QColor(0, 190, 0);
    case StateBand2:
        return QColor(250, 220, 0);
    case StateBand3:
        return QColor(235, 0, 0);
    case StateBand4:
        return QColor(128, 0, 0);
    case StateMarked:
        return QColor(30, 90, 220);
    case StateIgnored:
        return QColor(160, 160, 160);
    case StatePartlyRated:
        return QColor(120, 170, 120);
    // Unrated and any unknown state are filled white.
    default:
        return QColor(Qt::white);
    }
}

// Draws a state disc of size by size logical pixels at device pixel ratio dpr; the pixmap is
// enlarged by dpr so it stays sharp on high-density screens, for example 16 at 2.0 gives 32 by 32
// device pixels.
QPixmap stateImage(int state, int size, qreal dpr)
{
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The 1.5-pixel inset keeps the antialiased outline inside the pixmap.
    const QRectF r(1.5, 1.5, size - 3, size - 3);
    const QColor c = stateColour(state);
    // Unrated gets a grey outline because its fill is white; every other state uses a darker shade
    // of its own colour.
    p.setPen(QPen(state == StateUnrated ? QColor(130, 130, 130) : c.darker(150), 1));
    if (state == StatePartlyRated) {
        p.setBrush(Qt::white);
        p.drawEllipse(r);
        p.setBrush(c);
        // Qt measures angles in sixteenths of a degree: this pie starts at 90° (twelve o'clock)
        // and sweeps 180° counter-clockwise, filling the left half.
        p.drawPie(r, 90 * 16, 180 * 16);
    } else {
        p.setBrush(c);
        p.drawEllipse(r);
    }
    // Marked gets a white bar with a dot below it; ignored gets a white horizontal bar.
    if (state == StateMarked) {
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(QPointF(size / 2.0, 4), QPointF(size / 2.0, size - 7));
        p.drawPoint(QPointF(size / 2.0, size - 4.5));
    } else if (state == StateIgnored) {
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(QPointF(4, size / 2.0), QPointF(size - 4, size / 2.0));
    }
    return pm;
}

} // namespace

TFBewertung::TFBewertung(QWidget* parent) : EditDialog(parent)
{
    setObjectName(QStringLiteral("TFBewertung"));
    setWindowTitle(kTitle);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // The editor is created before any widget and receives this dialog as its view.
    m_editor = std::make_unique<AssessmentEditor>(static_cast<AssessmentEditorView&>(*this));

    SplitterMain = named(new QSplitter(Qt::Horizontal, this), "SplitterMain");
    SplitterMain->setChildrenCollapsible(false);
    contentLayout()->addWidget(SplitterMain, 1);

    // Left: the tree above the hint pages.
    SplitterLeft = named(new QSplitter(Qt::Vertical, SplitterMain), "SplitterLeft");
    SplitterLeft->setChildrenCollapsible(false);
    auto* treePanel = new QWidget(SplitterLeft);
    auto* treeLayout = new QVBoxLayout(treePanel);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->setSpacing(2);
    LabelFaktoren =
        named(new QLabel(QStringLiteral("Gefährdungsfaktoren"), treePanel), "LabelFaktoren");
    QFont bold = LabelFaktoren->font();
    bold.setBold(true);
    LabelFaktoren->setFont(bold);
    TreeView1 = named(new QTreeWidget(treePanel), "TreeView1");
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    TreeView1->setUniformRowHeights(true);
    TreeView1->setEditTriggers(QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::SelectedClicked);
    TreeView1->setIconSize(QSize(34, 16));
    TreeView1->setExpandsOnDoubleClick(true);
    TreeView1->header()->setStretchLastSection(true);
    TreeView1->installEventFilter(this);
    treeLayout->addWidget(LabelFaktoren);
    treeLayout->addWidget(TreeView1, 1);
    SplitterLeft->addWidget(treePanel);

    PageControl1 = named(new QTabWidget(SplitterLeft), "PageControl1");
    auto hintMemo = [&](const char* name, const char* tab, const QString& caption) {
        auto* m = named(new QPlainTextEdit(PageControl1), name);
        m->setReadOnly(true);
        m->installEventFilter(this);
        PageControl1->addTab(m, caption);
        PageControl1->widget(PageControl1->count() - 1)->setObjectName(QString::fromLatin1(tab));
        return m;
    };
    MemoErlaeuterung =
        hintMemo("MemoErlaeuterung", "MemoErlaeuterung", QStringLiteral("Erläuterung"));
    MemoEinstufung = hintMemo("MemoEinstufung", "MemoEinstufung", QStringLiteral("Einstufung"));
    MemoErschwernis =
        hintMemo("MemoErschwernis", "MemoErschwernis", QStringLiteral("Erschwerende Bedingungen"));
    SplitterLeft->addWidget(PageControl1);
    SplitterLeft->setStretchFactor(0, 3);
    SplitterLeft->setStretchFactor(1, 1);

    // Right: header and rating panel, then the description pages above the measure.
    auto* right = new QWidget(SplitterMain);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);

    auto* rating =
        named(new QGroupBox(QStringLiteral("Einstufung des Risikos"), right), "GroupBoxEinstufung");
    auto* ratingLayout = new QHBoxLayout(rating);
    // The grid (methods 0 and 1) or the two number fields (method 2); the other one is hidden.
    RatingStack = named(new QWidget(rating), "RatingStack");
    auto* stackLayout = new QVBoxLayout(RatingStack);
    stackLayout->setContentsMargins(0, 0, 0, 0);
    DrawGridBewertung = new RatingGrid(RatingStack);
    DrawGridBewertung->installEventFilter(this);
    stackLayout->addWidget(DrawGridBewertung);
    PanelZahlen = named(new QWidget(RatingStack), "PanelZahlen");
    auto* numbers = PanelZahlen;
    auto* numbersLayout = new QGridLayout(numbers);
    SpinEditSeverity = named(new QSpinBox(numbers), "SpinEditSeverity");
    SpinEditLikelihood = named(new QSpinBox(numbers), "SpinEditLikelihood");
    // Both rating numbers are limited to 0..10.
    for (QSpinBox* s : {SpinEditSeverity, SpinEditLikelihood}) {
        s->setRange(0, 10);
        s->setMinimumWidth(80);
        s->installEventFilter(this);
    }
    auto* labelSeverity = named(new QLabel(QStringLiteral("Severity"), numbers), "LabelSeverity");
    auto* labelLikelihood =
        named(new QLabel(QStringLiteral("Likelihood of incident"), numbers), "LabelLikelihood");
    labelSeverity->setBuddy(SpinEditSeverity);
    labelLikelihood->setBuddy(SpinEditLikelihood);
    numbersLayout->addWidget(labelSeverity, 0, 0);
    numbersLayout->addWidget(SpinEditSeverity, 0, 1);
    numbersLayout->addWidget(labelLikelihood, 1, 0);
    numbersLayout->addWidget(SpinEditLikelihood, 1, 1);
    numbersLayout->setRowStretch(2, 1);
    numbersLayout->setColumnStretch(2, 1);
    stackLayout->addWidget(numbers);
    numbers->hide();
    ratingLayout->addWidget(RatingStack, 1);
    auto* codes = new QVBoxLayout;
    BtnKeineEinstufung = button(rating, "BtnKeineEinstufung", QStringLiteral("Keine Einstufung"));
    BtnMarkierung = button(rating, "BtnMarkierung", QStringLiteral("Markierung setzen"));
    BtnIgnorieren = button(rating, "BtnIgnorieren", QStringLiteral("Ignorieren"));
    for (QPushButton* b : {BtnKeineEinstufung, BtnMarkierung, BtnIgnorieren})
        codes->addWidget(b);
    codes->addStretch(1);
    ratingLayout->addLayout(codes);

    auto* headerBox = named(new QGroupBox(QStringLiteral("Bewertung"), right), "GroupBoxBewertung");
    auto* headerLayout = new QHBoxLayout(headerBox);
    MaskEditDatum = named(new QLineEdit(headerBox), "MaskEditDatum");
    // Every digit is optional and a blank shows as a space, so a partly typed date is accepted by
    // the field.
    MaskEditDatum->setInputMask(QStringLiteral("99.99.9999; "));
    // Sized for a sample one character longer than a full date, plus a margin.
    MaskEditDatum->setFixedWidth(
        MaskEditDatum->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 16);
    MaskEditDatum->installEventFilter(this);
    EditBeschreibung = named(new QLineEdit(headerBox), "EditBeschreibung");
    EditBeschreibung->installEventFilter(this);
    auto* labelDatum = new QLabel(QStringLiteral("Datum"), headerBox);
    labelDatum->setBuddy(MaskEditDatum);
    auto* labelBeschreibung = new QLabel(QStringLiteral("Beschreibung"), headerBox);
    labelBeschreibung->setBuddy(EditBeschreibung);
    headerLayout->addWidget(labelDatum);
    headerLayout->addWidget(MaskEditDatum);
    headerLayout->addSpacing(12);
    headerLayout->addWidget(labelBeschreibung);
    headerLayout->addWidget(EditBeschreibung, 1);
    rightLayout->addWidget(headerBox);
    rightLayout->addWidget(rating);

    SplitterRight = named(new QSplitter(Qt::Vertical, right), "SplitterRight");
    SplitterRight->setChildrenCollapsible(false);
    PageControl2 = named(new QTabWidget(SplitterRight), "PageControl2");
    auto* gef = named(new QWidget(PageControl2), "TabGefBeschr");
    auto* gefLayout = new QHBoxLayout(gef);
    MemoGefBeschr = named(new QPlainTextEdit(gef), "MemoGefBeschr");
    MemoGefBeschr->installEventFilter(this);
    // Mouse presses on a QPlainTextEdit arrive at its viewport, so the viewport is filtered too.
    MemoGefBeschr->viewport()->installEventFilter(this);
    gefLayout->addWidget(MemoGefBeschr, 1);
    auto* gefButtons = new QVBoxLayout;
    TBSGefBeschr = named(new TextModuleButtons(gef), "TBSGefBeschr");
    // The module buttons are stacked vertically beside the description.
    static_cast<QBoxLayout*>(TBSGefBeschr->layout())->setDirection(QBoxLayout::TopToBottom);
    TBSGefBeschr->BtnTBSEinfuegen->setText(QStringLiteral("TBS einfügen"));
    TBSGefBeschr->BtnTBSSpeichern->setText(QStringLiteral("TBS speichern"));
    BtnGefBeschrBearbeiten =
        button(gef, "BtnGefBeschrBearbeiten", QStringLiteral("TBS bearbeiten"));
    // Clicking this button leaves the focus in the description memo, which remains the text module
    // target.
    BtnGefBeschrBearbeiten->setFocusPolicy(Qt::NoFocus);
    gefButtons->addWidget(TBSGefBeschr);
    gefButtons->addWidget(BtnGefBeschrBearbeiten);
    gefButtons->addStretch(1);
    gefLayout->addLayout(gefButtons);
    PageControl2->addTab(gef, QStringLiteral("Beschreibung der Gefährdung"));
    Bild = new HazardPicturePage(PageControl2);
    PageControl2->addTab(Bild, QStringLiteral("Bild"));
    SplitterRight->addWidget(PageControl2);
    Massnahme = named(new MeasureArea(SplitterRight), "Massnahme");
    SplitterRight->addWidget(Massnahme);
    SplitterRight->setStretchFactor(0, 1);
    SplitterRight->setStretchFactor(1, 1);
    rightLayout->addWidget(SplitterRight, 1);
    SplitterMain->addWidget(right);
    SplitterMain->setStretchFactor(0, 1);
    SplitterMain->setStretchFactor(1, 1);

    // Edit-mode row, then the button row.
    PanelBearbeiten = named(new QWidget(this), "PanelBearbeiten");
    auto* editRow = new QHBoxLayout(PanelBearbeiten);
    editRow->setContentsMargins(0, 0, 0, 0);
    BtnNeuVorher = button(PanelBearbeiten, "BtnNeuVorher", QStringLiteral("Neuer Eintrag vorher"));
    BtnNeuNachher =
        button(PanelBearbeiten, "BtnNeuNachher", QStringLiteral("Neuer Eintrag nachher"));
    BtnNeuUnter = button(PanelBearbeiten, "BtnNeuUnter", QStringLiteral("Neuer Untereintrag"));
    BtnEbeneTiefer = button(PanelBearbeiten, "BtnEbeneTiefer", QStringLiteral("Eine Ebene tiefer"));
    BtnEintragText =
        button(PanelBearbeiten, "BtnEintragText", QStringLiteral("Eintragtext ändern"));
    BtnEintragLoeschen =
        button(PanelBearbeiten, "BtnEintragLoeschen", QStringLiteral("Eintrag löschen"));
    BtnVorlage = button(PanelBearbeiten, "BtnVorlage", QStringLiteral("Als neue Vorlage ..."));
    for (QPushButton* b : {BtnNeuVorher, BtnNeuNachher, BtnNeuUnter, BtnEbeneTiefer, BtnEintragText,
                           BtnEintragLoeschen})
        editRow->addWidget(b);
    editRow->addSpacing(12);
    editRow->addWidget(BtnVorlage);
    editRow->addStretch(1);
    LabelMethode =
        named(new QLabel(QStringLiteral("Bewertung nach:"), PanelBearbeiten), "LabelMethode");
    ComboBoxMethode = named(new QComboBox(PanelBearbeiten), "ComboBoxMethode");
    ComboBoxMethode->addItems(
        {QStringLiteral("Nohl"), QStringLiteral("MRL"), QStringLiteral("Talvik")});
    LabelMethode->setBuddy(ComboBoxMethode);
    editRow->addWidget(LabelMethode);
    editRow->addWidget(ComboBoxMethode);
    contentLayout()->addWidget(PanelBearbeiten);

    auto* buttons = new QHBoxLayout;
    BtnBearbeiten = button(this, "BtnBearbeiten", QStringLiteral("Bearbeiten"));
    BtnBearbeiten->setCheckable(true);
    BtnBearbeiten->setToolTip(QStringLiteral("Gefährdungsbaum bearbeiten"));
    BtnProfil = button(this, "BtnProfil", QStringLiteral("Gefährdungsprofil"));
    BtnVorgaenger = button(this, "BtnVorgaenger", QStringLiteral("Vorgänger"));
    BtnNachfolger = button(this, "BtnNachfolger", QStringLiteral("Nachfolger"));
    BtnVorgaenger->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    BtnNachfolger->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    BtnVorgaenger->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Up));
    BtnNachfolger->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Down));
    BtnVorgaenger->setToolTip(QStringLiteral("Vorheriger Gefährdungsfaktor (Alt+Pfeil hoch)"));
    BtnNachfolger->setToolTip(QStringLiteral("Nächster Gefährdungsfaktor (Alt+Pfeil runter)"));
    BtnSpeichern = button(this, "BtnSpeichern", QStringLiteral("Speichern"));
    BtnOK = button(this, "BtnOK", QStringLiteral("OK"));
    BtnOK->setToolTip(QStringLiteral("Änderungen speichern und schließen"));
    BtnAbbrechen = button(this, "BtnAbbrechen", QStringLiteral("Abbrechen"));
    buttons->addWidget(BtnBearbeiten);
    buttons->addWidget(BtnProfil);
    buttons->addStretch(1);
    buttons->addWidget(BtnVorgaenger);
    buttons->addWidget(BtnNachfolger);
    buttons->addSpacing(16);
    buttons->addWidget(BtnSpeichern);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnAbbrechen);
    contentLayout()->addLayout(buttons);

    // Status panels: 0 tree, 1 rating, 2 node, 3 directory.
    marker()->setChangedText(kTreeChanged);
    marker()->panel()->setObjectName(QStringLiteral("PanelBaum"));
    // The rating marker is moved to status position 1, directly after the tree panel.
    m_ratingMarker = new DirtyMarker(statusBar(), kRatingChanged);
    m_ratingMarker->panel()->setObjectName(QStringLiteral("PanelBewertung"));
    statusBar()->removeWidget(m_ratingMarker->panel());
    statusBar()->insertWidget(1, m_ratingMarker->panel());
    m_ratingMarker->panel()->show();
    PanelKnoten = named(new QLabel(statusBar()), "PanelKnoten");
    PanelKnoten->setMinimumWidth(180);
    statusBar()->insertWidget(2, PanelKnoten);
    PanelVerzeichnis = named(new QLabel(statusBar()), "PanelVerzeichnis");
    statusBar()->insertWidget(3, PanelVerzeichnis, 1);

    connect(TreeView1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { TreeView1Change(current); });
    connect(TreeView1, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { TreeView1Click(item); });
    // An in-place caption edit renames the node; setText calls made by code run under m_loading
    // and are skipped.
    connect(TreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        if (m_loading)
            return;
        if (HazardNode* n = nodeOf(item))
            m_editor->rename(n, item->text(0));
    });
    // Stores the expansion in the node and switches its folder picture between open and closed;
    // nodes without children are left alone.
    auto expansion = [this](QTreeWidgetItem* item, bool expanded) {
        HazardNode* n = nodeOf(item);
        if (!n || !n->hasChildren())
            return;
        n->expanded = expanded;
        n->picture = expanded ? NodePicture::OpenFolder : NodePicture::ClosedFolder;
        updateItem(item, n);
    };
    connect(TreeView1, &QTreeWidget::itemExpanded, this,
            [=](QTreeWidgetItem* i) { expansion(i, true); });
    connect(TreeView1, &QTreeWidget::itemCollapsed, this,
            [=](QTreeWidgetItem* i) { expansion(i, false); });

    connect(DrawGridBewertung, &RatingGrid::cellClicked, this,
            &TFBewertung::DrawGridBewertungClick);
    connect(SpinEditSeverity, &QSpinBox::valueChanged, this, &TFBewertung::SpinEditChange);
    connect(SpinEditLikelihood, &QSpinBox::valueChanged, this, &TFBewertung::SpinEditChange);
    connect(BtnKeineEinstufung, &QPushButton::clicked, this, &TFBewertung::BtnKeineEinstufungClick);
    connect(BtnMarkierung, &QPushButton::clicked, this, &TFBewertung::BtnMarkierungClick);
    connect(BtnIgnorieren, &QPushButton::clicked, this, &TFBewertung::BtnIgnorierenClick);

    connect(MaskEditDatum, &QLineEdit::textEdited, this, &TFBewertung::ratingFieldChanged);
    connect(EditBeschreibung, &QLineEdit::textEdited, this, &TFBewertung::ratingFieldChanged);
    connect(MemoGefBeschr, &QPlainTextEdit::textChanged, this, [this] {
        if (m_loading)
            return; // showing a node sets the icon itself
        setDescriptionIcon(MemoGefBeschr->toPlainText().trimmed().isEmpty() ? 0 : 1);
        // Typed text must never be lost silently on cancel.
        ratingFieldChanged();
    });
    connect(TBSGefBeschr, &TextModuleButtons::inserted, this, &TFBewertung::ratingFieldChanged);
    connect(BtnGefBeschrBearbeiten, &QPushButton::clicked, this,
            &TFBewertung::BtnGefBeschrBearbeitenClick);
    connect(Bild, &HazardPicturePage::changed, this, &TFBewertung::ratingFieldChanged);
    // Picture page icon 0 removes the tab icon; 1 and 2 choose the yes and warning icons.
    connect(Bild, &HazardPicturePage::pageIconChanged, this, [this](int icon) {
        static const QStyle::StandardPixmap icons[] = {
            QStyle::SP_FileIcon, QStyle::SP_DialogYesButton, QStyle::SP_MessageBoxWarning};
        PageControl2->setTabIcon(1, icon == 0 ? QIcon() : style()->standardIcon(icons[icon]));
    });
    connect(Massnahme, &MeasureArea::ratingChanged, this, &TFBewertung::ratingFieldChanged);
    // Entering a measure field takes the description's text module buttons away from the
    // description memo.
    connect(Massnahme, &MeasureArea::fieldEntered, this,
            [this] { TBSGefBeschr->setField(nullptr); });
    connect(PageControl2, &QTabWidget::currentChanged, this,
            [this] { disableTextModuleButtons(); });
    // Hint texts belong to the tree, so their edits mark the tree as changed, and only in edit
    // mode.
    for (QPlainTextEdit* m : {MemoErlaeuterung, MemoEinstufung, MemoErschwernis})
        connect(m, &QPlainTextEdit::textChanged, this, [this] {
            if (!m_loading && m_editor->editMode())
                m_editor->markTreeChanged();
        });

    connect(BtnOK, &QPushButton::clicked, this, [this] {
        // In an archive nothing is saved: OK closes.
        if (m_readOnly)
            reject();
        else
            okClicked();
    });
    connect(BtnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnSpeichern, &QPushButton::clicked, this, &TFBewertung::BtnSpeichernClick);
    connect(BtnVorgaenger, &QPushButton::clicked, this, &TFBewertung::BtnVorgaengerClick);
    connect(BtnNachfolger, &QPushButton::clicked, this, &TFBewertung::BtnNachfolgerClick);
    connect(BtnProfil, &QPushButton::clicked, this, &TFBewertung::BtnProfilClick);
    connect(BtnVorlage, &QPushButton::clicked, this, &TFBewertung::BtnVorlageClick);
    connect(BtnBearbeiten, &QPushButton::clicked, this, &TFBewertung::BtnBearbeitenClick);
    connect(BtnNeuVorher, &QPushButton::clicked, this, &TFBewertung::BtnNeuVorherClick);
    connect(BtnNeuNachher, &QPushButton::clicked, this, &TFBewertung::BtnNeuNachherClick);
    connect(BtnNeuUnter, &QPushButton::clicked, this, &TFBewertung::BtnNeuUnterClick);
    connect(BtnEbeneTiefer, &QPushButton::clicked, this, &TFBewertung::BtnEbeneTieferClick);
    connect(BtnEintragText, &QPushButton::clicked, this, &TFBewertung::BtnEintragTextClick);
    connect(BtnEintragLoeschen, &QPushButton::clicked, this, &TFBewertung::BtnEintragLoeschenClick);
    connect(ComboBoxMethode, &QComboBox::currentIndexChanged, this,
            &TFBewertung::ComboBoxMethodeChange);

    // The dialog starts outside edit mode, and the description's module buttons have no target
    // yet.
    PanelBearbeiten->hide();
    TBSGefBeschr->setField(nullptr);
    BtnGefBeschrBearbeiten->setEnabled(false);
}

TFBewertung::~TFBewertung()
{
    // The tree's items point into the editor's tree, which goes first.
    TreeView1->blockSignals(true);
}

DirtyMarker* TFBewertung::treeMarker() const
{
    return marker();
}

// Returns null for a null item; the pointer was stored by buildTree.
HazardNode* TFBewertung::nodeOf(const QTreeWidgetItem* item) const
{
    return item ? static_cast<HazardNode*>(item->data(0, kNodeRole).value<void*>()) : nullptr;
}

// Returns null for a node that has no item.
QTreeWidgetItem* TFBewertung::itemOf(const HazardNode* node) const
{
    return m_items.value(node, nullptr);
}

void TFBewertung::showEvent(QShowEvent* event)
{
    EditDialog::showEvent(event);
    // Only the first show loads the assessment.
    if (m_loaded)
        return;
    loadData();
}

// Each caption falls back to the widget's current text, so a missing key keeps the built-in German
// caption.
void TFBewertung::applyLabels()
{
    const LanguageFile lf(prg().language);
    auto text = [&](const char* section, const char* key, const QString& def) {
        return lf.text(QString::fromLatin1(section), QString::fromLatin1(key), def);
    };
    setWindowTitle(text("ClassHazards", "title", kTitle));
    LabelMethode->setText(text("ClassHazards", "assessment", QStringLiteral("Bewertung nach:")));
    LabelFaktoren->setText(text("ClassHazards", "factors", QStringLiteral("Gefährdungsfaktoren")));
    const std::pair<QPushButton*, const char*> captions[] = {{BtnOK, "ok"},
                                                             {BtnAbbrechen, "cancel"},
                                                             {BtnSpeichern, "save"},
                                                             {BtnVorgaenger, "prev"},
                                                             {BtnNachfolger, "next"},
                                                             {BtnProfil, "profil"},
                                                             {BtnBearbeiten, "extended"},
                                                             {BtnNeuUnter, "newsubnode"},
                                                             {BtnEbeneTiefer, "movedown"},
                                                             {BtnNeuVorher, "newprevnode"},
                                                             {BtnNeuNachher, "newnextnode"},
                                                             {BtnEintragText, "nodelabel"},
                                                             {BtnEintragLoeschen, "deletenode"},
                                                             {BtnVorlage, "template"},
                                                             {BtnKeineEinstufung, "noscore"},
                                                             {BtnMarkierung, "setflag"},
                                                             {BtnIgnorieren, "blanking"}};
    for (const auto& [b, key] : captions)
        b->setText(text("Buttons", key, b->text()));
    BtnOK->setToolTip(text("BtnHints", "ok", BtnOK->toolTip()));
}

void TFBewertung::loadData()
{
    m_loaded = true;
    HourglassCursor hourglass;
    okpressed = false;
    const TPrgSettings& s = prg();
    // The archive flag is captured once per load and decides read-only mode for the whole session.
    m_readOnly = s.isarchiv;
    applyLabels();
    TreeView1->setToolTip(QString());

    resizeToScreen(this, 0.95, 0.95, true);
    // The width is split in two; a width of 1001 gives 500 and 501.
    const int half = width() / 2;
    SplitterMain->setSizes({half, width() - half});
    // Splitter sizes act as ratios: the tree takes 2/3 against the hint pages, and the description
    // pages and the measure area are equal.
    SplitterLeft->setSizes({height() * 2 / 3, height() / 3});
    SplitterRight->setSizes({height() / 3, height() / 3});
    PageControl1->setCurrentIndex(0);
    PageControl2->setCurrentIndex(0);
    Massnahme->showFirstPage();
    Massnahme->setEditMode(false);

    const QFont memo = MemoFieldFont();
    for (QPlainTextEdit* m : {MemoErlaeuterung, MemoEinstufung, MemoErschwernis, MemoGefBeschr})
        m->setFont(memo);
    Massnahme->setMemoFont(memo);
    TreeView1->setFont(FontFromStoredName(s.gbaumschriftname, s.gbaumschriftgroesse));

    Bild->setWorkSystem(s.aktprojekt);
    Bild->setReadOnly(m_readOnly);
    Massnahme->setWorkSystemDir(s.aktprojekt);
    Massnahme->setArchive(m_readOnly);

    // Raised before opening, so the callbacks made during open and the filling of the widgets mark
    // nothing as changed.
    ++m_loading;
    bool opened = false;
    {
        // The progress window appears only when loading takes a noticeable time: on a usual
        // assessment it would flash for a fraction of a second, and its updates repaint the
        // window behind it.
        std::unique_ptr<TFFortschr> progress;
        ProgressFn shown;
        QElapsedTimer clock;
        clock.start();
        // Calls made in the first 400 ms are dropped. The first later call creates the window
        // without cancel, and from then on every call is forwarded. For example, a call at 100 ms
        // is skipped and a call at 450 ms opens the window.
        const ProgressFn delayed = [&](const QString& text, int percent) {
            if (!progress) {
                if (clock.elapsed() < kProgressDelayMs)
                    return;
                progress = std::make_unique<TFFortschr>(this);
                progress->start(text);
                progress->setCancelEnabled(false);
                shown = fortschrProgress(*progress);
            }
            shown(text, percent);
        };
        // The progress window is destroyed at the end of this block, before the tree is shown.
        opened = m_editor->open(s.aktprojekt, bewertungsschluessel, m_readOnly, delayed);
    }
    // When the editor reports busy, the counter is restored and the window refuses to open instead
    // of showing the data.
    if (m_editor->busy()) {
        // Another window edits this assessment; the user has been told.
        --m_loading;
        refuseToOpen();
        return;
    }
    const AssessmentHeader& h = m_editor->header;
    MaskEditDatum->setText(h.datum);
    EditBeschreibung->setText(h.beschreibung);
    Massnahme->setAreaNames(h.mzusatz);
    // Setting the method here does not reach ComboBoxMethodeChange, because m_loading is still
    // raised.
    ComboBoxMethode->setCurrentIndex(h.bewertung);
    applyMethod();
    buildTree();
    // setCurrentItem runs while loading, so TreeView1Change ignores it, and afterSelection is
    // called directly.
    if (HazardNode* first = m_editor->selected()) {
        TreeView1->setCurrentItem(itemOf(first));
        afterSelection();
    }
    --m_loading;
    // If open failed, the leaf fields stay disabled.
    if (!opened)
        setLeafEnabled(false);

    // The hint tab captions come from the section "Bezeichnungen" of apinfo.dat in the work
    // system, with built-in defaults.
    const IniFile apinfo(Path::join(s.aktprojekt, QStringLiteral("apinfo.dat")));
    PageControl1->setTabText(0, apinfo.readString(QStringLiteral("Bezeichnungen"),
                                                  QStringLiteral("erlaeuterung"),
                                                  QStringLiteral("Erläuterung")));
    PageControl1->setTabText(1, apinfo.readString(QStringLiteral("Bezeichnungen"),
                                                  QStringLiteral("einstufung"),
                                                  QStringLiteral("Einstufung")));
    PageControl1->setTabText(2, apinfo.readString(QStringLiteral("Bezeichnungen"),
                                                  QStringLiteral("erschw_bed"),
                                                  QStringLiteral("Erschwerende Bedingungen")));
    const QString aplatz =
        apinfo.readString(QStringLiteral("Arbeitssystem"), QStringLiteral("aplatz"));
    if (!aplatz.isEmpty())
        setWindowTitle(windowTitle() + QStringLiteral(" - ") + aplatz);

    // Markers are cleared after everything is filled, so a freshly loaded assessment counts as
    // unchanged.
    m_editor->clearMarkers();
    PanelKnoten->clear();
    PanelVerzeichnis->setText(QStringLiteral(" Verzeichnis: ") + s.aktprojekt.toLower());
    // Loading always ends outside edit mode. applyReadOnly runs last so its disabling overrides
    // the enabling done by setEditMode and setLeafEnabled.
    setEditMode(false);
    applyReadOnly();
    TreeView1->setFocus();
}

void TFBewertung::applyReadOnly()
{
    // Acts only on an archive, where it disables saving, rating and the description's text
    // modules.
    if (!m_readOnly)
        return;
    for (QWidget* w : std::initializer_list<QWidget*>{
             BtnSpeichern, BtnBearbeiten, BtnKeineEinstufung, BtnMarkierung, BtnIgnorieren,
             DrawGridBewertung, SpinEditSeverity, SpinEditLikelihood, TBSGefBeschr,
             BtnGefBeschrBearbeiten})
        w->setEnabled(false);
    TBSGefBeschr->setReadOnly(true);
    for (QLineEdit* e : {MaskEditDatum, EditBeschreibung})
        e->setReadOnly(true);
    MemoGefBeschr->setReadOnly(true);
    BtnOK->setToolTip(QStringLiteral("Schließen"));
}

void TFBewertung::applyMethod()
{
    // Talvik uses the two number fields; every other method uses the grid, set to that method.
    const int method = m_editor->method();
    if (method != MethodTalvik)
        DrawGridBewertung->setMethod(method);
    DrawGridBewertung->setVisible(method != MethodTalvik);
    PanelZahlen->setVisible(method == MethodTalvik);
    showRatingPanel();
}

QIcon TFBewertung::nodeIcon(const HazardNode* node) const
{
    // Cache key built as picture × 100 + state: picture 2 with state 5 gives 205.
    const int key = static_cast<int>(node->picture) * 100 + node->state;
    auto it = m_icons.find(key);
    if (it != m_icons.end())
        return *it;
    const qreal dpr = devicePixelRatioF();
    // The icon is 34 by 16: the state disc sits at x 0 and the folder or file icon at x 18,
    // matching the icon size given to the tree.
    QPixmap pm(QSize(34, 16) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.drawPixmap(0, 0, stateImage(node->state, 16, dpr));
    const QStyle::StandardPixmap sp =
        node->picture == NodePicture::OpenFolder     ? QStyle::SP_DirOpenIcon
        : node->picture == NodePicture::ClosedFolder ? QStyle::SP_DirClosedIcon
                                                     : QStyle::SP_FileIcon;
    p.drawPixmap(18, 0, style()->standardIcon(sp).pixmap(QSize(16, 16), dpr));
    p.end();
    const QIcon icon(pm);
    m_icons.insert(key, icon);
    return icon;
}

void TFBewertung::updateItem(QTreeWidgetItem* item, const HazardNode* node)
{
    if (!item || !node)
        return;
    // setText and setIcon emit itemChanged, and m_loading keeps that from being taken as a rename.
    ++m_loading;
    if (item->text(0) != node->caption)
        item->setText(0, node->caption);
    item->setIcon(0, nodeIcon(node));
    --m_loading;
}

void TFBewertung::buildTree()
{
    // Both the signal blocker and m_loading are needed, because itemChanged also runs through the
    // handlers guarded by m_loading.
    ++m_loading;
    const QSignalBlocker block(TreeView1);
    TreeView1->clear();
    m_items.clear();
    const auto& nodes = m_editor->tree().nodes();
    m_items.reserve(static_cast<qsizetype>(nodes.size()));
    const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled |
                                (m_editor->editMode() ? Qt::ItemIsEditable : Qt::NoItemFlags);
    QList<QTreeWidgetItem*> topLevel;
    for (HazardNode* n : nodes) {
        // Relies on nodes() listing each parent before its children: a child whose parent has no
        // item yet becomes a top-level item.
        QTreeWidgetItem* parent = n->parent() ? m_items.value(n->parent()) : nullptr;
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem;
        if (!parent)
            topLevel.append(item);
        item->setText(0, n->caption);
        item->setData(0, kNodeRole, QVariant::fromValue(static_cast<void*>(n)));
        item->setFlags(flags);
        m_items.insert(n, item);
    }
    // The top-level items are added in one call, after their subtrees are attached.
    TreeView1->addTopLevelItems(topLevel);
    // Expansion and icons are set in a second pass, once every item belongs to the view.
    for (HazardNode* n : nodes) {
        QTreeWidgetItem* item = m_items.value(n);
        if (n->hasChildren() && n->expanded)
            item->setExpanded(true);
        item->setIcon(0, nodeIcon(n));
    }
    --m_loading;
}

// ---- AssessmentEditorView ----

NodeRating TFBewertung::shownRating() const
{
    NodeRating r;
    // Description text is stored with CRLF line ends.
    r.gefBeschreibung = toStored(MemoGefBeschr->toPlainText());
    r.bilddatei = Bild->bilddatei();
    // The original file name is kept only when there is a picture.
    r.orgbilddatei = r.bilddatei.isEmpty() ? QString() : Bild->orgbilddatei();
    Massnahme->storeInto(r);
    return r;
}

void TFBewertung::showRating(const NodeRating& r, bool leaf)
{
    // The loading guard keeps the memo's textChanged signal from marking the rating as changed.
    ++m_loading;
    // Showing a node keeps the rating marker as it was.
    MemoGefBeschr->setPlainText(fromStored(r.gefBeschreibung));
    setDescriptionIcon(r.gefBeschreibung.trimmed().isEmpty() ? 0 : 1);
    Bild->ShowPictureState(r.bilddatei, r.orgbilddatei);
    Massnahme->showRating(r);
    setLeafEnabled(leaf);
    --m_loading;
}

HintTexts TFBewertung::shownHints() const
{
    // Order: Erläuterung, Einstufung, Erschwernis; showHints reads the same indices.
    return {toStored(MemoErlaeuterung->toPlainText()), toStored(MemoEinstufung->toPlainText()),
            toStored(MemoErschwernis->toPlainText())};
}

void TFBewertung::showHints(const HintTexts& hints)
{
    ++m_loading;
    MemoErlaeuterung->setPlainText(fromStored(hints[0]));
    MemoEinstufung->setPlainText(fromStored(hints[1]));
    MemoErschwernis->setPlainText(fromStored(hints[2]));
    // The modified flags are cleared so that a FocusOut does not store hints that were never
    // edited.
    for (QPlainTextEdit* m : {MemoErlaeuterung, MemoEinstufung, MemoErschwernis})
        m->document()->setModified(false);
    --m_loading;
}

void TFBewertung::markersChanged()
{
    // The status panels follow the editor's flags, which are the only source of change state.
    if (m_editor->treeChanged())
        marker()->markChanged();
    else
        marker()->clear();
    if (m_editor->ratingChanged())
        m_ratingMarker->markChanged();
    else
        m_ratingMarker->clear();
}

void TFBewertung::statesChanged(const std::vector<HazardNode*>& nodes)
{
    for (HazardNode* n : nodes)
        updateItem(itemOf(n), n);
}

bool TFBewertung::hasChanges() const
{
    // A panel counts as changed when it shows a text of at least two characters.
    return marker()->text().size() >= 2 || m_ratingMarker->text().size() >= 2;
}

// ---- Selection and display ----

void TFBewertung::setDescriptionIcon(int icon)
{
    // The last icon is cached, so typing does not reset the tab icon on every keystroke.
    if (icon == m_descriptionIcon)
        return;
    m_descriptionIcon = icon;
    PageControl2->setTabIcon(0, icon == 1 ? style()->standardIcon(QStyle::SP_FileDialogDetailedView)
                                          : QIcon());
}

void TFBewertung::setLeafEnabled(bool leaf)
{
    // m_leaf gates the description's text modules in eventFilter and BtnGefBeschrBearbeitenClick.
    m_leaf = leaf;
    const bool on = leaf && !m_readOnly;
    Massnahme->setLeaf(leaf);
    // The description stays enabled on a leaf even in an archive, so its text can be read but not
    // changed.
    MemoGefBeschr->setEnabled(leaf);
    MemoGefBeschr->setReadOnly(m_readOnly);
    Bild->setEnabled(leaf);
    for (QWidget* w :
         std::initializer_list<QWidget*>{BtnKeineEinstufung, BtnMarkierung, BtnIgnorieren,
                                         DrawGridBewertung, SpinEditSeverity, SpinEditLikelihood})
        w->setEnabled(on);
    if (!leaf)
        disableTextModuleButtons();
}

void TFBewertung::showRatingPanel()
{
    const AssessmentEditor& e = *m_editor;
    if (e.method() == MethodTalvik) {
        // Blocking signals keeps these setValue calls from reaching numbersChanged.
        const QSignalBlocker b1(SpinEditSeverity);
        const QSignalBlocker b2(SpinEditLikelihood);
        SpinEditSeverity->setValue(AssessmentEditor::shownNumber(e.lastseverity));
        SpinEditLikelihood->setValue(AssessmentEditor::shownNumber(e.lastlikelihood));
    } else {
        DrawGridBewertung->setCurrent(e.selcol, e.selrow);
    }
}

void TFBewertung::updateNodePanel(const HazardNode* node)
{
    if (!node) {
        PanelKnoten->clear();
        return;
    }
    // Shows the key of the node's data, or "- - -" when there is none, followed by the absolute
    // index, for example "Knoten-ID: 17 (4)".
    const QString id =
        node->data ? QString::number(node->data->schluessel) : QStringLiteral("- - -");
    PanelKnoten->setText(QStringLiteral("Knoten-ID: ") + id + QStringLiteral(" (") +
                         QString::number(node->absoluteIndex()) + u')');
}

void TFBewertung::updateTreeButtons()
{
    const HazardNode* n = m_editor->selected();
    const bool empty = m_editor->tree().empty();
    // Children and moving down are offered only below level 2.
    const bool deeper = n && n->level() < 2;
    BtnNeuUnter->setEnabled(!empty && deeper);
    BtnEbeneTiefer->setEnabled(!empty && deeper);
    BtnEintragText->setEnabled(!empty);
    BtnEintragLoeschen->setEnabled(!empty);
}

void TFBewertung::afterSelection()
{
    HazardNode* n = m_editor->selected();
    showRatingPanel();
    updateTreeButtons();
    updateNodePanel(n);
}

void TFBewertung::TreeView1Change(QTreeWidgetItem* current)
{
    // Ignores changes made by code and reselection of the node that is already selected.
    if (m_loading)
        return;
    HazardNode* n = nodeOf(current);
    if (!n || n == m_editor->selected())
        return;
    HourglassCursor hourglass;
    m_editor->select(n);
    afterSelection();
}

void TFBewertung::TreeView1Click(QTreeWidgetItem* item)
{
    HazardNode* n = nodeOf(item);
    updateNodePanel(n);
    // The operations themselves refuse a third level with their message.
    const bool any = n != nullptr;
    // Offered up to level 2 here, one level more than updateTreeButtons allows.
    BtnNeuUnter->setEnabled(any && n->level() < 3);
    BtnEbeneTiefer->setEnabled(any && n->level() < 3);
}

void TFBewertung::selectNode(HazardNode* node)
{
    if (!node)
        return;
    QTreeWidgetItem* item = itemOf(node);
    if (!item)
        return;
    // When the item is already current, currentItemChanged will not fire, so a different editor
    // selection is synchronised here.
    if (TreeView1->currentItem() == item && node != m_editor->selected()) {
        m_editor->select(node);
        afterSelection();
    }
    TreeView1->setCurrentItem(item);
    TreeView1->scrollToItem(item);
}

void TFBewertung::disableTextModuleButtons()
{
    TBSGefBeschr->setField(nullptr);
    BtnGefBeschrBearbeiten->setEnabled(false);
    Massnahme->disableTextModuleButtons();
}

bool TFBewertung::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    if (t == QEvent::FocusIn || t == QEvent::MouseButtonPress) {
        // The description becomes the module target only on an editable leaf.
        if (watched == MemoGefBeschr || watched == MemoGefBeschr->viewport()) {
            if (!m_readOnly && m_leaf) {
                Massnahme->disableTextModuleButtons();
                TBSGefBeschr->setField(MemoGefBeschr);
                BtnGefBeschrBearbeiten->setEnabled(true);
            }
        } else if (watched == TreeView1 || watched == DrawGridBewertung ||
                   watched == MaskEditDatum || watched == EditBeschreibung ||
                   watched == SpinEditSeverity || watched == SpinEditLikelihood) {
            disableTextModuleButtons();
            // With an empty tree no selection updates the buttons, so focusing the tree does it.
            if (watched == TreeView1 && m_editor->tree().empty())
                updateTreeButtons();
        }
    } else if (t == QEvent::FocusOut && m_editor->editMode()) {
        auto* memo = qobject_cast<QPlainTextEdit*>(watched);
        if (memo &&
            (memo == MemoErlaeuterung || memo == MemoEinstufung || memo == MemoErschwernis) &&
            memo->document()->isModified()) {
            m_editor->storeHints();
            memo->document()->setModified(false);
        }
    }
    return EditDialog::eventFilter(watched, event);
}

// ---- Rating ----

void TFBewertung::ratingFieldChanged()
{
    if (!m_loading)
        m_editor->markRatingChanged();
}

void TFBewertung::DrawGridBewertungClick(int spalte, int zeile)
{
    // The grid then shows the cell the editor settled on, which can differ from the clicked cell.
    m_editor->gridClicked(spalte, zeile);
    DrawGridBewertung->setCurrent(m_editor->selcol, m_editor->selrow);
    disableTextModuleButtons();
}

void TFBewertung::SpinEditChange()
{
    if (m_loading)
        return;
    m_editor->numbersChanged(SpinEditSeverity->value(), SpinEditLikelihood->value());
}

void TFBewertung::BtnKeineEinstufungClick()
{
    // After a code is set the panel is refreshed and the focus goes back to the tree for
    // navigation.
    m_editor->setCode(kUnrated);
    showRatingPanel();
    TreeView1->setFocus();
}

void TFBewertung::BtnMarkierungClick()
{
    m_editor->setCode(kMarked);
    showRatingPanel();
    TreeView1->setFocus();
}

void TFBewertung::BtnIgnorierenClick()
{
    m_editor->setCode(kIgnored);
    showRatingPanel();
    TreeView1->setFocus();
}

void TFBewertung::BtnGefBeschrBearbeitenClick()
{
    if (m_readOnly || !m_leaf)
        return;
    // The rating counts as changed only when the memo editor reports a change.
    if (EditInMemoEditor(MemoGefBeschr, PageControl2->tabText(0)))
        m_editor->markRatingChanged();
}

// ---- Navigation ----

void TFBewertung::BtnNachfolgerClick()
{
    // A null result at the end of the tree leaves the selection unchanged.
    selectNode(m_editor->nextNode());
    TreeView1->viewport()->update();
    TreeView1->setFocus();
}

void TFBewertung::BtnVorgaengerClick()
{
    selectNode(m_editor->previousNode());
    TreeView1->viewport()->update();
    TreeView1->setFocus();
}

// ---- Saving and closing ----

void TFBewertung::reportSaveFailure(bool declined, const QString& failedFile)
{
    // A declined overwrite and a failure with its own message need no further word.
    if (!declined && !failedFile.isEmpty())
        services().error(WriteError(failedFile).text());
}

void TFBewertung::BtnSpeichernClick()
{
    // Saving is refused in an archive.
    if (m_readOnly)
        return;
    HourglassCursor hourglass;
    bool declined = false;
    QString failedFile;
    if (!m_editor->save(&declined, &failedFile)) {
        reportSaveFailure(declined, failedFile);
        return;
    }
    // After a successful save, the picture page commits using the names the saved assessment still
    // uses.
    Bild->commit(m_editor->pictureNamesInUse());
}

void TFBewertung::saveData()
{
    if (m_readOnly)
        return;
    HourglassCursor hourglass;
    for (QPushButton* b : {BtnOK, BtnAbbrechen, BtnSpeichern})
        b->setEnabled(false);
    AssessmentHeader& h = m_editor->header;
    // displayText keeps the mask's blanks, so a partly typed date is stored as shown.
    h.datum = MaskEditDatum->displayText();
    h.beschreibung = EditBeschreibung->text();
    h.mzusatz = Massnahme->areaNames();
    bool declined = false;
    QString failedFile;
    // The hint page height is passed along with the save.
    const bool saved = m_editor->saveOnClose(PageControl1->height(), &declined, &failedFile);
    for (QPushButton* b : {BtnOK, BtnAbbrechen, BtnSpeichern})
        b->setEnabled(true);
    if (!saved) {
        // A file failure without its own message goes up as a WriteError; a declined overwrite or
        // a failure already reported keeps the window open.
        if (!declined && !failedFile.isEmpty())
            throw WriteError(failedFile);
        keepOpen();
        return;
    }
    Bild->commit(m_editor->pictureNamesInUse());
}

void TFBewertung::closeData()
{
    for (QPushButton* b : {BtnOK, BtnAbbrechen, BtnSpeichern, BtnVorgaenger, BtnNachfolger,
                           BtnProfil, BtnBearbeiten})
        b->setEnabled(false);
    // Picture changes are rolled back unless the window closes with OK or is read-only.
    if (!okpressed && !m_readOnly)
        Bild->rollback();
    m_editor->close();
}

// ---- Profile and template ----

void TFBewertung::BtnProfilClick()
{
    // The profile reads the working copy: it shows the rating being edited.
    m_editor->writeShownRating();
    Q_EMIT profilRequested(bewertungsschluessel);
}

void TFBewertung::BtnVorlageClick()
{
    Q_EMIT vorlageRequested(bewertungsschluessel);
}

// ---- Edit mode ----

void TFBewertung::setEditMode(bool on)
{
    // Edit mode is forced off in an archive.
    on = on && !m_readOnly;
    m_editor->setEditMode(on);
    BtnBearbeiten->setChecked(on);
    BtnBearbeiten->setIcon(style()->standardIcon(on ? QStyle::SP_DialogApplyButton
                                                    : QStyle::SP_FileDialogContentsView));
    PanelBearbeiten->setVisible(on);
    // The method can change only in edit mode and while MethodChoiceLocked is false.
    ComboBoxMethode->setEnabled(on && !MethodChoiceLocked);
    Massnahme->setEditMode(on);
    const QPalette base = palette();
    for (QPlainTextEdit* m : {MemoErlaeuterung, MemoEinstufung, MemoErschwernis}) {
        m->setReadOnly(!on);
        QPalette pal = m->palette();
        // Outside edit mode, the hint memos take the tooltip colours, setting them apart from
        // editable fields.
        pal.setColor(QPalette::Base,
                     on ? base.color(QPalette::Base) : base.color(QPalette::ToolTipBase));
        pal.setColor(QPalette::Text,
                     on ? base.color(QPalette::Text) : base.color(QPalette::ToolTipText));
        m->setPalette(pal);
    }
    // setFlags emits itemChanged, which m_loading keeps from being taken as a rename.
    ++m_loading;
    const Qt::ItemFlags flags =
        Qt::ItemIsSelectable | Qt::ItemIsEnabled | (on ? Qt::ItemIsEditable : Qt::NoItemFlags);
    for (QTreeWidgetItem* item : std::as_const(m_items))
        item->setFlags(flags);
    --m_loading;
    updateTreeButtons();
}

void TFBewertung::BtnBearbeitenClick()
{
    setEditMode(!m_editor->editMode());
}

void TFBewertung::ComboBoxMethodeChange(int index)
{
    // Index -1, as sent when the combo box is cleared, is ignored along with changes made during
    // loading.
    if (m_loading || index < 0)
        return;
    m_editor->setMethod(index);
    applyMethod();
}

void TFBewertung::treeOperation(HazardNode* (AssessmentEditor::*op)())
{
    // A null result means the editor refused the operation, and the tree is left as it is.
    HazardNode* n = ((*m_editor).*op)();
    if (!n)
        return;
    buildTree();
    // The new node is shown, then its caption opened for editing.
    m_editor->select(n);
    // Making the item current under m_loading keeps TreeView1Change from selecting it a second
    // time.
    ++m_loading;
    TreeView1->setCurrentItem(itemOf(n));
    --m_loading;
    afterSelection();
    if (QTreeWidgetItem* item = itemOf(n)) {
        TreeView1->scrollToItem(item);
        TreeView1->setFocus();
        TreeView1->editItem(item, 0);
    }
}

void TFBewertung::BtnNeuVorherClick()
{
    treeOperation(&AssessmentEditor::insertBefore);
}
void TFBewertung::BtnNeuNachherClick()
{
    treeOperation(&AssessmentEditor::insertAfter);
}
void TFBewertung::BtnNeuUnterClick()
{
    treeOperation(&AssessmentEditor::addChild);
}
void TFBewertung::BtnEbeneTieferClick()
{
    treeOperation(&AssessmentEditor::moveDown);
}

void TFBewertung::BtnEintragTextClick()
{
    // Refreshes the item only when a rename happened.
    if (m_editor->askRename())
        updateItem(itemOf(m_editor->selected()), m_editor->selected());
}

void TFBewertung::BtnEintragLoeschenClick()
{
    bool deleted = false;
    // Returns the node to show next, with the flag set when something was deleted.
    HazardNode* next = m_editor->deleteSelected(&deleted);
    if (!deleted)
        return;
    buildTree();
    if (next) {
        m_editor->select(next);
        ++m_loading;
        TreeView1->setCurrentItem(itemOf(next));
        --m_loading;
        afterSelection();
    } else {
        // Without a next node the tree is empty: the node panel is cleared and the leaf fields are
        // disabled.
        updateTreeButtons();
        updateNodePanel(nullptr);
        setLeafEnabled(false);
    }
    TreeView1->setFocus();
}

} // namespace velor

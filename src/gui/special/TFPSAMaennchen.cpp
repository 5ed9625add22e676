/*
 * Edits the personal protective equipment sheet of one assessment: nine region lists around a
 * person figure, remarks, a free description, linked files and print settings. The first show
 * calls loadData. Unless an archive is open, it opens a WorkingCopy of the committed .dat file and
 * fills the form from it, and reads the print settings from a separate .lmd file. User edits go
 * through m_loading-guarded handlers: psaChanged marks the assessment dirty, while druckChanged
 * only sets a status label that hasChanges also counts. saveData writes the lists, memo and linked
 * files into the copy and commits it, while closeData writes the print settings to the .lmd and
 * closes the copy. Print and PDF output are built from the current controls, not from disk.
 */
#include "gui/special/TFPSAMaennchen.h"

#include "app/PrgSettings.h"
#include "app/WorkSystemInfo.h"
#include "gui/common/DirtyMarker.h"
#include "gui/common/LogoGroup.h"
#include "gui/common/ScreenSize.h"
#include "gui/report/ReportOutput.h"
#include "gui/report/TFRavePrintDlg.h"
#include "gui/special/TFPSAVerw.h"
#include "gui/text/RunDialog.h"
#include "gui/text/TextModuleButtons.h"
#include "gui/worksystem/LinkedFileList.h"
#include "ini/IniFile.h"
#include "ini/KeyedFile.h"
#include "ini/LineList.h"
#include "ini/WorkingCopy.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"
#include "report/GridSetup.h"
#include "report/PsaSheet.h"
#include "report/ReportCanvas.h"
#include "special/PersonFigure.h"
#include "text/DocumentFormat.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace velor {
namespace {

// List entry colours: red for entries PsaIsPermanent reports as permanent, green for all others,
// matching the legend labels under the region grid.
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 128, 0);

// Creates a push button with a Latin-1 object name; a tooltip is set only when a non-empty hint is
// passed.
QPushButton* button(QWidget* parent, const char* name, const QString& text, const QString& hint = {})
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

// Flat auto-raise tool button, used for the four per-region actions.
QToolButton* toolButton(QWidget* parent, const QString& name, const QString& text, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    return b;
}

QLineEdit* edit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// Margin spin box in millimetres, limited to 0..99; QSpinBox clamps any value outside this range,
// for example one read from a print format file.
QSpinBox* margin(QWidget* parent, const char* name)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(0, 99);
    s->setSuffix(QStringLiteral(" mm"));
    return s;
}

// Templates (.psa) and print formats (.dfd) are both offered in the dfvpfad folder of the program
// settings; logos come from its "Bilder" subfolder.
QString printFormatsDir()
{
    return prg().dfvpfad;
}

QString logoDir()
{
    return Path::join(prg().dfvpfad, QStringLiteral("Bilder"));
}

} // namespace

TFPSAMaennchen::TFPSAMaennchen(QWidget* parent) : EditDialog(parent)
{
    setObjectName(QStringLiteral("TFPSAMaennchen"));
    setWindowTitle(QStringLiteral("Pers. Schutzausrüstung"));
    marker()->setChangedText(QStringLiteral("PSA geändert"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    contentLayout()->addWidget(PageControl1, 1);

    // The sheet: nine regions around the person.
    auto* tabPsa = new QWidget;
    tabPsa->setObjectName(QStringLiteral("TabPSA"));
    auto* psaLayout = new QVBoxLayout(tabPsa);
    auto* grid = new QGridLayout;
    // Row and column of each region's group box in a four-row, three-column grid. Column 1 of rows
    // 1..3 is left free because the person figure is placed at (1,1) spanning three rows.
    const int gridPos[kPsaRegionen][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 2},
                                          {2, 0}, {2, 2}, {3, 0}, {3, 2}};
    for (int r = 0; r < kPsaRegionen; ++r) {
        Region& g = Regionen[static_cast<size_t>(r)];
        // Object names take a "0" prefix before the index, so region 4 gets "GroupBox04",
        // "ListBox04", "SBtnEdit04" and so on.
        const QString n = QStringLiteral("0%1").arg(r);
        g.GroupBox = new QGroupBox(PsaRegionCaptions()[static_cast<size_t>(r)], tabPsa);
        g.GroupBox->setObjectName(QStringLiteral("GroupBox") + n);
        auto* box = new QHBoxLayout(g.GroupBox);
        g.ListBox = new QListWidget(g.GroupBox);
        g.ListBox->setObjectName(QStringLiteral("ListBox") + n);
        box->addWidget(g.ListBox, 1);
        auto* btns = new QVBoxLayout;
        // Region 0's edit button is labelled as editing and all others as adding, but every edit
        // button calls editRegion.
        g.SBtnEdit = toolButton(g.GroupBox, QStringLiteral("SBtnEdit") + n, QStringLiteral("…"),
                                r == 0 ? QStringLiteral("PSA bearbeiten") : QStringLiteral("PSA hinzufügen"));
        g.SBtnAdd = toolButton(g.GroupBox, QStringLiteral("SBtnAdd") + n, QStringLiteral("+"),
                               QStringLiteral("PSA hinzufügen"));
        g.SBtnToggle = toolButton(g.GroupBox, QStringLiteral("SBtnToggle") + n, QStringLiteral("±"),
                                  QStringLiteral("Rot und Grün vertauschen"));
        g.SBtnRemove = toolButton(g.GroupBox, QStringLiteral("SBtnRemove") + n, QStringLiteral("–"),
                                  QStringLiteral("PSA entfernen"));
        for (QToolButton* b : {g.SBtnEdit, g.SBtnAdd, g.SBtnToggle, g.SBtnRemove})
            btns->addWidget(b);
        btns->addStretch(1);
        box->addLayout(btns);
        grid->addWidget(g.GroupBox, gridPos[r][0], gridPos[r][1]);
        // r is captured by value, so each lambda acts on its own region; a double-click in the
        // list opens the same editor as the "…" button.
        connect(g.SBtnEdit, &QToolButton::clicked, this, [this, r] { editRegion(r); });
        connect(g.ListBox, &QListWidget::itemDoubleClicked, this, [this, r] { editRegion(r); });
        connect(g.SBtnAdd, &QToolButton::clicked, this, [this, r] { addToRegion(r); });
        connect(g.SBtnToggle, &QToolButton::clicked, this, [this, r] { toggleInRegion(r); });
        connect(g.SBtnRemove, &QToolButton::clicked, this, [this, r] { removeFromRegion(r); });
    }
    ImagePerson = new QLabel(tabPsa);
    ImagePerson->setObjectName(QStringLiteral("ImagePerson"));
    ImagePerson->setAlignment(Qt::AlignCenter);
    // The person figure is drawn once, at 130 by 260 pixels, and never redrawn.
    ImagePerson->setPixmap(QPixmap::fromImage(PersonFigure::draw(QSize(130, 260))));
    grid->addWidget(ImagePerson, 1, 1, 3, 1);
    for (int c = 0; c < 3; ++c)
        grid->setColumnStretch(c, 1);
    psaLayout->addLayout(grid, 1);
    auto* bottom = new QHBoxLayout;
    auto* remarks = new QVBoxLayout;
    remarks->addWidget(new QLabel(QStringLiteral("Bemerkungen"), tabPsa));
    MemoBemerkungen = new QPlainTextEdit(tabPsa);
    MemoBemerkungen->setObjectName(QStringLiteral("MemoBemerkungen"));
    MemoBemerkungen->setMaximumHeight(80);
    remarks->addWidget(MemoBemerkungen);
    bottom->addLayout(remarks, 1);
    auto* side = new QVBoxLayout;
    auto* red = new QLabel(QStringLiteral("rot = ständig getragene PSA"), tabPsa);
    red->setStyleSheet(QStringLiteral("color: red"));
    auto* green = new QLabel(QStringLiteral("grün = bei bestimmten Arbeiten getragene PSA"), tabPsa);
    green->setStyleSheet(QStringLiteral("color: green"));
    side->addWidget(red);
    side->addWidget(green);
    BtnVorlageLaden = button(tabPsa, "BtnVorlageLaden", QStringLiteral("PSA-Vorlage laden"),
                             QStringLiteral("PSA-Zusammenstellung laden"));
    BtnVorlageSpeichern = button(tabPsa, "BtnVorlageSpeichern", QStringLiteral("Vorlage speichern"),
                                 QStringLiteral("PSA-Zusammenstellung als Vorlage speichern"));
    side->addWidget(BtnVorlageLaden);
    side->addWidget(BtnVorlageSpeichern);
    bottom->addLayout(side);
    psaLayout->addLayout(bottom);
    PageControl1->addTab(tabPsa, QStringLiteral("Pers. Schutzausrüstung"));

    // Print settings.
    auto* tabDruck = new QWidget;
    tabDruck->setObjectName(QStringLiteral("TabDruck"));
    auto* druckLayout = new QVBoxLayout(tabDruck);
    auto* logos = new QHBoxLayout;
    LogoL = new LogoGroup(QStringLiteral("Druck: Logo oben links"), QStringLiteral("L"), tabDruck);
    LogoR = new LogoGroup(QStringLiteral("Druck: Logo oben rechts"), QStringLiteral("R"), tabDruck);
    logos->addWidget(LogoL);
    logos->addWidget(LogoR);
    druckLayout->addLayout(logos);
    auto* fields = new QHBoxLayout;
    auto* texts = new QFormLayout;
    EditRotePSA = edit(tabDruck, "EditRotePSA");
    EditGruenePSA = edit(tabDruck, "EditGruenePSA");
    EditGenehmigt = edit(tabDruck, "EditGenehmigt");
    EditVorgesetzter = edit(tabDruck, "EditVorgesetzter");
    EditSIFA = edit(tabDruck, "EditSIFA");
    texts->addRow(QStringLiteral("Rote PSA"), EditRotePSA);
    texts->addRow(QStringLiteral("Grüne PSA"), EditGruenePSA);
    texts->addRow(QStringLiteral("Genehmigt"), EditGenehmigt);
    texts->addRow(QStringLiteral("Vorgesetzter"), EditVorgesetzter);
    texts->addRow(QStringLiteral("Sicherheitsfachkraft"), EditSIFA);
    fields->addLayout(texts, 2);
    auto* checks = new QVBoxLayout;
    CheckBoxPreview = new QCheckBox(QStringLiteral("Druckvorschau"), tabDruck);
    CheckBoxPreview->setObjectName(QStringLiteral("CheckBoxPreview"));
    CheckBoxBemerkungen = new QCheckBox(QStringLiteral("Bemerkungen ausdrucken"), tabDruck);
    CheckBoxBemerkungen->setObjectName(QStringLiteral("CheckBoxBemerkungen"));
    CheckBoxSeitenfuss =
        new QCheckBox(QStringLiteral("Genehmigungsfelder am Seitenfuß ausdrucken"), tabDruck);
    CheckBoxSeitenfuss->setObjectName(QStringLiteral("CheckBoxSeitenfuss"));
    checks->addWidget(CheckBoxPreview);
    checks->addWidget(CheckBoxBemerkungen);
    checks->addWidget(CheckBoxSeitenfuss);
    auto* margins = new QGroupBox(QStringLiteral("Ränder"), tabDruck);
    auto* mf = new QFormLayout(margins);
    SpinEditRandR = margin(margins, "SpinEditRandR");
    SpinEditRandL = margin(margins, "SpinEditRandL");
    SpinEditRandO = margin(margins, "SpinEditRandO");
    SpinEditRandU = margin(margins, "SpinEditRandU");
    mf->addRow(QStringLiteral("Rechts"), SpinEditRandR);
    mf->addRow(QStringLiteral("Links"), SpinEditRandL);
    mf->addRow(QStringLiteral("Oben"), SpinEditRandO);
    mf->addRow(QStringLiteral("Unten"), SpinEditRandU);
    BtnStandardRaender = button(margins, "BtnStandardRaender", QStringLiteral("Standard-Ränder setzen"));
    mf->addRow(BtnStandardRaender);
    checks->addWidget(margins);
    checks->addStretch(1);
    fields->addLayout(checks, 1);
    druckLayout->addLayout(fields);
    auto* formats = new QHBoxLayout;
    BtnDFVLaden = button(tabDruck, "BtnDFVLaden", QStringLiteral("Druckformat laden"));
    BtnDFVSpeichern = button(tabDruck, "BtnDFVSpeichern", QStringLiteral("Druckformat speichern"));
    formats->addWidget(BtnDFVLaden);
    formats->addWidget(BtnDFVSpeichern);
    formats->addStretch(1);
    druckLayout->addLayout(formats);
    druckLayout->addStretch(1);
    PageControl1->addTab(tabDruck, QStringLiteral("Druckformat"));

    auto* tabDateien = new QWidget;
    tabDateien->setObjectName(QStringLiteral("TabDateien"));
    auto* docLayout = new QVBoxLayout(tabDateien);
    Dokumente = new LinkedFileList(QStringLiteral("StringGridPSAD"), tabDateien);
    docLayout->addWidget(Dokumente);
    PageControl1->addTab(tabDateien, QStringLiteral("Verknüpfte Dateien"));

    auto* tabMemo = new QWidget;
    tabMemo->setObjectName(QStringLiteral("TabBeschreibung"));
    auto* memoLayout = new QVBoxLayout(tabMemo);
    MemoPSA = new QPlainTextEdit(tabMemo);
    MemoPSA->setObjectName(QStringLiteral("MemoPSA"));
    memoLayout->addWidget(MemoPSA, 1);
    TextModules = new TextModuleButtons(tabMemo);
    TextModules->setField(MemoPSA);
    memoLayout->addWidget(TextModules);
    PageControl1->addTab(tabMemo, QStringLiteral("Freie Beschreibung"));

    auto* buttons = new QHBoxLayout;
    BtnDruck = button(this, "BtnDruck", QStringLiteral("Drucken"),
                      QStringLiteral("Getragene PSA auf Drucker ausgeben"));
    BtnPDF = button(this, "BtnPDF", QStringLiteral("PDF-Dokument"));
    BtnKopieren = button(this, "BtnKopieren", QStringLiteral("&Kopieren"));
    BtnOK = button(this, "BtnOK", QStringLiteral("OK"), QStringLiteral("Änderungen speichern"));
    BtnAbbrechen = button(this, "BtnAbbrechen", QStringLiteral("Abbrechen"));
    buttons->addWidget(BtnDruck);
    buttons->addWidget(BtnPDF);
    buttons->addWidget(BtnKopieren);
    buttons->addStretch(1);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnAbbrechen);
    contentLayout()->addLayout(buttons);

    // A non-empty LabelDruckGeaendert is the only record of unsaved print changes; hasChanges and
    // BtnDFVLadenClick both test its text.
    LabelDruckGeaendert = new QLabel(statusBar());
    LabelDruckGeaendert->setObjectName(QStringLiteral("LabelDruckGeaendert"));
    LabelVorlage = new QLabel(statusBar());
    LabelVorlage->setObjectName(QStringLiteral("LabelVorlage"));
    LabelDruckformat = new QLabel(statusBar());
    LabelDruckformat->setObjectName(QStringLiteral("LabelDruckformat"));
    statusBar()->addWidget(LabelDruckGeaendert);
    statusBar()->addWidget(LabelVorlage, 1);
    statusBar()->addWidget(LabelDruckformat, 1);

    connect(BtnOK, &QPushButton::clicked, this, &EditDialog::okClicked);
    connect(BtnAbbrechen, &QPushButton::clicked, this, &QDialog::close);
    connect(BtnVorlageLaden, &QPushButton::clicked, this, &TFPSAMaennchen::BtnVorlageLadenClick);
    connect(BtnVorlageSpeichern, &QPushButton::clicked, this, &TFPSAMaennchen::BtnVorlageSpeichernClick);
    connect(BtnDFVLaden, &QPushButton::clicked, this, &TFPSAMaennchen::BtnDFVLadenClick);
    connect(BtnDFVSpeichern, &QPushButton::clicked, this, &TFPSAMaennchen::BtnDFVSpeichernClick);
    connect(BtnStandardRaender, &QPushButton::clicked, this, &TFPSAMaennchen::BtnStandardRaenderClick);
    connect(BtnDruck, &QPushButton::clicked, this, &TFPSAMaennchen::BtnDruckClick);
    connect(BtnPDF, &QPushButton::clicked, this, &TFPSAMaennchen::BtnPDFClick);
    connect(BtnKopieren, &QPushButton::clicked, this, &TFPSAMaennchen::BtnKopierenClick);
    // The enabled state of the template and copy buttons depends on the current tab, so it is
    // recomputed on every tab switch.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { updateButtons(); });
    // setPlainText during loading also emits textChanged; the m_loading check keeps loadData and
    // setBlatt from marking the assessment changed.
    connect(MemoBemerkungen, &QPlainTextEdit::textChanged, this, [this] { if (!m_loading) psaChanged(); });
    connect(MemoPSA, &QPlainTextEdit::textChanged, this, [this] { if (!m_loading) psaChanged(); });
    connect(Dokumente, &LinkedFileList::changed, this, &TFPSAMaennchen::psaChanged);
    connect(TextModules, &TextModuleButtons::inserted, this, &TFPSAMaennchen::psaChanged);
    for (LogoGroup* l : {LogoL, LogoR})
        connect(l, &LogoGroup::changed, this, [this] { if (!m_loading) druckChanged(); });
    // textEdited fires only on user typing and never on setText, so these connections need no
    // m_loading guard. toggled and valueChanged also fire on programmatic changes, which is why
    // those connections are guarded.
    for (QLineEdit* e : {EditRotePSA, EditGruenePSA, EditGenehmigt, EditVorgesetzter, EditSIFA})
        connect(e, &QLineEdit::textEdited, this, &TFPSAMaennchen::druckChanged);
    for (QCheckBox* c : {CheckBoxPreview, CheckBoxBemerkungen, CheckBoxSeitenfuss})
        connect(c, &QCheckBox::toggled, this, [this] { if (!m_loading) druckChanged(); });
    for (QSpinBox* s : {SpinEditRandR, SpinEditRandL, SpinEditRandO, SpinEditRandU})
        connect(s, &QSpinBox::valueChanged, this, [this] { if (!m_loading) druckChanged(); });
}

TFPSAMaennchen::~TFPSAMaennchen() = default;

// Returns the working copy's path once that file exists on disk, else the committed
// <bewertungsid>.dat in the project folder. In archive mode m_copy is null, so reads always go to
// the committed file.
QString TFPSAMaennchen::datei() const
{
    if (m_copy && Fs::isFile(m_copy->path()))
        return m_copy->path();
    return Path::join(prg().aktprojekt, bewertungsid + QStringLiteral(".dat"));
}

// Print settings live in a separate .lmd file beside the .dat, outside the working copy; closeData
// writes it directly.
QString TFPSAMaennchen::lmdDatei() const
{
    return Path::join(prg().aktprojekt, bewertungsid + QStringLiteral(".lmd"));
}

// loadData sets m_loaded first, so a later show of the same dialog does not reload the files and
// drop edits.
void TFPSAMaennchen::showEvent(QShowEvent* event)
{
    EditDialog::showEvent(event);
    if (!m_loaded)
        loadData();
}

// Rebuilds the list from stored entries, skipping empty strings. Each item shows PsaItemText of
// the entry but keeps the raw entry in Qt::UserRole, from which PsaIsPermanent picks the colour.
void TFPSAMaennchen::fillList(int r, const QStringList& list)
{
    QListWidget* l = Regionen[static_cast<size_t>(r)].ListBox;
    l->clear();
    for (const QString& item : list) {
        if (item.isEmpty())
            continue;
        auto* it = new QListWidgetItem(PsaItemText(item), l);
        it->setData(Qt::UserRole, item);
        it->setForeground(PsaIsPermanent(item) ? kRed : kGreen);
    }
}

// Returns the raw UserRole entries in list order. Since fillList drops only empty strings, list
// rows and the returned indices correspond one to one.
QStringList TFPSAMaennchen::items(int r) const
{
    QStringList list;
    const QListWidget* l = Regionen[static_cast<size_t>(r)].ListBox;
    for (int i = 0; i < l->count(); ++i)
        list << l->item(i)->data(Qt::UserRole).toString();
    return list;
}

// Only the nine region lists and the remarks form the sheet; the free description in MemoPSA is
// stored separately by saveData.
TPsaBlatt TFPSAMaennchen::blatt() const
{
    TPsaBlatt b;
    for (int r = 0; r < kPsaRegionen; ++r)
        b.regionen[static_cast<size_t>(r)] = items(r);
    b.bemerkungen = documentText(*MemoBemerkungen->document());
    return b;
}

// m_loading is restored to its old value rather than cleared, so a call from inside loadData stays
// guarded. Callers that want a change mark, such as BtnVorlageLadenClick, call psaChanged
// themselves.
void TFPSAMaennchen::setBlatt(const TPsaBlatt& b)
{
    const bool was = m_loading;
    m_loading = true;
    for (int r = 0; r < kPsaRegionen; ++r)
        fillList(r, b.regionen[static_cast<size_t>(r)]);
    MemoBemerkungen->setPlainText(b.bemerkungen);
    m_loading = was;
}

// Snapshot of every control on the print tab, used both for writing format files and for building
// output.
TPsaDruck TFPSAMaennchen::druck() const
{
    TPsaDruck d;
    d.logoLDatei = LogoL->name();
    d.logoLDruck = LogoL->print();
    d.logoLBreite = LogoL->maxWidth();
    d.logoRDatei = LogoR->name();
    d.logoRDruck = LogoR->print();
    d.logoRBreite = LogoR->maxWidth();
    d.redcaption = EditRotePSA->text();
    d.greencaption = EditGruenePSA->text();
    d.genehmigt = EditGenehmigt->text();
    d.vorgesetzter = EditVorgesetzter->text();
    d.sifa = EditSIFA->text();
    d.preview = CheckBoxPreview->isChecked();
    d.notes = CheckBoxBemerkungen->isChecked();
    d.footer = CheckBoxSeitenfuss->isChecked();
    d.randR = SpinEditRandR->value();
    d.randL = SpinEditRandL->value();
    d.randO = SpinEditRandO->value();
    d.randU = SpinEditRandU->value();
    return d;
}

// Same guard pattern as setBlatt: the checkbox and spin box signals fired here do not flag print
// changes.
void TFPSAMaennchen::setDruck(const TPsaDruck& d)
{
    const bool was = m_loading;
    m_loading = true;
    LogoL->setValues(d.logoLDatei, d.logoLDruck, d.logoLBreite);
    LogoR->setValues(d.logoRDatei, d.logoRDruck, d.logoRBreite);
    EditRotePSA->setText(d.redcaption);
    EditGruenePSA->setText(d.greencaption);
    EditGenehmigt->setText(d.genehmigt);
    EditVorgesetzter->setText(d.vorgesetzter);
    EditSIFA->setText(d.sifa);
    CheckBoxPreview->setChecked(d.preview);
    CheckBoxBemerkungen->setChecked(d.notes);
    CheckBoxSeitenfuss->setChecked(d.footer);
    SpinEditRandR->setValue(d.randR);
    SpinEditRandL->setValue(d.randL);
    SpinEditRandO->setValue(d.randO);
    SpinEditRandU->setValue(d.randU);
    m_loading = was;
}

// Order matters: the working copy is opened before datei() is asked, so the form reads the copy.
// If opening fails because the copy is busy, the dialog refuses and returns with the form
// unfilled. Any other failure continues with datei() falling back to the committed file.
void TFPSAMaennchen::loadData()
{
    m_loaded = true;
    okpressed = false;
    m_loading = true;
    resizeToScreen(this, 0.9, 0.9);
    const TPrgSettings& s = prg();
    const bool ro = s.isarchiv;
    const QString committed = Path::join(s.aktprojekt, bewertungsid + QStringLiteral(".dat"));
    // Drops any working copy left from an earlier load before a new one is made.
    m_copy.reset();
    if (!ro) {
        m_copy = std::make_unique<WorkingCopy>(committed);
        if (!m_copy->open() && m_copy->busy()) {
            m_loading = false;
            refuseToOpen();
            return;
        }
    }
    const QString file = datei();
    // Linked files are stored in kPsaDocSection of the same file, with the files themselves under
    // the project's "Dateien" folder.
    Dokumente->setStorage(file, kPsaDocSection);
    Dokumente->setFilesDirectory(Path::join(s.aktprojekt, QStringLiteral("Dateien")));
    Dokumente->load();
    setBlatt(ReadPsaBlatt(file));
    MemoBemerkungen->setFont(MemoFieldFont());
    MemoPSA->setFont(MemoFieldFont());
    // The free description is stored as a line list in kPsaMemoSection and joined back into one
    // text here.
    MemoPSA->setPlainText(LineList::join(LineList::read(IniFile(file), kPsaMemoSection)));
    LogoL->setPictureDir(logoDir());
    LogoR->setPictureDir(logoDir());
    // Print settings come from the assessment's own .lmd rather than from a named print format,
    // which is why LabelDruckformat is cleared further down.
    setDruck(ReadPsaDruck(lmdDatei()));

    QString caption = QStringLiteral("PSA");
    // Title becomes "PSA - <aplatz>" when apinfo.dat holds an aplatz entry for the work system,
    // else the default caption.
    const QString aplatz = IniFile(Path::join(s.aktprojekt, QStringLiteral("apinfo.dat")))
                               .readString(QStringLiteral("Arbeitssystem"), QStringLiteral("aplatz"));
    setWindowTitle(aplatz.isEmpty() ? QStringLiteral("Pers. Schutzausrüstung")
                                    : caption + QStringLiteral(" - ") + aplatz);
    // In archive mode OK is disabled and text fields are read-only. The lists stay enabled so
    // entries can be selected, but every editing action stops at archiveRefuses.
    BtnOK->setEnabled(!ro);
    for (const Region& g : Regionen)
        g.ListBox->setEnabled(true);
    MemoBemerkungen->setReadOnly(ro);
    MemoPSA->setReadOnly(ro);
    Dokumente->setReadOnly(ro);
    TextModules->setReadOnly(ro);
    LogoL->setReadOnly(ro);
    LogoR->setReadOnly(ro);
    // Change markers and status labels are cleared after the controls are filled, so a fresh load
    // shows no pending changes.
    marker()->clear();
    LabelDruckGeaendert->clear();
    LabelVorlage->clear();
    LabelDruckformat->clear();
    PageControl1->setCurrentIndex(0);
    updateButtons();
    m_loading = false;
}

// Marks the assessment itself changed. Print changes go through druckChanged instead, because they
// are saved to the .lmd and not by saveData.
void TFPSAMaennchen::psaChanged()
{
    if (!m_loading)
        markChanged();
}

void TFPSAMaennchen::druckChanged()
{
    if (!m_loading)
        LabelDruckGeaendert->setText(QStringLiteral("Druckformat geändert"));
}

// Unsaved print settings count as changes too, so the base dialog's change check also sees them.
bool TFPSAMaennchen::hasChanges() const
{
    return EditDialog::hasChanges() || !LabelDruckGeaendert->text().isEmpty();
}

// Shows the archive message and returns true only when an archive is open; each editing action
// calls this first.
bool TFPSAMaennchen::archiveRefuses()
{
    if (!prg().isarchiv)
        return false;
    services().messageBox(QStringLiteral("Archive können nicht bearbeitet werden."),
                          MsgIcon::Information, MsgButtons::Ok);
    return true;
}

// Hands the region's raw entries to TFPSAVerw with the region code as inikey. The list is replaced
// only when the dialog returns mrOk and also reports okpressed.
void TFPSAMaennchen::editRegion(int r)
{
    if (archiveRefuses())
        return;
    TFPSAVerw dlg(this);
    dlg.setGetragen(items(r));
    dlg.setWindowTitle(dlg.windowTitle() + QStringLiteral(" - ") +
                       PsaRegionCaptions()[static_cast<size_t>(r)]);
    dlg.inikey = PsaRegionCode(r);
    if (runDialog(dlg) == mrOk && dlg.okpressed) {
        fillList(r, dlg.getragen());
        psaChanged();
    }
}

// The input box is prefilled with "Neue PSA". A cancelled box, or an answer PsaIsNewAnswer rejects
// against that default, adds nothing; otherwise the answer is appended as typed and fillList
// colours it.
void TFPSAMaennchen::addToRegion(int r)
{
    if (archiveRefuses())
        return;
    const QString def = QStringLiteral("Neue PSA");
    const auto answer = services().inputBox(PsaRegionCaptions()[static_cast<size_t>(r)],
                                            QStringLiteral("Bitte geben Sie die PSA ein:"), def);
    if (!answer || !PsaIsNewAnswer(*answer, def))
        return;
    QStringList list = items(r);
    list << *answer;
    fillList(r, list);
    psaChanged();
}

// Requires a current row that is also selected. The entry's kind is flipped with PsaWithKind, and
// since fillList rebuilds the list and loses the current row, row i is selected again afterwards.
void TFPSAMaennchen::toggleInRegion(int r)
{
    if (archiveRefuses())
        return;
    QListWidget* l = Regionen[static_cast<size_t>(r)].ListBox;
    if (l->count() == 0) {
        services().messageBox(
            QStringLiteral("Es ist kein Eintrag vorhanden, der geändert werden könnte."),
            MsgIcon::Information, MsgButtons::Ok);
        return;
    }
    const int i = l->currentRow();
    if (i < 0 || !l->currentItem()->isSelected()) {
        services().messageBox(QStringLiteral("Bitte markieren Sie den Eintrag, der geändert werden soll."),
                              MsgIcon::Information, MsgButtons::Ok);
        return;
    }
    QStringList list = items(r);
    list[i] = PsaWithKind(list[i], !PsaIsPermanent(list[i]));
    fillList(r, list);
    l->setCurrentRow(i);
    psaChanged();
}

// Deletes only after an explicit Yes; No and Cancel both leave the list unchanged. takeItem hands
// ownership of the item to the caller, hence the delete.
void TFPSAMaennchen::removeFromRegion(int r)
{
    if (archiveRefuses())
        return;
    QListWidget* l = Regionen[static_cast<size_t>(r)].ListBox;
    if (l->count() == 0) {
        services().messageBox(
            QStringLiteral("Es ist kein Eintrag vorhanden, der gelöscht werden könnte."),
            MsgIcon::Information, MsgButtons::Ok);
        return;
    }
    const int i = l->currentRow();
    if (i < 0 || !l->currentItem()->isSelected()) {
        services().messageBox(QStringLiteral("Bitte markieren Sie den Eintrag, der gelöscht werden soll."),
                              MsgIcon::Information, MsgButtons::Ok);
        return;
    }
    if (services().messageBox(QStringLiteral("Soll der markierte Eintrag wirklich gelöscht werden?"),
                              MsgIcon::Confirmation, MsgButtons::YesNoCancel) != mrYes)
        return;
    delete l->takeItem(i);
    psaChanged();
}

// A remembered template path longer than two characters preselects its file name. Loading replaces
// all nine lists and the remarks but leaves the free description and the print settings untouched.
void TFPSAMaennchen::BtnVorlageLadenClick()
{
    if (archiveRefuses())
        return;
    FileDialogRequest req;
    req.caption = QStringLiteral("PSA-Vorlage laden");
    req.filter = QStringLiteral("PSA-Vorlagen (*.psa *.PSA)");
    req.defaultSuffix = QStringLiteral("psa");
    req.directory = printFormatsDir();
    if (aktuellepsa.size() > 2)
        req.fileName = QFileInfo(aktuellepsa).fileName();
    const QString path = services().openFileName(req);
    if (path.isEmpty())
        return;
    aktuellepsa = path;
    const TPsaBlatt t = ReadPsaBlatt(path);
    setBlatt(t);
    // The lists changed and must reach the assessment on OK; the print settings did not.
    psaChanged();
    LabelVorlage->setText(QStringLiteral(" PSA-Vorlage: ") + path);
}

// Not blocked in archive mode and always enabled on the sheet tab, so a sheet can be saved as a
// template from an archive. aktuellepsa is updated even when the write then fails.
void TFPSAMaennchen::BtnVorlageSpeichernClick()
{
    FileDialogRequest req;
    req.caption = QStringLiteral("PSA-Vorlage speichern");
    req.filter = QStringLiteral("PSA-Vorlagen (*.psa *.PSA)");
    req.defaultSuffix = QStringLiteral("psa");
    req.directory = printFormatsDir();
    req.fileName = aktuellepsa.size() > 2 ? QFileInfo(aktuellepsa).fileName() : QStringLiteral("Neue_Vorlage.psa");
    const QString path = services().saveFileName(req);
    if (path.isEmpty())
        return;
    aktuellepsa = path;
    if (!WritePsaBlatt(path, blatt())) {
        services().messageBox(kPsaCannotCreate, MsgIcon::Error, MsgButtons::Ok);
        return;
    }
    // The assessment itself is still unsaved: "PSA geändert" stays.
    LabelVorlage->setText(QStringLiteral(" PSA-Vorlage: ") + path);
}

// The print-changed label is cleared only on a successful write, so a failed write keeps the
// changes flagged.
bool TFPSAMaennchen::writeDruck(const QString& file)
{
    if (!WritePsaDruck(file, druck())) {
        services().messageBox(kPsaDruckCannotCreate, MsgIcon::Error, MsgButtons::Ok);
        return false;
    }
    LabelDruckGeaendert->clear();
    return true;
}

// With pending print changes, Cancel aborts, Yes first runs the save dialog and No discards them.
// If that save dialog is cancelled, loading still goes on. A chosen format outside the print
// formats folder is rejected.
void TFPSAMaennchen::BtnDFVLadenClick()
{
    if (!LabelDruckGeaendert->text().isEmpty()) {
        const int a = services().messageBox(QStringLiteral("Wollen Sie vorher die Änderungen speichern?"),
                                            MsgIcon::Confirmation, MsgButtons::YesNoCancel);
        if (a == mrCancel)
            return;
        if (a == mrYes)
            BtnDFVSpeichernClick();
    }
    FileDialogRequest req;
    req.caption = QStringLiteral("Druckformat laden");
    req.filter = QStringLiteral("Druckformate (*.dfd *.DFD)");
    req.defaultSuffix = QStringLiteral("dfd");
    req.directory = printFormatsDir();
    if (aktuelledfv.size() > 2)
        req.fileName = QFileInfo(aktuelledfv).fileName();
    const QString path = services().openFileName(req);
    if (path.isEmpty())
        return;
    if (!IsInPrintFormatDir(path, printFormatsDir())) {
        services().messageBox(PrintFormatDirMessage(printFormatsDir()), MsgIcon::Error, MsgButtons::Ok);
        return;
    }
    aktuelledfv = path;
    setDruck(ReadPsaDruck(path));
    // The controls now match the loaded file, so nothing counts as changed; closeData still writes
    // these values to the assessment's .lmd.
    LabelDruckGeaendert->clear();
    LabelDruckformat->setText(QStringLiteral(" Druckformat: ") + path);
}

// Saving a print format also clears the print-changed label through writeDruck, because the
// controls then match a file on disk.
void TFPSAMaennchen::BtnDFVSpeichernClick()
{
    FileDialogRequest req;
    req.caption = QStringLiteral("Druckformat speichern");
    req.filter = QStringLiteral("Druckformate (*.dfd *.DFD)");
    req.defaultSuffix = QStringLiteral("dfd");
    req.directory = printFormatsDir();
    req.fileName = aktuelledfv.size() > 2 ? QFileInfo(aktuelledfv).fileName()
                                          : QStringLiteral("Neues_Druckformat.dfd");
    const QString path = services().saveFileName(req);
    if (path.isEmpty())
        return;
    aktuelledfv = path;
    if (writeDruck(path))
        LabelDruckformat->setText(QStringLiteral(" Druckformat: ") + path);
}

// Standard margins are 25 mm left and 20 mm on the other sides. druckChanged is called explicitly
// because valueChanged does not fire when a value is already the standard one.
void TFPSAMaennchen::BtnStandardRaenderClick()
{
    SpinEditRandL->setValue(25);
    SpinEditRandR->setValue(20);
    SpinEditRandO->setValue(20);
    SpinEditRandU->setValue(20);
    druckChanged();
}

// Output uses the current controls, so print and PDF show unsaved edits; the description is read
// from datei(), which is the working copy once it exists.
report::TPsaSheetInput TFPSAMaennchen::sheetInput() const
{
    report::TPsaSheetInput in;
    in.blatt = blatt();
    in.druck = druck();
    in.aplatz = IniFile(Path::join(prg().aktprojekt, QStringLiteral("apinfo.dat")))
                    .readString(QStringLiteral("Arbeitssystem"), QStringLiteral("aplatz"));
    in.beschreibung = AssessmentDescription(datei());
    in.logoDir = logoDir();
    return in;
}

// Disables all the main buttons while output runs. Afterwards it re-enables them, then reapplies
// the archive rule for OK and the tab rules from updateButtons.
void TFPSAMaennchen::setOutputRunning(bool running)
{
    for (QPushButton* b : {BtnDruck, BtnPDF, BtnKopieren, BtnOK, BtnAbbrechen, BtnVorlageLaden,
                           BtnVorlageSpeichern, BtnDFVLaden, BtnDFVSpeichern})
        b->setEnabled(!running);
    if (!running) {
        BtnOK->setEnabled(!prg().isarchiv);
        updateButtons();
    }
}

// The preview checkbox chooses between screen preview at 80 percent zoom and the printer. For the
// printer, output is skipped when PrinterAvailable reports no usable current printer.
void TFPSAMaennchen::BtnDruckClick()
{
    report::ReportCanvas canvas;
    report::DrawPsaSheet(canvas, sheetInput());
    report::OutputJob job;
    job.portrait = true;
    job.previewZoom = 80;
    job.title = QStringLiteral("Persönliche Schutzausrüstung");
    job.destination = CheckBoxPreview->isChecked() ? report::Destination::Preview
                                                   : report::Destination::Printer;
    if (job.destination == report::Destination::Printer && !PrinterAvailable(currentPrinter()))
        return;
    setOutputRunning(true);
    RunOutputJob(job, canvas.takeDocument(), this);
    setOutputRunning(false);
}

// PDF dialog settings come from psa.cfg in the print formats folder under the ProfilP entry;
// embedding, quality, resolution and document properties come from GridSetup.
void TFPSAMaennchen::BtnPDFClick()
{
    TFRavePrintDlg dlg(this);
    dlg.zielformat = 1;
    dlg.entry = QStringLiteral("ProfilP");
    dlg.userinidatei = Path::join(prg().dfvpfad, QStringLiteral("psa.cfg"));
    dlg.kopfleistentext = QStringLiteral("Persönliche Schutzausrüstung");
    dlg.pdfdatei = QStringLiteral("PSA.pdf");
    dlg.setWindowTitle(QStringLiteral("Persönliche Schutzausrüstung"));
    dlg.loadSettings();
    // One portrait page: no row range to choose.
    dlg.SpinEditPDFErsteZeile->setVisible(false);
    dlg.SpinEditPDFLetzteZeile->setVisible(false);
    if (runDialog(dlg) != mrOk)
        return;
    const report::TRaveGitter& g = report::GridSetup();
    report::ReportCanvas canvas;
    report::DrawPsaSheet(canvas, sheetInput());
    report::OutputJob job;
    job.destination = report::Destination::Pdf;
    job.portrait = true;
    job.title = QStringLiteral("Persönliche Schutzausrüstung");
    job.pdf.fileName = dlg.pdfdatei;
    job.pdf.embedFonts = g.pdf_withfonts;
    job.pdf.quality = g.pdf_quality;
    job.pdf.resolution = g.pdf_resolution;
    job.pdf.properties = {g.pdf_titel, g.pdf_autor, g.pdf_thema, g.pdf_keywords, g.pdf_creator, QString()};
    setOutputRunning(true);
    RunOutputJob(job, canvas.takeDocument(), this);
    setOutputRunning(false);
}

// On tab 3 the free description is copied. Otherwise the linked-file grid is copied with the
// header row first (r = -1), cells separated by tabs and rows by CRLF, and missing cells as empty
// strings.
void TFPSAMaennchen::BtnKopierenClick()
{
    const int tab = PageControl1->currentIndex();
    if (tab == 3) {
        QGuiApplication::clipboard()->setText(MemoPSA->toPlainText());
        return;
    }
    QStringList lines;
    const QTableWidget* g = Dokumente->grid;
    for (int r = -1; r < g->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < g->columnCount(); ++c) {
            const QTableWidgetItem* it = r < 0 ? g->horizontalHeaderItem(c) : g->item(r, c);
            cells << (it ? it->text() : QString());
        }
        lines << cells.join(u'\t');
    }
    QGuiApplication::clipboard()->setText(lines.join(QStringLiteral("\r\n")));
}

// Tab indices follow the addTab order: 0 sheet, 1 print format, 2 linked files, 3 free
// description. Copying is offered only on tabs 2 and 3, and loading a template only on tab 0
// outside an archive.
void TFPSAMaennchen::updateButtons()
{
    const int tab = PageControl1->currentIndex();
    const bool ro = prg().isarchiv;
    BtnVorlageLaden->setEnabled(tab == 0 && !ro);
    BtnVorlageSpeichern->setEnabled(tab == 0);
    BtnKopieren->setEnabled(tab == 2 || tab == 3);
}

// Does nothing in archive mode or without a working copy, and throws when the copy cannot be made
// present. If the sheet write fails, an error is shown and the memo is not written, but the commit
// still runs.
void TFPSAMaennchen::saveData()
{
    if (prg().isarchiv || !m_copy)
        return;
    if (!m_copy->ensurePresent())
        throw std::runtime_error(kPsaCannotCreate.toStdString());
    Dokumente->setStorage(m_copy->path(), kPsaDocSection);
    Dokumente->save(FileMessages::kLinkedFiles);
    if (!WritePsaBlatt(m_copy->path(), blatt()))
        services().messageBox(kPsaCannotCreate, MsgIcon::Error, MsgButtons::Ok);
    else {
        IniFile file(m_copy->path());
        LineList::writeText(file, kPsaMemoSection, documentText(*MemoPSA->document()));
    }
    commitWorkingCopies({m_copy.get()});
}

// Runs whether or not the dialog was confirmed, so print settings reach the .lmd even on cancel.
// This is skipped in archive mode, without an assessment key, or when the project folder is gone.
void TFPSAMaennchen::closeData()
{
    for (QPushButton* b : {BtnDruck, BtnPDF, BtnKopieren, BtnOK, BtnAbbrechen})
        b->setEnabled(false);
    // The print settings are kept for the assessment whatever else happens.
    if (!prg().isarchiv && !bewertungsid.isEmpty() && Fs::isDir(prg().aktprojekt))
        WritePsaDruck(lmdDatei(), druck());
    if (m_copy)
        m_copy->close();
}

} // namespace velor

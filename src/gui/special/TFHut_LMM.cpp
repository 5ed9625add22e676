/*
 * Dialog for rating one assessment by the Leitmerkmalmethode: time, load, posture and
 * execution-condition inputs in lists, a scroll bar and a spin box, with the points, sums, scores
 * and classification shown for men and women. The constructor builds the widgets and connects the
 * five lists, the scroll bar and the spin box to ratingChanged, which recomputes through berechne
 * from eingabe and marks the dialog changed. On first show loadData opens a working copy of the
 * assessment's .dat file (in an archive the committed file, read-only), and ReadHUTdaten fills the
 * controls with m_loading set so that filling is not taken for an edit. saveData writes the inputs
 * and remarks into the working copy and commits it; closeData disables the buttons and closes the
 * copy.
 */
#include "gui/special/TFHut_LMM.h"

#include "app/PrgSettings.h"
#include "gui/common/DirtyMarker.h"
#include "gui/text/TextModuleButtons.h"
#include "ini/IniFile.h"
#include "ini/KeyedFile.h"
#include "ini/WorkingCopy.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "special/LasiFile.h"
#include "special/PosturePictures.h"
#include "text/DocumentFormat.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QVBoxLayout>
#include <stdexcept>

namespace velor {
namespace {

// Message thrown by saveData when the working copy cannot be made present; it is built once, when
// the namespace-scope constants are initialized.
const QString kKeineEinstufungsdatei =
    FileMessages::cannotCreate(QStringLiteral("Die Datei zur Sicherung der Einstufungen"));

// A sunken, centered points display; auto-fill is on so a palette Window colour set on it is
// actually painted.
QLabel* pointsPanel(QWidget* parent, const QString& name)
{
    auto* p = new QLabel(parent);
    p->setObjectName(name);
    p->setFrameShape(QFrame::Panel);
    p->setFrameShadow(QFrame::Sunken);
    p->setAlignment(Qt::AlignCenter);
    p->setMinimumWidth(44);
    p->setAutoFillBackground(true);
    return p;
}

// Combo box filled with the given items, with the hint as its tooltip; the minimum width keeps the
// longer rating texts readable.
QComboBox* listBox(QWidget* parent, const QString& name, const QStringList& items,
                   const QString& hint)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    c->setToolTip(hint);
    c->setMinimumWidth(220);
    return c;
}

QGroupBox* group(QWidget* parent, const QString& name, const QString& title)
{
    auto* g = new QGroupBox(title, parent);
    g->setObjectName(name);
    return g;
}

// Loads the four posture pictures from the resources :/lasi/LASI1.bmp to LASI4.bmp, so index i
// uses file i + 1. A resource that fails to load is replaced by the picture PosturePictures::draw
// makes for the same index.
std::array<QPixmap, 4> loadPictures()
{
    std::array<QPixmap, 4> pictures;
    for (int i = 0; i < 4; ++i) {
        QPixmap pm(QStringLiteral(":/lasi/LASI%1.bmp").arg(i + 1));
        if (pm.isNull())
            pm = QPixmap::fromImage(PosturePictures::draw(i));
        pictures[static_cast<size_t>(i)] = pm;
    }
    return pictures;
}

} // namespace

// m_pictures is filled in the initializer list, so the pictures already exist when the
// constructor's final showPosture(0) call runs.
TFHut_LMM::TFHut_LMM(QWidget* parent) : EditDialog(parent), m_pictures(loadPictures())
{
    setObjectName(QStringLiteral("TFHut_LMM"));
    setWindowTitle(QStringLiteral("Leitmerkmalmethode"));

    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    contentLayout()->addLayout(columns, 1);

    // Time rating: three lists, of which only one is meant to be used.
    auto* zeit = group(this, QStringLiteral("GroupBoxZeit"), QStringLiteral("Zeitwichtung"));
    auto* zeitGrid = new QGridLayout(zeit);
    // One row per time list. Caption, items and hint all come from index i, while the object names
    // count from 1, e.g. i = 0 gives ComboBoxZW1 and PanelZW1.
    for (int i = 0; i < 3; ++i) {
        const auto n = static_cast<size_t>(i);
        auto* caption = new QLabel(Lasi::zeitCaptions().at(i), zeit);
        ComboBoxZW[n] = listBox(zeit, QStringLiteral("ComboBoxZW%1").arg(i + 1), Lasi::zeitTexte(i),
                                Lasi::zeitHints().at(i));
        caption->setBuddy(ComboBoxZW[n]);
        PanelZW[n] = pointsPanel(zeit, QStringLiteral("PanelZW%1").arg(i + 1));
        zeitGrid->addWidget(caption, i, 0);
        zeitGrid->addWidget(ComboBoxZW[n], i, 1);
        zeitGrid->addWidget(PanelZW[n], i, 2);
    }
    auto* note = new QLabel(QStringLiteral("Bitte nur eine Angabe auswählen!"), zeit);
    note->setObjectName(QStringLiteral("LabelHinweisZW"));
    QFont bold = note->font();
    bold.setBold(true);
    note->setFont(bold);
    // The warning spans all three grid columns in row 3, below the three list rows.
    zeitGrid->addWidget(note, 3, 0, 1, 3);
    zeitGrid->setColumnStretch(1, 1);
    left->addWidget(zeit);

    // Load rating.
    auto* last = group(this, QStringLiteral("GroupBoxLast"), QStringLiteral("Lastwichtung"));
    auto* lastGrid = new QGridLayout(last);
    auto* lastCaption = new QLabel(QStringLiteral("Wirksame Last (kg)"), last);
    ComboBoxLast = listBox(last, QStringLiteral("ComboBoxLast"), Lasi::lastTexte(), QString());
    lastCaption->setBuddy(ComboBoxLast);
    PanelLastM = pointsPanel(last, QStringLiteral("PanelLastM"));
    PanelLastF = pointsPanel(last, QStringLiteral("PanelLastF"));
    lastGrid->addWidget(lastCaption, 0, 0);
    lastGrid->addWidget(ComboBoxLast, 0, 1);
    lastGrid->addWidget(new QLabel(QStringLiteral("Männer / Frauen"), last), 1, 0);
    auto* lastPoints = new QHBoxLayout;
    lastPoints->addWidget(PanelLastM);
    lastPoints->addWidget(PanelLastF);
    lastPoints->addStretch(1);
    lastGrid->addLayout(lastPoints, 1, 1);
    lastGrid->setColumnStretch(1, 1);
    left->addWidget(last);

    // Posture: a picture chosen with the scroll bar, and a surcharge.
    auto* haltung =
        group(this, QStringLiteral("GroupBoxHaltung"), QStringLiteral("Wichtung der Haltung"));
    auto* haltungRow = new QHBoxLayout(haltung);
    ImageHaltung = new QLabel(haltung);
    ImageHaltung->setObjectName(QStringLiteral("ImageHaltung"));
    ImageHaltung->setFixedSize(PosturePictures::kWidth, PosturePictures::kHeight);
    ImageHaltung->setFrameShape(QFrame::NoFrame);
    ScrollBarHaltung = new QScrollBar(Qt::Vertical, haltung);
    ScrollBarHaltung->setObjectName(QStringLiteral("ScrollBarHaltung"));
    // One scroll position per posture. With page step 1, a click on the track moves exactly one
    // posture.
    ScrollBarHaltung->setRange(0, Lasi::kHaltungen - 1);
    ScrollBarHaltung->setPageStep(1);
    ScrollBarHaltung->setToolTip(QStringLiteral("Haltung auswählen"));
    ScrollBarHaltung->setFixedHeight(PosturePictures::kHeight);
    auto* haltungSide = new QGridLayout;
    SpinEditHaltung = new QSpinBox(haltung);
    SpinEditHaltung->setObjectName(QStringLiteral("SpinEditHaltung"));
    // The surcharge is limited to the Lasi range and starts at 0, i.e. no manual change to the
    // posture weighting.
    SpinEditHaltung->setRange(Lasi::kAufschlagMin, Lasi::kAufschlagMax);
    SpinEditHaltung->setValue(0);
    SpinEditHaltung->setToolTip(QStringLiteral("Manuelle Änderung der Haltungswichtung"));
    PanelHaltung = pointsPanel(haltung, QStringLiteral("PanelHaltung"));
    auto* aufschlag = new QLabel(QStringLiteral("Aufschlag"), haltung);
    aufschlag->setBuddy(SpinEditHaltung);
    haltungSide->addWidget(aufschlag, 0, 0);
    haltungSide->addWidget(SpinEditHaltung, 0, 1);
    haltungSide->addWidget(new QLabel(QStringLiteral("Punkte"), haltung), 1, 0);
    haltungSide->addWidget(PanelHaltung, 1, 1);
    haltungSide->setRowStretch(2, 1);
    haltungRow->addWidget(ImageHaltung);
    haltungRow->addWidget(ScrollBarHaltung);
    haltungRow->addSpacing(8);
    haltungRow->addLayout(haltungSide);
    haltungRow->addStretch(1);
    left->addWidget(haltung);

    // Execution conditions.
    auto* ausf = group(this, QStringLiteral("GroupBoxAusf"),
                       QStringLiteral("Wichtung der Ausführungsbedingungen"));
    auto* ausfRow = new QHBoxLayout(ausf);
    ComboBoxAusf = listBox(ausf, QStringLiteral("ComboBoxAusf"), Lasi::ausfTexte(), QString());
    PanelAusf = pointsPanel(ausf, QStringLiteral("PanelAusf"));
    ausfRow->addWidget(ComboBoxAusf, 1);
    ausfRow->addWidget(PanelAusf);
    left->addWidget(ausf);
    left->addStretch(1);

    // "Berechnung": the points once more, the sums, the scores and the classification.
    auto* calc = group(this, QStringLiteral("GroupBoxBerechnung"), QStringLiteral("Berechnung"));
    auto* calcGrid = new QGridLayout(calc);
    calcGrid->addWidget(new QLabel(QStringLiteral("Männer"), calc), 0, 1, Qt::AlignCenter);
    calcGrid->addWidget(new QLabel(QStringLiteral("Frauen"), calc), 0, 2, Qt::AlignCenter);
    int row = 1;
    // calcRow captures row by reference, so each call lands one grid row lower. The M and F
    // suffixes give the object names, e.g. "PanelBewZW" yields PanelBewZWM and PanelBewZWF.
    auto calcRow = [&](const QString& caption, const char* name, QLabel*& m, QLabel*& f) {
        calcGrid->addWidget(new QLabel(caption, calc), row, 0);
        m = pointsPanel(calc, QString::fromLatin1(name) + u'M');
        f = pointsPanel(calc, QString::fromLatin1(name) + u'F');
        calcGrid->addWidget(m, row, 1);
        calcGrid->addWidget(f, row, 2);
        ++row;
    };
    calcRow(QStringLiteral("Punkte Zeitwichtung"), "PanelBewZW", PanelBewZWM, PanelBewZWF);
    calcRow(QStringLiteral("Punkte Lastwichtung"), "PanelBewLast", PanelBewLastM, PanelBewLastF);
    calcRow(QStringLiteral("Punkte Haltungswichtung"), "PanelBewHaltung", PanelBewHaltungM,
            PanelBewHaltungF);
    calcRow(QStringLiteral("Punkte Ausführungswichtung"), "PanelBewAusf", PanelBewAusfM,
            PanelBewAusfF);
    calcRow(QStringLiteral("Summe"), "PanelSumme", PanelSummeM, PanelSummeF);
    calcRow(QStringLiteral("Punktwert"), "PanelPunktwert", PanelPunktwertM, PanelPunktwertF);
    for (QLabel* p : {PanelSummeM, PanelSummeF, PanelPunktwertM, PanelPunktwertF})
        p->setFont(bold);
    calcGrid->setColumnStretch(0, 1);
    right->addWidget(calc);

    auto* einstufung = new QGridLayout;
    // Object names take the first letter of the heading: "Männer" gives LabelRisikoM and
    // PanelEinstufungM, "Frauen" the F names. Auto-fill lets the classification colour set in
    // berechne show.
    auto resultBox = [&](int column, const QString& who, QLabel*& caption, QLabel*& box) {
        auto* head = new QLabel(who, this);
        head->setFont(bold);
        caption = new QLabel(this);
        caption->setObjectName(QStringLiteral("LabelRisiko") + who.front());
        box = new QLabel(this);
        box->setObjectName(QStringLiteral("PanelEinstufung") + who.front());
        box->setWordWrap(true);
        box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        box->setFrameShape(QFrame::Panel);
        box->setFrameShadow(QFrame::Sunken);
        box->setMargin(4);
        box->setAutoFillBackground(true);
        box->setMinimumSize(200, 90);
        einstufung->addWidget(head, 0, column);
        einstufung->addWidget(caption, 1, column);
        einstufung->addWidget(box, 2, column);
    };
    resultBox(0, QStringLiteral("Männer"), LabelRisikoM, PanelEinstufungM);
    resultBox(1, QStringLiteral("Frauen"), LabelRisikoF, PanelEinstufungF);
    einstufung->setColumnStretch(0, 1);
    einstufung->setColumnStretch(1, 1);
    right->addLayout(einstufung);

    auto* remarks =
        group(this, QStringLiteral("GroupBoxBemerkungen"), QStringLiteral("Bemerkungen"));
    auto* remarksLayout = new QVBoxLayout(remarks);
    MemoHUT = new QPlainTextEdit(remarks);
    MemoHUT->setObjectName(QStringLiteral("MemoHUT"));
    // The filter is installed on the viewport as well, because a QPlainTextEdit receives mouse
    // presses on its viewport, not on the editor itself.
    MemoHUT->installEventFilter(this);
    MemoHUT->viewport()->installEventFilter(this);
    remarksLayout->addWidget(MemoHUT, 1);
    TextModules = new TextModuleButtons(remarks);
    TextModules->BtnTBSEinfuegen->setObjectName(QStringLiteral("BtnTextEinfuegen"));
    TextModules->BtnTBSSpeichern->setObjectName(QStringLiteral("BtnTextSpeichern"));
    remarksLayout->addWidget(TextModules, 0, Qt::AlignLeft);
    right->addWidget(remarks, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setToolTip(QStringLiteral("Änderungen speichern"));
    BtnAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    BtnAbbrechen->setObjectName(QStringLiteral("BtnAbbrechen"));
    for (QPushButton* b : {BtnOK, BtnAbbrechen}) {
        // With autoDefault off, neither button becomes the default button merely by taking focus.
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    contentLayout()->addLayout(bottom);

    LabelVerzeichnis = new QLabel(statusBar());
    LabelVerzeichnis->setObjectName(QStringLiteral("LabelVerzeichnis"));
    statusBar()->addWidget(LabelVerzeichnis, 1);

    // Every rating input goes to the same slot, which recomputes all the panels together.
    for (QComboBox* c : {ComboBoxZW[0], ComboBoxZW[1], ComboBoxZW[2], ComboBoxLast, ComboBoxAusf})
        connect(c, &QComboBox::currentIndexChanged, this, &TFHut_LMM::ratingChanged);
    connect(ScrollBarHaltung, &QScrollBar::valueChanged, this, &TFHut_LMM::ratingChanged);
    connect(SpinEditHaltung, &QSpinBox::valueChanged, this, &TFHut_LMM::ratingChanged);
    connect(MemoHUT, &QPlainTextEdit::textChanged, this, &TFHut_LMM::memoChanged);
    connect(TextModules, &TextModuleButtons::inserted, this, &TFHut_LMM::memoChanged);
    connect(BtnOK, &QPushButton::clicked, this, &EditDialog::okClicked);
    connect(BtnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);

    // The picture and the panels show values for the initial control state before any data is
    // loaded.
    showPosture(0);
    berechne();
}

TFHut_LMM::~TFHut_LMM() = default;

// Data is loaded only on the first show, so hiding and showing again does not overwrite edits that
// are not yet saved.
void TFHut_LMM::showEvent(QShowEvent* event)
{
    EditDialog::showEvent(event);
    if (m_loaded)
        return;
    loadData();
}

void TFHut_LMM::loadData()
{
    // m_loaded is set first, so a refused open is not tried again on a later show.
    m_loaded = true;
    okpressed = false;
    const TPrgSettings& s = prg();
    const QString committed = Path::join(s.aktprojekt, bewertungsid + QStringLiteral(".dat"));
    const bool ro = s.isarchiv;
    m_copy.reset();
    if (ro) {
        // An archive is read where it lies; nothing is written.
        bewdatei = committed;
    } else {
        m_copy = std::make_unique<WorkingCopy>(committed);
        // Failing to open stops the dialog only when the copy is busy. In any other failure
        // loading goes on, and ReadHUTdaten falls back to the committed file.
        if (!m_copy->open() && m_copy->busy()) {
            refuseToOpen();
            return;
        }
        // From here on bewdatei names the working copy, so reading and saving both use it.
        bewdatei = m_copy->path();
    }
    ReadHUTdaten();

    QString caption = QStringLiteral("Leitmerkmalmethode");
    // The workplace name from apinfo.dat is appended only when it is non-empty, e.g.
    // "Leitmerkmalmethode - " followed by the name.
    const QString aplatz =
        IniFile(Path::join(s.aktprojekt, QStringLiteral("apinfo.dat")))
            .readString(QStringLiteral("Arbeitssystem"), QStringLiteral("aplatz"));
    if (!aplatz.isEmpty())
        caption += QStringLiteral(" - ") + aplatz;
    setWindowTitle(caption);
    LabelVerzeichnis->setText(QStringLiteral(" Verzeichnis: ") + s.aktprojekt.toLower());
    MemoHUT->setFont(MemoFieldFont());

    // In an archive every input and the remarks are locked, matching saveData, which writes
    // nothing there.
    for (QComboBox* c : {ComboBoxZW[0], ComboBoxZW[1], ComboBoxZW[2], ComboBoxLast, ComboBoxAusf})
        c->setEnabled(!ro);
    ScrollBarHaltung->setEnabled(!ro);
    SpinEditHaltung->setEnabled(!ro);
    MemoHUT->setReadOnly(ro);
    TextModules->setReadOnly(ro);
    // The text-module buttons start detached and are attached only when the memo is focused or
    // clicked.
    TextModules->setField(nullptr);
    // The marker is cleared after filling, so the loaded values do not count as changes.
    marker()->clear();
}

void TFHut_LMM::ReadHUTdaten()
{
    // A working copy that could not be made leaves the committed file to show.
    QString file = bewdatei;
    // Uses the committed file when a working copy object exists but no file has been made at its
    // path.
    if (m_copy && !Fs::isFile(file))
        file = m_copy->committedPath();
    const THutDaten d = velor::ReadHUTdaten(file);
    // With m_loading set, the change signals fired by the setters return early in ratingChanged
    // and memoChanged. The picture and the calculation are then updated once, explicitly, with the
    // loaded values.
    m_loading = true;
    const TLasiEingabe& in = d.eingabe;
    ComboBoxZW[0]->setCurrentIndex(in.zw1);
    ComboBoxZW[1]->setCurrentIndex(in.zw2);
    ComboBoxZW[2]->setCurrentIndex(in.zw3);
    ComboBoxLast->setCurrentIndex(in.last);
    ComboBoxAusf->setCurrentIndex(in.ausf);
    SpinEditHaltung->setValue(in.aufschlag);
    ScrollBarHaltung->setValue(in.haltung);
    MemoHUT->setPlainText(d.bemerkungen);
    m_loading = false;
    showPosture(in.haltung);
    berechne();
}

// Collects the current control values and returns them cleaned by Lasi::bereinigt, so the
// calculation and the saved file see the same values.
TLasiEingabe TFHut_LMM::eingabe() const
{
    TLasiEingabe in;
    in.zw1 = ComboBoxZW[0]->currentIndex();
    in.zw2 = ComboBoxZW[1]->currentIndex();
    in.zw3 = ComboBoxZW[2]->currentIndex();
    in.last = ComboBoxLast->currentIndex();
    in.aufschlag = SpinEditHaltung->value();
    in.haltung = ScrollBarHaltung->value();
    in.ausf = ComboBoxAusf->currentIndex();
    return Lasi::bereinigt(in);
}

void TFHut_LMM::showPosture(int haltung)
{
    // An out-of-range posture shows the first picture, e.g. -1 displays picture 0.
    const int n = haltung >= 0 && haltung < Lasi::kHaltungen ? haltung : 0;
    ImageHaltung->setPixmap(m_pictures[static_cast<size_t>(n)]);
}

// The result is stored in m_ergebnis before any panel is set, because einstufungFarbe reads it.
// Time, posture and execution points are the same value in the men's and women's columns; only the
// load points, sums, scores and classifications differ.
void TFHut_LMM::berechne()
{
    m_ergebnis = Lasi::berechne(eingabe());
    const TLasiErgebnis& r = m_ergebnis;
    const auto num = [](int v) { return QString::number(v); };
    for (size_t i = 0; i < 3; ++i)
        PanelZW[i]->setText(num(r.zeitListe[i]));
    PanelLastM->setText(num(r.lastM));
    PanelLastF->setText(num(r.lastF));
    PanelHaltung->setText(num(r.haltung));
    PanelAusf->setText(num(r.ausf));
    PanelBewZWM->setText(num(r.zeit));
    PanelBewZWF->setText(num(r.zeit));
    PanelBewLastM->setText(num(r.lastM));
    PanelBewLastF->setText(num(r.lastF));
    PanelBewHaltungM->setText(num(r.haltung));
    PanelBewHaltungF->setText(num(r.haltung));
    PanelBewAusfM->setText(num(r.ausf));
    PanelBewAusfF->setText(num(r.ausf));
    PanelSummeM->setText(num(r.summeM));
    PanelSummeF->setText(num(r.summeF));
    PanelPunktwertM->setText(Lasi::punktwertText(r, true));
    PanelPunktwertF->setText(Lasi::punktwertText(r, false));
    LabelRisikoM->setText(Lasi::bereichCaption(r.bereichM));
    LabelRisikoF->setText(Lasi::bereichCaption(r.bereichF));
    PanelEinstufungM->setText(Lasi::bereichText(r.bereichM));
    PanelEinstufungF->setText(Lasi::bereichText(r.bereichF));
    // Each box gets its classification colour as its background and black text.
    for (QLabel* box : {PanelEinstufungM, PanelEinstufungF}) {
        QPalette pal = box->palette();
        pal.setColor(QPalette::Window, einstufungFarbe(box == PanelEinstufungM));
        pal.setColor(QPalette::WindowText, Qt::black);
        box->setPalette(pal);
    }
}

QColor TFHut_LMM::einstufungFarbe(bool maenner) const
{
    const int bereich = maenner ? m_ergebnis.bereichM : m_ergebnis.bereichF;
    // Range 0 uses the dialog's button colour; any other range uses the colour Lasi::bereichFarbe
    // gives for it.
    return bereich == 0 ? palette().color(QPalette::Button) : Lasi::bereichFarbe(bereich);
}

void TFHut_LMM::ratingChanged()
{
    // Signals fired while ReadHUTdaten fills the controls are ignored.
    if (m_loading)
        return;
    showPosture(ScrollBarHaltung->value());
    berechne();
    markChanged();
    // The text-module buttons belong to the remarks; they wait until the memo is entered.
    TextModules->setField(nullptr);
}

void TFHut_LMM::memoChanged()
{
    // Any remark edit outside of loading marks the dialog changed; inserted text modules do so as
    // well through the same slot.
    if (!m_loading)
        markChanged();
}

bool TFHut_LMM::eventFilter(QObject* watched, QEvent* event)
{
    // A focus-in or click on the memo attaches the text-module buttons to it. The event is still
    // passed to the base filter, so the memo handles it as usual.
    if ((watched == MemoHUT || watched == MemoHUT->viewport()) &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress))
        TextModules->setField(MemoHUT);
    return EditDialog::eventFilter(watched, event);
}

void TFHut_LMM::saveData()
{
    // Nothing is written in an archive, or when no working copy exists.
    if (prg().isarchiv || !m_copy)
        return;
    // A working copy that cannot be made present aborts the save with the runtime_error carrying
    // kKeineEinstufungsdatei.
    if (!m_copy->ensurePresent())
        throw std::runtime_error(kKeineEinstufungsdatei.toStdString());
    IniFile file(m_copy->path());
    // Writes the cleaned inputs and the remarks as document text, then commits the working copy to
    // the committed file.
    LasiFile::write(file, eingabe(), documentText(*MemoHUT->document()));
    commitWorkingCopies({m_copy.get()});
}

void TFHut_LMM::closeData()
{
    // Both buttons are disabled first, so neither can be pressed while the working copy is being
    // closed.
    BtnOK->setEnabled(false);
    BtnAbbrechen->setEnabled(false);
    if (m_copy)
        m_copy->close();
}

} // namespace velor

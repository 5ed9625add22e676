/*
 * Builds and runs the "speichern unter" dialog: a directory number of up to five digits with arrow
 * buttons and a "höchste Nummer" button, six identifying fields, OK and Abbrechen, and a two-panel
 * status bar. On the first show FormShow fills the fields from the current project, scans the
 * numbers already in use below the project path and proposes one. Every later number step or check
 * uses that one scan. The number is checked when its field loses focus and again in done, so OK
 * closes the dialog only with a number the scan reports as free.
 */
#include "gui/worksystem/TFSpeichernUnter.h"

#include "app/PrgSettings.h"
#include "gui/app/ApplyLanguage.h"
#include "platform/Services.h"

#include <QApplication>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace velor {

TFSpeichernUnter::TFSpeichernUnter(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FSpeichernUnter"));
    setWindowTitle(QStringLiteral("Arbeitssystem speichern unter ..."));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Arbeitssystem speichern unter ..."), this);
    heading->setObjectName(QStringLiteral("LabelUeberschrift"));
    QFont hf = heading->font();
    hf.setBold(true);
    hf.setPointSizeF(hf.pointSizeF() * 1.3);
    heading->setFont(hf);
    layout->addWidget(heading);
    auto* sub = new QLabel(
        QStringLiteral("Eine komplette Kopie des aktuellen Arbeitssystems wird unter einem neuen Namen gespeichert."),
        this);
    sub->setObjectName(QStringLiteral("LabelUnterueberschrift"));
    sub->setWordWrap(true);
    layout->addWidget(sub);

    auto* groupVerz = new QGroupBox(QStringLiteral("Nummer des neuen Verzeichnisses"), this);
    groupVerz->setObjectName(QStringLiteral("GroupBoxVerz"));
    auto* gvOuter = new QVBoxLayout(groupVerz);
    auto* gv = new QHBoxLayout;
    gvOuter->addLayout(gv);
    EditVerz = new QLineEdit(groupVerz);
    EditVerz->setObjectName(QStringLiteral("EditVerz"));
    EditVerz->setMaxLength(5);
    EditVerz->setFixedWidth(80);
    // Digits only, at most five; an empty field passes the validator, and the arrow handlers then
    // get 0 from toInt.
    EditVerz->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), EditVerz));
    // The filter gives this field its focus-out check and its Up/Down keys; the six fields and
    // both buttons also get the filter but pass through it unchanged.
    EditVerz->installEventFilter(this);
    gv->addWidget(EditVerz);
    auto* spin = new QWidget(groupVerz);
    spin->setObjectName(QStringLiteral("SpinButtonVerz"));
    SetHint(spin, QStringLiteral("Nächste freie Verzeichnisnummer suchen"));
    auto* sv = new QVBoxLayout(spin);
    sv->setContentsMargins(0, 0, 0, 0);
    sv->setSpacing(0);
    SpinUp = new QToolButton(spin);
    SpinUp->setObjectName(QStringLiteral("SpinButtonVerzUp"));
    SpinUp->setArrowType(Qt::UpArrow);
    SpinDown = new QToolButton(spin);
    SpinDown->setObjectName(QStringLiteral("SpinButtonVerzDown"));
    SpinDown->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {SpinUp, SpinDown}) {
        // NoFocus keeps the arrows out of the tab chain, and clicking one leaves focus in the
        // number field, so a click does not set off the focus-out check.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(18, 12);
        b->setToolTip(QStringLiteral("Nächste freie Verzeichnisnummer suchen"));
        sv->addWidget(b);
    }
    gv->addWidget(spin);
    BtnNachLetztemVerz = new QPushButton(QStringLiteral("höchste Nummer"), groupVerz);
    BtnNachLetztemVerz->setObjectName(QStringLiteral("BtnNachLetztemVerz"));
    // Auto-default is off here and on OK/Abbrechen, so the dialog has no default button for Enter;
    // keyPressEvent handles Enter instead.
    BtnNachLetztemVerz->setAutoDefault(false);
    gv->addWidget(BtnNachLetztemVerz);
    gv->addStretch(1);
    LabelHinweis = new QLabel(groupVerz);
    LabelHinweis->setObjectName(QStringLiteral("LabelHinweis"));
    LabelHinweis->setWordWrap(true);
    gvOuter->addWidget(LabelHinweis);
    layout->addWidget(groupVerz);

    auto* groupDaten = new QGroupBox(QStringLiteral("Angaben des neuen Arbeitssystems"), this);
    groupDaten->setObjectName(QStringLiteral("GroupBoxDaten"));
    auto* grid = new QGridLayout(groupDaten);
    // Creates one labelled line edit in the given grid row. Its text changes set the status panel
    // to "geändert" unless m_filling is set, which FormShow does while it loads values.
    auto field = [&](const char* name, const QString& caption, int row) {
        auto* label = new QLabel(caption, groupDaten);
        auto* e = new QLineEdit(groupDaten);
        e->setObjectName(QString::fromLatin1(name));
        label->setBuddy(e);
        grid->addWidget(label, row, 0, Qt::AlignTop);
        grid->addWidget(e, row, 1);
        e->installEventFilter(this);
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (!m_filling)
                StatusGeaendert->setText(QStringLiteral("geändert"));
        });
        return e;
    };
    EditAPlatz = field("EditAPlatz", QStringLiteral("Arbeitsplatz"), 0);
    EditBetrieb = field("EditBetrieb", QStringLiteral("Betrieb / Werk"), 1);
    EditBBereich = field("EditBBereich", QStringLiteral("Betriebsbereich"), 2);
    EditABereich = field("EditABereich", QStringLiteral("Arbeitsbereich"), 3);
    EditKostenstelle = field("EditKostenstelle", QStringLiteral("Kostenstelle"), 4);
    EditBeschaffenheit = field("EditBeschaffenheit", QStringLiteral("Beschaffenheits-\nanforderung"), 5);
    grid->setColumnStretch(1, 1);
    layout->addWidget(groupDaten);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    SetHint(BtnOK, QStringLiteral("Änderungen speichern|"));
    BtnAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    BtnAbbrechen->setObjectName(QStringLiteral("BtnAbbrechen"));
    for (QPushButton* b : {BtnOK, BtnAbbrechen}) {
        b->setAutoDefault(false);
        b->installEventFilter(this);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    StatusGeaendert = new QLabel(status);
    StatusGeaendert->setObjectName(QStringLiteral("StatusPanel0"));
    StatusGeaendert->setMinimumWidth(80);
    StatusProjekt = new QLabel(status);
    StatusProjekt->setObjectName(QStringLiteral("StatusPanel1"));
    status->addWidget(StatusGeaendert);
    status->addWidget(StatusProjekt, 1);
    layout->addWidget(status);

    // Focus order: number, "höchste Nummer", the six fields, OK, "Abbrechen".
    QWidget* order[] = {EditVerz, BtnNachLetztemVerz, EditAPlatz, EditBetrieb, EditBBereich, EditABereich,
                        EditKostenstelle, EditBeschaffenheit, BtnOK, BtnAbbrechen};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    connect(SpinUp, &QToolButton::clicked, this, &TFSpeichernUnter::SpinButtonVerzUpClick);
    connect(SpinDown, &QToolButton::clicked, this, &TFSpeichernUnter::SpinButtonVerzDownClick);
    connect(BtnNachLetztemVerz, &QPushButton::clicked, this, &TFSpeichernUnter::BtnNachLetztemVerzClick);
    // OK goes through the overridden done, which refuses mrOk while the number is in use.
    connect(BtnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(BtnAbbrechen, &QPushButton::clicked, this, [this] { done(mrCancel); });
    setMinimumWidth(640);
}

std::array<QLineEdit*, 6> TFSpeichernUnter::fields() const
{
    return {EditAPlatz, EditBetrieb, EditBBereich, EditABereich, EditKostenstelle, EditBeschaffenheit};
}

void TFSpeichernUnter::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormShow runs only on the first show, so showing the same dialog again keeps edited values
    // and the earlier scan. Focus and selection are reset every time, so typing replaces the
    // number.
    if (!m_shown)
        FormShow();
    EditVerz->setFocus();
    EditVerz->selectAll();
}

void TFSpeichernUnter::FormShow()
{
    m_shown = true;
    const TPrgSettings& s = prg();
    setHint(false);
    StatusProjekt->setText(u' ' + s.aktprojekt);
    // m_filling suppresses the "geändert" marker for these setText calls; the fields map in the
    // order fields() lists them onto k.werte[0] to k.werte[5].
    m_filling = true;
    const TApKennung k = ReadApKennung(s.aktprojekt);
    const auto f = fields();
    for (size_t i = 0; i < f.size(); ++i)
        f[i]->setText(k.werte[i]);
    m_filling = false;
    // The scan must exist before showNumber and every later check read it; this dialog never
    // repeats it.
    scan = ScanNumbersInUse(s.projektpfad);
    // Proposes minverz while it is within kMaxVerz, otherwise HighestNumberProposal.
    showNumber(scan.minverz <= kMaxVerz ? scan.minverz : HighestNumberProposal(scan));
    StatusGeaendert->clear();
}

// Zero or a negative number shows as an empty field.
void TFSpeichernUnter::showNumber(int n) { EditVerz->setText(n > 0 ? VerzText(n) : QString()); }

void TFSpeichernUnter::setHint(bool error)
{
    LabelHinweis->setText(error ? hinweisfehler : hinweisnorm);
    QPalette pal = LabelHinweis->palette();
    // The normal case sets the dialog's own text colour back, so an earlier red does not stay.
    pal.setColor(QPalette::WindowText, error ? QColor(Qt::red) : palette().color(QPalette::WindowText));
    LabelHinweis->setPalette(pal);
}

int TFSpeichernUnter::number() const { return NumberFieldValue(EditVerz->text(), scan.minverz); }

TApKennung TFSpeichernUnter::kennung() const
{
    TApKennung k;
    const auto f = fields();
    for (size_t i = 0; i < f.size(); ++i)
        k.werte[i] = f[i]->text();
    return k;
}

// Rewrites the field with its normalised value, then colours the hint by whether that number is
// free in the scan; the result serves both the focus-out check and done.
bool TFSpeichernUnter::EditVerzExit()
{
    const int n = number();
    showNumber(n);
    const bool free = IsFreeNumber(scan, n);
    setHint(!free);
    return free;
}

void TFSpeichernUnter::SpinButtonVerzUpClick()
{
    // The hint is reset without checking the new number; the check comes on focus-out or OK.
    showNumber(SpinUpNumber(scan, EditVerz->text().toInt()));
    setHint(false);
}

void TFSpeichernUnter::SpinButtonVerzDownClick()
{
    showNumber(SpinDownNumber(scan, EditVerz->text().toInt()));
    setHint(false);
}

void TFSpeichernUnter::BtnNachLetztemVerzClick()
{
    showNumber(HighestNumberProposal(scan));
    setHint(false);
}

void TFSpeichernUnter::done(int result)
{
    // A number in use (typed or pasted) never reaches the copy: the hint turns red.
    if (result == mrOk && !EditVerzExit()) {
        EditVerz->setFocus();
        return;
    }
    QDialog::done(result);
}

bool TFSpeichernUnter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EditVerz) {
        if (event->type() == QEvent::FocusOut) {
            auto* fe = static_cast<QFocusEvent*>(event);
            // Leaving for "Abbrechen" or another window does not hold the user.
            QWidget* next = QApplication::focusWidget();
            // A failed check puts focus back through a queued call, so it runs after the current
            // focus change has finished instead of inside it; the hint is already red from
            // EditVerzExit.
            if (fe->reason() != Qt::ActiveWindowFocusReason && fe->reason() != Qt::PopupFocusReason &&
                next != BtnAbbrechen && !EditVerzExit())
                QMetaObject::invokeMethod(EditVerz, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Up and Down step like the arrow buttons and are consumed, so the line edit never
            // sees them.
            if (key == Qt::Key_Up) {
                SpinButtonVerzUpClick();
                return true;
            }
            if (key == Qt::Key_Down) {
                SpinButtonVerzDownClick();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFSpeichernUnter::keyPressEvent(QKeyEvent* event)
{
    // Enter moves to the next control; on OK and "Abbrechen" it presses the button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A focused push button is clicked directly. From any other widget, including the number
        // field, focus just moves on, so leaving the number field this way still gets the
        // focus-out check.
        QWidget* w = focusWidget();
        if (auto* b = qobject_cast<QPushButton*>(w)) {
            b->click();
            return;
        }
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace velor

/*
 * Edits two lists side by side: a checkable selection list loaded from a catalogue file on the
 * first show, and a list of worn items whose encoded strings the caller sets and reads back. Focus
 * or a press in either list switches which button group is enabled, and m_lastList records that
 * list for the shared move buttons. Edits only mark the change labels. Only OK or a Yes to the
 * save question writes the selection list, while the worn list stays in memory for the caller.
 * Closing by window, Escape or Abbrechen passes through reject and cancelQuery, and m_closing lets
 * the final close through.
 */
#include "gui/special/TFPSAVerw.h"

#include "app/PrgSettings.h"
#include "platform/Services.h"
#include "special/PsaData.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace velor {
namespace {

// Shown by every action that needs a current row in its list and finds none.
const QString kMarkFirst = QStringLiteral("Bitte markieren Sie erst eine PSA.");
// Prefilled answer of both input boxes; it is passed to PsaIsNewAnswer together with the answer,
// which decides whether an item is added.
const QString kNewDefault = QStringLiteral("(Neue PSA)");
// Text colours of worn items: red when PsaIsPermanent holds, green otherwise, matching the two
// legend labels.
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 128, 0);

// Creates a push button owned by parent, with an object name for lookup and a tooltip only when
// hint is non-empty.
QPushButton* button(QWidget* parent, const char* name, const QString& text, const QString& hint = {})
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

// Modal information message with only OK, used for refusals that leave the lists unchanged.
void info(const QString& text)
{
    services().messageBox(text, MsgIcon::Information, MsgButtons::Ok);
}

} // namespace

// Builds the file row, the two list boxes with the copy and move buttons between them, and
// OK/Abbrechen; both lists get this dialog as event filter so that focus can switch the button
// mode.
TFPSAVerw::TFPSAVerw(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFPSAVerw"));
    setWindowTitle(QStringLiteral("Persönliche Schutzausrüstung"));
    auto* main = new QVBoxLayout(this);

    auto* fileRow = new QHBoxLayout;
    EditPSAFilename = new QLineEdit(this);
    EditPSAFilename->setObjectName(QStringLiteral("EditPSAFilename"));
    EditPSAFilename->setReadOnly(true);
    SBtnPSAFilename = new QToolButton(this);
    SBtnPSAFilename->setObjectName(QStringLiteral("SBtnPSAFilename"));
    SBtnPSAFilename->setText(QStringLiteral("..."));
    SBtnPSAFilename->setToolTip(QStringLiteral("PSA-Datei auswählen"));
    SBtnPSAFilename->setEnabled(false);
    fileRow->addWidget(EditPSAFilename, 1);
    fileRow->addWidget(SBtnPSAFilename);
    main->addLayout(fileRow);

    auto* lists = new QHBoxLayout;
    auto* left = new QGroupBox(QStringLiteral("PSA-Auswahlliste"), this);
    auto* leftLayout = new QVBoxLayout(left);
    CheckListBoxPSA = new QListWidget(left);
    CheckListBoxPSA->setObjectName(QStringLiteral("CheckListBoxPSA"));
    CheckListBoxPSA->installEventFilter(this);
    leftLayout->addWidget(CheckListBoxPSA, 1);
    BtnPSA1Neu = button(left, "BtnPSA1Neu", QStringLiteral("neue PSA erfassen"));
    BtnPSA1Entfernen = button(left, "BtnPSA1Entfernen", QStringLiteral("PSA entfernen"));
    auto* row1 = new QHBoxLayout;
    row1->addWidget(BtnPSA1Neu);
    row1->addWidget(BtnPSA1Entfernen);
    leftLayout->addLayout(row1);
    LabelAuswahlGeaendert = new QLabel(left);
    LabelAuswahlGeaendert->setObjectName(QStringLiteral("LabelAuswahlGeaendert"));
    leftLayout->addWidget(LabelAuswahlGeaendert);
    lists->addWidget(left, 1);

    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    BtnKopStaendig = button(this, "BtnKopStaendig", QStringLiteral("Kopieren >> ständig"),
                            QStringLiteral("Als ständig getragene PSA kopieren"));
    BtnKopGelegentlich = button(this, "BtnKopGelegentlich", QStringLiteral("Kopieren >> gelegentlich"),
                                QStringLiteral("Als gelegntlich getragene PSA kopieren"));
    BtnNachOben = button(this, "BtnNachOben", QStringLiteral("nach oben"));
    BtnNachUnten = button(this, "BtnNachUnten", QStringLiteral("nach unten"));
    for (QPushButton* b : {BtnKopStaendig, BtnKopGelegentlich})
        middle->addWidget(b);
    middle->addSpacing(16);
    middle->addWidget(BtnNachOben);
    middle->addWidget(BtnNachUnten);
    middle->addStretch(1);
    lists->addLayout(middle);

    auto* right = new QGroupBox(QStringLiteral("Getragene PSA"), this);
    auto* rightLayout = new QVBoxLayout(right);
    ListBoxGetragen = new QListWidget(right);
    ListBoxGetragen->setObjectName(QStringLiteral("ListBoxGetragen"));
    ListBoxGetragen->installEventFilter(this);
    rightLayout->addWidget(ListBoxGetragen, 1);
    BtnPSA2Neu = button(right, "BtnPSA2Neu", QStringLiteral("neue PSA erfassen"));
    BtnPSA2Staendig = button(right, "BtnPSA2Staendig", QStringLiteral("wird ständig getragen"));
    BtnPSA2Gelegentlich = button(right, "BtnPSA2Gelegentlich", QStringLiteral("wird gelegentlich getragen"));
    BtnPSA2Entfernen = button(right, "BtnPSA2Entfernen", QStringLiteral("PSA entfernen"));
    auto* row2 = new QGridLayout;
    row2->addWidget(BtnPSA2Neu, 0, 0);
    row2->addWidget(BtnPSA2Entfernen, 0, 1);
    row2->addWidget(BtnPSA2Staendig, 1, 0);
    row2->addWidget(BtnPSA2Gelegentlich, 1, 1);
    rightLayout->addLayout(row2);
    auto* red = new QLabel(QStringLiteral("rot = ständig getragene PSA"), right);
    red->setStyleSheet(QStringLiteral("color: red"));
    auto* green = new QLabel(QStringLiteral("grün = bei bestimmten Arbeiten getragene PSA"), right);
    green->setStyleSheet(QStringLiteral("color: green"));
    rightLayout->addWidget(red);
    rightLayout->addWidget(green);
    LabelGetragenGeaendert = new QLabel(right);
    LabelGetragenGeaendert->setObjectName(QStringLiteral("LabelGetragenGeaendert"));
    rightLayout->addWidget(LabelGetragenGeaendert);
    lists->addWidget(right, 1);
    main->addLayout(lists, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnOK = button(this, "BtnOK", QStringLiteral("OK"), QStringLiteral("Änderungen speichern"));
    BtnAbbrechen = button(this, "BtnAbbrechen", QStringLiteral("Abbrechen"));
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnAbbrechen);
    main->addLayout(buttons);
    resize(760, 460);

    connect(BtnPSA1Neu, &QPushButton::clicked, this, &TFPSAVerw::BtnPSA1NeuClick);
    connect(BtnPSA1Entfernen, &QPushButton::clicked, this, &TFPSAVerw::BtnPSA1EntfernenClick);
    connect(BtnKopStaendig, &QPushButton::clicked, this, &TFPSAVerw::BtnKopStaendigClick);
    connect(BtnKopGelegentlich, &QPushButton::clicked, this, &TFPSAVerw::BtnKopGelegentlichClick);
    connect(BtnPSA2Neu, &QPushButton::clicked, this, &TFPSAVerw::BtnPSA2NeuClick);
    connect(BtnPSA2Staendig, &QPushButton::clicked, this, &TFPSAVerw::BtnPSA2StaendigClick);
    connect(BtnPSA2Gelegentlich, &QPushButton::clicked, this, &TFPSAVerw::BtnPSA2GelegentlichClick);
    connect(BtnPSA2Entfernen, &QPushButton::clicked, this, &TFPSAVerw::BtnPSA2EntfernenClick);
    connect(BtnNachOben, &QPushButton::clicked, this, &TFPSAVerw::BtnNachObenClick);
    connect(BtnNachUnten, &QPushButton::clicked, this, &TFPSAVerw::BtnNachUntenClick);
    connect(BtnOK, &QPushButton::clicked, this, &TFPSAVerw::BtnOKClick);
    // Abbrechen goes through the overridden reject, so the save question for the selection list
    // applies.
    connect(BtnAbbrechen, &QPushButton::clicked, this, &TFPSAVerw::reject);
    // Row changes act only in the list last entered, so rebuilding the other list in code does not
    // switch the button mode; a press on an item always enters its list.
    connect(CheckListBoxPSA, &QListWidget::currentRowChanged, this, [this] { if (m_lastList == CheckListBoxPSA) updateMoveButtons(); });
    connect(ListBoxGetragen, &QListWidget::currentRowChanged, this, [this] { if (m_lastList == ListBoxGetragen) enterGetragen(); });
    connect(CheckListBoxPSA, &QListWidget::itemPressed, this, [this] { enterAuswahl(); });
    connect(ListBoxGetragen, &QListWidget::itemPressed, this, [this] { enterGetragen(); });
}

// Each row shows PsaItemText of its string and keeps the full string in Qt::UserRole, which
// getragen reads back, so the round trip keeps the encoding. Clearing drops the current row, so
// callers restore it.
void TFPSAVerw::setGetragen(const QStringList& items)
{
    ListBoxGetragen->clear();
    for (const QString& item : items) {
        auto* it = new QListWidgetItem(PsaItemText(item), ListBoxGetragen);
        it->setData(Qt::UserRole, item);
        it->setForeground(PsaIsPermanent(item) ? kRed : kGreen);
    }
}

QStringList TFPSAVerw::getragen() const
{
    QStringList items;
    for (int i = 0; i < ListBoxGetragen->count(); ++i)
        items << ListBoxGetragen->item(i)->data(Qt::UserRole).toString();
    return items;
}

// Returns the plain texts in list order; check marks are not part of the result, so saving never
// carries them.
QStringList TFPSAVerw::auswahl() const
{
    QStringList items;
    for (int i = 0; i < CheckListBoxPSA->count(); ++i)
        items << CheckListBoxPSA->item(i)->text();
    return items;
}

// Loads only on the first show, so hiding and showing again keeps unsaved edits.
void TFPSAVerw::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_prepared)
        prepare();
}

// Resets okpressed, resolves the catalogue file with PsaCatalogueFile from the program path and
// the value set before, and fills the selection list with the entries read under inikey as
// unchecked checkable items.
void TFPSAVerw::prepare()
{
    m_prepared = true;
    okpressed = false;
    psalistendatei = PsaCatalogueFile(prg().prgpfad, psalistendatei);
    EditPSAFilename->setText(psalistendatei);
    EditPSAFilename->setToolTip(psalistendatei);
    CheckListBoxPSA->clear();
    for (const QString& e : ReadPsaCatalogue(psalistendatei, inikey)) {
        auto* it = new QListWidgetItem(e, CheckListBoxPSA);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
    }
    if (CheckListBoxPSA->count() > 0)
        CheckListBoxPSA->setCurrentRow(0);
    // The worn list holds rows here only if the caller ran setGetragen before showing the dialog.
    if (ListBoxGetragen->count() > 0)
        ListBoxGetragen->setCurrentRow(0);
    LabelAuswahlGeaendert->clear();
    LabelGetragenGeaendert->clear();
    // Starts in selection mode, with the worn-list buttons disabled.
    enterAuswahl();
}

// A list receiving focus enters its mode; the event still goes to the base filter, so the list
// handles it normally.
bool TFPSAVerw::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == CheckListBoxPSA)
            enterAuswahl();
        else if (watched == ListBoxGetragen)
            enterGetragen();
    }
    return QDialog::eventFilter(watched, event);
}

// Enables only the selection-list buttons and makes this list the target of the move buttons.
void TFPSAVerw::enterAuswahl()
{
    m_lastList = CheckListBoxPSA;
    for (QPushButton* b : {BtnPSA1Neu, BtnPSA1Entfernen, BtnKopStaendig, BtnKopGelegentlich})
        b->setEnabled(true);
    for (QPushButton* b : {BtnPSA2Neu, BtnPSA2Staendig, BtnPSA2Gelegentlich, BtnPSA2Entfernen})
        b->setEnabled(false);
    updateMoveButtons();
}

void TFPSAVerw::enterGetragen()
{
    m_lastList = ListBoxGetragen;
    for (QPushButton* b : {BtnPSA1Neu, BtnPSA1Entfernen, BtnKopStaendig, BtnKopGelegentlich})
        b->setEnabled(false);
    // Changing the kind and removing need a current worn item; a new item can be added even to an
    // empty list.
    const bool current = ListBoxGetragen->currentRow() >= 0;
    BtnPSA2Neu->setEnabled(true);
    for (QPushButton* b : {BtnPSA2Staendig, BtnPSA2Gelegentlich, BtnPSA2Entfernen})
        b->setEnabled(current);
    updateMoveButtons();
}

// Before any list was entered the selection list is used. Example with three rows: row 0 disables
// up, row 2 disables down since 2 < 2 fails, and no current row (-1) disables both.
void TFPSAVerw::updateMoveButtons()
{
    QListWidget* l = m_lastList ? m_lastList : CheckListBoxPSA;
    const int r = l->currentRow();
    BtnNachOben->setEnabled(r > 0);
    BtnNachUnten->setEnabled(r >= 0 && r < l->count() - 1);
}

// The labels serve as change flags: cancelQuery tests the selection label's text, and only prepare
// clears them.
void TFPSAVerw::auswahlChanged()
{
    LabelAuswahlGeaendert->setText(QStringLiteral("PSA-Auswahl geändert"));
}

void TFPSAVerw::getragenChanged()
{
    LabelGetragenGeaendert->setText(QStringLiteral("Getragene PSA geändert"));
}

void TFPSAVerw::BtnPSA1NeuClick()
{
    const auto answer = services().inputBox(QStringLiteral("PSA-Auswahlliste"),
                                            QStringLiteral("Neue PSA erfassen"), kNewDefault);
    // A cancelled box gives no answer; otherwise PsaIsNewAnswer decides whether the text becomes a
    // new unchecked item at the end, made current.
    if (answer && PsaIsNewAnswer(*answer, kNewDefault)) {
        auto* it = new QListWidgetItem(*answer, CheckListBoxPSA);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
        CheckListBoxPSA->setCurrentItem(it);
    }
    auswahlChanged();
    enterAuswahl();
}

void TFPSAVerw::BtnPSA1EntfernenClick()
{
    const int r = CheckListBoxPSA->currentRow();
    if (r < 0) {
        info(kMarkFirst);
        return;
    }
    // Only Yes removes; No and Cancel both leave the list as it is.
    if (services().messageBox(QStringLiteral("Wollen Sie die markierte PSA endgültig entfernen ?"),
                              MsgIcon::Confirmation, MsgButtons::YesNoCancel) != mrYes)
        return;
    // takeItem hands the item's ownership back, so it is deleted here.
    delete CheckListBoxPSA->takeItem(r);
    auswahlChanged();
    updateMoveButtons();
}

// Copies every checked selection item, or the current one when none is checked, into a copy of the
// worn list through PsaCopyPermanent or PsaCopyOccasional, then rebuilds the worn list. Check
// marks stay set afterwards.
void TFPSAVerw::copy(bool permanent)
{
    QStringList items;
    for (int i = 0; i < CheckListBoxPSA->count(); ++i)
        if (CheckListBoxPSA->item(i)->checkState() == Qt::Checked)
            items << CheckListBoxPSA->item(i)->text();
    if (items.isEmpty()) {
        if (CheckListBoxPSA->currentRow() < 0) {
            info(kMarkFirst);
            return;
        }
        items << CheckListBoxPSA->currentItem()->text();
    }
    QStringList worn = getragen();
    for (const QString& x : items) {
        if (permanent)
            PsaCopyPermanent(worn, x);
        else
            PsaCopyOccasional(worn, x);
    }
    setGetragen(worn);
    getragenChanged();
}

void TFPSAVerw::BtnKopStaendigClick()
{
    copy(true);
}

void TFPSAVerw::BtnKopGelegentlichClick()
{
    copy(false);
}

void TFPSAVerw::BtnPSA2NeuClick()
{
    const auto answer = services().inputBox(QStringLiteral("Getragene PSA"),
                                            QStringLiteral("Neue PSA erfassen"), kNewDefault);
    if (answer && PsaIsNewAnswer(*answer, kNewDefault)) {
        QStringList worn = getragen();
        // An item entered here always gets the permanent kind; the rebuild clears the current row,
        // so the new last row is selected afterwards.
        worn << PsaWithKind(*answer, true);
        setGetragen(worn);
        ListBoxGetragen->setCurrentRow(ListBoxGetragen->count() - 1);
        getragenChanged();
    }
    enterGetragen();
}

// Replaces the current worn string with PsaWithKind of it, rebuilds, and restores the row that
// setGetragen cleared.
void TFPSAVerw::setKind(bool permanent)
{
    const int r = ListBoxGetragen->currentRow();
    if (r < 0) {
        info(kMarkFirst);
        return;
    }
    QStringList worn = getragen();
    worn[r] = PsaWithKind(worn[r], permanent);
    setGetragen(worn);
    ListBoxGetragen->setCurrentRow(r);
    getragenChanged();
}

void TFPSAVerw::BtnPSA2StaendigClick()
{
    setKind(true);
}

void TFPSAVerw::BtnPSA2GelegentlichClick()
{
    setKind(false);
}

void TFPSAVerw::BtnPSA2EntfernenClick()
{
    const int r = ListBoxGetragen->currentRow();
    if (r < 0) {
        info(kMarkFirst);
        return;
    }
    if (services().messageBox(QStringLiteral("Wollen Sie die markierte PSA endgültig entfernen ?"),
                              MsgIcon::Confirmation, MsgButtons::YesNoCancel) != mrYes)
        return;
    // Removing may leave no current row, so enterGetragen re-evaluates which worn-list buttons
    // stay enabled.
    delete ListBoxGetragen->takeItem(r);
    getragenChanged();
    enterGetragen();
}

// Moves the current row of the last-entered list by delta (±1). The item object is reused, so its
// check state or encoded string moves with it. Example: row 1 with delta 1 is taken out, the list
// shrinks, and inserting at 2 places it after the item that was at row 2.
void TFPSAVerw::move(int delta)
{
    QListWidget* l = m_lastList ? m_lastList : CheckListBoxPSA;
    const int r = l->currentRow();
    if (r < 0) {
        info(kMarkFirst);
        return;
    }
    if (delta < 0 && r == 0) {
        info(QStringLiteral("Diese PSA kann nicht nach oben verschoben werden."));
        return;
    }
    if (delta > 0 && r >= l->count() - 1) {
        info(QStringLiteral("Diese PSA kann nicht nach unten verschoben werden."));
        return;
    }
    QListWidgetItem* it = l->takeItem(r);
    l->insertItem(r + delta, it);
    l->setCurrentRow(r + delta);
    if (l == CheckListBoxPSA)
        auswahlChanged();
    else
        getragenChanged();
    updateMoveButtons();
}

void TFPSAVerw::BtnNachObenClick()
{
    move(-1);
}

void TFPSAVerw::BtnNachUntenClick()
{
    move(1);
}

// Writes the selection texts in their current order with inikey to the catalogue file; on failure
// it shows kPsaCannotCreate and returns false.
bool TFPSAVerw::saveAuswahl()
{
    if (!WritePsaCatalogue(psalistendatei, inikey, auswahl())) {
        services().messageBox(kPsaCannotCreate, MsgIcon::Error, MsgButtons::Ok);
        return false;
    }
    return true;
}

// Sets okpressed for the caller, writes the selection list and closes; m_closing lets any later
// reject or close pass without asking.
void TFPSAVerw::BtnOKClick()
{
    okpressed = true;
    saveAuswahl();
    m_closing = true;
    QDialog::accept();
}

// Asks only when the selection list changed; changes to the worn list alone close without a
// question. Yes saves and closes, No closes without saving, Cancel keeps the dialog open.
bool TFPSAVerw::cancelQuery()
{
    if (LabelAuswahlGeaendert->text().isEmpty())
        return true;
    const int answer = services().messageBox(
        QStringLiteral("Wollen Sie die Änderungen in der PSA-Auswahlliste speichern ?"),
        MsgIcon::Confirmation, MsgButtons::YesNoCancel);
    if (answer == mrYes)
        saveAuswahl();
    return answer == mrYes || answer == mrNo;
}

// Once m_closing is set, later rejects skip the question.
void TFPSAVerw::reject()
{
    if (m_closing || cancelQuery()) {
        m_closing = true;
        QDialog::reject();
    }
}

// A window close is turned into reject, so the same save question applies; the event itself is
// ignored and reject hides the dialog when allowed.
void TFPSAVerw::closeEvent(QCloseEvent* event)
{
    if (m_closing) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
    reject();
}

} // namespace velor

/*
 * Asks for a follow-up date and a listing mode. The date is held in wvorldat, starts at today and
 * is shown read-only in EditDatum. The only way to change it is the calendar dialog, opened either
 * by the tool button or by clicking the edit through the event filter. The three radio buttons
 * give the mode, which wvTyp turns into 0, 1 or 2. OK and Abbrechen close the dialog with accept
 * or reject.
 */
#include "gui/measures/TFWVorlage.h"

#include "gui/common/TFKalender.h"
#include "gui/text/RunDialog.h"
#include "platform/Services.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace velor {

namespace {

template <typename T> T* named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

TFWVorlage::TFWVorlage(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FWVorlage"));
    setWindowTitle(QStringLiteral("Wiedervorlage"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Bitte geben Sie das Datum für die Wiedervorlage an:"), this));

    auto* dateRow = new QHBoxLayout;
    EditDatum = named(new QLineEdit(this), "EditDatum");
    EditDatum->setReadOnly(true);
    // Sized to a sample one digit wider than the dd.MM.yyyy text, plus 16 pixels of margin, so a
    // full date fits without scrolling.
    EditDatum->setFixedWidth(
        EditDatum->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 16);
    // The dialog filters the edit's events so that a click on the read-only field opens the
    // calendar; see eventFilter.
    EditDatum->installEventFilter(this);
    SBtnKalender = named(new QToolButton(this), "SBtnKalender");
    SBtnKalender->setText(QStringLiteral("..."));
    SBtnKalender->setToolTip(QStringLiteral("Datum wählen"));
    dateRow->addWidget(EditDatum);
    dateRow->addWidget(SBtnKalender);
    dateRow->addStretch(1);
    layout->addLayout(dateRow);

    auto* group = new QGroupBox(this);
    auto* choices = new QVBoxLayout(group);
    RBFrueher =
        named(new QRadioButton(QStringLiteral("auch frühere Daten anzeigen"), group), "RBFrueher");
    RBGenau =
        named(new QRadioButton(QStringLiteral("nur dieses Datum anzeigen"), group), "RBGenau");
    RBSpaeter =
        named(new QRadioButton(QStringLiteral("auch spätere Daten anzeigen"), group), "RBSpaeter");
    // One button starts checked, so wvTyp has a defined answer even if the user never touches the
    // group; the three share the group box as parent and so exclude each other.
    RBFrueher->setChecked(true);
    for (QRadioButton* rb : {RBFrueher, RBGenau, RBSpaeter})
        choices->addWidget(rb);
    layout->addWidget(group);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnOK = named(new QPushButton(QStringLiteral("OK"), this), "BtnOK");
    BtnAbbrechen = named(new QPushButton(QStringLiteral("Abbrechen"), this), "BtnAbbrechen");
    BtnOK->setDefault(true);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnAbbrechen);
    layout->addLayout(buttons);

    connect(SBtnKalender, &QToolButton::clicked, this, &TFWVorlage::SBtnKalenderClick);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);

    // Set before showDate so the edit is not empty on opening; the edit reflects wvorldat only
    // when showDate runs, here and after a calendar choice.
    wvorldat = services().today();
    showDate();
}

int TFWVorlage::wvTyp() const
{
    // RBSpaeter is tested first, then RBGenau; any other state, RBFrueher included, gives 0.
    return RBSpaeter->isChecked() ? 2 : RBGenau->isChecked() ? 1 : 0;
}

void TFWVorlage::showDate()
{
    EditDatum->setText(wvorldat.toString(QStringLiteral("dd.MM.yyyy")));
}

void TFWVorlage::SBtnKalenderClick()
{
    TFKalender dlg(this);
    dlg.setWindowTitle(QStringLiteral("Wiedervorlage"));
    // Falls back to today when wvorldat has been made invalid after construction.
    dlg.aktdate = wvorldat.isValid() ? wvorldat : services().today();
    dlg.BtnKeinDatum->hide();
    // A cancelled calendar or an invalid date leaves wvorldat and the edit as they were.
    if (runDialog(dlg) == mrOk && dlg.aktdate.isValid()) {
        wvorldat = dlg.aktdate;
        showDate();
    }
}

bool TFWVorlage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EditDatum && (event->type() == QEvent::MouseButtonPress ||
                                 event->type() == QEvent::MouseButtonDblClick)) {
        SBtnKalenderClick();
        // Returning true consumes the press or double click, so the edit never receives it itself.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace velor

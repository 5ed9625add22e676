/*
 * Edits a bounded range and two flags for a caller. The caller sets filtermin, filtermax,
 * caption1, caption2, filterliste1 and filterliste2 on the dialog before showing it. FormShow
 * copies them into the controls on every show. done copies the controls back only on mrOk, so
 * Cancel leaves the caller's values as they were.
 */
#include "gui/worksystem/TFFilterBearb.h"

#include "platform/Services.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace velor {

TFFilterBearb::TFFilterBearb(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FFilterBearb"));
    setWindowTitle(QStringLiteral(" Filter bearbeiten"));
    auto* layout = new QVBoxLayout(this);
    LabelUeberschrift = new QLabel(QStringLiteral("Filtereinstellungen"), this);
    LabelUeberschrift->setObjectName(QStringLiteral("LabelUeberschrift"));
    QFont hf = LabelUeberschrift->font();
    hf.setBold(true);
    LabelUeberschrift->setFont(hf);
    layout->addWidget(LabelUeberschrift);

    auto* form = new QFormLayout;
    auto spin = [this](const char* name) {
        auto* s = new QSpinBox(this);
        s->setObjectName(QString::fromLatin1(name));
        // Both spin boxes clamp to 0..10, so a filtermin of 12 is shown as 10 and written back as
        // 10 after OK. The lower bound is not kept below the upper bound.
        s->setRange(0, 10);
        return s;
    };
    SpinEditMin = spin("SpinEditMin");
    SpinEditMax = spin("SpinEditMax");
    form->addRow(QStringLiteral("Untere Grenze"), SpinEditMin);
    form->addRow(QStringLiteral("Obere Grenze"), SpinEditMax);
    layout->addLayout(form);

    CheckBoxListe1 = new QCheckBox(this);
    CheckBoxListe1->setObjectName(QStringLiteral("CheckBoxListe1"));
    CheckBoxListe2 = new QCheckBox(this);
    CheckBoxListe2->setObjectName(QStringLiteral("CheckBoxListe2"));
    layout->addWidget(CheckBoxListe1);
    layout->addWidget(CheckBoxListe2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);

    connect(BtnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TFFilterBearb::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs on each show, so reopening the dialog reloads the fields from the members and drops
    // unsaved edits.
    FormShow();
}

void TFFilterBearb::FormShow()
{
    SpinEditMin->setValue(filtermin);
    SpinEditMax->setValue(filtermax);
    CheckBoxListe1->setText(caption1);
    CheckBoxListe2->setText(caption2);
    CheckBoxListe1->setChecked(filterliste1);
    CheckBoxListe2->setChecked(filterliste2);
}

void TFFilterBearb::done(int result)
{
    // Only OK writes back. Cancel and any other result keep the previous member values.
    if (result == mrOk) {
        filtermin = SpinEditMin->value();
        filtermax = SpinEditMax->value();
        filterliste1 = CheckBoxListe1->isChecked();
        filterliste2 = CheckBoxListe2->isChecked();
    }
    QDialog::done(result);
}

} // namespace velor

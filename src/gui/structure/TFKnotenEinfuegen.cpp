/*
 * Builds a modal dialog with a hint label, three radio buttons in one group box and OK/Abbrechen
 * buttons. After the dialog closes, placement() turns the checked button into a PastePlacement. OK
 * accepts and Abbrechen rejects, so the caller reads placement() only after an accepted result.
 */
#include "gui/structure/TFKnotenEinfuegen.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velor {

TFKnotenEinfuegen::TFKnotenEinfuegen(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFKnotenEinfuegen"));
    setWindowTitle(QStringLiteral("Einträge einfügen"));
    auto* layout = new QVBoxLayout(this);
    LabelHinweis = new QLabel(
        QStringLiteral("Bitte entscheiden Sie, wo die neuen Einträge eingefügt werden sollen."),
        this);
    LabelHinweis->setObjectName(QStringLiteral("LabelHinweis"));
    layout->addWidget(LabelHinweis);

    auto* box = new QGroupBox(this);
    box->setObjectName(QStringLiteral("RadioGroup1"));
    auto* boxLayout = new QVBoxLayout(box);
    RadioOberhalb = new QRadioButton(
        QStringLiteral("Oberhalb des markierten Zieleintrages, auf gleicher Ebene"), box);
    RadioOberhalb->setObjectName(QStringLiteral("RadioOberhalb"));
    RadioUnterhalb = new QRadioButton(
        QStringLiteral("Unterhalb des markierten Zieleintrages, auf gleicher Ebene"), box);
    RadioUnterhalb->setObjectName(QStringLiteral("RadioUnterhalb"));
    RadioUntereintrag = new QRadioButton(
        QStringLiteral("Als Untereintrag eine Ebene unter dem markierten Eintrag"), box);
    RadioUntereintrag->setObjectName(QStringLiteral("RadioUntereintrag"));
    // All three buttons have the group box as their parent, so Qt's auto-exclusivity keeps exactly
    // one of them checked at a time.
    for (QRadioButton* r : {RadioOberhalb, RadioUnterhalb, RadioUntereintrag})
        boxLayout->addWidget(r);
    // Preselecting Unterhalb means placement() has an answer even when the user presses OK without
    // touching the radio buttons.
    RadioUnterhalb->setChecked(true);
    layout->addWidget(box);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    // As the default button, OK is triggered by Enter and accepts the current choice.
    BtnOK->setDefault(true);
    BtnAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    BtnAbbrechen->setObjectName(QStringLiteral("BtnAbbrechen"));
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnAbbrechen);
    layout->addLayout(buttons);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

// Oberhalb and Untereintrag are tested explicitly and everything else falls through to Below, so
// Below is also the answer if no button were checked.
PastePlacement TFKnotenEinfuegen::placement() const
{
    if (RadioOberhalb->isChecked())
        return PastePlacement::Above;
    if (RadioUntereintrag->isChecked())
        return PastePlacement::Child;
    return PastePlacement::Below;
}

} // namespace velor

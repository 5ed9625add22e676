/*
 * Dialog that asks for a value range and three tick boxes, and keeps the lower bound from rising
 * above the upper one while the user edits. Each spin box calls its handler on valueChanged and on
 * editingFinished. Each handler moves the other box, never its own, when the pair would cross. The
 * caller sets and reads the fields around exec; Anwenden accepts and Abbrechen rejects.
 */
#include "gui/profile/TFProf_EFilter.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace velor {

TFProf_EFilter::TFProf_EFilter(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFProf_EFilter"));
    setWindowTitle(QStringLiteral("Filter zur Bestimmung sichtbarer Gefährdungsfaktoren"));
    auto* main = new QVBoxLayout(this);
    main->addWidget(
        new QLabel(QStringLiteral("Es werden alle Gefährdungsfaktoren angekreuzt, deren"), this));
    main->addWidget(new QLabel(QStringLiteral("Bewertung im angebenen Wertebereich liegt."), this));
    auto* range = new QHBoxLayout;
    auto spin = [this](const char* name) {
        auto* s = new QSpinBox(this);
        s->setObjectName(QString::fromLatin1(name));
        // Both bounds use the range 0..9999, and setValue clamps values outside it.
        s->setRange(0, 9999);
        return s;
    };
    SpinEditMin = spin("SpinEditMin");
    SpinEditMax = spin("SpinEditMax");
    range->addWidget(new QLabel(QStringLiteral("Wertebereich:"), this));
    range->addWidget(new QLabel(QStringLiteral("von"), this));
    range->addWidget(SpinEditMin);
    range->addWidget(new QLabel(QStringLiteral("bis"), this));
    range->addWidget(SpinEditMax);
    range->addStretch(1);
    main->addLayout(range);
    auto box = [this](const char* name, const QString& text) {
        auto* c = new QCheckBox(text, this);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    CheckBoxUnbewertete =
        box("CheckBoxUnbewertete", QStringLiteral("Unbewertete Faktoren ankreuzen"));
    CheckBoxMarkierte =
        box("CheckBoxMarkierte", QStringLiteral("Markierte Faktoren ankreuzen ( ! )"));
    CheckBoxIgnorierte =
        box("CheckBoxIgnorierte", QStringLiteral("Ignorierte Faktoren ankreuzen ( x )"));
    main->addWidget(CheckBoxUnbewertete);
    main->addWidget(CheckBoxMarkierte);
    main->addWidget(CheckBoxIgnorierte);
    auto* buttons = new QHBoxLayout;
    BtnAnwenden = new QPushButton(QStringLiteral("Anwenden"), this);
    BtnAnwenden->setObjectName(QStringLiteral("BtnAnwenden"));
    // Default button, so Enter in the dialog applies.
    BtnAnwenden->setDefault(true);
    BtnAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    BtnAbbrechen->setObjectName(QStringLiteral("BtnAbbrechen"));
    buttons->addStretch(1);
    buttons->addWidget(BtnAnwenden);
    buttons->addWidget(BtnAbbrechen);
    main->addLayout(buttons);

    // editingFinished also covers a field that is confirmed or left without valueChanged firing;
    // running the handler a second time changes nothing more.
    connect(SpinEditMin, &QSpinBox::valueChanged, this, &TFProf_EFilter::SpinEditMinChange);
    connect(SpinEditMax, &QSpinBox::valueChanged, this, &TFProf_EFilter::SpinEditMaxChange);
    connect(SpinEditMin, &QSpinBox::editingFinished, this, &TFProf_EFilter::SpinEditMinChange);
    connect(SpinEditMax, &QSpinBox::editingFinished, this, &TFProf_EFilter::SpinEditMaxChange);
    connect(BtnAnwenden, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

// Lifts the upper bound to the lower one. Trace: min becomes 50 while max is 30, so max is set to
// 50; that fires SpinEditMaxChange, which finds 50 < 50 false and stops, so the two handlers never
// bounce. Empty text returns early and leaves both values as they are.
void TFProf_EFilter::SpinEditMinChange()
{
    if (SpinEditMin->text().isEmpty())
        return;
    if (SpinEditMax->value() < SpinEditMin->value())
        SpinEditMax->setValue(SpinEditMin->value());
}

// Mirror of SpinEditMinChange: a max of 10 under a min of 40 pulls min down to 10.
void TFProf_EFilter::SpinEditMaxChange()
{
    if (SpinEditMax->text().isEmpty())
        return;
    if (SpinEditMax->value() < SpinEditMin->value())
        SpinEditMin->setValue(SpinEditMax->value());
}

} // namespace velor

/*
 * Builds the info dialog with the program logo, a bold title, subtitle and version line, and a
 * close button. The dialog is modeless, and both the button and the window's close box only hide
 * it, so the one instance keeps its widgets and can be shown again. Other windows read its logo
 * through logo(), which returns the pixmap held by ImageLogo.
 */
#include "gui/app/TFInfo.h"

#include "app/PrgSettings.h"
#include "gui/common/ProgramLogo.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velor {

TFInfo::TFInfo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFInfo"));
    setWindowTitle(QStringLiteral("Info"));
    // No context-help button in the title bar.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Modeless, so the main window stays usable while the info window is shown.
    setModal(false);

    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    ImageLogo = new QLabel(this);
    ImageLogo->setObjectName(QStringLiteral("ImageLogo"));
    ImageLogo->setPixmap(programLogo(QSize(128, 128)));
    top->addWidget(ImageLogo);

    auto* texts = new QVBoxLayout;
    LabelTitel = new QLabel(QStringLiteral("VELOR"), this);
    LabelTitel->setObjectName(QStringLiteral("LabelTitel"));
    QFont big = LabelTitel->font();
    big.setBold(true);
    // The title is drawn at twice the label's default point size.
    big.setPointSizeF(big.pointSizeF() * 2.0);
    LabelTitel->setFont(big);
    texts->addWidget(LabelTitel);
    auto* sub = new QLabel(QStringLiteral("Gefährdungsbeurteilung für den Arbeitsschutz"), this);
    sub->setObjectName(QStringLiteral("LabelUntertitel"));
    texts->addWidget(sub);
    LabelVersion = new QLabel(QStringLiteral("Version ") + QStringLiteral(VELOR_VERSION), this);
    LabelVersion->setObjectName(QStringLiteral("LabelVersion"));
    texts->addWidget(LabelVersion);
    texts->addStretch(1);
    top->addLayout(texts, 1);
    outer->addLayout(top);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnSchliessen = new QPushButton(QStringLiteral("Schließen"), this);
    BtnSchliessen->setObjectName(QStringLiteral("BtnSchliessen"));
    buttons->addWidget(BtnSchliessen);
    outer->addLayout(buttons);

    // The close button only hides the dialog, the same as the close box handled in closeEvent.
    connect(BtnSchliessen, &QPushButton::clicked, this, &QWidget::hide);
}

QPixmap TFInfo::logo() const { return ImageLogo->pixmap(); }

void TFInfo::closeEvent(QCloseEvent* event)
{
    // Closing only hides it; the window lives as long as the program.
    hide();
    // Ignoring the event keeps Qt from closing the window itself.
    event->ignore();
}

} // namespace velor

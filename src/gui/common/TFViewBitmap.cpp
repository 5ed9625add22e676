/*
 * Shows a modal preview of one picture file. Each time the window is shown, FormShow sizes it to
 * 90 % of the available screen area, centres it, puts the path in the status bar and loads the
 * picture into a PicturePanel, decoded at most at screen size. The static open goes through a
 * replaceable function pointer, and its default runs the dialog with exec.
 */
#include "gui/common/TFViewBitmap.h"

#include "gui/common/HourglassCursor.h"
#include "gui/common/PicturePanel.h"
#include "picture/Jpeg.h"
#include "platform/FileSystem.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cmath>

namespace velor {
namespace {

// The default opener builds the dialog on the stack, sets the path and blocks in exec until the
// window is closed.
void defaultOpener(QWidget* parent, const QString& path)
{
    TFViewBitmap view(parent);
    view.bitmapdatei = path;
    view.exec();
}

// One opener is shared by every open call in the process until setOpener replaces it.
TFViewBitmap::Opener g_opener = defaultOpener;

} // namespace

TFViewBitmap::TFViewBitmap(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFViewBitmap"));
    setWindowTitle(QStringLiteral("VELOR - Bildvorschau"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(false);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    PanelBild = new PicturePanel(this);
    PanelBild->setBackground(QColor(231, 231, 231));
    outer->addWidget(PanelBild, 1);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("PanelButtons"));
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, QColor(221, 221, 221));
    bar->setPalette(pal);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->addStretch(1);
    BtnSchliessen = new QPushButton(QStringLiteral("Schließen"), bar);
    BtnSchliessen->setObjectName(QStringLiteral("BtnSchliessen"));
    barLayout->addWidget(BtnSchliessen);
    outer->addWidget(bar);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    m_status = new QLabel(StatusBar1);
    StatusBar1->addWidget(m_status, 1);
    outer->addWidget(StatusBar1);

    connect(BtnSchliessen, &QPushButton::clicked, this, &QDialog::accept);
}

void TFViewBitmap::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TFViewBitmap::FormShow()
{
    QScreen* scr = screen() ? screen() : QGuiApplication::primaryScreen();
    // Without any screen, a 1024x768 area is assumed and the window is not moved.
    const QSize avail = scr ? scr->availableGeometry().size() : QSize(1024, 768);
    // For example, an available area of 1920x1040 gives a 1728x936 window.
    resize(static_cast<int>(std::nearbyint(avail.width() * 0.9)), static_cast<int>(std::nearbyint(avail.height() * 0.9)));
    if (scr)
        move(scr->availableGeometry().center() - rect().center());
    m_status->setText(QStringLiteral("Bildatei: ") + bitmapdatei);

    HourglassCursor hourglass;
    // Clearing first means that an empty or non-existent path leaves the panel blank rather than
    // showing an earlier picture.
    PanelBild->clear();
    if (!bitmapdatei.isEmpty() && Fs::isFile(bitmapdatei)) {
        // Decoded no larger than the screen needs; later fits reuse it.
        PanelBild->setImage(LoadPictureScaled(Fs::resolve(bitmapdatei), avail));
    }
}

void TFViewBitmap::open(QWidget* parent, const QString& path) { g_opener(parent, path); }

TFViewBitmap::Opener TFViewBitmap::setOpener(Opener opener)
{
    const Opener previous = g_opener;
    // Passing nullptr restores the default opener. The previous opener is returned so it can be
    // put back.
    g_opener = opener ? opener : defaultOpener;
    return previous;
}

} // namespace velor

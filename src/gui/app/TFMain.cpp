#include "gui/app/TFMain.h"

#include "app/PrgSettings.h"
#include "app/Startup.h"
#include "gui/app/Help.h"
#include "gui/app/TFInfo.h"
#include "gui/common/ErrorGuard.h"
#include "gui/common/HourglassCursor.h"
#include "gui/common/ProgramLogo.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cmath>

namespace velor {

const QString TFMain::kStartTitle = QStringLiteral(" VELOR - Gefährdungsbeurteilungen für Windows");

TFMain::TFMain(const QString& executablePath, const QStringList& arguments, TFInfo* info, QWidget* parent)
    : QMainWindow(parent), m_executable(executablePath), m_arguments(arguments), m_info(info)
{
    setObjectName(QStringLiteral("FMain"));
    setWindowTitle(kStartTitle);

    DateiMenu = menuBar()->addMenu(QStringLiteral("&Datei"));
    DateiMenu->setObjectName(QStringLiteral("DateiMenu"));
    DateiBeendenItem = DateiMenu->addAction(QStringLiteral("VELOR &beenden"));
    DateiBeendenItem->setObjectName(QStringLiteral("DateiBeendenItem"));
    HilfeMenu = menuBar()->addMenu(QStringLiteral("&?"));
    HilfeMenu->setObjectName(QStringLiteral("HilfeMenu"));
    HilfeThemenItem = HilfeMenu->addAction(QStringLiteral("&Hilfethemen"));
    HilfeThemenItem->setObjectName(QStringLiteral("HilfeThemenItem"));
    HilfeThemenItem->setShortcut(QKeySequence::HelpContents);
    HilfeVerwendenItem = HilfeMenu->addAction(QStringLiteral("Hilfe &verwenden"));
    HilfeVerwendenItem->setObjectName(QStringLiteral("HilfeVerwendenItem"));
    HilfeMenu->addSeparator();
    HilfeInfoItem = HilfeMenu->addAction(QStringLiteral("Inf&o..."));
    HilfeInfoItem->setObjectName(QStringLiteral("HilfeInfoItem"));
    connect(DateiBeendenItem, &QAction::triggered, this, &TFMain::DateiBeendenItemClick);
    connect(HilfeThemenItem, &QAction::triggered, this, &TFMain::HilfeThemenItemClick);
    connect(HilfeVerwendenItem, &QAction::triggered, this, &TFMain::HilfeVerwendenItemClick);
    connect(HilfeInfoItem, &QAction::triggered, this, &TFMain::HilfeInfoItemClick);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("PanelMain"));
    auto* layout = new QVBoxLayout(central);
    auto* logo = new QLabel(central);
    logo->setObjectName(QStringLiteral("ImageLogo"));
    logo->setPixmap(programLogo(QSize(240, 200)));
    logo->setAlignment(Qt::AlignCenter);
    layout->addWidget(logo, 1);
    setCentralWidget(central);

    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    for (size_t i = 0; i < m_panels.size(); ++i) {
        auto* panel = new QLabel(StatusBar1);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setMinimumWidth(i + 1 < m_panels.size() ? 60 : 200);
        StatusBar1->addWidget(panel, i + 1 < m_panels.size() ? 0 : 1);
        m_panels[i] = panel;
    }

    FormCreate();
}

void TFMain::setLastStatusPanel(const QString& text) { m_panels.back()->setText(text); }

void TFMain::FormCreate()
{
    HourglassCursor hourglass;
    runGuarded([&] { InitProgramPaths(m_executable); });
}

void TFMain::FormShow()
{
    const TPrgSettings& s = prg();
    if (QScreen* scr = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect avail = scr->availableGeometry();
        resize(static_cast<int>(std::nearbyint(avail.width() * 0.95)),
               static_cast<int>(std::nearbyint(avail.height() * 0.95)));
        move(avail.center() - QPoint(width() / 2, height() / 2));
    }
    runGuarded([&] { ProcessCommandLine(m_arguments); });
    helpfile = HelpFile();
    runGuarded([&] { LoadProgramSettings(); });
    // The status line is written even when one of the steps above failed.
    setLastStatusPanel(QStringLiteral(" Heimatverzeichnis: ") + s.prgpfad);
}

void TFMain::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    runGuarded([&] { CloseProgram(); });
}

void TFMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFMain::closeEvent(QCloseEvent* event)
{
    FormClose();
    if (m_info)
        m_info->hide();
    event->accept();
}

void TFMain::DateiBeendenItemClick() { close(); }

void TFMain::HilfeThemenItemClick() { OpenHelp(); }

void TFMain::HilfeVerwendenItemClick() { OpenHelp(QStringLiteral("hilfe")); }

void TFMain::HilfeInfoItemClick()
{
    if (!m_info)
        return;
    m_info->show();
    m_info->raise();
    m_info->activateWindow();
}

} // namespace velor

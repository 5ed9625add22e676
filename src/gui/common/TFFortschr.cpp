/*
 * Drives a progress dialog for work that runs in the user-interface thread. start resets the
 * cancel flag, shows the window and starts an 800 ms timer that renews the elapsed time. The
 * caller's loop sets the bar and calls processEvents, which pumps pending events at most every 50
 * ms and reports whether to go on. The cancel button, closing by the frame and Escape only set
 * cancelpressed. The window is hidden only by finish or the destructor.
 */
#include "gui/common/TFFortschr.h"

#include "platform/Services.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace velor {
namespace {

// This is the minimum gap between two unforced event pumps in processEvents.
constexpr int kEventIntervalMs = 50;
// This is the interval of the clock timer that renews the "Dauer" label.
constexpr int kClockIntervalMs = 800;

} // namespace

TFFortschr::TFFortschr(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFFortschr"));
    setWindowTitle(QStringLiteral("VELOR"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Application-modal together with show() rather than exec() blocks input to the other windows
    // while control stays in the caller's loop.
    setWindowModality(Qt::ApplicationModal);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* content = new QVBoxLayout;
    content->setContentsMargins(12, 12, 12, 8);
    outer->addLayout(content);

    LabelFunktion = new QLabel(this);
    LabelFunktion->setObjectName(QStringLiteral("LabelFunktion"));
    QFont bold = LabelFunktion->font();
    bold.setBold(true);
    LabelFunktion->setFont(bold);
    content->addWidget(LabelFunktion);

    LabelFunktionSub = new QLabel(QStringLiteral("Bei 100% ist die aktuelle Funktion beendet."), this);
    LabelFunktionSub->setObjectName(QStringLiteral("LabelFunktionSub"));
    content->addWidget(LabelFunktionSub);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setMinimumWidth(360);
    content->addWidget(ProgressBar1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    BtnAbbrechen->setObjectName(QStringLiteral("BtnAbbrechen"));
    // With auto-default off, the cancel button does not become the default button when it gets
    // focus, so Return does not press it.
    BtnAbbrechen->setAutoDefault(false);
    buttons->addWidget(BtnAbbrechen);
    buttons->addStretch(1);
    content->addLayout(buttons);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    m_dauer = new QLabel(QStringLiteral("Dauer: 00:00"), StatusBar1);
    m_dauer->setObjectName(QStringLiteral("PanelDauer"));
    StatusBar1->addWidget(m_dauer, 1);
    outer->addWidget(StatusBar1);

    m_timer = new QTimer(this);
    m_timer->setInterval(kClockIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &TFFortschr::TimerTimer);
    connect(BtnAbbrechen, &QPushButton::clicked, this, &TFFortschr::BtnAbbrechenClick);
}

// The destructor stops the clock timer through finish.
TFFortschr::~TFFortschr() { finish(); }

void TFFortschr::start(const QString& heading)
{
    // A null heading (the default) keeps the current text. An empty non-null string clears it.
    if (!heading.isNull())
        setHeading(heading);
    cancelpressed = false;
    startzeit = services().now();
    m_dauer->setText(QStringLiteral("Dauer: 00:00"));
    show();
    raise();
    m_timer->start();
    // Invalidating first and forcing the pump paints the window at once. The 50 ms gap then counts
    // from this point.
    m_sinceEvents.invalidate();
    processEvents(true);
}

void TFFortschr::finish()
{
    m_timer->stop();
    if (isVisible())
        hide();
}

void TFFortschr::setHeading(const QString& text) { LabelFunktion->setText(text); }

void TFFortschr::setSubHeading(const QString& text) { LabelFunktionSub->setText(text); }

void TFFortschr::setCancelEnabled(bool enabled) { BtnAbbrechen->setEnabled(enabled); }

void TFFortschr::setRange(int minimum, int maximum) { ProgressBar1->setRange(minimum, maximum); }

void TFFortschr::setPosition(int position)
{
    // Clamping makes an out-of-range value show as the nearest end, since QProgressBar ignores
    // values outside its range. For example, 120 on 0..100 shows 100.
    ProgressBar1->setValue(std::clamp(position, ProgressBar1->minimum(), ProgressBar1->maximum()));
}

void TFFortschr::setProgress(qint64 done, qint64 total)
{
    // A total of zero or less puts the bar at its minimum and avoids dividing by zero.
    if (total <= 0) {
        setPosition(ProgressBar1->minimum());
        return;
    }
    const double share = static_cast<double>(done) / static_cast<double>(total);
    const int span = ProgressBar1->maximum() - ProgressBar1->minimum();
    // For example, done 1 of total 3 on 0..100 gives share 0.333, which rounds to 33. On the range
    // 10..20 it gives 10 + 3 = 13.
    setPosition(ProgressBar1->minimum() + static_cast<int>(std::nearbyint(share * span)));
}

bool TFFortschr::eventsDue() const
{
    // A timer that was never started or was invalidated counts as due, so the first call always
    // pumps.
    return !m_sinceEvents.isValid() || m_sinceEvents.elapsed() >= kEventIntervalMs;
}

bool TFFortschr::processEvents(bool force)
{
    if (force || eventsDue()) {
        m_sinceEvents.start();
        QCoreApplication::processEvents();
    }
    // A click on "Abbrechen" only sets the flag once a pump has delivered it, so the result can
    // lag by up to one interval.
    return !cancelpressed;
}

QString TFFortschr::elapsedText(qint64 seconds)
{
    if (seconds < 0)
        seconds = 0;
    // For example, 125 seconds gives "Dauer: 2:05". Minutes are neither padded nor capped, so 3700
    // gives "61:40". Negative values show "0:00".
    return QStringLiteral("Dauer: %1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void TFFortschr::BtnAbbrechenClick() { cancelpressed = true; }

void TFFortschr::TimerTimer()
{
    // Before the first start, startzeit is null and the label keeps its text.
    if (!startzeit.isValid())
        return;
    m_dauer->setText(elapsedText(startzeit.secsTo(services().now())));
}

void TFFortschr::closeEvent(QCloseEvent* event)
{
    // Closing the window by its frame asks the work to stop; the caller hides it.
    if (BtnAbbrechen->isEnabled())
        cancelpressed = true;
    // Ignoring the event keeps the window open. The cancel request is only recorded while the
    // cancel button is enabled, so work that disabled it cannot be stopped this way.
    event->ignore();
}

void TFFortschr::reject()
{
    // Escape ends up here. Overriding reject without calling the base keeps QDialog from hiding
    // the window.
    if (BtnAbbrechen->isEnabled())
        cancelpressed = true;
}

} // namespace velor

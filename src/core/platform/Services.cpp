/*
 * Holds the process-wide services and some shared helpers. services() returns the installed object
 * if there is one, else a static HeadlessServices. The file also gives the default clock and
 * random source, a message box that prints to standard error, and conversions between dates and
 * day numbers counted from a fixed day zero.
 */
#include "platform/Services.h"

#include <QTextStream>
#include <cmath>
#include <random>

namespace velor {
namespace {

// Not owned. services() dereferences it, so an installed object must outlive its installation.
Services* g_installed = nullptr;

HeadlessServices& fallback()
{
    static HeadlessServices s;
    return s;
}

const QDate kDayZero(1899, 12, 30);

} // namespace

// Icon and caption are ignored. Ok and OkCancel answer mrOk, YesNo answers mrNo, and YesNoCancel
// answers mrCancel.
int HeadlessServices::messageBox(const QString& text, MsgIcon, MsgButtons buttons, const QString&)
{
    QTextStream err(stderr);
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    err << t << Qt::endl;
    switch (buttons) {
    case MsgButtons::Ok:
        return mrOk;
    case MsgButtons::OkCancel:
        return mrOk;
    case MsgButtons::YesNo:
        return mrNo;
    case MsgButtons::YesNoCancel:
        return mrCancel;
    }
    return mrCancel;
}

std::optional<QString> HeadlessServices::inputBox(const QString&, const QString&, const QString&)
{
    return std::nullopt;
}

QDateTime Services::now() { return QDateTime::currentDateTime(); }

quint32 Services::random(quint32 bound)
{
    // One generator, seeded once and shared by all calls. Bound 0 returns 0 before bound - 1 would
    // wrap to the largest quint32.
    static std::mt19937 rng{std::random_device{}()};
    if (bound == 0)
        return 0;
    return std::uniform_int_distribution<quint32>(0, bound - 1)(rng);
}

bool Services::startProgram(const QString&, const QStringList&, const QString&) { return false; }

bool Services::openWithDesktop(const QUrl&) { return false; }

Services& services() { return g_installed ? *g_installed : fallback(); }

PrinterSetup& currentPrinter()
{
    static PrinterSetup printer;
    return printer;
}

Services* installServices(Services* s)
{
    Services* previous = g_installed;
    g_installed = s;
    return previous;
}

double toDayNumber(const QDateTime& dateTime)
{
    // 31 December 1899 at 12:00 gives 1 + 0.5 = 1.5. Earlier dates give negative days with a
    // positive fraction: 29 December 1899 at 06:00 gives -1 + 0.25 = -0.75.
    const qint64 days = kDayZero.daysTo(dateTime.date());
    const double frac = dateTime.time().msecsSinceStartOfDay() / 86400000.0;
    return static_cast<double>(days) + frac;
}

QDateTime fromDayNumber(double dayNumber)
{
    // Floor keeps the fraction positive, so -0.75 becomes day -1 at 06:00. Rounding a fraction
    // close to 1 can reach 86400000 ms; the clamp keeps the result on the same day.
    const double whole = std::floor(dayNumber);
    const qint64 ms = static_cast<qint64>(std::nearbyint((dayNumber - whole) * 86400000.0));
    return QDateTime(kDayZero.addDays(static_cast<qint64>(whole)), QTime(0, 0))
        .addMSecs(std::min<qint64>(ms, 86399999));
}

int dayNumberOf(const QDate& date) { return static_cast<int>(kDayZero.daysTo(date)); }

QDate dateOfDayNumber(int dayNumber) { return kDayZero.addDays(dayNumber); }

} // namespace velor

/*
 * Runs a command inside a catch-all guard that shows any escaping exception as an error (a
 * WriteError with its own text, a standard exception with its what() text) and reports failure;
 * notify() routes every event through it.
 */
#include "gui/common/ErrorGuard.h"

#include "ini/WriteError.h"
#include "platform/Services.h"

namespace velor {
namespace {

void showError(const QString& text) { services().error(text); }

} // namespace

bool runGuarded(const std::function<void()>& command)
{
    try {
        command();
        return true;
    } catch (const WriteError& e) {
        showError(e.text());
    } catch (const std::exception& e) {
        showError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        showError(QStringLiteral("Unbekannter Fehler"));
    }
    return false;
}

VelorApplication::VelorApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool VelorApplication::notify(QObject* receiver, QEvent* event)
{
    // Stays false when the handler throws.
    bool handled = false;
    runGuarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

} // namespace velor

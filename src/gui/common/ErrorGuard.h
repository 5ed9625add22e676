#pragma once

#include <QApplication>
#include <functional>

namespace velor {

// Runs one command; an error that escapes it (a refused write, a failed copy) is shown in
// an error message box and ends the command there. Returns false when the command failed.
bool runGuarded(const std::function<void()>& command);

// The application object of the desktop program: every event handler runs inside the same
// guard, so no exception crosses the event loop.
class VelorApplication : public QApplication {
    Q_OBJECT
public:
    VelorApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace velor

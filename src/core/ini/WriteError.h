#pragma once

#include <QString>
#include <stdexcept>

namespace velor {

// Raised when the operating system refuses a write to a keyed or data file. The command
// that caused it ends there; the application's error handler shows text().
class WriteError : public std::runtime_error {
public:
    explicit WriteError(const QString& fileName, const QString& cause = QString());
    const QString& text() const { return m_text; }
    const QString& fileName() const { return m_fileName; }
    const QString& cause() const { return m_cause; }

private:
    QString m_text;
    QString m_fileName;
    QString m_cause;
};

} // namespace velor

#pragma once

#include <QString>
#include <functional>

namespace velor {

// Progress of a long file operation, reported to whoever shows it (the windows show the
// progress window; the command-line tool shows nothing). Called with the text of the step
// and a position 0..100; only when the position or the text changed.
using ProgressFn = std::function<void(const QString& text, int percent)>;

// Helper that forwards to an optional callback and drops repeated positions.
class ProgressReporter {
public:
    explicit ProgressReporter(ProgressFn fn) : m_fn(std::move(fn)) {}
    void operator()(const QString& text, int percent)
    {
        if (!m_fn || (percent == m_last && text == m_text))
            return;
        m_last = percent;
        m_text = text;
        m_fn(text, percent);
    }
    explicit operator bool() const { return static_cast<bool>(m_fn); }

private:
    ProgressFn m_fn;
    int m_last = -1;
    QString m_text;
};

// Position after step i of n, scaled to `span` and rounded half to even.
int progressPosition(int i, int n, int span);

} // namespace velor

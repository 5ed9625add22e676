#pragma once

#include "platform/Services.h"

#include <deque>
#include <vector>

namespace velor::test {

// Services that answer from a script, in order. A dialog that the script does not expect
// fails the running test and is answered with Cancel (or nothing), so no test ever blocks.
// Installs itself while it lives; at the end every scripted step must have been used.
class ScriptedServices : public Services {
public:
    enum class Kind { Message, Input, OpenFile, OpenFiles, SaveFile, Directory, Color, Font };

    ScriptedServices();
    ~ScriptedServices() override;

    // A message box whose text contains `textPart` (empty: any text) is answered with `answer`.
    ScriptedServices& expectMessage(const QString& textPart, int answer = mrOk);
    ScriptedServices& expectInput(std::optional<QString> answer);
    ScriptedServices& expectOpenFile(const QString& answer);
    // An open dialog answered with the box "Schreibgeschützt öffnen" ticked or not.
    ScriptedServices& expectOpenFile(const QString& answer, bool readOnly);
    ScriptedServices& expectOpenFiles(const QStringList& answer);
    ScriptedServices& expectSaveFile(const QString& answer);
    ScriptedServices& expectDirectory(const QString& answer);
    ScriptedServices& expectColor(std::optional<QColor> answer);
    ScriptedServices& expectFont(std::optional<QFont> answer);

    void setNow(const QDateTime& now) { m_now = now; }
    // Random numbers returned in order (each taken modulo the bound), then zeros.
    void setRandom(std::vector<quint32> values) { m_random.assign(values.begin(), values.end()); }

    // Everything shown so far, in order.
    const QStringList& messages() const { return m_messages; }
    std::vector<MsgIcon> icons() const { return m_icons; }
    const std::vector<FileDialogRequest>& fileRequests() const { return m_fileRequests; }
    bool allUsed() const { return m_steps.empty(); }

    int messageBox(const QString& text, MsgIcon icon, MsgButtons buttons,
                   const QString& caption) override;
    std::optional<QString> inputBox(const QString& caption, const QString& prompt,
                                    const QString& value) override;
    QString openFileName(const FileDialogRequest& request) override;
    QStringList openFileNames(const FileDialogRequest& request) override;
    QString saveFileName(const FileDialogRequest& request) override;
    QString directoryName(const FileDialogRequest& request) override;
    std::optional<QColor> colorDialog(const QColor& initial) override;
    std::optional<QFont> fontDialog(const QFont& initial) override;
    QDateTime now() override;
    quint32 random(quint32 bound) override;

private:
    struct Step {
        Kind kind;
        QString match;
        int answer = mrCancel;
        std::optional<QString> text;
        QStringList texts;
        std::optional<QColor> color;
        std::optional<QFont> font;
        bool readOnly = false;
    };
    // The next step when it is of this kind; otherwise the test fails and nullopt returns.
    std::optional<Step> take(Kind kind, const QString& what);

    std::deque<Step> m_steps;
    QStringList m_messages;
    std::vector<MsgIcon> m_icons;
    std::vector<FileDialogRequest> m_fileRequests;
    QDateTime m_now;
    std::deque<quint32> m_random;
    Services* m_previous;
};

} // namespace velor::test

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
    enum class Kind {
        Message, Input, OpenFile, OpenFiles, SaveFile, Directory, Color, Font, PrinterSetup, PrintDialog
    };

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

    // The printer set-up dialog ("Einrichten...") and the print dialog answer in turn; the
    // answer given is what the user chose (nullopt: cancelled).
    ScriptedServices& expectPrinterSetup(std::optional<PrinterSetup> answer);
    ScriptedServices& expectPrintDialog(std::optional<PrinterSetup> answer);
    // The installed printers the services report (none unless set) and the default among them.
    void setPrinters(const QStringList& names, const QString& defaultName = QString())
    {
        m_printers = names;
        m_defaultPrinter = defaultName;
    }

    void setNow(const QDateTime& now) { m_now = now; }

    // Programs started and addresses opened are recorded, nothing is started; each request
    // answers `started`.
    struct Launch {
        QString program; // empty for the desktop's default application
        QStringList arguments;
        QString workingDirectory;
        QUrl url;
    };
    void setLaunchResult(bool started) { m_launchResult = started; }
    const std::vector<Launch>& launches() const { return m_launches; }
    // "program|argument ..." or "|file" (the desktop's default application) per request.
    QStringList launchTexts() const;
    // Random numbers returned in order (each taken modulo the bound), then zeros.
    void setRandom(std::vector<quint32> values) { m_random.assign(values.begin(), values.end()); }

    // Everything shown so far, in order.
    const QStringList& messages() const { return m_messages; }
    std::vector<MsgIcon> icons() const { return m_icons; }
    // Button sets of the message boxes shown, in order.
    std::vector<MsgButtons> buttons() const { return m_buttons; }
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
    QStringList printerNames() override { return m_printers; }
    QString defaultPrinterName() override { return m_defaultPrinter; }
    std::optional<PrinterSetup> printerSetupDialog(const PrinterSetup& initial) override;
    std::optional<PrinterSetup> printDialog(const PrinterSetup& initial,
                                            const QString& documentName) override;
    QDateTime now() override;
    quint32 random(quint32 bound) override;
    bool startProgram(const QString& program, const QStringList& arguments,
                      const QString& workingDirectory) override;
    bool openWithDesktop(const QUrl& url) override;

private:
    struct Step {
        Kind kind;
        QString match;
        int answer = mrCancel;
        std::optional<QString> text;
        QStringList texts;
        std::optional<QColor> color;
        std::optional<QFont> font;
        std::optional<PrinterSetup> printer = std::nullopt;
        bool readOnly = false;
    };
    // The next step when it is of this kind; otherwise the test fails and nullopt returns.
    std::optional<Step> take(Kind kind, const QString& what);

    std::deque<Step> m_steps;
    QStringList m_messages;
    std::vector<MsgIcon> m_icons;
    std::vector<MsgButtons> m_buttons;
    std::vector<FileDialogRequest> m_fileRequests;
    QStringList m_printers;
    QString m_defaultPrinter;
    QDateTime m_now;
    std::deque<quint32> m_random;
    std::vector<Launch> m_launches;
    bool m_launchResult = true;
    Services* m_previous;
};

} // namespace velor::test

#pragma once

#include "platform/Services.h"

namespace velor {

// The services of the desktop program: real message boxes with German button texts, Qt's
// input box and file, colour and font dialogs, the print dialogs over the system's print
// queues, the system clock, programs started directly and the desktop's default applications.
class WidgetServices : public Services {
public:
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
    bool startProgram(const QString& program, const QStringList& arguments,
                      const QString& workingDirectory) override;
    bool openWithDesktop(const QUrl& url) override;
    QStringList printerNames() override;
    QString defaultPrinterName() override;
    std::optional<PrinterSetup> printerSetupDialog(const PrinterSetup& initial) override;
    std::optional<PrinterSetup> printDialog(const PrinterSetup& initial,
                                            const QString& documentName) override;
};

} // namespace velor

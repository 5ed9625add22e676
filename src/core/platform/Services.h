#pragma once

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace velor {

// Modal results as the dialogs report them.
enum ModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
};

enum class MsgIcon { None, Information, Warning, Error, Confirmation };

// Button sets of the message boxes; the answer is one of the modal results above.
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };

struct FileDialogRequest {
    QString caption;
    QString directory;   // start directory
    QString fileName;    // preselected name
    QString filter;      // "Bilder (*.jpg *.JPG);;Alle Dateien (*)"
    QString defaultSuffix;
    bool executablesOnly = false;
    // Open dialogs: when set, the dialog offers the box "Schreibgeschützt öffnen" and
    // stores whether it was ticked here.
    bool* readOnly = nullptr;
};

// A printer as the print paths choose and set it up. An empty name is the system's default
// printer. When outputFile is set the "printer" writes that PDF file instead (printing to a
// file; tests use it to read back what was printed).
struct PrinterSetup {
    QString printerName;
    bool portrait = true;
    int copies = 1;
    QString outputFile;
};

// Every message box, input box, file dialog, colour and font dialog, the clock and the
// random source go through this interface, so that tests can script them and no test ever
// blocks on a modal window.
class Services {
public:
    virtual ~Services() = default;

    virtual int messageBox(const QString& text, MsgIcon icon, MsgButtons buttons,
                           const QString& caption = QString()) = 0;
    // Returns nullopt when the user cancels.
    virtual std::optional<QString> inputBox(const QString& caption, const QString& prompt,
                                            const QString& value) = 0;
    virtual QString openFileName(const FileDialogRequest& request) = 0;
    virtual QStringList openFileNames(const FileDialogRequest& request) = 0;
    virtual QString saveFileName(const FileDialogRequest& request) = 0;
    virtual QString directoryName(const FileDialogRequest& request) = 0;
    virtual std::optional<QColor> colorDialog(const QColor& initial) = 0;
    virtual std::optional<QFont> fontDialog(const QFont& initial) = 0;

    // Names of the installed printers (empty when there is no print queue) and the system's
    // default printer among them. The base answers as a system without printers.
    virtual QStringList printerNames() { return {}; }
    virtual QString defaultPrinterName() { return {}; }
    // The system's printer set-up dialog, started with `initial`; nullopt when cancelled.
    virtual std::optional<PrinterSetup> printerSetupDialog(const PrinterSetup& initial)
    {
        return std::nullopt;
    }
    // The print dialog shown before a document is printed (printer, copies); nullopt when
    // cancelled.
    virtual std::optional<PrinterSetup> printDialog(const PrinterSetup& initial,
                                                    const QString& documentName)
    {
        return std::nullopt;
    }

    // The system clock and a seeded generator unless a test replaces them.
    virtual QDateTime now();
    QDate today() { return now().date(); }
    // Uniform random number in [0, bound).
    virtual quint32 random(quint32 bound);

    // Other programs. startProgram starts a program with an argument list in a working
    // directory, never through a shell; openWithDesktop opens a file or address with the
    // desktop's default application. False when nothing was started. Without a desktop (the
    // command-line tool) nothing is ever started.
    virtual bool startProgram(const QString& program, const QStringList& arguments,
                              const QString& workingDirectory);
    virtual bool openWithDesktop(const QUrl& url);

    // Convenience forms of the message box.
    void information(const QString& text) { messageBox(text, MsgIcon::Information, MsgButtons::Ok); }
    void warning(const QString& text) { messageBox(text, MsgIcon::Warning, MsgButtons::Ok); }
    void error(const QString& text) { messageBox(text, MsgIcon::Error, MsgButtons::Ok); }
    int confirm(const QString& text, MsgButtons buttons = MsgButtons::YesNo)
    {
        return messageBox(text, MsgIcon::Confirmation, buttons);
    }
};

// Services without a display: messages go to standard error and are answered with the
// default button (OK, Yes or Cancel as the set offers); dialogs return nothing; the clock is
// the system clock. Used by the command-line tool and as the fallback.
class HeadlessServices : public Services {
public:
    int messageBox(const QString& text, MsgIcon icon, MsgButtons buttons,
                   const QString& caption) override;
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override;
    QString openFileName(const FileDialogRequest&) override { return {}; }
    QStringList openFileNames(const FileDialogRequest&) override { return {}; }
    QString saveFileName(const FileDialogRequest&) override { return {}; }
    QString directoryName(const FileDialogRequest&) override { return {}; }
    std::optional<QColor> colorDialog(const QColor&) override { return std::nullopt; }
    std::optional<QFont> fontDialog(const QFont&) override { return std::nullopt; }
};

// The process-wide services. Without an explicit installation, HeadlessServices answer.
Services& services();
// Installs services (not owned); nullptr restores the headless fallback. Returns the
// previous installation.
Services* installServices(Services* services);

// The program's current printer: what "Einrichten..." and the printer lists of the print
// dialogs chose last. Starts as the system's default printer.
PrinterSetup& currentPrinter();

// Days since 30 December 1899 with the time of day as fraction.
double toDayNumber(const QDateTime& dateTime);
QDateTime fromDayNumber(double dayNumber);
// Whole day number of a date.
int dayNumberOf(const QDate& date);
QDate dateOfDayNumber(int dayNumber);

} // namespace velor

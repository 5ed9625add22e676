#pragma once

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QString>
#include <QStringList>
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

    // The system clock and a seeded generator unless a test replaces them.
    virtual QDateTime now();
    QDate today() { return now().date(); }
    // Uniform random number in [0, bound).
    virtual quint32 random(quint32 bound);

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

// Days since 30 December 1899 with the time of day as fraction.
double toDayNumber(const QDateTime& dateTime);
QDateTime fromDayNumber(double dayNumber);
// Whole day number of a date.
int dayNumberOf(const QDate& date);
QDate dateOfDayNumber(int dayNumber);

} // namespace velor

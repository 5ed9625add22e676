/*
 * Implements the WidgetServices calls with Qt's standard dialogs. These are message boxes whose
 * German buttons map to mr result codes, a text input, open, save and directory dialogs configured
 * from one FileDialogRequest, colour and font pickers, and the print and printer-setup dialogs.
 * Detached program start, desktop URL opening and printer lists are also provided. Each dialog is
 * parented to the application's active window, which can be null. Cancelling yields std::nullopt,
 * an empty string or an empty list, depending on the call.
 */
#include "gui/common/WidgetServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <algorithm>

namespace velor {
namespace {

// CR LF pairs become single newlines, so text built with Windows line ends breaks each line once.
QString displayText(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

// This is null when no window of the application is active, and the dialogs are then unparented.
QWidget* parentWindow() { return QApplication::activeWindow(); }

void setupFileDialog(QFileDialog& dlg, const FileDialogRequest& r)
{
    dlg.setWindowTitle(r.caption);
    if (!r.directory.isEmpty())
        dlg.setDirectory(r.directory);
    if (!r.filter.isEmpty())
        dlg.setNameFilter(r.filter);
    if (!r.defaultSuffix.isEmpty())
        dlg.setDefaultSuffix(r.defaultSuffix.startsWith(u'.') ? r.defaultSuffix.mid(1)
                                                              : r.defaultSuffix);
    if (!r.fileName.isEmpty())
        dlg.selectFile(r.fileName);
    // Native dialogs are allowed here. openFileName turns this off again when it adds its
    // read-only box.
    dlg.setOption(QFileDialog::DontUseNativeDialog, false);
}

} // namespace

int WidgetServices::messageBox(const QString& text, MsgIcon icon, MsgButtons buttons,
                               const QString& caption)
{
    QMessageBox box(parentWindow());
    // An empty caption falls back to the application's display name.
    box.setWindowTitle(caption.isEmpty() ? QApplication::applicationDisplayName() : caption);
    box.setText(displayText(text));
    switch (icon) {
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MsgIcon::Confirmation:
        box.setIcon(QMessageBox::Question);
        break;
    case MsgIcon::None:
        break;
    }
    struct Choice {
        QString text;
        QMessageBox::ButtonRole role;
        int result;
    };
    // Each choice pairs a button text and role with the result code to return. The order of the
    // choices decides the default and escape buttons below.
    std::vector<Choice> choices;
    switch (buttons) {
    case MsgButtons::Ok:
        choices = {{QStringLiteral("OK"), QMessageBox::AcceptRole, mrOk}};
        break;
    case MsgButtons::OkCancel:
        choices = {{QStringLiteral("OK"), QMessageBox::AcceptRole, mrOk},
                   {QStringLiteral("Abbrechen"), QMessageBox::RejectRole, mrCancel}};
        break;
    case MsgButtons::YesNo:
        choices = {{QStringLiteral("Ja"), QMessageBox::YesRole, mrYes},
                   {QStringLiteral("Nein"), QMessageBox::NoRole, mrNo}};
        break;
    case MsgButtons::YesNoCancel:
        choices = {{QStringLiteral("Ja"), QMessageBox::YesRole, mrYes},
                   {QStringLiteral("Nein"), QMessageBox::NoRole, mrNo},
                   {QStringLiteral("Abbrechen"), QMessageBox::RejectRole, mrCancel}};
        break;
    }
    std::vector<QAbstractButton*> made;
    for (const Choice& c : choices)
        made.push_back(box.addButton(c.text, c.role));
    // The first choice, "OK" or "Ja", becomes the default button.
    box.setDefaultButton(static_cast<QPushButton*>(made.front()));
    // Yes/No has no reject-role button, so "Nein" is made the escape button and Escape returns
    // mrNo.
    if (buttons == MsgButtons::YesNo)
        box.setEscapeButton(made.back());
    // A message box always shows the normal cursor, even inside an hourglass scope.
    const bool hourglass = QApplication::overrideCursor() != nullptr;
    if (hourglass)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    if (hourglass)
        QApplication::restoreOverrideCursor();
    for (size_t i = 0; i < made.size(); ++i)
        if (box.clickedButton() == made[i])
            return choices[i].result;
    // When no button was clicked, the result is mrNo for Yes/No, mrOk for OK only, and mrCancel
    // otherwise.
    return buttons == MsgButtons::YesNo ? mrNo : (buttons == MsgButtons::Ok ? mrOk : mrCancel);
}

std::optional<QString> WidgetServices::inputBox(const QString& caption, const QString& prompt,
                                                const QString& value)
{
    QInputDialog dlg(parentWindow());
    dlg.setWindowTitle(caption);
    dlg.setLabelText(prompt);
    dlg.setTextValue(value);
    dlg.setOkButtonText(QStringLiteral("OK"));
    dlg.setCancelButtonText(QStringLiteral("Abbrechen"));
    // Cancelling gives nullopt, which tells it apart from an accepted empty text.
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.textValue();
}

QString WidgetServices::openFileName(const FileDialogRequest& request)
{
    QFileDialog dlg(parentWindow());
    setupFileDialog(dlg, request);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    if (request.executablesOnly)
        dlg.setFilter(QDir::AllDirs | QDir::Executable | QDir::Files);
    QCheckBox* readOnly = nullptr;
    // When the request carries a read-only flag, its value presets the check box. The checked
    // state is written back only after the dialog is accepted.
    if (request.readOnly) {
        // The box lives in the dialog's own layout, so the portable dialog is used.
        dlg.setOption(QFileDialog::DontUseNativeDialog, true);
        readOnly = new QCheckBox(QStringLiteral("Schreibgeschützt öffnen"), &dlg);
        readOnly->setObjectName(QStringLiteral("ReadOnlyBox"));
        readOnly->setChecked(*request.readOnly);
        // The box goes into a new row spanning all columns. If the layout is not a grid, the box
        // is not placed, and the preset value is what gets written back.
        if (auto* grid = qobject_cast<QGridLayout*>(dlg.layout()))
            grid->addWidget(readOnly, grid->rowCount(), 0, 1, grid->columnCount());
    }
    // Cancelling returns an empty string and leaves the read-only flag untouched.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    if (readOnly)
        *request.readOnly = readOnly->isChecked();
    return dlg.selectedFiles().front();
}

QStringList WidgetServices::openFileNames(const FileDialogRequest& request)
{
    QFileDialog dlg(parentWindow());
    setupFileDialog(dlg, request);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFiles);
    if (dlg.exec() != QDialog::Accepted)
        return {};
    return dlg.selectedFiles();
}

QString WidgetServices::saveFileName(const FileDialogRequest& request)
{
    QFileDialog dlg(parentWindow());
    setupFileDialog(dlg, request);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().front();
}

QString WidgetServices::directoryName(const FileDialogRequest& request)
{
    QFileDialog dlg(parentWindow());
    setupFileDialog(dlg, request);
    dlg.setFileMode(QFileDialog::Directory);
    // Only directories are listed, and the chosen directory is returned as the first selected
    // path.
    dlg.setOption(QFileDialog::ShowDirsOnly, true);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().front();
}

std::optional<QColor> WidgetServices::colorDialog(const QColor& initial)
{
    const QColor c = QColorDialog::getColor(initial, parentWindow());
    // QColorDialog returns an invalid colour when cancelled, and that becomes nullopt.
    if (!c.isValid())
        return std::nullopt;
    return c;
}

std::optional<QFont> WidgetServices::fontDialog(const QFont& initial)
{
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, initial, parentWindow());
    if (!ok)
        return std::nullopt;
    return f;
}

bool WidgetServices::startProgram(const QString& program, const QStringList& arguments,
                                  const QString& workingDirectory)
{
    // The program starts detached, without waiting. The result only tells whether it could be
    // started.
    return QProcess::startDetached(program, arguments, workingDirectory);
}

bool WidgetServices::openWithDesktop(const QUrl& url) { return QDesktopServices::openUrl(url); }
QStringList WidgetServices::printerNames() { return QPrinterInfo::availablePrinterNames(); }

QString WidgetServices::defaultPrinterName() { return QPrinterInfo::defaultPrinterName(); }

namespace {

// Runs the system print dialog on a printer set up from `initial`; the user's choice or
// nullopt when cancelled.
std::optional<PrinterSetup> runPrintDialog(const PrinterSetup& initial, const QString& docName,
                                           bool setupOnly)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!initial.printerName.isEmpty())
        printer.setPrinterName(initial.printerName);
    if (!initial.outputFile.isEmpty())
        printer.setOutputFileName(initial.outputFile);
    printer.setPageOrientation(initial.portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    // A copy count below 1 is raised to 1, both here and when it is read back below.
    printer.setCopyCount(std::max(1, initial.copies));
    printer.setDocName(docName);
    QPrintDialog dialog(&printer, parentWindow());
    // The setup mode retitles the dialog and hides the page-range and selection options.
    if (setupOnly) {
        dialog.setWindowTitle(QStringLiteral("Druckereinrichtung"));
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    PrinterSetup chosen;
    chosen.printerName = printer.printerName();
    chosen.portrait = printer.pageLayout().orientation() == QPageLayout::Portrait;
    chosen.copies = std::max(1, printer.copyCount());
    chosen.outputFile = printer.outputFileName();
    return chosen;
}

} // namespace

std::optional<PrinterSetup> WidgetServices::printerSetupDialog(const PrinterSetup& initial)
{
    // Printer setup passes an empty document name and runs the dialog in setup mode.
    return runPrintDialog(initial, QString(), true);
}

std::optional<PrinterSetup> WidgetServices::printDialog(const PrinterSetup& initial,
                                                        const QString& documentName)
{
    return runPrintDialog(initial, documentName, false);
}

} // namespace velor

#pragma once

#include "platform/Services.h"
#include "report/OutputJob.h"
#include "report/ReportCanvas.h"

#include <memory>

class QPrinter;
class QPrintPreviewDialog;
class QWidget;

namespace velor {

// A printer for the setup: the named queue (empty: the default) or, when the setup names
// an output file, a PDF file; paper-sized coordinates (full page), copies as set.
std::unique_ptr<QPrinter> MakePrinter(const PrinterSetup& setup, bool portrait);

// The text shown when printing is asked for on a system without any printer.
inline const QString kNoPrinterText = QStringLiteral(
    "Es ist kein Drucker eingerichtet. Drucken ist nicht möglich.\r\n\r\n"
    "PDF-Dateien können trotzdem erstellt werden.");

// False (after telling the user) when there is no printer to print on.
bool PrinterAvailable(const PrinterSetup& setup);

// Replays the recorded pages on the printer; false when the printer cannot be opened.
bool PrintReport(const report::ReportDocument& document, QPrinter& printer);

// The preview window over the pages, opened maximised at the zoom in percent. It is shown
// without blocking and deletes itself when closed; the pages stay alive while it lives.
QPrintPreviewDialog* ShowReportPreview(std::shared_ptr<const report::ReportDocument> document,
                                       int zoomPercent, const QString& title,
                                       QWidget* parent = nullptr);

// Renders a finished job to its destination: the PDF file (a failure is reported to the
// user, never shown as success), the program's current printer, or the preview. True when
// the output was produced (or the preview opened).
bool RunOutputJob(const report::OutputJob& job, report::ReportDocument document,
                  QWidget* parent = nullptr);

} // namespace velor

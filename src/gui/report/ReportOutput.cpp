/*
 * Turns a recorded report document into output: a direct print, a preview window that does not
 * block, or a PDF file. paintPages is the shared path for printing and previewing. It gives the
 * printer each page's size before that page starts, then replays the page through RenderPage.
 * RunOutputJob picks the destination from the job and reports failures to the user through
 * services(). For printing, PrinterAvailable must pass before MakePrinter is called.
 */
#include "gui/report/ReportOutput.h"

#include "gui/common/HourglassCursor.h"
#include "report/PageRenderer.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

namespace velor {
namespace {

// Page size and orientation of the printer for one recorded page.
void setPrinterPage(QPrinter& printer, QSizeF mm)
{
    // A page counts as landscape only when it is strictly wider than tall, so a square page is
    // portrait. The size is always passed in portrait dimensions with the orientation set
    // separately: 297×210 mm becomes 210×297 mm, landscape.
    const bool landscape = mm.width() > mm.height();
    const QSizeF portrait = landscape ? mm.transposed() : mm;
    printer.setPageSize(QPageSize(portrait, QPageSize::Millimeter));
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

bool paintPages(const report::ReportDocument& document, QPrinter& printer)
{
    // The first page's size must be on the printer before begin(), because later changes only take
    // effect from the next newPage(). An empty document still opens and closes the printer.
    if (!document.pages.empty())
        setPrinterPage(printer, document.pages.front().size);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // These are device pixels per millimetre: 1200 dpi gives about 47.2. Pictures are rendered at
    // no more than 600 dpi, so a 1200 dpi printer gets 600 and a 300 dpi printer gets 300.
    const double pxPerMm = printer.resolution() / 25.4;
    const int pictureDpi = std::min(printer.resolution(), 600);
    for (size_t i = 0; i < document.pages.size(); ++i) {
        if (i > 0) {
            // The size is set before newPage() so the new sheet takes this page's size, and pages
            // of mixed format each come out as recorded.
            setPrinterPage(printer, document.pages[i].size);
            if (!printer.newPage())
                return false;
        }
        report::RenderPage(painter, document.pages[i], pxPerMm, pictureDpi);
    }
    return painter.end();
}

} // namespace

std::unique_ptr<QPrinter> MakePrinter(const PrinterSetup& setup, bool portrait)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // An output file takes precedence over a printer name. With neither, the system default
    // printer is used.
    if (!setup.outputFile.isEmpty()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(setup.outputFile);
    } else if (!setup.printerName.isEmpty()) {
        printer->setPrinterName(setup.printerName);
    }
    printer->setFullPage(true);
    printer->setPageOrientation(portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    // A copy count below 1, such as 0, becomes 1.
    printer->setCopyCount(std::max(1, setup.copies));
    return printer;
}

bool PrinterAvailable(const PrinterSetup& setup)
{
    // Writing to a file needs no installed printer; otherwise at least one system printer must
    // exist.
    if (!setup.outputFile.isEmpty() || !services().printerNames().isEmpty())
        return true;
    services().messageBox(kNoPrinterText, MsgIcon::Information, MsgButtons::Ok);
    return false;
}

bool PrintReport(const report::ReportDocument& document, QPrinter& printer)
{
    HourglassCursor busy;
    return paintPages(document, printer);
}

QPrintPreviewDialog* ShowReportPreview(std::shared_ptr<const report::ReportDocument> document,
                                       int zoomPercent, const QString& title, QWidget* parent)
{
    auto* dialog = new QPrintPreviewDialog(parent);
    dialog->setObjectName(QStringLiteral("ReportPreview"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title.isEmpty() ? QStringLiteral("Druckvorschau") : title);
    // The lambda holds its own share of the document, so the pages stay alive as long as the
    // dialog, which may ask for repaints several times.
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog,
                     [document](QPrinter* printer) {
                         printer->setFullPage(true);
                         paintPages(*document, *printer);
                     });
    if (auto* widget = dialog->findChild<QPrintPreviewWidget*>()) {
        widget->setZoomMode(QPrintPreviewWidget::CustomZoom);
        // The zoom is clamped to 10..200 percent, so 250 gives a factor of 2.0. Without a preview
        // widget the dialog keeps its default zoom.
        widget->setZoomFactor(std::clamp(zoomPercent, 10, 200) / 100.0);
    }
    dialog->setWindowState(dialog->windowState() | Qt::WindowMaximized);
    dialog->open();
    return dialog;
}

// The document is taken by value so the preview branch can move it into shared ownership.
bool RunOutputJob(const report::OutputJob& job, report::ReportDocument document, QWidget* parent)
{
    switch (job.destination) {
    case report::Destination::Pdf: {
        QString error;
        bool ok;
        {
            HourglassCursor busy;
            ok = report::WritePdf(document, job.pdf, &error);
        }
        if (!ok)
            services().error(QStringLiteral("Die PDF-Datei ") + job.pdf.fileName +
                             QStringLiteral(" konnte nicht erstellt werden.\r\n\r\n") + error);
        return ok;
    }
    case report::Destination::Printer: {
        const PrinterSetup& setup = currentPrinter();
        if (!PrinterAvailable(setup))
            return false;
        auto printer = MakePrinter(setup, job.portrait);
        printer->setDocName(job.title);
        // This forces a single copy, overriding the count that MakePrinter took from the setup.
        printer->setCopyCount(1);
        if (!PrintReport(document, *printer)) {
            services().error(QStringLiteral("Der Ausdruck konnte nicht erstellt werden."));
            return false;
        }
        return true;
    }
    case report::Destination::Preview:
        ShowReportPreview(std::make_shared<const report::ReportDocument>(std::move(document)),
                          job.previewZoom, job.title, parent);
        return true;
    }
    return false;
}

} // namespace velor

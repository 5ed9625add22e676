/*
 * Prints a `QTableWidget` or a text grid in one of two ways. `PrintTable` runs the report print
 * dialog, turns the table into a text grid, builds a report document from the columns the user
 * checked, and hands it to `RunOutputJob` for a PDF file, the preview or the printer.
 * `DirectPrintTable` converts the table and calls `DirectPrintGrid`. `DirectPrintGrid` runs the
 * direct print dialog, picks the printer and orientation from `PageSetup`, stores them as the
 * current printer, and prints the grid once per copy. Both functions read the shared
 * `GridSetup`/`PageSetup` settings only after their dialog returned OK.
 */
#include "gui/report/TablePrint.h"

#include "gui/common/HourglassCursor.h"
#include "gui/report/GridFromTable.h"
#include "gui/report/ReportOutput.h"
#include "gui/report/TFPrintDlg.h"
#include "gui/report/TFRavePrintDlg.h"
#include "gui/text/RunDialog.h"
#include "platform/Services.h"
#include "report/DirectTablePrint.h"
#include "report/RaveTablePrint.h"

#include <QPageLayout>
#include <QPrinter>
#include <QTableWidget>

namespace velor {
namespace {

// The printer's paper for the page size of the print settings.
QPageSize paperOf(const report::TPage& ps)
{
    // The smaller side is the portrait width whatever the orientation, so a landscape 297×210 page
    // gives 210. Entry 0 of `kPaperSizes` maps to A3 and entry 2 to A5; every other width,
    // including unknown sizes, falls back to A4.
    const int portraitWidth = std::min(ps.mm_seitenbreite, ps.mm_seitenhoehe);
    if (portraitWidth == report::kPaperSizes[0].width)
        return QPageSize(QPageSize::A3);
    if (portraitWidth == report::kPaperSizes[2].width)
        return QPageSize(QPageSize::A5);
    return QPageSize(QPageSize::A4);
}

} // namespace

bool PrintTable(QTableWidget* table, const TablePrintRequest& request, QWidget* parent)
{
    // A null table shows no dialog and reports false.
    if (!table)
        return false;
    TFRavePrintDlg dlg(parent);
    dlg.zielformat = request.zielformat;
    dlg.entry = request.entry;
    dlg.userinidatei = request.settingsFile;
    dlg.kopfleistentext = request.header;
    dlg.pdfdatei = request.pdfName;
    dlg.ohneerstespalte = request.withoutFirstColumn;
    // A list longer than the usual last row offered is printed whole unless the user narrows it.
    dlg.letztezeile = std::max(999, table->rowCount());
    dlg.Gitter = table;
    if (!request.caption.isEmpty())
        dlg.setWindowTitle(request.caption);
    if (runDialog(dlg) != mrOk)
        return false;

    // The current row is saved here and restored at the end, but only if it is still within
    // `rowCount` then.
    const int selectedRow = table->currentRow();
    // No return statement lies between disabling and re-enabling the parent, so the parent is
    // enabled again whether or not output was produced.
    if (parent)
        parent->setEnabled(false);
    report::TRaveGitter& g = report::GridSetup();
    const std::vector<int> columns = report::ColumnArrayFromChecks(dlg.checkedColumns());
    std::optional<report::ReportDocument> document;
    {
        // The busy cursor covers only building the document; the output job runs after the cursor
        // is released.
        HourglassCursor busy;
        document = report::RaveTableDocument(GridFromTable(table), columns, g);
    }
    bool ok = false;
    // When no document was built, `ok` stays false and nothing is output.
    if (document) {
        report::OutputJob job;
        job.portrait = g.orientation;
        job.previewZoom = g.preview_zoom;
        // An empty header makes the dialog caption the job title.
        job.title = request.header.isEmpty() ? request.caption : request.header;
        // Only the value 1 selects PDF. Any other value prints, either to the preview or to the
        // printer depending on `prn_preview`.
        if (request.zielformat == 1) {
            job.destination = report::Destination::Pdf;
            job.pdf.fileName = dlg.pdfdatei;
            job.pdf.embedFonts = g.pdf_withfonts;
            job.pdf.quality = g.pdf_quality;
            job.pdf.resolution = g.pdf_resolution;
            job.pdf.properties = {g.pdf_titel, g.pdf_autor, g.pdf_thema, g.pdf_keywords, g.pdf_creator, QString()};
        } else {
            job.destination = g.prn_preview ? report::Destination::Preview : report::Destination::Printer;
        }
        ok = RunOutputJob(job, std::move(*document), parent);
    }
    if (parent)
        parent->setEnabled(true);
    if (selectedRow >= 0 && selectedRow < table->rowCount())
        table->selectRow(selectedRow);
    return ok;
}

bool DirectPrintTable(QTableWidget* table, const QString& settingsFile, const QString& section,
                      const QString& header, const QString& caption, bool includeFirstColumn,
                      QWidget* parent)
{
    // A null table reports false without showing the dialog.
    if (!table)
        return false;
    return DirectPrintGrid(GridFromTable(table), settingsFile, section, header, caption, includeFirstColumn,
                           parent);
}

bool DirectPrintGrid(const report::TextGrid& grid, const QString& settingsFile, const QString& section,
                     const QString& header, const QString& caption, bool includeFirstColumn, QWidget* parent)
{
    TFPrintDlg dlg(parent);
    dlg.entry = section;
    dlg.userinidatei = settingsFile;
    dlg.kopfleistentext = header;
    if (!caption.isEmpty())
        dlg.setWindowTitle(caption);
    if (runDialog(dlg) != mrOk)
        return false;
    report::TPage& ps = report::PageSetup();
    const QStringList printers = services().printerNames();
    PrinterSetup setup = currentPrinter();
    // `selprinter` indexes the system's printer names. It is used only when it is in range and the
    // setup does not write to an output file; otherwise the current printer stays.
    if (ps.selprinter >= 0 && ps.selprinter < printers.size() && setup.outputFile.isEmpty())
        setup.printerName = printers.at(ps.selprinter);
    // When no usable printer is found, the function returns false before anything is printed.
    if (!PrinterAvailable(setup))
        return false;
    // The question is asked only when the orientations differ. Answering No keeps the printer's
    // own orientation for this print.
    if (setup.portrait != ps.orientation &&
        services().messageBox(report::kOrientationQuestion, MsgIcon::Confirmation, MsgButtons::YesNo) == mrYes)
        setup.portrait = ps.orientation;
    // The chosen setup is stored back, so the next print starts from it.
    currentPrinter() = setup;

    const std::vector<int> alignment = report::DefaultDirectAlignment();
    // A copy count of zero or less still prints once. Each copy gets a fresh printer with copy
    // count 1, so N copies mean N separate print runs of the grid.
    for (int copy = 0; copy < std::max(1, ps.anzahl); ++copy) {
        auto printer = MakePrinter(setup, setup.portrait);
        printer->setDocName(QStringLiteral("Tabellendruck"));
        printer->setCopyCount(1);
        printer->setPageSize(paperOf(ps));
        printer->setPageOrientation(setup.portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
        int pages = 0;
        {
            HourglassCursor busy;
            pages = report::PrintStringGrid(*printer, grid, includeFirstColumn, ps, alignment, services().now());
        }
        // The first copy that produces no pages stops the loop with an error. Copies already
        // printed stay printed.
        if (pages == 0) {
            services().error(QStringLiteral("Der Ausdruck konnte nicht erstellt werden."));
            return false;
        }
    }
    return true;
}

} // namespace velor

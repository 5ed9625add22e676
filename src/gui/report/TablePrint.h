#pragma once

#include "report/TextGrid.h"

#include <QString>

class QTableWidget;
class QWidget;

namespace velor {

// A list printed through the table print settings dialog and the report-engine table print.
struct TablePrintRequest {
    int zielformat = 0;        // 0 printer (or preview), 1 PDF
    QString settingsFile;      // full path in the print formats directory
    QString entry;             // section base
    QString header;            // default header text
    QString pdfName;           // default PDF file name (PDF)
    QString caption;           // window caption of the dialog
    bool withoutFirstColumn = false;
};

// Runs "Tabelle drucken" for the table and, on OK, prints it to the printer, the preview or
// the PDF file. The caller's buttons (the parent's) are disabled meanwhile and the table's
// selected row is restored. True when output was produced.
bool PrintTable(QTableWidget* table, const TablePrintRequest& request, QWidget* parent);

// The direct print of a table: runs the direct print settings dialog and, on OK, prints the
// table PageSetup.anzahl times on the chosen printer (asking whether to turn the printer to
// the table's orientation when they differ). True when printed.
bool DirectPrintTable(QTableWidget* table, const QString& settingsFile, const QString& section,
                      const QString& header, const QString& caption, bool includeFirstColumn,
                      QWidget* parent);
// The same for a table given as its texts and screen widths (tables shown through a model).
bool DirectPrintGrid(const report::TextGrid& grid, const QString& settingsFile, const QString& section,
                     const QString& header, const QString& caption, bool includeFirstColumn, QWidget* parent);

} // namespace velor

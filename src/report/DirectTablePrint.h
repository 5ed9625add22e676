#pragma once

#include "report/FontDesc.h"
#include "report/GridSetup.h"
#include "report/PageSetup.h"
#include "report/TextGrid.h"

#include <QDateTime>
#include <QString>
#include <vector>

class QPagedPaintDevice;

namespace velor::report {


// What the direct print settings dialog shows, as its settings-file section holds it (one
// section without a destination suffix). Values read are clamped to the controls' ranges.
struct DirectPrintSettings {
    int pagesize = kPaperA4; // read back: 0 A3, 2 A5, anything else A4
    bool portrait = true;
    Margins margins;
    TFontDesc tabFont;
    TFontDesc headerFont;
    TFontDesc footerFont;
    QString headertext;
    bool headerinactive = false;
    int headeralign = 1;
    QString footertext;
    bool footerinactive = false;
    int footeralign = 1;
    int gridcolor = clGray;
    bool nobackground = false;
};
DirectPrintSettings LoadDirectPrintSettings(const QString& file, const QString& section,
                                            const QString& defaultHeader);
// Erases the section and writes it again (file created with "[section]" when missing).
void SaveDirectPrintSettings(const QString& file, const QString& section,
                             const DirectPrintSettings& settings);
// PageSetup from a confirmed dialog.
void FillPageSetup(TPage& page, const DirectPrintSettings& s, int copies, int printerIndex);

// Header and footer macros of the direct print: "&D" the date, "&U" the time, "&S" the page
// number, "&&" one "&" (compared without regard to case); any other "&" word is dropped.
QString ExpandHeaderMacros(const QString& text, const QDateTime& now, int page);

// Printer pixels of a length in mm for a page of the given pixel and mm size (0 when the mm
// size is not positive).
int PrinterScale(double mm, int pagePixels, int pageMm);

// The direct table print: draws the grid in device pixels on a paged device whose page is the
// paper (QPrinter in full-page mode, or a PDF writer), with the settings of `page` (margins,
// fonts, header, footer, grid colour) and `alignment` per grid column (1 centred, 2 right,
// else left). Row ranges as fit the page, each column group on its own page; every cell is
// clipped to its cell. `includeFirstColumn` false leaves grid column 0 out. Returns the
// number of pages drawn; 0 when the device cannot be painted on or the table needs more than
// 100 column groups.
int PrintStringGrid(QPagedPaintDevice& device, const TextGrid& grid, bool includeFirstColumn,
                    TPage& page, const std::vector<int>& alignment, const QDateTime& now);

// The alignment array the callers set before each direct print: column 0 centred, the
// others left.
std::vector<int> DefaultDirectAlignment();

// The question when the printer's orientation is not the table's.
inline const QString kOrientationQuestion = QStringLiteral(
    "Die Papierausrichtung auf dem Drucker spricht nicht der Ausrichtung der Tabelle.\r\n\r\n"
    "Drucker automatisch anpassen ?");

} // namespace velor::report

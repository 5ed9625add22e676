#pragma once

#include "report/FontDesc.h"
#include "report/GridSetup.h"
#include "report/TextGrid.h"

#include <QDateTime>
#include <QString>
#include <vector>

class QPagedPaintDevice;

namespace velor::report {

// The current print format: the settings of the direct table print and the PDF and page
// fields the protocol shares. One instance for the whole program.
struct TPage {
    bool orientation = true; // portrait
    int anzahl = 1;
    int selprinter = 0;
    bool usepreview = false;
    int previewzoom = 80;
    bool kopfda = true;
    TFontDesc KopfFont;
    QString kopftxt;
    int kopfalign = 1;
    TFontDesc TabFont;
    bool nobackcol = false;
    int rahmenfarbe = clGray;
    int seitenzahl = 0;
    bool fussda = true;
    TFontDesc FussFont;
    QString fusstxt;
    int fussalign = 1;
    int xx_grenzeunten = 0;
    bool fuerpdf = false;
    QString pdfverfasser;
    QString pdftitel;
    QString pdfthema;
    QString pdfschluesselwoerter;
    int pdfaufloesung = 300;
    int pdfqualitaet = 90;
    bool pdfmitfonts = true;
    QString pdfhochformatdatei;
    QString pdfquerformatdatei;
    int mm_oben = 20;
    int mm_unten = 20;
    int mm_rechts = 20;
    int mm_links = 25;
    int mm_seitenhoehe = 297;
    int mm_seitenbreite = 210;
};
TPage& PageSetup();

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

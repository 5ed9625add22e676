#pragma once

#include "report/FontDesc.h"

#include <QSize>
#include <QString>
#include <optional>

namespace velor::report {

// --- paper ------------------------------------------------------------------------------

// The page sizes every size combo box offers, portrait width x height in mm (the A3 height
// is 410, the A5 width the integer 148).
struct PaperSize {
    const char* text;
    int width;
    int height;
};
inline constexpr int kPaperSizeCount = 3;
inline constexpr PaperSize kPaperSizes[kPaperSizeCount] = {
    {"DIN A3 (297 x 410 mm)", 297, 410},
    {"DIN A4 (210 x 297 mm)", 210, 297},
    {"DIN A5 (148,5 x 210 mm)", 148, 210},
};
inline constexpr int kPaperA4 = 1;
// Width x height of a size (any other index counts as A4) in the orientation.
QSize PaperSizeMm(int index, bool portrait);

// --- margins ----------------------------------------------------------------------------

struct Margins {
    int left = 25;
    int right = 20;
    int top = 20;
    int bottom = 20;
    bool operator==(const Margins&) const = default;
};
inline constexpr int kMarginMin = 5;
inline constexpr int kMarginMax = 99;

// The margins turned with the paper (portrait to landscape or back).
Margins TurnMargins(const Margins& m, bool toLandscape);

enum class MarginEdge { Left, Right, Top, Bottom };
// Checks one margin against the page: when it leaves no room with its opposite margin it is
// set to page size - opposite - 1 and the message to show is returned.
std::optional<QString> CheckMargin(Margins& m, MarginEdge edge, QSize pageMm);
inline const QString kMarginsTooWide = QStringLiteral("Die Ränder können nicht breiter als die Seite sein.");
inline const QString kMarginsTooHigh = QStringLiteral("Die Ränder können nicht höher als die Seite sein.");

// --- the settings of the next table print -----------------------------------------------

// Settings of the next report-engine table print and of the PDF buttons; one instance for
// the whole program, overwritten by each confirmed table print dialog.
struct TRaveGitter {
    bool orientation = true; // portrait
    int anzahl = 1;
    int selprinter = 0;
    int mm_oben = 20;
    int mm_unten = 20;
    int mm_rechts = 20;
    int mm_links = 25;
    int mm_seitenhoehe = 297;
    int mm_seitenbreite = 210;
    bool kopfda = true;
    TFontDesc KopfFont;
    QString kopftxt;
    int kopfalign = 1;
    TFontDesc TabFont;
    bool showbackcol = true;
    int rahmenfarbe = clGray;
    bool printrahmen = true;
    int seitenzahl = 0;
    bool fussda = true;
    TFontDesc FussFont;
    QString fusstxt;
    int fussalign = 1;
    int firstzeile = 1;
    int lastzeile = 999;
    int preview_zoom = 80;
    bool prn_preview = false;
    int pdf_resolution = 300;
    int pdf_quality = 90;
    bool pdf_withfonts = true;
    QString pdf_creator;
    QString pdf_autor;
    QString pdf_titel;
    QString pdf_thema;
    QString pdf_keywords;
};
TRaveGitter& GridSetup();

// --- table print settings files ---------------------------------------------------------

enum class PrintTarget { Printer = 0, Pdf = 1 };
// Section base + "_printer" / "_pdf".
QString RaveSectionName(const QString& entry, PrintTarget target);

inline constexpr int kPdfResolutions[5] = {150, 300, 600, 1200, 1440};

// What the table print dialog shows for one destination, as its settings-file section
// holds it. Values read are clamped to the ranges of the dialog's controls.
struct RavePrintSettings {
    bool portrait = true;
    int pagesize = kPaperA4; // written as chosen, shown as A4 on the next run
    bool background = true;
    bool preview = false;
    QString lastpdffile;
    int resolution = 1; // index into kPdfResolutions
    int quality = 90;
    bool withfonts = true;
    QString author;
    QString title;
    QString thema;
    QString keywords;
    int zoom = 80;
    Margins margins;
    TFontDesc tabFont;
    bool printgrid = true;
    int gridcolor = clGray;
    QString headertext;
    bool headerinactive = false;
    int headeralign = 1;
    TFontDesc headerFont;
    QString footertext;
    bool footerinactive = false;
    int footeralign = 1;
    TFontDesc footerFont;
};

// Reads a section; a missing key gives its default, the header text defaults to
// `defaultHeader`. A stored PDF path from another system (drive letter, UNC) reads as none.
RavePrintSettings LoadRaveSettings(const QString& file, const QString& section, PrintTarget target,
                                   const QString& defaultHeader);
// Creates the file with the line "[section]" when missing, erases the section and writes
// the keys of the destination. Raises WriteError when the file cannot be written.
void SaveRaveSettings(const QString& file, const QString& section, PrintTarget target,
                      const RavePrintSettings& settings);

// Fonts in settings files: name, size, colour and style bits under four keys with a prefix
// ("tab", "header", "footer"), clamped to sizes 1..200 and the four style bits.
TFontDesc ReadFontDesc(const QString& file, const QString& section, const QString& prefix);
void WriteFontDesc(const QString& file, const QString& section, const QString& prefix,
                   const TFontDesc& font);

// GridSetup from a confirmed dialog: the settings, the page in mm as shown, the rows and
// copies of the destination's tab.
void FillGridSetup(TRaveGitter& g, const RavePrintSettings& s, PrintTarget target, QSize pageMm,
                   int firstRow, int lastRow, int copies, const QString& creator);

// "Arial (10 Pt.)": how the font panels show a font.
QString FontPanelText(const TFontDesc& font);

} // namespace velor::report

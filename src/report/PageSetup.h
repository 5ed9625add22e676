#pragma once

#include "report/FontDesc.h"

#include <QString>
#include <array>

namespace velor::report {

// Print elements of the protocol (`PrintElement`).
enum ProtocolElement : int {
    ElemTitle = 0,      // title page
    ElemGeneral = 1,    // general data of the work system
    ElemFlows = 2,      // description of the work flows
    ElemReport = 3,     // safety-technical report
    ElemHazards = 4,    // hazard table (landscape)
    ElemSubstances = 5, // hazardous-substance table (landscape)
};
inline constexpr int kPrintElements = 6;

// Header and footer cell types.
enum CellType : int {
    CellEmpty = 0,      // "(leeres Panel)"
    CellAssessDate = 1, // "Erfassungsdatum"
    CellPrintDate = 2,  // "Druckdatum"
    CellPage = 3,       // "Seitenzahl"
    CellText = 4,       // "Freier Text"
    CellPicture = 5,    // "Bild"
    CellWorkSystem = 6, // "AS-Beschreibung"
    CellAssessment = 7, // "Beschr. d. Bewertung"
};
inline constexpr int kCellTypeCount = 8;

// What a picture cell shows while no picture is linked.
inline const QString kNoPictureLinked = QStringLiteral("(Kein Bild verknüpft)");

// Columns of the hazardous-substance table print: entry 0 is the position column.
inline constexpr int kSubstanceColumnSlots = 31;

// The current print format: the settings of the direct table print (first group) and the
// protocol's format as the protocol dialog fills it. One instance for the whole program
// (PageSetup()); it keeps the last protocol settings for the program run.
//
// Cell arrays (header, footer) hold the left, middle and right cell at 0, 1, 2. The element
// arrays `aaelemente` and `bbelemente` are indexed by the element number 1..7 (0 unused).
struct TPage {
    // --- direct table print ----------------------------------------------------------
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

    // --- protocol ----------------------------------------------------------------------
    std::array<bool, 8> PrintElement{true, true, true, true, true, true, false, false};
    TFontDesc bodyfont{0, QStringLiteral("Arial"), 10, 0};
    TFontDesc titelfont{0, QStringLiteral("Arial"), 12, StyleBold};

    bool headerenabled = true;
    TFontDesc headerfont{0, QStringLiteral("Arial"), 10, 0};
    int mm_headerheight = 10;
    int mm_headerdist = 10;
    std::array<QString, 3> headertxt;
    std::array<QString, 3> headerimage{kNoPictureLinked, kNoPictureLinked, kNoPictureLinked};
    std::array<int, 3> headertype{0, 0, 0};
    std::array<int, 3> headerwidth{0, 0, 0};

    bool footerenabled = true;
    TFontDesc footerfont{0, QStringLiteral("Arial"), 10, 0};
    int mm_footerheight = 10;
    int mm_footerdist = 10;
    std::array<QString, 3> footertxt;
    std::array<QString, 3> footerimage{kNoPictureLinked, kNoPictureLinked, kNoPictureLinked};
    std::array<int, 3> footertype{0, 0, 0};
    std::array<int, 3> footerwidth{0, 0, 0};

    bool header1enabled = true;
    bool footer1enabled = true;
    bool bildenabled = true;
    bool vorgaengeenabled = true;
    bool asdatenenabled = true;
    bool anlageenabled = true;
    int mm_maxbildwidth = 90;
    int mm_maxbildheight = 70;
    int mm_bildspace = 15;
    int startseite1 = 1;
    bool autostartseite1 = true;
    QString seitentitel1 = QStringLiteral("Gefährdungsbeurteilung für das Arbeitssystem:");
    TFontDesc titelfont1{0, QStringLiteral("Arial"), 14, StyleBold};
    TFontDesc asbezfont{0, QStringLiteral("Arial"), 18, StyleBold};

    bool printqstable = true;
    QString qspicture = kNoPictureLinked;
    int qsmaxwidth = 0;
    std::array<QString, 6> qs_tabelle{
        QStringLiteral("Erstellt"),     QStringLiteral("Genehmigt"),
        QStringLiteral("Verteilt"),     QStringLiteral("Name / Tel.:"),
        QStringLiteral("Name / Tel.:"), QStringLiteral("Name / Tel.:")};
    QString nametel;

    QString rtfdatei1name;
    bool rtfdatei1enabled = false;

    bool aaumbruch = true;
    std::array<bool, 8> aaelemente{false, true, true, false, true, true, true, true};
    bool abumbruch = true;
    bool bbumbruch = true;
    bool lmmumbruch = true;
    std::array<bool, 8> bbelemente{false, true, true, true, true, true, true, true};
    bool lmmdrucken = true;

    TFontDesc gefkopffont{0, QStringLiteral("Arial"), 10, StyleBold};
    int gefkopfcolor = 65535;
    TFontDesc gefbodyfont{0, QStringLiteral("Arial"), 10, 0};
    QString geftitel = QStringLiteral("Gefahrstoffe");
    int geftabfarbe = 8421504;
    int gefgitterdicke = 1;
    std::array<QString, kSubstanceColumnSlots> GefStoffKey{QStringLiteral(" ")};
    std::array<int, kSubstanceColumnSlots> GefStoffAusr{2};
    std::array<QString, kSubstanceColumnSlots> GefStoffTitel{QStringLiteral("Pos.")};

    bool bildspalteenabled = true;
    int mm_spbeschrwidth = 70;
    int mm_spbildbreite = 60;
    int mm_mbildhoehe = 50;
    bool resizebild = true;
    bool checkspalteenabled = false;
    int mm_checkspalte = 30;
    QString checkspaltecaption;
    TFontDesc tabkopffont{0, QStringLiteral("Arial"), 10, 0};
    TFontDesc tabbodyfont{0, QStringLiteral("Arial"), 10, 0};
    int tabkopfcolor = 16777215;
    QString tabtitel = QStringLiteral("Gefährdungen im Arbeitssystem");
    int gitterfarbe = 0;
    int gitterdicke = 2;
    int startseite = 1;
    bool autostartseite = true;
    int druckemassn = 1;
    int gmmin = 0;
    int gmmax = 10;
    bool druckemarkierte = false;
    bool druckeblaukreuz = false;
    bool druckeunbewertete = false;
    bool druckespbez = true;
    QString spbez1 = QStringLiteral("Gefährdung");
    QString spbez2 = QStringLiteral("Bild");
    QString spbez3 = QStringLiteral("Maßnahmen");
    bool showdauerfolgen = false;

    // The portrait elements chosen (title page, RTF document, general data, key indicator
    // method, work flows, safety-technical report).
    bool anyPortraitElement() const
    {
        return PrintElement[ElemTitle] || PrintElement[ElemGeneral] || PrintElement[ElemFlows] ||
               PrintElement[ElemReport] || lmmdrucken || rtfdatei1enabled;
    }
    bool anyLandscapeElement() const
    {
        return PrintElement[ElemHazards] || PrintElement[ElemSubstances];
    }
    bool operator==(const TPage&) const = default;
};

// The program-wide instance.
TPage& PageSetup();

} // namespace velor::report

#pragma once

#include "profile/DistributionChart.h"
#include "profile/Profile.h"
#include "profile/ProfilePrintSettings.h"

#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

namespace velor::report {

class ReportCanvas;

// What the profile print draws: the settings, the three row lists of the profile, the text
// of the GK field, the header panels, the remarks and the distribution chart as the window
// shows it. Nothing here refers to a widget.
struct TProfilPrintInput {
    TProfilDruck druck;
    QStringList faktoren;    // indented row captions (FaktorenListe)
    QStringList bewertungen; // bar values on the times-ten scale as decimal text (Bewertungsliste)
    QStringList maxwerte;    // maximum values, "-1" for leaves (MaxListe)
    QString gkText;          // "37 %", or "- - - -" when nothing is rated
    ProfileHeader header;    // panel texts, each with its leading blank
    int method = 0;          // the assessment's method code
    QStringList bemerkungen; // the work system's remarks, one entry per line
    DistributionChart chart; // in the colours shown; recoloured here for black and white
    QSize chartPixels{640, 400}; // size of the chart as displayed (picture size and aspect ratio)
    QString logoDir;             // directory of the logo copies (the print formats' "Bilder")
};

// The input from a built profile (rows, GK text, header, method and its chart filled from
// the distribution), the settings, the remarks of `apinfoPath` ([APDMemoBemerkungen]) and
// the logo directory.
TProfilPrintInput ProfilePrintInputFrom(const TProfil& profil, const TProfilDruck& druck,
                                        const QString& apinfoPath, const QString& logoDir);

// The table's font rule: start at 10 points and step down by one while the rows and the two
// heading lines, each row at least 1.1 font heights high, do not fit `room` mm (bottom limit
// less table top less 10), down to 2 points. (The caption width may lower it further.)
int ProfileRowFontSize(double room, int rows);

// Empty when the margins leave room for the page; otherwise the message that refuses the
// print (error, OK): a bar column under 10 mm (when there are rows), a distribution band under
// 10 mm (when it is printed), or under 10 mm right of the chart for the GK block (when both
// are printed).
QString ProfilePrintRefusal(const TProfilPrintInput& in);
inline const QString kProfileBarsTooNarrow =
    QStringLiteral("Die Ränder lassen für die Balken des Profils weniger als 10 mm Platz.\r\n\r\n"
                   "Bitte verkleinern Sie den linken oder den rechten Rand.");
inline const QString kProfileChartTooNarrow = QStringLiteral(
    "Die Ränder lassen für die Häufigkeitsverteilung oder die Gefährdungskennzahl weniger als "
    "10 mm Platz.\r\n\r\nBitte verkleinern Sie den linken oder den rechten Rand.");

// Where the page's parts went (mm from the paper's top left corner), for tests.
struct TProfilPrintLayout {
    int pages = 1;
    double t = 0;     // top of the table on the first page
    double yb = 0;    // bottom limit of the rows on the last page
    int fontSize = 0; // table font in points (0 without rows)
    double C = 0;     // caption column width
    double B = 0;     // bar column width
    double k = 0;     // scale step
    double x1 = 0, x2 = 0, x3 = 0;
    double z = 0;          // top of the first row (first table page)
    double r = 0;          // row height
    double rowsBottom = 0; // bottom of the last row (on its page)
    int lastTablePage = 1;
    QRectF chart;    // where the distribution picture went (empty when not printed)
    QString refusal; // not empty: the page was refused and nothing drawn
};

// Draws the profile page on the canvas, starting on its current, empty page: frame, title,
// logos, workplace and date, the work-system fields, the remarks, the table, the GK block
// and the distribution picture. Rows never run into the foot blocks or below the bottom
// margin: the font shrinks until they fit; when 2 points are not enough the table continues
// on further pages with its headings, the foot blocks standing on the last page. When the
// margins leave no room (ProfilePrintRefusal), nothing is drawn and `refusal` holds the
// message.
TProfilPrintLayout PrintProfilePage(ReportCanvas& canvas, const TProfilPrintInput& in);

} // namespace velor::report

#pragma once

#include "report/PageSetup.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

namespace velor {
struct TProfil;
struct ProfileNode;
class IniFile;
} // namespace velor

namespace velor::report {

class ProtocolPages;
class ReportCanvas;

// The hazard table of the protocol: the selected leaves of the hazard profile of an
// assessment on landscape pages, each with its number, title band (grandparent - parent -
// leaf), description, picture, measures, risk figure, optional tick box and measure line.

// Column layout in mm on the landscape page, widths in whole millimetres.
struct HazardColumns {
    double x0 = 0; // left margin
    double xR = 0; // right edge
    int number = 0, hazard = 0, picture = 0, measures = 0, risk = 0, tick = 0;
    double xN = 0, xP = 0, xM = 0, xK = 0, xC = 0; // left edges of the columns after "Nr."
    int width() const { return static_cast<int>(xR - x0); }
};

// The measures column must keep this many millimetres.
inline constexpr int kMinMeasuresWidth = 20;

// Columns of the table on a landscape page of `page`, measured in the heading font (the
// canvas is left in that font).
HazardColumns HazardTableColumns(const TPage& page, ReportCanvas& canvas);
// Empty when the measures column keeps at least kMinMeasuresWidth mm; otherwise the message
// that refuses the protocol, naming the columns that take the room.
QString HazardColumnsProblem(const TPage& page);

// Absolute indices of the leaves the table prints, in tree order: with a node list exactly
// the listed ids, otherwise by the print format's range and flags.
std::vector<int> SelectHazardNodes(const TProfil& profile, const TPage& page,
                                   const QStringList& nodes);
// Whether a leaf's measure v is printed without a node list.
bool HazardSelected(const TPage& page, int v);

// Title of a leaf: grandparent - parent - leaf, leaving out empty captions.
QString HazardTitle(const TProfil& profile, int index);
// The two lines of a title band from the title and its wrapped lines: after the last " - "
// of the first wrapped line when there is more than one wrapped line.
struct TitleLines {
    QString line1;
    QString line2;
};
TitleLines SplitHazardTitle(const QString& title, const QStringList& wrapped);

// The risk column: "Risk = " + v / 10 under method 2, v under the others, "- -" when v < 0.
QString HazardRiskText(int method, int v);
// The two small lines under it ("Severity: "/"Likelihood: " under method 2, else
// "Dauer: "/"Folgen: "); empty for v < 0.
QStringList HazardRiskDetails(int method, const ProfileNode& node);

// The texts of one hazard from the assessment file (section named by the node id).
struct HazardTexts {
    QString description; // paragraphs separated by "|"
    QString picture;     // file name in the work system's picture folder
    QString measures;
    QString responsible;
    QString examiner;
    QString decideBy;   // "MFestlegen", empty when only the date mask is left
    QString carryOutBy; // "MDurchfuehren"
    QString checkedOn;  // "MGeprueft"
    bool done = false;
    QString remark;
};
HazardTexts ReadHazardTexts(const IniFile& file, int id);
// Whether the measure line is printed under `druckemassn` (0 always, 1 when filled, 2 never).
bool MeasureLinePrinted(int druckemassn, const HazardTexts& texts);

// The landscape section: the table for the assessment of the job's sources (the working
// copies first). Receives the position of the position protocol; starts a new page itself
// when something was printed before it. Returns the bottom of the table, or `y` unchanged
// when the job was cancelled before it began.
double DrawHazardTable(ProtocolPages& pages, double y, const QStringList& nodes);
// The same with a profile already built (tests, benchmarks).
double DrawHazardTable(ProtocolPages& pages, double y, const QStringList& nodes,
                       const TProfil& profile);

// Estimated height E of a hazard row (decides the page break only).
struct HazardRowEstimate {
    int titleLines = 0; // title wrapped to the hazard width - 4
    int descriptionLines = 0;
    int measuresLines = 0;
    int remarkLines = 0;  // "Anmerkung: " + remark, paragraph by paragraph
    bool picture = false; // a ".jpg" or ".bmp" file that exists, in a picture column
    QSize picturePixels;  // its stored size (ratio 1 when the width is 0)
    bool measureLine = false;
};
// hHead, hBody: heights of the heading and the body font in mm.
int EstimateHazardRow(const TPage& page, double hHead, double hBody, const HazardRowEstimate& row,
                      bool firstOnPage);

} // namespace velor::report

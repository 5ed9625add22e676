#pragma once

#include "report/PageSetup.h"
#include "report/protocol/ProtocolJob.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace velor::report {

class ProtocolPages;
class ReportCanvas;

// The hazardous-substance table of the protocol's landscape job: the substance rows of the
// assessment ([GStoffTabelle] of the stored ".dat", not the working copy) with the columns,
// captions and alignments chosen in the print format, column widths from the contents,
// narrowed until the table fits the page width.

// A printed column.
struct SubstancePrintColumn {
    QString key; // key prefix of the cells; the position column has entry 0's key
    QString caption;
    int alignment = 0; // 0 left, 1 centred, 2 right
    int cell = -1;     // cell index in the substance rows (0..28); -1: position or unknown
    bool position = false;
    int width = 0; // mm
};

// The columns of the print format: every entry of `GefStoffKey` that is not empty, in entry
// order; entry 0 is the position column.
std::vector<SubstancePrintColumn> SubstancePrintColumns(const TPage& page);

// Columns are never narrowed below this width (columns narrower by nature stay as they are).
inline constexpr int kSubstanceMinColumnWidth = 3;

// Narrows whole-millimetre widths until their sum fits `width`: the widest column (the first
// of equally wide ones) is halved while half of it stays below the excess, otherwise it
// loses the excess. Ends for any width: once every column is at its narrowest the table
// stays wider than the page.
std::vector<int> FitSubstanceColumnWidths(std::vector<int> widths, double width);

// The text of each printed cell of the rows: the position column shows the row number.
using SubstanceCells = std::vector<QStringList>; // [row][column]
SubstanceCells SubstancePrintCells(const QString& assessmentFile,
                                   const std::vector<SubstancePrintColumn>& columns);

// Natural widths: round(width of caption + "88") in the heading font and round(width of
// cell + "88") in the body font, the largest per column.
std::vector<int> SubstanceNaturalWidths(ReportCanvas& canvas, const TPage& page,
                                        const std::vector<SubstancePrintColumn>& columns,
                                        const SubstanceCells& cells);

// Prints the table at `y` (position protocol of the landscape job): title on the first page,
// heading band at the top of every page, every stored row. A row that does not fit the rest
// of a page moves to the next one; a row taller than an empty page continues on the next
// page after its last whole line. Progress texts and "Abbruch" go through the pages' progress:
// when cancelled before drawing, nothing is printed and `y` is returned. Otherwise returns the
// bottom of the table; the last page stays open (the next section starts a new page only
// when it prints, the end of the job prints the footer).
double PrintSubstanceTable(ProtocolPages& pages, double y);

// The table as a landscape section: nothing with a node list (only the listed hazards are
// printed then).
LandscapeSection SubstanceTableSection();

} // namespace velor::report

#pragma once

#include "report/OutputJob.h"
#include "report/PageSetup.h"
#include "report/ReportCanvas.h"
#include "report/protocol/ProtocolSources.h"

#include <QStringList>
#include <functional>

namespace velor::report {

class ProtocolPages;

// What a protocol run reports while it draws, and how it learns of "Abbruch".
class ProtocolProgress {
public:
    virtual ~ProtocolProgress() = default;
    virtual void subtitle(const QString& text) { (void)text; }
    virtual void step(const QString& text, int percent)
    {
        (void)text;
        (void)percent;
    }
    // Checked before every section; the job ends after the section that is running.
    virtual bool cancelled() const { return false; }
};

// A section of the landscape job: it receives the page frame, the position of the position
// protocol and the node list (empty: all hazards) and returns the position after it.
using LandscapeSection =
    std::function<double(ProtocolPages& pages, double y, const QStringList& nodes)>;
struct LandscapeSections {
    LandscapeSection substances; // hazardous-substance table
    LandscapeSection hazards;    // hazard table
};
// The landscape sections the program has; empty ones print nothing (the job still prints
// its page frame).
LandscapeSections& ProtocolLandscapeSections();

// The pages of one protocol run.
struct ProtocolDocuments {
    bool portraitRan = false;
    bool landscapeRan = false;
    bool cancelled = false;
    int letztedruckseite = 0; // portrait pages; landscape numbers continue after them
    ReportDocument portrait;
    ReportDocument landscape;
};

// Progress subtitles.
inline const QString kSubtitlePortraitHalf =
    QStringLiteral("Bei 50% ist der Druck der Hochformatseiten komplett.");
inline const QString kSubtitlePortraitFull =
    QStringLiteral("Bei 100% ist der Druck der Hochformatseiten komplett.");
inline const QString kSubtitleLandscape =
    QStringLiteral("Bei 100% ist der Druck der Querformatseiten komplett.");

// Draws the protocol of an assessment with the settings of `page`: the portrait job when a
// portrait element is chosen and no node list is given, then the landscape job when the
// hazard table or the substance table is chosen (a node list forces the hazard table on)
// and the user did not cancel.
ProtocolDocuments DrawProtocol(const TPage& page, const ProtocolSources& sources,
                               const QStringList& nodes, ProtocolProgress& progress,
                               const LandscapeSections& landscape = ProtocolLandscapeSections());

// The output job of a part: PDF to the part's file with the PDF settings of `page` (creator
// "VELOR", no producer), or preview / printer.
OutputJob ProtocolOutputJob(const TPage& page, bool portrait);

// Writes the PDF files of the parts that ran. Returns one message per file not written.
QStringList WriteProtocolPdfs(const ProtocolDocuments& documents, const TPage& page);

} // namespace velor::report

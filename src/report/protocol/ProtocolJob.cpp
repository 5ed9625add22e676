/*
 * Draws a protocol. DrawProtocol runs the portrait part through PortraitProtocol and then the
 * landscape part through the substance and hazard section callbacks. Each part gets its own
 * ReportCanvas and ProtocolPages frame. Sections are chained by a vertical position y that each
 * one takes and returns, so the call order decides where each starts. The portrait page count
 * becomes the landscape frame's offset, so its page numbers continue. ProtocolOutputJob and
 * WriteProtocolPdfs turn the resulting documents into output settings and PDF files.
 */
#include "report/protocol/ProtocolJob.h"

#include "report/PageRenderer.h"
#include "report/protocol/HazardTable.h"
#include "report/protocol/PortraitProtocol.h"
#include "report/protocol/ProtocolPages.h"
#include "report/protocol/ProtocolSubstanceTable.h"

#include <cmath>

namespace velor::report {

LandscapeSections& ProtocolLandscapeSections()
{
    // Built once on the first call and shared by every later call; the returned reference is
    // non-const, so callers can replace its members.
    static LandscapeSections sections = [] {
        LandscapeSections s;
        s.substances = SubstanceTableSection();
        s.hazards = [](ProtocolPages& pages, double y, const QStringList& nodes) {
            return DrawHazardTable(pages, y, nodes);
        };
        return s;
    }();
    return sections;
}

namespace {

// Landscape swaps the setup's width and height, e.g. 210 x 297 becomes 297 x 210.
QSizeF pageSize(const TPage& page, bool portrait)
{
    return portrait ? QSizeF(page.mm_seitenbreite, page.mm_seitenhoehe)
                    : QSizeF(page.mm_seitenhoehe, page.mm_seitenbreite);
}

void drawPortrait(const TPage& page, const ProtocolSources& sources, ProtocolProgress& progress,
                  double share, ProtocolDocuments& out)
{
    // Scales a step's percentage by the portrait part's share of the bar: with a landscape part to
    // follow the share is 0.5, so 60 reports as 30 and the portrait part ends at 50.
    auto step = [&](const char* text, int percent) {
        progress.step(QString::fromUtf8(text), static_cast<int>(std::lround(percent * share)));
    };
    ReportCanvas canvas(pageSize(page, true));
    ProtocolPages pages(canvas, page, sources, true, 0);
    PortraitProtocol protocol(pages);
    step("Stelle Verbindung zum Drucker her ...", 5);
    double y = kNothingPrinted;
    bool cancelled = false;
    // Polls the progress before each section; once a cancel is seen it sticks, so every later
    // section is skipped.
    auto go = [&] {
        if (progress.cancelled())
            cancelled = true;
        return !cancelled;
    };
    if (go()) {
        step("Drucke Titelseite ...", 20);
        if (page.PrintElement[ElemTitle])
            y = protocol.titlePage();
    }
    if (go()) {
        step("Externe RTF-Datei ...", 30);
        if (page.rtfdatei1enabled)
            y = protocol.rtfDocument(y);
    }
    // Forces a break only when the page already has output or a break is pending (y >= -49, which
    // covers kNewPage); at kNothingPrinted the section starts on the current, still empty page.
    auto breakBefore = [&](bool option) {
        if (option && y >= -49)
            y = kNewPage;
    };
    if (go()) {
        step("Beschreibung des Arbeitssystems ...", 40);
        if (page.PrintElement[ElemGeneral]) {
            breakBefore(page.aaumbruch);
            bool any = false;
            // Only these element flags decide whether general data prints; indices 0 and 3 are not
            // consulted.
            for (int n : {1, 2, 4, 5, 6, 7})
                any = any || page.aaelemente[static_cast<size_t>(n)];
            if (any)
                y = protocol.generalData(y);
        }
    }
    if (go()) {
        step("Drucke Leitmerkmalmethode ...", 60);
        if (page.lmmdrucken) {
            breakBefore(page.lmmumbruch);
            y = protocol.keyIndicatorMethod(y);
        }
    }
    if (go()) {
        step("Drucke Arbeitsabläufe ...", 75);
        if (page.PrintElement[ElemFlows]) {
            breakBefore(page.abumbruch);
            y = protocol.workFlows(y);
        }
    }
    if (go()) {
        step("Drucke Bewertung und Maßnahmen ...", 85);
        if (page.PrintElement[ElemReport]) {
            breakBefore(page.bbumbruch);
            bool any = false;
            for (int n = 1; n <= 7; ++n)
                any = any || page.bbelemente[static_cast<size_t>(n)];
            if (any)
                y = protocol.safetyReport(y);
        }
    }
    // The last page always gets what it owes: page 1 its table, every page its footer.
    pages.finish();
    step("Hochformatseiten sind komplett gedruckt ...", 100);
    out.portraitRan = true;
    out.cancelled = cancelled;
    // DrawProtocol hands this count to the landscape frame as its page-number offset.
    out.letztedruckseite = pages.pageCounter();
    out.portrait = canvas.takeDocument();
}

} // namespace

ProtocolDocuments DrawProtocol(const TPage& setup, const ProtocolSources& sources,
                               const QStringList& nodes, ProtocolProgress& progress,
                               const LandscapeSections& landscape)
{
    // A copy, so forcing the hazard table on for a node list leaves the caller's setup untouched.
    TPage page = setup;
    if (!nodes.isEmpty())
        page.PrintElement[ElemHazards] = true;
    ProtocolDocuments out;
    // A node list suppresses the portrait part entirely.
    const bool portrait = nodes.isEmpty() && page.anyPortraitElement();
    const bool landscapeChosen = page.anyLandscapeElement();
    progress.step(QStringLiteral("Lade die Bewertung der Gefährdungen ..."), 10);
    if (portrait) {
        progress.subtitle(landscapeChosen ? kSubtitlePortraitHalf : kSubtitlePortraitFull);
        drawPortrait(page, sources, progress, landscapeChosen ? 0.5 : 1.0, out);
    }
    // Both the recorded portrait cancel and a live check are consulted, so a cancel pressed after
    // the portrait part also stops this part.
    if (landscapeChosen && !out.cancelled && !progress.cancelled()) {
        progress.subtitle(kSubtitleLandscape);
        // The bar restarts at 50 after a portrait part, or at 0 without one, and the frame's own
        // steps continue from the same value.
        progress.step(QString(), portrait ? 50 : 0);
        ReportCanvas canvas(pageSize(page, false));
        // E.g. 4 portrait pages make the first landscape page print as 5.
        ProtocolPages pages(canvas, page, sources, false, out.letztedruckseite);
        pages.setProgress(&progress, portrait ? 50 : 0);
        double y = kNothingPrinted;
        // A node list prints the hazard table of those nodes only.
        if (nodes.isEmpty() && page.PrintElement[ElemSubstances] && landscape.substances &&
            !progress.cancelled()) {
            // kNothingPrinted makes startSection skip the page end and only print the header,
            // returning the content top.
            y = pages.startSection(kNothingPrinted);
            y = landscape.substances(pages, y, nodes);
        }
        // The substance table leaves its last page open: the hazard table starts the next
        // page itself, and only when it prints something.
        if (page.PrintElement[ElemHazards] && landscape.hazards && !progress.cancelled())
            y = landscape.hazards(pages, y, nodes);
        // The page frame also on a page nothing was printed on.
        if (y == kNothingPrinted)
            pages.startSection(kNothingPrinted);
        // Runs even after a cancel, so the last page still gets its footer.
        pages.finish();
        out.cancelled = out.cancelled || progress.cancelled();
        out.landscapeRan = true;
        out.landscape = canvas.takeDocument();
        progress.step(QString(), 100);
    }
    return out;
}

OutputJob ProtocolOutputJob(const TPage& page, bool portrait)
{
    OutputJob job;
    job.portrait = portrait;
    job.previewZoom = page.previewzoom;
    job.title = QStringLiteral("VELOR - Protokoll");
    if (page.fuerpdf) {
        job.destination = Destination::Pdf;
        job.pdf.fileName = portrait ? page.pdfhochformatdatei : page.pdfquerformatdatei;
        job.pdf.embedFonts = page.pdfmitfonts;
        job.pdf.quality = page.pdfqualitaet;
        job.pdf.resolution = page.pdfaufloesung;
        job.pdf.properties.title = page.pdftitel;
        job.pdf.properties.author = page.pdfverfasser;
        job.pdf.properties.subject = page.pdfthema;
        job.pdf.properties.keywords = page.pdfschluesselwoerter;
        job.pdf.properties.creator = QStringLiteral("VELOR");
        job.pdf.properties.producer = QString();
    } else {
        job.destination = page.usepreview ? Destination::Preview : Destination::Printer;
    }
    return job;
}

QStringList WriteProtocolPdfs(const ProtocolDocuments& documents, const TPage& page)
{
    QStringList errors;
    auto write = [&](const ReportDocument& doc, bool portrait) {
        const OutputJob job = ProtocolOutputJob(page, portrait);
        QString error;
        // One message per failing file, with the writer's own error text after a blank line when
        // there is one.
        if (!WritePdf(doc, job.pdf, &error))
            errors << QStringLiteral("Die PDF-Datei ") + job.pdf.fileName +
                          QStringLiteral(" konnte nicht erstellt werden.") +
                          (error.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + error);
    };
    if (documents.portraitRan)
        write(documents.portrait, true);
    if (documents.landscapeRan)
        write(documents.landscape, false);
    return errors;
}

} // namespace velor::report

#pragma once

#include "report/PageSetup.h"
#include "report/protocol/ProtocolSources.h"

#include <QString>
#include <QStringList>

namespace velor::report {

class ReportCanvas;
class ProtocolProgress;

// Vertical positions handed from section to section: nothing printed yet on this page, or
// the next section starts on a new page; any value >= 0 is a position in mm.
inline constexpr double kNothingPrinted = -100;
inline constexpr double kNewPage = -1;

// Millimetres of a font size in points.
inline double PtToMm(double pt)
{
    return pt * 25.4 / 72.0;
}

// The page frame of one protocol job (portrait or landscape) on a canvas: page geometry with
// the margins turned for landscape pages, header and footer cells, the quality-assurance
// table of the title page, page breaks and the page counter. All positions in mm from the
// top left paper edge.
class ProtocolPages {
public:
    ProtocolPages(ReportCanvas& canvas, const TPage& page, const ProtocolSources& sources,
                  bool portrait, int pageOffset);

    ReportCanvas& canvas() { return m_canvas; }
    const TPage& page() const { return m_page; }
    const ProtocolSources& sources() const { return m_sources; }
    bool portrait() const { return m_portrait; }

    double pageWidth() const { return m_width; }
    double pageHeight() const { return m_height; }
    double left() const { return m_left; }
    double right() const { return m_right; }
    double top() const { return m_top; }
    double bottom() const { return m_bottom; }
    double printableWidth() const { return m_width - m_left - m_right; }
    bool hasHeader() const { return m_hasHeader; }
    bool hasFooter() const { return m_hasFooter; }
    // Top of the content area (below the header when the page has one).
    double contentTop() const;
    // Page height minus the bottom margin, minus footer height and distance when the page has
    // a footer.
    double bottomLimit() const;
    // The limit a section prints down to: `extra` mm above the bottom limit, and on the first
    // page of a title page with the quality-assurance table, at least 35 mm above it.
    double limit(double extra = 0) const;

    // `akt_seitennr`, and the number printed on the page (plus the offset of the job).
    int pageCounter() const { return m_counter; }
    int printedPageNumber() const { return m_counter + m_offset; }

    // The title page was printed: page 1 gets the quality-assurance table.
    void setTitlePage(bool on) { m_titlePage = on; }
    bool titlePage() const { return m_titlePage; }

    // Each at most once per page (the table once per job, on page 1).
    void printHeader();
    void printFooter();
    void printQsTable();

    // Ends the page: on page 1 of a title page the quality-assurance table, the footer when
    // the page has one; then a new page and counter + 1.
    void endPage();
    // A page break inside a section: endPage, the header, and the top of the content area.
    double pageBreak();
    // The start of a section by the position protocol: a position between -49 and -1 ends
    // the current page first; a section that starts a page prints the header and begins at
    // the top of the content area. Other positions are returned as they are.
    double startSection(double y);
    // After the last section: what page 1 still owes (the table) and the footer of the last
    // page.
    void finish();

    // The progress of the running job (none: texts and percentages go nowhere, never
    // cancelled). `percent` is the value the job has reached; step() moves it.
    void setProgress(ProtocolProgress* progress, int percent);
    ProtocolProgress* progress() const { return m_progress; }
    int percent() const { return m_percent; }
    // A progress text with a new value (a negative value keeps the current one).
    void step(const QString& text, int percent = -1);
    // "Abbruch" was pressed.
    bool cancelled() const;

    // Wrapped lines of a text in the canvas's current font.
    QStringList wrap(const QString& text, double width) const;
    // One text line whose top is at y (baseline 0.75 x the font size below).
    void textLine(double x, double yTop, const QString& text);

private:
    void printCells(bool header);

    ReportCanvas& m_canvas;
    const TPage& m_page;
    const ProtocolSources& m_sources;
    bool m_portrait;
    int m_offset;
    double m_width, m_height, m_left, m_right, m_top, m_bottom;
    bool m_hasHeader, m_hasFooter;
    int m_counter = 1;
    bool m_titlePage = false;
    bool m_qsDone = false;
    int m_headerOnPage = 0;
    ProtocolProgress* m_progress = nullptr;
    int m_percent = 0;
    int m_footerOnPage = 0;
};

} // namespace velor::report

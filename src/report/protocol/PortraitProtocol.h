#pragma once

#include "report/protocol/ProtocolPages.h"

#include <QStringList>
#include <functional>

namespace velor::report {

// The sections of the portrait part of the protocol. Each receives the position y of the
// position protocol (kNothingPrinted, kNewPage or a position) and returns the position
// after it.
class PortraitProtocol {
public:
    explicit PortraitProtocol(ProtocolPages& pages) : m_pages(pages) {}

    // Title page (page 1, from its top): page title, work-system name, photo, data lines,
    // work processes, annex, and on page 1 the quality-assurance table and the footer.
    double titlePage();
    // The external RTF document across pages; the next section starts on a new page.
    double rtfDocument(double y);
    double generalData(double y);
    double keyIndicatorMethod(double y);
    double workFlows(double y);
    double safetyReport(double y);

    // Where a text comes from: texts of the assessment file print with the body font in
    // bold as heading and single line spacing.
    enum class TextSource { WorkSystem, Report, Assessment };
    // A text section of the given paragraphs. `extra` raises the bottom limit (mm).
    double textSection(double y, const QStringList& paragraphs, const QString& heading,
                       TextSource source, double extra = 0, bool annexLimit = false);
    // The paragraphs and the heading of a keyed text section ("lines"/"line"N, "titel"),
    // the stored heading replacing `heading` when it is longer than one character.
    static QStringList readSection(const QString& file, const QString& section, QString* heading);

private:
    double keyedSection(double y, const QString& file, const QString& section,
                        const QString& heading, TextSource source, double extra = 0,
                        bool annexLimit = false);
    double heading(double y, const QString& text);
    double measuredValues(double y);
    double ppeItems(double y);

    ProtocolPages& m_pages;
};

} // namespace velor::report

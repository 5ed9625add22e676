/*
 * Gathers once per run what a protocol's header and footer cells show. read() gives the work
 * system directory a trailing slash, picks the assessment file (the ".~da" working copy before
 * ".dat") and reads its [Kopfdaten] values and the work system's name. HeaderCellText then turns a
 * cell type into text from these fields without reading any file again. apinfo() and bewFile()
 * build further paths from the same directory and key.
 */
#include "report/protocol/ProtocolSources.h"

#include "app/WorkSystemInfo.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "report/PageSetup.h"

namespace velor::report {

QString AssessmentFileToRead(const QString& workSystemDir, const QString& key)
{
    // The working copy wins whenever it exists as a file. Otherwise the ".dat" path is returned
    // even when that file is missing, and it then reads as empty.
    const QString copy = Fs::resolve(Path::join(workSystemDir, key + QStringLiteral(".~da")));
    if (Fs::isFile(copy))
        return copy;
    return Fs::resolve(Path::join(workSystemDir, key + QStringLiteral(".dat")));
}

ProtocolSources ProtocolSources::read(const QString& workSystemDir, const QString& key,
                                      const QString& dfvpfad, const QString& vorlagenpfad,
                                      const QDate& today)
{
    ProtocolSources s;
    // Every later join and both path helpers rely on this trailing slash.
    s.workSystemDir = workSystemDir.endsWith(u'/') ? workSystemDir : workSystemDir + u'/';
    s.key = key;
    s.bewdatei = AssessmentFileToRead(s.workSystemDir, key);
    s.dfvpfad = dfvpfad;
    s.vorlagenpfad = vorlagenpfad;
    s.today = today;
    const IniFile dat(s.bewdatei);
    s.assessmentDate = dat.readString(QStringLiteral("Kopfdaten"), QStringLiteral("datum"));
    s.assessmentDescription = AssessmentDescription(s.bewdatei);
    // A missing value gives method 0, which HeaderCellText treats as "not above 1", so page cells
    // read "Seite".
    s.method = dat.readInteger(QStringLiteral("Kopfdaten"), QStringLiteral("bewertung"), 0);
    s.workSystemName = WorkSystemName(s.workSystemDir);
    return s;
}

QString ProtocolSources::apinfo() const
{
    return Path::join(workSystemDir, QStringLiteral("apinfo.dat"));
}

QString ProtocolSources::bewFile() const
{
    return Path::join(workSystemDir, key + QStringLiteral(".bew"));
}

QString HeaderCellText(int type, bool footer, const QString& freeText, int pageNumber,
                       const ProtocolSources& sources)
{
    switch (type) {
    case CellAssessDate:
        // Without a date the cell stays empty rather than showing the bare label.
        return sources.assessmentDate.isEmpty()
                   ? QString()
                   : QStringLiteral("Datum der Bewertung: ") + sources.assessmentDate;
    case CellPrintDate:
        return QStringLiteral("Druckdatum: ") +
               sources.today.toString(QStringLiteral("dd.MM.yyyy"));
    case CellPage:
        // "Page" appears only in a footer and only when method > 1: with method 2, a footer on
        // page 3 gives "Page 3", while a header still gives "Seite 3".
        return (footer && sources.method > 1 ? QStringLiteral("Page ") : QStringLiteral("Seite ")) +
               QString::number(pageNumber);
    case CellText:
        return freeText;
    case CellWorkSystem:
        return sources.workSystemName;
    case CellAssessment:
        return sources.assessmentDescription;
    // Types 0, 5 and any value outside 1..7 give empty text.
    default:
        return {};
    }
}

} // namespace velor::report

// velor-cli protocol WS KEY: the protocol of an assessment as PDF files, drawn by the same
// code as the desktop program's protocol, with the print choices its dialog starts with.
#include "cli/CliContext.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "report/ProtocolFormat.h"
#include "report/protocol/HazardTable.h"
#include "report/protocol/ProtocolJob.h"
#include "report/protocol/ProtocolPdfPaths.h"
#include "special/SubstanceColumns.h"

#include <QDate>
#include <QFileInfo>
#include <algorithm>

namespace velor::cli {
namespace {

using namespace velor::report;

// Applies "--only": the named elements alone. False for an unknown name.
bool applyOnly(TPage& page, const QString& list, QString* unknown)
{
    // All parts are switched off first, so the loop below turns on only the named ones. For
    // example, "title,hazards" leaves only ElemTitle and ElemHazards set and the KIM pages off.
    page.PrintElement.fill(false);
    page.lmmdrucken = false;
    // The RTF state the page held before clearing is kept, so "rtf" in the list can only restore
    // it. The caller enables it only when the format enables it and the file exists, so --only
    // cannot turn on an RTF file the format did not.
    const bool rtfLinked = page.rtfdatei1enabled;
    page.rtfdatei1enabled = false;
    // Empty parts are skipped and names are trimmed and lowercased, so " Title ,,data" gives
    // "title" and "data". An empty list leaves every part off and still returns true.
    for (const QString& name : list.split(u',', Qt::SkipEmptyParts)) {
        const QString n = name.trimmed().toLower();
        if (n == u"title")
            page.PrintElement[ElemTitle] = true;
        else if (n == u"rtf")
            page.rtfdatei1enabled = rtfLinked;
        else if (n == u"data")
            page.PrintElement[ElemGeneral] = true;
        else if (n == u"kim")
            page.lmmdrucken = true;
        else if (n == u"flows")
            page.PrintElement[ElemFlows] = true;
        else if (n == u"report")
            page.PrintElement[ElemReport] = true;
        else if (n == u"hazards")
            page.PrintElement[ElemHazards] = true;
        else if (n == u"substances")
            page.PrintElement[ElemSubstances] = true;
        else {
            *unknown = name;
            // Parsing stops at the first unknown name, which is reported as written (untrimmed).
            // The page may already be partly changed, but the caller then refuses the call.
            return false;
        }
    }
    return true;
}

// The columns of the substance table the dialog starts with: every column with entries.
void chooseSubstanceColumns(TPage& page, const std::vector<int>& counts)
{
    // Every slot is cleared, so columns from the print format cannot survive behind the chosen
    // ones.
    page.GefStoffKey.fill(QString());
    page.GefStoffTitel.fill(QString());
    page.GefStoffAusr.fill(0);
    // Slot 0 is always the position column, with alignment 2. Substance columns start at slot 1.
    page.GefStoffKey[0] = QStringLiteral(" ");
    page.GefStoffTitel[0] = QStringLiteral("Pos.");
    page.GefStoffAusr[0] = 2;
    size_t slot = 1;
    // Columns with entries fill consecutive slots in column order, and empty columns are skipped.
    // With counts {0, 3, 0, 1, 0…}, columns 1 and 3 land in slots 1 and 2. counts is indexed like
    // SubstanceColumns().
    for (int c = 0; c < kSubstanceColumnCount; ++c) {
        if (counts[static_cast<size_t>(c)] == 0)
            continue;
        const TSubstanceColumn& col = SubstanceColumns()[static_cast<size_t>(c)];
        page.GefStoffKey[slot] = QString::fromUtf8(col.key);
        page.GefStoffTitel[slot] = QString::fromUtf8(col.caption);
        page.GefStoffAusr[slot] = col.ausrichtung;
        ++slot;
    }
}

} // namespace

// The page setup is built from the print format, then the start choices, then --only. Hazard-table
// and PDF-path checks follow, then drawing and writing. Bad calls, a missing named format and
// too-narrow hazard columns give ExitUsage. Nothing to print, a preparation problem or any write
// error gives ExitFindings.
int runProtocol(CliContext& ctx)
{
    const QString usageText = QStringLiteral(
        "Aufruf: velor-cli protocol WS KEY [--format DATEI] [--hf DATEI] [--qf DATEI] "
        "[--only title,rtf,data,kim,flows,report,substances,hazards] [--nodes ID,...]");
    QString format, hf, qf, only, nodes;
    // Once all options are taken, exactly WS and KEY must remain.
    if (!ctx.takeValue(QStringLiteral("--format"), &format) ||
        !ctx.takeValue(QStringLiteral("--hf"), &hf) ||
        !ctx.takeValue(QStringLiteral("--qf"), &qf) ||
        !ctx.takeValue(QStringLiteral("--only"), &only) ||
        !ctx.takeValue(QStringLiteral("--nodes"), &nodes) || ctx.args.size() != 2)
        return ctx.usage(usageText);
    QString dir;
    const QString tre = ctx.assessmentTree(ctx.args.at(0), ctx.args.at(1), &dir);
    if (tre.isEmpty())
        return ExitUsage;
    const QString key = Path::baseName(Path::fileName(tre));
    const QString dfvpfad = Fs::resolve(ctx.home + QStringLiteral("DruckFV")) + u'/';

    // The print format: named, else the last one the desktop program used, else the default.
    if (format.isEmpty()) {
        // With no --format, the format last used is read from velor.cfg in the program directory.
        const IniFile cfg(Path::join(ctx.home, QStringLiteral("velor.cfg")));
        bool missing = false;
        format = StartFormatPath(
            cfg.readString(QStringLiteral("Report Settings"), QStringLiteral("last")), dfvpfad,
            &missing);
        // A missing remembered format only warns; the path StartFormatPath returned is used.
        if (missing) {
            ctx.err << "Das zuletzt verwendete Druckformat fehlt; es werden Standardeinstellungen "
                       "verwendet.\n";
        }
    } else if (!Fs::isFile(Fs::resolve(format))) {
        // A format named with --format gets no fallback; if it is missing, the call is refused.
        ctx.err << "Das Druckformat " << format << " gibt es nicht.\n";
        return ExitUsage;
    }
    // Both the named and the remembered format must be readable before they are loaded.
    if (!ctx.readable(Fs::resolve(format)))
        return ExitUsage;
    ProtocolFormat f = LoadProtocolFormat(Fs::resolve(format));
    TPage page;
    // The RTF file name is copied from the format, but it is enabled only if the file also exists.
    FillPageSetupFromFormat(page, f);
    page.rtfdatei1name = f.page.rtfdatei1name;
    page.rtfdatei1enabled =
        f.page.rtfdatei1enabled && Fs::isFile(Fs::resolve(f.page.rtfdatei1name));

    // The sources are read with today's date, so the same data printed on another day can differ.
    const ProtocolSources sources = ProtocolSources::read(
        dir, key, dfvpfad, ctx.home + QStringLiteral("Vorlagen/"), QDate::currentDate());
    const std::vector<int> counts = SubstanceEntryCounts(sources.bewdatei);
    // True as soon as any substance column has at least one entry. The start choices use it to
    // include the substance pages.
    const bool substances = std::any_of(counts.begin(), counts.end(), [](int n) { return n > 0; });
    StartProtocolChoices(page, substances);
    // The substance columns are chosen whether or not the substance pages end up printed.
    chooseSubstanceColumns(page, counts);
    // --only comes after the start choices and replaces them completely, because applyOnly clears
    // every part first.
    if (!only.isEmpty()) {
        QString unknown;
        if (!applyOnly(page, only, &unknown))
            return ctx.usage(QStringLiteral("Unbekannter Teil des Protokolls: %1\n").arg(unknown) +
                             usageText);
    }
    // Without --nodes the list is empty and the full protocol is drawn.
    const QStringList nodeList = nodes.split(u',', Qt::SkipEmptyParts);

    // A hazard table whose measures column would be too narrow is refused.
    if (page.PrintElement[ElemHazards] || !nodeList.isEmpty()) {
        // The width check runs whenever a hazard table will be drawn: by choice, or implied by
        // --nodes.
        const QString problem = HazardColumnsProblem(page);
        if (!problem.isEmpty()) {
            ctx.err << QString(problem).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                    << "\n";
            return ExitUsage;
        }
    }

    const ProtocolPdfPlace place{dir, false, QString()};
    page.fuerpdf = true;
    // A relative --hf or --qf is made absolute against the current directory.
    page.pdfhochformatdatei =
        hf.isEmpty() ? DefaultProtocolPdf(place, false) : QFileInfo(hf).absoluteFilePath();
    page.pdfquerformatdatei =
        qf.isEmpty() ? DefaultProtocolPdf(place, true) : QFileInfo(qf).absoluteFilePath();
    // --nodes forces landscape output and suppresses portrait pages, whatever the choices say. For
    // example, "--nodes 3,7 --only title" gives portrait false and landscape true.
    const bool portrait = nodeList.isEmpty() && page.anyPortraitElement();
    const bool landscape = !nodeList.isEmpty() || page.anyLandscapeElement();
    if (!portrait && !landscape) {
        ctx.err << "Es gibt nichts zu drucken. Bitte wählen Sie mindestens eine Hoch- oder "
                   "Querformatseite aus.\n";
        return ExitFindings;
    }
    // PDF targets are prepared before drawing, so a problem here stops the run before any page is
    // drawn.
    const QString problem = PrepareProtocolPdfs(page, portrait, landscape, place);
    if (!problem.isEmpty()) {
        ctx.err << QString(problem).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) << "\n";
        return ExitFindings;
    }

    ProtocolProgress progress;
    const ProtocolDocuments docs = DrawProtocol(page, sources, nodeList, progress);
    // Write errors are all printed, but the result lines for the documents that ran still follow.
    // Any error makes the exit status 1.
    const QStringList errors = WriteProtocolPdfs(docs, page);
    for (const QString& e : errors)
        ctx.err << QString(e).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) << "\n";
    // Each result line is tab-separated: the orientation, the absolute PDF path and the page
    // count.
    if (docs.portraitRan)
        ctx.out << tsvLine({QStringLiteral("Hochformat"), page.pdfhochformatdatei,
                            QString::number(docs.portrait.pages.size())});
    if (docs.landscapeRan)
        ctx.out << tsvLine({QStringLiteral("Querformat"), page.pdfquerformatdatei,
                            QString::number(docs.landscape.pages.size())});
    return errors.isEmpty() ? ExitOk : ExitFindings;
}

} // namespace velor::cli

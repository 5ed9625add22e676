// velor-cli profile WS KEY --pdf FILE: the printed hazard profile of an assessment as a PDF
// file, drawn by the same code as the profile window's print after it loaded the marks
// (".lmr") and the print settings (".lmd", then an optional print format ".dfd").
#include "cli/CliContext.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "profile/Profile.h"
#include "profile/ProfileMarks.h"
#include "profile/ProfilePrintSettings.h"
#include "report/GridSetup.h"
#include "report/PageRenderer.h"
#include "report/ReportCanvas.h"
#include "report/profile/ProfilePrint.h"

#include <QFileInfo>

namespace velor::cli {
namespace {

using namespace velor::report;

QString plain(QString message)
{
    return message.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

int runProfile(CliContext& ctx)
{
    const QString usageText =
        QStringLiteral("Aufruf: velor-cli profile WS KEY --pdf DATEI [--format NAME.dfd]");
    QString pdf, format;
    if (!ctx.takeValue(QStringLiteral("--pdf"), &pdf) ||
        !ctx.takeValue(QStringLiteral("--format"), &format) || ctx.args.size() != 2 ||
        pdf.isEmpty())
        return ctx.usage(usageText);
    QString dir;
    const QString tre = ctx.assessmentTree(ctx.args.at(0), ctx.args.at(1), &dir);
    if (tre.isEmpty())
        return ExitUsage;
    const QString key = Path::baseName(Path::fileName(tre));
    const QString dfvpfad = Fs::resolve(ctx.home + QStringLiteral("DruckFV")) + u'/';
    const QString logoDir = Fs::resolve(dfvpfad + QStringLiteral("Bilder"));

    // The print format: a name in the print formats directory, or a path that lies there.
    QString formatPath;
    if (!format.isEmpty()) {
        formatPath = Path::isBareName(format) ? Fs::resolve(dfvpfad + format)
                                              : Fs::resolve(QFileInfo(format).absoluteFilePath());
        const QString refusal = ProfileFormatRefusal(formatPath, dfvpfad);
        if (!refusal.isEmpty()) {
            ctx.err << plain(refusal) << "\n";
            return ExitUsage;
        }
        if (!Fs::isFile(formatPath)) {
            ctx.err << "Das Druckformat " << format << " gibt es nicht.\n";
            return ExitUsage;
        }
        if (!ctx.readable(formatPath))
            return ExitUsage;
    }

    // The profile as the window shows it: built, its marks loaded, its rows built.
    TProfil profil = BaueProfilAuf(dir, key);
    ReadProfileMarks(profil, Fs::resolve(Path::join(dir, key + QStringLiteral(".lmr"))));
    BuildProfileRows(profil);

    const QString lmd = Fs::resolve(Path::join(dir, key + QStringLiteral(".lmd")));
    if (Fs::exists(lmd) && !ctx.readable(lmd))
        return ExitUsage;
    TProfilDruck druck = LoadProfilePrintSettings(lmd, logoDir);
    if (!formatPath.isEmpty())
        druck = LoadProfilePrintSettings(formatPath, logoDir, druck);

    const TProfilPrintInput input = ProfilePrintInputFrom(
        profil, druck, Fs::resolve(Path::join(dir, QStringLiteral("apinfo.dat"))), logoDir);
    ReportCanvas canvas(QSizeF(210, 297));
    const TProfilPrintLayout layout = PrintProfilePage(canvas, input);
    if (!layout.refusal.isEmpty()) {
        ctx.err << plain(layout.refusal) << "\n";
        return ExitFindings;
    }

    // PDF settings as the PDF dialog of the profile stored them.
    const RavePrintSettings stored = LoadRaveSettings(
        Fs::resolve(ctx.home + QStringLiteral("DruckFV/profil.cfg")),
        RaveSectionName(QStringLiteral("ProfilP"), PrintTarget::Pdf), PrintTarget::Pdf, QString());
    PdfSettings settings;
    settings.fileName = QFileInfo(pdf).absoluteFilePath();
    settings.embedFonts = stored.withfonts;
    settings.quality = stored.quality;
    settings.resolution = kPdfResolutions[stored.resolution];
    settings.properties = {stored.title,    stored.author,       stored.thema,
                           stored.keywords, DefaultPdfCreator(), QString()};
    const ReportDocument document = canvas.takeDocument();
    QString error;
    if (!WritePdf(document, settings, &error)) {
        ctx.err << "Die PDF-Datei " << settings.fileName << " konnte nicht erstellt werden.";
        if (!error.isEmpty())
            ctx.err << "\n" << plain(error);
        ctx.err << "\n";
        return ExitFindings;
    }
    ctx.out << tsvLine(
        {QStringLiteral("Profil"), settings.fileName, QString::number(document.pages.size())});
    return ExitOk;
}

} // namespace velor::cli

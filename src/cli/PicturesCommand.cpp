// velor-cli pictures WS KEY --quality max|high|normal: recreates the working copies of an
// assessment's hazard pictures from their full-size copies, as the print-quality window
// does (batch use, for instance after data was moved from another installation).
#include "assessment/AssessmentPictures.h"
#include "cli/CliContext.h"
#include "picture/Jpeg.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

namespace velor::cli {
namespace {

std::optional<PictureQuality> parseQuality(const QString& text)
{
    if (text == u"max")
        return PictureQuality::Max;
    if (text == u"high")
        return PictureQuality::High;
    if (text == u"normal")
        return PictureQuality::Normal;
    return std::nullopt;
}

QString sizeText(const std::optional<QSize>& size)
{
    return size ? QStringLiteral("%1 x %2").arg(size->width()).arg(size->height())
                : QStringLiteral("( fehlt )");
}

} // namespace

int runPictures(CliContext& ctx)
{
    const QString usageText =
        QStringLiteral("Aufruf: velor-cli pictures WS KEY [--quality max|high|normal] [--force]");
    const bool force = ctx.takeFlag(QStringLiteral("--force"));
    PictureQuality quality = PictureQuality::Normal;
    const qsizetype q = ctx.args.indexOf(QStringLiteral("--quality"));
    if (q >= 0) {
        const auto parsed =
            q + 1 < ctx.args.size() ? parseQuality(ctx.args.at(q + 1)) : std::nullopt;
        if (!parsed)
            return ctx.usage(usageText);
        quality = *parsed;
        ctx.args.remove(q, 2);
    }
    if (ctx.args.size() != 2)
        return ctx.usage(usageText);
    QString dir;
    const QString tre = ctx.assessmentTree(ctx.args.at(0), ctx.args.at(1), &dir);
    if (tre.isEmpty())
        return ExitUsage;
    const QString key = Path::baseName(Path::fileName(tre));

    // An archive is frozen; a work system in use is left to its user unless forced.
    if (Fs::isFile(Path::join(dir, QStringLiteral("archiv.flg")))) {
        ctx.err << "Arbeitssystem " << ctx.args.at(0)
                << " ist ein Archiv; es wird nicht verändert.\n";
        return ExitFindings;
    }
    if (!force && Fs::isFile(Path::join(dir, QStringLiteral("gesperrt.flg")))) {
        ctx.err << "Arbeitssystem " << ctx.args.at(0)
                << " ist in Benutzung (gesperrt.flg); --force rechnet trotzdem um.\n";
        return ExitFindings;
    }
    if (!Fs::makePath(FullSizePictureDirectory(dir))) {
        ctx.err << "Das Archiv-Verzeichnis für die Bilddateien konnte nicht angelegt werden: "
                << FullSizePictureDirectory(dir) << "\n";
        return ExitFindings;
    }

    const QStringList names = AssessmentPictureNames(dir, key);
    if (names.isEmpty()) {
        ctx.out << "Es sind keine Bilder zum Bearbeiten vorhanden.\n";
        return ExitOk;
    }
    // A full-size copy missing after a move is first made from the working copy, as the
    // window does when it lists the pictures.
    for (const QString& name : names)
        ReadPictureSizes(dir, name, true);

    const ConversionSummary summary = ConvertPictures(
        dir, names, quality, {}, [&](int i, const QString& name, PictureConversion result) {
            ctx.out << "Berechne " << i << " von " << names.size() << ": " << name << ": ";
            switch (result) {
            case PictureConversion::Converted:
                ctx.out << sizeText(JpegFileSize(Path::join(PictureDirectory(dir), name)));
                break;
            case PictureConversion::NoFullSize:
                ctx.out << "kein Original in Bilder/Org";
                break;
            case PictureConversion::Failed:
                ctx.out << "Fehler beim Schreiben";
                break;
            }
            ctx.out << "\n";
            ctx.out.flush();
        });
    ctx.out << ConversionSummaryText(summary) << "\n";
    return summary.converted == summary.total ? ExitOk : ExitFindings;
}

} // namespace velor::cli

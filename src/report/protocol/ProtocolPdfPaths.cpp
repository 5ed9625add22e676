/*
 * Chooses and checks the file paths of the protocol's PDF output against the open work system and
 * any open archive. Every comparison goes through normalised(), which resolves the path on disk
 * and makes it absolute and cleaned, so containment is a case-insensitive prefix test on whole
 * folder names. DefaultProtocolPdf builds the fallback file and StartProtocolPdf keeps an earlier
 * path only when it passes those tests. PrepareProtocolPdfs checks a run's files in a fixed order:
 * the same file twice, then a file in the archive, then the folders.
 */
#include "report/protocol/ProtocolPdfPaths.h"

#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "report/PageSetup.h"

#include <QDir>
#include <QFileInfo>

namespace velor::report {

namespace {

QString withSlash(const QString& dir)
{
    // The slash makes containment match whole folder names: "C:/a/wor" must not contain
    // "C:/a/work/x.pdf".
    return dir.endsWith(u'/') ? dir : dir + u'/';
}

// Absolute, cleaned path as found on disk (whatever the case of its names).
QString normalised(const QString& path)
{
    return QDir::cleanPath(QFileInfo(Fs::resolve(path)).absoluteFilePath());
}

bool inside(const QString& path, const QString& dir)
{
    // An empty folder contains nothing, so an unset archive or work system never matches.
    if (dir.isEmpty())
        return false;
    return normalised(path).startsWith(withSlash(normalised(dir)), Qt::CaseInsensitive);
}

QString workSystemOf(const ProtocolPdfPlace& place)
{
    // With an archive open but no archivpfad, aktprojekt is used as the work system.
    return place.isarchiv && !place.archivpfad.isEmpty() ? place.archivpfad : place.aktprojekt;
}

} // namespace

QString DefaultProtocolPdf(const ProtocolPdfPlace& place, bool landscape)
{
    QString name = landscape ? QStringLiteral("Protokoll_QF") : QStringLiteral("Protokoll_HF");
    // Example: an archive folder "…/_00003" gives dirName "_00003", which becomes "00003" once its
    // underscores are removed, so the file is "Protokoll_HF_00003.pdf".
    if (place.isarchiv && !place.archivpfad.isEmpty())
        name += QStringLiteral("_") +
                QDir(QDir::cleanPath(place.aktprojekt)).dirName().remove(QLatin1Char('_'));
    return withSlash(workSystemOf(place)) + QStringLiteral("PDF/") + name + QStringLiteral(".pdf");
}

QString StartProtocolPdf(const QString& kept, const ProtocolPdfPlace& place, bool landscape)
{
    // The archive test rejects a path in the open archive even when that path also lies under the
    // work system.
    if (kept.size() >= 4 && inside(kept, workSystemOf(place)) &&
        !(place.isarchiv && inside(kept, place.aktprojekt)))
        return kept;
    return DefaultProtocolPdf(place, landscape);
}

QString PdfFolderFailedMessage(const QString& folder)
{
    return QStringLiteral("Das Verzeichnis ") + folder +
           QStringLiteral(
               " kann nicht angelegt werden.\r\n\r\nBitte sprechen Sie mit ihrem Administrator.");
}

QString PrepareProtocolPdfs(const TPage& page, bool portrait, bool landscape,
                            const ProtocolPdfPlace& place)
{
    QStringList files;
    if (portrait)
        files << page.pdfhochformatdatei;
    if (landscape)
        files << page.pdfquerformatdatei;
    // The same-file test applies only when both parts run; after normalising, "w/PDF/a.pdf" and
    // "w/pdf/../PDF/A.PDF" count as equal.
    if (files.size() == 2 &&
        normalised(files[0]).compare(normalised(files[1]), Qt::CaseInsensitive) == 0)
        return kSamePdfFiles;
    for (const QString& file : files) {
        if (place.isarchiv && inside(file, place.aktprojekt))
            return kPdfInArchive;
    }
    // Folders are made only after every file has passed both earlier checks. The first folder that
    // fails ends the loop, and folders already made stay on disk.
    for (const QString& file : files) {
        const QString folder = QFileInfo(file).absolutePath();
        if (!Fs::isDir(folder) && !Fs::makePath(folder))
            return PdfFolderFailedMessage(folder);
    }
    return {};
}

} // namespace velor::report

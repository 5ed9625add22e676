/*
 * Tests where the protocol PDFs are written. DefaultProtocolPdf builds PDF/Protokoll_HF.pdf or
 * Protokoll_QF.pdf in the place's folder, and StartProtocolPdf keeps a last-run path only if it
 * lies inside the open work system. PrepareProtocolPdfs checks both target files and creates their
 * folders before a run; it returns an empty string on success, and otherwise a constant or a
 * message.
 */
#include "report/protocol/ProtocolPdfPaths.h"

#include "TempDir.h"
#include "report/PageSetup.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace velor;
using namespace velor::report;

TEST(ProtocolPdfPaths, KeptPathsApplyOnlyInsideTheOpenWorkSystem)
{
    test::TempDir dir;
    const QString a = dir.path() + QStringLiteral("/daten/00001/");
    const QString b = dir.path() + QStringLiteral("/daten/00002/");
    QDir().mkpath(a);
    QDir().mkpath(b);
    const ProtocolPdfPlace inB{b, false, QString()};
    // The second argument chooses the file: false gives _HF, true gives _QF.
    EXPECT_EQ(DefaultProtocolPdf(inB, false), b + QStringLiteral("PDF/Protokoll_HF.pdf"));
    EXPECT_EQ(DefaultProtocolPdf(inB, true), b + QStringLiteral("PDF/Protokoll_QF.pdf"));
    // A's protocol of the last run does not overwrite anything of B.
    EXPECT_EQ(StartProtocolPdf(a + QStringLiteral("PDF/Protokoll_HF.pdf"), inB, false),
              b + QStringLiteral("PDF/Protokoll_HF.pdf"));
    // A path inside B is kept even though it lies outside B's PDF folder.
    EXPECT_EQ(StartProtocolPdf(b + QStringLiteral("Ausgabe/mein.pdf"), inB, false),
              b + QStringLiteral("Ausgabe/mein.pdf"));
    EXPECT_EQ(StartProtocolPdf(QStringLiteral("x"), inB, true),
              b + QStringLiteral("PDF/Protokoll_QF.pdf"));
}

TEST(ProtocolPdfPaths, AnArchiveIsNeverWrittenTo)
{
    test::TempDir dir;
    const QString ws = dir.path() + QStringLiteral("/daten/00001/");
    const QString archive = ws + QStringLiteral("_00003/");
    QDir().mkpath(archive);
    const ProtocolPdfPlace place{archive, true, ws};
    // For an archive place the default goes to the work system's own PDF folder, with _00003 taken
    // from the archive folder "_00003/".
    EXPECT_EQ(DefaultProtocolPdf(place, false), ws + QStringLiteral("PDF/Protokoll_HF_00003.pdf"));
    EXPECT_EQ(StartProtocolPdf(archive + QStringLiteral("PDF/Protokoll_HF.pdf"), place, false),
              ws + QStringLiteral("PDF/Protokoll_HF_00003.pdf"));
    TPage page;
    page.pdfhochformatdatei = archive + QStringLiteral("PDF/x.pdf");
    page.pdfquerformatdatei = ws + QStringLiteral("PDF/y.pdf");
    // One target inside the archive is enough for the kPdfInArchive result, and no folder is made
    // there.
    EXPECT_EQ(PrepareProtocolPdfs(page, true, true, place), kPdfInArchive);
    EXPECT_FALSE(QDir(archive + QStringLiteral("PDF")).exists());
}

TEST(ProtocolPdfPaths, FoldersAreMadeBeforeTheRunAndEqualFilesRefused)
{
    test::TempDir dir;
    const QString ws = dir.path() + QStringLiteral("/daten/00001/");
    QDir().mkpath(ws);
    const ProtocolPdfPlace place{ws, false, QString()};
    TPage page;
    page.pdfhochformatdatei = ws + QStringLiteral("PDF/a.pdf");
    // "pdf/../PDF/A.PDF" resolves to the same file as PDF/a.pdf when case is ignored.
    page.pdfquerformatdatei = ws + QStringLiteral("pdf/../PDF/A.PDF");
    QDir().mkpath(ws + QStringLiteral("PDF"));
    EXPECT_EQ(PrepareProtocolPdfs(page, true, true, place), kSamePdfFiles);
    // The same name is fine when only one part runs.
    EXPECT_EQ(PrepareProtocolPdfs(page, true, false, place), QString());

    page.pdfquerformatdatei = ws + QStringLiteral("Quer/Tief/b.pdf");
    // Missing nested folders are created and the empty result means success.
    EXPECT_EQ(PrepareProtocolPdfs(page, true, true, place), QString());
    EXPECT_TRUE(QDir(ws + QStringLiteral("Quer/Tief")).exists());

    // A plain file named "Datei" blocks the folder, so the result is a message that starts with
    // the folder text.
    dir.write(QStringLiteral("daten/00001/Datei"), "x");
    page.pdfquerformatdatei = ws + QStringLiteral("Datei/b.pdf");
    EXPECT_TRUE(PrepareProtocolPdfs(page, true, true, place)
                    .startsWith(QStringLiteral("Das Verzeichnis ")));
}

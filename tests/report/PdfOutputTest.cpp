/*
 * Exercises the PDF writer end to end. A ReportCanvas records pages, WritePdf turns its document
 * into a file, and the test::pdf helpers read that file back to check text, page count, first page
 * size and the info properties. Failures must return false with a message and leave whatever
 * stands at the target path as it was. The last test covers AppendPdfProperties on a file without
 * a trailer, and the escaping done by PdfTextString.
 */
#include "PdfTools.h"
#include "ScriptedServices.h"
#include "TempDir.h"
#include "report/PageRenderer.h"
#include "report/PdfInfo.h"
#include "report/ReportCanvas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace velor;
using namespace velor::report;

// The canvas starts at 210 × 297 mm, and the size change comes before the second NewPage, so only
// the third page is landscape.
TEST(PdfOutput, WritesPagesTextSizesAndDocumentProperties)
{
    test::TempDir dir;
    test::ScriptedServices services;
    ReportCanvas c(QSizeF(210, 297));
    c.SetMarginTop(20);
    c.SetMarginLeft(20);
    c.PrintLeft(QStringLiteral("Seite eins: Gefährdungsbeurteilung"), 20);
    c.NewPage();
    c.PrintLeft(QStringLiteral("Seite zwei"), 20);
    c.SetPageSize(QSizeF(297, 210));
    c.NewPage();
    c.PrintLeft(QStringLiteral("Querformat"), 20);

    PdfSettings s;
    s.fileName = dir.file(QStringLiteral("PDF/protokoll.pdf")); // directory made on the way
    s.properties = {QStringLiteral("Titel ä"), QStringLiteral("Erika Mustermann"), QStringLiteral("Thema"),
                    QStringLiteral("Lärm, Staub"), DefaultPdfCreator(), QStringLiteral("VELOR Strukturdruck")};
    QString error;
    ASSERT_TRUE(WritePdf(c.document(), s, &error)) << error.toStdString();

    const QString text = test::pdfText(s.fileName);
    EXPECT_TRUE(text.contains(QStringLiteral("Seite eins: Gefährdungsbeurteilung")));
    EXPECT_TRUE(text.contains(QStringLiteral("Querformat")));
    EXPECT_EQ(test::pdfInfoField(s.fileName, QStringLiteral("Pages")), QStringLiteral("3"));
    // The info tool reports the first page in points: 210 mm × 72 / 25.4 ≈ 595 and 297 mm ≈ 842,
    // so the landscape third page does not affect this check.
    EXPECT_TRUE(test::pdfInfoField(s.fileName, QStringLiteral("Page size")).startsWith(QStringLiteral("595 x 842"))) << test::pdfInfo(s.fileName).toStdString();
    EXPECT_EQ(test::pdfInfoField(s.fileName, QStringLiteral("Title")), QStringLiteral("Titel ä"));
    EXPECT_EQ(test::pdfInfoField(s.fileName, QStringLiteral("Author")), QStringLiteral("Erika Mustermann"));
    EXPECT_EQ(test::pdfInfoField(s.fileName, QStringLiteral("Subject")), QStringLiteral("Thema"));
    EXPECT_EQ(test::pdfInfoField(s.fileName, QStringLiteral("Keywords")), QStringLiteral("Lärm, Staub"));
    EXPECT_TRUE(test::pdfInfoField(s.fileName, QStringLiteral("Creator")).startsWith(QStringLiteral("VELOR (")));
    EXPECT_EQ(test::pdfInfoField(s.fileName, QStringLiteral("Producer")), QStringLiteral("VELOR Strukturdruck"));
    EXPECT_FALSE(test::pdfInfoField(s.fileName, QStringLiteral("CreationDate")).isEmpty());
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir.file(QStringLiteral("PDF"))).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// Three separate failures are covered: a directory that cannot be created, a target path taken by
// a directory, and an empty file name; each one returns false.
TEST(PdfOutput, AFailureIsReportedAndLeavesTheOldFile)
{
    test::TempDir dir;
    ReportCanvas c;
    c.PrintLeft(QStringLiteral("x"), 10);
    PdfSettings s;
    QString error;
    // The directory cannot be made: a file stands in its place.
    dir.write(QStringLiteral("blocker"), "x");
    s.fileName = dir.file(QStringLiteral("blocker/neu.pdf"));
    EXPECT_FALSE(WritePdf(c.document(), s, &error));
    EXPECT_FALSE(error.isEmpty());
    // The target cannot be replaced (a directory of that name): nothing changes, no
    // temporary file stays.
    QDir(dir.path()).mkpath(QStringLiteral("ziel/alt.pdf"));
    s.fileName = dir.file(QStringLiteral("ziel/alt.pdf"));
    error.clear();
    EXPECT_FALSE(WritePdf(c.document(), s, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(s.fileName).isDir());
    EXPECT_EQ(QDir(dir.file(QStringLiteral("ziel"))).entryList(QDir::Files | QDir::Hidden).size(), 0);
    s.fileName.clear();
    EXPECT_FALSE(WritePdf(c.document(), s, &error));
}

TEST(PdfOutput, PropertiesNeedAPdfWithATrailer)
{
    test::TempDir dir;
    const QString f = dir.write(QStringLiteral("kaputt.pdf"), "%PDF-1.4\nnothing here\n");
    QString error;
    // Only a header and junk follow, so there is no trailer to hang an info dictionary on, and the
    // call fails even with default properties and a null date.
    EXPECT_FALSE(AppendPdfProperties(f, PdfProperties{}, QDateTime(), &error));
    // ASCII text becomes a literal string with parentheses and backslashes escaped by a backslash,
    // while the non-ASCII ä becomes a UTF-16BE hex string led by the FEFF byte order mark.
    EXPECT_EQ(PdfTextString(QStringLiteral("a(b)\\")), QByteArray("(a\\(b\\)\\\\)"));
    EXPECT_EQ(PdfTextString(QStringLiteral("ä")), QByteArray("<FEFF00E4>"));
}

// velor-cli protocol with a hazardous-substance table: the landscape PDF read back with
// pdftotext (rows, heading band once per page, title once, page numbers after the portrait
// pages).
#include "PdfTools.h"
#include "TempDir.h"
#include "platform/Cp1252.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::TempDir;

namespace {

// Converts '\n' to CRLF and encodes as CP1252, the form the data files take; the copy is needed
// because replace changes the string it is called on.
QByteArray w(const QString& text)
{
    return Cp1252::encode(QString(text).replace(u'\n', QStringLiteral("\r\n")));
}

class SubstanceTableCliTest : public ::testing::Test {
protected:
    TempDir home;
    QString ws;

    void SetUp() override
    {
        ws = home.file(QStringLiteral("daten/00001/"));
        // The protocol command gets only --home, so it finds the data root through aspath in
        // velor.cfg.
        home.write(QStringLiteral("velor.cfg"),
                   "[PathSettings]\r\naspath=" +
                       QFile::encodeName(home.file(QStringLiteral("daten"))) + "\r\n");
        home.write(QStringLiteral("daten/00001/apinfo.dat"),
                   w(QStringLiteral("[Arbeitssystem]\nAPlatz=Lackiererei\n")));
        // Tree file for assessment AB12CD34 with no nodes.
        home.write(QStringLiteral("daten/00001/AB12CD34.tre"), "[~Baumknoten]\r\nanzahl=0\r\n");
        // Sixty substance rows, enough to need at least two landscape pages (asserted below);
        // ZelleD gets n % 4 + 1, for example 2 for row 1 and 1 for row 4.
        QString dat = QStringLiteral("[Kopfdaten]\ndatum=01.02.2026\nbewertung=0\n"
                                     "[GStoffTabelle]\nLines=60\n");
        for (int n = 1; n <= 60; ++n)
            dat += QStringLiteral("ZelleA%1=GS-%1\nZelleB%1=Lösemittel %1\nZelleD%1=%2\n")
                       .arg(n)
                       .arg(n % 4 + 1);
        home.write(QStringLiteral("daten/00001/AB12CD34.dat"), w(dat));
        // Print layout file read by the protocol, kept to a header section.
        home.write(QStringLiteral("DruckFV/Default.dfv"),
                   w(QStringLiteral("[Margin]\n[Header]\nkrtyp=3\n")));
    }

    // Always runs "protocol 00001 AB12CD34" followed by the test's arguments; PDF output gets 60
    // s, and both a timeout and a crash give -1 so neither can pass as exit code 0. err is filled
    // only when the process finished.
    int run(const QStringList& args, QString* err = nullptr) const
    {
        QProcess p;
        p.setProgram(QStringLiteral(VELOR_CLI));
        p.setArguments(QStringList{QStringLiteral("--home"), home.path(),
                                   QStringLiteral("protocol"), QStringLiteral("00001"),
                                   QStringLiteral("AB12CD34")} +
                       args);
        p.start();
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        if (err)
            *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
};

} // namespace

TEST_F(SubstanceTableCliTest, TheLandscapePdfHoldsEveryRowWithItsBandOnEveryPage)
{
    const QString qf = home.file(QStringLiteral("out/qf.pdf"));
    QString err;
    ASSERT_EQ(
        run({QStringLiteral("--only"), QStringLiteral("substances"), QStringLiteral("--qf"), qf},
            &err),
        0)
        << err.toStdString();
    // pdftotext puts a form feed between pages; SkipEmptyParts drops the empty piece after the
    // last one, which is why the check below only requires at least as many pieces as pages.
    const QStringList pages = test::pdfText(qf).split(u'\f', Qt::SkipEmptyParts);
    // Page count as reported by pdfinfo's Pages field.
    const int count = test::pdfInfoField(qf, QStringLiteral("Pages")).toInt();
    ASSERT_GE(count, 2);
    ASSERT_GE(pages.size(), count);
    for (int p = 1; p <= count; ++p) {
        const QString& text = pages[p - 1];
        // Band: the captions of the chosen columns (the ones with entries), once per page.
        EXPECT_EQ(text.count(QStringLiteral("Pos.")), 1) << p;
        EXPECT_EQ(text.count(QStringLiteral("Stoffnummer")), 1) << p;
        EXPECT_EQ(text.count(QStringLiteral("Stoffname")), 1) << p;
        EXPECT_EQ(text.count(QStringLiteral("Schutzstufe")), 1) << p;
        // The title appears on page 1 only, while the band captions repeat once on every page;
        // with only the landscape part printed, numbering starts at "Seite 1".
        EXPECT_EQ(text.count(QStringLiteral("Gefahrstoffe")), p == 1 ? 1 : 0) << p;
        EXPECT_TRUE(text.contains(QStringLiteral("Seite %1").arg(p))) << p;
    }
    // Every row once, numbered, in order.
    const QString all = pages.join(QString());
    qsizetype at = 0;
    for (int n = 1; n <= 60; ++n) {
        // Position, substance number and name all carry the same n; \b keeps n = 1 from matching
        // inside 11, and the trailing \s keeps "Lösemittel 1" from matching "Lösemittel 10".
        const QRegularExpression row(QStringLiteral("\\b%1\\s+GS-%1\\s+Lösemittel %1\\s").arg(n));
        const QRegularExpressionMatch m = row.match(all, at);
        ASSERT_TRUE(m.hasMatch()) << n;
        // The next search starts just before the end of this match, so rows must appear in
        // ascending order.
        at = m.capturedEnd() - 1;
        // The trailing space stops "GS-1" from also counting GS-10 to GS-19; a count of one means
        // no row is repeated, for example after a page break.
        EXPECT_EQ(all.count(QStringLiteral("GS-%1 ").arg(n)), 1) << n;
    }
}

TEST_F(SubstanceTableCliTest, LandscapePagesNumberOnAfterThePortraitPart)
{
    const QString hf = home.file(QStringLiteral("out/hf.pdf"));
    const QString qf = home.file(QStringLiteral("out/qf.pdf"));
    // With the title printed first, it fills one portrait page in hf.pdf and the landscape pages
    // carry on from "Seite 2".
    ASSERT_EQ(run({QStringLiteral("--only"), QStringLiteral("title,substances"),
                   QStringLiteral("--hf"), hf, QStringLiteral("--qf"), qf}),
              0);
    ASSERT_EQ(test::pdfInfoField(hf, QStringLiteral("Pages")), QStringLiteral("1"));
    const QStringList pages = test::pdfText(qf).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Seite 2")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Seite 3")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("GS-1 ")));

    // No stored rows: the title and the heading band on one page.
    home.write(QStringLiteral("daten/00001/AB12CD34.dat"), "[Kopfdaten]\r\nbewertung=0\r\n");
    ASSERT_EQ(
        run({QStringLiteral("--only"), QStringLiteral("substances"), QStringLiteral("--qf"), qf}),
        0);
    EXPECT_EQ(test::pdfInfoField(qf, QStringLiteral("Pages")), QStringLiteral("1"));
    const QString empty = test::pdfText(qf);
    EXPECT_TRUE(empty.contains(QStringLiteral("Gefahrstoffe")));
    EXPECT_TRUE(empty.contains(QStringLiteral("Pos.")));
    EXPECT_FALSE(empty.contains(QStringLiteral("GS-")));
}

// velor-cli profile: the printed profile read back with pdftotext, pdfinfo and pdfimages.
#include "PdfTools.h"
#include "TempDir.h"
#include "platform/Cp1252.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::TempDir;

namespace {

// Turns LF into CRLF and encodes the text with Cp1252, so that fixtures can be written as readable
// literals.
QByteArray w(const QString& text)
{
    return Cp1252::encode(QString(text).replace(u'\n', QStringLiteral("\r\n")));
}

struct CliResult {
    int code = -1;
    QString out;
    QString err;
};

// Number of pictures pdfimages lists.
int pdfImageCount(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file});
    p.waitForFinished(30000);
    const QStringList lines =
        QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // pdfimages -list prints two header lines before one line per image, so the line count minus 2
    // is the image count. A nonzero exit gives -1.
    return p.exitCode() == 0 ? static_cast<int>(lines.size()) - 2 : -1;
}

class ProfileCliTest : public ::testing::Test {
protected:
    TempDir home;

    void SetUp() override
    {
        home.write(QStringLiteral("velor.cfg"),
                   "[PathSettings]\r\naspath=" +
                       QFile::encodeName(home.file(QStringLiteral("daten"))) + "\r\n");
        // Work system with a name, a plant and a one-line remark memo. All three are expected in
        // the PDF text.
        home.write(
            QStringLiteral("daten/00001/apinfo.dat"),
            w(QStringLiteral("[Arbeitssystem]\nAPlatz=Dreherei Süd\nBetrieb=Werk 1\n"
                             "[APDMemoBemerkungen]\nLines=1\nLine1=Nur mit Schutzbrille\n")));
        // Method 0: Gm 3 (row 1, column 4) and Gm 9 (row 4, column 5), GK 60 %.
        home.write(QStringLiteral("daten/00001/AB12CD34.tre"),
                   w(QStringLiteral("[~Baumknoten]\nanzahl=4\n0=1\n1=2\n2=3\n3=4\n"
                                    "[1]\ncaption=Gefährdungen\nlevel=0\n"
                                    "[2]\ncaption=Mechanik\nlevel=1\n"
                                    "[3]\ncaption=Quetschen\nlevel=2\n"
                                    "[4]\ncaption=Stoßen\nlevel=2\n")));
        // Only the two level-2 nodes have row and column entries, so only they carry ratings.
        home.write(QStringLiteral("daten/00001/AB12CD34.dat"),
                   w(QStringLiteral("[Kopfdaten]\ndatum=01.02.2026\nbewertung=0\n"
                                    "[3]\nzeile=1\nspalte=4\n[4]\nzeile=4\nspalte=5\n")));
        // The ProfilP_pdf section supplies the Author and Title that pdfinfo reads back.
        home.write(QStringLiteral("DruckFV/profil.cfg"),
                   w(QStringLiteral("[ProfilP_pdf]\nauthor=Müller\ntitle=Profil Dreherei\n")));
    }

    // Puts the "profile" subcommand after --home. The data root comes from velor.cfg. A crash is
    // reported as code -1 through exitStatus, and a timeout kills the process.
    CliResult run(const QStringList& args) const
    {
        QProcess p;
        p.setProgram(QStringLiteral(VELOR_CLI));
        p.setArguments(
            QStringList{QStringLiteral("--home"), home.path(), QStringLiteral("profile")} + args);
        p.start();
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return {};
        }
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
};

} // namespace

TEST_F(ProfileCliTest, OneA4PageWithRowsGkAndChart)
{
    const QString pdf = home.file(QStringLiteral("Profil.pdf"));
    const CliResult r =
        run({QStringLiteral("00001"), QStringLiteral("ab12cd34"), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Stdout is one tab-separated line: the part name, the file path and a number that matches the
    // single page pdfinfo reports.
    EXPECT_EQ(r.out, QStringLiteral("Profil\t") + pdf + QStringLiteral("\t1\n"));
    EXPECT_EQ(test::pdfInfoField(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_TRUE(
        test::pdfInfoField(pdf, QStringLiteral("Page size")).contains(QStringLiteral("(A4)")));
    EXPECT_EQ(test::pdfInfoField(pdf, QStringLiteral("Author")), QStringLiteral("Müller"));
    EXPECT_EQ(test::pdfInfoField(pdf, QStringLiteral("Title")), QStringLiteral("Profil Dreherei"));
    // simplified() collapses line breaks and runs of spaces, so phrases that pdftotext splits
    // across lines still match.
    const QString text = test::pdfText(pdf).simplified();
    for (const char* s : {"Analysebericht", "Arbeitsplatz: Dreherei Süd", "Datum: 01.02.2026",
                          "Betrieb / Werk: Werk 1", "Nur mit Schutzbrille", "Gefährdungsfaktoren",
                          "Mechanik", "Quetschen", "Stoßen", "GK = 60 %"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    // Tree order is kept: node 3 comes before node 4.
    EXPECT_LT(text.indexOf(QStringLiteral("Quetschen")), text.indexOf(QStringLiteral("Stoßen")));
    // The single image is the chart that the assessment's settings later hide.
    EXPECT_EQ(pdfImageCount(pdf), 1);
}

TEST_F(ProfileCliTest, SettingsOfTheAssessmentThenAPrintFormat)
{
    // The assessment's settings hide the chart and retitle the page; the print format then
    // brings the chart back and hides GK.
    home.write(QStringLiteral("daten/00001/AB12CD34.lmd"),
               w(QStringLiteral("[PSA]\nRandL=10\n[Profil]\nPrintVT=0\nTitel=Profil Dreherei\n")));
    const QString pdf = home.file(QStringLiteral("a.pdf"));
    CliResult r =
        run({QStringLiteral("00001"), QStringLiteral("AB12CD34"), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // No image means the chart is gone. The retitled page and GK are still printed.
    EXPECT_EQ(pdfImageCount(pdf), 0);
    QString text = test::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Profil Dreherei")));
    EXPECT_TRUE(text.contains(QStringLiteral("GK = 60 %")));

    // The format file is named "Ohne GK.dfd" but requested as "ohne gk.dfd", and the run succeeds.
    // So a bare name is looked up in DruckFV without regard to case.
    home.write(QStringLiteral("DruckFV/Ohne GK.dfd"), w(QStringLiteral("[Profil]\nPrintGK=0\n")));
    const QString pdf2 = home.file(QStringLiteral("b.pdf"));
    r = run({QStringLiteral("00001"), QStringLiteral("AB12CD34"), QStringLiteral("--pdf"), pdf2,
             QStringLiteral("--format"), QStringLiteral("ohne gk.dfd")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(pdfImageCount(pdf2), 1);
    text = test::pdfText(pdf2);
    EXPECT_FALSE(text.contains(QStringLiteral("GK =")));
    EXPECT_TRUE(text.contains(QStringLiteral("Analysebericht")));
}

TEST_F(ProfileCliTest, RefusalsAndWrongCalls)
{
    const QString pdf = home.file(QStringLiteral("x.pdf"));
    // A format outside the print formats directory is refused with the load message.
    home.write(QStringLiteral("anderswo.dfd"), "[Profil]\r\n");
    // An absolute path to a format outside DruckFV is refused as a usage error with exit code 2.
    CliResult r = run({QStringLiteral("00001"), QStringLiteral("AB12CD34"), QStringLiteral("--pdf"),
                       pdf, QStringLiteral("--format"), home.file(QStringLiteral("anderswo.dfd"))});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Die Datei mit dem Druckformat muß im Verzeichnis")));
    // Margins that leave the bars no room.
    home.write(QStringLiteral("DruckFV/eng.dfd"),
               "[Profil]\r\nRandL=99\r\nRandR=70\r\nPrintVT=0\r\n");
    r = run({QStringLiteral("00001"), QStringLiteral("AB12CD34"), QStringLiteral("--pdf"), pdf,
             QStringLiteral("--format"), QStringLiteral("eng.dfd")});
    // Unworkable margins fail with exit code 1, not 2, and no PDF is left behind.
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("weniger als 10 mm")));
    EXPECT_FALSE(QFile::exists(pdf));
    // No --pdf, an unknown assessment.
    EXPECT_EQ(run({QStringLiteral("00001"), QStringLiteral("AB12CD34")}).code, 2);
    EXPECT_EQ(
        run({QStringLiteral("00001"), QStringLiteral("FFFFFFFF"), QStringLiteral("--pdf"), pdf})
            .code,
        2);
}

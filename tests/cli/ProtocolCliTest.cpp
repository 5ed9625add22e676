// velor-cli protocol: the PDF files of a protocol read back with pdftotext and pdfinfo.
#include "PdfTools.h"
#include "TempDir.h"
#include "platform/Cp1252.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::TempDir;

namespace {

// Same fixture encoder as in ProfileCliTest: CRLF line ends, then Cp1252 bytes.
QByteArray w(const QString& text)
{
    return Cp1252::encode(QString(text).replace(u'\n', QStringLiteral("\r\n")));
}

struct CliResult {
    int code = -1;
    QString out;
    QString err;
};

class ProtocolCliTest : public ::testing::Test {
protected:
    TempDir home;
    // Work-system directory with a trailing slash, so that default output paths can be built by
    // appending "PDF/…".
    QString ws;

    void SetUp() override
    {
        ws = home.file(QStringLiteral("daten/00001/"));
        home.write(QStringLiteral("velor.cfg"),
                   "[PathSettings]\r\naspath=" +
                       QFile::encodeName(home.file(QStringLiteral("daten"))) + "\r\n");
        // Memo sections for the work steps and the task. Their lines appear in the protocol text.
        home.write(QStringLiteral("daten/00001/apinfo.dat"),
                   w(QStringLiteral("[Arbeitssystem]\nAPlatz=Dreherei Süd\nBetrieb=Werk 1\n"
                                    "[APDMemoVorgaenge]\nLines=1\nLine1=Wellen drehen\n"
                                    "[APDMemoAufgabe]\nLines=1\nLine1=Werkstücke spannen\n")));
        // An empty hazard tree, so the landscape part has no hazard rows in the first tests.
        home.write(QStringLiteral("daten/00001/AB12CD34.tre"), "[~Baumknoten]\r\nanzahl=0\r\n");
        // Header data with date and description, which appear on every page, plus a [LASI] section
        // behind the key indicator method page.
        home.write(QStringLiteral("daten/00001/AB12CD34.dat"),
                   w(QStringLiteral(
                       "[Kopfdaten]\ndatum=01.02.2026\nbeschreibung=Erstbewertung\nbewertung=0\n"
                       "[LASI]\nzw1=2\nlast=3\n")));
        // Assessment memo whose line "Keine Mängel" ends the expected section order.
        home.write(QStringLiteral("daten/00001/AB12CD34.bew"),
                   w(QStringLiteral("[BewMemoErgebnisse]\nLines=1\nLine1=Keine Mängel\n")));
        home.write(QStringLiteral("daten/00001/Vorgaenge.txt"),
                   w(QStringLiteral("Material holen\nDrehen\n")));
        // The [PDF] keys author, titel, thema and keywords come back from pdfinfo as Author,
        // Title, Subject and Keywords. The [Header] and [Footer] types give the page header and
        // footer checked on each page.
        home.write(
            QStringLiteral("DruckFV/Default.dfv"),
            w(QStringLiteral("[Margin]\n[PDF]\nauthor=Müller\ntitel=Protokoll Dreherei\nthema=GB\n"
                             "keywords=Drehen\n[Header]\nkltyp=6\nkrtyp=3\n[Footer]\nfltyp=7\n")));
    }

    // Puts the "protocol" subcommand after --home and allows 60 s. A timeout yields code -1, and
    // so does a crash, through exitStatus.
    CliResult run(const QStringList& args) const
    {
        QProcess p;
        p.setProgram(QStringLiteral(VELOR_CLI));
        p.setArguments(
            QStringList{QStringLiteral("--home"), home.path(), QStringLiteral("protocol")} + args);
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

TEST_F(ProtocolCliTest, ThePortraitPdfHoldsEverySectionInOrder)
{
    // Without --hf or --qf both parts go to the default files under the work system's PDF
    // directory.
    const CliResult r = run({QStringLiteral("00001"), QStringLiteral("ab12cd34")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString hf = ws + QStringLiteral("PDF/Protokoll_HF.pdf");
    const QString qf = ws + QStringLiteral("PDF/Protokoll_QF.pdf");
    // Each part is reported as "name, tab, path, tab, pages". Only the landscape part's count of 1
    // is checked.
    EXPECT_TRUE(r.out.contains(QStringLiteral("Hochformat\t") + hf + QStringLiteral("\t")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("Querformat\t") + qf + QStringLiteral("\t1")));

    const QString text = test::pdfText(hf);
    const QStringList order = {
        QStringLiteral("Gefährdungsbeurteilung für das Arbeitssystem:"),
        QStringLiteral("Arbeitsvorgänge:"),
        QStringLiteral("Erstellt"),
        QStringLiteral("Allgemeine Angaben zum Arbeitssystem"),
        QStringLiteral("Werkstücke spannen"),
        QStringLiteral("Leitmerkmalmethode"),
        QStringLiteral("Allgemeine Beschreibung der Arbeitsabläufe"),
        QStringLiteral("Material holen"),
        QStringLiteral("Sicherheitstechnische Bewertung und Folgemaßnahmen für den Betrieb"),
        QStringLiteral("Keine Mängel")};
    // Each string is searched from where the previous one was found, so a string out of order
    // yields -1 and fails EXPECT_GE. On a miss "at" stays put, so the later strings are still
    // checked.
    qsizetype at = 0;
    for (const QString& s : order) {
        const qsizetype found = text.indexOf(s, at);
        EXPECT_GE(found, at) << s.toStdString();
        if (found >= 0)
            at = found;
    }
    // Title page, general data, key indicator method, work flows, report: one page each.
    EXPECT_EQ(test::pdfInfoField(hf, QStringLiteral("Pages")), QStringLiteral("5"));
    // pdftotext separates pages with form feeds. The loop indexes pages 0 to 4, which relies on
    // the page count checked just above.
    const QStringList pages = text.split(u'\f');
    for (int p = 1; p <= 5; ++p) {
        EXPECT_TRUE(pages[p - 1].contains(QStringLiteral("Seite %1").arg(p))) << p;
        EXPECT_TRUE(pages[p - 1].contains(QStringLiteral("Dreherei Süd"))) << p;
        EXPECT_TRUE(pages[p - 1].contains(QStringLiteral("Erstbewertung"))) << p;
    }
    EXPECT_TRUE(
        test::pdfInfoField(hf, QStringLiteral("Page size")).contains(QStringLiteral("(A4)")));
    // Creator is fixed to VELOR and Producer stays empty, independent of the print format.
    EXPECT_EQ(test::pdfInfoField(hf, QStringLiteral("Creator")), QStringLiteral("VELOR"));
    EXPECT_EQ(test::pdfInfoField(hf, QStringLiteral("Producer")), QString());
    EXPECT_EQ(test::pdfInfoField(hf, QStringLiteral("Author")), QStringLiteral("Müller"));
    EXPECT_EQ(test::pdfInfoField(hf, QStringLiteral("Title")),
              QStringLiteral("Protokoll Dreherei"));
    EXPECT_EQ(test::pdfInfoField(hf, QStringLiteral("Subject")), QStringLiteral("GB"));
    EXPECT_EQ(test::pdfInfoField(hf, QStringLiteral("Keywords")), QStringLiteral("Drehen"));

    // The landscape part numbers on after the portrait pages, on turned paper.
    EXPECT_TRUE(test::pdfText(qf).contains(QStringLiteral("Seite 6")));
    // 842 x 595 points is A4 turned to landscape.
    EXPECT_TRUE(test::pdfInfoField(qf, QStringLiteral("Page size"))
                    .startsWith(QStringLiteral("842 x 595")));
}

TEST_F(ProtocolCliTest, OnlyAndNodesChooseTheParts)
{
    const QString hf = home.file(QStringLiteral("out/hf.pdf"));
    // --only chooses the portrait parts by name, so no landscape line is printed. Without the
    // title page the flows section comes first on page 1.
    CliResult r =
        run({QStringLiteral("00001"), QStringLiteral("AB12CD34"), QStringLiteral("--only"),
             QStringLiteral("flows,report"), QStringLiteral("--hf"), hf});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("Querformat")));
    EXPECT_EQ(test::pdfInfoField(hf, QStringLiteral("Pages")), QStringLiteral("2"));
    const QString text = test::pdfText(hf);
    EXPECT_FALSE(text.contains(QStringLiteral("Erstellt")));
    EXPECT_TRUE(text.split(u'\f').first().contains(
        QStringLiteral("Allgemeine Beschreibung der Arbeitsabläufe")));

    // A node list gives only the landscape part, numbered from 1.
    const QString qf = home.file(QStringLiteral("out/qf.pdf"));
    // A node list produces only the landscape part, and its page numbers start at 1 instead of
    // following the portrait pages.
    r = run({QStringLiteral("00001"), QStringLiteral("AB12CD34"), QStringLiteral("--nodes"),
             QStringLiteral("101"), QStringLiteral("--qf"), qf});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("Hochformat")));
    EXPECT_TRUE(test::pdfText(qf).contains(QStringLiteral("Seite 1")));

    // An unknown part name is a usage error.
    EXPECT_EQ(run({QStringLiteral("00001"), QStringLiteral("AB12CD34"), QStringLiteral("--only"),
                   QStringLiteral("alles")})
                  .code,
              2);
}

TEST_F(ProtocolCliTest, AFileNotWrittenGivesExitOne)
{
    // Both parts into one file is refused before anything is drawn.
    const QString same = home.file(QStringLiteral("out/x.pdf"));
    // Identical --hf and --qf paths fail with exit code 1, not 2, and no file is created.
    CliResult r = run({QStringLiteral("00001"), QStringLiteral("AB12CD34"), QStringLiteral("--hf"),
                       same, QStringLiteral("--qf"), same});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("dieselbe PDF-Datei")));
    EXPECT_FALSE(QFile::exists(same));

    // A directory in place of the portrait file: the landscape file is written, the
    // portrait file is reported.
    QDir().mkpath(home.file(QStringLiteral("out/hf.pdf")));
    r = run({QStringLiteral("00001"), QStringLiteral("AB12CD34"), QStringLiteral("--hf"),
             home.file(QStringLiteral("out/hf.pdf")), QStringLiteral("--qf"),
             home.file(QStringLiteral("out/qf.pdf"))});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("konnte nicht erstellt werden")))
        << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(home.file(QStringLiteral("out/qf.pdf"))));
}

TEST_F(ProtocolCliTest, HazardTableNumbersOnAfterThePortraitPagesAndRefusesANarrowMeasuresColumn)
{
    // 30 unrated leaves below one folder; the print format also prints unrated hazards.
    QString tre = QStringLiteral("[~Baumknoten]\nanzahl=31\n0=100\n");
    QString sections = QStringLiteral("[100]\ncaption=Halle\nlevel=0\n");
    QString dat = QStringLiteral("[Kopfdaten]\ndatum=01.02.2026\nbeschreibung=Erstbewertung\n"
                                 "bewertung=0\n[LASI]\nzw1=2\nlast=3\n");
    for (int i = 1; i <= 30; ++i) {
        tre += QStringLiteral("%1=%2\n").arg(i).arg(100 + i);
        sections += QStringLiteral("[%1]\ncaption=Gefahr %2\nlevel=1\n").arg(100 + i).arg(i);
        dat += QStringLiteral("[%1]\nGefBeschreibung=Beschreibung %2|zweiter Absatz\n")
                   .arg(100 + i)
                   .arg(i);
    }
    home.write(QStringLiteral("daten/00001/AB12CD34.tre"), w(tre + sections));
    home.write(QStringLiteral("daten/00001/AB12CD34.dat"), w(dat));
    // Replaces the default format. There is no [PDF] section here, and [Table] gmohne=1 is set.
    home.write(QStringLiteral("DruckFV/Default.dfv"),
               w(QStringLiteral("[Margin]\n[Header]\nkrtyp=3\n[Table]\ngmohne=1\n")));
    CliResult r = run({QStringLiteral("00001"), QStringLiteral("AB12CD34")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString hf = ws + QStringLiteral("PDF/Protokoll_HF.pdf");
    const QString qf = ws + QStringLiteral("PDF/Protokoll_QF.pdf");
    // The portrait part still has 5 pages, which is why the landscape pages start at 6.
    ASSERT_EQ(test::pdfInfoField(hf, QStringLiteral("Pages")), QStringLiteral("5"));
    // SkipEmptyParts drops the empty piece after the last form feed, so each entry is a real page.
    const QStringList pages = test::pdfText(qf).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 3);
    // The second landscape page reads Seite 7, so the first one was 6, right after the 5 portrait
    // pages.
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Seite 7"))) << pages[1].toStdString();
    qsizetype rows = 0;
    for (const QString& p : pages) {
        EXPECT_EQ(p.count(QStringLiteral("Gefahren-")), 1); // the band once per page
        rows += p.count(QStringLiteral("zweiter Absatz"));
    }
    // 30 rows over at least three pages: no row is lost or repeated at a page break, and the last
    // page ends with the last hazard.
    EXPECT_EQ(rows, 30);
    EXPECT_TRUE(pages.last().contains(QStringLiteral("Beschreibung 30")));

    // Widths of 199 and 60 mm leave the measures column below 20 mm: refused, nothing drawn.
    home.write(QStringLiteral("DruckFV/Schmal.dfv"),
               w(QStringLiteral("[Margin]\n[Table]\ncolwidth1=199\ncolwidth2=60\n")));
    // Deleting the old landscape file lets the check below show that the refused run wrote
    // nothing.
    QFile::remove(qf);
    // A format given as an absolute path inside DruckFV is accepted. The refusal comes from the
    // column widths and has exit code 2, with a message naming the 199 mm width.
    r = run({QStringLiteral("00001"), QStringLiteral("AB12CD34"), QStringLiteral("--format"),
             home.file(QStringLiteral("DruckFV/Schmal.dfv"))});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Breite der Beschreibung (199 mm)")))
        << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(qf));
    // Without the hazard table the same format prints.
    r = run({QStringLiteral("00001"), QStringLiteral("AB12CD34"), QStringLiteral("--format"),
             home.file(QStringLiteral("DruckFV/Schmal.dfv")), QStringLiteral("--only"),
             QStringLiteral("title")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
}

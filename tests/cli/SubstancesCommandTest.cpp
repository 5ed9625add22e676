// velor-cli substances: the register of every stored substance row of every assessment.
#include "TempDir.h"
#include "platform/Cp1252.h"

#include <QProcess>
#include <gtest/gtest.h>

using velor::test::TempDir;

namespace {

// Result of one CLI run; a timed-out run returns this default, code -1 with empty output.
struct CliResult {
    int code = -1;
    QByteArray out;
    QString err;
};

class SubstancesCommandTest : public ::testing::Test {
protected:
    TempDir home;

    void SetUp() override
    {
        home.write("daten/00001/apinfo.dat",
                   velor::Cp1252::encode(u"[Arbeitssystem]\r\naplatz=Lackiererei\r\n"));
        home.write("daten/00001/0A1B2C3D.tre", "[~Baumknoten]\r\nanzahl=0\r\n");
        // Lines=3, but only row 1 (Xylol, ZelleD 2) and row 3 (only ZelleBC) hold values; empty
        // row 2 is not listed, which gives four output lines together with the header and Aceton.
        home.write("daten/00001/0A1B2C3D.dat",
                   velor::Cp1252::encode(u"[Kopfdaten]\r\nBeschreibung=Erstbewertung\r\n"
                                         u"[GStoffTabelle]\r\nLines=3\r\nZelleB1=Xylol\r\nZelleD1=2\r\n"
                                         u"ZelleBC3=nur Feucht-AP\r\n"));
        // Work system 00002 has no Kopfdaten, so the description field of its row stays empty.
        home.write("daten/00002/apinfo.dat", "[Arbeitssystem]\r\naplatz=Lager\r\n");
        home.write("daten/00002/11111111.tre", "[~Baumknoten]\r\nanzahl=0\r\n");
        home.write("daten/00002/11111111.dat", "[GStoffTabelle]\r\nLines=1\r\nZelleB1=Aceton\r\n");
    }

    // Same run helper as the structure tests: --home and --data point into the temp directory, and
    // a hung process is killed after 20 s.
    CliResult run(const QStringList& args) const
    {
        QProcess p;
        p.setProgram(QStringLiteral(VELOR_CLI));
        p.setArguments(QStringList{"--home", home.path(), "--data", home.file("daten")} + args);
        p.start();
        if (!p.waitForFinished(20000)) {
            p.kill();
            p.waitForFinished();
            return {};
        }
        return {p.exitCode(), p.readAllStandardOutput(), QString::fromUtf8(p.readAllStandardError())};
    }
};

} // namespace

TEST_F(SubstancesCommandTest, ListsEveryNonEmptyRowOfEveryAssessment)
{
    // The listing goes to stdout, one tab-separated line per non-empty row after the header.
    const CliResult r = run({"substances"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList lines = QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith(u"AS-Verzeichnis\tArbeitsplatz\tBewertungs-ID\tBeschreibung der Bewertung\tStoffnummer\tStoffname\t"));
    // No ZelleA, so the substance number is empty; the value of ZelleD lands in the third field
    // after the name.
    EXPECT_TRUE(lines[1].startsWith(u"00001\tLackiererei\t0A1B2C3D\tErstbewertung\t\tXylol\t\t\t2\t"));
    // Row 3's only value, from ZelleBC3, is the last column of the line.
    EXPECT_TRUE(lines[2].endsWith(u"\tnur Feucht-AP"));
    EXPECT_TRUE(lines[3].startsWith(u"00002\tLager\t11111111\t"));
}

TEST_F(SubstancesCommandTest, ExportWritesTheSpreadsheetBytes)
{
    // Restricting to 00002 while exporting to a file gives the header and one row, each ending in
    // CR LF.
    const CliResult r = run({"substances", "00002", "--export", home.file("reg.xls")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QByteArray bytes = home.read("reg.xls");
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_EQ(lines.size(), 3); // header, one row, nothing after the last CR LF
    EXPECT_TRUE(lines[0].startsWith("AS-Verzeichnis\tArbeitsplatz\t"));
    // The umlaut of the header is one CP1252 byte, not UTF-8.
    EXPECT_TRUE(lines[0].contains("R-S\xE4tze\t"));
    EXPECT_TRUE(lines[0].endsWith("BGR 143 Feucht-AP\t\r"));
    // Every column is written even when blank: the Aceton row ends with 27 empty fields.
    EXPECT_EQ(lines[1], QByteArray("00002\tLager\t11111111\t\t\tAceton\t") + QByteArray(27, '\t') + "\r");
    // An unknown work-system directory and --export without a file name both exit with 2.
    EXPECT_EQ(run({"substances", "99999"}).code, 2);
    EXPECT_EQ(run({"substances", "--export"}).code, 2);
}

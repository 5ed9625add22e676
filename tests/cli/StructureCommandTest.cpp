// velor-cli structure against a small data root: the same bytes as the documentation exports.
#include "TempDir.h"
#include "platform/Cp1252.h"

#include <QProcess>
#include <gtest/gtest.h>

using velor::test::TempDir;

namespace {

// Result of one CLI run; code stays -1 and both buffers stay empty when run gives up on a hung
// process, because it then returns a default-constructed result.
struct CliResult {
    int code = -1;
    QByteArray out;
    QString err;
};

class StructureCommandTest : public ::testing::Test {
protected:
    // Each test gets its own temporary home, and SetUp writes the whole data root beneath it.
    TempDir home;

    void SetUp() override
    {
        // apinfo.dat of work system 00001 is written in CP1252, so the ü of "Süd" becomes one
        // byte, which is the form the txt and xls expectations compare against; the semicolon in
        // the cost centre is what forces quoting in the CSV below.
        home.write("daten/00001/apinfo.dat",
                   velor::Cp1252::encode(
                       u"[Arbeitssystem]\r\nAPlatz=Dreherei Süd\r\nBetrieb=Werk 1\r\n"
                       u"BBereich=Fertigung\r\nABereich=Drehen\r\nKostenstelle=47;11\r\n"));
        // Tree with three nodes: 5 "Halle" under the root 861202 "Betrieb", and 6 "Leer" under 5;
        // "Leer" has no entry in betrieb.amo and shows up in none of the expected outputs.
        home.write("daten/betrieb.skt", "[~Baumknoten]\r\nanzahl=3\r\n0=861202\r\n1=5\r\n2=6\r\n"
                                        "[861202]\r\ncaption=Betrieb\r\nlevel=0\r\nparent=-1\r\n"
                                        "[5]\r\ncaption=Halle\r\nlevel=1\r\nparent=861202\r\n"
                                        "[6]\r\ncaption=Leer\r\nlevel=1\r\nparent=5\r\n");
        // Node 5 holds two workplaces: datei1 resolves to 00001 under the --data root despite its
        // drive path, while 00002 has no apinfo.dat, so its row takes the name "Weg" from
        // arbplatz2 and every other column comes out as a single blank.
        home.write("daten/betrieb.amo",
                   "[~VELOR]\r\n[5]\r\nanzahl=2\r\ndatei1=D:\\VELOR\\daten\\00001\\\r\n"
                   "datei2=D:\\VELOR\\daten\\00002\\\r\narbplatz2=Weg\r\n");
    }

    // Runs the binary named by VELOR_CLI with --home and --data in front of the test's arguments;
    // after 20 s a hung process is killed and the default result (code -1) fails the assertion
    // instead of stalling the suite.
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
        // Standard output stays raw bytes because the txt and xls outputs are compared byte for
        // byte; standard error is decoded only for failure messages.
        return {p.exitCode(), p.readAllStandardOutput(),
                QString::fromUtf8(p.readAllStandardError())};
    }
};

TEST_F(StructureCommandTest, WritesTheThreeFormats)
{
    // Text format: the tree path on one line, then each workplace indented by five spaces with its
    // chosen columns joined by " - ".
    CliResult r = run({"structure", "--txt", home.file("s.txt"), "--columns", "AP,KST"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(home.read("s.txt").toStdString(), "Betrieb - Halle\r\n     Dreherei S\xFC"
                                                "d - 47;11\r\n     Weg -  \r\n");

    // "-" sends the output to standard output; column names are accepted in lower case, and every
    // xls row repeats the tree path after a header row.
    r = run({"structure", "--xls", "-", "--columns", "ap,bw"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.toStdString(), "Betriebsteil\tArbeitsplatz\tBetrieb / Werk\r\n"
                                   "Betrieb - Halle\tDreherei S\xFC"
                                   "d\tWerk 1\r\n"
                                   "Betrieb - Halle\tWeg\t \r\n");

    // Without --columns all six columns are written; the file starts with a UTF-8 byte order mark,
    // separates fields with ';' and quotes both the field holding a semicolon and the blank
    // fields.
    r = run({"structure", "--csv", home.file("s.csv")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(
        home.read("s.csv"),
        QByteArray("\xEF\xBB\xBF") +
            QString::fromUtf8("Betriebsteil;Arbeitsplatz;Betrieb / Werk;Betriebsbereich;"
                              "Arbeitsbereich;Kostenstelle\r\n"
                              "Betrieb - Halle;Dreherei Süd;Werk 1;Fertigung;Drehen;\"47;11\"\r\n"
                              "Betrieb - Halle;Weg;\" \";\" \";\" \";\" \"\r\n")
                .toUtf8());
}

TEST_F(StructureCommandTest, UsageErrors)
{
    // Usage errors: a target without a format, two formats at once, a format without a target, an
    // unknown column, and --columns without a value, each expected to exit with 2 and a message.
    for (const QStringList& args :
         {QStringList{"structure", "x.txt"}, QStringList{"structure", "--txt", "--csv", "x"},
          QStringList{"structure", "--txt"},
          QStringList{"structure", "--txt", "x", "--columns", "AP,XX"},
          QStringList{"structure", "--txt", "x", "--columns"}}) {
        const CliResult r = run(args);
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
    // A target inside a directory that does not exist is also a usage error, with the German
    // "cannot be written" text on stderr.
    const CliResult r = run({"structure", "--txt", home.file("nicht/da/s.txt")});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains("kann nicht geschrieben werden"));
}

} // namespace

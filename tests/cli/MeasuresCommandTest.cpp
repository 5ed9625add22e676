// velor-cli measures against a small work system: filters, .mcd columns and both exports.
#include "TempDir.h"

#include <QProcess>
#include <gtest/gtest.h>

using velor::test::TempDir;

namespace {

// Exit code and captured streams of one CLI run. The default code of -1 is what a run that timed
// out returns, so any assertion on the code fails then.
struct CliResult {
    int code = -1;
    QByteArray out;
    QString err;
};

class MeasuresCommandTest : public ::testing::Test {
protected:
    // Fresh temporary home per test. It serves both as --home and, through its "daten"
    // subdirectory, as the data root.
    TempDir home;

    void SetUp() override
    {
        home.write("daten/00001/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=Presse\r\n");
        home.write("daten/00001/ABCD1234.tre",
                   "[~Baumknoten]\r\nanzahl=3\r\n0=1\r\n1=2\r\n2=3\r\n[1]\r\ncaption=Sto\xDF\r\n"
                   "[2]\r\ncaption=L\xE4rm\r\n[3]\r\ncaption=Licht\r\n");
        // Node 1 is open and due, node 2 is marked done with a due date ten days later, and node 3
        // has a responsible person but no due date. The expected listing in ListsWithFilters
        // leaves node 3 out.
        home.write("daten/00001/ABCD1234.dat",
                   "[Kopfdaten]\r\n[1]\r\nMVerantwortlich=Meier\r\nMWiedervorlage=40000\r\n"
                   "[2]\r\nMPruefer=Peters\r\nMErledigt=1\r\nMWiedervorlage=40010\r\n"
                   "[3]\r\nMVerantwortlich=abc\r\n");
        home.write("daten/00001/ABCD1234.mcd", "[Spalten]\r\n");
        // Each write replaces the file, so the loop reads the file back and appends one "aN=0"
        // line. Keys a1 to a20 are set, except a8 and a14, which get no entry.
        for (int i = 1; i <= 20; ++i)
            if (i != 8 && i != 14)
                home.write("daten/00001/ABCD1234.mcd", home.read("daten/00001/ABCD1234.mcd") + "a" +
                                                           QByteArray::number(i) + "=0\r\n");
    }

    // Runs the CLI with this test's home and data root put before the given arguments. After 20 s
    // the process is killed and a default result with code -1 is returned.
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
        return {p.exitCode(), p.readAllStandardOutput(),
                QString::fromUtf8(p.readAllStandardError())};
    }
};

} // namespace

TEST_F(MeasuresCommandTest, ListsWithFilters)
{
    // The assessment id is given in lower case and still matches the upper-case files. Stdout is
    // UTF-8 even though the captions were written as single bytes.
    CliResult r = run({"measures", "00001", "abcd1234"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(r.out), "Pos.\tGefährdungsfaktor\tVerantwortlich\tWiedervorlage\n"
                                        "1\tStoß\tMeier\t06.07.2009\n2\tLärm\t\t16.07.2009\n");
    // Two newlines mean the header plus one row. Only node 1 is open, because node 2 has
    // MErledigt=1.
    r = run({"measures", "00001", "ABCD1234", "--open"});
    EXPECT_EQ(r.out.count('\n'), 2);
    // The surviving row is numbered 1 again, so Pos. counts the printed rows and not the node
    // numbers.
    r = run({"measures", "00001", "ABCD1234", "--due", "16.07.2009", "--exact"});
    EXPECT_TRUE(r.out.endsWith("1\tLärm\t\t16.07.2009\n")) << r.out.constData();
    // A date in ISO form is accepted too. With --later only the 16.07.2009 row follows the header.
    r = run({"measures", "00001", "ABCD1234", "--due", "2009-07-10", "--later"});
    EXPECT_EQ(r.out.count('\n'), 2);
    // Exit code 2 marks a usage error: --exact without --due, a date that cannot be read, and an
    // unknown assessment id.
    EXPECT_EQ(run({"measures", "00001", "ABCD1234", "--exact"}).code, 2);
    EXPECT_EQ(run({"measures", "00001", "ABCD1234", "--due", "morgen"}).code, 2);
    EXPECT_EQ(run({"measures", "00001", "FFFFFFFF"}).code, 2);
}

// The export file differs from stdout. Its lines end in CRLF, each row has a trailing tab, and the
// text is single-byte encoded, which is why the expected bytes use escapes.
TEST_F(MeasuresCommandTest, ExportsTabText)
{
    const CliResult r =
        run({"measures", "00001", "ABCD1234", "--done", "--export", home.file("m.xls")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(home.read("m.xls"),
              QByteArray("Pos.\tGef\xE4hrdungsfaktor\tVerantwortlich\tWiedervorlage\t\r\n"
                         "1\tL\xE4rm\t\t16.07.2009\t\r\n"));
}

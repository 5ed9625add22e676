// velor-cli overview against a small data root: selection, work systems, filters and export.
#include "TempDir.h"

#include <QProcess>
#include <gtest/gtest.h>

using velor::test::TempDir;

namespace {

// Same result shape as in the other CLI tests. A code of -1 means the run timed out.
struct CliResult {
    int code = -1;
    QByteArray out;
    QString err;
};

class OverviewCommandTest : public ::testing::Test {
protected:
    TempDir home;

    void SetUp() override
    {
        // Work system 00001 also has a cost centre, so that column is filled only for its rows.
        home.write("daten/00001/apinfo.dat",
                   "[Arbeitssystem]\r\nAPlatz=Presse\r\nKostenstelle=4711\r\n");
        home.write("daten/00001/5BCD1234.tre",
                   "[~Baumknoten]\r\nanzahl=2\r\n0=1\r\n1=2\r\n"
                   "[1]\r\ncaption=Sto\xDF\r\n[2]\r\ncaption=L\xE4rm\r\n");
        // The data file uses an upper-case .DAT extension and carries a description. Its node 1
        // has row and column entries, and node 2 is done.
        home.write("daten/00001/5BCD1234.DAT",
                   "[Kopfdaten]\r\nbeschreibung=Halle\r\nBewertung=0\r\n"
                   "[1]\r\nspalte=5\r\nzeile=5\r\nMVerantwortlich=Meier\r\nMWiedervorlage=40000\r\n"
                   "[2]\r\nMPruefer=Peters\r\nMErledigt=1\r\nMWiedervorlage=40010\r\n");
        // Second work system with a single hazard node, Bewertung=2 and no due date. It gives the
        // third row of the full listing.
        home.write("daten/lager/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=Lager\r\n");
        home.write("daten/lager/11112222.tre",
                   "[~Baumknoten]\r\nanzahl=1\r\n0=5\r\n[5]\r\ncaption=Regal\r\n");
        home.write(
            "daten/lager/11112222.dat",
            "[Kopfdaten]\r\nBewertung=2\r\n[5]\r\nspalte=3\r\nzeile=2\r\nMVerantwortlich=Kunz\r\n");
        // Settings file that renames one column header to "Umwelt" and sets "breitebeschr" to 3.
        // The expected description column then shows only "Hal" of "Halle".
        home.write("DruckFV/default.mmd",
                   "[Kopfdaten]\r\nmzusatz1=Umwelt\r\n[Spalten]\r\na0=0\r\nbreitebeschr=3\r\n");
    }

    // Same launcher as in MeasuresCommandTest: --home and --data first, a 20 s limit, and code -1
    // on timeout.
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

    // Column `c` of every data line of the output.
    static QStringList column(const QByteArray& out, int c)
    {
        QStringList values;
        const QStringList lines = QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
        for (qsizetype i = 1; i < lines.size(); ++i)
            values.append(lines[i].split(u'\t').value(c));
        return values;
    }
};

} // namespace

TEST_F(OverviewCommandTest, ListsEveryAssessmentWithAllColumns)
{
    const CliResult r = run({"overview"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList lines = QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts);
    // One header line and three rows: two nodes from 00001 and one from lager.
    ASSERT_EQ(lines.size(), 4);
    // All 25 columns (a hidden column of the settings is shown), the settings' area name.
    const QStringList header = lines[0].split(u'\t');
    // 26 fields are Pos. plus the 25 columns the comment above refers to.
    ASSERT_EQ(header.size(), 26);
    EXPECT_EQ(header[1], "AS-Verzeichnis");
    EXPECT_EQ(header[15], "Umwelt");
    EXPECT_EQ(column(r.out, 1), (QStringList{"00001", "00001", "lager"}));
    EXPECT_EQ(column(r.out, 2), (QStringList{"Presse", "Presse", "Lager"}));
    // The assessment id is padded with trailing spaces to a fixed width of 14 characters.
    EXPECT_EQ(column(r.out, 4),
              (QStringList{"5BCD1234      ", "5BCD1234      ", "11112222      "}));
    EXPECT_EQ(column(r.out, 5), (QStringList{"Hal", "Hal", ""})); // "breitebeschr" 3
    // Only node 1 of 00001 gets a value here. The other two rows print "- -".
    EXPECT_EQ(column(r.out, 10), (QStringList{"10", "- -", "- -"}));
    EXPECT_EQ(column(r.out, 24), (QStringList{"06.07.2009", "16.07.2009", ""}));
}

TEST_F(OverviewCommandTest, SelectionWorkSystemsAndFilters)
{
    // The selection entry names the directory in upper case and a .DAT file, yet it is still
    // found. It is read although itemcount is 0.
    home.write("sel.aad", "[OpenMultiAP]\r\nitemcount=0\r\n0=LAGER/11112222.DAT\r\n");
    CliResult r = run({"overview", "--selection", home.file("sel.aad")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(column(r.out, 6), QStringList{"Regal"});

    r = run({"overview", "00001"});
    EXPECT_EQ(column(r.out, 6), (QStringList{"Stoß", "Lärm"}));
    // Pos. is renumbered over the filtered rows, so the open rows from two work systems become 1
    // and 2.
    r = run({"overview", "--open"});
    EXPECT_EQ(column(r.out, 6), (QStringList{"Stoß", "Regal"}));
    EXPECT_EQ(column(r.out, 0), (QStringList{"1", "2"}));
    r = run({"overview", "--done"});
    EXPECT_EQ(column(r.out, 6), QStringList{"Lärm"});
    r = run({"overview", "--due", "16.07.2009", "--exact"});
    EXPECT_EQ(column(r.out, 6), QStringList{"Lärm"});
    // Without --exact or --later, the date keeps the row due 06.07.2009. It drops the one due
    // 16.07.2009 and the Regal row, which has no due date.
    r = run({"overview", "--due", "2009-07-10"});
    EXPECT_EQ(column(r.out, 6), QStringList{"Stoß"});

    // Every call below is a usage error with exit code 2: contradicting flags, --exact alone, an
    // unreadable date, an unknown work system, a missing selection file and an unknown option.
    EXPECT_EQ(run({"overview", "--open", "--done"}).code, 2);
    EXPECT_EQ(run({"overview", "--exact"}).code, 2);
    EXPECT_EQ(run({"overview", "--due", "morgen"}).code, 2);
    EXPECT_EQ(run({"overview", "99999"}).code, 2);
    EXPECT_EQ(run({"overview", "--selection", home.file("fehlt.aad")}).code, 2);
    EXPECT_EQ(run({"overview", "--bogus"}).code, 2);
}

TEST_F(OverviewCommandTest, ExportWritesTheTabText)
{
    const CliResult r = run({"overview", "lager", "--export", home.file("m.xls")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QByteArray bytes = home.read("m.xls");
    EXPECT_TRUE(
        bytes.startsWith("Pos.\tAS-Verzeichnis\tArbeitsplatz\tKostenstelle\tBewertungs-ID\t"))
        << bytes.constData();
    // The row ends in a tab and CRLF. Empty columns stay as empty fields, so the column positions
    // match the header.
    EXPECT_TRUE(
        bytes.endsWith("\r\n1\tlager\tLager\t\t11112222      \t\tRegal\t\t3\t2\t- -\t\t\t\t\t\t\t\t"
                       "Kunz\t\t\t\t\t\t\t\t\r\n"))
        << bytes.constData();
    // Exactly two CRLF means one header line and one data row for the lager system.
    EXPECT_EQ(bytes.count("\r\n"), 2);
    EXPECT_NE(bytes.indexOf("Pr\xFC"
                            "fer/in"),
              -1); // Windows-1252
}

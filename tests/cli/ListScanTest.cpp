// velor-cli list shows exactly the work systems the browser lists for the data root.
#include "worksystem/WorkSystemScan.h"

#include "TempDir.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::TempDir;

TEST(CliListScanTest, SameRowsAsTheBrowserOfTheDataRoot)
{
    TempDir home;
    // velor.cfg names the data root, and the tool gets only --home.
    home.write("velor.cfg", "[PathSettings]\r\naspath=" + QFile::encodeName(home.file("daten")) + "\r\n");
    // Apinfo.Dat in mixed case is still found. 00003 with an empty APlatz, abcde and 0001x as
    // non-numbers, and the archive _00001 must all stay out.
    home.write("daten/00002/Apinfo.Dat", "[Arbeitssystem]\r\nAPlatz=Lager\r\n");
    home.write("daten/00001/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=Dreherei\r\nKostenstelle=4711\r\n");
    home.write("daten/00003/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=\r\n");
    home.write("daten/abcde/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=Vorlage\r\n");
    home.write("daten/0001x/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=keine Nummer\r\n");
    home.write("daten/_00001/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=Archiv\r\n");

    QProcess p;
    p.start(QStringLiteral(VELOR_CLI), {"--home", home.path(), "list"});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QStringList listed;
    // Row 0 is the header, and the first tab column of every other row is the number.
    for (qsizetype i = 1; i < lines.size(); ++i)
        listed.append(lines.at(i).section(u'\t', 0, 0));
    EXPECT_EQ(listed, (QStringList{"00001", "00002"}));

    QStringList scanned;
    for (const TWorkSystemRow& r : ScanWorkSystems(home.file("daten"), ScanScope::WorkSystems))
        scanned.append(r.verz);
    // The tool must list the same numbers in the same order as ScanWorkSystems over the same root.
    EXPECT_EQ(listed, scanned);
}

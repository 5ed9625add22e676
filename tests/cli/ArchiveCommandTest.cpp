// velor-cli archive list: the rows of the archive chooser.
#include "TempDir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

using velor::test::TempDir;

namespace {

// The default code of -1 is what runCli returns for a run that did not end, so any check against
// exit status 0 or 2 fails then.
struct Result {
    int code = -1;
    QByteArray out;
};

// Passes --home and --data so the tool reads only the temporary tree, and the command's own
// arguments follow these two options.
Result runCli(const TempDir& home, const QStringList& args)
{
    QProcess p;
    p.setProgram(QStringLiteral(VELOR_CLI));
    p.setArguments(QStringList{"--home", home.path(), "--data", home.file("daten")} + args);
    p.start();
    // After 20 seconds the process is killed and reaped, and then the default Result is returned.
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return {p.exitCode(), p.readAllStandardOutput()};
}

} // namespace

TEST(ArchiveCommandTest, ListsTheChooserColumns)
{
    TempDir home;
    home.write("daten/00001/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=Presse\r\n");
    home.write("daten/00001/_00001/AAAA0001.tre", "");
    home.write("daten/00001/_00001/AAAA0001.dat", "[Kopfdaten]\r\nbeschreibung=Erste\r\nbewertung=1\r\n");
    home.write("daten/00001/_00001/archiv.flg", "13.12.2026 04:05\r\n");
    // _00002 holds no assessment, so its row shows placeholder texts, while _00001 shows
    // Bewertung=1 as MRL and the text of archiv.flg as its archive time.
    home.write("daten/00001/_00002/leer.txt", "");

    Result r = runCli(home, {"archive", "list", "00001"});
    ASSERT_EQ(r.code, 0);
    // The text form is tab separated with a header row, and the Kodierung column shows the key of
    // AAAA0001 in lower case.
    EXPECT_EQ(r.out.toStdString(), "Archiv\tKodierung\tBeschreibung\tBewertung\tStand\tArchiviert am\n"
                                   "_00001\taaaa0001\tErste\tMRL\t(ohne Datum)\t13.12.2026 04:05\n"
                                   "_00002\t(Keine Bewer\t(Keine Beschreibung vorhanden)\tNohl\t(ohne Datum)\t(ohne "
                                   "Datum)\n");
    r = runCli(home, {"archive", "list", "00001", "--json"});
    ASSERT_EQ(r.code, 0);
    const QJsonArray rows = QJsonDocument::fromJson(r.out).array();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toObject()["archiviert"].toString(), "13.12.2026 04:05");
    EXPECT_EQ(rows[1].toObject()["kodierung"].toString(), "(Keine Bewer");

    // Exit status 2 covers both a work system without a directory and the show subcommand.
    EXPECT_EQ(runCli(home, {"archive", "list", "00009"}).code, 2);
    EXPECT_EQ(runCli(home, {"archive", "show", "00001"}).code, 2);
}

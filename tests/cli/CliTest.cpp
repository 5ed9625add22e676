// Runs the real velor-cli binary against small data roots written byte for byte as the
// Windows program writes them (Windows-1252, CR LF, mixed-case names, legacy keys).
#include "assessment/Classification.h"
#include "platform/Cp1252.h"

#include "TempDir.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <ctime>

using namespace velor;
using velor::test::TempDir;

namespace {

// The result of one tool run, where code is -1 when the run was killed or did not exit normally.
struct CliRun {
    int code = -1;
    QString out;
    QString err;
    // Parses stdout as JSON: list gives an array and the other commands an object. Output that is
    // not JSON gives an empty object, so the field checks fail instead of crashing.
    QJsonValue json() const
    {
        const QJsonDocument d = QJsonDocument::fromJson(out.toUtf8());
        return d.isArray() ? QJsonValue(d.array()) : QJsonValue(d.object());
    }
};

// Turns a UTF-16 literal into Windows-1252 bytes, so umlauts land on disk as single bytes the way
// the Windows program stores them.
QByteArray w(const char16_t* text) { return Cp1252::encode(QStringView(text)); }

// Each test gets a fresh temporary home that SetUp fills, so no state is shared between tests.
class CliTest : public ::testing::Test {
protected:
    TempDir home;

    void SetUp() override
    {
        // velor.cfg points aspath at home/daten. run passes only --home, so the tool finds the
        // data root through this file unless a test gives --data.
        home.write("velor.cfg", "[PathSettings]\r\naspath=" + QFile::encodeName(home.file("daten")) + "\r\n");
        // 00001 is the fully filled work system: an upper-case APINFO.DAT, a memo split over
        // [AAufgabe] and [APDMemoAufgabe] that show joins into one text, a picture, measurements,
        // a linked file, a lock flag and one assessment.
        home.write("daten/00001/APINFO.DAT",
                   w(u"[Arbeitssystem]\r\nAPlatz=Dreherei Süd\r\nBetrieb=Werk 1\r\nBBereich=Fertigung\r\n"
                     u"ABereich=Drehen\r\nKostenstelle=4711\r\n"
                     u"[AAufgabe]\r\nzeilen=1\r\nzeile1=Späne entfernen\r\n"
                     u"[APDMemoAufgabe]\r\nLines=1\r\nLine1=Werkstücke drehen\r\n"
                     u"[Bild]\r\nDatei=0A1B2C3D.jpg\r\n[Messwerte]\r\nLaermK=88\r\n"));
        // apinfo.dat names 0A1B2C3D.jpg while the file on disk ends in .JPG. check reports nothing
        // for 00001, so the case difference counts neither as missing nor as unused.
        home.write("daten/00001/Bilder/0A1B2C3D.JPG", "jpeg");
        // One row of linked files: column A is the caption, B the file below Dateien and C a
        // program path. show reports this row as list StringGridAufgabeD at position 1.
        home.write("daten/00001/dateien.dat", "[SGDStringGridAufgabeD]\r\nLines=1\r\nZelleA1=Handbuch\r\n"
                                              "ZelleB1=handbuch.pdf\r\nZelleC1=/usr/bin/true\r\n");
        home.write("daten/00001/Dateien/handbuch.pdf", "%PDF");
        // This flag makes list print locked=true for 00001, and check leaves it in place.
        home.write("daten/00001/gesperrt.flg", "Arbeitsplatz ist in Benutzung.\r\n");
        // A tree of three nodes: 101 at level 0, and 102 and 103 at level 1. The pipe in the
        // explanation comes out as a line break, and caption 103 carries quotes and a backslash to
        // test escaping.
        home.write("daten/00001/AB12CD34.TRE",
                   w(u"[~Baumknoten]\r\nanzahl=3\r\n0=101\r\n1=102\r\n2=103\r\n"
                     u"[101]\r\ncaption=Mechanische Gefährdungen\r\nlevel=0\r\nparent=-1\r\n"
                     u"[102]\r\nerlaeuterung=Quetschen|Scheren\r\ncaption=Quetschstellen\r\nlevel=1\r\nparent=101\r\n"
                     u"[103]\r\ncaption=Schnitt \"scharf\" \\ Kante\r\nlevel=1\r\nparent=102\r\n"));
        // The assessment file is lower case beside the upper-case tree and is still paired with it
        // under the key AB12CD34. Bewertung=1 is the method reported as MRL, and [102] rates node
        // 102 at row 1, column 2, with a done technical measure and a follow-up day count of
        // 46000.
        home.write("daten/00001/ab12cd34.dat",
                   w(u"[Kopfdaten]\r\ndatum=01.02.2026\r\nbeschreibung=Erstbewertung\r\nBewertung=1\r\n"
                     u"[102]\r\nzeile=1\r\nspalte=2\r\nGefBeschreibung=alt|zweite Zeile\r\n"
                     u"MVerantwortlich=Meier\r\nMErledigt=1\r\nMWiedervorlage=46000\r\nMTe=1\r\n"));
        // 00002 has only a name, 00003 has no APlatz and is never listed, and _00001 is an archive
        // folder rather than a work system.
        home.write("daten/00002/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=Lager\r\n");
        home.write("daten/00003/apinfo.dat", "[Arbeitssystem]\r\nBetrieb=ohne Namen\r\n");
        home.write("daten/_00001/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=Archiv\r\n");
    }

    // Runs the tool; a run that does not end (a hang on a FIFO) is killed and gives -1.
    CliRun run(const QStringList& args, const QString& stdoutFile = QString()) const
    {
        // stdoutFile lets a test send stdout to a file such as /dev/full, and out is empty in that
        // case.
        QProcess p;
        p.setProgram(QStringLiteral(VELOR_CLI));
        p.setArguments(QStringList{"--home", home.path()} + args);
        if (!stdoutFile.isEmpty())
            p.setStandardOutputFile(stdoutFile);
        p.start();
        // A FIFO read without a writer could block forever, so after 20 seconds the process is
        // killed and the run returns -1 with a marker on stderr.
        if (!p.waitForFinished(20000)) {
            p.kill();
            p.waitForFinished();
            return {-1, QString(), QStringLiteral("hängt")};
        }
        // A crash gives -1, so it can never pass as exit status 0, 1 or 2.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    // Every file and directory below home with its bytes (links and FIFOs by their kind),
    // to show that a command changed nothing.
    QMap<QString, QByteArray> snapshot() const
    {
        QMap<QString, QByteArray> tree;
        // Hidden and System are included so that dot files and FIFOs are seen. Each entry maps its
        // path below home to its kind or bytes, plus its modification time in milliseconds.
        QDirIterator it(home.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QFileInfo info = it.fileInfo();
            // Only regular files that are not links are opened. A FIFO is tagged "other" and never
            // read, so taking a snapshot cannot block.
            QByteArray content = info.isSymLink() ? "link" : info.isDir() ? "dir" : info.isFile() ? "" : "other";
            if (info.isFile() && !info.isSymLink()) {
                QFile f(path);
                if (f.open(QIODevice::ReadOnly))
                    content = "file:" + f.readAll();
            }
            // The time stamp makes a snapshot differ even when a command rewrote a file with the
            // same bytes.
            tree.insert(path.mid(home.path().size()), content + "|" + QByteArray::number(info.lastModified().toMSecsSinceEpoch()));
        }
        return tree;
    }

    // Sets a file's modification time two days back.
    void makeOld(const QString& name) const
    {
        const QByteArray path = QFile::encodeName(home.file(name));
        // UTIME_OMIT keeps the access time, and the modification time becomes now minus 172800
        // seconds, past the one-day limit of the check findings.
        const struct timespec times[2] = {{0, UTIME_OMIT}, {time(nullptr) - 2 * 24 * 3600, 0}};
        ::utimensat(AT_FDCWD, path.constData(), times, 0);
    }
};

} // namespace

TEST_F(CliTest, ListsNamedWorkSystems)
{
    const CliRun r = run({"list"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Rows come in number order after a header. 00003 without a name and the archive _00001 are
    // left out, 00001 counts one assessment and 00002 none.
    EXPECT_EQ(r.out, "number\tname\tbetrieb\tbbereich\tabereich\tkostenstelle\tlocked\tassessments\n"
                     "00001\tDreherei Süd\tWerk 1\tFertigung\tDrehen\t4711\ttrue\t1\n"
                     "00002\tLager\t\t\t\t\tfalse\t0\n");
    const QJsonArray list = run({"list", "--json"}).json().toArray();
    ASSERT_EQ(list.size(), 2);
    const QJsonObject first = list.at(0).toObject();
    // QJsonObject::keys returns the keys sorted, so this pins exactly these eight fields and no
    // others.
    EXPECT_EQ(first.keys(), (QStringList{"abereich", "assessments", "bbereich", "betrieb", "kostenstelle",
                                         "locked", "name", "number"}));
    EXPECT_EQ(first["name"].toString(), "Dreherei Süd");
    EXPECT_TRUE(first["locked"].toBool());
    EXPECT_EQ(list.at(1).toObject()["assessments"].toInt(), 0);
}

TEST_F(CliTest, ShowsOneWorkSystem)
{
    const CliRun r = run({"show", "00001", "--json"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QJsonObject o = r.json().toObject();
    EXPECT_EQ(o["number"].toString(), "00001");
    EXPECT_EQ(o["name"].toString(), "Dreherei Süd");
    EXPECT_EQ(o["Arbeitssystem"].toObject()["Kostenstelle"].toString(), "4711");
    // The two memo sections are joined with a line break, with the [AAufgabe] line first.
    EXPECT_EQ(o["memos"].toObject()["MemoAufgabe"].toString(), "Späne entfernen\nWerkstücke drehen");
    EXPECT_EQ(o["Messwerte"].toObject()["LaermK"].toString(), "88");
    EXPECT_EQ(o["picture"].toString(), "0A1B2C3D.jpg");
    // The list name is the section name without its leading SGD, and the position is the row
    // number 1.
    const QJsonObject linked = o["linked"].toArray().at(0).toObject();
    EXPECT_EQ(linked["list"].toString(), "StringGridAufgabeD");
    EXPECT_EQ(linked["position"].toInt(), 1);
    EXPECT_EQ(linked["copy"].toString(), "handbuch.pdf");
    const QJsonObject a = o["assessments"].toArray().at(0).toObject();
    EXPECT_EQ(a["key"].toString(), "AB12CD34");
    EXPECT_EQ(a["description"].toString(), "Erstbewertung");
    EXPECT_EQ(a["methodName"].toString(), "MRL");
    EXPECT_EQ(a["date"].toString(), "01.02.2026");

    const CliRun text = run({"show", "00001"});
    // The text form starts with a key/value header, writes nested values under dotted keys and
    // writes line breaks as \n escapes.
    EXPECT_TRUE(text.out.startsWith("key\tvalue\nnumber\t00001\nname\tDreherei Süd\n"));
    EXPECT_TRUE(text.out.contains("memos.MemoAufgabe\tSpäne entfernen\\nWerkstücke drehen\n"));
    // The assessment row gives the key, description, method number, method name and date.
    EXPECT_TRUE(text.out.contains("\nAB12CD34\tErstbewertung\t1\tMRL\t01.02.2026\n"));
}

TEST_F(CliTest, PrintsAWholeAssessment)
{
    // The key is accepted in lower case and reported the way the tree file names it.
    const CliRun r = run({"assessment", "00001", "ab12cd34", "--json"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QJsonObject o = r.json().toObject();
    EXPECT_EQ(o["key"].toString(), "AB12CD34");
    EXPECT_EQ(o["method"].toInt(), 1);
    EXPECT_EQ(o["areas"].toArray().at(0).toString(), "(unbelegt)");
    const QJsonArray nodes = o["nodes"].toArray();
    ASSERT_EQ(nodes.size(), 3);
    const QJsonObject root = nodes.at(0).toObject();
    EXPECT_EQ(root["children"].toInt(), 2);
    // The folder node 101 has no class, so the field is JSON null.
    EXPECT_TRUE(root["class"].isNull());
    const QJsonObject rated = nodes.at(1).toObject();
    EXPECT_EQ(rated["id"].toInt(), 102);
    EXPECT_EQ(rated["level"].toInt(), 1);
    EXPECT_EQ(rated["hints"].toObject()["erlaeuterung"].toString(), "Quetschen\nScheren");
    // The expected values are computed with GridClass and ClassState from the numbers in [102] and
    // its method 1.
    EXPECT_EQ(rated["class"].toInt(), GridClass(1, 2, 1));
    EXPECT_EQ(rated["state"].toInt(), ClassState(1, GridClass(1, 2, 1)));
    // The pipe in GefBeschreibung becomes a line break.
    EXPECT_EQ(rated["description"].toString(), "alt\nzweite Zeile");
    const QJsonObject m = rated["measure"].toObject();
    EXPECT_EQ(m["verantwortlich"].toString(), "Meier");
    EXPECT_TRUE(m["erledigt"].toBool());
    EXPECT_TRUE(m["technik"].toBool());
    EXPECT_FALSE(m["organisation"].toBool());
    // The follow-up is the day count 46000 counted from 30 December 1899 and printed as
    // dd.MM.yyyy.
    EXPECT_EQ(m["wiedervorlage"].toString(), QDate(1899, 12, 30).addDays(46000).toString("dd.MM.yyyy"));
    const QJsonObject unrated = nodes.at(2).toObject();
    EXPECT_EQ(unrated["caption"].toString(), "Schnitt \"scharf\" \\ Kante");
    // The unrated leaf has class -1 rather than null, and an empty follow-up date.
    EXPECT_EQ(unrated["class"].toInt(), -1);
    EXPECT_EQ(unrated["measure"].toObject()["wiedervorlage"].toString(), "");

    // The profile: the rated leaf (Gm 1) and its folder are rows, the unrated leaf is not.
    const QJsonObject profile = o["profile"].toObject();
    EXPECT_EQ(profile["gk"].toString(), "10 %");
    EXPECT_EQ(profile["rated"].toInt(), 1);
    const QJsonArray rows = profile["rows"].toArray();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows.at(0).toObject()["folder"].toBool());
    EXPECT_EQ(rows.at(0).toObject()["value"].toInt(), 10);
    EXPECT_EQ(rows.at(0).toObject()["max"].toInt(), 10);
    EXPECT_EQ(rows.at(1).toObject()["id"].toInt(), 102);
    // The leaf row carries its caption indented by three spaces at level 1.
    EXPECT_EQ(rows.at(1).toObject()["caption"].toString(), "   " + rated["caption"].toString());
    EXPECT_EQ(profile["distribution"].toArray().at(1).toInt(), 1);

    // The working copy is read only when asked for.
    home.write("daten/00001/AB12CD34.~da", "[Kopfdaten]\r\nbeschreibung=in Arbeit\r\n");
    EXPECT_EQ(run({"assessment", "00001", "AB12CD34", "--json"}).json()["description"].toString(), "Erstbewertung");
    EXPECT_EQ(run({"assessment", "00001", "AB12CD34", "--json", "--working-copy"}).json()["description"].toString(),
              "in Arbeit");
}

TEST_F(CliTest, UsageErrorsExitWithTwo)
{
    struct Case {
        QStringList args;
        const char* message;
    };
    // Each case must exit with 2 and name its cause on stderr. A number or key with path parts
    // gets its own "invalid" message instead of "does not exist", and --data before the command
    // overrides velor.cfg, with the root shown with a trailing slash.
    const Case cases[] = {
        {{"show", "00009"}, "Arbeitssystem 00009 gibt es nicht"},
        {{"show", "../x"}, "Ungültige Arbeitssystem-Nummer"},
        {{"assessment", "00001", "FFFFFFFF"}, "Bewertung FFFFFFFF gibt es nicht"},
        {{"assessment", "00001", "../../x"}, "Ungültiger Bewertungsschlüssel"},
        {{"frobnicate"}, "Unbekannter Befehl"},
        {{"list", "extra"}, "unerwartetes Argument"},
        {{"--data", "/no/such/root", "list"}, "Das Datenverzeichnis /no/such/root/ gibt es nicht."},
    };
    for (const Case& c : cases) {
        const CliRun r = run(c.args);
        EXPECT_EQ(r.code, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
    // --help on a command is no error.
    EXPECT_EQ(run({"check", "--help"}).code, 0);
}

TEST_F(CliTest, CheckReportsProblemsAndChangesNothing)
{
    // 00002 alone has no findings, so check exits with 0.
    EXPECT_EQ(run({"check", "00002"}).code, 0);

    // 00004 has a picture name with a path in it and the memo counter Lines=9 with only one line
    // present.
    home.write("daten/00004/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=Kaputt\r\n[Bild]\r\nDatei=..\\x.jpg\r\n"
                                         "[APDMemoAufgabe]\r\nLines=9\r\nLine1=a\r\n");
    // The upper-case DATEIEN.DAT is still read, and its finding names it as dateien.dat.
    home.write("daten/00004/DATEIEN.DAT", "[SGDStringGridAnlagenD]\r\nLines=1\r\nZelleA1=x\r\nZelleB1=fehlt.pdf\r\n");
    // Node 5 appears twice in the tree. K1.dat names a missing picture and rates [77], which has
    // no node, and [081279], which check does not report, as the exact line count shows.
    home.write("daten/00004/K1.tre", "[~Baumknoten]\r\nanzahl=2\r\n0=5\r\n1=5\r\n[5]\r\ncaption=A\r\nlevel=0\r\n");
    home.write("daten/00004/K1.dat", "[Kopfdaten]\r\nBewertung=0\r\n[5]\r\nbilddatei=FEHLT.JPG\r\n[77]\r\nzeile=1\r\n"
                                     "[081279]\r\nzeile=1\r\n");
    home.write("daten/00004/K1.~tr", "stale");
    home.write("daten/00004/Bilder/a.jpg", "1");
    // a.jpg and A.JPG differ only by case: they give one finding under A.JPG, and both count as
    // unused.
    home.write("daten/00004/Bilder/A.JPG", "2");
    // 00005 has a picture but no apinfo.dat, so it is reported as missing and its picture as
    // unused.
    home.write("daten/00005/Bilder/x.jpg", "x");
    // Byte 0x81 has no character in Windows-1252, so bad.dat is not a valid text file.
    home.write("daten/00004/bad.dat", QByteArray("[S]\r\nk=\x81\r\n"));
    const QByteArray old = QFile::encodeName(home.file("daten/00004/K1.~tr"));
    // Sets the modification time of K1.~tr to 1000000000 seconds after the epoch, far past one
    // day, so it counts as an old working copy.
    struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
    ::utimensat(AT_FDCWD, old.constData(), times, 0);

    const auto before = snapshot();
    const CliRun r = run({"check"});
    // Equal snapshots show that check wrote, removed and touched nothing, and any finding makes it
    // exit with 1.
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(r.code, 1);
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    const QStringList expected = {
        "00003 apinfo.dat: kein Name (APlatz), das Arbeitssystem wird nicht aufgelistet",
        "00005 apinfo.dat: apinfo.dat fehlt",
        "00004 Bilder/A.JPG: Dateinamen unterscheiden sich nur in der Schreibweise: A.JPG, a.jpg",
        "00004 K1: Arbeitskopie älter als ein Tag: K1.~tr",
        "00004 apinfo.dat: Zähler Lines=9 in [APDMemoAufgabe], vorhanden sind 1 Einträge",
        "00004 bad.dat: keine gültige Windows-1252-Textdatei",
        "00004 apinfo.dat: Bildname ist kein einfacher Dateiname: ..\\x.jpg",
        "00004 dateien.dat: verknüpfte Datei fehlt: Dateien/fehlt.pdf",
        "00004 K1: doppelte Knoten-ID 5 (2-mal im Baum)",
        "00004 K1: Bilddatei fehlt: Bilder/FEHLT.JPG",
        "00004 K1: Bewertung [77] ohne Knoten im Baum",
        "00004 Bilder/A.JPG: Datei wird von keiner Datei des Arbeitssystems verwendet",
        "00004 Bilder/a.jpg: Datei wird von keiner Datei des Arbeitssystems verwendet",
        "00005 Bilder/x.jpg: Datei wird von keiner Datei des Arbeitssystems verwendet",
    };
    for (const QString& e : expected)
        EXPECT_TRUE(lines.contains(e)) << "missing: " << e.toStdString() << "\n" << r.out.toStdString();
    // The order of the findings is not tested, but the count makes any extra finding fail.
    EXPECT_EQ(lines.size(), expected.size()) << r.out.toStdString();
    // The stale working copy and the lock flag both survive the check.
    EXPECT_EQ(home.read("daten/00004/K1.~tr"), "stale");
    EXPECT_TRUE(QFile::exists(home.file("daten/00001/gesperrt.flg")));
}

TEST_F(CliTest, FifosAndUnreadableFilesNeverHangAndAreNotTakenForMissing)
{
    // A FIFO cannot be read without a writer: every command must refuse it at once.
    home.write("daten/00006/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=Rohr\r\n");
    // Makes the parent directory, then a FIFO with mode 0644; the ASSERT leaves only the lambda
    // when it fails.
    const auto fifo = [&](const QString& name) {
        QDir().mkpath(QFileInfo(home.file(name)).path());
        ASSERT_EQ(::mkfifo(QFile::encodeName(home.file(name)).constData(), 0644), 0);
    };
    // The FIFO is made under a spare name and moved over the removed apinfo.dat, so 00002 keeps
    // its number but its apinfo.dat cannot be read.
    fifo("daten/00002/apinfo.dat.fifo");
    QFile::remove(home.file("daten/00002/apinfo.dat"));
    QFile::rename(home.file("daten/00002/apinfo.dat.fifo"), home.file("daten/00002/apinfo.dat"));
    // Both files of assessment K9 in 00006 are FIFOs.
    fifo("daten/00006/K9.tre");
    fifo("daten/00006/K9.dat");

    const CliRun list = run({"list"});
    EXPECT_EQ(list.code, 0) << list.err.toStdString();
    // list skips the unreadable 00002 and still exits with 0.
    EXPECT_FALSE(list.out.contains("Lager"));

    const CliRun show = run({"show", "00002"});
    EXPECT_EQ(show.code, 2);
    EXPECT_TRUE(show.err.contains("apinfo.dat ist nicht lesbar")) << show.err.toStdString();
    EXPECT_EQ(run({"show", "00006"}).code, 2); // the assessment file of K9
    // assessment reads the tree first, so the message names K9.tre.
    const CliRun assessment = run({"assessment", "00006", "K9"});
    EXPECT_EQ(assessment.code, 2);
    EXPECT_TRUE(assessment.err.contains("K9.tre ist nicht lesbar")) << assessment.err.toStdString();

    const auto before = snapshot();
    const CliRun check = run({"check", "00002", "00006"});
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(check.code, 1);
    const QStringList lines = check.out.split('\n', Qt::SkipEmptyParts);
    // Each of the three FIFOs gets exactly one finding, and the snapshot shows that nothing
    // changed.
    EXPECT_TRUE(lines.contains("00002 apinfo.dat: Datei nicht lesbar: Invalid argument")) << check.out.toStdString();
    EXPECT_TRUE(lines.contains("00006 K9.tre: Datei nicht lesbar: Invalid argument")) << check.out.toStdString();
    EXPECT_TRUE(lines.contains("00006 K9.dat: Datei nicht lesbar: Invalid argument")) << check.out.toStdString();
    // Nothing is made up from the unread content.
    EXPECT_FALSE(check.out.contains("kein Name")) << check.out.toStdString();
    EXPECT_EQ(lines.size(), 3) << check.out.toStdString();

    // A directory without apinfo.dat is no work system.
    home.write("daten/00007/Bilder/x.jpg", "x");
    EXPECT_EQ(run({"show", "00007"}).code, 2);
    EXPECT_TRUE(run({"show", "00007"}).err.contains("keine apinfo.dat"));
}

TEST_F(CliTest, ValuesAndNamesCannotBreakTheOutput)
{
    // Keys and values of apinfo.dat with quotes, backslashes and control characters.
    home.write("daten/00002/apinfo.dat", QByteArray("[Arbeitssystem]\r\nAPlatz=La\x01ger\ttab\r\n"
                                                    "Sch\"l\\ssel=Wert \"x\" \\ y\r\n"));
    const CliRun json = run({"show", "00002", "--json"});
    ASSERT_EQ(json.code, 0) << json.err.toStdString();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.out.toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.out.toStdString();
    // JSON keeps the key and value unchanged apart from its own escaping.
    EXPECT_EQ(doc.object()["Arbeitssystem"].toObject()["Sch\"l\\ssel"].toString(), "Wert \"x\" \\ y");
    EXPECT_EQ(doc.object()["name"].toString(), "La\x01ger\ttab");

    // In text output the control characters are written as \x01 and \t, so a tab inside a value
    // cannot open a new column.
    EXPECT_TRUE(run({"list"}).out.contains("\n00002\tLa\\x01ger\\ttab\t")) << run({"list"}).out.toStdString();
    EXPECT_TRUE(run({"show", "00002"}).out.contains("\nname\tLa\\x01ger\\ttab\n"));

    // A picture whose name holds a carriage return, and a directory name with a line break.
    home.write(QString("daten/00002/Bilder/b\rild.jpg"), "x");
    home.write(QString("daten/0001\n/apinfo.dat"), "[Arbeitssystem]\r\nAPlatz=Seltsam\r\n");
    const auto before = snapshot();
    const CliRun check = run({"check"});
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(check.code, 1) << check.err.toStdString();
    const QStringList lines = check.out.split('\n', Qt::SkipEmptyParts);
    // The odd directory is reported with its line break escaped and "-" as the file, and then it
    // is skipped; 00003 is still reported, so check goes on past it.
    EXPECT_TRUE(lines.contains("0001\\n -: Verzeichnisname enthält Steuerzeichen, das Verzeichnis wird nicht geprüft"))
        << check.out.toStdString();
    EXPECT_TRUE(lines.contains("00002 Bilder/b\\rild.jpg: Datei wird von keiner Datei des Arbeitssystems verwendet"))
        << check.out.toStdString();
    EXPECT_TRUE(lines.contains("00003 apinfo.dat: kein Name (APlatz), das Arbeitssystem wird nicht aufgelistet"));
    // Given on the command line, such a name is a usage error.
    EXPECT_EQ(run({"check", "0001\n"}).code, 2);
}

TEST_F(CliTest, OutputThatCannotBeWrittenIsAnError)
{
    // /dev/full can be opened but fails every write with no space left, and that write error must
    // reach exit status 2. The test is skipped where the device does not exist.
    if (!QFileInfo::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    for (const QStringList& args : {QStringList{"list"}, QStringList{"list", "--json"}, QStringList{"check"},
                                    QStringList{"show", "00001", "--json"}, QStringList{"assessment", "00001", "AB12CD34"}}) {
        // Stdout goes to /dev/full while stderr stays a pipe, so the message can be checked.
        const CliRun r = run(args, "/dev/full");
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("Die Ausgabe kann nicht geschrieben werden.")) << r.err.toStdString();
    }
}

TEST_F(CliTest, CheckReportsLeftoversUnusedFilesAndByteOrderMarks)
{
    // apinfo.dat starts with the UTF-8 byte-order mark and refers to the picture bild.jpg.
    home.write("daten/00002/apinfo.dat", "\xEF\xBB\xBF[Arbeitssystem]\r\nAPlatz=Lager\r\n[Bild]\r\nDatei=bild.jpg\r\n");
    home.write("daten/00002/K2.tre", "[~Baumknoten]\r\nanzahl=1\r\n0=4\r\n[4]\r\ncaption=A\r\n");
    // K2.dat refers to a picture in upper case and links a PSA file through its own list section.
    home.write("daten/00002/K2.dat", "[Kopfdaten]\r\n[4]\r\nbilddatei=KNOTEN.JPG\r\n"
                                     "[SGDStringGridPSAD]\r\nLines=1\r\nZelleA1=Blatt\r\nZelleB1=psa.pdf\r\n");
    // K3.~da is a working copy without a tree, and the picture it names, neu.jpg, still counts as
    // used.
    home.write("daten/00002/K3.~da", "[5]\r\nbilddatei=neu.jpg\r\n");
    home.write("daten/00002/dateien.dat", "[SGDStringGridAufgabeD]\r\nLines=1\r\nZelleA1=H\r\nZelleB1=Handbuch.pdf\r\n");
    // Each of these files is referred to by some file of 00002, with the case differing or lying
    // in Bilder/Org, and none of them appears in the findings.
    for (const char* used : {"Bilder/BILD.jpg", "Bilder/Org/bild.jpg", "Bilder/knoten.jpg", "Bilder/neu.jpg",
                             "Dateien/handbuch.pdf", "Dateien/psa.pdf"})
        home.write(QString("daten/00002/") + used, "x");
    home.write("daten/00002/Bilder/uebrig.jpg", "x");
    home.write("daten/00002/Dateien/alt.doc", "x");
    // K2.trx and two of the temp files are made old below. K4.trx and Dateien/.~velor4d.tmp stay
    // new, and neither is reported as a leftover or as unused.
    home.write("daten/00002/K2.trx", "x");
    home.write("daten/00002/K4.trx", "x");
    home.write("daten/00002/.~velor1a2b.tmp", "x");
    home.write("daten/00002/Bilder/.~velor3c.tmp", "x");
    home.write("daten/00002/Dateien/.~velor4d.tmp", "x");
    makeOld("daten/00002/K2.trx");
    makeOld("daten/00002/.~velor1a2b.tmp");
    makeOld("daten/00002/Bilder/.~velor3c.tmp");
    // Eight bytes that start with the UTF-16 little-endian byte-order mark FF FE.
    home.write("daten/00002/U16.dat", QByteArray("\xFF\xFE[\0S\0]\0", 8));

    // The byte-order mark does not hide the work system.
    EXPECT_TRUE(run({"list"}).out.contains("\n00002\tLager\t"));

    const auto before = snapshot();
    const CliRun r = run({"check", "00002"});
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(r.code, 1);
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    const QStringList expected = {
        "00002 apinfo.dat: UTF-8 mit BOM",
        "00002 U16.dat: UTF-16-Datei, wird von VELOR nicht geschrieben",
        "00002 K2: Baumdatei einer abgebrochenen Korrektur älter als ein Tag: K2.trx",
        "00002 .~velor1a2b.tmp: Datei eines abgebrochenen Schreibvorgangs älter als ein Tag",
        "00002 Bilder/.~velor3c.tmp: Datei eines abgebrochenen Schreibvorgangs älter als ein Tag",
        "00002 Bilder/uebrig.jpg: Datei wird von keiner Datei des Arbeitssystems verwendet",
        "00002 Dateien/alt.doc: Datei wird von keiner Datei des Arbeitssystems verwendet",
    };
    for (const QString& e : expected)
        EXPECT_TRUE(lines.contains(e)) << "missing: " << e.toStdString() << "\n" << r.out.toStdString();
    // The exact count keeps out any finding not listed, such as one for the new leftovers.
    EXPECT_EQ(lines.size(), expected.size()) << r.out.toStdString();
}

// A data root with everything hostile that the files and directories of a data root can
// hold, generated at test time: every loader and velor-cli command runs over it without a
// crash, within 1 GB of memory, and nothing outside the root changes.
#include "TempDir.h"
#include "app/PrgSettings.h"
#include "assessment/DuplicateRepair.h"
#include "assessment/HazardTreeFile.h"
#include "ini/IniFile.h"
#include "platform/Services.h"
#include "text/TextModules.h"
#include "worksystem/WorkSystemLifecycle.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace velor;


void put(const QString& path, const QByteArray& content)
{
    // Parent directories are made first, because most paths below point into work-system or
    // picture folders that do not exist yet. A failed open ends only this helper, not the calling
    // test.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(content);
}

// Everything below a directory, links not followed: kind, size, time and content digest.
QStringList snapshotOf(const QString& dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        struct stat st;
        // lstat describes a link itself rather than its target, so a link loop or a link out of
        // the root cannot pull outside entries into the listing; an entry that cannot be stat'ed
        // is skipped.
        if (::lstat(QFile::encodeName(p).constData(), &st) != 0)
            continue;
        QByteArray digest;
        // Only regular files get a content digest; directories, links and special files get an
        // empty digest field.
        if (S_ISREG(st.st_mode)) {
            QFile f(p);
            if (f.open(QIODevice::ReadOnly))
                digest = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex();
        }
        // One line per entry, "path mode size sec.nsec digest", so a change of content,
        // permissions, size or modification time all change the list.
        out << QStringLiteral("%1 %2 %3 %4.%5 %6")
                   .arg(p)
                   .arg(st.st_mode)
                   .arg(st.st_size)
                   .arg(st.st_mtim.tv_sec)
                   .arg(st.st_mtim.tv_nsec)
                   .arg(QString::fromLatin1(digest));
    }
    // Sorted because the iterator's order is not fixed, and the before and after lists are
    // compared as a whole.
    out.sort();
    return out;
}

class HostileDataRoot : public ::testing::Test {
protected:
    test::TempDir tmp;
    QString home, data, outside;

    void SetUp() override
    {
        // Three sibling directories: the program home, the data root it names, and a directory
        // outside the root that must come out unchanged.
        home = tmp.file("programm");
        data = tmp.file("daten");
        outside = tmp.file("draussen");
        put(outside + "/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=draussen\r\n");
        // Duplicate ids, so a repair through a link would rewrite it.
        put(outside + "/AB12CD34.tre",
            "[~Baumknoten]\r\nanzahl=2\r\n0=1\r\n1=1\r\n[1]\r\ncaption=x\r\nlevel=0\r\n");
        put(outside + "/AB12CD34.dat", "[Kopfdaten]\r\n[1]\r\nzeile=1\r\n");
        put(outside + "/geheim.txt", "nicht anfassen");
        put(outside + "/Bilder/0A1B2C3D.jpg", "\xFF\xD8\xFF");
        // The configuration points the data path at the root, so every velor-cli run below loads
        // the hostile work systems.
        put(home + "/velor.cfg", "[PathSettings]\r\naspath=" + QFile::encodeName(data) + "\r\n");

        // From a work-system folder, two levels up leads out of the root into the outside
        // directory.
        const QString evilNames = QStringLiteral("../../draussen/geheim.txt");
        // 300 bytes is longer than the 255 bytes most file systems allow for one name.
        const QByteArray longName(300, 'x');
        // 00001: hostile names and counts in every keyed file.
        put(data + "/00001/apinfo.dat",
            "[Arbeitssystem]\r\nAPlatz=..\\..\\draussen\r\nBetrieb=/etc/passwd\r\nBBereich=C:\\Windows\r\n"
            "ABereich=\x01\x02\x1b[31m\r\nKostenstelle=" + longName + "\r\n"
            "[AAufgabe]\r\nzeilen=2147483647\r\nzeile1=a\r\nzeile2147483646=b\r\n"
            "[APDMemoAufgabe]\r\nLines=-2147483648\r\nLine1=x\r\n"
            "[Bild]\r\nDatei=../../draussen/Bilder/0A1B2C3D.jpg\r\n");
        put(data + "/00001/dateien.dat",
            "[SGDStringGridAufgabeD]\r\nLines=2147483647\r\nZelleA1=..\r\nZelleB1=" + QFile::encodeName(evilNames) +
                "\r\nZelleC1=/bin/sh\r\nZelleA2=" + longName + "\r\nZelleB2=C:\\boot.ini\r\nZelleB3=\\\\server\\x\r\n");
        // The count claims 2147483647 entries while four follow, and one entry names section "-5".
        put(data + "/00001/AB12CD34.tre",
            "[~Baumknoten]\r\nanzahl=2147483647\r\n0=1\r\n1=1\r\n2=-5\r\n3=081279\r\n"
            "[1]\r\ncaption=" + longName + "\r\nlevel=2147483647\r\nparent=1\r\nbild=../../draussen/geheim.txt\r\n"
            "[-5]\r\ncaption=\x00\x01\r\nlevel=-2147483648\r\n");
        put(data + "/00001/AB12CD34.dat",
            "[Kopfdaten]\r\nBewertung=2147483647\r\n[1]\r\nzeile=2147483647\r\nspalte=-2147483648\r\n"
            "BildDatei=../../draussen/geheim.txt\r\nGefBeschreibunglines=2147483647\r\nMWiedervorlage=99999999999\r\n");
        put(data + "/00001/AB12CD34.lmr", "[1]\r\nanzahl=2147483647\r\n");
        // A file whose name is only "." plus the extension.
        put(data + "/00001/..dat", "[x]\r\n");
        // 00002: byte-order marks and NUL bytes.
        put(data + "/00002/apinfo.dat", "\xEF\xBB\xBF[Arbeitssystem]\r\nAPlatz=UTF-8 \xC3\xA4\r\n");
        // A UTF-16 byte-order mark followed by 30 bytes, the 15 UTF-16 units of the header line
        // without the literal's terminator.
        put(data + "/00002/11111111.tre",
            QByteArray("\xFF\xFE", 2) + QByteArray::fromRawData(reinterpret_cast<const char*>(u"[~Baumknoten]\r\n"), 30));
        // The explicit length keeps both NUL bytes: 13 header bytes plus 19 line bytes give 32.
        put(data + "/00002/11111111.dat", QByteArray("[Kopfdaten]\r\nbeschr\0eibung=a\0b\r\n", 32));
        // 00003: a tree of 100,000 levels.
        {
            // Entry i maps to node i + 1, and section [i + 1] has level i, so i = 0 gives "0=1"
            // and node 1 at level 0; the chain ends at node 100000 at level 99999.
            constexpr int kLevels = 100000;
            QByteArray tre = "[~Baumknoten]\r\nanzahl=" + QByteArray::number(kLevels) + "\r\n";
            for (int i = 0; i < kLevels; ++i)
                tre += QByteArray::number(i) + '=' + QByteArray::number(i + 1) + "\r\n";
            for (int i = 0; i < kLevels; ++i)
                tre += '[' + QByteArray::number(i + 1) + "]\r\ncaption=n\r\nlevel=" + QByteArray::number(i) + "\r\n";
            put(data + "/00003/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=tief\r\n");
            put(data + "/00003/22222222.tre", tre);
            // The assessment refers to node 100000, the deepest one.
            put(data + "/00003/22222222.dat", "[Kopfdaten]\r\n[100000]\r\nzeile=1\r\nspalte=1\r\n");
        }
        // 00004: a link to outside the root; 00005: link loops and links inside.
        QFile::link(outside, data + "/00004");
        QDir().mkpath(data + "/00005");
        // A link to its own parent directory, a loop for any walk that follows links.
        QFile::link(data + "/00005", data + "/00005/schleife");
        QFile::link(outside + "/apinfo.dat", data + "/00005/apinfo.dat");
        QFile::link(outside + "/AB12CD34.tre", data + "/00005/AB12CD34.tre");
        QFile::link(outside + "/Bilder", data + "/00005/Bilder");
        // A link to itself, which cannot be resolved at all.
        QFile::link(data + "/00005/kreis.dat", data + "/00005/kreis.dat");
        // 00006: a 200 MB value (sparse, so the test stays quick) full of NUL bytes.
        put(data + "/00006/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=");
        // 200LL << 20 is 209,715,200 bytes; the extended part reads as zero bytes, so the value
        // after "APlatz=" has no line end.
        ASSERT_EQ(::truncate(QFile::encodeName(data + "/00006/apinfo.dat").constData(), 200LL << 20), 0);
        put(data + "/00006/33333333.tre", "[~Baumknoten]\r\nanzahl=0\r\n");
        put(data + "/00006/33333333.dat", "[Kopfdaten]\r\n");
        // 00007: unreadable files and directories; 00008: a directory in place of each file.
        put(data + "/00007/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=gesperrt\r\n");
        put(data + "/00007/44444444.tre", "[~Baumknoten]\r\n");
        ::chmod(QFile::encodeName(data + "/00007/apinfo.dat").constData(), 0);
        ::chmod(QFile::encodeName(data + "/00007/44444444.tre").constData(), 0);
        // TearDown gives this directory its permissions back so the temporary directory can be
        // removed.
        QDir().mkpath(data + "/00009");
        ::chmod(QFile::encodeName(data + "/00009").constData(), 0);
        // Directories carry the names of the work-system and tree files.
        QDir().mkpath(data + "/00008/apinfo.dat");
        QDir().mkpath(data + "/00008/55555555.tre");
        QDir().mkpath(data + "/00008/55555555.dat");
        // Text modules with hostile folder and module names.
        put(home + "/tbs/Standard/ok.tbs", "Text");
        // A module name made of control bytes, with 100,000 NUL bytes as content.
        put(home + "/tbs/Standard/\x01\x02.tbs", QByteArray(100000, '\0'));
        QFile::link(outside, home + "/tbs/Draussen");
        QFile::link(home + "/tbs/Standard/schleife.tbs", home + "/tbs/Standard/schleife.tbs");
    }

    // Only 00009 is restored; the files made unreadable are removed with their directory.
    void TearDown() override
    {
        ::chmod(QFile::encodeName(data + "/00009").constData(), 0755);
    }

    struct Run {
        int code = -1;
        bool crashed = false;
        QByteArray out, err;
    };

    Run cli(const QStringList& args)
    {
        QProcess p;
        p.setProgram(QStringLiteral(VELOR_CLI));
        p.setArguments(QStringList{"--home", home} + args);
        // Runs in the child before the program starts: its address space is capped at 1 << 30
        // bytes, so a size taken from a hostile count makes an allocation fail there instead of
        // growing without bound.
        p.setChildProcessModifier([] {
            const rlimit limit{1LL << 30, 1LL << 30};
            ::setrlimit(RLIMIT_AS, &limit);
        });
        p.start();
        Run r;
        // A run that takes longer than 30 seconds is killed and counted as a crash.
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished();
            r.crashed = true;
            r.err = "timeout";
            return r;
        }
        // A signal, such as an abort after a failed allocation, counts as a crash whatever the
        // exit code.
        r.crashed = p.exitStatus() != QProcess::NormalExit;
        r.code = p.exitCode();
        r.out = p.readAllStandardOutput();
        r.err = p.readAllStandardError();
        return r;
    }
};

TEST_F(HostileDataRoot, CommandsAndLoadersSurviveAndStayInsideTheRoot)
{
    // A non-empty snapshot shows that the setup did write outside the root, so the comparison at
    // the end can catch a change.
    const QStringList before = snapshotOf(outside);
    ASSERT_FALSE(before.isEmpty());

    std::vector<QStringList> calls = {{"list"}, {"list", "--json"}, {"check"}};
    for (const char* ws : {"00001", "00002", "00003", "00004", "00005", "00006", "00007", "00008", "00009"}) {
        calls.push_back({"show", ws, "--json"});
        calls.push_back({"show", ws});
    }
    calls.push_back({"assessment", "00001", "AB12CD34", "--json"});
    calls.push_back({"assessment", "00002", "11111111"});
    calls.push_back({"assessment", "00003", "22222222", "--json"});
    calls.push_back({"assessment", "00005", "AB12CD34"});
    calls.push_back({"assessment", "00006", "33333333"});
    calls.push_back({"assessment", "00007", "44444444"});
    calls.push_back({"assessment", "00008", "55555555"});
    // Names that try to leave the root through the command arguments themselves.
    calls.push_back({"assessment", "00001", "../../draussen/AB12CD34"});
    calls.push_back({"show", "../draussen"});
    for (const QStringList& args : calls) {
        const Run r = cli(args);
        EXPECT_FALSE(r.crashed) << args.join(' ').toStdString() << ": " << r.err.toStdString();
        // Exit codes 0 to 2 count as orderly; anything else is reported with the start of stderr.
        EXPECT_TRUE(r.code >= 0 && r.code <= 2) << args.join(' ').toStdString() << " exit " << r.code << ": "
                                                << r.err.left(400).toStdString();
    }

    // Loaders in process.
    HeadlessServices services;
    // The services and the settings are put back after the loaders, so later tests see the old
    // state.
    Services* previous = installServices(&services);
    TPrgSettings& settings = prg();
    const TPrgSettings saved = settings;
    settings.prgpfad = home + u'/';
    settings.projektpfad = data + u'/';
    IniFile::dropCache();
    // QDir::System also lists broken and looping links, so every kind of entry made above reaches
    // the loaders.
    for (const QString& ws : QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
        const QString dir = data + u'/' + ws + u'/';
        for (const QString& tre : QDir(dir).entryList({"*.tre"}, QDir::AllEntries | QDir::System)) {
            HazardTree tree = LoadHazardTree(dir + tre);
            const QStringList dups = FindDuplicateNodeIds(tree);
            // A repair writes only when duplicates are found; in 00005 the tree is a link to the
            // outside file with duplicate ids, so a repair through that link shows up in the final
            // snapshot.
            if (!dups.isEmpty())
                RepairDuplicateNodeIds(tree, dups, dir + tre);
        }
    }
    for (const QString& folder : TextModules::folders(home + "/tbs"))
        for (const QString& module : TextModules::modules(home + "/tbs/" + folder))
            TextModules::read(TextModules::modulePath(home + "/tbs/" + folder, module));

    // The work-system delete touches only the root.
    for (const char* ws : {"00004", "00005", "00001"})
        DeleteWorkSystemDirectory(data + u'/', data + u'/' + QLatin1String(ws) + u'/');
    // Both a folder outside the root and a path that leaves it through ".." are given to the
    // delete.
    DeleteWorkSystemDirectory(data + u'/', outside + u'/');
    DeleteWorkSystemDirectory(data + u'/', data + "/../draussen/");
    installServices(previous);
    settings = saved;

    // The outside directory must match its first snapshot in every entry, mode, size, time and
    // digest.
    EXPECT_EQ(snapshotOf(outside), before);
    EXPECT_TRUE(QFileInfo::exists(outside + "/geheim.txt"));
}

} // namespace

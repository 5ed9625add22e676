// Unpacks the Debian package built by cpack into a scratch root (no root rights, no dpkg
// database) and checks the installed tree, the first start of the installed program and
// velor-cli run from there.
#include "app/PrgSettings.h"
#include "app/Startup.h"
#include "ini/IniFile.h"

#include "ScriptedServices.h"
#include "TempDir.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

// Result of one child process; code stays -1 when it timed out or did not exit normally.
struct ProcessRun {
    int code = -1;
    QString out;
    QString err;
};

// Runs a program with the given environment, allows 30 seconds, kills it on timeout and reports
// that in err; both outputs are decoded as UTF-8.
ProcessRun run(const QString& program, const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    ProcessRun r;
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("did not finish: ") + program;
        return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Path of the one package for this version, any architecture; none or several matches give an
// empty string, which makes SetUp fail.
QString packageFile()
{
    const QDir dir(QStringLiteral(VELOR_PACKAGE_DIR));
    const QStringList debs = dir.entryList({QStringLiteral("velor_" VELOR_VERSION "_*.deb")}, QDir::Files);
    return debs.size() == 1 ? dir.filePath(debs.front()) : QString();
}

// Relative paths of every file below a directory, sorted.
QStringList filesBelow(const QString& dir)
{
    QStringList files;
    // Hidden files are included, so dot files count in every tree comparison.
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(dir).relativeFilePath(it.next());
    files.sort();
    return files;
}

// Whole file decoded as UTF-8, or an empty string when it cannot be opened.
QString text(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class PackageInstallTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The package is unpacked once for the suite into a shared directory that all tests read
        // and TearDownTestSuite deletes.
        s_root = new TempDir;
        s_deb = packageFile();
        if (!s_deb.isEmpty())
            s_unpacked = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), s_deb, s_root->path()}).code == 0;
    }
    static void TearDownTestSuite()
    {
        delete s_root;
        s_root = nullptr;
    }
    void SetUp() override
    {
        ASSERT_FALSE(s_deb.isEmpty()) << "no package in " VELOR_PACKAGE_DIR;
        ASSERT_TRUE(s_unpacked);
        // The old value is restored in TearDown; with VELOR_HOME removed the program paths derive
        // from XDG_DATA_HOME, pointed at a fresh per-test directory.
        m_oldXdg = qgetenv("XDG_DATA_HOME");
        qunsetenv("VELOR_HOME");
        qputenv("XDG_DATA_HOME", user.path().toUtf8());
        // Fresh settings so paths set by another test cannot hide what the first start computes.
        prg() = TPrgSettings{};
    }
    void TearDown() override
    {
        qputenv("XDG_DATA_HOME", m_oldXdg);
        prg() = TPrgSettings{};
    }
    static QString usr(const QString& rel) { return s_root->file(QStringLiteral("usr/") + rel); }
    // The same user setup as SetUp, for child processes.
    QProcessEnvironment userEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("VELOR_HOME"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), user.path());
        return env;
    }

    static inline TempDir* s_root = nullptr;
    static inline QString s_deb;
    static inline bool s_unpacked = false;
    TempDir user;

private:
    QByteArray m_oldXdg;
};

} // namespace

TEST_F(PackageInstallTest, InstalledTree)
{
    for (const char* program : {"bin/velor", "bin/velor-cli"})
        EXPECT_TRUE(QFileInfo(usr(QString::fromLatin1(program))).isExecutable()) << program;

    // Every shipped default, exactly as in the source tree.
    EXPECT_EQ(filesBelow(usr(QStringLiteral("share/velor"))), filesBelow(QStringLiteral(VELOR_SOURCE_DIR "/data")));

    const QString desktop = text(usr(QStringLiteral("share/applications/velor.desktop")));
    for (const char* line : {"Type=Application", "Name=VELOR", "Comment=Gefährdungsbeurteilungen",
                             "Exec=velor %f", "Icon=velor", "Categories=Office;",
                             "MimeType=application/x-velor-bewertung;application/x-velor-arbeitssystem;"})
        EXPECT_TRUE(desktop.contains(QString::fromUtf8(line))) << line;
    // The file manager knows the types the menu entry offers to open.
    const QString mime = text(usr(QStringLiteral("share/mime/packages/velor.xml")));
    EXPECT_TRUE(mime.contains(QStringLiteral("type=\"application/x-velor-bewertung\"")));
    EXPECT_TRUE(mime.contains(QStringLiteral("type=\"application/x-velor-arbeitssystem\"")));

    EXPECT_TRUE(text(usr(QStringLiteral("share/icons/hicolor/scalable/apps/velor.svg"))).contains(QStringLiteral("<svg")));
    // Both raster icon sizes must have exactly their named square size.
    for (const int side : {48, 256}) {
        const QImage icon(usr(QStringLiteral("share/icons/hicolor/%1x%1/apps/velor.png").arg(side)));
        EXPECT_EQ(icon.size(), QSize(side, side));
    }
    const QString metainfo = text(usr(QStringLiteral("share/metainfo/velor.metainfo.xml")));
    EXPECT_TRUE(metainfo.contains(QStringLiteral("<launchable type=\"desktop-id\">velor.desktop</launchable>")));
    EXPECT_TRUE(metainfo.contains(QStringLiteral("<release version=\"" VELOR_VERSION "\" date=")));
    EXPECT_TRUE(QFileInfo::exists(usr(QStringLiteral("share/doc/velor/copyright"))));

    // Reads the Depends field of the package control data.
    const ProcessRun depends = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), s_deb, QStringLiteral("Depends")});
    for (const char* package : {"libqt6widgets6", "libqt6printsupport6", "libjpeg62-turbo", "fonts-liberation2"})
        EXPECT_TRUE(depends.out.contains(QString::fromLatin1(package))) << package << ": " << depends.out.toStdString();
}

TEST_F(PackageInstallTest, ManualPageNamesEveryCommand)
{
    const ProcessRun page = run(QStringLiteral("gzip"), {QStringLiteral("-dc"), usr(QStringLiteral("share/man/man1/velor-cli.1.gz"))});
    ASSERT_EQ(page.code, 0);
    EXPECT_TRUE(page.out.startsWith(QStringLiteral(".TH VELOR-CLI 1 ")));
    EXPECT_TRUE(page.out.contains(QStringLiteral("\"VELOR " VELOR_VERSION "\"")));
    const ProcessRun help = run(usr(QStringLiteral("bin/velor-cli")), {QStringLiteral("--help")}, userEnvironment());
    ASSERT_EQ(help.code, 0);
    // Keeps only the help text between "Befehle:" and "Optionen:".
    const QString commands = help.out.section(QStringLiteral("Befehle:"), 1).section(QStringLiteral("Optionen:"), 0, 0);
    QStringList names;
    for (const QString& line : commands.split(u'\n'))
        if (const auto m = QRegularExpression(QStringLiteral("^  ([a-z]+)( |$)")).match(line); m.hasMatch())
            names << m.captured(1);
    // At least seven names guards against a parse that finds nothing.
    EXPECT_GE(names.size(), 7);
    for (const QString& name : names)
        EXPECT_TRUE(page.out.contains(QRegularExpression(QStringLiteral("^\\.B[IR]? %1( |$)").arg(name),
                                                         QRegularExpression::MultilineOption)))
            << name.toStdString();
    for (const char* option : {"--home", "--data", "--help", "--version"})
        EXPECT_TRUE(page.out.contains(QString::fromLatin1(option).replace(QStringLiteral("-"), QStringLiteral("\\-"))))
            << option;
}

TEST_F(PackageInstallTest, FirstStartAndCliFromTheInstalledTree)
{
    // Snapshot of the unpacked tree, compared at the end.
    const QStringList installedBefore = filesBelow(s_root->path());
    const ProcessRun version = run(usr(QStringLiteral("bin/velor-cli")), {QStringLiteral("--version")}, userEnvironment());
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, QStringLiteral("velor-cli " VELOR_VERSION "\n"));

    // The first start of the installed program works in the user's own directory.
    {
        ScriptedServices script;
        // First start from the installed binary's path; the scripted services answer any message
        // only during this call.
        InitProgramPaths(usr(QStringLiteral("bin/velor")));
    }
    // The program directory becomes velor/ below XDG_DATA_HOME, filled from share/velor.
    const QString home = user.file(QStringLiteral("velor/"));
    EXPECT_EQ(prg().prgpfad, home);
    EXPECT_EQ(filesBelow(home + QStringLiteral("Vorlagen")), filesBelow(usr(QStringLiteral("share/velor/Vorlagen"))));
    EXPECT_TRUE(QFileInfo(home + QStringLiteral("velor.html")).isFile());
    // The shipped sample is copied as the first work system, 00001.
    EXPECT_EQ(filesBelow(home + QStringLiteral("daten/00001")), filesBelow(usr(QStringLiteral("share/velor/Beispiel"))));

    const QString sampleName = IniFile(home + QStringLiteral("daten/00001/apinfo.dat"))
                                   .readString(QStringLiteral("Arbeitssystem"), QStringLiteral("APlatz"));
    ASSERT_FALSE(sampleName.isEmpty());
    const ProcessRun list = run(usr(QStringLiteral("bin/velor-cli")), {QStringLiteral("list")}, userEnvironment());
    EXPECT_EQ(list.code, 0) << list.err.toStdString();
    // list prints tab-separated lines with the directory first and the APlatz name next.
    EXPECT_TRUE(list.out.contains(QStringLiteral("\n00001\t") + sampleName + u'\t')) << list.out.toStdString();
    const ProcessRun show = run(usr(QStringLiteral("bin/velor-cli")), {QStringLiteral("show"), QStringLiteral("00001")}, userEnvironment());
    EXPECT_EQ(show.code, 0) << show.err.toStdString();

    // Nothing of the user's lies in the installed tree, so removing the package leaves it.
    EXPECT_EQ(filesBelow(s_root->path()), installedBefore);
}

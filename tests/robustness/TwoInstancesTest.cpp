// Two program instances on one data root, editing in turns: different assessments of one
// work system, and the same keyed file. No update is lost silently; where both changed the
// same file, the second one to commit is asked and No keeps the first one's state.
#include "TempDir.h"
#include "ini/IniFile.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

using namespace velor;

class Instance {
public:
    Instance()
    {
        m_process.setProgram(QStringLiteral(VELOR_EDITOR_INSTANCE));
        m_process.start();
        m_process.waitForStarted();
    }
    ~Instance()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }
    QString operator()(const QString& command)
    {
        m_process.write(command.toUtf8() + '\n');
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(10000))
                return QStringLiteral("no answer");
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }

private:
    QProcess m_process;
};

QString valueIn(const QString& file, const char* section, const char* key)
{
    IniFile::dropCache();
    return IniFile(file).readString(section, key);
}

TEST(TwoInstances, DifferentAssessmentsOfOneWorkSystem)
{
    test::TempDir root;
    const QString a = root.write("00001/AAAAAAAA.dat", "[Kopfdaten]\r\nbeschreibung=a\r\n");
    const QString b = root.write("00001/BBBBBBBB.dat", "[Kopfdaten]\r\nbeschreibung=b\r\n");
    Instance first, second;
    EXPECT_EQ(first("open " + a), "ok");
    EXPECT_EQ(second("open " + b), "ok");
    EXPECT_EQ(first("write 1 zeile 1"), "ok");
    EXPECT_EQ(second("write 2 zeile 2"), "ok");
    EXPECT_EQ(second("commit no"), "ok");
    EXPECT_EQ(first("commit no"), "ok");
    EXPECT_EQ(valueIn(a, "1", "zeile"), "1");
    EXPECT_EQ(valueIn(b, "2", "zeile"), "2");
}

// Two editors of one assessment would share the fixed working-copy name: the second one is
// refused while the first is open, and the first one's unsaved work stays in its copy.
TEST(TwoInstances, SameAssessmentTheSecondEditorIsRefused)
{
    test::TempDir root;
    const QString file = root.write("00001/AAAAAAAA.dat", "[Kopfdaten]\r\nbeschreibung=a\r\n");
    const QString copy = root.path() + "/00001/AAAAAAAA.~da";
    Instance first, second;
    EXPECT_EQ(first("open " + file), "ok");
    EXPECT_EQ(first("write 1 zeile erster"), "ok");
    EXPECT_EQ(second("open " + file), "failed asked busy");
    EXPECT_EQ(second("write 1 zeile zweiter"), "failed busy");
    EXPECT_EQ(second("commit no"), "failed");
    EXPECT_EQ(valueIn(copy, "1", "zeile"), "erster");
    EXPECT_EQ(first("commit no"), "ok");
    EXPECT_EQ(valueIn(file, "1", "zeile"), "erster");
    // Closed: the assessment is free again, also after a dialog that closed without saving.
    EXPECT_EQ(second("open " + file), "ok");
    EXPECT_EQ(second("close"), "ok");
    EXPECT_EQ(first("open " + file), "ok");
    EXPECT_EQ(first("close"), "ok");
    // Neither the copy nor its lock is left behind.
    EXPECT_EQ(QDir(root.path() + "/00001").entryList(QDir::Files | QDir::Hidden),
              QStringList{"AAAAAAAA.dat"});
}

// A file changed on disk behind an open working copy (another user's keyed write, or an
// editor on a copy of its own): the second one to commit is asked.
TEST(TwoInstances, SameFileTheSecondCommitIsAsked)
{
    test::TempDir root;
    const QString file = root.write("00001/AAAAAAAA.dat", "[Kopfdaten]\r\nbeschreibung=a\r\n");
    Instance first, second;
    EXPECT_EQ(first("open " + file + " " + file + ".first"), "ok");
    EXPECT_EQ(second("open " + file + " " + file + ".second"), "ok");
    EXPECT_EQ(first("write 1 zeile erster"), "ok");
    EXPECT_EQ(second("write 1 zeile zweiter"), "ok");
    EXPECT_EQ(first("commit no"), "ok");
    EXPECT_EQ(second("commit no"), "failed asked");
    EXPECT_EQ(valueIn(file, "1", "zeile"), "erster");
    // Yes overwrites on purpose.
    EXPECT_EQ(second("open " + file + " " + file + ".second"), "ok");
    EXPECT_EQ(first("open " + file + " " + file + ".first"), "ok");
    EXPECT_EQ(second("write 1 zeile zweiter"), "ok");
    EXPECT_EQ(second("commit no"), "ok");
    EXPECT_EQ(first("write 2 zeile erster"), "ok");
    EXPECT_EQ(first("commit yes"), "ok asked");
    // The user chose to overwrite: the second one's change is gone, as the question said.
    EXPECT_EQ(valueIn(file, "1", "zeile"), "erster");
    EXPECT_EQ(valueIn(file, "2", "zeile"), "erster");
}

TEST(TwoInstances, AlternatingKeyedWritesToOneFileKeepBoth)
{
    test::TempDir root;
    const QString file = root.write("00001/apinfo.dat", "[Arbeitssystem]\r\nAPlatz=x\r\n");
    Instance first, second;
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(first(QStringLiteral("set %1 Arbeitssystem eins%2 %2").arg(file).arg(i)), "ok");
        EXPECT_EQ(second(QStringLiteral("set %1 Arbeitssystem zwei%2 %2").arg(file).arg(i)), "ok");
    }
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(valueIn(file, "Arbeitssystem", qPrintable(QStringLiteral("eins%1").arg(i))), QString::number(i));
        EXPECT_EQ(valueIn(file, "Arbeitssystem", qPrintable(QStringLiteral("zwei%1").arg(i))), QString::number(i));
    }
}

} // namespace

#include "ini/IniFile.h"
#include "ini/WorkingCopy.h"
#include "platform/FileSystem.h"

#include "ScriptedServices.h"
#include "TempDir.h"

#include <QFileInfo>
#include <cerrno>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

TEST(WorkingCopyTest, CopyNames)
{
    EXPECT_EQ(WorkingCopy::copyPathFor("/d/00001/ABCD1234.dat"), "/d/00001/ABCD1234.~da");
    EXPECT_EQ(WorkingCopy::copyPathFor("/d/00001/ABCD1234.TRE"), "/d/00001/ABCD1234.~tr");
    EXPECT_EQ(WorkingCopy::copyPathFor("/d/betrieb.skt"), "");
    WorkingCopy explicitCopy("/d/betrieb.skt", "/d/betrieb.~sk");
    EXPECT_EQ(explicitCopy.path(), "/d/betrieb.~sk");
}

TEST(WorkingCopyTest, CancelLeavesTheCommittedFileUnchanged)
{
    IniFile::dropCache();
    TempDir dir;
    const QByteArray original = "[Kopfdaten]\r\nBeschreibung=alt\r\n";
    const QString committed = dir.write("K.dat", original);
    dir.write("K.~da", "[Kopfdaten]\r\nBeschreibung=stale\r\n");
    {
        WorkingCopy wc(committed);
        ASSERT_TRUE(wc.open());
        IniFile work(wc.path());
        EXPECT_EQ(work.readString("Kopfdaten", "Beschreibung"), "alt"); // not the stale copy
        work.writeString("Kopfdaten", "Beschreibung", "neu");
        wc.close();
    }
    EXPECT_EQ(dir.read("K.dat"), original);
    EXPECT_FALSE(QFile::exists(dir.file("K.~da")));
}

TEST(WorkingCopyTest, CommitReplacesAndCloseDeletes)
{
    IniFile::dropCache();
    TempDir dir;
    const QString committed = dir.write("K.dat", "[Kopfdaten]\r\nBeschreibung=alt\r\n");
    WorkingCopy wc(committed);
    ASSERT_TRUE(wc.open());
    IniFile(wc.path()).writeString("Kopfdaten", "Beschreibung", "neu");
    // The copy vanished meanwhile: it is made again from the committed file before a write.
    QFile::remove(wc.path());
    ASSERT_TRUE(wc.ensurePresent());
    IniFile(wc.path()).writeString("Kopfdaten", "Methode", "1");
    ASSERT_TRUE(wc.commit());
    wc.close();
    EXPECT_EQ(dir.read("K.dat"), "[Kopfdaten]\r\nBeschreibung=alt\r\nMethode=1\r\n");
    EXPECT_EQ(IniFile(committed).readString("Kopfdaten", "Methode"), "1");
    EXPECT_FALSE(QFile::exists(dir.file("K.~da")));
}

TEST(WorkingCopyTest, NewFileIsCreatedOnlyOnConfirmedClose)
{
    IniFile::dropCache();
    TempDir dir;
    WorkingCopy wc(dir.file("N.dat"));
    ASSERT_TRUE(wc.open());
    ASSERT_TRUE(wc.ensurePresent());
    IniFile(wc.path()).writeString("Kopfdaten", "Beschreibung", "x");
    EXPECT_FALSE(QFile::exists(dir.file("N.dat")));
    // Someone else created the committed file meanwhile: the stub does not replace it.
    dir.write("N.dat", "[Kopfdaten]\r\nBeschreibung=fremd\r\n");
    EXPECT_FALSE(wc.commit());
    EXPECT_EQ(dir.read("N.dat"), "[Kopfdaten]\r\nBeschreibung=fremd\r\n");
    QFile::remove(dir.file("N.dat"));
    ASSERT_TRUE(wc.commit());
    EXPECT_EQ(dir.read("N.dat"), "[Kopfdaten]\r\nBeschreibung=x\r\n");
}

namespace {
QString changedQuestion(const QString& file)
{
    return QStringLiteral("Die Datei %1 wurde inzwischen von einem anderen Benutzer geändert.\r\n\r\n"
                          "Wollen Sie sie trotzdem überschreiben?")
        .arg(file);
}
} // namespace

// Another user ignored the advisory lock and changed the committed file while the dialog was
// open: the user decides whether it is replaced; No writes nothing at all.
TEST(WorkingCopyTest, CommitOverAFileChangedMeanwhileAsksFirst)
{
    IniFile::dropCache();
    TempDir dir;
    const QString tre = dir.write("K.tre", "[Baum]\r\nanzahl=1\r\n");
    const QString dat = dir.write("K.dat", "[Kopfdaten]\r\nBeschreibung=alt\r\n");
    WorkingCopy treCopy(tre), datCopy(dat);
    ASSERT_TRUE(treCopy.open());
    ASSERT_TRUE(datCopy.open());
    IniFile(treCopy.path()).writeString("Baum", "anzahl", "2");
    IniFile(datCopy.path()).writeString("Kopfdaten", "Beschreibung", "meins");
    EXPECT_FALSE(datCopy.committedChanged());
    dir.write("K.dat", "[Kopfdaten]\r\nBeschreibung=fremd, länger\r\n");
    EXPECT_TRUE(datCopy.committedChanged());
    EXPECT_FALSE(treCopy.committedChanged());

    {
        ScriptedServices ui;
        ui.expectMessage(changedQuestion(dat), mrNo);
        EXPECT_EQ(WorkingCopy::commitAll({&treCopy, &datCopy}), WorkingCopy::CommitResult::Declined);
        EXPECT_EQ(ui.buttons().front(), MsgButtons::YesNo);
    }
    EXPECT_EQ(dir.read("K.tre"), "[Baum]\r\nanzahl=1\r\n") << "No writes nothing, the .tre neither";
    EXPECT_EQ(dir.read("K.dat"), "[Kopfdaten]\r\nBeschreibung=fremd, länger\r\n");
    {
        ScriptedServices ui;
        ui.expectMessage(changedQuestion(dat), mrYes);
        EXPECT_EQ(WorkingCopy::commitAll({&treCopy, &datCopy}), WorkingCopy::CommitResult::Committed);
    }
    EXPECT_EQ(dir.read("K.tre"), "[Baum]\r\nanzahl=2\r\n");
    EXPECT_EQ(dir.read("K.dat"), "[Kopfdaten]\r\nBeschreibung=meins\r\n");
    // Our own commit is no change by another user.
    EXPECT_FALSE(datCopy.committedChanged());
    ScriptedServices quiet;
    EXPECT_TRUE(datCopy.commit());
}

// A leftover copy that cannot be deleted would be read as the working copy: open fails.
TEST(WorkingCopyTest, LeftoverCopyThatCannotBeDeletedFailsOpen)
{
    IniFile::dropCache();
    TempDir dir;
    dir.write("N.~da/inside", "x");
    WorkingCopy wc(dir.file("N.dat"));
    EXPECT_FALSE(wc.open());
}

// A commit takes the copy's bytes from the keyed-file cache only while the copy on disk is
// the one the cache last read or wrote: a copy changed behind its back is read again, an
// unreadable copy or a failing write commits nothing, and the committed file keeps the
// copy's date in every case.
TEST(WorkingCopyTest, CommitFromTheCacheOnlyWhileTheCopyIsUnchanged)
{
    IniFile::dropCache();
    TempDir dir;
    const QString committed = dir.write("K.dat", "[Kopfdaten]\r\nBeschreibung=alt\r\n");
    WorkingCopy wc(committed);
    ASSERT_TRUE(wc.open());
    IniFile copy(wc.path());
    copy.writeString("Kopfdaten", "Beschreibung", "gespeichert");
    ASSERT_TRUE(wc.commit());
    EXPECT_EQ(dir.read("K.dat"), "[Kopfdaten]\r\nBeschreibung=gespeichert\r\n");
    EXPECT_EQ(QFileInfo(committed).lastModified(), QFileInfo(wc.path()).lastModified());

    // Another writer replaces the copy (a new inode): its bytes are what is committed.
    ASSERT_TRUE(Fs::writeAtomic(wc.path(), "[Kopfdaten]\r\nBeschreibung=von aussen\r\n"));
    ASSERT_TRUE(wc.commit());
    EXPECT_EQ(dir.read("K.dat"), "[Kopfdaten]\r\nBeschreibung=von aussen\r\n");

    copy.writeString("Kopfdaten", "Beschreibung", "zuletzt");
    Fs::setReadFaultHook([](const QString&) { return EACCES; });
    EXPECT_FALSE(wc.commit());
    Fs::setReadFaultHook(nullptr);
    EXPECT_EQ(dir.read("K.dat"), "[Kopfdaten]\r\nBeschreibung=von aussen\r\n");
    Fs::setWriteStepHook([](Fs::WriteStep step, const QString&) { return step == Fs::WriteStep::Rename ? EIO : 0; });
    EXPECT_FALSE(wc.commit());
    Fs::setWriteStepHook(nullptr);
    EXPECT_EQ(dir.read("K.dat"), "[Kopfdaten]\r\nBeschreibung=von aussen\r\n");
    ASSERT_TRUE(wc.commit());
    EXPECT_EQ(dir.read("K.dat"), "[Kopfdaten]\r\nBeschreibung=zuletzt\r\n");
    wc.close();
}

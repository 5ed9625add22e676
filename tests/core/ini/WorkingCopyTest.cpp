#include "ini/IniFile.h"
#include "ini/WorkingCopy.h"

#include "TempDir.h"

#include <gtest/gtest.h>

using namespace velor;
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

/*
 * Exercises the dialog that reports node ids occurring more than once in a project's .tre tree
 * file. Each test builds a small project in a temporary directory, points the global program
 * settings at it, and runs CheckDuplicateNodeIds with a callback that receives the shown dialog
 * and drives its buttons. Afterwards the test compares the .tre and .dat files with their earlier
 * bytes, or reads the renumbered sections back. Declining, an archive project and a failed .dat
 * write must all leave both files as they were.
 */
#include "gui/assessment/TFDoppelteKnoten.h"

#include "ScriptedServices.h"
#include "TempDir.h"
#include "app/PrgSettings.h"
#include "assessment/DuplicateRepair.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"

#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

class TFDoppelteKnotenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Drops cached ini contents so the files written into this fresh temporary directory are
        // read from disk, not from an earlier test.
        IniFile::dropCache();
        // Snapshot restored in TearDown, because the tests change aktprojekt and isarchiv in the
        // global settings.
        saved = prg();
        // The "KEY" argument passed below names KEY.tre and KEY.dat inside this project directory.
        prg().aktprojekt = dir.path() + "/00001/";
        // "Oben" > folder "Doppelt" (id 42) > leaf 6; "Zwei" > leaf with id 42 again; "Sieben".
        tre = dir.write("00001/KEY.tre",
                        "[~Baumknoten]\r\nanzahl=6\r\n0=1\r\n1=42\r\n2=6\r\n3=2\r\n4=42\r\n5=7\r\n"
                        "[1]\r\ncaption=Oben\r\n[42]\r\ncaption=Doppelt\r\nlevel=1\r\n"
                        "[6]\r\ncaption=Blatt\r\nlevel=2\r\n[2]\r\ncaption=Zwei\r\nlevel=0\r\n"
                        "[7]\r\ncaption=Sieben\r\nlevel=0\r\n");
        // Assessment data exists only for id 42, so a repair has to carry it over to the new ids.
        dat = dir.write("00001/KEY.dat", "[Kopfdaten]\r\n[42]\r\nzeile=3\r\nspalte=3\r\n");
    }
    void TearDown() override { prg() = saved; }

    TempDir dir;
    TPrgSettings saved;
    QString tre, dat;
};

TEST_F(TFDoppelteKnotenTest, NotCorrectingLeavesTheFilesAlone)
{
    ScriptedServices script;
    const QByteArray treBefore = *Fs::readAll(tre);
    const QByteArray datBefore = *Fs::readAll(dat);
    bool shown = false;
    EXPECT_TRUE(CheckDuplicateNodeIds(nullptr, "KEY", [&](TFDoppelteKnoten& d) {
        shown = true;
        EXPECT_EQ(d.windowTitle(), "Warnung: Knoten mit identischer ID gefunden");
        // The repeated id is listed once, although 42 sits at two tree positions.
        EXPECT_EQ(d.DoppelteListe, QStringList{"42"});
        d.show();
        // Six entries from anzahl=6, in file order: 0 Oben, 1 Doppelt, 2 Blatt, 3 Zwei, 4 the
        // second 42, 5 Sieben; the index checks below use these positions.
        ASSERT_EQ(d.tree().size(), 6);
        // The repeated folder itself, the repeated leaf, and the folders above a repeated leaf.
        EXPECT_TRUE(d.isDublette(1));
        EXPECT_FALSE(d.hatDublette(1));
        EXPECT_TRUE(d.isDublette(4));
        EXPECT_FALSE(d.isDublette(0));
        EXPECT_FALSE(d.hatDublette(0)); // only a repeated folder below it, no repeated leaf
        EXPECT_TRUE(d.hatDublette(3));
        // Oben has no level entry and Zwei and Sieben are at level 0, giving three roots.
        EXPECT_EQ(d.TreeView1->topLevelItemCount(), 3);
        EXPECT_FALSE(d.TreeView1->topLevelItem(0)->icon(0).isNull());
        // Declining rejects the dialog with okpressed false, which is why both files below stay
        // byte-identical.
        d.BtnNichtKorrigieren->click();
        EXPECT_FALSE(d.okpressed);
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }));
    EXPECT_TRUE(shown);
    EXPECT_EQ(*Fs::readAll(tre), treBefore);
    EXPECT_EQ(*Fs::readAll(dat), datBefore);
}

TEST_F(TFDoppelteKnotenTest, CorrectingRenumbersBothFiles)
{
    ScriptedServices script;
    // The first scripted random id is 42, already in use, and the renumbered nodes end up with 300
    // and 301 instead.
    script.setRandom({42, 300, 301});
    EXPECT_TRUE(CheckDuplicateNodeIds(nullptr, "KEY", [&](TFDoppelteKnoten& d) {
        d.show();
        d.BtnKorrigieren->click();
        EXPECT_TRUE(d.okpressed);
        EXPECT_TRUE(d.repaired());
    }));
    EXPECT_TRUE(FindDuplicateNodeIds(tre).isEmpty());
    // Section 42 is gone; 300 is checked for zeile and 301 for spalte, both holding the value 3
    // that was stored under 42.
    IniFile ini(dat);
    EXPECT_FALSE(ini.sectionExists("42"));
    EXPECT_EQ(ini.readInteger("300", "zeile", -1), 3);
    EXPECT_EQ(ini.readInteger("301", "spalte", -1), 3);
    // Without repeated ids nothing is shown.
    EXPECT_FALSE(CheckDuplicateNodeIds(nullptr, "KEY", [](TFDoppelteKnoten&) { FAIL(); }));
}

TEST_F(TFDoppelteKnotenTest, ArchiveCannotBeCorrected)
{
    ScriptedServices script;
    prg().isarchiv = true;
    const QByteArray treBefore = *Fs::readAll(tre);
    const QByteArray datBefore = *Fs::readAll(dat);
    EXPECT_TRUE(CheckDuplicateNodeIds(nullptr, "KEY", [&](TFDoppelteKnoten& d) {
        d.show();
        // Archive projects keep the correction button disabled.
        EXPECT_FALSE(d.BtnKorrigieren->isEnabled());
        EXPECT_TRUE(d.BtnNichtKorrigieren->isEnabled());
        // Calling the handler directly skips the disabled button; repaired() must still stay
        // false.
        d.BtnKorrigierenClick();
        d.okpressed = true; // even a caller that sets it gets no repair
        d.done(QDialog::Accepted);
        EXPECT_FALSE(d.repaired());
    }));
    EXPECT_EQ(*Fs::readAll(tre), treBefore);
    EXPECT_EQ(*Fs::readAll(dat), datBefore);
}

TEST_F(TFDoppelteKnotenTest, FailedRepairClosesWithAMessage)
{
    ScriptedServices script;
    script.expectMessage("Die Bewertungen können nicht auf die neuen ID-Nummern umgestellt");
    const QByteArray treBefore = *Fs::readAll(tre);
    // Every write whose target ends in .dat fails with code 5 and all others succeed, yet the
    // check below requires the .tre file to end up unchanged.
    Fs::setWriteFaultHook([](const QString& target) { return target.endsWith(".dat") ? 5 : 0; });
    EXPECT_TRUE(CheckDuplicateNodeIds(nullptr, "KEY", [&](TFDoppelteKnoten& d) {
        d.show();
        d.BtnKorrigieren->click();
        EXPECT_FALSE(d.repaired());
        // After the expected message the failure closes the dialog.
        EXPECT_FALSE(d.isVisible());
    }));
    // Cleared so the hook does not affect the following tests.
    Fs::setWriteFaultHook(nullptr);
    // Confirms the queued failure message was actually shown.
    EXPECT_TRUE(script.allUsed());
    EXPECT_EQ(*Fs::readAll(tre), treBefore);
}

} // namespace

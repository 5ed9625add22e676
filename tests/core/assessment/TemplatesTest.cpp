/*
 * Tests how assessments are created from a template directory and how a saved tree becomes a new
 * numbered template. A new assessment's key is the day number scaled by 10000, rounded and written
 * as eight uppercase hex digits. The key is counted up while a file or directory in the
 * work-system directory already has that name. ScriptedServices fixes the clock and states the
 * messages that must be shown, and TempDir gives each test its own directories.
 */
#include "assessment/Templates.h"

#include "ScriptedServices.h"
#include "TempDir.h"
#include "ini/IniFile.h"
#include "platform/Services.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

// 13.12.2026 10:00: day 46369 + 10/24, times 10000 = 463694167 = 0x1BA36957.
const QDateTime kNow(QDate(2026, 12, 13), QTime(10, 0));

QString keyAt(const QDateTime& when, qint64 offset = 0)
{
    // Mirrors the key rule: the day number times 10000, rounded to the nearest integer, plus
    // offset, written as eight zero-padded uppercase hex digits.
    const auto v = static_cast<qint64>(std::nearbyint(toDayNumber(when) * 10000.0)) + offset;
    return QStringLiteral("%1").arg(v, 8, 16, QLatin1Char('0')).toUpper();
}

// A tree of one node with id 17; kDat carries a header and a rating for the same id.
const QByteArray kTree =
    "[~Baumknoten]\r\nanzahl=1\r\n0=17\r\n[17]\r\ncaption=Lärm\r\nlevel=0\r\nparent=-1\r\n";
const QByteArray kDat = "[Kopfdaten]\r\nbeschreibung=Vorlage\r\n[17]\r\nzeile=3\r\nspalte=4\r\n";

} // namespace

TEST(TemplatesTest, KeyIsTheScaledDayNumberCountedUpPastEveryTakenName)
{
    TempDir ws;
    const double day = toDayNumber(kNow);
    const QString first = NewAssessmentKey(ws.path(), day);
    EXPECT_EQ(first, QStringLiteral("1BA36957"));
    EXPECT_EQ(first.size(), 8);
    EXPECT_EQ(first, first.toUpper());

    // Taken by a tree, by a leftover report in another case, by a directory: each counts.
    ws.write(first + QStringLiteral(".tre"), "x");
    EXPECT_EQ(NewAssessmentKey(ws.path(), day), keyAt(kNow, 1));
    ws.write(keyAt(kNow, 1).toLower() + QStringLiteral(".BEW"), "x");
    EXPECT_EQ(NewAssessmentKey(ws.path(), day), keyAt(kNow, 2));
    ws.write(keyAt(kNow, 2) + QStringLiteral(".lmr"), "x");
    QDir(ws.path()).mkdir(keyAt(kNow, 3));
    EXPECT_EQ(NewAssessmentKey(ws.path(), day), keyAt(kNow, 4));
    // A name that merely begins with the key is no clash.
    TempDir other;
    other.write(first + QStringLiteral("0.tre"), "x");
    EXPECT_EQ(NewAssessmentKey(other.path(), day), first);
}

TEST(TemplatesTest, TwoAssessmentsWithinOneTickGetConsecutiveKeys)
{
    TempDir tpl;
    TempDir ws;
    tpl.write(QStringLiteral("default.tre"), kTree);
    ScriptedServices script;
    script.setNow(kNow);
    const QString a = CreateAssessmentFromTemplate(tpl.path(), ws.path());
    script.setNow(kNow.addSecs(5)); // less than 8.64 s later: the same rounded value
    const QString b = CreateAssessmentFromTemplate(tpl.path(), ws.path());
    EXPECT_EQ(a, keyAt(kNow));
    // Both creations round to the same value, so the second key is counted past the files of the
    // first.
    EXPECT_EQ(b, keyAt(kNow, 1));
    EXPECT_TRUE(script.messages().isEmpty());
}

TEST(TemplatesTest, CopiesTreeAndPreparedRatingsOrCreatesAnEmptyAssessmentFile)
{
    TempDir tpl;
    TempDir ws;
    const QString treePath = tpl.write(QStringLiteral("default.tre"), kTree);
    {
        // An old modification time on the template tree shows below whether the copy keeps it.
        QFile f(treePath);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)),
                      QFileDevice::FileModificationTime);
    }
    ScriptedServices script;
    script.setNow(kNow);

    // Without default.dat: an assessment file of the single section header.
    const QString bare = CreateAssessmentFromTemplate(tpl.path(), ws.path());
    ASSERT_FALSE(bare.isEmpty());
    EXPECT_EQ(ws.read(bare + QStringLiteral(".tre")), kTree);
    EXPECT_EQ(ws.read(bare + QStringLiteral(".dat")), QByteArray("[Kopfdaten]\r\n"));
    // The copy keeps the template tree's modification time.
    EXPECT_EQ(QFileInfo(ws.file(bare + QStringLiteral(".tre"))).lastModified(),
              QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));

    // With one (found in any case): its ratings come along under the same ids.
    tpl.write(QStringLiteral("DEFAULT.DAT"), kDat);
    const QString rated = CreateAssessmentFromTemplate(tpl.path(), ws.path());
    ASSERT_FALSE(rated.isEmpty());
    // The first assessment's files now exist, so this one gets a different key.
    EXPECT_NE(rated, bare);
    EXPECT_EQ(ws.read(rated + QStringLiteral(".dat")), kDat);
    EXPECT_TRUE(script.messages().isEmpty());
}

TEST(TemplatesTest, TemplateWithoutTreeCreatesNothing)
{
    TempDir tpl;
    TempDir ws;
    tpl.write(QStringLiteral("default.dat"), kDat);
    ScriptedServices script;
    script.expectMessage(QStringLiteral("Es trat ein Fehler beim Kopieren der Vorlagendatei auf."));
    // Without default.tre nothing is created, not even the ratings file, and an empty key is
    // returned.
    EXPECT_TRUE(CreateAssessmentFromTemplate(tpl.path(), ws.path()).isEmpty());
    EXPECT_TRUE(QDir(ws.path()).entryList(QDir::Files).isEmpty());
}

TEST(TemplatesTest, SavedTreesBecomeNumberedTemplates)
{
    TempDir prg;
    const QString root = prg.file(QStringLiteral("Vorlagen"));
    QDir().mkpath(root + QStringLiteral("/Allgemein")); // shipped names never count
    const QString tree = prg.write(QStringLiteral("work.~tr"), kTree);
    ScriptedServices script;
    script
        .expectMessage(
            QStringLiteral("Dieser Gefährdungsbaum steht als neue Vorlage zur Verfügung."))
        .expectMessage(
            QStringLiteral("Dieser Gefährdungsbaum steht als neue Vorlage zur Verfügung."));
    const QString first = StoreTreeAsTemplate(root, tree, QStringLiteral("Schlosserei"));
    const QString second = StoreTreeAsTemplate(root, tree, QStringLiteral("  Lager  "));
    EXPECT_EQ(first, root + QStringLiteral("/00001/"));
    // Templates are numbered from 00001 in five digits, with paths ending in a slash; the
    // description is stored trimmed.
    EXPECT_EQ(second, root + QStringLiteral("/00002/"));
    for (const auto& [dir, name] :
         {std::pair{first, QStringLiteral("Schlosserei")}, {second, QStringLiteral("Lager")}}) {
        EXPECT_EQ(IniFile(dir + QStringLiteral("apinfo.dat"))
                      .readString(QStringLiteral("Arbeitssystem"), QStringLiteral("APlatz")),
                  name);
        QFile t(dir + QStringLiteral("default.tre"));
        ASSERT_TRUE(t.open(QIODevice::ReadOnly));
        EXPECT_EQ(t.readAll(), kTree);
        EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("default.dat"))); // ratings never
    }
    // Both scripted messages were shown.
    EXPECT_TRUE(script.allUsed());
}

TEST(TemplatesTest, TemplateDirectoryThatCannotBeCreatedIsReported)
{
    TempDir prg;
    // "Vorlagen" is a file: no directory can be made below it.
    prg.write(QStringLiteral("Vorlagen"), "x");
    const QString tree = prg.write(QStringLiteral("work.~tr"), kTree);
    ScriptedServices script;
    script.expectMessage(QStringLiteral(
        " konnte nicht angelegt werden. Bitte sprechen Sie mit Ihrem Adminstrator."));
    EXPECT_TRUE(StoreTreeAsTemplate(prg.file(QStringLiteral("Vorlagen")), tree, QStringLiteral("X"))
                    .isEmpty());
    // The failure is shown with the error icon, and an empty path is returned.
    EXPECT_EQ(script.icons().front(), MsgIcon::Error);
}

TEST(TemplatesTest, DescriptionsOfBlanksAreRefused)
{
    EXPECT_FALSE(IsUsableTemplateDescription(QString()));
    // Empty and whitespace-only descriptions are refused, while spaces around real text do not
    // spoil it.
    EXPECT_FALSE(IsUsableTemplateDescription(QStringLiteral("   \t ")));
    EXPECT_TRUE(IsUsableTemplateDescription(QStringLiteral(" a ")));
}

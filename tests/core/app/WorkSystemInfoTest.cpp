/*
 * Tests reading a work system's apinfo.dat and an assessment's .dat file. The name and the
 * description come back empty when the file is missing, and apinfo.dat is found with its section
 * and key in other case. WorkSystemPicturePath gives a path below Bilder/ only for a bare file
 * name longer than four characters.
 */
#include "app/WorkSystemInfo.h"

#include "TempDir.h"

#include <gtest/gtest.h>

using namespace velor;
using velor::test::TempDir;

TEST(WorkSystemInfo, NameAndDescription)
{
    TempDir t;
    EXPECT_EQ(WorkSystemName(t.path()), QString());
    t.write(QStringLiteral("APINFO.DAT"), "[arbeitssystem]\r\naplatz=Dreherei Halle 2\r\n");
    EXPECT_EQ(WorkSystemName(t.path()), QStringLiteral("Dreherei Halle 2"));
    t.write(QStringLiteral("1A2B3C4D.dat"), "[Kopfdaten]\r\nbeschreibung=Erstbewertung\r\n");
    EXPECT_EQ(AssessmentDescription(t.file(QStringLiteral("1A2B3C4D.dat"))), QStringLiteral("Erstbewertung"));
    EXPECT_EQ(AssessmentDescription(t.file(QStringLiteral("fehlt.dat"))), QString());
}

TEST(WorkSystemInfo, PicturePathOnlyForBareNamesLongerThanFour)
{
    struct Case {
        const char* stored;
        bool found;
    } cases[] = {
        {"0ABC1234.JPG", true}, {"a.jp", false},          {"ab.jp", true},     {"", false},
        {"../x.jpg", false},    {"..\\..\\x.jpg", false}, {"/etc/pwd", false}, {"C:bild.jpg", false},
    };
    // Rejected: names of four characters or fewer, the empty name, and names with a
    // parent-directory part, an absolute path or a drive prefix.
    for (const Case& c : cases) {
        TempDir t;
        t.write(QStringLiteral("apinfo.dat"), QByteArray("[Bild]\r\ndatei=") + c.stored + "\r\n");
        const QString expected = c.found ? t.path() + QStringLiteral("/Bilder/") + QString::fromUtf8(c.stored) : QString();
        // The directory is passed with a trailing slash, and the result still has a single slash
        // before Bilder.
        EXPECT_EQ(WorkSystemPicturePath(t.path() + u'/'), expected) << c.stored;
    }
}

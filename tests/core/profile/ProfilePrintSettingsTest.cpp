/*
 * Checks how a profile's print settings are stored in a keyed text file. SaveProfilePrintSettings
 * writes a [Profil] section in a fixed key order after any sections already in the file, and
 * SaveProfileSettingsToAssessment appends the same keys to an assessment file.
 * LoadProfilePrintSettings reads the section back with defaults and clamping. A file that cannot
 * be created returns false with a message and leaves nothing behind. ProfileFormatRefusal decides
 * whether a print-format file lies directly in the print-formats directory.
 */
#include "profile/ProfilePrintSettings.h"

#include "TempDir.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::TempDir;

TEST(ProfilePrintSettings, WritesTheSectionInItsKeyOrderBesideThePsaSection)
{
    TempDir dir;
    // The ".lmd" file also holds the protective-equipment sheet's settings.
    dir.write(QStringLiteral("KEY.lmd"), "[PSA]\r\nRandL=30\r\n");
    // On save, booleans become 0 and 1 and the logo file name is lower-cased. A bracketed name is
    // written as an empty value, and the title's Ü becomes the single byte 0xDC. Unset fields keep
    // the TProfilDruck defaults, such as 20 for RandR, RandO and RandU.
    TProfilDruck d;
    d.randL = 15;
    d.farbe = false;
    d.logoLDatei = QStringLiteral("0A1B2C3D.JPG");
    d.logoRDatei = QStringLiteral("(kein Bild verknüpft)");
    d.logoRBreite = 40;
    d.titel = QStringLiteral("Übersicht Halle 3");
    d.bbereich = false;
    d.printVT = false;
    d.anlMW = true;
    QString message;
    ASSERT_TRUE(SaveProfilePrintSettings(dir.file(QStringLiteral("KEY.lmd")), d, &message));
    EXPECT_TRUE(message.isEmpty());
    EXPECT_EQ(dir.read(QStringLiteral("KEY.lmd")),
              QByteArray("[PSA]\r\nRandL=30\r\n[Profil]\r\nRandR=20\r\nRandL=15\r\nRandO=20\r\n"
                         "RandU=20\r\nFarbe=0\r\nPreview=0\r\nLogoLDatei=0a1b2c3d.jpg\r\n"
                         "LogoLDruck=1\r\nLogoLBreite=0\r\nLogoRDatei=\r\nLogoRDruck=1\r\n"
                         "LogoRBreite=40\r\nTitel=\xDC"
                         "bersicht Halle 3\r\nWerk=1\r\nBBereich=0\r\nABereich=1\r\n"
                         "PrintVT=0\r\nPrintBem=1\r\nPrintGK=1\r\nAnlLMM=0\r\nAnlMW=1\r\n"));

    // A new print format starts with the section; the assessment file gets the same keys.
    ASSERT_TRUE(SaveProfilePrintSettings(dir.file(QStringLiteral("Neu.dfd")), TProfilDruck()));
    // A default TProfilDruck has RandL 25, which tells it apart from the 15 used above.
    EXPECT_TRUE(
        dir.read(QStringLiteral("Neu.dfd")).startsWith("[Profil]\r\nRandR=20\r\nRandL=25\r\n"));
    dir.write(QStringLiteral("KEY.~da"), "[Kopfdaten]\r\nbewertung=0\r\n");
    ASSERT_TRUE(SaveProfileSettingsToAssessment(dir.file(QStringLiteral("KEY.~da")), d));
    // mid(17) drops the 17 bytes of "[PSA]\r\nRandL=30\r\n" (7 for the header line, 10 for the key
    // line). So the assessment file must end with exactly the bytes the [Profil] section got in
    // the .lmd file.
    EXPECT_EQ(dir.read(QStringLiteral("KEY.~da")),
              "[Kopfdaten]\r\nbewertung=0\r\n" + dir.read(QStringLiteral("KEY.lmd")).mid(17));
}

TEST(ProfilePrintSettings, ReadsDefaultsClampsAndLogoFlagsOnlyForExistingCopies)
{
    TempDir dir;
    const QString logoDir = dir.file(QStringLiteral("DruckFV/Bilder"));
    dir.write(QStringLiteral("DruckFV/Bilder/0A1B2C3D.jpg"), "x");
    // A missing file yields the default settings rather than an error.
    EXPECT_EQ(LoadProfilePrintSettings(dir.file(QStringLiteral("fehlt.lmd")), logoDir),
              TProfilDruck());

    dir.write(QStringLiteral("a.lmd"),
              "[Profil]\r\nRandL=150\r\nRandR=-3\r\nFarbe=0\r\nLogoLDatei=0a1b2c3d.JPG\r\n"
              "LogoLDruck=0\r\nLogoRDatei=weg12345.jpg\r\nLogoRDruck=0\r\nLogoRBreite=999\r\n"
              "Titel=\r\nPrintGK=0\r\nAnlLMM=1\r\n");
    // current supplies the state that a logo's print flag keeps when no copy of that logo exists
    // in logoDir.
    TProfilDruck current;
    current.logoRDruck = true;
    const TProfilDruck d =
        LoadProfilePrintSettings(dir.file(QStringLiteral("a.lmd")), logoDir, current);
    // Out-of-range values are clamped, not dropped: margin 150 becomes 99, -3 becomes 0 and logo
    // width 999 becomes 210. The absent RandO keeps its default 20.
    EXPECT_EQ(d.randL, 99);
    EXPECT_EQ(d.randR, 0);
    EXPECT_EQ(d.randO, 20);
    EXPECT_FALSE(d.farbe);
    EXPECT_EQ(d.logoLDatei, QStringLiteral("0a1b2c3d.JPG"));
    EXPECT_FALSE(d.logoLDruck); // the copy exists (found whatever its case)
    EXPECT_EQ(d.logoRDatei, QStringLiteral("weg12345.jpg"));
    EXPECT_TRUE(d.logoRDruck); // no copy: the box keeps its state
    EXPECT_EQ(d.logoRBreite, 210);
    EXPECT_TRUE(d.titel.isEmpty());
    EXPECT_FALSE(d.printGK);
    EXPECT_TRUE(d.anlLMM);

    // Names too short or in brackets mean no logo.
    dir.write(QStringLiteral("b.lmd"),
              "[Profil]\r\nLogoLDatei=a.j\r\nLogoRDatei=(kein Bild verknüpft)\r\n");
    const TProfilDruck e = LoadProfilePrintSettings(dir.file(QStringLiteral("b.lmd")), logoDir);
    EXPECT_TRUE(e.logoLDatei.isEmpty());
    EXPECT_TRUE(e.logoRDatei.isEmpty());

    // Round trip.
    ASSERT_TRUE(SaveProfilePrintSettings(dir.file(QStringLiteral("c.dfd")), d));
    EXPECT_EQ(
        LoadProfilePrintSettings(dir.file(QStringLiteral("c.dfd")), logoDir, current).logoLDatei,
        QStringLiteral("0a1b2c3d.jpg"));
}

TEST(ProfilePrintSettings, AFileThatCannotBeCreatedIsReportedAndNothingWritten)
{
    TempDir dir;
    QString message;
    // The missing directory "fehlt" makes the create fail, and the message carries the error
    // number the system reported, 2 here.
    EXPECT_FALSE(SaveProfilePrintSettings(dir.file(QStringLiteral("fehlt/KEY.lmd")), TProfilDruck(),
                                          &message));
    EXPECT_EQ(message,
              QStringLiteral("Beim Anlegen der Druckformat-Datei meldete Windows den Fehler Nr. 2."
                             "\r\n\r\nBitte sprechen Sie mit ihrem Administrator."));
    message.clear();
    // The assessment variant reports the fixed kProfilSettingsCannotCreate text instead of a
    // numbered message.
    EXPECT_FALSE(SaveProfileSettingsToAssessment(dir.file(QStringLiteral("fehlt/KEY.dat")),
                                                 TProfilDruck(), &message));
    EXPECT_EQ(message, kProfilSettingsCannotCreate);
    // Neither failed call creates the missing directory.
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("fehlt"))));
}

TEST(ProfilePrintSettings, PrintFormatsOutsideThePrintFormatsDirectoryAreRefused)
{
    TempDir dir;
    const QString dfvpfad = dir.file(QStringLiteral("DruckFV/"));
    dir.write(QStringLiteral("DruckFV/a.dfd"), "");
    EXPECT_TRUE(ProfileFormatRefusal(dir.file(QStringLiteral("DruckFV/a.dfd")), dfvpfad).isEmpty());
    // The directory comparison ignores case and does not need the file to exist, so
    // "druckfv/Neu.dfd" is accepted.
    EXPECT_TRUE(
        ProfileFormatRefusal(dir.file(QStringLiteral("druckfv/Neu.dfd")), dfvpfad).isEmpty());
    // A file in a subdirectory is refused just like one outside, and the message shows the
    // directory lower-cased.
    const QString refusal =
        ProfileFormatRefusal(dir.file(QStringLiteral("DruckFV/Bilder/a.dfd")), dfvpfad);
    EXPECT_EQ(
        refusal,
        QStringLiteral("Die Datei mit dem Druckformat muß im Verzeichnis ") + dfvpfad.toLower() +
            QStringLiteral(" liegen.\r\n\r\nBitte wählen Sie ein Druckformat in diesem Pfad."));
    EXPECT_FALSE(ProfileFormatRefusal(dir.file(QStringLiteral("b.dfd")), dfvpfad).isEmpty());
}

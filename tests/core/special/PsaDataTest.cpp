/*
 * Checks the PSA data helpers: the rules that copy an item into a worn list as permanent or
 * occasional, the catalogue file with one section per key, and the sheet of per-region item lists
 * plus remarks. It also covers the print settings stored beside the assessment and the check that
 * a print format lies in the print formats directory. The tests write INI files into a temporary
 * directory and compare the exact bytes. Section order, key order and CRLF endings are therefore
 * part of what they pin down.
 */
#include "special/PsaData.h"

#include "TempDir.h"
#include "ini/IniFile.h"

#include <gtest/gtest.h>

using namespace velor;
using velor::test::TempDir;

namespace {

class PsaDataTest : public ::testing::Test {
protected:
    // Drops IniFile's cache before each test so no state from an earlier test's files carries
    // over.
    void SetUp() override { IniFile::dropCache(); }
    TempDir dir;
};

} // namespace

TEST_F(PsaDataTest, CopyRulesNeverListAnItemTwiceAndSwitchItsKind)
{
    QStringList worn{QStringLiteral("Brille")};
    // A permanent item is marked by a leading "~". Copying the same item again, permanent or
    // occasional, replaces its entry instead of adding a second one and switches only the mark.
    // New items are appended in call order.
    PsaCopyPermanent(worn, QStringLiteral("Brille"));
    EXPECT_EQ(worn, QStringList{QStringLiteral("~Brille")});
    PsaCopyPermanent(worn, QStringLiteral("Brille"));
    EXPECT_EQ(worn, QStringList{QStringLiteral("~Brille")});
    PsaCopyOccasional(worn, QStringLiteral("Brille"));
    EXPECT_EQ(worn, QStringList{QStringLiteral("Brille")});
    PsaCopyOccasional(worn, QStringLiteral("Visier"));
    PsaCopyPermanent(worn, QStringLiteral("Helm"));
    EXPECT_EQ(worn, (QStringList{QStringLiteral("Brille"), QStringLiteral("Visier"), QStringLiteral("~Helm")}));
    // PsaWithKind with false and PsaItemText both yield the name without the mark.
    EXPECT_EQ(PsaWithKind(QStringLiteral("~Helm"), false), QStringLiteral("Helm"));
    EXPECT_EQ(PsaItemText(QStringLiteral("~Helm")), QStringLiteral("Helm"));

    // Empty, blank-only and placeholder answers are not new items; a marked item counts as new
    // even against a different placeholder.
    for (const char* no : {"", "   ", "(Neue PSA)"})
        EXPECT_FALSE(PsaIsNewAnswer(QString::fromUtf8(no), QStringLiteral("(Neue PSA)"))) << no;
    EXPECT_TRUE(PsaIsNewAnswer(QStringLiteral("~Schuhe"), QStringLiteral("Neue PSA")));
}

TEST_F(PsaDataTest, CatalogueSectionIsErasedAndRewritten)
{
    const QString f = dir.write(QStringLiteral("PSAliste.ini"),
                                "[00]\r\nlines=3\r\nzeile1=Brille\r\nzeile2=Visier\r\nzeile3=Alt\r\nx=y\r\n[01]\r\nlines=1\r\nzeile1=Helm\r\n");
    EXPECT_EQ(ReadPsaCatalogue(f, QStringLiteral("00")),
              (QStringList{QStringLiteral("Brille"), QStringLiteral("Visier"), QStringLiteral("Alt")}));
    EXPECT_TRUE(ReadPsaCatalogue(f, QStringLiteral("05")).isEmpty());
    // Writing a catalogue removes the old section and appends it at the end of the file, with the
    // items first and lines last; other sections keep their bytes.
    ASSERT_TRUE(WritePsaCatalogue(f, QStringLiteral("00"), {QStringLiteral("Visier"), QStringLiteral("Brille")}));
    EXPECT_EQ(dir.read(QStringLiteral("PSAliste.ini")),
              QByteArray("[01]\r\nlines=1\r\nzeile1=Helm\r\n[00]\r\nzeile1=Visier\r\nzeile2=Brille\r\nlines=2\r\n"));
    const QString neu = dir.file(QStringLiteral("neu.ini"));
    ASSERT_TRUE(WritePsaCatalogue(neu, QStringLiteral("05"), {}));
    EXPECT_EQ(dir.read(QStringLiteral("neu.ini")), QByteArray("[05]\r\nlines=0\r\n"));
    // Writing into a directory that does not exist returns false.
    EXPECT_FALSE(WritePsaCatalogue(dir.file(QStringLiteral("fehlt/x.ini")), QStringLiteral("00"), {}));
    EXPECT_EQ(PsaCatalogueFile(QStringLiteral("/p"), QStringLiteral("a")), QStringLiteral("/p/PSAliste.ini"));
}

TEST_F(PsaDataTest, SectionPsaDeletesItemKeysOneToTwentyOnly)
{
    const QString f = dir.file(QStringLiteral("k.~da"));
    TPsaBlatt b;
    for (int j = 1; j <= 25; ++j)
        b.regionen[0] << QStringLiteral("I%1").arg(j);
    b.regionen[8] << QStringLiteral("~Knieschoner");
    b.bemerkungen = QStringLiteral("Zeile 1\r\nZeile 2");
    ASSERT_TRUE(WritePsaBlatt(f, b));
    // All 25 items read back, so reading follows the stored count and not a limit of 20.
    EXPECT_EQ(ReadPsaBlatt(f).regionen[0].size(), 25);

    b.regionen[0] = QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    b.bemerkungen.clear();
    ASSERT_TRUE(WritePsaBlatt(f, b));
    const QByteArray bytes = dir.read(QStringLiteral("k.~da"));
    // Keys 21 to 25 of the longer list stay behind the new count.
    EXPECT_TRUE(bytes.startsWith("[PSA]\r\npsa00item21=I21\r\npsa00item22=I22\r\npsa00item23=I23\r\n"
                                 "psa00item24=I24\r\npsa00item25=I25\r\npsa00items=3\r\n"));
    // Keys 4 to 20 are gone because the write clears only item keys 1 to 20 before writing the
    // three new ones.
    EXPECT_FALSE(bytes.contains("psa00item4="));
    EXPECT_TRUE(bytes.contains("psa00item1=a\r\npsa00item2=b\r\npsa00item3=c\r\n"));
    EXPECT_TRUE(bytes.contains("psa08items=1\r\n"));
    EXPECT_TRUE(bytes.contains("psa08item1=~Knieschoner\r\n"));
    // Empty remarks leave no remarks section behind.
    EXPECT_FALSE(bytes.contains("APDMemoBem"));
    const TPsaBlatt back = ReadPsaBlatt(f);
    EXPECT_EQ(back.regionen[0], (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_TRUE(back.bemerkungen.isEmpty());
    EXPECT_FALSE(WritePsaBlatt(dir.file(QStringLiteral("fehlt/t.psa")), b));
}

TEST_F(PsaDataTest, TemplateHoldsOnlyTheListsAndRemarks)
{
    const QString f = dir.file(QStringLiteral("Vorlage.psa"));
    TPsaBlatt b;
    b.regionen[2] << QStringLiteral("FFP2");
    b.bemerkungen = QStringLiteral("Nur bei Staub");
    ASSERT_TRUE(WritePsaBlatt(f, b));
    const QByteArray bytes = dir.read(QStringLiteral("Vorlage.psa"));
    // Every region from 00 to 08 gets a count, even when empty. The remarks go under [APDMemoBem]
    // as Line1, and no other section is written.
    EXPECT_TRUE(bytes.startsWith("[PSA]\r\npsa00items=0\r\npsa01items=0\r\npsa02item1=FFP2\r\npsa02items=1\r\n"));
    EXPECT_TRUE(bytes.contains("psa08items=0\r\n[APDMemoBem]\r\n"));
    EXPECT_TRUE(bytes.contains("Line1=Nur bei Staub\r\n"));
    EXPECT_EQ(bytes.count("["), 2);
}

TEST_F(PsaDataTest, PrintSettingsDefaultsAndRoundTrip)
{
    // A missing settings file yields the defaults: margins 25 and 20, no logo file, the red
    // caption text and every checked print switch on.
    const TPsaDruck d = ReadPsaDruck(dir.file(QStringLiteral("k.lmd")));
    EXPECT_EQ(d.randL, 25);
    EXPECT_EQ(d.randR, 20);
    EXPECT_TRUE(d.logoLDatei.isEmpty());
    EXPECT_EQ(d.redcaption, QStringLiteral("rot: ständig getragene PSA"));
    EXPECT_TRUE(d.preview && d.notes && d.footer && d.logoLDruck);

    const QString lmd = dir.write(QStringLiteral("k.lmd"), "[Profil]\r\nx=1\r\n");
    TPsaDruck w = d;
    w.logoLDatei = kNoLogo;
    w.logoRDatei = QStringLiteral("0003a4f1.jpg");
    w.randO = 12;
    ASSERT_TRUE(WritePsaDruck(lmd, w));
    const QByteArray bytes = dir.read(QStringLiteral("k.lmd"));
    // The [PSA] section is appended after the sections already present, and kNoLogo is stored as
    // an empty value.
    EXPECT_TRUE(bytes.startsWith("[Profil]\r\nx=1\r\n[PSA]\r\nLogoLDatei=\r\nLogoLDruck=1\r\nLogoLBreite=0\r\n"
                                 "LogoRDatei=0003a4f1.jpg\r\n"));
    const TPsaDruck r = ReadPsaDruck(lmd);
    EXPECT_EQ(r.logoRDatei, QStringLiteral("0003a4f1.jpg"));
    EXPECT_EQ(r.randO, 12);
    // LogoIsSet rejects both the placeholder text and a name like "a.b".
    EXPECT_FALSE(LogoIsSet(QStringLiteral("(Kein Bild verknüpft)")));
    EXPECT_FALSE(LogoIsSet(QStringLiteral("a.b")));
}

TEST_F(PsaDataTest, PrintFormatMustLieInThePrintFormatsDirectory)
{
    // The directory match ignores case but not depth, so a file in a subdirectory is refused. The
    // message shows the directory in lower case.
    EXPECT_TRUE(IsInPrintFormatDir(QStringLiteral("/prg/DruckFV/a.dfd"), QStringLiteral("/prg/druckfv/")));
    EXPECT_FALSE(IsInPrintFormatDir(QStringLiteral("/prg/DruckFV/sub/a.dfd"), QStringLiteral("/prg/DruckFV/")));
    EXPECT_FALSE(IsInPrintFormatDir(QStringLiteral("/tmp/a.dfd"), QStringLiteral("/prg/DruckFV/")));
    EXPECT_EQ(PrintFormatDirMessage(QStringLiteral("/Prg/DruckFV/")),
              QStringLiteral("Die Datei mit dem Druckformat muß im Verzeichnis /prg/druckfv/ liegen.\r\n\r\n"
                             "Bitte wählen Sie ein Druckformat in diesem Pfad."));
}

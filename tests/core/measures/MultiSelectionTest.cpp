// The assessment selection across work systems: the scan, tick states and selection files.
#include "measures/MultiSelection.h"

#include "ScriptedServices.h"
#include "TempDir.h"
#include "ini/IniFile.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::TempDir;

static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// A null aplatz writes no APlatz key, while an empty one would write an empty key. An empty bild
// writes no [Bild] section.
QByteArray apinfo(const QByteArray& aplatz, const QByteArray& bild = {})
{
    QByteArray out = "[Arbeitssystem]\r\n";
    if (!aplatz.isNull())
        out += "APlatz=" + aplatz + "\r\n";
    if (!bild.isEmpty())
        out += "[Bild]\r\ndatei=" + bild + "\r\n";
    return out;
}

// Directories: the caption, then each assessment as "file:description".
QStringList shape(const std::vector<TSelArbeitssystem>& tree)
{
    // Each line is "directory=caption", then " file:key:description" for each assessment in scan
    // order.
    QStringList out;
    for (const TSelArbeitssystem& ws : tree) {
        QString line = ws.verzeichnis + u'=' + ws.bezeichnung;
        for (const TSelBewertung& a : ws.bewertungen)
            line += u' ' + a.bewertungsid + u':' + a.key + u':' + a.bezeichnung;
        out.append(line);
    }
    return out;
}

// 00001 is the only listed directory with several candidate files. Of its .dat files, only
// 5BCD1234.DAT and 5bcd0001.dat are expected as assessments.
struct SelectionRoot {
    TempDir root;
    SelectionRoot()
    {
        IniFile::dropCache();
        // The picture name "bild.jpg" is expected back as a path ending in
        // "00001/Bilder/bild.jpg".
        root.write("00001/apinfo.dat", apinfo("Presse", "bild.jpg"));
        root.write("00001/5BCD1234.DAT", "[Kopfdaten]\r\nbeschreibung=Halle 1\r\n");
        // With no Beschreibung, the assessment is listed as "namenlos".
        root.write("00001/5bcd0001.dat", "[Kopfdaten]\r\nBewertung=1\r\n");
        root.write("00001/dateien.dat", "[Dateien]\r\n");
        root.write("00001/_ALT.dat", "");
        root.write("00001/ABCD9999.DAT", "[Kopfdaten]\r\n"); // begins after "9"
        root.write("00001/5BCD1234.tre", "");
        // No "APlatz": not listed.
        root.write("00002/apinfo.dat", apinfo({}));
        root.write("00002/11111111.dat", "[Kopfdaten]\r\n");
        // No assessment file (a tree alone does not count).
        root.write("00003/apinfo.dat", apinfo("Leer"));
        root.write("00003/33333333.tre", "");
        // Any directory name; sorted without regard to case.
        root.write("abc/apinfo.dat", apinfo("Lager"));
        // Upper-case section name and mixed-case ".Dat" extension; the description "Regal" is
        // still read.
        root.write("abc/22222222.Dat", "[KOPFDATEN]\r\nBeschreibung=Regal\r\n");
        // The two-character picture name is expected to give an empty picture path.
        root.write("ABD/APINFO.DAT", apinfo("Hof", "ab"));
        root.write("ABD/44444444.dat", "");
    }
};

} // namespace

TEST(MultiSelection, ScanListsWorkSystemsWithNameAndAssessment)
{
    SelectionRoot r;
    const std::vector<TSelArbeitssystem> tree = ScanSelectionTree(r.root.path());
    // Directories come in the order 00001, abc, ABD, and assessments in the order 5bcd0001 before
    // 5BCD1234: both sorts ignore case.
    EXPECT_EQ(shape(tree),
              (QStringList{
                  "00001=Presse 5bcd0001.dat:5bcd0001:namenlos 5BCD1234.DAT:5BCD1234:Halle 1",
                  "abc=Lager 22222222.Dat:22222222:Regal",
                  "ABD=Hof 44444444.dat:44444444:namenlos",
              }));
    ASSERT_EQ(tree.size(), 3u);
    EXPECT_TRUE(tree[0].bilddatei.endsWith(QStringLiteral("00001/Bilder/bild.jpg")))
        << tree[0].bilddatei.toStdString();
    EXPECT_TRUE(tree[2].bilddatei.isEmpty()); // "ab": not longer than 4 characters

    // With the flag set, the caption is prefixed with the directory name and " - ".
    EXPECT_EQ(SelectionWorkSystemCaption(tree[0], false), "Presse");
    EXPECT_EQ(SelectionWorkSystemCaption(tree[0], true), "00001 - Presse");
    // With the flag set, the assessment caption is prefixed with its key in parentheses.
    EXPECT_EQ(SelectionAssessmentCaption(tree[0].bewertungen[1], true), "(5BCD1234) Halle 1");
    EXPECT_EQ(SelectionAssessmentCaption(tree[0].bewertungen[1], false), "Halle 1");

    // One "directory\key" entry per listed assessment, without the extension, in tree order.
    EXPECT_EQ(AllBewListeEntries(tree), (QStringList{"00001\\5bcd0001", "00001\\5BCD1234",
                                                     "abc\\22222222", "ABD\\44444444"}));
    // A root that does not exist gives an empty tree.
    EXPECT_TRUE(ScanSelectionTree(r.root.file("fehlt")).empty());
}

TEST(MultiSelection, ParentTickState)
{
    // (children, ticked) -> state
    const int cases[][3] = {{2, 0, 0}, {2, 1, 1}, {2, 2, 2}, {1, 1, 2}, {0, 0, 0}, {3, 2, 1}};
    // 0 means none ticked, 2 means all ticked, 1 means some. A parent with no children counts as
    // none (0, 0 gives 0).
    for (const auto& c : cases)
        EXPECT_EQ(ParentTickState(c[0], c[1]), c[2]) << c[0] << "/" << c[1];
    // The list entry drops the extension; the selection-file entry keeps the whole file name.
    EXPECT_EQ(BewListeEntry("abc", "22222222.Dat"), "abc\\22222222");
    EXPECT_EQ(SelectionFileEntry("00001", "5BCD1234.DAT"), "00001\\5BCD1234.DAT");
}

TEST(MultiSelection, SelectionFileBytesAndRoundTrip)
{
    TempDir dir;
    const QString path = dir.file("Neue_Auswahl.aad");
    // An empty list returns false and creates no file.
    EXPECT_FALSE(WriteSelectionFile(path, {}));
    EXPECT_FALSE(QFile::exists(path)); // nothing ticked: nothing written

    // itemcount holds the last index, not the number of entries: one entry writes itemcount=0.
    ASSERT_TRUE(WriteSelectionFile(path, {"00001\\5BCD1234.DAT"}));
    EXPECT_EQ(dir.read("Neue_Auswahl.aad"),
              QByteArray("[OpenMultiAP]\r\nitemcount=0\r\n0=00001\\5BCD1234.DAT\r\n"));
    EXPECT_EQ(ReadSelectionFile(path), QStringList{"00001\\5BCD1234.DAT"});

    // Rewriting replaces the whole section (no entries of the longer list are left).
    ASSERT_TRUE(WriteSelectionFile(path, {"a\\1.dat", "b\\2.dat", "c\\3.dat"}));
    ASSERT_TRUE(WriteSelectionFile(path, {"d\\4.dat", "e\\5.dat"}));
    EXPECT_EQ(dir.read("Neue_Auswahl.aad"),
              QByteArray("[OpenMultiAP]\r\nitemcount=1\r\n0=d\\4.dat\r\n1=e\\5.dat\r\n"));
    EXPECT_EQ(ReadSelectionFile(path), (QStringList{"d\\4.dat", "e\\5.dat"}));
    // A file that does not exist reads as an empty list.
    EXPECT_TRUE(ReadSelectionFile(dir.file("fehlt.aad")).isEmpty());
}

TEST(MultiSelection, WindowsWrittenSelectionTicksItsAssessments)
{
    SelectionRoot r;
    // Written on Windows: upper-case names, one entry with "/", a gap (entry 1 missing), a
    // count far beyond the entries present.
    const QString path =
        r.root.write("sel.aad", "[OpenMultiAP]\r\nitemcount=3\r\n0=00001\\5BCD1234.DAT\r\n"
                                "2=ABC/22222222.DAT\r\n3=00009\\99999999.DAT\r\n"
                                "[Other]\r\n4=x\r\n");
    // Indices 0 to itemcount are read, and the missing index 1 comes back as "#". Keys of the
    // [Other] section are not read.
    const QStringList entries = ReadSelectionFile(path);
    EXPECT_EQ(entries,
              (QStringList{"00001\\5BCD1234.DAT", "#", "ABC/22222222.DAT", "00009\\99999999.DAT"}));
    const std::vector<TSelArbeitssystem> tree = ScanSelectionTree(r.root.path());
    // "ABC/22222222.DAT" ticks abc's "22222222.Dat", so both the separator and case differ. The
    // 00009 entry matches nothing in the tree and is dropped.
    const SelectionSet set(entries);
    EXPECT_EQ(SelectedBewListeEntries(tree, set),
              (QStringList{"00001\\5BCD1234", "abc\\22222222"}));
    // contains takes the directory and the file name. The unticked assessment in 00001 is not in
    // the set.
    EXPECT_FALSE(set.contains("00001", "5bcd0001.dat"));

    // A damaged count reads no more entries than the file holds.
    r.root.write("big.aad", "[OpenMultiAP]\r\nitemcount=2147483647\r\n0=a\\b.dat\r\n");
    EXPECT_EQ(ReadSelectionFile(r.root.file("big.aad")), QStringList{"a\\b.dat"});

    // Saving the ticks of that selection and loading them again gives the same ticks.
    QStringList ticked;
    // Rebuilds entries only for ticked assessments, in tree order, in the form the selection file
    // stores.
    for (const TSelArbeitssystem& ws : tree)
        for (const TSelBewertung& a : ws.bewertungen)
            if (set.contains(ws.verzeichnis, a.bewertungsid))
                ticked.append(SelectionFileEntry(ws.verzeichnis, a.bewertungsid));
    ASSERT_TRUE(WriteSelectionFile(r.root.file("neu.aad"), ticked));
    EXPECT_EQ(
        SelectedBewListeEntries(tree, SelectionSet(ReadSelectionFile(r.root.file("neu.aad")))),
        (QStringList{"00001\\5BCD1234", "abc\\22222222"}));
}

TEST(MultiSelection, SelectionFileThatCannotBeCreated)
{
    TempDir dir;
    test::ScriptedServices ui;
    ui.expectMessage("Die Datei zur Sicherung der Auswahl kann nicht angelegt werden.");
    // The directory "fehlt" does not exist, so the file cannot be created. The call returns false
    // after showing the one expected message.
    EXPECT_FALSE(WriteSelectionFile(dir.file("fehlt/x.aad"), {"a\\b.dat"}));
    EXPECT_TRUE(ui.allUsed());
}

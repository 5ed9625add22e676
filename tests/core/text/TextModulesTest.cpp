/*
 * Tests the text-module store: module files are written as Windows-1252 with CR LF breaks and read
 * back, a failed write keeps the old file, folders and modules are listed, names are checked, and
 * folders are removed without following symbolic links. Each test builds its own TempDir tree, so
 * no test depends on another. The write-fault hook is process-wide state and is cleared right
 * after the one call it targets.
 */
#include "text/TextModules.h"

#include "TempDir.h"
#include "platform/FileSystem.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace velor;
using velor::test::TempDir;

TEST(TextModulesTest, FileHoldsExactlyTheTextWithCrLf)
{
    TempDir dir;
    const QString path = dir.file("a.tbs");
    struct Case {
        QString text;
        QByteArray bytes;
        QString readBack;
    };
    // Every case overwrites the same path, so each check sees only the bytes of its own write.
    // Example: "A\rB\r\n" turns its lone CR into CR LF, and on reading the final break is dropped,
    // giving "A\r\nB".
    const Case cases[] = {
        {"A\r\nB", "A\r\nB", "A\r\nB"},
        {"A\nB", "A\r\nB", "A\r\nB"}, // a text field's line breaks become CR LF
        {"A\rB\r\n", "A\r\nB\r\n",
         "A\r\nB"}, // a final break is written, but not part of the module
        {QString::fromUtf8("Maß €\xE4\xB8\xAD"), QByteArray("Ma\xDF \x80?"),
         QString::fromUtf8("Maß €?")}, // Windows-1252, unknown characters as "?"
        {"", "", ""},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(TextModules::write(path, c.text));
        EXPECT_EQ(dir.read("a.tbs"), c.bytes) << c.text.toStdString();
        EXPECT_EQ(TextModules::read(path), c.readBack) << c.text.toStdString();
    }
    // A module file that does not exist reads as an empty string instead of failing.
    EXPECT_EQ(TextModules::read(dir.file("missing.tbs")), "");
}

TEST(TextModulesTest, FailedWriteLeavesTheOldModule)
{
    TempDir dir;
    const QString path = dir.write("a.tbs", "alt");
    // Every write reports a nonzero error code, whatever the path. The hook is cleared immediately
    // afterwards so later writes behave normally.
    Fs::setWriteFaultHook([](const QString&) { return 28; });
    QString why;
    // The write must fail, fill in a reason, and leave the previous content "alt" in the file.
    EXPECT_FALSE(TextModules::write(path, "neu", &why));
    Fs::setWriteFaultHook(nullptr);
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(dir.read("a.tbs"), "alt");
}

TEST(TextModulesTest, ListsFoldersAndModules)
{
    TempDir dir;
    dir.write("TBS/standard/Gruss.TBS", "x");
    dir.write("TBS/standard/anrede.tbs", "x");
    // Three files here are not modules: ".tbs" with no base name, "notiz.txt" with another
    // extension, and "tbs" with no extension at all.
    dir.write("TBS/standard/.tbs", "not a module");
    dir.write("TBS/standard/notiz.txt", "not a module");
    dir.write("TBS/standard/tbs", "not a module");
    dir.write("TBS/Bau/leer.txt", "x");
    // A plain file directly in the root is not listed as a folder.
    dir.write("TBS/datei.tbs", "a file, not a folder");
    const QString tbs = dir.file("TBS");
    const QStringList folders = TextModules::folders(tbs);
    EXPECT_EQ(folders, (QStringList{"Bau", "standard"}));
    // "standard" sits at index 1 and is picked. A non-empty list without it gives 0 here, and an
    // empty list gives -1.
    EXPECT_EQ(TextModules::preferredFolder(folders), 1);
    EXPECT_EQ(TextModules::preferredFolder({"a", "b"}), 0);
    EXPECT_EQ(TextModules::preferredFolder({}), -1);
    // Modules come back without their extension and sorted ignoring case. "anrede" comes before
    // "Gruss" even though 'G' sorts before 'a' in plain code order.
    EXPECT_EQ(TextModules::modules(dir.file("TBS/standard")), (QStringList{"anrede", "Gruss"}));
    EXPECT_TRUE(TextModules::modules(dir.file("TBS/Bau")).isEmpty());
    // An existing module is found whatever the case of its extension.
    EXPECT_EQ(TextModules::modulePath(dir.file("TBS/standard"), "Gruss"),
              dir.file("TBS/standard/Gruss.TBS"));
}

TEST(TextModulesTest, RefusesNamesThatAreNoSingleFileName)
{
    // The rejected names are: empty or blank names, either path separator, dot names, colons as in
    // drive prefixes, control characters, and leading or trailing spaces. Non-ASCII letters,
    // parentheses and an inner dot are accepted.
    for (const char* bad :
         {"", "   ", "a/b", "a\\b", "..", ".", "C:x", "a:b", "tab\there", " vorn", "hinten "})
        EXPECT_FALSE(TextModules::nameProblem(QString::fromUtf8(bad)).isEmpty()) << bad;
    for (const char* good : {"Gruß 1", "Prüfung (neu)", "a.b"})
        EXPECT_TRUE(TextModules::nameProblem(QString::fromUtf8(good)).isEmpty()) << good;
}

TEST(TextModulesTest, RemovingAFolderDeletesItsRemainingFiles)
{
    TempDir dir;
    dir.write("TBS/Alt/rest.txt", "x");
    dir.write("TBS/Alt/.versteckt", "x");
    EXPECT_EQ(TextModules::removeFolder(dir.file("TBS/Alt")), TextModules::RemoveResult::Removed);
    EXPECT_FALSE(Fs::exists(dir.file("TBS/Alt")));

    // Leftover plain files, hidden ones included, are deleted, but a sub-directory with content
    // stops the removal with FolderNotEmpty.
    dir.write("TBS/Voll/unter/datei.txt", "x"); // a non-empty sub-directory cannot be deleted
    EXPECT_EQ(TextModules::removeFolder(dir.file("TBS/Voll")),
              TextModules::RemoveResult::FolderNotEmpty);
    EXPECT_TRUE(Fs::exists(dir.file("TBS/Voll/unter/datei.txt")));
}

TEST(TextModulesTest, SymbolicLinksAreNeverFollowed)
{
    TempDir dir;
    const QString outside = dir.write("Fremd/wichtig.txt", "bleibt");
    dir.write("Fremd/Unter/auch.txt", "bleibt");
    dir.write("TBS/Echt/a.tbs", "x");
    // Creates a POSIX symbolic link and returns whether that worked. QFile::encodeName converts
    // both paths to the local 8-bit file-name encoding.
    const auto link = [](const QString& target, const QString& at) {
        return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()) == 0;
    };
    // A link in place of a folder, and links inside a real folder (to a file and to a folder).
    ASSERT_TRUE(link(dir.file("Fremd"), dir.file("TBS/Verweis")));
    ASSERT_TRUE(link(outside, dir.file("TBS/Echt/datei.tbs")));
    ASSERT_TRUE(link(dir.file("Fremd/Unter"), dir.file("TBS/Echt/Unter")));

    // The link "Verweis" points at a real directory but is not listed. Only the real directory
    // "Echt" is.
    EXPECT_EQ(TextModules::folders(dir.file("TBS")), QStringList{"Echt"});

    // Removing the link removes only the link. Removing "Echt" deletes the links inside it, and
    // the reads from "Fremd" below confirm the link targets are untouched.
    EXPECT_EQ(TextModules::removeFolder(dir.file("TBS/Verweis")), TextModules::RemoveResult::Removed);
    EXPECT_EQ(TextModules::removeFolder(dir.file("TBS/Echt")), TextModules::RemoveResult::Removed);
    EXPECT_FALSE(QFileInfo::exists(dir.file("TBS/Verweis")));
    EXPECT_FALSE(QFileInfo::exists(dir.file("TBS/Echt")));
    EXPECT_EQ(dir.read("Fremd/wichtig.txt"), "bleibt");
    EXPECT_EQ(dir.read("Fremd/Unter/auch.txt"), "bleibt");
}

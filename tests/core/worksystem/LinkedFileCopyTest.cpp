/*
 * Tests the helpers for documents linked into a work system. NextLinkedCopyName chooses the
 * lower-case name a copied document gets in the files directory. IsUsableApplication decides
 * whether a stored program path can be started on this machine. OpenLinkedDocument starts that
 * program or hands the document to the desktop. ScriptedServices records each launch so the
 * program, the document and the working directory can be checked.
 */
#include "ScriptedServices.h"
#include "TempDir.h"
#include "worksystem/LinkedFiles.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

TEST(LinkedFileCopyTest, CopyNamesAreLowerCaseAndNumberedBeforeTheExtension)
{
    TempDir dir;
    const QString files = dir.file("Dateien");
    // A free name is only lower-cased, so "Handbuch.PDF" becomes "handbuch.pdf".
    EXPECT_EQ(NextLinkedCopyName(files, "Handbuch.PDF"), "handbuch.pdf");
    dir.write("Dateien/HANDBUCH.pdf", "1"); // taken under any case
    EXPECT_EQ(NextLinkedCopyName(files, "Handbuch.PDF"), "handbuch1.pdf");
    dir.write("Dateien/handbuch1.pdf", "2");
    EXPECT_EQ(NextLinkedCopyName(files, "handbuch.pdf"), "handbuch2.pdf");
    dir.write("Dateien/liesmich", "3");
    EXPECT_EQ(NextLinkedCopyName(files, "LIESMICH"), "liesmich1");
    dir.write("Dateien/archiv.tar.gz", "4");
    // Only the last extension is kept apart, so the number goes between "tar" and "gz".
    EXPECT_EQ(NextLinkedCopyName(files, "archiv.tar.gz"), "archiv.tar1.gz");
    // A name that leads out of the files directory gives an empty result.
    EXPECT_EQ(NextLinkedCopyName(files, "../x.pdf"), "");
}

TEST(LinkedFileCopyTest, OnlyExistingExecutablesOfThisMachineAreStarted)
{
    TempDir dir;
    const QString script = dir.write("bin/Oeffner", "#!/bin/sh\n");
    // The owner execute bit makes the script a program; text.txt has no such bit, and "bin" is a
    // directory.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString plain = dir.write("bin/text.txt", "x");
    struct Case {
        QString app;
        bool usable;
    };
    const Case cases[] = {
        {script, true},
        {dir.file("BIN/oeffner"), true}, // found whatever its case
        {plain, false},
        {dir.file("bin"), false},
        {dir.file("bin/fehlt"), false},
        {"C:\\Programme\\Word\\winword.exe", false},
        {"oeffner", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsUsableApplication(c.app), c.usable) << c.app.toStdString();

    ScriptedServices ui;
    const QString doc = dir.write("Dateien/bericht.pdf", "%PDF");
    // The document is named in other case and is launched under its real path doc.
    EXPECT_TRUE(OpenLinkedDocument(script, dir.file("dateien/BERICHT.pdf")));
    EXPECT_TRUE(OpenLinkedDocument("C:\\Programme\\x.exe", doc));
    EXPECT_TRUE(OpenLinkedDocument(plain, doc));
    // Each entry is program and document joined by "|"; the two unusable programs leave the
    // program part empty.
    EXPECT_EQ(ui.launchTexts(), (QStringList{script + "|" + doc, "|" + doc, "|" + doc}));
    // Started directly in the program's directory; nothing at all without a desktop.
    EXPECT_EQ(ui.launches().front().workingDirectory, dir.path() + "/bin/");
    ui.setLaunchResult(false);
    EXPECT_FALSE(OpenLinkedDocument(script, doc));
    HeadlessServices headless;
    EXPECT_FALSE(headless.startProgram(script, {doc}, dir.path()));
    EXPECT_FALSE(headless.openWithDesktop(QUrl::fromLocalFile(doc)));
}

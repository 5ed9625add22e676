/*
 * Checks that ReadPersonList finds the list file whatever its case and splits it at CRLF, keeping
 * empty lines. The byte 0xFC is read as ü. An empty file, a missing directory or an empty path
 * gives an empty list.
 */
#include "worksystem/PersonLists.h"

#include "TempDir.h"

#include <gtest/gtest.h>

using namespace velor;
using velor::test::TempDir;

TEST(PersonLists, LinesOfTheListFileWhateverItsCase)
{
    TempDir dir;
    dir.write("00001/verantw.TXT", "Frau M\xfcller\r\nHerr B\r\n\r\nletzte");
    dir.write("00001/Pruefer.txt", "");
    const QString ws = dir.path() + "/00001/";
    EXPECT_EQ(ReadPersonList(ws, kResponsibleListFile),
              (QStringList{QString::fromUtf8("Frau Müller"), "Herr B", "", "letzte"}));
    EXPECT_EQ(ReadPersonList(ws, kInspectorListFile), QStringList{});
    EXPECT_EQ(ReadPersonList(dir.path() + "/00002/", kInspectorListFile), QStringList{});
    EXPECT_EQ(ReadPersonList(QString(), kInspectorListFile), QStringList{});
}

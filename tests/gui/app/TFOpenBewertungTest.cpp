/*
 * Tests the assessment chooser dialog: each tree file in a work system becomes a row, filled from
 * the data file with the same key. It also covers copying the list to the clipboard, the
 * Merkzettel button, and a work system with no assessments. Each test sets projektpfad with a
 * trailing slash before calling loadList.
 */
#include "gui/app/TFOpenBewertung.h"
#include "ini/IniFile.h"

#include "ScriptedServices.h"
#include "TempDir.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

TEST(TFOpenBewertungTest, RowsLabelsAndCopy)
{
    IniFile::dropCache();
    TempDir ws;
    // File names and extensions differ in case, yet each tree is paired with its data file. The
    // rows are sorted and show their keys in lower case.
    ws.write("B0000002.tre", "");
    ws.write("b0000002.dat", "[Kopfdaten]\r\nbeschreibung=Lager\r\nBewertung=2\r\ndatum=05.06.2026\r\n");
    ws.write("A0000001.TRE", "");
    ScriptedServices ui;
    TFOpenBewertung dlg;
    dlg.projektpfad = ws.path() + "/";
    dlg.statusText = " Arbeitssystem: Lager";
    dlg.loadList();
    ASSERT_EQ(dlg.StringGrid1->rowCount(), 2);
    auto cell = [&](int r, int c) { return dlg.StringGrid1->item(r, c)->text(); };
    EXPECT_EQ(cell(0, 0), "a0000001");
    // An assessment without a data file gets placeholder texts for its description and date.
    EXPECT_EQ(cell(0, 1), "(Keine Beschreibung vorhanden)");
    EXPECT_EQ(cell(0, 2), "Nohl");
    EXPECT_EQ(cell(0, 3), "(ohne Datum)");
    EXPECT_EQ(cell(1, 2), "Talvik");
    EXPECT_EQ(dlg.LabelStatus->text(), " Arbeitssystem: Lager");

    ui.expectMessage("Eine Kopie der Übersicht befindet sich in der Zwischenablage.");
    // The copy has a header row, tab-separated cells and CRLF line ends.
    dlg.BtnKopierenClick();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "Kodierung\tBeschreibung\tBewertung\tStand\r\na0000001\t(Keine Beschreibung vorhanden)\tNohl\t"
              "(ohne Datum)\r\nb0000002\tLager\tTalvik\t05.06.2026\r\n");

    dlg.StringGrid1->selectRow(1);
    // The Merkzettel button closes the dialog with mrYes and fills auswahl, abeschr and astand
    // from the selected row.
    dlg.BtnMerkzettel->click();
    EXPECT_EQ(dlg.result(), mrYes);
    EXPECT_EQ(dlg.auswahl, "b0000002");
    EXPECT_EQ(dlg.abeschr, "Lager");
    EXPECT_EQ(dlg.astand, "05.06.2026");
}

TEST(TFOpenBewertungTest, EmptyListSaysSo)
{
    TempDir ws;
    ScriptedServices ui;
    ui.expectMessage("Es können keine Bewertungen gefunden werden. Bitte legen Sie erst eine neue Bewertung an.");
    TFOpenBewertung dlg;
    dlg.projektpfad = ws.path() + "/";
    dlg.loadList();
    // With no rows, OK and copy are disabled and the status says so.
    EXPECT_FALSE(dlg.BtnOK->isEnabled());
    EXPECT_FALSE(dlg.BtnKopieren->isEnabled());
    EXPECT_EQ(dlg.LabelStatus->text(), " Keine Bewertungen gefunden.");
}

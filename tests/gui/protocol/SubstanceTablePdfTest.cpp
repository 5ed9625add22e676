// The protocol dialog with "Gefahrstoffe (Querformat)": the landscape PDF it writes holds the
// substance table with the columns chosen on the dialog.
#include "PdfTools.h"
#include "ScriptedServices.h"
#include "TempDir.h"
#include "app/PrgSettings.h"
#include "gui/protocol/TFProtokollDlg.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"
#include "report/PageSetup.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

class SubstanceTablePdfTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Drops cached INI contents so that the reads in this test start from the files written
        // below.
        IniFile::dropCache();
        // The global settings and the page setup are copied here and put back in TearDown, so the
        // paths set below don't leak into other tests.
        saved = prg();
        savedPage = report::PageSetup();
        // Starts from a default `TPage`, so values a previous test left in the shared page setup
        // can't change the table.
        report::PageSetup() = report::TPage{};
        prg().prgpfad = dir.path() + "/";
        prg().dfvpfad = dir.path() + "/DruckFV/";
        prg().tbfpfad = dir.path() + "/TBF/";
        prg().aktprojekt = dir.path() + "/00001/";
        prg().isarchiv = false;
        prg().letztedfv.clear();
        Fs::makePath(prg().dfvpfad + "Bilder");
        Fs::makePath(prg().tbfpfad);
        // Row 1 fills columns A and B and row 2 fills B and D. Column A ("Stoffnummer") therefore
        // has only "GS-1", which is what the run without that column must lose.
        dir.write("00001/apinfo.dat", "[Arbeitssystem]\r\naplatz=Lackiererei\r\n");
        dir.write("00001/AAAA0001.tre", "[~Baumknoten]\r\nanzahl=0\r\n");
        dir.write("00001/AAAA0001.dat",
                  "[Kopfdaten]\r\nbewertung=0\r\n[GStoffTabelle]\r\nLines=2\r\nZelleA1=GS-1\r\n"
                  "ZelleB1=Aceton\r\nZelleB2=Benzol\r\nZelleD2=S2\r\n");
    }
    void TearDown() override
    {
        prg() = saved;
        report::PageSetup() = savedPage;
    }

    // Runs the dialog to PDF with only the substance table (when `substances`) or only the
    // hazard table; returns the text of the landscape PDF.
    QString landscapeText(bool substances, bool withNumbers)
    {
        // The scripted services answer each message box in the order they are expected.
        // `allUsed()` at the end checks that each expected message was asked.
        ScriptedServices ui;
        const QString qf = prg().aktprojekt + "PDF/Protokoll_QF.pdf";
        // Removing the old file first makes the size check below prove that this run wrote it.
        QFile::remove(qf);
        TFProtokollDlg d;
        d.druckdatei = "AAAA0001";
        d.ispdf = true;
        d.show();
        // All elements and the LMM part go off first. Then exactly one landscape table is switched
        // on, so the landscape PDF holds only the chosen table.
        for (QCheckBox* b : d.CheckBoxElement)
            b->setChecked(false);
        d.CheckBoxLMM->setChecked(false);
        d.CheckBoxElement[report::ElemSubstances]->setChecked(substances);
        d.CheckBoxElement[report::ElemHazards]->setChecked(!substances);
        // Column 1 ("Stoffnummer") off or on; the name and the level have entries.
        d.CheckListBoxGefStoffe->item(0)->setCheckState(withNumbers ? Qt::Checked : Qt::Unchecked);
        d.BtnErstellenClick();
        EXPECT_GT(QFileInfo(qf).size(), 0);
        // The checkbox changes above mark the format as changed, so closing asks this question.
        // `mrNo` closes without saving the format.
        ui.expectMessage("Wollen Sie die Änderungen im aktuellen Druckformat speichern ?", mrNo);
        d.close();
        EXPECT_TRUE(ui.allUsed());
        return test::pdfText(qf);
    }

    TempDir dir;
    TPrgSettings saved;
    report::TPage savedPage;
};

} // namespace

TEST_F(SubstanceTablePdfTest, TheChosenColumnsAndEveryRowReachTheLandscapePdf)
{
    // With the number column on, the PDF holds the position column, the three columns that have
    // entries, and both rows' cells.
    QString text = landscapeText(true, true);
    EXPECT_TRUE(text.contains("Gefahrstoffe"));
    EXPECT_TRUE(text.contains("Pos."));
    EXPECT_TRUE(text.contains("Stoffnummer"));
    EXPECT_TRUE(text.contains("Stoffname"));
    EXPECT_TRUE(text.contains("Schutzstufe"));
    EXPECT_TRUE(text.contains("GS-1"));
    EXPECT_TRUE(text.contains("Aceton"));
    EXPECT_TRUE(text.contains("Benzol"));
    EXPECT_TRUE(text.contains("S2"));

    // With column 1 off, its heading and its only entry "GS-1" are gone while row 2 still prints.
    text = landscapeText(true, false);
    EXPECT_FALSE(text.contains("Stoffnummer"));
    EXPECT_FALSE(text.contains("GS-1"));
    EXPECT_TRUE(text.contains("Benzol"));

    // With only the hazard table chosen, no substance name reaches the landscape PDF.
    text = landscapeText(false, true);
    EXPECT_FALSE(text.contains("Benzol"));
}

/*
 * Tests the protocol print job window, which writes the portrait and landscape PDF files of an
 * assessment. The fixture points the global settings at a temporary directory, writes a
 * work-system file and one assessment, and fills `report::PageSetup()` with PDF mode, no LMM part,
 * both target files and a page-number footer cell. Each test builds a `TFDruckeRaveProtokoll`,
 * sets `bewertungsid` and `fuerpdf`, and calls `Run()`. The resulting files are then read back
 * through the PDF helpers. TearDown restores both globals, which the default member initializers
 * copied before SetUp changed them.
 */
#include "gui/protocol/TFDruckeRaveProtokoll.h"

#include "PdfTools.h"
#include "ScriptedServices.h"
#include "TempDir.h"
#include "app/PrgSettings.h"
#include "platform/Cp1252.h"
#include "report/PageSetup.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

namespace {

class ProtocolJobWindow : public ::testing::Test {
protected:
    TempDir dir;
    // These copies are taken when the fixture is built, before SetUp overwrites the globals.
    // TearDown puts them back.
    TPrgSettings saved = prg();
    report::TPage savedPage = report::PageSetup();

    void SetUp() override
    {
        prg().aktprojekt = dir.path() + QStringLiteral("/daten/00001/");
        prg().dfvpfad = dir.path() + QStringLiteral("/DruckFV/");
        prg().vorlagenpfad = dir.path() + QStringLiteral("/Vorlagen/");
        prg().isarchiv = false;
        // The work-system name holds an umlaut, so the file is written CP1252-encoded as the job
        // reads it.
        dir.write(QStringLiteral("daten/00001/apinfo.dat"),
                  Cp1252::encode(QStringLiteral("[Arbeitssystem]\r\nAPlatz=Dreherei Süd\r\n")));
        dir.write(QStringLiteral("daten/00001/AB12CD34.dat"),
                  "[Kopfdaten]\r\ndatum=01.02.2026\r\n");
        report::TPage& p = report::PageSetup();
        p = report::TPage();
        p.fuerpdf = true;
        p.lmmdrucken = false;
        p.pdfhochformatdatei = prg().aktprojekt + QStringLiteral("PDF/Protokoll_HF.pdf");
        p.pdfquerformatdatei = prg().aktprojekt + QStringLiteral("PDF/Protokoll_QF.pdf");
        // The footer cell prints the page number. The "Seite N" check in the first test depends on
        // it.
        p.footertype = {report::CellPage, 0, 0};
    }
    void TearDown() override
    {
        prg() = saved;
        report::PageSetup() = savedPage;
    }
};

} // namespace

TEST_F(ProtocolJobWindow, WritesBothPdfsAndNumbersOnAfterThePortraitPages)
{
    ScriptedServices services;
    TFDruckeRaveProtokoll job;
    EXPECT_EQ(job.windowTitle(), QStringLiteral("VELOR - Druckfortschritt"));
    EXPECT_EQ(job.BtnAbbruch->text(), QStringLiteral("Abbruch"));
    job.bewertungsid = QStringLiteral("AB12CD34");
    job.fuerpdf = true;
    // `Run()` returns true on success. The progress bar then stands at 100 and the subtitle shows
    // the landscape step as the last one done.
    ASSERT_TRUE(job.Run());
    EXPECT_EQ(job.bewdatei, prg().aktprojekt + QStringLiteral("AB12CD34.dat"));
    EXPECT_EQ(job.ProgressBar1->value(), 100);
    EXPECT_EQ(job.LabelFunktionSub->text(), report::kSubtitleLandscape);
    const QString hf = prg().aktprojekt + QStringLiteral("PDF/Protokoll_HF.pdf");
    const QString qf = prg().aktprojekt + QStringLiteral("PDF/Protokoll_QF.pdf");
    // The portrait page count comes from the PDF's own info and must equal `letztedruckseite`. The
    // landscape pages number on from there: with 3 portrait pages the landscape PDF must show
    // "Seite 4".
    const int portraitPages = test::pdfInfoField(hf, QStringLiteral("Pages")).toInt();
    EXPECT_EQ(job.letztedruckseite, portraitPages);
    EXPECT_TRUE(test::pdfText(qf).contains(QStringLiteral("Seite %1").arg(portraitPages + 1)));
}

TEST_F(ProtocolJobWindow, AbbruchStopsAndARefusedPathIsReported)
{
    ScriptedServices services;
    TFDruckeRaveProtokoll job;
    // A disabled button ignores `click()`, so it is enabled first. The handler sets `abbruch`,
    // disables the button and shows the waiting text.
    job.BtnAbbruch->setEnabled(true);
    job.BtnAbbruch->click();
    EXPECT_TRUE(job.abbruch);
    EXPECT_FALSE(job.BtnAbbruch->isEnabled());
    EXPECT_EQ(job.LabelFunktion->text(), QStringLiteral("Abbruch durch Benutzer ... bitte warten"));

    // Both parts get the same file. `Run()` reports this and returns false before anything is
    // drawn, so the portrait file is never created.
    report::PageSetup().pdfquerformatdatei = report::PageSetup().pdfhochformatdatei;
    services.expectMessage(QStringLiteral("dieselbe PDF-Datei"));
    TFDruckeRaveProtokoll second;
    second.bewertungsid = QStringLiteral("AB12CD34");
    second.fuerpdf = true;
    EXPECT_FALSE(second.Run());
    EXPECT_FALSE(QFile::exists(report::PageSetup().pdfhochformatdatei));
}

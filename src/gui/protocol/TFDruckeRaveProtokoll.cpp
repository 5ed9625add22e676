/*
 * A progress dialog drives one protocol run and also serves as the report::ProtocolProgress sink
 * for the drawing code. Run() reads PageSetup and decides whether a portrait and a landscape part
 * are needed. When fuerpdf is set, it prepares the PDF files first. It then shows the window,
 * draws through report::DrawProtocol with this object as the callback, hides the window and passes
 * each drawn part to RunOutputJob. While drawing runs, subtitle, step and cancelled are called
 * back. The cancel button, the close box and Escape only set abbruch, which cancelled() reports so
 * that the drawing can stop. bewertungsid, fuerpdf and MassnItemList must be set before Run().
 */
#include "gui/protocol/TFDruckeRaveProtokoll.h"

#include "app/PrgSettings.h"
#include "gui/common/HourglassCursor.h"
#include "gui/report/ReportOutput.h"
#include "platform/Services.h"
#include "report/PageSetup.h"
#include "report/protocol/ProtocolPdfPaths.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace velor {

TFDruckeRaveProtokoll::TFDruckeRaveProtokoll(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FDruckeRaveProtokoll"));
    setWindowTitle(QStringLiteral("VELOR - Druckfortschritt"));
    auto* layout = new QVBoxLayout(this);
    LabelFunktion = new QLabel(this);
    LabelFunktion->setObjectName(QStringLiteral("LabelFunktion"));
    LabelFunktionSub = new QLabel(this);
    LabelFunktionSub->setObjectName(QStringLiteral("LabelFunktionSub"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    BtnAbbruch = new QPushButton(QStringLiteral("Abbruch"), this);
    BtnAbbruch->setObjectName(QStringLiteral("BtnAbbruch"));
    BtnAbbruch->setEnabled(false);
    layout->addWidget(LabelFunktion);
    layout->addWidget(LabelFunktionSub);
    layout->addWidget(ProgressBar1);
    layout->addWidget(BtnAbbruch, 0, Qt::AlignHCenter);
    setMinimumWidth(420);
    connect(BtnAbbruch, &QPushButton::clicked, this, &TFDruckeRaveProtokoll::BtnAbbruchClick);
}

void TFDruckeRaveProtokoll::subtitle(const QString& text)
{
    LabelFunktionSub->setText(text);
    // hochformat is false only for exactly report::kSubtitleLandscape; any other subtitle counts
    // as the portrait part.
    hochformat = text != report::kSubtitleLandscape;
}

void TFDruckeRaveProtokoll::step(const QString& text, int percent)
{
    // An empty text keeps the current line. After a cancel, the red cancel message stays and later
    // step texts no longer replace it.
    if (!text.isEmpty() && !abbruch)
        LabelFunktion->setText(text);
    // The cancel button becomes usable only when this exact step text arrives, and never again
    // once abbruch is set.
    if (text == QStringLiteral("Stelle Verbindung zum Drucker her ..."))
        BtnAbbruch->setEnabled(!abbruch);
    // The percentage is clamped, so 130 shows as 100 and -5 as 0.
    ProgressBar1->setValue(std::clamp(percent, 0, 100));
    // Drawing runs on the GUI thread, so this call is what repaints the window and lets a click on
    // "Abbruch" reach BtnAbbruchClick.
    QCoreApplication::processEvents();
}

bool TFDruckeRaveProtokoll::cancelled() const
{
    return abbruch;
}

void TFDruckeRaveProtokoll::BtnAbbruchClick()
{
    BtnAbbruch->setEnabled(false);
    // Only the flag is set here. The drawing code notices it through cancelled() at its next
    // check.
    abbruch = true;
    LabelFunktion->setText(QStringLiteral("Abbruch durch Benutzer ... bitte warten"));
    LabelFunktion->setStyleSheet(QStringLiteral("color: red"));
}

void TFDruckeRaveProtokoll::closeEvent(QCloseEvent* event)
{
    // The run ends through "Abbruch", not through the window's close box.
    BtnAbbruchClick();
    // Ignoring the event keeps the window open; the close box acts as a cancel request instead.
    event->ignore();
}

void TFDruckeRaveProtokoll::reject()
{
    // QDialog::reject is not called, so Escape also only requests a cancel and the dialog stays
    // open.
    BtnAbbruchClick();
}

bool TFDruckeRaveProtokoll::Run()
{
    TPrgSettings& s = prg();
    report::TPage page = report::PageSetup();
    page.fuerpdf = fuerpdf;
    QStringList nodes = MassnItemList;
    // A node list means only the landscape hazard table is drawn: portrait is skipped and
    // landscape is forced on, whatever the page's elements.
    const bool portrait = nodes.isEmpty() && page.anyPortraitElement();
    const bool landscape = !nodes.isEmpty() || page.anyLandscapeElement();
    if (fuerpdf) {
        const report::ProtocolPdfPlace place{s.aktprojekt, s.isarchiv, s.archivpfad};
        // A non-empty text from PrepareProtocolPdfs is shown, and Run returns false before the
        // window is ever shown.
        const QString problem = report::PrepareProtocolPdfs(page, portrait, landscape, place);
        if (!problem.isEmpty()) {
            services().error(problem);
            return false;
        }
    }

    show();
    LabelFunktion->setText(QStringLiteral("Lade die Bewertung der Gefährdungen ..."));
    // Lets the window and its first line paint before the reading below blocks the event loop.
    QCoreApplication::processEvents();
    report::ProtocolDocuments docs;
    {
        HourglassCursor busy;
        const report::ProtocolSources sources = report::ProtocolSources::read(
            s.aktprojekt, bewertungsid, s.dfvpfad, s.vorlagenpfad, services().now().date());
        bewdatei = sources.bewdatei;
        // The method found in the assessment is written into the program settings.
        s.bewertung = sources.method;
        docs = report::DrawProtocol(page, sources, nodes, *this);
    }
    letztedruckseite = docs.letztedruckseite;
    // akt_seitennr holds the page count of the landscape part when it ran, otherwise the portrait
    // count. For example, 12 portrait and 5 landscape pages give 5; 12 portrait pages and no
    // landscape give 12.
    akt_seitennr =
        docs.landscapeRan ? static_cast<int>(docs.landscape.pages.size()) : letztedruckseite;
    // Cancelling is only checked during drawing, so the button is disabled and the window hidden
    // before output starts.
    BtnAbbruch->setEnabled(false);
    hide();

    bool ok = true;
    // The job call comes first in `&&`, so the landscape job still runs after a failed portrait
    // job; ok ends false if either job fails.
    if (docs.portraitRan)
        ok = RunOutputJob(report::ProtocolOutputJob(page, true), std::move(docs.portrait),
                          parentWidget()) &&
             ok;
    if (docs.landscapeRan)
        ok = RunOutputJob(report::ProtocolOutputJob(page, false), std::move(docs.landscape),
                          parentWidget()) &&
             ok;
    return ok;
}

} // namespace velor

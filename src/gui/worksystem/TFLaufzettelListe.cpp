/*
 * Lists every routing slip found below stammpfad in a read-only grid, with a status colour in the
 * first column derived from the follow-up day against today. The first show runs FormShow, which
 * scans with ScanRoutingSlips behind a progress window and keeps the entries in m_slips in row
 * order, so a row index also selects its entry. OK or a double click checks the work system's
 * lock, copies the slip's project, assessment, description and date to the public fields and
 * closes with mrOk. Copy, print and PDF act on the grid as shown.
 */
#include "gui/worksystem/TFLaufzettelListe.h"

#include "app/PrgSettings.h"
#include "gui/common/FitGridColumns.h"
#include "gui/common/ScreenSize.h"
#include "gui/common/TFFortschr.h"
#include "gui/report/TablePrint.h"
#include "gui/worksystem/GridClipboard.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"
#include "worksystem/WorkSystemLifecycle.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

namespace velor {
namespace {

// Row colour per status: pale yellow, pale red or pale green; None and any other value give white.
QColor statusColour(SlipStatus status)
{
    switch (status) {
    case SlipStatus::Aktuell:
        return QColor(255, 255, 200);
    case SlipStatus::Vorbei:
        return QColor(255, 200, 200);
    case SlipStatus::HatNochZeit:
        return QColor(200, 255, 200);
    case SlipStatus::None:
        break;
    }
    return QColor(Qt::white);
}

// Resolves the path and takes its directory form, so two spellings of one directory compare equal;
// empty input stays empty.
QString normalisedDir(const QString& dir)
{
    return dir.isEmpty() ? QString() : Path::dir(Fs::resolve(dir));
}

} // namespace

TFLaufzettelListe::TFLaufzettelListe(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FLaufzettelListe"));
    setWindowTitle(QStringLiteral("Laufzettel aller Projekte"));
    auto* layout = new QVBoxLayout(this);

    // Five read-only columns; BtnOKClick reads the lock text from column 4, "Zugriff".
    StringGrid1 = new QTableWidget(0, 5, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setHorizontalHeaderLabels(
        {QStringLiteral(" Status "), QStringLiteral(" Wiedervorlage"),
         QStringLiteral(" Arbeitssystem "), QStringLiteral(" Bewertung "),
         QStringLiteral(" Zugriff ")});
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setFont(TableFont());
    StringGrid1->horizontalHeader()->setFont(TableFont());
    StringGrid1->verticalHeader()->setDefaultSectionSize(static_cast<int>(
        std::lround(1.3 * QFontMetrics(TableFont()).boundingRect(QStringLiteral("Gg")).height())));
    layout->addWidget(StringGrid1, 1);

    auto* buttons = new QHBoxLayout;
    // Buttons land in the row in the order they are made; none is an auto-default.
    auto make = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setDefault(false);
        buttons->addWidget(b);
        return b;
    };
    BtnOK = make("BtnOK", QStringLiteral("Bewertung öffnen"));
    BtnAbbrechen = make("BtnAbbrechen", QStringLiteral("Abbrechen"));
    buttons->addStretch(1);
    BtnDrucken = make("BtnDrucken", QStringLiteral("Drucken ..."));
    BtnPDF = make("BtnPDF", QStringLiteral("PDF-Dokument"));
    BtnKopieren = make("BtnKopieren", QStringLiteral("&Kopieren"));
    // OK is the one default button: Return confirms.
    BtnOK->setDefault(true);
    layout->addLayout(buttons);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    Panel0 = new QLabel(StatusBar1);
    Panel1 = new QLabel(StatusBar1);
    Panel2 = new QLabel(StatusBar1);
    // Panel 0 carries a message, panel 1 the count and panel 2, which stretches, the data root.
    Panel0->setMinimumWidth(160);
    Panel1->setMinimumWidth(120);
    int i = 0;
    for (QLabel* p : {Panel0, Panel1, Panel2}) {
        p->setObjectName(QStringLiteral("StatusPanel%1").arg(i++));
        p->setFrameShape(QFrame::StyledPanel);
        StatusBar1->addWidget(p, p == Panel2 ? 1 : 0);
    }
    layout->addWidget(StatusBar1);

    connect(BtnOK, &QPushButton::clicked, this, &TFLaufzettelListe::BtnOKClick);
    connect(BtnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnKopieren, &QPushButton::clicked, this, &TFLaufzettelListe::BtnKopierenClick);
    connect(BtnDrucken, &QPushButton::clicked, this, &TFLaufzettelListe::BtnDruckenClick);
    connect(BtnPDF, &QPushButton::clicked, this, &TFLaufzettelListe::BtnPDFClick);
    // A double click works like "Bewertung öffnen".
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, &TFLaufzettelListe::BtnOKClick);

    resizeToScreen(this, 0.9, 0.8);
}

void TFLaufzettelListe::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown)
        FormShow();
}

// Today is taken once as a day number, so every row is judged against the same day. The inner
// block ends the progress window before the status panels are filled and the empty-list message
// appears.
void TFLaufzettelListe::FormShow()
{
    m_shown = true;
    const int today = dayNumberOf(services().today());
    {
        TFFortschr progress(this);
        progress.setCancelEnabled(false);
        progress.start(QStringLiteral("Laufzettel auflisten"));
        progress.setSubHeading(QStringLiteral("Durchsuche Projekte ... "));
        progress.setPosition(0);
        TLaufzettelScanProgress report;
        // Scan callbacks: counting candidates moves the bar to 10 %, checking slips to 20 %, and
        // later steps set their own text and percentage; processEvents keeps the window redrawn
        // during the scan.
        report.candidates = [&](int n) {
            progress.setSubHeading(QStringLiteral("Suche nach Projektverzeichnissen (%1)").arg(n));
            progress.setPosition(10);
            progress.processEvents();
        };
        report.slips = [&](int n) {
            progress.setSubHeading(QStringLiteral("Überprüfe auf Laufzetteleinträge (%1)").arg(n));
            progress.setPosition(20);
            progress.processEvents();
        };
        report.step = [&](const QString& text, int percent) {
            progress.setSubHeading(text);
            progress.setPosition(percent);
            progress.processEvents();
        };
        m_slips = ScanRoutingSlips(stammpfad, report);
        // The progress window is finished before the message box opens.
        if (m_slips.empty()) {
            progress.finish();
            services().information(QStringLiteral("Es sind keine Laufzettel vorhanden."));
        } else {
            const int n = int(m_slips.size());
            StringGrid1->setRowCount(n);
            for (int r = 0; r < n; ++r) {
                // SlipListRow gives the row texts; only column 0 is coloured by status.
                const QStringList cells = SlipListRow(m_slips[size_t(r)], today);
                for (int c = 0; c < cells.size(); ++c) {
                    auto* item = new QTableWidgetItem(cells.at(c));
                    if (c == 0)
                        item->setBackground(
                            statusColour(SlipStatusOf(m_slips[size_t(r)].wiedervorlage, today)));
                    StringGrid1->setItem(r, c, item);
                }
                // Filling runs the bar from 60 to 100 %; e.g. with 4 slips the rows set 70, 80, 90
                // and 100.
                progress.setPosition(60 + 40 * (r + 1) / n);
                progress.processEvents();
            }
            FitGridColumns(StringGrid1);
            progress.finish();
        }
    }
    Panel0->clear();
    Panel1->setText(QString::number(StringGrid1->rowCount()) + QStringLiteral(" Laufzettel"));
    Panel2->setText(u' ' + stammpfad);
    // With no rows, open, print, PDF and copy are disabled and nothing is selected.
    if (StringGrid1->rowCount() == 0) {
        for (QPushButton* b : {BtnOK, BtnDrucken, BtnPDF, BtnKopieren})
            b->setEnabled(false);
        Panel0->setText(QStringLiteral(" Keine Laufzettel gefunden."));
        services().information(QStringLiteral("Es können keine Laufzettel gefunden werden."));
        return;
    }
    // The first row is selected so OK works at once.
    StringGrid1->selectRow(0);
}

// The program's own work system is the archive path when an archive is open, otherwise the open
// project; when that is empty, no slip counts as its own.
bool TFLaufzettelListe::isOwnWorkSystem(const TLaufzettelEintrag& slip)
{
    const TPrgSettings& s = prg();
    const QString own = s.isarchiv ? s.archivpfad : s.aktprojekt;
    return !own.isEmpty() && normalisedDir(own) == normalisedDir(slip.verzeichnis);
}

// The current row must index m_slips and the grid must be enabled.
void TFLaufzettelListe::BtnOKClick()
{
    const int row = StringGrid1->currentRow();
    if (row < 0 || row >= int(m_slips.size()) || !StringGrid1->isEnabled()) {
        services().information(QStringLiteral("Bitte wählen Sie erst einen Laufzettel aus."));
        return;
    }
    const TLaufzettelEintrag& slip = m_slips[size_t(row)];
    // The lock of the work system this program has open is its own. Another user's lock
    // counts as listed, or when it appeared since the list was built.
    const QTableWidgetItem* access = StringGrid1->item(row, 4);
    // Locked when the list showed " in Benutzung" when it was built, or when IsLocked reports a
    // lock now.
    const bool locked =
        (access && access->text() == QStringLiteral(" in Benutzung")) || IsLocked(slip.verzeichnis);
    if (locked && !isOwnWorkSystem(slip)) {
        services().information(
            QStringLiteral("Das Arbeitssystem dieses Laufzettels wird im Moment von einem "
                           "Benutzer verwendet.\r\n\r\nSie können erst zugreifen, wenn der "
                           "andere Benutzer es freigegeben hat."));
        return;
    }
    // Outputs read by the caller after mrOk.
    projekt = slip.projekt;
    bewertung = slip.bewertung;
    beschr = slip.beschreibung;
    datum = slip.datum;
    done(mrOk);
}

void TFLaufzettelListe::BtnKopierenClick()
{
    CopyGridToClipboard(StringGrid1);
}

// zielformat 0 prints and 1 makes a PDF; the layout is kept under "Laufzetteltabelle" in
// laufztab.cfg in the dfvpfad directory.
void TFLaufzettelListe::print(int zielformat)
{
    TablePrintRequest request;
    request.zielformat = zielformat;
    request.settingsFile = Path::join(prg().dfvpfad, QStringLiteral("laufztab.cfg"));
    request.entry = QStringLiteral("Laufzetteltabelle");
    request.header = QStringLiteral("Übersicht aller Laufzettel");
    request.caption = QStringLiteral("Übersicht: Laufzettel");
    PrintTable(StringGrid1, request, this);
}

void TFLaufzettelListe::BtnDruckenClick()
{
    print(0);
}

void TFLaufzettelListe::BtnPDFClick()
{
    print(1);
}

} // namespace velor

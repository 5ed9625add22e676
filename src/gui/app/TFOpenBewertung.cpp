/*
 * Shows the assessments of one work-system directory, or its archives in archive mode, in a
 * read-only table with single-row selection, and reports the user's pick. The caller sets
 * projektpfad, statusText and archivsuche after construction; the list is built on the first show,
 * so those inputs take effect. Every way out goes through done(), which copies the current row
 * into the output fields before closing with OK, Yes ("in Merkzettel") or Cancel. Printing and
 * copying work on the table as it is displayed.
 */
#include "gui/app/TFOpenBewertung.h"

#include "app/PrgSettings.h"
#include "gui/common/FitGridColumns.h"
#include "gui/report/TablePrint.h"
#include "platform/Path.h"
#include "platform/Services.h"
#include "worksystem/WorkSystemLifecycle.h"

#include "gui/common/ScreenSize.h"
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

namespace velor {

// Builds the four-column assessment layout; loadList switches to six columns when archive mode is
// set.
TFOpenBewertung::TFOpenBewertung(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FOpenBewertung"));
    setWindowTitle(QStringLiteral(" Bewertung öffnen"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Bitte wählen Sie Ihre Bewertung aus"), this);
    m_heading = heading;
    heading->setObjectName(QStringLiteral("LabelUeberschrift"));
    QFont hf = heading->font();
    hf.setBold(true);
    heading->setFont(hf);
    layout->addWidget(heading);

    StringGrid1 = new QTableWidget(0, 4, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setHorizontalHeaderLabels(
        {QStringLiteral("Kodierung"), QStringLiteral("Beschreibung"), QStringLiteral("Bewertung"), QStringLiteral("Stand")});
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->verticalHeader()->hide();
    StringGrid1->horizontalHeader()->setStretchLastSection(true);
    StringGrid1->setFont(TableFont());
    layout->addWidget(StringGrid1, 1);

    auto* buttons = new QHBoxLayout;
    // The buttons are not auto-default, so Return triggers only BtnOK, which is made the default
    // below.
    auto make = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    BtnOK = make("BtnOK", QStringLiteral("OK"));
    BtnMerkzettel = make("BtnMerkzettel", QStringLiteral("in Merkzettel"));
    BtnCancel = make("BtnCancel", QStringLiteral("Abbrechen"));
    buttons->addStretch(1);
    BtnDrucken = make("BtnDrucken", QStringLiteral("Drucken ..."));
    BtnKopieren = make("BtnKopieren", QStringLiteral("&Kopieren"));
    BtnOK->setDefault(true);
    layout->addLayout(buttons);

    LabelStatus = new QLabel(this);
    LabelStatus->setObjectName(QStringLiteral("StatusBar1"));
    LabelStatus->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(LabelStatus);

    connect(BtnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(BtnMerkzettel, &QPushButton::clicked, this, [this] { done(mrYes); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(BtnKopieren, &QPushButton::clicked, this, &TFOpenBewertung::BtnKopierenClick);
    connect(BtnDrucken, &QPushButton::clicked, this, &TFOpenBewertung::BtnDruckenClick);
    // A double click closes like OK; the clicked row is then the current row that done() reads.
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this] { done(mrOk); });

    // The height starts at 400 pixels before the dialog is fitted to the screen.
    resize(width(), 400);
    resizeToScreen(this, 0.8, 0);
}

// The list is loaded once, on the first show, after the caller has set the inputs; later shows
// keep the table as it is.
void TFOpenBewertung::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_loaded)
        loadList();
}

// Archive mode shows archive, code, description, assessment, date and archiving date; otherwise
// code, description, assessment and date. An empty list disables the grid and every button that
// needs a row, and tells the user why. Otherwise row 0 is selected, so OK works at once.
void TFOpenBewertung::loadList()
{
    m_loaded = true;
    LabelStatus->setText(statusText);
    std::vector<QStringList> rows;
    if (archivsuche) {
        setWindowTitle(QStringLiteral(" Archiv öffnen"));
        m_heading->setText(QStringLiteral("  Bitte wählen Sie Ihr Archiv aus:"));
        BtnMerkzettel->setEnabled(false);
        StringGrid1->setColumnCount(6);
        StringGrid1->setHorizontalHeaderLabels({QStringLiteral("Archiv"), QStringLiteral("Kodierung"),
                                                QStringLiteral("Beschreibung"), QStringLiteral("Bewertung"),
                                                QStringLiteral("Stand"), QStringLiteral("Archiviert am")});
        for (const TArchivZeile& z : ArchiveRows(projektpfad))
            rows.push_back({z.archiv, z.bewertung.kodierung, z.bewertung.beschreibung, z.bewertung.bewertung,
                            z.bewertung.stand, z.archiviert});
    } else {
        for (const TBewertungZeile& z : AssessmentRows(projektpfad))
            rows.push_back({z.kodierung, z.beschreibung, z.bewertung, z.stand});
    }
    StringGrid1->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const QStringList& cells = rows[static_cast<size_t>(r)];
        for (int c = 0; c < cells.size(); ++c)
            StringGrid1->setItem(r, c, new QTableWidgetItem(cells.at(c)));
    }
    FitGridColumns(StringGrid1);
    // In archive mode "in Merkzettel" was disabled above already; the disabled grid also stops
    // done() from taking outputs from the empty table.
    if (rows.empty() && archivsuche) {
        StringGrid1->setEnabled(false);
        BtnOK->setEnabled(false);
        BtnDrucken->setEnabled(false);
        BtnKopieren->setEnabled(false);
        LabelStatus->setText(QStringLiteral(" Keine Archive gefunden."));
        services().information(QStringLiteral("Dieses Arbeitssystem hat keine Archive."));
        return;
    }
    if (rows.empty()) {
        StringGrid1->setEnabled(false);
        BtnOK->setEnabled(false);
        BtnMerkzettel->setEnabled(false);
        BtnDrucken->setEnabled(false);
        BtnKopieren->setEnabled(false);
        LabelStatus->setText(QStringLiteral(" Keine Bewertungen gefunden."));
        services().information(QStringLiteral(
            "Es können keine Bewertungen gefunden werden. Bitte legen Sie erst eine neue Bewertung an."));
        return;
    }
    StringGrid1->selectRow(0);
}

void TFOpenBewertung::BtnDruckenClick()
{
    DirectPrintTable(StringGrid1, Path::join(prg().dfvpfad, QStringLiteral("bewertg.cfg")),
                     QStringLiteral("AS-Uebersicht"), QStringLiteral("Übersicht der Bewertungen"),
                     QStringLiteral("Übersicht der Bewertungen drucken"), true, this);
}

// Copies the header and every row as tab-separated lines, each ending in CRLF, with a missing cell
// as an empty field. E.g. two assessments give three lines of four fields.
void TFOpenBewertung::BtnKopierenClick()
{
    QStringList lines;
    QStringList header;
    for (int c = 0; c < StringGrid1->columnCount(); ++c)
        header.append(StringGrid1->horizontalHeaderItem(c)->text());
    lines.append(header.join(u'\t'));
    for (int r = 0; r < StringGrid1->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < StringGrid1->columnCount(); ++c)
            cells.append(StringGrid1->item(r, c) ? StringGrid1->item(r, c)->text() : QString());
        lines.append(cells.join(u'\t'));
    }
    QGuiApplication::clipboard()->setText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    services().information(QStringLiteral("Eine Kopie der Übersicht befindet sich in der Zwischenablage."));
}

// Runs for every result, Cancel included, so the outputs are filled whenever a row is current and
// the grid is enabled; callers tell the cases apart by the result. In archive mode the row must
// have its sixth cell, and auswahl gets the archive, abeschr the code, archivbeschr the
// description, astand the assessment column, archivstand the date and archivdatum the archiving
// date. Otherwise columns 0, 1 and 3 are taken and the assessment column is skipped. A disabled
// grid leaves the outputs as they were.
void TFOpenBewertung::done(int result)
{
    const int row = StringGrid1->currentRow();
    if (archivsuche && row >= 0 && StringGrid1->isEnabled() && StringGrid1->item(row, 5)) {
        auswahl = StringGrid1->item(row, 0)->text();
        abeschr = StringGrid1->item(row, 1)->text();
        archivbeschr = StringGrid1->item(row, 2)->text();
        astand = StringGrid1->item(row, 3)->text();
        archivstand = StringGrid1->item(row, 4)->text();
        archivdatum = StringGrid1->item(row, 5)->text();
    } else if (!archivsuche && row >= 0 && StringGrid1->isEnabled() && StringGrid1->item(row, 0)) {
        auswahl = StringGrid1->item(row, 0)->text();
        abeschr = StringGrid1->item(row, 1)->text();
        astand = StringGrid1->item(row, 3)->text();
    }
    QDialog::done(result);
}

} // namespace velor

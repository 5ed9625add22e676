/*
 * Shows one assessment's routing slip. It has a label-like header grid of work-system data, an
 * editable five-column revision grid, a follow-up date picked through a calendar dialog, and a
 * list of the work system's archives. The constructor only builds and wires widgets; the first
 * showEvent runs FormShow, which loads everything from the settings returned by prg(). Edits stay
 * in the grid until BtnOKClick collects every row and the follow-up day number and passes them to
 * WriteRoutingSlip; the dialog closes only when that succeeds. The m_loading counter keeps the
 * code's own cell writes from marking the dialog changed, and m_readOnly, taken from the archive
 * flag, blocks each editing path.
 */
#include "gui/worksystem/TFLaufzettel.h"

#include "app/PrgSettings.h"
#include "gui/common/DirtyMarker.h"
#include "gui/common/ErrorGuard.h"
#include "gui/common/FitGridColumns.h"
#include "gui/common/ScreenSize.h"
#include "gui/common/TFKalender.h"
#include "gui/report/TablePrint.h"
#include "gui/text/RunDialog.h"
#include "gui/worksystem/GridClipboard.h"
#include "platform/Path.h"
#include "platform/Services.h"
#include "worksystem/ApInfo.h"
#include "worksystem/RoutingSlip.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

namespace velor {
namespace {

// Column order of the revision grid; setRowCells, rowEmpty and save address cells by these indexes
// 0 to 4, and BtnNeuerEintragClick writes today's date into column 0.
const QStringList kColumns = {QStringLiteral(" Datum  "),
                              QStringLiteral(" Grund der Bearbeitung  "),
                              QStringLiteral(" Änderung(en)  "), QStringLiteral(" Bearbeiter  "),
                              QStringLiteral(" Kommentar  ")};
// Six archive columns, matching the six-cell loop in FormShow; a row from SlipArchiveRows with
// fewer entries gets empty cells through QStringList::value.
const QStringList kArchiveColumns = {
    QStringLiteral(" Archiv  "),       QStringLiteral(" Kodierung  "),
    QStringLiteral(" Beschreibung  "), QStringLiteral(" Bewertung  "),
    QStringLiteral(" Stand  "),        QStringLiteral(" Archiviert am  ")};

// Today from services() as day.month.year, the same format the follow-up edit uses.
QString todayText()
{
    return services().today().toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

// Builds the layout from top to bottom: header grid, revision grid, edit and date buttons, archive
// panel, OK and Abbrechen, status bar. No data is read here; FormShow does that on the first show.
TFLaufzettel::TFLaufzettel(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FLaufzettel"));
    setWindowTitle(QStringLiteral("Laufzettel"));
    auto* layout = new QVBoxLayout(this);

    // Three rows of label/value pairs drawn as plain text, with no headers, lines, frame, editing,
    // selection, focus, scroll bars or filled background.
    StringGridKopf = new QTableWidget(3, 4, this);
    StringGridKopf->setObjectName(QStringLiteral("StringGridKopf"));
    StringGridKopf->horizontalHeader()->hide();
    StringGridKopf->verticalHeader()->hide();
    StringGridKopf->setShowGrid(false);
    StringGridKopf->setFrameShape(QFrame::NoFrame);
    StringGridKopf->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGridKopf->setSelectionMode(QAbstractItemView::NoSelection);
    StringGridKopf->setFocusPolicy(Qt::NoFocus);
    StringGridKopf->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGridKopf->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGridKopf->setAutoFillBackground(false);
    StringGridKopf->viewport()->setAutoFillBackground(false);
    layout->addWidget(StringGridKopf);

    // Starts with one row so that an empty slip still shows a single blank line; setGridActive
    // decides whether it can be used.
    StringGrid1 = new QTableWidget(1, 5, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setHorizontalHeaderLabels(kColumns);
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setFont(TableFont());
    StringGrid1->horizontalHeader()->setFont(TableFont());
    StringGrid1->horizontalHeader()->setStretchLastSection(true);
    // Row height is 1.3 times the bounding box of "Gg" in the table font, e.g. 16 px gives 21.
    StringGrid1->verticalHeader()->setDefaultSectionSize(static_cast<int>(
        std::lround(1.3 * QFontMetrics(TableFont()).boundingRect(QStringLiteral("Gg")).height())));
    // Stretch 3 against the archive panel's 1, so the revisions get most of the spare height.
    layout->addWidget(StringGrid1, 3);

    auto* row = new QHBoxLayout;
    // No button becomes an auto-default, so Return never presses whichever button has focus; BtnOK
    // alone is made default below.
    auto make = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setDefault(false);
        return b;
    };
    BtnNeuerEintrag = make("BtnNeuerEintrag", QStringLiteral("Neuer Eintrag"));
    BtnEintragLoeschen = make("BtnEintragLoeschen", QStringLiteral("Eintrag löschen"));
    row->addWidget(BtnNeuerEintrag);
    row->addWidget(BtnEintragLoeschen);
    row->addSpacing(20);
    auto* label = new QLabel(QStringLiteral("Wiedervorlage:"), this);
    row->addWidget(label);
    EditWiedervorlage = new QLineEdit(this);
    EditWiedervorlage->setObjectName(QStringLiteral("EditWiedervorlage"));
    EditWiedervorlage->setReadOnly(true);
    EditWiedervorlage->setMaximumWidth(120);
    // Lets a left click on the read-only date field open the calendar as well (see eventFilter).
    EditWiedervorlage->installEventFilter(this);
    label->setBuddy(EditWiedervorlage);
    row->addWidget(EditWiedervorlage);
    SBtnKalender = make("SBtnKalender", QStringLiteral("..."));
    SBtnKalender->setToolTip(QStringLiteral("Wiedervorlage"));
    SBtnKalender->setMaximumWidth(32);
    row->addWidget(SBtnKalender);
    row->addStretch(1);
    BtnDrucken = make("BtnDrucken", QStringLiteral("Drucken ..."));
    BtnPDF = make("BtnPDF", QStringLiteral("PDF-Dokument"));
    BtnKopieren = make("BtnKopieren", QStringLiteral("&Kopieren"));
    row->addWidget(BtnDrucken);
    row->addWidget(BtnPDF);
    row->addWidget(BtnKopieren);
    layout->addLayout(row);

    PanelArchive = new QWidget(this);
    PanelArchive->setObjectName(QStringLiteral("PanelArchive"));
    auto* archiveLayout = new QVBoxLayout(PanelArchive);
    archiveLayout->setContentsMargins(0, 0, 0, 0);
    auto* archiveHeading = new QLabel(QStringLiteral("Vorhandene Archive"), PanelArchive);
    archiveHeading->setObjectName(QStringLiteral("LabelArchive"));
    QFont bold = archiveHeading->font();
    bold.setBold(true);
    archiveHeading->setFont(bold);
    archiveLayout->addWidget(archiveHeading);
    StringGridArchive = new QTableWidget(0, 6, PanelArchive);
    StringGridArchive->setObjectName(QStringLiteral("StringGridArchive"));
    StringGridArchive->setHorizontalHeaderLabels(kArchiveColumns);
    StringGridArchive->verticalHeader()->hide();
    StringGridArchive->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGridArchive->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGridArchive->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGridArchive->setFont(TableFont());
    StringGridArchive->horizontalHeader()->setStretchLastSection(true);
    archiveLayout->addWidget(StringGridArchive, 1);
    layout->addWidget(PanelArchive, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    BtnOK = make("BtnOK", QStringLiteral("OK"));
    BtnAbbrechen = make("BtnAbbrechen", QStringLiteral("Abbrechen"));
    // OK is the one default button: Return confirms from anywhere in the dialog.
    BtnOK->setDefault(true);
    bottom->addWidget(BtnOK);
    bottom->addWidget(BtnAbbrechen);
    layout->addLayout(bottom);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // Dirty marker in the status bar; FormShow clears it, user edits and the button handlers mark
    // it.
    Geaendert = new DirtyMarker(StatusBar1);
    PanelVerzeichnis = new QLabel(StatusBar1);
    PanelVerzeichnis->setObjectName(QStringLiteral("PanelVerzeichnis"));
    StatusBar1->addWidget(PanelVerzeichnis, 1);
    layout->addWidget(StatusBar1);

    connect(BtnNeuerEintrag, &QPushButton::clicked, this, &TFLaufzettel::BtnNeuerEintragClick);
    connect(BtnEintragLoeschen, &QPushButton::clicked, this,
            &TFLaufzettel::BtnEintragLoeschenClick);
    connect(SBtnKalender, &QPushButton::clicked, this, &TFLaufzettel::SBtnKalenderClick);
    connect(BtnKopieren, &QPushButton::clicked, this, &TFLaufzettel::BtnKopierenClick);
    connect(BtnDrucken, &QPushButton::clicked, this, &TFLaufzettel::BtnDruckenClick);
    connect(BtnPDF, &QPushButton::clicked, this, &TFLaufzettel::BtnPDFClick);
    connect(BtnOK, &QPushButton::clicked, this, &TFLaufzettel::BtnOKClick);
    connect(BtnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    // itemChanged also fires for setItem and setText done by code; while m_loading is above zero
    // those writes are the dialog's own and leave the marker alone.
    connect(StringGrid1, &QTableWidget::itemChanged, this, [this] {
        if (!m_loading)
            Geaendert->markChanged();
    });

    // Starts 560 px high, then resizeToScreen adapts the size to the screen.
    resize(width(), 560);
    resizeToScreen(this, 0.8, 0);
}

// FormShow runs only on the first show; it sets m_shown itself, so a later show, or a show after a
// test has already called FormShow, does not reload and throw away edits.
void TFLaufzettel::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown)
        FormShow();
}

// The slip lives in the open work-system directory as <bewertungsid>.dat; e.g. "B12" gives
// <aktprojekt>/B12.dat.
QString TFLaufzettel::datPath() const
{
    return Path::join(prg().aktprojekt, bewertungsid + QStringLiteral(".dat"));
}

// Fills all three grids and the date. m_loading stays raised for the whole body so none of these
// writes marks a change, and okpressed is reset for this showing.
void TFLaufzettel::FormShow()
{
    m_shown = true;
    ++m_loading;
    okpressed = false;
    const TPrgSettings& s = prg();
    // An open archive makes the whole dialog read-only.
    m_readOnly = s.isarchiv;

    // Work-system header: labels in the first and third column, bold values beside them.
    const TApInfo ap = ReadApInfo(s.aktprojekt);
    const QString blanks = QStringLiteral("   ");
    // Labels go in columns 0 and 2 and values in 1 and 3; the loop below makes the odd columns
    // bold. The three blanks after the left values leave a gap before the right labels once the
    // columns are fitted to their contents.
    const QString cells[3][4] = {
        {QStringLiteral("Arbeitsplatz:"),
         (ap.aplatz.isEmpty() ? QStringLiteral("(namenlos)") : ap.aplatz) + blanks,
         QStringLiteral("Arbeitsbereich:"), ap.abereich},
        {QStringLiteral("Betrieb / Werk:"), ap.betrieb + blanks, QStringLiteral("Kostenstelle:"),
         ap.kostenstelle},
        {QStringLiteral("Betriebsbereich:"), ap.bbereich + blanks,
         QStringLiteral("Besch.-Anforderg.:"), ap.beschaffenheit},
    };
    QFont bold = StringGridKopf->font();
    bold.setBold(true);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(cells[r][c]);
            if (c % 2 == 1)
                item->setFont(bold);
            StringGridKopf->setItem(r, c, item);
        }
    }
    StringGridKopf->resizeColumnsToContents();
    StringGridKopf->resizeRowsToContents();
    // The fixed height is the three row heights plus 2, e.g. 3 × 20 + 2 = 62, so the whole header
    // shows without scrolling.
    int kopfHeight = 2;
    for (int r = 0; r < 3; ++r)
        kopfHeight += StringGridKopf->rowHeight(r);
    StringGridKopf->setFixedHeight(kopfHeight);

    // Revisions and follow-up date. The date is read with or without rows.
    const TLaufzettel slip = ReadRoutingSlip(datPath());
    // At least one row: 3 stored rows give 3 grid rows, none gives one blank row, which
    // setGridActive(false) then greys out.
    StringGrid1->setRowCount(std::max<int>(1, int(slip.zeilen.size())));
    for (int r = 0; r < StringGrid1->rowCount(); ++r)
        setRowCells(r, r < int(slip.zeilen.size()) ? slip.zeilen[size_t(r)] : QStringList());
    m_wiedervorlage = slip.wiedervorlage;
    // SlipDialogDate yields no value for the stored number, and the field stays empty, when there
    // is no usable date.
    const auto date = SlipDialogDate(m_wiedervorlage);
    EditWiedervorlage->setText(date ? date->toString(QStringLiteral("dd.MM.yyyy")) : QString());
    setGridActive(!slip.zeilen.empty());
    FitGridColumns(StringGrid1);
    // Stretching is set again after fitting so the comment column keeps filling the remaining
    // width.
    StringGrid1->horizontalHeader()->setStretchLastSection(true);

    // The archives of the assessment's work system (in an archive: of the work system it
    // belongs to).
    const QString workSystem = s.isarchiv && !s.archivpfad.isEmpty() ? s.archivpfad : s.aktprojekt;
    const std::vector<QStringList> archives = SlipArchiveRows(workSystem);
    StringGridArchive->setRowCount(int(archives.size()));
    for (int r = 0; r < int(archives.size()); ++r)
        for (int c = 0; c < 6; ++c)
            StringGridArchive->setItem(r, c, new QTableWidgetItem(archives[size_t(r)].value(c)));
    FitGridColumns(StringGridArchive);
    StringGridArchive->horizontalHeader()->setStretchLastSection(true);
    StringGridArchive->setEnabled(!archives.empty());
    // The panel takes the heading and one and a half text lines per archive, at most half
    // of the dialog.
    const int textHeight = QFontMetrics(StringGridArchive->font()).height();
    // Archive rows are 1.5 text lines high, e.g. a 14 px font gives 21.
    const int rowHeight = int(std::lround(1.5 * textHeight));
    StringGridArchive->verticalHeader()->setDefaultSectionSize(rowHeight);
    // Fixed part of the panel: heading label, column header, both grid frames and 6 px.
    const int heading =
        PanelArchive->findChild<QLabel*>(QStringLiteral("LabelArchive"))->sizeHint().height() +
        StringGridArchive->horizontalHeader()->sizeHint().height() +
        2 * StringGridArchive->frameWidth() + 6;
    // Equal minimum and maximum pin the panel height: the fixed part plus one row per archive (at
    // least one), no more than half the dialog, no less than the fixed part plus one row. With a
    // fixed part of 50, rows of 21 and a 560 px dialog, 3 archives give 113 and 20 archives are
    // clamped to 280.
    const int wanted = heading + int(std::max<size_t>(1, archives.size())) * rowHeight;
    PanelArchive->setMaximumHeight(std::max(heading + rowHeight, std::min(wanted, height() / 2)));
    PanelArchive->setMinimumHeight(std::max(heading + rowHeight, std::min(wanted, height() / 2)));

    if (!ap.aplatz.isEmpty())
        setWindowTitle(QStringLiteral("Laufzettel - ") + ap.aplatz);
    // Read-only: the title says so, cells cannot be edited, and new entry, delete and calendar are
    // switched off. setGridActive has already left the delete button off for this case.
    if (m_readOnly) {
        setWindowTitle(windowTitle() + QStringLiteral(" [Archiv - nur lesen]"));
        StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
        BtnNeuerEintrag->setEnabled(false);
        BtnEintragLoeschen->setEnabled(false);
        SBtnKalender->setEnabled(false);
    }
    // Cleared after filling so that a freshly opened slip starts unchanged.
    Geaendert->clear();
    PanelVerzeichnis->setText(QStringLiteral(" Verzeichnis: ") + s.aktprojekt.toLower());
    --m_loading;
}

// Replaces all five cells of a row; missing list entries become empty text. m_loading is counted
// up rather than set, so this also works inside FormShow's own raised section.
void TFLaufzettel::setRowCells(int row, const QStringList& cells)
{
    ++m_loading;
    for (int c = 0; c < 5; ++c)
        StringGrid1->setItem(row, c, new QTableWidgetItem(cells.value(c)));
    --m_loading;
}

// A row counts as empty when each of its five cells is missing or has empty text.
bool TFLaufzettel::rowEmpty(int row) const
{
    for (int c = 0; c < 5; ++c)
        if (const QTableWidgetItem* item = StringGrid1->item(row, c);
            item && !item->text().isEmpty())
            return false;
    return true;
}

// An inactive grid is disabled and given the button background colour; print, PDF and copy follow
// it, and delete also needs write access.
void TFLaufzettel::setGridActive(bool active)
{
    StringGrid1->setEnabled(active);
    QPalette pal = StringGrid1->palette();
    pal.setColor(QPalette::Base, active ? QApplication::palette().color(QPalette::Base)
                                        : QApplication::palette().color(QPalette::Button));
    StringGrid1->setPalette(pal);
    for (QPushButton* b : {BtnDrucken, BtnPDF, BtnKopieren})
        b->setEnabled(active);
    BtnEintragLoeschen->setEnabled(active && !m_readOnly);
}

// Adds an entry dated today at the top. A greyed-out grid is first reset to one blank row and
// activated. A lone blank row takes the date itself instead of getting a new row above it, so the
// first entry leaves no empty line behind. The cursor then goes to the reason column, ready for
// typing.
void TFLaufzettel::BtnNeuerEintragClick()
{
    if (m_readOnly)
        return;
    if (!StringGrid1->isEnabled()) {
        StringGrid1->setRowCount(1);
        setRowCells(0, {});
        setGridActive(true);
    }
    // The date writes are not counted as edits here; the change is marked once at the end.
    ++m_loading;
    if (StringGrid1->rowCount() == 1 && rowEmpty(0)) {
        StringGrid1->item(0, 0)->setText(todayText());
    } else {
        // New entries always go to the top.
        StringGrid1->insertRow(0);
        setRowCells(0, {todayText()});
    }
    --m_loading;
    StringGrid1->setCurrentCell(0, 1);
    StringGrid1->setFocus();
    setGridActive(true);
    Geaendert->markChanged();
}

// Deletes the row of the current cell after a Yes. The last remaining row is cleared rather than
// removed, so the grid keeps one row, and once only that blank row is left the grid goes inactive;
// e.g. deleting the only entry greys the grid out.
void TFLaufzettel::BtnEintragLoeschenClick()
{
    if (m_readOnly)
        return;
    const int row = StringGrid1->currentRow();
    if (row < 0 || !StringGrid1->isEnabled()) {
        services().information(QStringLiteral(
            "Bitte markieren Sie eine Zelle in der Zeile, die Sie löschen möchten."));
        return;
    }
    if (services().messageBox(QStringLiteral("Wollen Sie den aktuellen Eintrag wirklich löschen ?"),
                              MsgIcon::Warning, MsgButtons::YesNoCancel) != mrYes)
        return;
    if (StringGrid1->rowCount() > 1)
        StringGrid1->removeRow(row);
    else
        setRowCells(0, {});
    Geaendert->markChanged();
    if (StringGrid1->rowCount() == 1 && rowEmpty(0))
        setGridActive(false);
}

// The calendar opens on the stored date, or today. OK with a valid date stores its day number;
// "No" or the no-date choice stores 0 and shows " - keine -"; any other result keeps the date. The
// marker is set after every close, a cancel included.
void TFLaufzettel::SBtnKalenderClick()
{
    if (m_readOnly)
        return;
    TFKalender dlg(this);
    dlg.setWindowTitle(QStringLiteral("Wiedervorlage"));
    const auto date = SlipDialogDate(m_wiedervorlage);
    dlg.aktdate = date ? *date : services().today();
    const int result = runDialog(dlg);
    if (result == mrOk && !dlg.nodate && dlg.aktdate.isValid()) {
        m_wiedervorlage = dayNumberOf(dlg.aktdate);
        EditWiedervorlage->setText(dlg.aktdate.toString(QStringLiteral("dd.MM.yyyy")));
    } else if (result == mrNo || dlg.nodate) {
        m_wiedervorlage = 0;
        EditWiedervorlage->setText(QStringLiteral(" - keine -"));
    }
    Geaendert->markChanged();
}

// A left-button release on the date field acts as a press of the calendar button, but only while
// that button is enabled, so read-only mode stays closed; the event is consumed.
bool TFLaufzettel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EditWiedervorlage && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && SBtnKalender->isEnabled()) {
        runGuarded([this] { SBtnKalenderClick(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFLaufzettel::BtnKopierenClick()
{
    CopyGridToClipboard(StringGrid1);
}

// zielformat 0 prints and 1 makes a PDF, as the two button handlers pass. The caption is the
// window title, which carries the workplace name and the archive note.
void TFLaufzettel::print(int zielformat)
{
    TablePrintRequest request;
    request.zielformat = zielformat;
    request.settingsFile = Path::join(prg().dfvpfad, QStringLiteral("laufzettel.cfg"));
    request.entry = QStringLiteral("Laufzettel");
    request.header = QStringLiteral("Historie der Änderungen");
    request.caption = windowTitle();
    PrintTable(StringGrid1, request, this);
}

void TFLaufzettel::BtnDruckenClick()
{
    print(0);
}

void TFLaufzettel::BtnPDFClick()
{
    print(1);
}

// Writes every grid row with all five cells, missing cells as empty text and a lone blank row
// included, together with the follow-up day number (0 for none). A failed write clears okpressed.
void TFLaufzettel::save()
{
    TLaufzettel slip;
    for (int r = 0; r < StringGrid1->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 5; ++c)
            cells.append(StringGrid1->item(r, c) ? StringGrid1->item(r, c)->text() : QString());
        slip.zeilen.push_back(cells);
    }
    slip.wiedervorlage = m_wiedervorlage;
    if (!WriteRoutingSlip(datPath(), slip))
        okpressed = false;
}

// okpressed is set before saving so that a failed write, or a failure caught by runGuarded, can
// clear it; the dialog then stays open.
void TFLaufzettel::BtnOKClick()
{
    // In an archive nothing is written: OK only closes.
    if (!m_readOnly) {
        okpressed = true;
        if (!runGuarded([this] { save(); }))
            okpressed = false;
        if (!okpressed)
            return; // the message was shown; the edits stay on the screen
    }
    done(mrOk);
}

} // namespace velor

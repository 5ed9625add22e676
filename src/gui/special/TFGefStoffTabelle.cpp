/*
 * Edit dialog for a table of rows whose cells are described by `SpaltenInfo`, with a linked-files
 * list, a free-text memo and a settings tab for visible columns and fonts. The first show loads
 * everything from the project's `bewertungsid.dat` file, through a `WorkingCopy` unless the
 * program is in archive mode. In archive mode there is no copy and all editing is disabled.
 * `m_rows` is the model and the grid is always rebuilt from it; cell edits flow back through
 * `cellEdited`. Row insert, delete and sort, and leaving the table tab, write to the working copy
 * and reload via `zwischenSpeichern`; `saveData` writes all parts and commits the copy.
 * `m_loading` suppresses change handlers during programmatic fills.
 */
#include "gui/special/TFGefStoffTabelle.h"

#include "app/PrgSettings.h"
#include "gui/common/DirtyMarker.h"
#include "gui/common/FitGridColumns.h"
#include "gui/common/ScreenSize.h"
#include "gui/report/TFSortNew.h"
#include "gui/report/TablePrint.h"
#include "gui/text/RunDialog.h"
#include "gui/text/TextModuleButtons.h"
#include "gui/worksystem/LinkedFileList.h"
#include "app/AppLocale.h"
#include "ini/IniFile.h"
#include "ini/KeyedFile.h"
#include "ini/LineList.h"
#include "ini/WorkingCopy.h"
#include "ini/WriteError.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"
#include "text/DocumentFormat.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <optional>
#include <stdexcept>

namespace velor {
namespace {

// Minimum number of grid lines, so even a short table shows empty lines to type into.
constexpr int kDefaultLines = 49;

QPushButton* button(QWidget* parent, const char* name, const QString& text, const QString& hint = {})
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

// Cells that were never set have no item and read as an empty string.
QString cellText(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* it = grid->item(row, column);
    return it ? it->text() : QString();
}

// For example, "Arial" and 10 give "Arial (10)".
QString fontCaption(const QString& name, int size)
{
    return name + QStringLiteral(" (") + QString::number(size) + u')';
}

} // namespace

TFGefStoffTabelle::TFGefStoffTabelle(QWidget* parent)
    : EditDialog(parent), SpaltenInfo(DefaultSubstanceColumns())
{
    setObjectName(QStringLiteral("TFGefStoffTabelle"));
    setWindowTitle(QStringLiteral("Gefahrstoffe"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    contentLayout()->addWidget(PageControl1, 1);

    TabTabelle = new QWidget;
    TabTabelle->setObjectName(QStringLiteral("TabTabelle"));
    auto* tabLayout = new QVBoxLayout(TabTabelle);
    StringGridGefStoffe = new QTableWidget(TabTabelle);
    StringGridGefStoffe->setObjectName(QStringLiteral("StringGridGefStoffe"));
    StringGridGefStoffe->verticalHeader()->hide();
    StringGridGefStoffe->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGridGefStoffe->setStyleSheet(
        QStringLiteral("QTableWidget::item:selected { background: #FFFF80; color: black; }"));
    // Key presses on the grid are handled in `eventFilter`, which provides Tab/Enter navigation
    // and marks the dialog changed.
    StringGridGefStoffe->installEventFilter(this);
    tabLayout->addWidget(StringGridGefStoffe);
    PageControl1->addTab(TabTabelle, QStringLiteral("Tabelle"));

    TabDateien = new QWidget;
    TabDateien->setObjectName(QStringLiteral("TabDateien"));
    auto* docLayout = new QVBoxLayout(TabDateien);
    Dokumente = new LinkedFileList(QStringLiteral("StringGridGStoffeD"), TabDateien);
    docLayout->addWidget(Dokumente);
    PageControl1->addTab(TabDateien, QStringLiteral("Verknüpfte Dateien"));

    TabBeschreibung = new QWidget;
    TabBeschreibung->setObjectName(QStringLiteral("TabBeschreibung"));
    auto* memoLayout = new QVBoxLayout(TabBeschreibung);
    MemoGefStoffe = new QPlainTextEdit(TabBeschreibung);
    MemoGefStoffe->setObjectName(QStringLiteral("MemoGefStoffe"));
    memoLayout->addWidget(MemoGefStoffe, 1);
    TextModules = new TextModuleButtons(TabBeschreibung);
    TextModules->setField(MemoGefStoffe);
    memoLayout->addWidget(TextModules);
    PageControl1->addTab(TabBeschreibung, QStringLiteral("Freie Beschreibung"));

    TabEinstellungen = new QWidget;
    TabEinstellungen->setObjectName(QStringLiteral("TabEinstellungen"));
    auto* setLayout = new QHBoxLayout(TabEinstellungen);
    auto* listBox = new QVBoxLayout;
    listBox->addWidget(new QLabel(QStringLiteral("Sichtbare Spalten"), TabEinstellungen));
    CheckListBoxSpalten = new QListWidget(TabEinstellungen);
    CheckListBoxSpalten->setObjectName(QStringLiteral("CheckListBoxSpalten"));
    listBox->addWidget(CheckListBoxSpalten, 1);
    auto* profile = new QHBoxLayout;
    BtnProfilLaden = button(TabEinstellungen, "BtnProfilLaden", QStringLiteral("Spaltenprofil laden"));
    BtnProfilSpeichern =
        button(TabEinstellungen, "BtnProfilSpeichern", QStringLiteral("Spaltenprofil speichern"));
    profile->addWidget(BtnProfilLaden);
    profile->addWidget(BtnProfilSpeichern);
    listBox->addLayout(profile);
    setLayout->addLayout(listBox, 1);
    auto* fonts = new QVBoxLayout;
    fonts->addWidget(new QLabel(QStringLiteral("Schrift der Tabellen"), TabEinstellungen));
    PanelSchriftTabelle = new QLabel(TabEinstellungen);
    PanelSchriftTabelle->setObjectName(QStringLiteral("PanelSchriftTabelle"));
    PanelSchriftTabelle->setFrameShape(QFrame::Panel);
    fonts->addWidget(PanelSchriftTabelle);
    BtnSchriftTabelle = button(TabEinstellungen, "BtnSchriftTabelle", QStringLiteral("Schrift wählen"));
    fonts->addWidget(BtnSchriftTabelle);
    fonts->addSpacing(12);
    fonts->addWidget(new QLabel(QStringLiteral("Schrift der Textfelder"), TabEinstellungen));
    PanelSchriftMemo = new QLabel(TabEinstellungen);
    PanelSchriftMemo->setObjectName(QStringLiteral("PanelSchriftMemo"));
    PanelSchriftMemo->setFrameShape(QFrame::Panel);
    fonts->addWidget(PanelSchriftMemo);
    BtnSchriftMemo = button(TabEinstellungen, "BtnSchriftMemo", QStringLiteral("Schrift wählen"));
    fonts->addWidget(BtnSchriftMemo);
    fonts->addStretch(1);
    setLayout->addLayout(fonts);
    PageControl1->addTab(TabEinstellungen, QStringLiteral("Einstellungen"));

    auto* buttons = new QHBoxLayout;
    BtnGefStoffeInsert = button(this, "BtnGefStoffeInsert", QStringLiteral("Zeile einfügen"),
                                QStringLiteral("Zeile oberhalb einfügen"));
    BtnGefStoffeDelete = button(this, "BtnGefStoffeDelete", QStringLiteral("Zeile löschen"));
    BtnGefStoffeSort = button(this, "BtnGefStoffeSort", QStringLiteral("Sortieren"));
    BtnDrucken = button(this, "BtnDrucken", QStringLiteral("Drucken"));
    BtnPDF = button(this, "BtnPDF", QStringLiteral("PDF-Dokument"));
    BtnKopieren = button(this, "BtnKopieren", QStringLiteral("&Kopieren"),
                         QStringLiteral("Übersicht in die Zwischenablage kopieren"));
    BtnOK = button(this, "BtnOK", QStringLiteral("OK"), QStringLiteral("Änderungen speichern"));
    BtnAbbrechen = button(this, "BtnAbbrechen", QStringLiteral("Abbrechen"));
    for (QPushButton* b : {BtnGefStoffeInsert, BtnGefStoffeDelete, BtnGefStoffeSort, BtnDrucken,
                           BtnPDF, BtnKopieren})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnAbbrechen);
    contentLayout()->addLayout(buttons);

    LabelVerzeichnis = new QLabel(statusBar());
    LabelVerzeichnis->setObjectName(QStringLiteral("LabelVerzeichnis"));
    statusBar()->addWidget(LabelVerzeichnis, 1);

    connect(BtnOK, &QPushButton::clicked, this, &EditDialog::okClicked);
    connect(BtnAbbrechen, &QPushButton::clicked, this, &QDialog::close);
    connect(BtnGefStoffeInsert, &QPushButton::clicked, this, &TFGefStoffTabelle::BtnGefStoffeInsertClick);
    connect(BtnGefStoffeDelete, &QPushButton::clicked, this, &TFGefStoffTabelle::BtnGefStoffeDeleteClick);
    connect(BtnGefStoffeSort, &QPushButton::clicked, this, &TFGefStoffTabelle::BtnGefStoffeSortClick);
    connect(BtnDrucken, &QPushButton::clicked, this, &TFGefStoffTabelle::BtnDruckenClick);
    connect(BtnPDF, &QPushButton::clicked, this, &TFGefStoffTabelle::BtnPDFClick);
    connect(BtnKopieren, &QPushButton::clicked, this, &TFGefStoffTabelle::BtnKopierenClick);
    connect(BtnProfilLaden, &QPushButton::clicked, this, &TFGefStoffTabelle::BtnProfilLadenClick);
    connect(BtnProfilSpeichern, &QPushButton::clicked, this, &TFGefStoffTabelle::BtnProfilSpeichernClick);
    connect(BtnSchriftTabelle, &QPushButton::clicked, this, &TFGefStoffTabelle::BtnSchriftTabelleClick);
    connect(BtnSchriftMemo, &QPushButton::clicked, this, &TFGefStoffTabelle::BtnSchriftMemoClick);
    // `fillCheckList` sets check states under `m_loading`, so refilling the list does not write
    // visibility or mark a change.
    connect(CheckListBoxSpalten, &QListWidget::itemChanged, this,
            [this] { if (!m_loading) CheckListBoxSpaltenClick(); });
    // `cellChanged` also fires for every `setItem` in `buildGrid`; `cellEdited` ignores those
    // calls through `m_loading`.
    connect(StringGridGefStoffe, &QTableWidget::cellChanged, this, &TFGefStoffTabelle::cellEdited);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFGefStoffTabelle::tabChanged);
    connect(Dokumente, &LinkedFileList::changed, this, &EditDialog::markChanged);
    connect(MemoGefStoffe, &QPlainTextEdit::textChanged, this, [this] { if (!m_loading) markChanged(); });
    connect(TextModules, &TextModuleButtons::inserted, this, &EditDialog::markChanged);
}

TFGefStoffTabelle::~TFGefStoffTabelle() = default;

// The working-copy file is preferred when it exists. Otherwise, and always in archive mode where
// `m_copy` is null, the committed file in the project directory is used.
QString TFGefStoffTabelle::datei() const
{
    if (m_copy && Fs::isFile(m_copy->path()))
        return m_copy->path();
    return Path::join(prg().aktprojekt, bewertungsid + QStringLiteral(".dat"));
}

void TFGefStoffTabelle::showEvent(QShowEvent* event)
{
    EditDialog::showEvent(event);
    // Data is loaded only on the first show; later shows keep what was edited.
    if (!m_loaded)
        loadData();
}

void TFGefStoffTabelle::loadData()
{
    // `m_loaded` is set first, so a refused open does not retry on the next show.
    m_loaded = true;
    okpressed = false;
    resizeToScreen(this, 0.95, 0.75);
    const TPrgSettings& s = prg();
    const bool ro = s.isarchiv;
    const QString committed = Path::join(s.aktprojekt, bewertungsid + QStringLiteral(".dat"));
    // Migration only runs when the project is writable, because it may change the project's files.
    if (!ro)
        MigrateSubstanceData(committed, Path::join(s.aktprojekt, QStringLiteral("apinfo.dat")),
                             Path::join(s.aktprojekt, QStringLiteral("dateien.dat")));
    m_copy.reset();
    if (!ro) {
        m_copy = std::make_unique<WorkingCopy>(committed);
        // The dialog refuses only when the copy could not be opened and is busy. Any other open
        // failure continues, and `datei()` then falls back to the committed file if the copy file
        // does not exist.
        if (!m_copy->open() && m_copy->busy()) {
            refuseToOpen();
            return;
        }
    }
    applyFonts();

    const QString file = datei();
    Dokumente->setStorage(file, kSubstanceDocSection);
    Dokumente->setFilesDirectory(Path::join(s.aktprojekt, QStringLiteral("Dateien")));
    Dokumente->load();

    const TGefStoffTabelle t = ReadSubstanceTable(IniFile(file));
    SpaltenInfo = DefaultSubstanceColumns();
    // The visibility flags are zero-based per cell, while `SpaltenInfo` is shifted by one for the
    // position column.
    for (int c = 0; c < kSubstanceColumnCount; ++c)
        SpaltenInfo[static_cast<size_t>(c + 1)].visible = t.visible[static_cast<size_t>(c)];
    m_rows = t.rows;
    // No counts are shown here; `tabChanged` refills the list with counts when the settings tab is
    // opened.
    fillCheckList(false);
    buildGrid();

    // `m_loading` keeps `textChanged` from marking the freshly loaded memo as a change.
    m_loading = true;
    MemoGefStoffe->setPlainText(LineList::join(LineList::read(IniFile(file), kSubstanceMemoSection)));
    m_loading = false;

    for (QWidget* w : std::initializer_list<QWidget*>{BtnOK, BtnGefStoffeInsert, BtnGefStoffeDelete,
                                                      BtnGefStoffeSort, CheckListBoxSpalten,
                                                      BtnProfilLaden})
        w->setEnabled(!ro);
    StringGridGefStoffe->setEditTriggers(ro ? QAbstractItemView::NoEditTriggers
                                            : QAbstractItemView::AllEditTriggers);
    Dokumente->setReadOnly(ro);
    MemoGefStoffe->setReadOnly(ro);
    TextModules->setReadOnly(ro);

    QString caption = QStringLiteral("Gefahrstoffe");
    const QString aplatz = IniFile(Path::join(s.aktprojekt, QStringLiteral("apinfo.dat")))
                               .readString(QStringLiteral("Arbeitssystem"), QStringLiteral("aplatz"));
    if (!aplatz.isEmpty())
        caption += QStringLiteral(" - ") + aplatz;
    setWindowTitle(caption);
    LabelVerzeichnis->setText(QStringLiteral(" Verzeichnis: ") + s.aktprojekt.toLower());
    PageControl1->setCurrentIndex(0);
    m_lastTab = 0;
    updateButtons();
    // Cleared last, so the loading steps above leave the dialog unmodified.
    marker()->clear();
}

void TFGefStoffTabelle::applyFonts()
{
    const TPrgSettings& s = prg();
    const QFont table = TableFont();
    for (QTableWidget* g : {StringGridGefStoffe, Dokumente->grid}) {
        g->setFont(table);
        // Row height is 1.2 times the font height and at least 8 pixels; a font height of 15 gives
        // 18.
        const int h = static_cast<int>(QFontMetrics(table).height() * 1.2);
        g->verticalHeader()->setDefaultSectionSize(std::max(h, 8));
        FitGridColumns(g);
    }
    MemoGefStoffe->setFont(MemoFieldFont());
    PanelSchriftTabelle->setText(fontCaption(s.tabellenschriftname, s.tabellenschriftgroesse));
    PanelSchriftMemo->setText(fontCaption(s.memofelderschriftname, s.memofelderschriftgroesse));
}

// Inverse of `spindex`: it maps a grid column to its `SpaltenInfo` index, or -1 for the position
// column and for columns not shown. With entries 1 and 3 visible and entry 2 hidden, grid column 2
// maps to 3.
int TFGefStoffTabelle::modelColumn(int gridColumn) const
{
    for (int i = 1; i <= kSubstanceColumnCount; ++i)
        if (SpaltenInfo[static_cast<size_t>(i)].spindex == gridColumn)
            return i;
    return -1;
}

void TFGefStoffTabelle::buildGrid()
{
    // The flag is held during the rebuild so that the `setItem` calls do not write back into
    // `m_rows` or mark a change.
    m_loading = true;
    QTableWidget* g = StringGridGefStoffe;
    const int cur = g->currentRow();
    const int curCol = g->currentColumn();
    // Headers carry two trailing spaces; `BtnGefStoffeSortClick` trims them before matching
    // captions.
    QStringList headers{SpaltenInfo[0].titel + QStringLiteral("  ")};
    int col = 1;
    SpaltenInfo[0].spindex = 0;
    for (int i = 1; i <= kSubstanceColumnCount; ++i) {
        TSpalte& s = SpaltenInfo[static_cast<size_t>(i)];
        // Visible entries get consecutive grid columns from 1 and hidden ones get -1. Afterwards
        // `col` is the grid's column count, including the position column.
        s.spindex = s.visible ? col++ : -1;
        if (s.visible)
            headers << s.titel + QStringLiteral("  ");
    }
    // There is always at least one empty line below the data; 60 rows give 61 lines and 10 rows
    // give 49.
    const int lines = std::max<int>(kDefaultLines, static_cast<int>(m_rows.size()) + 1);
    g->clear();
    g->setColumnCount(col);
    g->setRowCount(lines);
    g->setHorizontalHeaderLabels(headers);
    for (int r = 0; r < lines; ++r) {
        auto* pos = new QTableWidgetItem(QString::number(r + 1));
        // Position cells can be selected but not edited.
        pos->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        pos->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        pos->setBackground(palette().button());
        g->setItem(r, 0, pos);
    }
    for (size_t r = 0; r < m_rows.size(); ++r)
        for (int i = 1; i <= kSubstanceColumnCount; ++i) {
            const TSpalte& s = SpaltenInfo[static_cast<size_t>(i)];
            const QString& text = m_rows[r].zellen[static_cast<size_t>(i - 1)];
            // Hidden columns and empty texts get no item, so their cells read as empty.
            if (s.spindex > 0 && !text.isEmpty())
                g->setItem(static_cast<int>(r), s.spindex, new QTableWidgetItem(text));
        }
    FitGridColumns(g);
    // The cursor returns to its old row, with its column clamped to the data columns. If it was in
    // column 5 and only 3 grid columns remain, it lands in column 2.
    if (cur >= 0 && cur < lines)
        g->setCurrentCell(cur, std::clamp(curCol, 1, std::max(1, col - 1)));
    // The grid now matches `SpaltenInfo`, so `tabChanged` does not need to rebuild it.
    visiblechanged = false;
    m_loading = false;
}

void TFGefStoffTabelle::cellEdited(int row, int column)
{
    if (m_loading || row < 0)
        return;
    const int mc = modelColumn(column);
    // Edits in the position column, or in a column with no `SpaltenInfo` entry, are not stored.
    if (mc < 1)
        return;
    // Typing below the model end grows `m_rows` with empty rows. With 3 rows, an edit in row 6
    // gives 7 rows.
    if (static_cast<size_t>(row) >= m_rows.size())
        m_rows.resize(static_cast<size_t>(row) + 1);
    m_rows[static_cast<size_t>(row)].zellen[static_cast<size_t>(mc - 1)] =
        cellText(StringGridGefStoffe, row, column);
    markChanged();
}

bool TFGefStoffTabelle::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == StringGridGefStoffe && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        QTableWidget* g = StringGridGefStoffe;
        // Every key press in a writable grid marks a change, navigation keys included.
        if (!prg().isarchiv)
            markChanged();
        // Tab, Return and Enter move to the next data cell, wrapping to column 1 of the next row
        // and appending a numbered line past the end. The key is consumed, so the grid never
        // handles it itself.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            g->columnCount() > 1) {
            int r = std::max(0, g->currentRow());
            int c = g->currentColumn() + 1;
            if (c >= g->columnCount()) {
                c = 1;
                ++r;
            }
            if (r >= g->rowCount()) {
                // The flag stops `cellChanged` for the new position item from reaching
                // `cellEdited`.
                m_loading = true;
                g->setRowCount(r + 1);
                auto* pos = new QTableWidgetItem(QString::number(r + 1));
                pos->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                pos->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                pos->setBackground(palette().button());
                g->setItem(r, 0, pos);
                m_loading = false;
            }
            g->setCurrentCell(r, c);
            return true;
        }
    }
    return EditDialog::eventFilter(watched, event);
}

bool TFGefStoffTabelle::writeTable()
{
    // Returns false without writing in archive mode or without a working copy. Callers use the
    // result to skip later steps that depend on the table being written.
    if (prg().isarchiv || !m_copy)
        return false;
    if (!m_copy->ensurePresent() ||
        !ensureKeyedFile(m_copy->path(), kSubstanceSection, kSubstanceCannotCreate))
        return false;
    TGefStoffTabelle t;
    for (int c = 0; c < kSubstanceColumnCount; ++c)
        t.visible[static_cast<size_t>(c)] = SpaltenInfo[static_cast<size_t>(c + 1)].visible;
    // All rows and the visibility flags are written; `zwischenSpeichern` catches a `WriteError`
    // raised while writing.
    t.rows = m_rows;
    IniFile file(m_copy->path());
    WriteSubstanceTable(file, t);
    return true;
}

void TFGefStoffTabelle::zwischenSpeichern()
{
    try {
        if (!writeTable())
            return;
    } catch (const WriteError& e) {
        services().messageBox(e.text(), MsgIcon::Error, MsgButtons::Ok);
        return;
    }
    // Reading back makes `m_rows` hold exactly what the file now contains before the grid is
    // rebuilt.
    m_rows = ReadSubstanceTable(IniFile(m_copy->path())).rows;
    buildGrid();
}

void TFGefStoffTabelle::BtnGefStoffeInsertClick()
{
    if (prg().isarchiv)
        return;
    QTableWidget* g = StringGridGefStoffe;
    const int r = std::max(0, g->currentRow());
    const int c = g->currentColumn();
    // If the cursor is below the model end, empty rows are added first. With 2 rows and the cursor
    // in row 5, `m_rows` grows to 5 before the insert at 5.
    if (static_cast<size_t>(r) > m_rows.size())
        m_rows.resize(static_cast<size_t>(r));
    InsertSubstanceRow(m_rows, r);
    zwischenSpeichern();
    // The cursor stays on the row, kept within the grid, and in a data column.
    g->setCurrentCell(std::min(r, g->rowCount() - 1), std::max(1, c));
    markChanged();
}

void TFGefStoffTabelle::BtnGefStoffeDeleteClick()
{
    if (prg().isarchiv)
        return;
    const int r = StringGridGefStoffe->currentRow();
    // Lines that exist only in the grid, below the model end, cannot be deleted.
    if (r < 0 || static_cast<size_t>(r) >= m_rows.size()) {
        services().messageBox(
            QStringLiteral("Bitte markieren Sie eine Zelle in der Zeile, die Sie löschen möchten."),
            MsgIcon::Information, MsgButtons::Ok);
        return;
    }
    // Only Yes deletes; No and Cancel both leave the rows unchanged.
    if (services().messageBox(QStringLiteral("Wollen Sie die aktuelle Zeile wirklich löschen ?"),
                              MsgIcon::Warning, MsgButtons::YesNoCancel) != mrYes)
        return;
    DeleteSubstanceRow(m_rows, r);
    zwischenSpeichern();
    markChanged();
}

void TFGefStoffTabelle::sortiere(const std::array<int, 3>& gridColumns, bool ascending)
{
    // Each grid column becomes a zero-based cell index, and 0 or an unmapped column becomes -1,
    // meaning no key. A grid column mapping to entry 3 gives cell 2.
    std::array<int, 3> cells{-1, -1, -1};
    for (size_t k = 0; k < 3; ++k) {
        const int mc = gridColumns[k] > 0 ? modelColumn(gridColumns[k]) : -1;
        cells[k] = mc > 0 ? mc - 1 : -1;
    }
    SortSubstanceRows(m_rows, cells, ascending, appLocale());
    zwischenSpeichern();
    markChanged();
}

void TFGefStoffTabelle::BtnGefStoffeSortClick()
{
    if (prg().isarchiv)
        return;
    TFSortNew dlg(this);
    QStringList captions;
    // Caption k-1 belongs to grid column k. Trimming removes the two spaces `buildGrid` appended,
    // so the texts match what the sort dialog returns.
    for (int c = 1; c < StringGridGefStoffe->columnCount(); ++c)
        captions << StringGridGefStoffe->horizontalHeaderItem(c)->text().trimmed();
    dlg.SpaltenListe = captions;
    // A grid with two or fewer lines is not sorted.
    if (runDialog(dlg) != mrOk || StringGridGefStoffe->rowCount() <= 2)
        return;
    std::array<int, 3> cols{0, 0, 0};
    const QString chosen[3] = {dlg.sort1(), dlg.sort2(), dlg.sort3()};
    for (size_t k = 0; k < 3; ++k) {
        // `kNone` and an empty selection are not in `captions`, so they give 0 (no key). If two
        // captions are equal, the first column with that caption is used.
        const qsizetype i = captions.indexOf(chosen[k]);
        cols[k] = i >= 0 ? static_cast<int>(i) + 1 : 0;
    }
    sortiere(cols, dlg.ascending());
}

int TFGefStoffTabelle::lastFilledLine() const
{
    const QTableWidget* g = StringGridGefStoffe;
    // Only grid columns 1 to 3 are checked. A line with text only in later columns counts as
    // empty, and -1 means no filled line.
    const int cols = std::min(4, g->columnCount());
    for (int r = g->rowCount() - 1; r >= 0; --r)
        for (int c = 1; c < cols; ++c)
            if (!cellText(g, r, c).isEmpty())
                return r;
    return -1;
}

QString TFGefStoffTabelle::kopierText() const
{
    QStringList lines;
    // A negative `r` produces the header row. Every column, the position column included, is
    // joined with tabs.
    auto rowText = [](const QTableWidget* g, int r) {
        QStringList cells;
        for (int c = 0; c < g->columnCount(); ++c)
            cells << (r < 0 ? (g->horizontalHeaderItem(c) ? g->horizontalHeaderItem(c)->text() : QString())
                            : cellText(g, r, c));
        return cells.join(u'\t');
    };
    switch (PageControl1->currentIndex()) {
    case 0: {
        const QTableWidget* g = StringGridGefStoffe;
        // A line is copied only when its first three data columns together hold at least 2
        // characters. The header row uses the trimmed captions.
        const int cols = std::min(4, g->columnCount());
        for (int r = -1; r < g->rowCount(); ++r) {
            int chars = 0;
            for (int c = 1; c < cols; ++c)
                chars += static_cast<int>((r < 0 ? g->horizontalHeaderItem(c)->text().trimmed()
                                                 : cellText(g, r, c)).size());
            if (chars >= 2)
                lines << rowText(g, r);
        }
        break;
    }
    case 1:
        for (int r = -1; r < Dokumente->grid->rowCount(); ++r)
            lines << rowText(Dokumente->grid, r);
        break;
    case 2:
        return MemoGefStoffe->toPlainText();
    default:
        break;
    }
    // Lines are joined with CRLF; the settings tab yields an empty string.
    return lines.join(QStringLiteral("\r\n"));
}

void TFGefStoffTabelle::BtnKopierenClick()
{
    QGuiApplication::clipboard()->setText(kopierText());
}

void TFGefStoffTabelle::print(int zielformat)
{
    const int tab = PageControl1->currentIndex();
    TablePrintRequest request;
    request.zielformat = zielformat;
    request.settingsFile = Path::join(prg().dfvpfad, QStringLiteral("geftabelle.cfg"));
    // The buttons stay disabled while the print dialog and output run, and are re-enabled below.
    for (QPushButton* b : {BtnOK, BtnAbbrechen, BtnGefStoffeInsert, BtnGefStoffeDelete,
                           BtnGefStoffeSort, BtnDrucken, BtnPDF, BtnKopieren})
        b->setEnabled(false);
    if (tab == 0) {
        // The grid up to its last line with a substance, without the empty lines below.
        const int last = lastFilledLine();
        // A local copy holding only the lines up to the last filled one is printed, so the empty
        // lines are never output.
        QTableWidget copy(0, StringGridGefStoffe->columnCount());
        copy.setFont(StringGridGefStoffe->font());
        for (int c = 0; c < copy.columnCount(); ++c)
            copy.setHorizontalHeaderItem(c, StringGridGefStoffe->horizontalHeaderItem(c)->clone());
        // With no filled line, `last` is -1 and the copy has no rows.
        copy.setRowCount(last + 1);
        for (int r = 0; r <= last; ++r)
            for (int c = 0; c < copy.columnCount(); ++c)
                copy.setItem(r, c, new QTableWidgetItem(cellText(StringGridGefStoffe, r, c)));
        for (int c = 0; c < copy.columnCount(); ++c)
            copy.setColumnWidth(c, StringGridGefStoffe->columnWidth(c));
        request.entry = QStringLiteral("GefStoffTab");
        request.header = QStringLiteral("Gefahrstoffe");
        request.caption = QStringLiteral("Tabelle der Gefahrstoffe");
        request.pdfName = QStringLiteral("GefStoffe.pdf");
        request.withoutFirstColumn = true;
        PrintTable(&copy, request, this);
    } else if (tab == 1) {
        if (Dokumente->rows().empty()) {
            services().messageBox(QStringLiteral("Die Tabelle ist leer - Ausdruck ist sinnlos."),
                                  MsgIcon::Information, MsgButtons::Ok);
        } else {
            // PDF and printer output use different sections of the settings file.
            request.entry = zielformat == 1 ? QStringLiteral("GefStoffVD") : QStringLiteral("GefStoffVK");
            request.header = QStringLiteral("Gefahrstoffe - Verknüpfte Dateien");
            request.caption = request.header;
            request.pdfName = QStringLiteral("GefStoffe_Dateien.pdf");
            PrintTable(Dokumente->grid, request, this);
        }
    }
    // Abbrechen always comes back, OK only when writable, and the others follow `updateButtons`
    // for the current tab.
    BtnAbbrechen->setEnabled(true);
    BtnOK->setEnabled(!prg().isarchiv);
    updateButtons();
}

void TFGefStoffTabelle::BtnDruckenClick()
{
    print(0);
}

void TFGefStoffTabelle::BtnPDFClick()
{
    print(1);
}

void TFGefStoffTabelle::fillCheckList(bool withCounts)
{
    // Check states set here fire `itemChanged`; the flag keeps them from being taken as user
    // clicks.
    m_loading = true;
    const auto counts = CountSubstanceCells(m_rows);
    CheckListBoxSpalten->clear();
    for (int i = 1; i <= kSubstanceColumnCount; ++i) {
        const TSpalte& s = SpaltenInfo[static_cast<size_t>(i)];
        auto* item = new QListWidgetItem(
            withCounts ? SubstanceColumnCountText(i, s.titel, counts[static_cast<size_t>(i - 1)]) : s.titel,
            CheckListBoxSpalten);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(s.visible ? Qt::Checked : Qt::Unchecked);
    }
    m_loading = false;
}

void TFGefStoffTabelle::CheckListBoxSpaltenClick()
{
    if (prg().isarchiv)
        return;
    // List row i belongs to `SpaltenInfo` entry i+1, in the order `fillCheckList` created them.
    for (int i = 0; i < CheckListBoxSpalten->count() && i < kSubstanceColumnCount; ++i)
        SpaltenInfo[static_cast<size_t>(i + 1)].visible =
            CheckListBoxSpalten->item(i)->checkState() == Qt::Checked;
    // Visibility goes straight into the working copy when it can be created. A `WriteError` is
    // only reported, and the in-memory flags still change.
    if (m_copy && m_copy->ensurePresent() &&
        ensureKeyedFile(m_copy->path(), kSubstanceSection, kSubstanceCannotCreate)) {
        SubstanceVisibility v;
        for (int c = 0; c < kSubstanceColumnCount; ++c)
            v[static_cast<size_t>(c)] = SpaltenInfo[static_cast<size_t>(c + 1)].visible;
        try {
            IniFile f(m_copy->path());
            WriteSubstanceVisibility(f, v);
        } catch (const WriteError& e) {
            services().messageBox(e.text(), MsgIcon::Error, MsgButtons::Ok);
        }
    }
    // The grid is rebuilt on the next switch back to the table tab.
    visiblechanged = true;
    markChanged();
}

void TFGefStoffTabelle::BtnProfilLadenClick()
{
    FileDialogRequest req;
    req.caption = QStringLiteral("Spaltenprofil laden");
    req.filter = QStringLiteral("Spaltenprofile (*.gsp *.GSP)");
    req.defaultSuffix = QStringLiteral("gsp");
    // A remembered name shorter than 5 characters counts as none, and the dialog starts in
    // `tbfpfad`; "a.gsp" with 5 characters would be used.
    if (gspname.size() < 5) {
        req.directory = prg().tbfpfad;
    } else {
        req.directory = QFileInfo(gspname).absolutePath();
        req.fileName = QFileInfo(gspname).fileName();
    }
    const QString path = services().openFileName(req);
    if (path.isEmpty())
        return;
    gspname = path;
    // The profile loads into a copy, so a failed load leaves `SpaltenInfo` unchanged; `gspname` is
    // still remembered.
    SubstanceColumnTable t = SpaltenInfo;
    if (!ColumnProfile::load(path, t)) {
        services().messageBox(ColumnProfile::kNotAProfile, MsgIcon::Error, MsgButtons::Ok);
        return;
    }
    SpaltenInfo = t;
    fillCheckList(true);
    // The loaded visibility goes through the same path as a user click, so it is written to the
    // working copy and marks a change.
    CheckListBoxSpaltenClick();
}

void TFGefStoffTabelle::BtnProfilSpeichernClick()
{
    FileDialogRequest req;
    req.caption = QStringLiteral("Spaltenprofil speichern");
    req.filter = QStringLiteral("Spaltenprofile (*.gsp *.GSP)");
    req.defaultSuffix = QStringLiteral("gsp");
    if (gspname.size() < 5) {
        req.directory = prg().tbfpfad;
        req.fileName = QStringLiteral("Neues Spaltenprofil.gsp");
    } else {
        req.directory = QFileInfo(gspname).absolutePath();
        req.fileName = QFileInfo(gspname).fileName();
    }
    const QString path = services().saveFileName(req);
    if (path.isEmpty())
        return;
    gspname = path;
    if (!ColumnProfile::save(path, SpaltenInfo))
        services().messageBox(ColumnProfile::kCannotCreate, MsgIcon::Error, MsgButtons::Ok);
}

void TFGefStoffTabelle::BtnSchriftTabelleClick()
{
    const auto f = services().fontDialog(TableFont());
    if (!f)
        return;
    // The font is stored in the program-wide `prg()` settings, not only in this dialog.
    prg().tabellenschriftname = f->family();
    // A font without a point size (pointSize 0 or less) keeps the previous size.
    prg().tabellenschriftgroesse = f->pointSize() > 0 ? f->pointSize() : prg().tabellenschriftgroesse;
    applyFonts();
}

void TFGefStoffTabelle::BtnSchriftMemoClick()
{
    const auto f = services().fontDialog(MemoFieldFont());
    if (!f)
        return;
    prg().memofelderschriftname = f->family();
    prg().memofelderschriftgroesse = f->pointSize() > 0 ? f->pointSize() : prg().memofelderschriftgroesse;
    applyFonts();
}

void TFGefStoffTabelle::tabChanged(int index)
{
    // Leaving the table tab writes the rows to the working copy and rebuilds the grid.
    if (m_lastTab == 0 && index != 0)
        zwischenSpeichern();
    if (index == 0 && visiblechanged)
        buildGrid();
    // The settings tab always shows fresh per-column counts from `m_rows`.
    if (index == 3)
        fillCheckList(true);
    if (index == 2)
        TextModules->setField(MemoGefStoffe);
    m_lastTab = index;
    updateButtons();
}

void TFGefStoffTabelle::updateButtons()
{
    const int tab = PageControl1->currentIndex();
    const bool ro = prg().isarchiv;
    BtnDrucken->setEnabled(tab == 0 || tab == 1);
    BtnPDF->setEnabled(tab == 0 || tab == 1);
    // Copying works on the table, files and memo tabs; `kopierText` has nothing for the settings
    // tab.
    BtnKopieren->setEnabled(tab != 3);
    for (QPushButton* b : {BtnGefStoffeInsert, BtnGefStoffeDelete, BtnGefStoffeSort})
        b->setEnabled(!ro && tab == 0);
}

void TFGefStoffTabelle::saveData()
{
    if (prg().isarchiv || !m_copy)
        return;
    // Without a working copy file nothing can be saved, so the failure is raised as an exception
    // instead of being skipped.
    if (!m_copy->ensurePresent())
        throw std::runtime_error(kSubstanceCannotCreate.toStdString());
    {
        // Documents, table and description reach the working copy in one write (a working
        // copy still to be created is created by the first of them, as without the batch).
        IniFile copy(m_copy->path());
        std::optional<IniFile::Batch> batch;
        if (Fs::isFile(m_copy->path()))
            batch.emplace(copy);
        // Storage is repointed to the working copy, because the list may have been loaded from the
        // committed file.
        Dokumente->setStorage(m_copy->path(), kSubstanceDocSection);
        Dokumente->save(FileMessages::kLinkedFiles);
        // The memo is written only when the table was written.
        if (writeTable())
            LineList::writeText(copy, kSubstanceMemoSection, documentText(*MemoGefStoffe->document()));
        if (batch)
            batch->commit();
    }
    // The commit runs after the scope closes, so every write to the copy has finished first.
    commitWorkingCopies({m_copy.get()});
}

void TFGefStoffTabelle::closeData()
{
    for (QPushButton* b : {BtnOK, BtnAbbrechen, BtnGefStoffeInsert, BtnGefStoffeDelete,
                           BtnGefStoffeSort, BtnDrucken, BtnPDF, BtnKopieren})
        b->setEnabled(false);
    // The buttons were disabled above, so nothing can start a write against the closed copy.
    if (m_copy)
        m_copy->close();
}

} // namespace velor

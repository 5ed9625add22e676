/*
 * Manages TVerknuepfung rows shown in a read-only five-column table, with four buttons beside it.
 * m_rows holds the data. setRows, adding, removing, changing the application and setReadOnly all
 * rebuild the table through refresh, which also computes the status column and enables the
 * buttons. Adding copies the chosen file into the files directory and removing deletes that copy,
 * both at once, while the rows reach the keyed file only through save. load and save use the file
 * and section from setStorage; adding, removing and opening use the directory from
 * setFilesDirectory.
 */
#include "gui/worksystem/LinkedFileList.h"

#include "app/FileHelpers.h"
#include "gui/common/FitGridColumns.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"

#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velor {
namespace {

// The order matches the five cells that refresh builds; the Status column at index 4 is the one
// shown in red.
const QStringList kHeaders = {QStringLiteral("Pos."), QStringLiteral("Bezeichnung"),
                              QStringLiteral("VELOR-Dateiname"), QStringLiteral("Applikation"),
                              QStringLiteral("Status")};

// Only the 10-character prefix "StringGrid" is removed; other names are used unchanged for the
// button names, such as "BtnAufgabeDAdd".
QString stem(const QString& gridName)
{
    // "StringGridAufgabeD" -> "AufgabeD"
    QString s = gridName;
    if (s.startsWith(QStringLiteral("StringGrid")))
        s = s.mid(10);
    return s;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Keeps the list buttons from becoming the dialog's default button when they have the focus.
    b->setAutoDefault(false);
    return b;
}

} // namespace

LinkedFileList::LinkedFileList(const QString& gridName, QWidget* parent)
    : QWidget(parent), findApplication(FindApplicationFor)
{
    setObjectName(gridName + QStringLiteral("List"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    grid = new QTableWidget(0, 5, this);
    grid->setObjectName(gridName);
    grid->setHorizontalHeaderLabels(kHeaders);
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->horizontalHeader()->setStretchLastSection(true);
    // The filter only emits entered when the grid gets the focus.
    grid->installEventFilter(this);
    layout->addWidget(grid, 1);

    const QString x = stem(gridName);
    auto* buttons = new QVBoxLayout;
    BtnAdd = button(this, QStringLiteral("Btn") + x + QStringLiteral("Add"),
                    QStringLiteral("Hinzufügen"));
    BtnRemove = button(this, QStringLiteral("Btn") + x + QStringLiteral("Remove"),
                       QStringLiteral("Entfernen"));
    BtnAppl = button(this, QStringLiteral("Btn") + x + QStringLiteral("Appl"),
                     QStringLiteral("Applikation"));
    BtnOeffnen = button(this, QStringLiteral("Btn") + x + QStringLiteral("Oeffnen"),
                        QStringLiteral("Datei öffnen"));
    for (QPushButton* b : {BtnAdd, BtnRemove, BtnAppl, BtnOeffnen})
        buttons->addWidget(b);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    connect(BtnAdd, &QPushButton::clicked, this, &LinkedFileList::BtnAddClick);
    connect(BtnRemove, &QPushButton::clicked, this, &LinkedFileList::BtnRemoveClick);
    connect(BtnAppl, &QPushButton::clicked, this, &LinkedFileList::BtnApplClick);
    connect(BtnOeffnen, &QPushButton::clicked, this, &LinkedFileList::BtnOeffnenClick);
    // A double click opens the selected row just as the button does; the cell coordinates are not
    // used.
    connect(grid, &QTableWidget::cellDoubleClicked, this, &LinkedFileList::BtnOeffnenClick);
    // With no rows yet, this disables Remove, Application and Open.
    refresh();
}

void LinkedFileList::setStorage(const QString& keyedFile, const QString& section)
{
    m_file = keyedFile;
    m_section = section;
}

void LinkedFileList::setFilesDirectory(const QString& dir)
{
    m_filesDir = dir;
}

void LinkedFileList::load()
{
    setRows(ReadLinkedFiles(m_file, m_section));
}

void LinkedFileList::setRows(const std::vector<TVerknuepfung>& rows)
{
    m_rows = rows;
    refresh();
}

QString LinkedFileList::status(int row) const
{
    // A row out of range yields an empty status instead of an index error.
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return QString();
    return LinkedFileStatus(m_rows[static_cast<size_t>(row)], m_filesDir);
}

bool LinkedFileList::save(const QString& failureMessage) const
{
    // Writes m_rows as they stand now, including rows added or removed since load.
    return WriteLinkedFiles(m_file, m_section, m_rows, failureMessage);
}

void LinkedFileList::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    refresh();
}

void LinkedFileList::refresh()
{
    // The current row is saved so the selection survives the rebuild below.
    const int current = grid->currentRow();
    // Shrinking the row count drops the surplus rows; every remaining cell gets a new item below.
    grid->setRowCount(static_cast<int>(m_rows.size()));
    const QColor grey = palette().color(QPalette::Disabled, QPalette::Text);
    for (int r = 0; r < static_cast<int>(m_rows.size()); ++r) {
        const TVerknuepfung& row = m_rows[static_cast<size_t>(r)];
        const QString st = status(r);
        const QString cells[] = {QString::number(r + 1), row.bezeichnung, row.dateiname,
                                 row.applikation, st};
        for (int c = 0; c < 5; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // In read-only mode every cell is grey. Otherwise only the status cell turns red, and
            // only when the status is neither "ok" nor "Keine Applikation".
            if (m_readOnly)
                item->setForeground(grey);
            else if (c == 4 && st != QStringLiteral("ok") &&
                     st != QStringLiteral("Keine Applikation"))
                item->setForeground(Qt::red);
            grid->setItem(r, c, item);
        }
    }
    if (!m_rows.empty())
        grid->setCurrentCell(std::clamp(current, 0, static_cast<int>(m_rows.size()) - 1), 1);
    const bool hasRows = !m_rows.empty();
    BtnAdd->setEnabled(!m_readOnly);
    BtnRemove->setEnabled(hasRows && !m_readOnly);
    BtnAppl->setEnabled(hasRows && !m_readOnly);
    // Opening stays possible in read-only mode; only changes are blocked.
    BtnOeffnen->setEnabled(hasRows);
    FitGridColumns(grid);
}

int LinkedFileList::selectedRow()
{
    const int r = grid->currentRow();
    // Also covers a grid with no rows, where currentRow is -1.
    if (r < 0 || r >= static_cast<int>(m_rows.size())) {
        services().information(QStringLiteral("Bitte wählen Sie erst eine Zeile aus."));
        return -1;
    }
    return r;
}

void LinkedFileList::BtnAddClick()
{
    // The slots check m_readOnly themselves because they are public and can be called without the
    // disabled buttons.
    if (m_readOnly)
        return;
    // The files directory is created on demand. If that fails, an error message with its Path::dir
    // is shown and nothing is added.
    if (!Fs::isDir(m_filesDir) && !Fs::makePath(m_filesDir)) {
        services().error(
            QStringLiteral(
                "Das Verzeichnis für die verknüpften Dateien konnte nicht angelegt werden:\r\n") +
            Path::dir(m_filesDir) +
            QStringLiteral("\r\n\r\nBitte wenden Sie sich an Ihren Systemadministrator."));
        return;
    }
    FileDialogRequest pick;
    pick.caption = QStringLiteral("Datei zum Verknüpfen auswählen");
    pick.filter = QStringLiteral("Alle Dateien (*)");
    pick.directory = QDir::homePath();
    const QString source = services().openFileName(pick);
    // An empty name from the file dialog means it was cancelled.
    if (source.isEmpty())
        return;
    const QString fileName = Path::fileName(source);
    const std::optional<QString> description =
        services().inputBox(QStringLiteral("Beschreibung der Datei"),
                            QStringLiteral("Bitte geben Sie die Beschreibung an:"), fileName);
    if (!description)
        return;
    const QString copyName = NextLinkedCopyName(m_filesDir, fileName);
    // An empty copy name and a failed copy give the same error, and no row is added.
    if (copyName.isEmpty() || !CopyFileKeepDate(source, Path::join(m_filesDir, copyName))) {
        services().error(QStringLiteral(
            "Fehler beim Kopieren der Datei.\r\n\r\nBitte fragen Sie Ihren Administrator."));
        return;
    }
    m_rows.push_back({*description, copyName,
                      findApplication ? findApplication(Path::extension(fileName)) : QString()});
    refresh();
    // refresh would keep the old current row, so the new last row is selected explicitly.
    grid->setCurrentCell(static_cast<int>(m_rows.size()) - 1, 1);
    Q_EMIT changed();
}

void LinkedFileList::BtnRemoveClick()
{
    if (m_readOnly)
        return;
    const int r = selectedRow();
    if (r < 0)
        return;
    // Only Yes continues; No and Cancel leave the row and its copy alone.
    if (services().confirm(QStringLiteral("Wollen Sie die Verknüpfung wirklich löschen ?"),
                           MsgButtons::YesNoCancel) != mrYes)
        return;
    // Clears the read-only flags of the files directory before the copy is deleted.
    ClearReadOnlyFlags(m_filesDir);
    const QString copy = LinkedFileCopyPath(m_rows[static_cast<size_t>(r)], m_filesDir);
    if (!copy.isEmpty() && Fs::isFile(copy))
        Fs::remove(copy);
    // The row is erased even when no copy was found on disk.
    m_rows.erase(m_rows.begin() + r);
    refresh();
    Q_EMIT changed();
}

void LinkedFileList::BtnApplClick()
{
    if (m_readOnly)
        return;
    const int r = selectedRow();
    if (r < 0)
        return;
    TVerknuepfung& row = m_rows[static_cast<size_t>(r)];
    FileDialogRequest pick;
    pick.caption = QStringLiteral("Applikation auswählen");
    pick.filter = QStringLiteral("Applikationen (*)");
    pick.executablesOnly = true;
    // The dialog opens at the current application's folder and name, unless there is none or
    // Path::isForeignAbsolute flags it.
    if (!row.applikation.isEmpty() && !Path::isForeignAbsolute(row.applikation)) {
        pick.directory = Path::directoryOf(row.applikation);
        pick.fileName = Path::fileName(row.applikation);
    }
    const QString app = services().openFileName(pick);
    // Cancelling the dialog leaves the application unchanged.
    if (app.isEmpty())
        return;
    row.applikation = app;
    refresh();
    Q_EMIT changed();
}

void LinkedFileList::BtnOeffnenClick()
{
    // No read-only check here: opening is allowed in archive mode too.
    const int r = selectedRow();
    if (r < 0)
        return;
    const TVerknuepfung& row = m_rows[static_cast<size_t>(r)];
    const QString copy = LinkedFileCopyPath(row, m_filesDir);
    if (copy.isEmpty() || !Fs::isFile(copy)) {
        services().error(QStringLiteral(
            "Die verknüpfte Datei konnte nicht gefunden werden.\r\n\r\nBitte stellen Sie sicher, "
            "daß sie sich am "
            "angegebenen Platz befindet und Sie auch die Rechte haben, diese Datei zu öffnen."));
        return;
    }
    // OpenLinkedDocument receives the row's application together with the path of the copy.
    if (!OpenLinkedDocument(row.applikation, copy))
        services().error(
            QStringLiteral(" Ein schwerwiegender Fehler trat beim Aufruf der Applikation auf."));
}

bool LinkedFileList::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only watched, never consumed, so the grid still handles its focus.
    if (watched == grid && event->type() == QEvent::FocusIn)
        Q_EMIT entered();
    return QWidget::eventFilter(watched, event);
}

} // namespace velor

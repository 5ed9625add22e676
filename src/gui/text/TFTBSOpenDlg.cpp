/*
 * Runs the "insert text module" dialog over the module directory in prg().tbspfad. The left list
 * holds the module folders; picking one fills the right list with its modules, and that in turn
 * enables OK, edit and delete. Every path is taken from the current selection of both lists, so
 * there is no separate state to keep in step with them. Closing with OK reads the selected module
 * into tbsinhalt in done(); otherwise tbsinhalt stays empty. The same dialog also deletes modules,
 * removes empty folders and opens a module in the file editor.
 */
#include "gui/text/TFTBSOpenDlg.h"

#include "app/PrgSettings.h"
#include "gui/common/HourglassCursor.h"
#include "gui/text/RunDialog.h"
#include "gui/text/TFRTFEdit.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"
#include "text/TextModules.h"

#include "gui/common/ScreenSize.h"
#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

namespace velor {
namespace {

// Shown as a disabled item in the module list whenever the chosen folder has no modules. The list
// itself is disabled then, so this text is never taken as a module name.
const QString kNoModules = QStringLiteral("( Keine Textbausteine vorhanden )");

QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

TFTBSOpenDlg::TFTBSOpenDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFTBSOpenDlg"));
    setWindowTitle(QStringLiteral("VELOR"));
    auto* outer = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Textbausteine einfügen"), this);
    QFont hf = heading->font();
    hf.setBold(true);
    hf.setPointSizeF(hf.pointSizeF() * 1.3);
    heading->setFont(hf);
    outer->addWidget(heading);
    outer->addWidget(new QLabel(
        QStringLiteral(
            "Bitte wählen Sie den Ordner und darin den Textbaustein, den Sie einfügen möchten."),
        this));

    auto* lists = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Vorhandene Ordner"), this));
    ListBoxOrdner = new QListWidget(this);
    ListBoxOrdner->setObjectName(QStringLiteral("ListBoxOrdner"));
    left->addWidget(ListBoxOrdner);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Textbausteine im akt. Ordner"), this));
    ListBoxTBS = new QListWidget(this);
    ListBoxTBS->setObjectName(QStringLiteral("ListBoxTBS"));
    right->addWidget(ListBoxTBS);
    lists->addLayout(left, 1);
    lists->addLayout(right, 2);
    outer->addLayout(lists, 1);

    auto* buttons = new QHBoxLayout;
    BtnEditTBS = button(this, "BtnEditTBS", QStringLiteral("Textbaustein bearb."));
    BtnTBSLoeschen = button(this, "BtnTBSLoeschen", QStringLiteral("Textbaustein löschen"));
    BtnOrdnerLoeschen = button(this, "BtnOrdnerLoeschen", QStringLiteral("Ordner entfernen"));
    BtnOK = button(this, "BtnOK", QStringLiteral("OK"));
    BtnOK->setToolTip(QStringLiteral("Änderungen speichern"));
    BtnOK->setDefault(true);
    BtnAbbrechen = button(this, "BtnAbbrechen", QStringLiteral("Abbrechen"));
    buttons->addWidget(BtnEditTBS);
    buttons->addWidget(BtnTBSLoeschen);
    buttons->addWidget(BtnOrdnerLoeschen);
    buttons->addStretch(1);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnAbbrechen);
    outer->addLayout(buttons);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    outer->addWidget(StatusBar1);

    // Both signals lead to ListBoxOrdnerClick: currentRowChanged covers keyboard moves, and
    // itemClicked also re-reads the modules when the row that is already current is clicked again.
    connect(ListBoxOrdner, &QListWidget::itemClicked, this, &TFTBSOpenDlg::ListBoxOrdnerClick);
    connect(ListBoxOrdner, &QListWidget::currentRowChanged, this,
            &TFTBSOpenDlg::ListBoxOrdnerClick);
    // A double click only counts as OK while a real module list is shown; on the placeholder row
    // OK is disabled.
    connect(ListBoxTBS, &QListWidget::itemDoubleClicked, this, [this] {
        if (BtnOK->isEnabled())
            BtnOKClick();
    });
    connect(BtnEditTBS, &QPushButton::clicked, this, &TFTBSOpenDlg::BtnEditTBSClick);
    connect(BtnTBSLoeschen, &QPushButton::clicked, this, &TFTBSOpenDlg::BtnTBSLoeschenClick);
    connect(BtnOrdnerLoeschen, &QPushButton::clicked, this, &TFTBSOpenDlg::BtnOrdnerLoeschenClick);
    connect(BtnOK, &QPushButton::clicked, this, &TFTBSOpenDlg::BtnOKClick);
    connect(BtnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

void TFTBSOpenDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs once: showEvent also fires when a hidden or minimized dialog is shown again, and that
    // must not reset okpressed or reload the lists.
    if (m_shown)
        return;
    m_shown = true;
    HourglassCursor hourglass;
    okpressed = false;
    resizeToScreen(this, 0.8, 0.95, true);
    // OK stays disabled until ListBoxOrdnerClick finds at least one module.
    BtnOK->setEnabled(false);
    const QString tbs = prg().tbspfad;
    // Only a missing directory that cannot be created is reported. The dialog still opens, and
    // then the lists are simply empty.
    if (!Fs::isDir(tbs) && !Fs::makePath(tbs))
        services().error(QStringLiteral(
            "Das Verzeichnis für die Textbausteine konnte nicht angelegt werden.\r\n\r\n"
            "Bitte wenden Sie sich an Ihren Systemadministrator."));
    const QFont memoFont = MemoFieldFont();
    ListBoxOrdner->setFont(memoFont);
    ListBoxTBS->setFont(memoFont);
    StatusBar1->showMessage(QStringLiteral("TBS-Verzeichnis: ") + tbs);
    listFolders();
}

void TFTBSOpenDlg::listFolders()
{
    // The signal blocker stops clear() and setCurrentRow() from each triggering
    // ListBoxOrdnerClick. The single explicit call below then fills the module list exactly once.
    const QSignalBlocker block(ListBoxOrdner);
    ListBoxOrdner->clear();
    const QStringList folders = TextModules::folders(prg().tbspfad);
    ListBoxOrdner->addItems(folders);
    // With no folders the current row is set to the result of preferredFolder. currentFolderDir
    // then returns empty when no item ends up current, and the module list shows the placeholder.
    BtnOrdnerLoeschen->setEnabled(!folders.isEmpty());
    ListBoxOrdner->setCurrentRow(TextModules::preferredFolder(folders));
    ListBoxOrdnerClick();
}

QString TFTBSOpenDlg::currentFolderDir() const
{
    const QListWidgetItem* item = ListBoxOrdner->currentItem();
    return item ? Path::join(prg().tbspfad, item->text()) : QString();
}

bool TFTBSOpenDlg::modulesListed() const
{
    // A disabled list means it only holds the placeholder, so no module path is built from that
    // row.
    return ListBoxTBS->isEnabled() && ListBoxTBS->currentItem();
}

QString TFTBSOpenDlg::currentModulePath() const
{
    if (!modulesListed())
        return QString();
    return TextModules::modulePath(currentFolderDir(), ListBoxTBS->currentItem()->text());
}

void TFTBSOpenDlg::ListBoxOrdnerClick()
{
    // All module commands start disabled. They are turned back on only in the branch that lists
    // real modules.
    BtnOK->setEnabled(false);
    BtnEditTBS->setEnabled(false);
    BtnTBSLoeschen->setEnabled(false);
    ListBoxTBS->clear();
    const QString dir = currentFolderDir();
    // When no folder is selected, this is treated the same as an empty folder.
    const QStringList names = dir.isEmpty() ? QStringList() : TextModules::modules(dir);
    if (names.isEmpty()) {
        auto* item = new QListWidgetItem(kNoModules, ListBoxTBS);
        item->setFlags(Qt::NoItemFlags);
        item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
        ListBoxTBS->setEnabled(false);
        return;
    }
    ListBoxTBS->setEnabled(true);
    ListBoxTBS->addItems(names);
    // Selecting the first module straight away makes OK and Enter usable without an extra click.
    ListBoxTBS->setCurrentRow(0);
    ListBoxTBS->setFocus();
    BtnOK->setEnabled(true);
    BtnEditTBS->setEnabled(true);
    BtnTBSLoeschen->setEnabled(true);
}

void TFTBSOpenDlg::BtnEditTBSClick()
{
    const QString path = currentModulePath();
    // The file is checked as well because the list can be out of date once the module is deleted
    // outside this dialog.
    if (path.isEmpty() || !Fs::isFile(path))
        return;
    TFRTFEdit editor(this);
    editor.nodbtitel = QStringLiteral("Textbaustein bearbeiten");
    editor.FFileName = path;
    // Modules are edited as plain text, so the editor hides its formatting commands.
    editor.allowrtf = false;
    runDialog(editor);
}

void TFTBSOpenDlg::BtnTBSLoeschenClick()
{
    const QString path = currentModulePath();
    if (path.isEmpty()) {
        services().information(
            QStringLiteral("Bitte markieren Sie erst den textbaustein, den Sie löschen wollen."));
        return;
    }
    const int answer = services().messageBox(
        QStringLiteral("Wollen Sie wirklich den markierten Textbaustein löschen?\r\n\r\n"
                       "Hinweis: Das Löschen kann NICHT rückgängig gemacht werden!"),
        MsgIcon::Warning, MsgButtons::YesNoCancel);
    // Both No and Cancel leave the file alone.
    if (answer != mrYes)
        return;
    if (Fs::remove(path))
        ListBoxOrdnerClick();
    else
        services().error(QStringLiteral("Der Textbaustein kann nicht gelöscht werden. \r\n\r\n"
                                        "Bitte fragen Sie Ihren Administrator."));
}

void TFTBSOpenDlg::BtnOrdnerLoeschenClick()
{
    const QString dir = currentFolderDir();
    if (dir.isEmpty()) {
        services().information(QStringLiteral("Es ist kein Ordner zum Entfernen vorhanden."));
        return;
    }
    // An enabled OK means the current folder still lists modules, so only folders shown as empty
    // can be removed.
    if (BtnOK->isEnabled()) {
        services().information(
            QStringLiteral("Bitte löschen Sie erst alle Textbausteine in einem Ordner, "
                           "bevor Sie diesen Ordner entfernen."));
        return;
    }
    const int answer = services().messageBox(
        QStringLiteral("Wollen Sie wirklich den markierten Ordner entfernen?\r\n\r\n"
                       "Hinweis: Das Entfernen kann NICHT rückgängig gemacht werden!"),
        MsgIcon::Warning, MsgButtons::YesNoCancel);
    if (answer != mrYes)
        return;
    switch (TextModules::removeFolder(dir)) {
    case TextModules::RemoveResult::Removed:
        // Refilling the folder list moves the selection to the preferred folder and refreshes the
        // module list to match.
        listFolders();
        break;
    case TextModules::RemoveResult::FolderNotEmpty:
        services().error(QStringLiteral("Im dem zu löschenden Ordner befinden sich noch Dateien, "
                                        "die nicht gelöscht werden können. "
                                        "Daher kann der Ordner nicht entfernt werden.\r\n\r\nBitte "
                                        "wenden Sie sich an Ihren Administrator."));
        break;
    case TextModules::RemoveResult::FolderKept:
        services().error(QStringLiteral("Der Ordner kann nicht entfernt werden. \r\n\r\n"
                                        "Bitte wenden Sie sich an Ihren Administrator."));
        break;
    }
}

void TFTBSOpenDlg::BtnOKClick()
{
    okpressed = true;
    accept();
}

void TFTBSOpenDlg::done(int result)
{
    // Cleared first, so a cancel, or a module file that has vanished, leaves tbsinhalt empty.
    tbsinhalt.clear();
    if (okpressed) {
        const QString path = currentModulePath();
        if (!path.isEmpty() && Fs::isFile(path))
            tbsinhalt = TextModules::read(path);
    }
    // After OK the dialog always returns Accepted, even if tbsinhalt stayed empty. Callers
    // therefore check tbsinhalt as well.
    QDialog::done(okpressed ? Accepted : result);
}

void ManageTextModules(QWidget* parent)
{
    // The result and tbsinhalt are not used here: the dialog serves only for its edit and delete
    // commands.
    TFTBSOpenDlg dlg(parent);
    runDialog(dlg);
}

} // namespace velor

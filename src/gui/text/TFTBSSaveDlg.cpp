/*
 * Runs the "save text module" dialog. The caller puts the text into tbsinhalt before showing the
 * dialog. On first show it proposes a file name taken from the start of that text and fills the
 * folder combo from prg().tbspfad. The user may also create a new folder there, which is then
 * selected. OK does not close the dialog right away: done() calls store(), and only a successful
 * store, a declined overwrite or an empty name or folder lets it close. A refused name or a failed
 * write keeps it open for another try. writtenFile() returns the path after a successful write.
 */
#include "gui/text/TFTBSSaveDlg.h"

#include "app/PrgSettings.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"
#include "text/TextModules.h"

#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velor {

TFTBSSaveDlg::TFTBSSaveDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFTBSSaveDlg"));
    setWindowTitle(QStringLiteral("Textbaustein speichern"));
    auto* outer = new QVBoxLayout(this);
    auto* heading = new QLabel(
        QStringLiteral("VELOR erstellt einen neuen Textbaustein aus der aktuellen Markierung."),
        this);
    QFont hf = heading->font();
    hf.setBold(true);
    heading->setFont(hf);
    heading->setWordWrap(true);
    outer->addWidget(heading);
    outer->addWidget(new QLabel(QStringLiteral("Name des neuen Textbauteins:"), this));
    EditTBSName = new QLineEdit(this);
    EditTBSName->setObjectName(QStringLiteral("EditTBSName"));
    outer->addWidget(EditTBSName);
    outer->addWidget(new QLabel(
        QStringLiteral("Der neue Textbaustein wird in folgendem Ordner abgelegt:"), this));
    auto* folderRow = new QHBoxLayout;
    ComboBoxOrdner = new QComboBox(this);
    ComboBoxOrdner->setObjectName(QStringLiteral("ComboBoxOrdner"));
    ComboBoxOrdner->setEditable(false);
    BtnNeuerOrdner = new QPushButton(QStringLiteral("Neuer Ordner"), this);
    BtnNeuerOrdner->setObjectName(QStringLiteral("BtnNeuerOrdner"));
    folderRow->addWidget(ComboBoxOrdner, 1);
    folderRow->addWidget(BtnNeuerOrdner);
    outer->addLayout(folderRow);
    outer->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setToolTip(QStringLiteral("Änderungen speichern"));
    BtnOK->setDefault(true);
    BtnAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    BtnAbbrechen->setObjectName(QStringLiteral("BtnAbbrechen"));
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnAbbrechen);
    outer->addLayout(buttons);
    LabelStatus = new QLabel(this);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    outer->addWidget(LabelStatus);
    resize(460, 240);

    connect(BtnNeuerOrdner, &QPushButton::clicked, this, &TFTBSSaveDlg::BtnNeuerOrdnerClick);
    connect(BtnOK, &QPushButton::clicked, this, &TFTBSSaveDlg::BtnOKClick);
    connect(BtnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

void TFTBSSaveDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs once, so showing the dialog again does not overwrite a name the user already typed.
    if (m_shown)
        return;
    m_shown = true;
    okpressed = false;
    // The proposed name is the start of the text, as far as it makes a usable file name.
    QString name = tbsinhalt.left(20);
    for (QChar& c : name)
        if (c.unicode() < 0x20 || c == u'/' || c == u'\\' || c == u':')
            c = u' ';
    EditTBSName->setText(name.simplified());
    LabelStatus->setText(QStringLiteral("TBS-Verzeichnis: ") + prg().tbspfad);
    listFolders(QString());
}

void TFTBSSaveDlg::listFolders(const QString& select)
{
    ComboBoxOrdner->clear();
    const QStringList folders = TextModules::folders(prg().tbspfad);
    ComboBoxOrdner->addItems(folders);
    // Without a name to select, the folder from preferredFolder is used. With a name, the first
    // entry is the fallback, or -1 when there are no folders.
    int index = TextModules::preferredFolder(folders);
    if (!select.isEmpty()) {
        index = folders.isEmpty() ? -1 : 0;
        for (qsizetype i = 0; i < folders.size(); ++i)
            if (folders.at(i).compare(select, Qt::CaseInsensitive) == 0)
                index = static_cast<int>(i);
    }
    // With index -1 nothing is selected and currentText() is empty, so store() closes without
    // writing anything.
    ComboBoxOrdner->setCurrentIndex(index);
}

void TFTBSSaveDlg::BtnNeuerOrdnerClick()
{
    const std::optional<QString> answer =
        services().inputBox(QStringLiteral("Neuen Ordner anlegen"),
                            QStringLiteral("Bitte geben Sie den Namen des neuen Ordners an:"),
                            QStringLiteral("Neuer Ordner"));
    // An empty optional means the input box was cancelled, so nothing is checked or created.
    if (!answer)
        return;
    const QString name = *answer;
    if (const QString problem = TextModules::nameProblem(name); !problem.isEmpty()) {
        services().error(problem);
        return;
    }
    const QString tbs = prg().tbspfad;
    // The root is created first, in case no module has been stored yet.
    if (!Fs::isDir(tbs) && !Fs::makePath(tbs)) {
        services().error(
            QStringLiteral(
                "Das Verzeichnis für Textbausteine kann nicht angelegt werden:\r\n\r\n") +
            tbs.toLower() + u'.');
        return;
    }
    const QString dir = Path::join(tbs, name);
    // A folder that already exists is no error: it is just selected below.
    if (!Fs::isDir(dir) && !Fs::makePath(dir)) {
        services().error(
            QStringLiteral(
                "Der neue Ordner für Textbausteine kann nicht angelegt werden:\r\n\r\n") +
            dir.toLower() + u'.');
        return;
    }
    listFolders(name);
    BtnOK->setFocus();
}

void TFTBSSaveDlg::BtnOKClick()
{
    okpressed = true;
    accept();
}

bool TFTBSSaveDlg::store()
{
    const QString name = EditTBSName->text();
    const QString folder = ComboBoxOrdner->currentText();
    // An empty name or no folder closes the dialog without writing, and m_written is left
    // unchanged.
    if (name.isEmpty() || folder.isEmpty())
        return true;
    if (const QString problem = TextModules::nameProblem(name); !problem.isEmpty()) {
        services().error(problem);
        return false;
    }
    // The folder is the one shown in the combo, taken by its text rather than by its index.
    const QString target = TextModules::modulePath(Path::join(prg().tbspfad, folder), name);
    if (Fs::exists(target)) {
        const int answer = services().messageBox(
            QStringLiteral("Es existiert schon ein Textbaustein mit diesem Namen.\r\n\r\n"
                           "Soll der vorhandene Textbaustein überschrieben werden?"),
            MsgIcon::Warning, MsgButtons::YesNo);
        // Declining the overwrite still closes the dialog, with nothing written.
        if (answer != mrYes)
            return true;
    }
    QString why;
    // The text is written exactly as given. The caller supplies it with CR LF line breaks.
    if (!TextModules::write(target, tbsinhalt, &why)) {
        services().error(QStringLiteral("Der Textbaustein kann nicht gespeichert werden:\r\n\r\n") +
                         target + (why.isEmpty() ? QString() : QStringLiteral("\r\n") + why));
        return false;
    }
    m_written = target;
    return true;
}

void TFTBSSaveDlg::done(int result)
{
    if (okpressed) {
        // A failed store returns without calling QDialog::done, so the dialog stays open.
        // okpressed is cleared, so a later Cancel closes it normally.
        if (!store()) {
            okpressed = false;
            return;
        }
        result = Accepted;
    }
    QDialog::done(result);
}

} // namespace velor

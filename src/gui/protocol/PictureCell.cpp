/*
 * A widget that links one picture to a print-format cell: it copies the chosen file into the
 * directory given by setDirectory, then shows the copy's name, a status line and a scaled preview.
 * The text of LabelBild is the cell's state. It holds either a copy name or kNoPicture, and
 * linked(), copyName() and copyPath() all read it back. setPicture and the load and delete buttons
 * change that text and then call refresh(), which checks the file again and sets the status.
 * setStatus reapplies setPictureEnabled, so the delete and copy buttons follow linked(). New and
 * abandoned copies are reported through copyMade and copyReleased; the cell never deletes a file
 * itself.
 */
#include "gui/protocol/PictureCell.h"

#include "app/FileHelpers.h"
#include "app/PrgSettings.h"
#include "gui/common/PicturePanel.h"
#include "picture/Jpeg.h"
#include "picture/PictureCopyName.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace velor {

// linked() recognises this text through its "(Kein Bild " prefix, so the placeholder never counts
// as a stored picture.
const QString PictureCell::kNoPicture = QStringLiteral("(Kein Bild verknüpft)");

PictureCell::PictureCell(const QString& name, QWidget* parent) : QWidget(parent)
{
    // The cell and each child are named from the stem plus `name`; for example, the load button of
    // cell "QS" is BtnBildLadenQS.
    setObjectName(QStringLiteral("PanelBild") + name);
    auto* g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, 0);
    // The lambda returns the pointer with its own concrete type, so each member keeps its QLabel,
    // QPushButton or QSpinBox type while being named.
    auto make = [&](auto* w, const QString& stem) {
        w->setObjectName(stem + name);
        return w;
    };
    // A new cell starts with the placeholder text, so it begins unlinked.
    LabelBild = make(new QLabel(kNoPicture, this), QStringLiteral("LabelBild"));
    LabelStatus = make(new QLabel(this), QStringLiteral("LabelStatus"));
    ImageBild = make(new PicturePanel(this), QStringLiteral("ImageBild"));
    ImageBild->setFixedSize(90, 60);
    ImageBild->setBackground(QColor(Qt::white));
    BtnBildLaden =
        make(new QPushButton(QStringLiteral("Laden ..."), this), QStringLiteral("BtnBildLaden"));
    BtnBildLaden->setToolTip(QStringLiteral("Bild laden"));
    BtnBildLoeschen =
        make(new QPushButton(QStringLiteral("Löschen"), this), QStringLiteral("BtnBildLoeschen"));
    BtnBildLoeschen->setToolTip(QStringLiteral("Bild löschen"));
    BtnBildSpeichern = make(new QPushButton(QStringLiteral("Kopie ..."), this),
                            QStringLiteral("BtnBildSpeichern"));
    BtnBildSpeichern->setToolTip(
        QStringLiteral("Kopie des Bildes unter einem anderen Namen speichern"));
    SpinEditBildBreite = make(new QSpinBox(this), QStringLiteral("SpinEditBildBreite"));
    SpinEditBildBreite->setRange(0, 999);
    SpinEditBildBreite->setSuffix(QStringLiteral(" mm"));
    SpinEditBildBreite->setSpecialValueText(QStringLiteral("automatisch"));
    SpinEditBildBreite->setToolTip(QStringLiteral("Maximale Bildbreite (0 = automatisch)"));
    auto* labels = new QVBoxLayout;
    labels->addWidget(LabelBild);
    labels->addWidget(LabelStatus);
    labels->addStretch(1);
    g->addWidget(ImageBild, 0, 0);
    g->addLayout(labels, 0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnBildLaden);
    buttons->addWidget(BtnBildLoeschen);
    buttons->addWidget(BtnBildSpeichern);
    g->addLayout(buttons, 1, 0, 1, 2);
    auto* width = new QHBoxLayout;
    width->addWidget(new QLabel(QStringLiteral("Max. Breite:"), this));
    width->addWidget(SpinEditBildBreite);
    width->addStretch(1);
    g->addLayout(width, 2, 0, 1, 2);
    g->setColumnStretch(1, 1);
    connect(BtnBildLaden, &QPushButton::clicked, this, &PictureCell::BtnBildLadenClick);
    connect(BtnBildLoeschen, &QPushButton::clicked, this, &PictureCell::BtnBildLoeschenClick);
    connect(BtnBildSpeichern, &QPushButton::clicked, this, &PictureCell::BtnBildSpeichernClick);
    // Only the width box forwards to changed() directly; the buttons emit changed() themselves
    // after they finish.
    connect(SpinEditBildBreite, qOverload<int>(&QSpinBox::valueChanged), this,
            &PictureCell::changed);
    // This sets the status line and, through setPictureEnabled, disables delete and copy, because
    // the label still shows the placeholder.
    setStatus(Status::None);
}

QString PictureCell::copyName() const
{
    // The name is read from the label itself, so whatever setPicture or the load button last wrote
    // is the cell's copy name.
    return LabelBild->text();
}

bool PictureCell::linked() const
{
    const QString n = copyName();
    // A name needs at least 5 characters and must not contain "(Kein Bild " in any letter case.
    // For example, "a.jpg" counts as linked, while "a.jp" and kNoPicture do not.
    return n.size() >= 5 && !n.contains(QStringLiteral("(Kein Bild "), Qt::CaseInsensitive);
}

QString PictureCell::copyPath() const
{
    // Only a linked bare name is joined onto m_dir. In every other case the result is empty, which
    // refresh shows as Missing and the copy button reports as not found.
    if (!linked() || !Path::isBareName(copyName()))
        return {};
    return Path::join(m_dir, copyName());
}

int PictureCell::maxWidth() const
{
    return SpinEditBildBreite->value();
}

void PictureCell::setMaxWidth(int mm)
{
    // Blocks the valueChanged to changed() connection, so setting a stored width does not count as
    // a user edit.
    const QSignalBlocker block(SpinEditBildBreite);
    SpinEditBildBreite->setValue(mm);
}

void PictureCell::setPicture(const QString& copyName, const QString& original)
{
    // An empty or all-blank name shows the placeholder and leaves the cell unlinked. A non-blank
    // name is shown as given, untrimmed.
    LabelBild->setText(copyName.trimmed().isEmpty() ? kNoPicture : copyName);
    orgbild = original;
    refresh();
}

void PictureCell::setPictureEnabled(bool enabled)
{
    m_enabled = enabled;
    for (QWidget* w :
         {static_cast<QWidget*>(LabelBild), static_cast<QWidget*>(LabelStatus),
          static_cast<QWidget*>(BtnBildLaden), static_cast<QWidget*>(SpinEditBildBreite)})
        w->setEnabled(enabled);
    // Delete and copy need both the owner's permission and a linked picture. Load and the width
    // box only need the owner's permission.
    BtnBildLoeschen->setEnabled(enabled && linked());
    BtnBildSpeichern->setEnabled(enabled && linked());
}

void PictureCell::setStatus(Status status)
{
    m_status = status;
    switch (status) {
    case Status::None:
        LabelStatus->setText(QStringLiteral("Status: - - -"));
        LabelStatus->setStyleSheet(QString());
        break;
    case Status::Ok:
        LabelStatus->setText(QStringLiteral("Status: OK"));
        LabelStatus->setStyleSheet(QStringLiteral("color: green;"));
        break;
    case Status::Missing:
        LabelStatus->setText(QStringLiteral("Datei nicht gefunden"));
        LabelStatus->setStyleSheet(QStringLiteral("color: red;"));
        break;
    case Status::CopyFailed:
        LabelStatus->setText(QStringLiteral("Status: Fehler beim Kopieren"));
        LabelStatus->setStyleSheet(QStringLiteral("color: red;"));
        break;
    }
    // The label may have just changed, so the button state is recomputed from the last value the
    // owner passed in (m_enabled).
    setPictureEnabled(m_enabled);
}

void PictureCell::refresh()
{
    // The preview is cleared first, so an unlinked or missing picture never keeps showing the
    // previous image.
    ImageBild->clear();
    if (!linked()) {
        setStatus(Status::None);
        return;
    }
    const QString path = copyPath();
    // An empty path covers a name that is not bare. Both that case and a file that does not exist
    // on disk show Missing.
    if (path.isEmpty() || !Fs::isFile(path)) {
        setStatus(Status::Missing);
        return;
    }
    setStatus(Status::Ok);
    // The preview is loaded from the resolved path into a 240 × 160 box.
    ImageBild->setImage(LoadPictureScaled(Fs::resolve(path), QSize(240, 160)));
}

void PictureCell::BtnBildLadenClick()
{
    const TPrgSettings& s = prg();
    FileDialogRequest req;
    req.caption = QStringLiteral("Bild laden");
    req.filter = QStringLiteral("Alle Bilder (*.bmp *.jpg *.jpeg *.BMP *.JPG *.JPEG)");
    req.directory = s.prgpfad;
    // The dialog starts next to the original file only when orgbild has more than 3 characters and
    // Path::isForeignAbsolute does not reject it. Otherwise it starts in prgpfad.
    if (orgbild.size() > 3 && !Path::isForeignAbsolute(orgbild)) {
        req.directory = Path::directoryOf(orgbild);
        req.fileName = Path::fileName(orgbild);
    }
    const QString chosen = services().openFileName(req);
    if (chosen.isEmpty())
        return;
    // The new copy's name comes from NewPictureCopyName for m_dir and is lowercased before it is
    // used as the target name.
    const QString name = NewPictureCopyName({m_dir}, chosen).toLower();
    // An empty name, a directory that cannot be created, or a failed copy all end here. The label
    // and orgbild are left unchanged, so any earlier link stays in place, and only the status
    // shows CopyFailed.
    if (name.isEmpty() || !Fs::makePath(m_dir) ||
        !CopyFileKeepDate(chosen, Path::join(m_dir, name))) {
        services().error(QStringLiteral(
            "Fehler beim Kopieren der Bilddatei.\r\n\r\nBitte fragen Sie Ihren Administrator."));
        setStatus(Status::CopyFailed);
        return;
    }
    // The old name is captured before the label is overwritten. An unlinked old text is never
    // reported as released.
    const QString old = linked() ? copyName() : QString();
    LabelBild->setText(name);
    orgbild = chosen;
    refresh();
    // copyMade is emitted before copyReleased, so the dialog records the new copy in m_made before
    // its copyReleased handler calls sweepCopies. changed() is emitted last.
    Q_EMIT copyMade(name);
    if (!old.isEmpty())
        Q_EMIT copyReleased(old);
    Q_EMIT changed();
}

void PictureCell::BtnBildLoeschenClick()
{
    // Only an explicit Yes continues; No and Cancel leave the cell untouched.
    if (services().confirm(QStringLiteral("Wollen Sie das Bild wirklich löschen ?"),
                           MsgButtons::YesNoCancel) != mrYes)
        return;
    const QString old = linked() ? copyName() : QString();
    LabelBild->setText(kNoPicture);
    orgbild.clear();
    refresh();
    // The dialog handles deleted() with removePictureKey for this cell, before the old copy is
    // released.
    Q_EMIT deleted();
    if (!old.isEmpty())
        Q_EMIT copyReleased(old);
    Q_EMIT changed();
}

void PictureCell::BtnBildSpeichernClick()
{
    // An unlinked cell, a name that is not bare and a file missing from disk all lead to the same
    // not-found message.
    const QString source = copyPath();
    if (source.isEmpty() || !Fs::isFile(source)) {
        services().error(QStringLiteral("Die VELOR-Kopie des Bildes kann nicht gefunden "
                                        "werden.\r\n\r\nBitte fragen Sie Ihren Adminstrator."));
        return;
    }
    // The copy's own extension sets both the dialog filter and the default suffix, so the saved
    // file keeps the copy's format.
    const QString ext = Path::extension(copyName());
    FileDialogRequest req;
    req.caption = QStringLiteral("Bild speichern unter ...");
    req.filter = QStringLiteral("Bilder (*%1)").arg(ext);
    req.defaultSuffix = ext;
    // The start directory follows the same orgbild rule as the load dialog.
    req.directory = orgbild.size() > 3 && !Path::isForeignAbsolute(orgbild)
                        ? Path::directoryOf(orgbild)
                        : prg().prgpfad;
    const QString target = services().saveFileName(req);
    if (target.isEmpty())
        return;
    // Copies from the resolved source to the chosen target. The cell's state and signals are not
    // touched, whether the copy succeeds or fails.
    if (CopyFileKeepDate(Fs::resolve(source), target))
        services().information(QStringLiteral("Das Bild wurde kopiert."));
    else
        services().error(QStringLiteral(
            "Fehler beim Kopieren der Bildatei.\r\n\r\nBitte fragen Sie Ihren Administrator"));
}

} // namespace velor

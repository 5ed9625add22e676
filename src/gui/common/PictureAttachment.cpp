/*
 * Shows, loads, removes, exports and previews the picture attached to a record, and books the
 * copies it makes in a PictureLedger. The owner sets the directories first: loading returns early
 * without a pictures directory, and the ledger learns its directories from those setters.
 * setRecord() then fills the label, status and preview from the stored names. A load copies the
 * chosen file into the full-size directory when one is set, imports it into the pictures directory
 * under the same new name, books it with made() and gives the old copy up. commit() passes the
 * copy still shown to the ledger, and rollback() hands the cancellation to it.
 */
#include "gui/common/PictureAttachment.h"

#include "app/FileHelpers.h"
#include "app/PrgSettings.h"
#include "gui/common/PicturePanel.h"
#include "gui/common/TFViewBitmap.h"
#include "picture/Jpeg.h"
#include "picture/PictureCopyName.h"
#include "picture/PictureReduction.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace velor {

// setRecord() compares stored names with this text case-insensitively, so a record holding the
// placeholder counts as having no picture.
const QString PictureAttachment::kNoPicture = QStringLiteral("(kein Bild verknüpft)");

PictureAttachment::PictureAttachment(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PictureAttachment"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);

    ImageBild = new PicturePanel(this);
    ImageBild->setObjectName(QStringLiteral("ImageBild"));
    ImageBild->setMinimumSize(160, 120);
    // The picture spans all four button columns, and row 0 takes all extra height.
    grid->addWidget(ImageBild, 0, 0, 1, 4);

    LabelBilddatei = new QLabel(kNoPicture, this);
    LabelBilddatei->setObjectName(QStringLiteral("LabelBilddatei"));
    grid->addWidget(LabelBilddatei, 1, 0, 1, 2);
    LabelStatus = new QLabel(this);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    grid->addWidget(LabelStatus, 1, 2, 1, 2);

    BtnBildLaden = new QPushButton(m_texts.load, this);
    BtnBildLaden->setObjectName(QStringLiteral("BtnBildLaden"));
    BtnBildEntfernen = new QPushButton(m_texts.remove, this);
    BtnBildEntfernen->setObjectName(QStringLiteral("BtnBildEntfernen"));
    BtnBildSpeichern = new QPushButton(m_texts.save, this);
    BtnBildSpeichern->setObjectName(QStringLiteral("BtnBildSpeichern"));
    BtnVorschau = new QPushButton(m_texts.preview, this);
    BtnVorschau->setObjectName(QStringLiteral("BtnVorschau"));
    grid->addWidget(BtnBildLaden, 2, 0);
    grid->addWidget(BtnBildEntfernen, 2, 1);
    grid->addWidget(BtnBildSpeichern, 2, 2);
    grid->addWidget(BtnVorschau, 2, 3);
    grid->setRowStretch(0, 1);

    connect(BtnBildLaden, &QPushButton::clicked, this, &PictureAttachment::BtnBildLadenClick);
    connect(BtnBildEntfernen, &QPushButton::clicked, this, &PictureAttachment::BtnBildEntfernenClick);
    connect(BtnBildSpeichern, &QPushButton::clicked, this, &PictureAttachment::BtnBildSpeichernClick);
    connect(BtnVorschau, &QPushButton::clicked, this, &PictureAttachment::BtnVorschauClick);
    // Starts with no copy: neutral status, and only the load button enabled.
    setStatus(Status::None);
    updateButtons();
}

PictureAttachment::~PictureAttachment() = default;

void PictureAttachment::setTexts(const Texts& texts)
{
    m_texts = texts;
    BtnBildLaden->setText(texts.load);
    BtnBildEntfernen->setText(texts.remove);
    BtnBildSpeichern->setText(texts.save);
    BtnVorschau->setText(texts.preview);
    // While a copy is linked the label shows its name, so the no-picture text is applied only when
    // there is none.
    if (m_copy.isEmpty())
        LabelBilddatei->setText(texts.noPicture);
}

void PictureAttachment::setPicturesDirectory(const QString& dir)
{
    m_dir = Path::dir(dir);
    syncLedgerDirectories();
}

void PictureAttachment::setFullSizeDirectory(const QString& dir)
{
    m_fullDir = dir.isEmpty() ? QString() : Path::dir(dir);
    syncLedgerDirectories();
}

void PictureAttachment::setLedger(PictureLedger* ledger)
{
    // A null ledger returns to the attachment's own ledger; either way the ledger now in use gets
    // the current directories.
    m_ledger = ledger ? ledger : &m_ownLedger;
    syncLedgerDirectories();
}

void PictureAttachment::syncLedgerDirectories()
{
    QStringList dirs;
    if (!m_dir.isEmpty())
        dirs.append(m_dir);
    if (!m_fullDir.isEmpty())
        dirs.append(m_fullDir);
    m_ledger->setDirectories(dirs);
}

QString PictureAttachment::copyPath() const
{
    // An empty path, returned when no pictures directory is set or Path::isBareName rejects the
    // name, is treated by callers as no copy.
    if (m_dir.isEmpty() || !Path::isBareName(m_copy))
        return {};
    return Path::join(m_dir, m_copy);
}

QString PictureAttachment::fullSizePath() const
{
    if (m_fullDir.isEmpty() || !Path::isBareName(m_copy))
        return {};
    return Path::join(m_fullDir, m_copy);
}

bool PictureAttachment::copyExists() const
{
    const QString path = copyPath();
    return !path.isEmpty() && Fs::isFile(path);
}

void PictureAttachment::setRecord(const QString& copyName, const QString& sourcePath)
{
    // The ledger is kept: copies made or given up on an earlier record stay on its books.
    m_copy = copyName.trimmed();
    if (m_copy.compare(kNoPicture, Qt::CaseInsensitive) == 0)
        m_copy.clear();
    m_source = sourcePath;
    if (m_copy.isEmpty()) {
        LabelBilddatei->setText(m_texts.noPicture);
        setStatus(Status::None);
        ImageBild->clear();
    } else {
        LabelBilddatei->setText(m_copy.toLower());
        setStatus(copyExists() ? Status::Ok : Status::Missing);
        showCopy();
    }
    updateButtons();
}

void PictureAttachment::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    updateButtons();
}

void PictureAttachment::setStatus(Status status)
{
    m_status = status;
    QString text;
    QColor colour;
    switch (status) {
    case Status::None:
        text = QStringLiteral("Status: - - -");
        break;
    case Status::Ok:
        text = QStringLiteral("Status: OK");
        colour = QColor(0, 128, 0);
        break;
    case Status::Missing:
        text = QStringLiteral("Status: Datei nicht gefunden");
        colour = QColor(255, 0, 0);
        break;
    case Status::CopyFailed:
        text = QStringLiteral("Status: Fehler beim Kopieren");
        colour = QColor(255, 0, 0);
        break;
    }
    LabelStatus->setText(text);
    QPalette pal = LabelStatus->palette();
    // None has no colour, so the label falls back to the widget's own text colour instead of
    // keeping the last red or green.
    pal.setColor(QPalette::WindowText, colour.isValid() ? colour : palette().color(QPalette::WindowText));
    LabelStatus->setPalette(pal);
    // Emitted on every call, also when the status is unchanged.
    Q_EMIT statusChanged(status);
}

void PictureAttachment::showCopy()
{
    if (!copyExists()) {
        ImageBild->clear();
        return;
    }
    // Loaded at least at 160 x 120, even while the panel is still smaller.
    const QSize frame = ImageBild->size().expandedTo(QSize(160, 120));
    ImageBild->setImage(LoadPictureScaled(Fs::resolve(copyPath()), frame));
}

void PictureAttachment::updateButtons()
{
    const bool has = !m_copy.isEmpty();
    BtnBildLaden->setEnabled(!m_readOnly);
    BtnBildEntfernen->setEnabled(has && !m_readOnly);
    // Save and preview only read the copy, so they stay enabled in read-only mode.
    BtnBildSpeichern->setEnabled(has);
    BtnVorschau->setEnabled(has);
}

void PictureAttachment::releaseCopy()
{
    if (m_copy.isEmpty())
        return;
    m_ledger->givenUp(m_copy);
    // Cleared right after, so a second call gives nothing up.
    m_copy.clear();
}

void PictureAttachment::BtnBildLadenClick()
{
    if (m_readOnly || m_dir.isEmpty())
        return;
    const TPrgSettings& s = prg();
    FileDialogRequest req;
    req.caption = QStringLiteral("Bild laden");
    req.filter = m_texts.loadFilter;
    req.directory = s.prgpfad;
    // The start folder goes by precedence: the program folder, then the last picture loaded
    // anywhere, then this record's source with its file name. Paths of three characters or fewer
    // and foreign absolute paths are skipped.
    if (s.letztesbild.size() > 3 && !Path::isForeignAbsolute(s.letztesbild))
        req.directory = Path::directoryOf(s.letztesbild);
    if (m_source.size() > 3 && !Path::isForeignAbsolute(m_source)) {
        req.directory = Path::directoryOf(m_source);
        req.fileName = Path::fileName(m_source);
    }
    const QString chosen = services().openFileName(req);
    if (chosen.isEmpty())
        return;

    // The new picture is imported first; the old copy stays until the owner commits, and
    // stays in place when the import fails.
    if (!m_fullDir.isEmpty() && !Fs::makePath(m_fullDir) && !m_texts.fullSizeDirFailed.isEmpty())
        services().error(m_texts.fullSizeDirFailed);
    QStringList dirs{m_dir};
    if (!m_fullDir.isEmpty())
        dirs.append(m_fullDir);
    // The name is chosen against both directories, so the working copy and the full-size copy can
    // share it.
    const QString name = NewPictureCopyName(dirs, chosen);
    const auto failed = [&](const QString& message) {
        services().error(message);
        setStatus(Status::CopyFailed);
    };
    if (!m_fullDir.isEmpty()) {
        if (name.isEmpty() || !CopyFileKeepDate(chosen, Path::join(m_fullDir, name))) {
            failed(m_texts.fullSizeCopyFailed.isEmpty() ? m_texts.copyFailed : m_texts.fullSizeCopyFailed);
            return;
        }
    }
    // When the directory or the import fails, the full-size copy just made is removed again, so
    // the two directories stay in step.
    if (name.isEmpty() || !Fs::makePath(m_dir) || !ImportPicture(chosen, Path::join(m_dir, name), m_targetPixels)) {
        if (!m_fullDir.isEmpty() && !name.isEmpty())
            Fs::remove(Path::join(m_fullDir, name));
        // A failed load leaves the previous copy, name and source in place and emits no changed();
        // only the status shows the error.
        failed(m_texts.copyFailed);
        return;
    }
    // The old copy is given up only after the new one exists, and the new one goes on the ledger
    // so a rollback can delete it.
    releaseCopy();
    m_copy = name;
    m_ledger->made(name);
    m_source = chosen;
    // Stored in the program settings, so the next load in any attachment starts from this picture.
    prg().letztesbild = chosen;
    LabelBilddatei->setText(name.toLower());
    setStatus(Status::Ok);
    ClearReadOnlyFlags(m_dir);
    showCopy();
    updateButtons();
    Q_EMIT changed();
}

void PictureAttachment::BtnBildEntfernenClick()
{
    if (m_readOnly || m_copy.isEmpty())
        return;
    if (services().confirm(QStringLiteral("Wollen Sie das Bild wirklich löschen ?"), MsgButtons::YesNoCancel) != mrYes)
        return;
    ClearReadOnlyFlags(m_dir);
    releaseCopy();
    m_source.clear();
    ImageBild->clear();
    LabelBilddatei->setText(m_texts.noPicture);
    setStatus(Status::None);
    updateButtons();
    Q_EMIT changed();
}

void PictureAttachment::BtnBildSpeichernClick()
{
    if (!copyExists()) {
        services().error(m_texts.copyMissing);
        setStatus(Status::Missing);
        return;
    }
    FileDialogRequest req;
    req.caption = QStringLiteral("Bild speichern unter ...");
    // Without a usable source the dialog starts in the program folder with the owner's general
    // filter; otherwise it proposes the source's folder and name and filters on its extension in
    // lower and upper case.
    if (m_source.size() < 4 || Path::isForeignAbsolute(m_source)) {
        req.directory = prg().prgpfad;
        req.filter = m_texts.saveFilterAll;
    } else {
        const QString ext = Path::extension(m_source).toLower();
        if (!ext.isEmpty()) {
            req.filter = QStringLiteral("Bilder (*%1 *%2)").arg(ext, ext.toUpper());
            req.defaultSuffix = ext;
        }
        req.directory = Path::directoryOf(m_source);
        req.fileName = Path::fileName(m_source);
    }
    const QString target = services().saveFileName(req);
    if (target.isEmpty())
        return;
    // Exports the working copy, not the full-size one, keeping its file date.
    if (CopyFileKeepDate(copyPath(), target))
        services().information(QStringLiteral("Das Bild wurde kopiert."));
    else
        services().error(m_texts.saveFailed);
}

void PictureAttachment::BtnVorschauClick()
{
    if (copyExists()) {
        // The unchanged picture when it is kept, the working copy otherwise.
        const QString full = fullSizePath();
        // Falls back to the working copy when no full-size directory is set or its file is
        // missing.
        TFViewBitmap::open(window(), Fs::resolve(!full.isEmpty() && Fs::isFile(full) ? full : copyPath()));
        return;
    }
    // When copyPath() is empty the message still names the directory joined with the stored name.
    const QString path = copyPath().isEmpty() ? Path::join(m_dir, m_copy) : copyPath();
    services().error(QStringLiteral("Die Bilddatei ") + path + QStringLiteral(" kann nicht gefunden ") +
                     QStringLiteral("werden.") + QStringLiteral("\r\n\r\n") +
                     QStringLiteral("BItte wenden Sie sich an ihren Administrator."));
}

void PictureAttachment::commit()
{
    // The copy still shown is passed so commit keeps it; with no picture the set is empty.
    QSet<QString> shown;
    if (!m_copy.isEmpty())
        shown.insert(m_copy);
    m_ledger->commit(shown);
}

void PictureAttachment::rollback() { m_ledger->rollback(); }

} // namespace velor
